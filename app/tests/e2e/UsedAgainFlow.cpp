#include "app/tests/e2e/E2eSupport.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "devices/CamFrm.h"
#include "devices/CamRecordPanel.h"
#include "devices/CamView.h"
#include "devices/ConnectionAssistantDlg.h"
#include "devices/DevicesTab.h"
#include "devices/RecordControllerDoc.h"
#include "devices/RecordControllerDoc2.h"
#include "devices/RecordControllerFrame.h"
#include "devices/RecordControllerFrame2.h"
#include "devices/RecordControllerView.h"
#include "devices/RecordOptions.h"
#include "devices/core/Device.h"
#include "devices/core/RecordGroup.h"
#include "devices/sources/DeviceDataSets.h"
#include "groups/GeneralFrame.h"
#include "sensordata/DataAcqWnd.h"
#include "sensordata/DataDisplayDlg.h"
#include "sensordata/DataPlayView.h"
#include "sensordata/DataSensorView.h"
#include "sensordata/SensorRecordDlg.h"
#include "sensordata/TestTriggerDlg.h"
#include "sensordata/model/SensorDataSet.h"
#include "sensordata/model/VidraData.h"
#include "shell/MainFrame.h"
#include "views/panels/ControlPanelBar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A device a window has used before in the session works in the next window that takes it as in
// a fresh session. The simulated camera and data card are used, one after the other, by a record
// controller in the sample's project, by the card's acquisition window (Tools/Data
// Acquisition...) and by a camera window's record group ("Add Data Card" on its "Devices" page):
// each window shows the devices live, records them and holds exactly the recording asked for,
// whichever window had them before. A record controller closed and opened again leaves its pages
// in the project's control panel once; a finished recording shows on the Record page at once.

namespace {

constexpr int kFrames = 40;
constexpr int kPreTrigger = 10;

// The windows that take the devices: the camera and the card in a record controller; the card
// in its acquisition window; the camera and the card in a camera window's record group.
enum class Taker { kController, kAcquisition, kCameraWindow };

const char* NameOf(Taker taker) {
    switch (taker) {
        case Taker::kController:
            return "Controller";
        case Taker::kAcquisition:
            return "AcquisitionWindow";
        case Taker::kCameraWindow:
            return "CameraWindow";
    }
    return "";
}

// The tab texts of the panel, in order.
QStringList TabTexts(CControlPanelBar& panel) {
    QStringList texts;
    for (int i = 0; i < panel.GetTabCtrl().GetItemCount(); ++i)
        texts << panel.GetTabCtrl().GetItemText(i);
    return texts;
}

// A click on the panel's tab of that text.
void ClickTab(CControlPanelBar& panel, const QString& text) {
    auto* tabs = qobject_cast<QTabBar*>(panel.GetTabCtrl().GetQWidget());
    ASSERT_NE(tabs, nullptr);
    const int index = static_cast<int>(TabTexts(panel).indexOf(text));
    ASSERT_GE(index, 0) << text.toStdString();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
}

class UsedAgainTest : public SimulatedDeviceTest {
protected:
    UsedAgainTest() : SimulatedDeviceTest(1, 0, 1) {}

    QMainWindow* Start() {
        CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
        EXPECT_NE(frame, nullptr);
        return frame ? static_cast<QMainWindow*>(frame->GetQWidget()) : nullptr;
    }

    // File/Exit, as the user leaves the program.
    void Quit(QMainWindow* window) {
        FindItem(window, QStringLiteral("File/Exit"))->trigger();
        EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
    }

    // WaitFor with the program's idle work between the turns of the event loop.
    bool WaitIdling(const std::function<bool()>& done, int milliseconds = 10000) {
        return WaitFor(
            [&] {
                m_app.OnIdle(0);
                return done();
            },
            milliseconds);
    }

    // The frames to record and those before the trigger, set on the camera's page.
    static void SetShortRecording(CWnd* page) {
        ASSERT_TRUE(WaitFor([&] {
            CWnd* button = page->GetDlgItem(CRecordControlPage::kMaxFrames);
            return button->GetQWidget()->isVisible() && button->IsWindowEnabled();
        })) << "the page shows no camera";
        AnswerSlider(page, CRecordControlPage::kMaxFrames, QStringLiteral("Frames to Record"),
                     kFrames);
        AnswerSlider(page, CRecordControlPage::kPreTrigger, QStringLiteral("Pre-Trigger Frames"),
                     kPreTrigger);
    }

    // The group's Record, then its Trigger; true once the group's recording has ended.
    bool RecordAndTrigger(CRecordTab& buttons, CRecordGroup& group) {
        EXPECT_TRUE(WaitIdling([&] {
            buttons.Refresh();
            return buttons.GetDlgItem(CRecordTab::kRecord)->IsWindowEnabled();
        })) << "Record is not offered";
        Click(&buttons, CRecordTab::kRecord);
        EXPECT_EQ(group.GetState(), CRecordGroup::kRecord);
        EXPECT_TRUE(WaitIdling([&] {
            buttons.Refresh();
            return buttons.GetDlgItem(CRecordTab::kTrigger)->IsWindowEnabled();
        })) << "Trigger is not offered";
        Click(&buttons, CRecordTab::kTrigger);
        return WaitIdling([&] { return group.GetState() != CRecordGroup::kRecord; }, 30000);
    }

    // The camera's recording: every frame after the trigger, and no more than it was set for.
    static void ExpectCameraRecording(CDevice& camera) {
        int recorded = 0;
        ASSERT_EQ(camera.Driver()->GetRecordedFrames(&recorded), 0);
        EXPECT_GE(recorded, kFrames - kPreTrigger);
        EXPECT_LE(recorded, kFrames);
    }

    // The card's recording: every scan after the trigger the card was set for, in its frames.
    static void ExpectCardRecording(CDataAcqWnd& card) {
        DriverTriggerSetting trigger;
        ASSERT_EQ(card.Driver()->GetTriggerSetting(&trigger), 0);
        int scansPerFrame = 0;
        ASSERT_EQ(card.Driver()->GetPointsPerFrame(&scansPerFrame), 0);
        CSharedRef<CSensorDataSet> data = DeviceDataSets::CopyMemory(&card);
        ASSERT_FALSE(data.IsEmpty());
        EXPECT_EQ(data->GetScanCount() - data->GetZeroPoint(), trigger.postTriggerFrames);
        EXPECT_EQ(data->GetScansPerFrame(), scansPerFrame);
    }

    // The camera's live picture goes on.
    static bool LiveGoesOn(CCamView& view) {
        const int shown = view.GetLiveFramesShown();
        return WaitFor([&] { return view.GetLiveFramesShown() > shown + 3; });
    }

    // The card's live data changes, and is not flat.
    static bool LiveDataMoves(CDataAcqWnd& card) {
        const auto firstChannel = [&card] {
            const auto& channels = card.GetLiveData().m_channels;
            return channels.empty() ? std::vector<float>() : channels.front();
        };
        const std::vector<float> before = firstChannel();
        return WaitFor([&] {
            const std::vector<float> now = firstChannel();
            const auto [low, high] = std::minmax_element(now.begin(), now.end());
            return now != before && low != now.end() && *high - *low > 0.01f;
        });
    }

    // Traces move in area on the screen.
    static bool TracesMove(QWidget* window, QWidget* area) {
        if (!WaitFor([&] { return Spread(GrabFromScreen(window, area)) > 5; }))
            return false;
        const QImage first = GrabFromScreen(window, area);
        return WaitFor([&] { return GrabFromScreen(window, area) != first; });
    }

    // The group's data card.
    static CDataAcqWnd* CardOf(CRecordGroup& group) {
        for (CDevice* device : group.GetDevices())
            if (auto* card = dynamic_cast<CDataAcqWnd*>(device))
                return card;
        return nullptr;
    }

    // Answers "not saved" questions about what the devices hold, as a user who lets it go.
    void LetRecordingsGo(std::initializer_list<const char*> names) {
        for (const char* name : names)
            Prompter().ExpectMessageBox(
                QStringLiteral("The memory of %1 holds a recording that has not been saved.\n"
                               "Save it before it is lost?")
                    .arg(QString::fromLatin1(name)),
                IDNO);
    }

    void Use(QMainWindow* window, Taker taker) {
        switch (taker) {
            case Taker::kController:
                UseController(window);
                break;
            case Taker::kAcquisition:
                UseAcquisitionWindow(window);
                break;
            case Taker::kCameraWindow:
                UseCameraWindow(window);
                break;
        }
    }

    // Record/Add Video or Device... with the camera, Record/Add Device... with the card: the
    // controller shows both live, records them with its Record and Trigger (Edit/Record
    // Options... set to graph no live data while recording, on a free scale), and closes with
    // its close button, the recordings let go.
    void UseController(QMainWindow* window) {
        bool optionsSet = false;
        WhenShown<CRecordOptions>(
            [](CRecordOptions* dialog) {
                for (int check : {CRecordOptions::kLiveDataCheck, CRecordOptions::kFixedScaleCheck})
                    if (dialog->IsDlgButtonChecked(check))
                        Click(dialog, check);
                Click(dialog, IDOK);
            },
            &optionsSet);
        FindItem(window, QStringLiteral("Edit/Record Options..."))->trigger();
        ASSERT_TRUE(WaitFor([&] { return optionsSet; })) << "no Record Options";
        const ProjectCamera project = OpenProjectCamera(window);
        ASSERT_NE(project.recordFrame, nullptr);
        ASSERT_NO_FATAL_FAILURE(AddCard(window, *project.group));
        CDataAcqWnd* card = CardOf(*project.group);
        ASSERT_NE(card, nullptr);
        CDataSensorView* data = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (data = FindWindowOf<CDataSensorView>()) != nullptr; }))
            << "no data window in the controller";

        EXPECT_TRUE(LiveGoesOn(*project.camera)) << "no live picture";
        EXPECT_TRUE(LiveDataMoves(*card)) << "no live data";

        CSingleRecordPage& page = project.recordFrame->GetRecordPage();
        ASSERT_NO_FATAL_FAILURE(BringRecordPageFor(project.camera, page));
        ASSERT_NO_FATAL_FAILURE(SetShortRecording(&page));
        ASSERT_TRUE(RecordAndTrigger(page.GetRecordTab(), *project.group))
            << "the recording did not complete";
        EXPECT_FALSE(card->ShowsLiveWhileRecording());
        EXPECT_FALSE(card->LiveDataFixedScale());
        ExpectCameraRecording(*project.device);
        ExpectCardRecording(*card);

        QTest::mouseClick(project.camera->GetQWidget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(4, 4));
        LetRecordingsGo({"Simulated camera 1", "Simulated data card 1"});
        CloseController(project.recordFrame);
    }

    // Record/Add Device... with the card, into the controller of group.
    void AddCard(QMainWindow* window, CRecordGroup& group) {
        bool selected = false;
        bool assisted = false;
        SelectDeviceWhenShown(QStringLiteral("Simulated data card"),
                              QStringLiteral("Simulated data card 1"), &selected);
        WhenShown<CConnectionAssistantDlg>(
            [](CConnectionAssistantDlg* dialog) { Click(dialog, IDOK); }, &assisted);
        FindItem(window, QStringLiteral("Record/Add Device..."))->trigger();
        ASSERT_TRUE(WaitFor([&] { return selected && assisted; })) << "no Device Selection";
        ASSERT_EQ(group.GetDeviceCount(), 2) << "the card did not join";
    }

    // The controller's close button, as the user closes it in its project.
    static void CloseController(CRecordControllerFrame* frame) {
        const std::weak_ptr<bool> gone = frame->GetLifeToken();
        frame->SendMessage(WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitFor([&] { return gone.expired(); })) << "the controller stays";
    }

    // Tools/Data Acquisition..., the card: its traces move on the screen; Record on its page,
    // then the test trigger's DIO6 toggle, opens the recording as a data playback that holds
    // every scan after the trigger. Escape closes the window.
    void UseAcquisitionWindow(QMainWindow* window) {
        bool selected = false;
        SelectDeviceWhenShown(QStringLiteral("Simulated data card"),
                              QStringLiteral("Simulated data card 1"), &selected);
        FindItem(window, QStringLiteral("Tools/Data Acquisition..."))->trigger();
        ASSERT_TRUE(WaitFor([&] { return selected; })) << "no Device Selection";
        CDataAcqWnd* card = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            card = FindWindowOf<CDataAcqWnd>();
            return card && card->GetQWidget()->isVisible();
        })) << "no acquisition window";
        QWidget* graph = card->GetDataDisplay() ? card->GetDataDisplay()->GetQWidget() : nullptr;
        ASSERT_NE(graph, nullptr);
        EXPECT_TRUE(TracesMove(card->GetQWidget(), graph)) << "no live traces";

        CSensorRecordDlg* page = card->GetRecordPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(WaitFor([&] {
            return page->GetDlgItem(CSensorRecordDlg::kRecord)->IsWindowEnabled() != FALSE;
        })) << "Record is not offered";
        Click(page, CSensorRecordDlg::kRecord);
        ASSERT_EQ(card->GetMode(), kModeArmed) << "Record did not arm the card";
        // Whatever a record controller set for its own recordings: the window graphs the live
        // data while it records, on the fixed scale.
        EXPECT_TRUE(LiveDataMoves(*card)) << "no live data while recording";
        EXPECT_TRUE(card->LiveDataFixedScale());
        Click(card, CDataAcqWnd::kTestTrigger);
        CTestTriggerDlg* trigger = card->GetTestTrigger();
        ASSERT_NE(trigger, nullptr);
        int post = 0;
        card->GetSampleParams(nullptr, nullptr, nullptr, &post, nullptr);
        const auto playbacks = [] {
            int count = 0;
            for (QWidget* widget : QApplication::allWidgets())
                count += dynamic_cast<CDataPlayView*>(CWnd::FromWidgetPermanent(widget)) ? 1 : 0;
            return count;
        };
        const int before = playbacks();
        Click(trigger, CTestTriggerDlg::kToggle);
        ASSERT_TRUE(WaitFor([&] { return playbacks() > before; })) << "nothing was recorded";
        CDataPlayView* playback = FindWindowOf<CDataPlayView>();
        CSharedRef<CSensorDataSet> data = playback->GetDataSet();
        ASSERT_FALSE(data.IsEmpty());
        EXPECT_EQ(data->GetScanCount() - data->GetZeroPoint(), post);
        EXPECT_EQ(data->GetScansPerFrame(), card->GetSamplesPerFrame());
        EXPECT_TRUE(WaitFor([&] { return card->GetMode() == kModeLive; }));

        // The playback's project closes, the copy let go; then the window closes.
        CGeneralFrame* project = nullptr;
        for (CWnd* up = playback; up && !project; up = up->GetParent())
            project = dynamic_cast<CGeneralFrame*>(up);
        ASSERT_NE(project, nullptr);
        const std::weak_ptr<bool> gone = project->GetLifeToken();
        Prompter().ExpectMessageBox(
            QStringLiteral("This play project contains one (or more) playback from device "
                           "memory. Save the playback(s) from memory?"),
            IDNO);
        project->SendMessage(WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitFor([&] { return gone.expired(); })) << "the playback stays";
        QTest::keyClick(card->GetQWidget(), Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([&] { return !card->GetQWidget()->isVisible(); }))
            << "the acquisition window stays";
        EXPECT_EQ(card->IsAcquiring(), 0);
    }

    // A camera window's own record group with the data card in it.
    struct CameraWindow {
        CCamView* view = nullptr;
        CCamFrm* frame = nullptr;
        CCamRecordPanel* panel = nullptr;
        CDataAcqWnd* card = nullptr;
    };

    // File/Open Camera..., then "Add Data Card" on the window's "Devices" page: the camera shows
    // live; the group's Record and Trigger on the "Record" page record both (the window shows
    // no data of the card).
    void RecordInCameraWindow(QMainWindow* window, CameraWindow* opened) {
        CCamView* view = OpenCamera(window);
        ASSERT_NE(view, nullptr);
        auto* frame = dynamic_cast<CCamFrm*>(view->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        CCamRecordPanel* panel = frame->GetRecordPanel();
        ASSERT_NE(panel, nullptr);
        CControlPanelBar& bar = panel->GetBar();
        ASSERT_TRUE(WaitFor([&] { return bar.GetQWidget()->isVisible(); })) << "no record pages";
        ASSERT_NO_FATAL_FAILURE(ClickTab(bar, QStringLiteral("Devices")));
        CDevicesTab& devices = panel->GetDevicesTab();
        ASSERT_TRUE(WaitFor([&] { return devices.GetQWidget()->isVisible(); }));
        bool selected = false;
        SelectDeviceWhenShown(QStringLiteral("Simulated data card"),
                              QStringLiteral("Simulated data card 1"), &selected);
        QWidget* addCard = devices.GetAddDataCardButton().GetQWidget();
        QTest::mouseClick(addCard, Qt::LeftButton, Qt::NoModifier, addCard->rect().center());
        ASSERT_TRUE(WaitFor([&] { return selected; })) << "no Device Selection";
        CRecordGroup& group = panel->GetGroup();
        ASSERT_EQ(group.GetDeviceCount(), 2) << "the card did not join";
        CDataAcqWnd* card = CardOf(group);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(LiveGoesOn(*view)) << "no live picture";

        ASSERT_NO_FATAL_FAILURE(ClickTab(bar, QStringLiteral("Record")));
        CSingleRecordPage& page = panel->GetRecordPage();
        ASSERT_TRUE(WaitFor([&] { return page.GetQWidget()->isVisible(); }));
        ASSERT_NO_FATAL_FAILURE(SetShortRecording(&page));
        ASSERT_TRUE(RecordAndTrigger(page.GetRecordTab(), group))
            << "the recording did not complete";
        ExpectCameraRecording(*view->GetDevice());
        ExpectCardRecording(*card);
        *opened = {view, frame, panel, card};
    }

    // A camera window records with the card; its close button closes it, both recordings let
    // go.
    void UseCameraWindow(QMainWindow* window) {
        CameraWindow opened;
        ASSERT_NO_FATAL_FAILURE(RecordInCameraWindow(window, &opened));
        // The window's close button; it asks about both recordings its group lets go.
        LetRecordingsGo({"Simulated camera 1", "Simulated data card 1"});
        opened.frame->SendMessage(WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitFor([] { return FindWindowOf<CCamView>() == nullptr; }))
            << "the camera window stays";
    }
};

class DeviceReuseFlow : public UsedAgainTest,
                        public ::testing::WithParamInterface<std::pair<Taker, Taker>> {};

TEST_P(DeviceReuseFlow, TheSecondWindowWorksAsTheFirst) {
    QMainWindow* window = Start();
    ASSERT_NE(window, nullptr);
    const auto [first, second] = GetParam();
    {
        SCOPED_TRACE(std::string("first: ") + NameOf(first));
        ASSERT_NO_FATAL_FAILURE(Use(window, first));
    }
    {
        SCOPED_TRACE(std::string("then: ") + NameOf(second));
        ASSERT_NO_FATAL_FAILURE(Use(window, second));
    }
    Quit(window);
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, DeviceReuseFlow,
                         ::testing::Values(std::pair{Taker::kController, Taker::kAcquisition},
                                           std::pair{Taker::kCameraWindow, Taker::kAcquisition},
                                           std::pair{Taker::kAcquisition, Taker::kController},
                                           std::pair{Taker::kAcquisition, Taker::kCameraWindow},
                                           std::pair{Taker::kController, Taker::kCameraWindow},
                                           std::pair{Taker::kCameraWindow, Taker::kController}),
                         [](const auto& info) {
                             return std::string(NameOf(info.param.first)) + "Then" +
                                    NameOf(info.param.second);
                         });

// Record/Add Video or Device... starts a record controller in the project; its close button
// closes it.
// Three times over, the project's control panel holds the controller's pages once while it is
// open, and none of them once it has closed.
TEST_F(UsedAgainTest, AControllerOpenedAgainHasItsPagesInTheProjectsPanelOnce) {
    QMainWindow* window = Start();
    ASSERT_NE(window, nullptr);
    const QStringList pages = {"Record", "Smart Trigger", "Auto-Record"};
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const ProjectCamera project = OpenProjectCamera(window);
        ASSERT_NE(project.recordFrame, nullptr);
        CControlPanelBar* panel = project.recordFrame->GetRecordControlPanel();
        ASSERT_NE(panel, nullptr);
        const QStringList tabs = TabTexts(*panel);
        for (const QString& name : pages)
            EXPECT_EQ(tabs.count(name), 1)
                << name.toStdString() << " in " << tabs.join(", ").toStdString();
        // The "Record" tab shows the controller's page.
        ASSERT_NO_FATAL_FAILURE(ClickTab(*panel, QStringLiteral("Record")));
        EXPECT_TRUE(WaitFor(
            [&] { return project.recordFrame->GetRecordPage().GetQWidget()->isVisible(); }));

        ASSERT_NO_FATAL_FAILURE(CloseController(project.recordFrame));
        const QStringList left = TabTexts(*panel);
        for (const QString& name : pages)
            EXPECT_FALSE(left.contains(name))
                << name.toStdString() << " in " << left.join(", ").toStdString();
    }
    Quit(window);
}

// A camera window whose record group holds the data card: its close asks about the card's
// recording as well as the camera's, since both go with the window. Cancel keeps the window
// and both recordings; No to each closes it, and the exit then asks about neither.
TEST_F(UsedAgainTest, ClosingACameraWindowAsksAboutEveryRecordingItsGroupHolds) {
    QMainWindow* window = Start();
    ASSERT_NE(window, nullptr);
    CameraWindow opened;
    ASSERT_NO_FATAL_FAILURE(RecordInCameraWindow(window, &opened));
    CDevice* camera = opened.view->GetDevice();
    ASSERT_EQ(camera->HoldsUnsavedRecording(), 1);
    ASSERT_EQ(opened.card->HoldsUnsavedRecording(), 1);
    const QString question = QStringLiteral(
        "The memory of %1 holds a recording that has not been saved.\n"
        "Save it before it is lost?");

    size_t prompts = Prompter().Prompts().size();
    Prompter().ExpectMessageBox(question.arg(QLatin1String("Simulated camera 1")), IDCANCEL);
    opened.frame->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(Prompter().Prompts().size(), prompts + 1);
    ASSERT_EQ(FindWindowOf<CCamView>(), opened.view) << "the window closed";
    EXPECT_EQ(camera->HoldsUnsavedRecording(), 1);
    EXPECT_EQ(opened.card->HoldsUnsavedRecording(), 1);

    prompts = Prompter().Prompts().size();
    LetRecordingsGo({"Simulated camera 1", "Simulated data card 1"});
    opened.frame->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([] { return FindWindowOf<CCamView>() == nullptr; }))
        << "the camera window stays";
    EXPECT_EQ(Prompter().Prompts().size(), prompts + 2);
    EXPECT_EQ(opened.card->HoldsUnsavedRecording(), 0);

    prompts = Prompter().Prompts().size();
    Quit(window);
    EXPECT_EQ(Prompter().Prompts().size(), prompts);
}

// File/Close in a project closes the device windows inside the record controller one by one,
// each as its close button does, then the controller itself; each asks first about the
// recording its device holds, and Cancel keeps the window and the device in the controller.
TEST_F(UsedAgainTest, FileCloseReachesTheDeviceWindowsAndTheControllerInItsProject) {
    QMainWindow* window = Start();
    ASSERT_NE(window, nullptr);
    const ProjectCamera project = OpenProjectCamera(window);
    ASSERT_NE(project.recordFrame, nullptr);
    ASSERT_NO_FATAL_FAILURE(AddCard(window, *project.group));
    CDataAcqWnd* card = CardOf(*project.group);
    ASSERT_NE(card, nullptr);
    CSingleRecordPage& page = project.recordFrame->GetRecordPage();
    ASSERT_NO_FATAL_FAILURE(BringRecordPageFor(project.camera, page));
    ASSERT_NO_FATAL_FAILURE(SetShortRecording(&page));
    ASSERT_TRUE(RecordAndTrigger(page.GetRecordTab(), *project.group))
        << "the recording did not complete";
    const auto fileClose = [&] {
        QAction* close = MenuAction(window, QStringLiteral("File/Close"));
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(close->isEnabled());
        close->trigger();
    };
    const QString cardQuestion = QStringLiteral(
        "The memory of Simulated data card 1 holds a recording that has not been saved.\n"
        "Save it before it is lost?");

    // The camera's window first, the one clicked last.
    QTest::mouseClick(project.camera->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    LetRecordingsGo({"Simulated camera 1"});
    ASSERT_NO_FATAL_FAILURE(fileClose());
    ASSERT_TRUE(WaitFor([] { return FindWindowOf<CCamView>() == nullptr; }))
        << "the camera's window stays";
    EXPECT_EQ(project.group->GetDeviceCount(), 1);

    // Then the card's window: Cancel keeps it and the card's recording.
    ASSERT_NE(FindWindowOf<CDataSensorView>(), nullptr) << "no data window in the controller";
    Prompter().ExpectMessageBox(cardQuestion, IDCANCEL);
    ASSERT_NO_FATAL_FAILURE(fileClose());
    EXPECT_NE(FindWindowOf<CDataSensorView>(), nullptr) << "Cancel closed the card's window";
    EXPECT_EQ(project.group->GetDeviceCount(), 1);
    EXPECT_NE(card->HoldsUnsavedRecording(), 0);
    LetRecordingsGo({"Simulated data card 1"});
    ASSERT_NO_FATAL_FAILURE(fileClose());
    ASSERT_TRUE(WaitFor([] { return FindWindowOf<CDataSensorView>() == nullptr; }))
        << "the card's window stays";
    EXPECT_EQ(project.group->GetDeviceCount(), 0);

    // Then the controller, empty now.
    const std::weak_ptr<bool> gone = project.recordFrame->GetLifeToken();
    ASSERT_NO_FATAL_FAILURE(fileClose());
    EXPECT_TRUE(WaitFor([&] { return gone.expired(); })) << "the controller stays";
    Quit(window);
}

// Where the camera's Record page stands: a camera window, a record controller, a
// second-generation record controller.
enum class RecordPlace { kCameraWindow, kController, kSecondGeneration };

class RecordEndFlow : public UsedAgainTest, public ::testing::WithParamInterface<RecordPlace> {};

// The group's Record and Trigger record the camera; once the recording has ended, the Record
// page shows the frames recorded and offers its settings again, with nothing but time passing.
TEST_P(RecordEndFlow, TheRecordPageShowsTheEndedRecordingAtOnce) {
    QMainWindow* window = Start();
    ASSERT_NE(window, nullptr);
    CRecordControlPage* page = nullptr;
    CRecordTab* buttons = nullptr;
    CRecordGroup* group = nullptr;
    switch (GetParam()) {
        case RecordPlace::kCameraWindow: {
            CCamView* view = OpenCamera(window);
            ASSERT_NE(view, nullptr);
            CCamRecordPanel* panel =
                dynamic_cast<CCamFrm*>(view->GetParentFrame())->GetRecordPanel();
            ASSERT_NE(panel, nullptr);
            ASSERT_NO_FATAL_FAILURE(ClickTab(panel->GetBar(), QStringLiteral("Record")));
            page = &panel->GetRecordPage();
            buttons = &panel->GetRecordPage().GetRecordTab();
            group = &panel->GetGroup();
            break;
        }
        case RecordPlace::kController: {
            const ProjectCamera project = OpenProjectCamera(window);
            ASSERT_NE(project.recordFrame, nullptr);
            CSingleRecordPage& own = project.recordFrame->GetRecordPage();
            ASSERT_NO_FATAL_FAILURE(BringRecordPageFor(project.camera, own));
            page = &own;
            buttons = &own.GetRecordTab();
            group = project.group;
            break;
        }
        case RecordPlace::kSecondGeneration: {
            QAction* open = nullptr;
            ASSERT_TRUE(WaitFor([&] {
                open = FindItem(
                    window, QStringLiteral("Record/New Record Controller (Second Generation)..."));
                return open != nullptr;
            }));
            open->trigger();
            CRecordControllerFrame2* controller = nullptr;
            ASSERT_TRUE(WaitFor(
                [&] { return (controller = FindWindowOf<CRecordControllerFrame2>()) != nullptr; }));
            bool selected = false;
            SelectDeviceWhenShown(0, &selected);
            FindItem(static_cast<QMainWindow*>(controller->GetQWidget()),
                     QStringLiteral("Record/Add Device..."))
                ->trigger();
            ASSERT_TRUE(WaitFor([&] { return selected; })) << "no Device Selection";
            page = &controller->GetRecordPanel();
            buttons = &controller->GetRecordTab();
            group = controller->GetRecordGroup();
            break;
        }
    }
    ASSERT_TRUE(page && buttons && group);
    ASSERT_TRUE(WaitFor([&] { return page->GetQWidget()->isVisible(); })) << "no Record page";
    ASSERT_NO_FATAL_FAILURE(SetShortRecording(page));
    CDevice* camera = group->GetDeviceAt(0);
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(RecordAndTrigger(*buttons, *group)) << "the recording did not complete";

    int recorded = 0;
    ASSERT_EQ(camera->Driver()->GetRecordedFrames(&recorded), 0);
    ASSERT_GT(recorded, 0);
    const QString shown = QString::number(recorded);
    EXPECT_TRUE(WaitFor([&] {
        return page->GetDlgItemText(CRecordControlPage::kRecordedFrames) == shown &&
               page->GetDlgItem(CRecordControlPage::kMaxFrames)->IsWindowEnabled() &&
               page->GetDlgItem(CRecordControlPage::kShutter)->IsWindowEnabled() &&
               page->GetDlgItem(CRecordControlPage::kPreTrigger)->IsWindowEnabled();
    })) << "the page shows \""
        << page->GetDlgItemText(CRecordControlPage::kRecordedFrames).toStdString()
        << "\" recorded of " << recorded;

    LetRecordingsGo({"Simulated camera 1"});
    Quit(window);
}

INSTANTIATE_TEST_SUITE_P(EveryPage, RecordEndFlow,
                         ::testing::Values(RecordPlace::kCameraWindow, RecordPlace::kController,
                                           RecordPlace::kSecondGeneration),
                         [](const auto& info) {
                             switch (info.param) {
                                 case RecordPlace::kCameraWindow:
                                     return std::string("CameraWindow");
                                 case RecordPlace::kController:
                                     return std::string("Controller");
                                 case RecordPlace::kSecondGeneration:
                                     return std::string("SecondGeneration");
                             }
                             return std::string();
                         });

}  // namespace
