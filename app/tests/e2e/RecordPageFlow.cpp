#include "app/tests/e2e/E2eSupport.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "devices/CamView.h"
#include "devices/RecordControllerDoc.h"
#include "devices/RecordControllerFrame.h"
#include "devices/RecordControllerView.h"
#include "devices/core/Device.h"
#include "devices/core/RecordGroup.h"
#include "devices/sources/DeviceDataSets.h"
#include "devices/sources/DeviceFrameSources.h"
#include "sensordata/SensorRecordDlg.h"
#include "shell/MainFrame.h"
#include "shell/RadioChoiceDlg.h"
#include "views/panels/ControlPanelBar.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMainWindow>
#include <QTest>
#include <QTreeWidget>

#include <functional>

// In the project of the sample recording a user opens a live camera from the Record menu, which
// starts a record controller, adds a second device with Record/Add Device... and works the
// controller's "Record" page with the mouse and the keys: every list sets, for the whole group,
// what the user picked and what the page then shows. A camera and the data card, as they come,
// record together and hold as many scans for each frame as the card's window takes.

namespace {

class RecordPageFlow : public SimulatedDeviceTest {
protected:
    RecordPageFlow() : SimulatedDeviceTest(2, 0, 1) {}

    // Record/Add Video or Device...: "Live Camera", then the first simulated camera; the record
    // controller that starts around it.
    static CRecordControllerView* StartController(QMainWindow* window) {
        QAction* add = nullptr;
        EXPECT_TRUE(WaitFor([&] {
            add = FindItem(window, QStringLiteral("Record/Add Video or Device..."));
            return add != nullptr;
        })) << "no Record menu in the project";
        if (!add)
            return nullptr;
        bool session = false;
        WhenShown<CRadioChoiceDlg>(
            [](CRadioChoiceDlg* dialog) {
                Click(dialog, CRadioChoiceDlg::kFirstRadioId);
                Click(dialog, IDOK);
            },
            &session);
        bool selected = false;
        SelectDeviceWhenShown(QStringLiteral("Simulated camera"),
                              QStringLiteral("Simulated camera 1"), &selected);
        add->trigger();
        EXPECT_TRUE(WaitFor([&] { return session && selected; })) << "no Device Selection";
        CRecordControllerView* controller = nullptr;
        EXPECT_TRUE(WaitFor([&] {
            controller = FindWindowOf<CRecordControllerView>();
            return controller != nullptr;
        })) << "no record controller";
        return controller;
    }

    // A click on the first device's window, then the control panel's "Record" tab: the page.
    static CSingleRecordPage* ShowRecordPage(CRecordControllerView* controller) {
        CRecordControllerDoc* doc = controller->GetControllerDocument();
        auto* frame = dynamic_cast<CRecordControllerFrame*>(controller->GetParentFrame());
        CControlPanelBar* panel = frame ? frame->GetRecordControlPanel() : nullptr;
        EXPECT_TRUE(doc && panel) << "the record pages are in no control panel";
        if (!doc || !panel)
            return nullptr;
        QTest::mouseClick(doc->DeviceFrames().front()->GetActiveView()->GetQWidget(),
                          Qt::LeftButton);
        panel->SelectTabByName(QStringLiteral("Record"));
        CSingleRecordPage* page = &frame->GetRecordPage();
        EXPECT_TRUE(WaitFor([&] {
            return page->GetDlgItem(CRecordControlPage::kFrameRate)->GetQWidget()->isVisible();
        })) << "the record page shows no camera";
        return page;
    }
};

TEST_F(RecordPageFlow, EveryListOfTheRecordPageSetsWhatTheUserPickedForTheWholeGroup) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CRecordControllerView* controller = StartController(window);
    ASSERT_NE(controller, nullptr);
    ASSERT_NO_FATAL_FAILURE(AddDeviceFromMenu(window, QStringLiteral("Simulated camera"),
                                              QStringLiteral("Simulated camera 2")));
    CRecordGroup* group = controller->GetControllerDocument()->GetRecordGroup();
    ASSERT_EQ(group->GetDeviceCount(), 2);
    CSingleRecordPage* page = ShowRecordPage(controller);
    ASSERT_NE(page, nullptr);
    CDevice* front = page->ActiveCamera();
    ASSERT_NE(front, nullptr);

    // What every device of the group holds, or "disagree".
    const auto everyDevice = [group](const std::function<QString(CDevice*)>& read) {
        QString value;
        for (int i = 0; i < group->GetDeviceCount(); ++i) {
            const QString own = read(group->GetDeviceAt(i));
            if (i > 0 && own != value)
                return QStringLiteral("disagree");
            value = own;
        }
        return value;
    };
    const auto frameRate = [](CDevice* device) {
        double rate = 0;
        device->GetRecordRate(&rate);
        return rate;
    };
    const auto shutterFor = [&](const QString& pick) {
        // "k x": the frame time over k, in milliseconds.
        const double k = pick.section(QLatin1Char(' '), 0, 0).toDouble();
        return QString::asprintf("%4.3f", 1000.0 / frameRate(front) / k);
    };
    const auto same = [](const QString& pick) { return pick; };
    struct Case {
        int id;
        QStringList byMouse;
        QStringList byKeys;
        // The text the page shows after a pick, and what the devices then hold, alike.
        std::function<QString(const QString&)> shows;
        std::function<QString()> held;
    };
    const Case cases[] = {
        {CRecordControlPage::kFrameRate,
         {"250", "500", "100"},
         {"1000", "125", "50"},
         same,
         [&] {
             return everyDevice(
                 [&](CDevice* d) { return QString::number(static_cast<int>(frameRate(d))); });
         }},
        {CRecordControlPage::kResolution,
         {"640x480", "320x240", "800x600"},
         {"1024x768", "320x240", "640x480"},
         same,
         [&] {
             int width = 0;
             int height = 0;
             front->GetResolution(&width, &height);
             return QString::asprintf("%dx%d", width, height);
         }},
        {CRecordControlPage::kShutter,
         {"2 x", "4 x", "10 x"},
         {"1 x", "5 x", "20 x"},
         shutterFor,
         [&] {
             double exposure = 0;
             front->Driver()->GetExposure(&exposure);
             return QString::asprintf("%4.3f", exposure * 1000.0);
         }},
        {CRecordControlPage::kTriggerType,
         {"Falling Edge", "Rising Or Falling", "Rising Edge"},
         {"Rising Or Falling", "Falling Edge", "Rising Edge"},
         same,
         [&] {
             return everyDevice([](CDevice* d) {
                 DriverTriggerSetting setting;
                 int subtype = -1;
                 d->GetSubtype(&subtype);
                 d->Driver()->GetTriggerSetting(&setting);
                 return CRecordControlPage::TriggerTypeText(setting.type, subtype);
             });
         }},
        {CRecordControlPage::kRecordMode,
         {"Advanced", "Standard", "Advanced"},
         {"Standard", "Advanced", "Standard"},
         same,
         [&] { return page->GetDlgItemText(CRecordControlPage::kRecordMode); }},
    };
    for (const Case& c : cases) {
        const auto check = [&](const QString& pick, const char* how) {
            const QString wanted = c.shows(pick);
            EXPECT_EQ(c.held(), wanted) << c.id << " " << how << " " << pick.toStdString();
            EXPECT_EQ(page->GetDlgItemText(c.id), wanted)
                << c.id << " " << how << " " << pick.toStdString();
        };
        for (const QString& pick : c.byMouse) {
            ASSERT_NO_FATAL_FAILURE(ChooseFromDropDown(page, c.id, pick));
            check(pick, "mouse");
        }
        for (const QString& pick : c.byKeys) {
            ASSERT_NO_FATAL_FAILURE(ChooseFromDropDownByKeys(page, c.id, pick));
            check(pick, "keys");
        }
        // An arrow key on the closed list steps to the next entry and back, each a pick.
        auto* combo = qobject_cast<QComboBox*>(page->GetDlgItem(c.id)->GetQWidget());
        const int at = combo->currentIndex();
        ASSERT_GE(at, 0) << c.id;
        const Qt::Key there = at + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up;
        const QString next = combo->itemText(there == Qt::Key_Down ? at + 1 : at - 1);
        if (next == QLatin1String("User..."))
            continue;
        StepDropDownByKey(page, c.id, there);
        check(next, "step");
        StepDropDownByKey(page, c.id, there == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down);
        check(c.byKeys.back(), "step back");
    }
}

TEST_F(RecordPageFlow, ACameraAndTheCardAsTheyComeRecordTogether) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CRecordControllerView* controller = StartController(window);
    ASSERT_NE(controller, nullptr);
    ASSERT_NO_FATAL_FAILURE(AddDeviceFromMenu(window, QStringLiteral("Simulated data card"),
                                              QStringLiteral("Simulated data card 1")));
    CRecordGroup* group = controller->GetControllerDocument()->GetRecordGroup();
    ASSERT_EQ(group->GetDeviceCount(), 2);
    CDevice* camera = group->GetDeviceAt(0);
    CDevice* card = group->GetDeviceAt(1);
    int scansPerFrame = 0;
    ASSERT_EQ(card->Driver()->GetPointsPerFrame(&scansPerFrame), 0);
    ASSERT_GT(scansPerFrame, 1);
    CSingleRecordPage* page = ShowRecordPage(controller);
    ASSERT_NE(page, nullptr);
    // With the card in the group the camera's own rows stay on the page.
    for (int id : {CRecordControlPage::kFrameRate, CRecordControlPage::kResolution,
                   CRecordControlPage::kShutter})
        EXPECT_TRUE(page->GetDlgItem(id)->GetQWidget()->isVisible()) << id;

    // A click on a device's line in the device list brings its window to the front, and the page
    // follows it: the card's own part, then the camera's again.
    auto* tree = qobject_cast<QTreeWidget*>(page->GetDevicesTab().GetTree().GetQWidget());
    ASSERT_NE(tree, nullptr);
    CRecordControllerView* host = controller;
    const auto front = [host] {
        return CRecordControllerDoc::DeviceOfView(dynamic_cast<CView*>(host->GetFirstChildView()));
    };
    const auto chooseLine = [tree](const QString& name) {
        const QList<QTreeWidgetItem*> lines =
            tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(lines.size(), 1) << name.toStdString();
        tree->scrollToItem(lines.front());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(lines.front()).center());
    };
    ASSERT_NO_FATAL_FAILURE(chooseLine(QStringLiteral("Simulated data card 1")));
    EXPECT_TRUE(WaitFor([&] { return front() == card; })) << "the card's window stayed behind";
    EXPECT_TRUE(WaitFor([&] { return page->GetSubPage() && page->GetSubPage()->GetMode() == 2; }))
        << "the page shows no part of the card";
    // The card's part takes the user's settings.
    CSensorRecordDlg* cardPart =
        page->GetSubPage() ? page->GetSubPage()->GetRecordHost().GetPage() : nullptr;
    ASSERT_NE(cardPart, nullptr);
    for (int id : {CSensorRecordDlg::kRateCombo, CSensorRecordDlg::kFrameRateList,
                   CSensorRecordDlg::kSamplesPerFrameCombo, CSensorRecordDlg::kSettings})
        EXPECT_TRUE(WaitFor([&] { return cardPart->GetDlgItem(id)->IsWindowEnabled(); })) << id;
    ASSERT_NO_FATAL_FAILURE(chooseLine(QStringLiteral("Simulated camera 1")));
    EXPECT_TRUE(WaitFor([&] { return front() == camera; })) << "the camera's window stayed behind";
    EXPECT_TRUE(WaitFor([&] {
        return page->GetDlgItem(CRecordControlPage::kFrameRate)->GetQWidget()->isVisible();
    })) << "the camera's rows did not come back";

    // Nothing set by hand: Record arms both, and no message stands in the way.
    CRecordTab& buttons = page->GetRecordTab();
    ASSERT_TRUE(WaitFor([&] {
        buttons.Refresh();
        return buttons.GetDlgItem(CRecordTab::kRecord)->IsWindowEnabled();
    }));
    ClickOnScreen(&buttons, CRecordTab::kRecord);
    ASSERT_EQ(group->GetState(), CRecordGroup::kRecord);
    EXPECT_EQ(camera->GetMode(), kModeArmed);
    EXPECT_EQ(card->GetMode(), kModeArmed);
    // Once the camera has taken a whole memory's worth of frames, the part before the trigger is
    // full; then Trigger ends the recording.
    int maxFrames = 0;
    ASSERT_EQ(camera->Driver()->GetMaxFrames(&maxFrames), 0);
    const int64_t armedAt = LiveFrameNumber(*camera);
    ASSERT_GE(armedAt, 0);
    ASSERT_TRUE(WaitFor([&] { return LiveFrameNumber(*camera) > armedAt + maxFrames; }, 30000))
        << "the camera takes no frames";
    ASSERT_TRUE(WaitFor([&] {
        buttons.Refresh();
        return buttons.GetDlgItem(CRecordTab::kTrigger)->IsWindowEnabled();
    }));
    ClickOnScreen(&buttons, CRecordTab::kTrigger);
    ASSERT_TRUE(WaitFor(
        [&] {
            m_app.OnIdle(0);
            return camera->GetMode() != kModeArmed && card->GetMode() != kModeArmed;
        },
        30000))
        << "the recording did not complete";

    // The download: the camera's frames in the order it took them, the card's scans so many to
    // a frame.
    CFrameSourcePtr video = DeviceFrameSources::GetLatestRecording(camera);
    ASSERT_FALSE(video.IsEmpty());
    const int frames = video->GetFrameCount();
    EXPECT_EQ(frames, maxFrames);
    CFrameImage image;
    ASSERT_EQ(video->GetFrame(0, &image, 0), 1);
    const uint32_t first = FrameNumberOf(image);
    for (int k = 1; k < frames; ++k) {
        ASSERT_EQ(video->GetFrame(k, &image, 0), 1) << k;
        ASSERT_EQ(FrameNumberOf(image), first + static_cast<uint32_t>(k)) << k;
    }
    CSharedRef<CSensorDataSet> data = DeviceDataSets::CopyMemory(card);
    ASSERT_NE(data.Get(), nullptr);
    EXPECT_EQ(data->GetScansPerFrame(), scansPerFrame);
    EXPECT_EQ(data->GetScanCount(), frames * scansPerFrame);
}

}  // namespace
