#include "app/tests/e2e/E2eSupport.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "devices/RecordControlPage.h"
#include "devices/RecordOptions.h"
#include "devices/RecordTab.h"
#include "devices/SensorPage.h"
#include "devices/SingleRecordPage.h"
#include "devices/core/Device.h"
#include "devices/core/RecordGroup.h"
#include "devices/sources/DeviceDataSets.h"
#include "devices/sources/DeviceFrameSources.h"
#include "frames/FrameSource.h"
#include "sensordata/AcquisitionSettingsDlg.h"
#include "sensordata/DataAcqWnd.h"
#include "sensordata/DataSensorView.h"
#include "sensordata/SensorRecordDlg.h"
#include "sensordata/model/SensorDataSet.h"
#include "shell/MainFrame.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QMainWindow>
#include <QTest>

#include <cmath>
#include <functional>
#include <vector>

// A user records, then changes a setting on the Record page: the recording is not erased
// without "Erase device memory?". No keeps the recording (its frames, the count the page shows)
// and the setting the devices had, which the page shows again; Yes erases the recording and
// applies the setting. Every setting of the page that reaches the devices, in a camera's window
// of the sample's project, a record controller with two cameras and one with a camera and the
// data card. The program then asks at its exit only about what no save has kept.

namespace {

const QString kErase = QStringLiteral("Erase device memory?");

// What a question's own event loop does while it is up: the events waiting run, as they do
// behind a real box, so that what the user's action does after its answer happens as it does
// in the program (a second question then fails the test as one the script does not expect).
const std::function<void()> kModalLoop = [] { QCoreApplication::processEvents(); };

QString UnsavedQuestion(CDevice* device) {
    return QStringLiteral(
               "The memory of %1 holds a recording that has not been saved.\n"
               "Save it before it is lost?")
        .arg(device->GetName());
}

// A click on a button of the page (which may stand scrolled in its window).
void ClickButton(CWnd* page, int id) {
    QWidget* button = page->GetDlgItem(id)->GetQWidget();
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// The window the user works in: its Record page and the devices it records.
struct Place {
    CSingleRecordPage* page = nullptr;
    // The window of the camera the page shows.
    CView* camera = nullptr;
    CRecordGroup* group = nullptr;
    std::vector<CDevice*> devices;
};

class RecordSettingFlow : public SimulatedDeviceTest {
protected:
    RecordSettingFlow(int cameras, int cards) : SimulatedDeviceTest(cameras, 0, cards) {}

    // Record, then Trigger, with the mouse; true once every device holds its recording.
    bool RecordOnce(const Place& place) {
        CRecordTab& buttons = place.page->GetRecordTab();
        const auto offered = [&](int id) {
            return WaitFor([&] {
                buttons.Refresh();
                return buttons.GetDlgItem(id)->IsWindowEnabled() != FALSE;
            });
        };
        if (!offered(CRecordTab::kRecord))
            return false;
        ClickButton(&buttons, CRecordTab::kRecord);
        if (!offered(CRecordTab::kTrigger))
            return false;
        ClickButton(&buttons, CRecordTab::kTrigger);
        const bool ended = WaitFor(
            [&] {
                m_app.OnIdle(0);
                for (CDevice* device : place.devices)
                    if (!device->HoldsUnsavedRecording())
                        return false;
                return true;
            },
            30000);
        // The user turns to the camera's window and its Record page, which shows the camera as
        // it is now.
        BringRecordPageFor(place.camera, *place.page);
        // As a click on it does, the window comes to the keyboard (an open list closes again in
        // a window that is not active).
        QWidget* window = place.page->GetQWidget()->window();
        window->activateWindow();
        return WaitFor([window] { return window->isActiveWindow(); }) && ended;
    }

    // Max. Frames with the mouse: frames to record.
    static void SetMaxFrames(CSingleRecordPage* page, int frames) {
        // Outlives a failed step: the dialog may still come after it.
        static bool asked;
        asked = false;
        AnswerSliderWhenShown(QStringLiteral("Frames to Record"), frames, &asked);
        ClickButton(page, CRecordControlPage::kMaxFrames);
        ASSERT_TRUE(WaitFor([&] { return asked; })) << "no Frames to Record";
    }

    // Ends the program with File/Exit: true once its main window has gone.
    bool Exit(QMainWindow* window) {
        FindItem(window, QStringLiteral("File/Exit"))->trigger();
        return WaitFor([&] { return m_app.m_pMainWnd == nullptr; });
    }
};

enum class Rig { kCameraWindow, kTwoCameras, kCameraAndCard };

class RecordSettingAsksFlow : public RecordSettingFlow, public testing::WithParamInterface<Rig> {
protected:
    RecordSettingAsksFlow() : RecordSettingFlow(2, 1) {}

    Place Open(QMainWindow* window, Rig rig) {
        Place place;
        {
            const ProjectCamera project = OpenProjectCamera(window);
            if (!project.recordFrame)
                return place;
            const bool card = rig == Rig::kCameraAndCard;
            if (rig != Rig::kCameraWindow)
                AddDeviceFromMenu(window,
                                  card ? QStringLiteral("Simulated data card")
                                       : QStringLiteral("Simulated camera"),
                                  card ? QStringLiteral("Simulated data card 1")
                                       : QStringLiteral("Simulated camera 2"));
            place.page = &project.recordFrame->GetRecordPage();
            place.camera = project.camera;
            BringRecordPageFor(project.camera, *place.page);
            place.group = project.group;
            place.devices = project.group->GetDevices();
        }
        EXPECT_TRUE(WaitFor([&] { return place.page->GetQWidget()->isVisible(); }));
        return place;
    }
};

// A setting of the page: what the user changes (with the mouse or the keys) and how the
// devices and the page show it.
struct Setting {
    const char* name;
    // The control that shows the value.
    int shown;
    std::function<void(CSingleRecordPage*, CDevice*, bool byKeys)> change;
    std::function<QString(CDevice*)> held;
};

// An entry of texts other than now.
QString Another(const QStringList& texts, const QString& now) {
    for (const QString& text : texts)
        if (text != now)
            return text;
    return QString();
}

void PickFrom(CSingleRecordPage* page, int id, const QString& text, bool byKeys) {
    ASSERT_FALSE(text.isEmpty()) << id;
    if (byKeys)
        ChooseFromDropDownByKeys(page, id, text);
    else
        ChooseFromDropDown(page, id, text);
}

const Setting kSettings[] = {
    {"frame rate", CRecordControlPage::kFrameRate,
     [](CSingleRecordPage* page, CDevice* camera, bool byKeys) {
         std::vector<double> rates;
         camera->Driver()->GetRateList(&rates);
         QStringList texts;
         for (double rate : rates)
             texts << QString::number(static_cast<int>(rate));
         PickFrom(page, CRecordControlPage::kFrameRate,
                  Another(texts, page->GetDlgItemText(CRecordControlPage::kFrameRate)), byKeys);
     },
     [](CDevice* camera) {
         double rate = 0;
         camera->GetRecordRate(&rate);
         return QString::number(rate);
     }},
    {"resolution", CRecordControlPage::kResolution,
     [](CSingleRecordPage* page, CDevice* camera, bool byKeys) {
         std::vector<std::pair<int, int>> sizes;
         camera->Driver()->GetResolutionList(&sizes);
         QStringList texts;
         for (const auto& [width, height] : sizes)
             texts << QString::asprintf("%dx%d", width, height);
         PickFrom(page, CRecordControlPage::kResolution,
                  Another(texts, page->GetDlgItemText(CRecordControlPage::kResolution)), byKeys);
     },
     [](CDevice* camera) {
         int width = 0;
         int height = 0;
         camera->GetResolution(&width, &height);
         return QString::asprintf("%dx%d", width, height);
     }},
    {"shutter", CRecordControlPage::kShutter,
     [](CSingleRecordPage* page, CDevice* camera, bool byKeys) {
         std::vector<double> exposures;
         if (camera->Driver()->GetExposureList(&exposures) != 0)
             exposures.clear();
         double rate = 0;
         camera->GetRecordRate(&rate);
         double exposure = 0;
         camera->Driver()->GetExposure(&exposure);
         // An entry that gives another exposure than the camera's.
         QString pick;
         for (const auto& entry : CRecordControlPage::ShutterEntries(exposures, rate)) {
             const double k = entry.text.section(QLatin1Char(' '), 0, 0).toDouble();
             if (k > 0 && std::abs(1.0 / rate / k - exposure) > 1e-7) {
                 pick = entry.text;
                 break;
             }
         }
         PickFrom(page, CRecordControlPage::kShutter, pick, byKeys);
     },
     [](CDevice* camera) {
         double exposure = 0;
         camera->Driver()->GetExposure(&exposure);
         return QString::asprintf("%4.3f", exposure * 1000.0);
     }},
    {"clock source", CRecordControlPage::kClockSource,
     [](CSingleRecordPage* page, CDevice* camera, bool byKeys) {
         std::vector<std::string> sources;
         camera->Driver()->GetClockSources(&sources);
         QStringList texts;
         for (const std::string& source : sources)
             texts << QString::fromStdString(source);
         PickFrom(page, CRecordControlPage::kClockSource,
                  Another(texts, page->GetDlgItemText(CRecordControlPage::kClockSource)), byKeys);
     },
     [](CDevice* camera) {
         DriverRecordParams params;
         camera->Driver()->GetRecordParams(&params);
         return QString::number(params.ClockSource());
     }},
    {"trigger type", CRecordControlPage::kTriggerType,
     [](CSingleRecordPage* page, CDevice* camera, bool byKeys) {
         DriverTriggerSetting setting;
         camera->Driver()->GetTriggerSetting(&setting);
         int subtype = -1;
         camera->GetSubtype(&subtype);
         const QString pick =
             CRecordControlPage::TriggerTypeText(setting.type == 1 ? 2 : 1, subtype);
         PickFrom(page, CRecordControlPage::kTriggerType, pick, byKeys);
     },
     [](CDevice* camera) {
         DriverTriggerSetting setting;
         camera->Driver()->GetTriggerSetting(&setting);
         return QString::number(setting.type);
     }},
    {"max. frames", CRecordControlPage::kMaxFramesText,
     [](CSingleRecordPage* page, CDevice* camera, bool) {
         int frames = 0;
         camera->Driver()->GetMaxFrames(&frames);
         static bool asked;
         asked = false;
         AnswerSliderWhenShown(QStringLiteral("Frames to Record"), frames - 10, &asked);
         ClickButton(page, CRecordControlPage::kMaxFrames);
         EXPECT_TRUE(WaitFor([&] { return asked; })) << "no Frames to Record";
     },
     [](CDevice* camera) {
         int frames = 0;
         camera->Driver()->GetMaxFrames(&frames);
         return QString::number(frames);
     }},
    // Last: a rate of the camera's counters the second camera may only come near to.
    {"counter", CRecordControlPage::kCounter1,
     [](CSingleRecordPage* page, CDevice*, bool) {
         ClickButton(page, CRecordControlPage::kCounter1Up);
     },
     [](CDevice* camera) {
         DriverRecordParams params;
         camera->Driver()->GetRecordParams(&params);
         return QString::number(params.Counter(1));
     }},
};

TEST_P(RecordSettingAsksFlow, EachSettingAsksBeforeItErasesARecordingAndNoKeepsIt) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    const Place place = Open(window, GetParam());
    ASSERT_TRUE(place.page && !place.devices.empty());
    CSingleRecordPage* page = place.page;
    CDevice* camera = place.devices.front();
    // Short recordings, and the counters and clock taken only in advanced record mode.
    ASSERT_NO_FATAL_FAILURE(SetMaxFrames(page, 60));
    ASSERT_NO_FATAL_FAILURE(
        ChooseFromDropDown(page, CRecordControlPage::kRecordMode, QStringLiteral("Advanced")));

    for (const Setting& setting : kSettings) {
        SCOPED_TRACE(setting.name);
        ASSERT_TRUE(RecordOnce(place)) << "the recording did not end";
        std::vector<std::vector<uint32_t>> frames;
        for (CDevice* device : place.devices)
            frames.push_back(HeldFrames(device));
        const std::vector<uint32_t>& own = frames.front();
        ASSERT_GT(own.size(), 2u);
        for (size_t k = 1; k < own.size(); ++k)
            ASSERT_EQ(own[k], own[0] + k) << "frame " << k;
        const QString recorded = QString::number(own.size());
        EXPECT_TRUE(WaitFor([&] { return page->GetDlgItemText(1032) == recorded; }));
        const QString wasShown = page->GetDlgItemText(setting.shown);
        const QString wasHeld = setting.held(camera);

        // No: nothing changes.
        size_t prompts = Prompter().Prompts().size();
        Prompter().ExpectMessageBox(kErase, IDNO, kModalLoop);
        ASSERT_NO_FATAL_FAILURE(setting.change(page, camera, false));
        // A pick from a list reaches the page as the list closes.
        ASSERT_TRUE(WaitFor([&] { return Prompter().Prompts().size() == prompts + 1; }))
            << "not asked";
        EXPECT_EQ(setting.held(camera), wasHeld);
        EXPECT_EQ(page->GetDlgItemText(setting.shown), wasShown);
        EXPECT_EQ(page->GetDlgItemText(1032), recorded);
        for (size_t i = 0; i < place.devices.size(); ++i) {
            EXPECT_EQ(place.devices[i]->HoldsUnsavedRecording(), 1) << i;
            EXPECT_EQ(HeldFrames(place.devices[i]), frames[i]) << i;
        }

        // Yes: the recording goes and the setting takes.
        prompts = Prompter().Prompts().size();
        Prompter().ExpectMessageBox(kErase, IDYES, kModalLoop);
        ASSERT_NO_FATAL_FAILURE(setting.change(page, camera, true));
        ASSERT_TRUE(WaitFor([&] { return Prompter().Prompts().size() == prompts + 1; }))
            << "not asked";
        EXPECT_NE(setting.held(camera), wasHeld);
        EXPECT_NE(page->GetDlgItemText(setting.shown), wasShown);
        for (CDevice* device : place.devices) {
            EXPECT_EQ(device->HoldsUnsavedRecording(), 0);
            EXPECT_NE(device->GetMode(), kModeStopped);
        }
    }

    // A listed rate again, which every device takes (nothing held: nothing asked), and a last
    // recording: the exit asks about it, device by device, and about nothing else.
    double rate = 0;
    camera->GetRecordRate(&rate);
    ASSERT_NO_FATAL_FAILURE(ChooseFromDropDownByKeys(
        page, CRecordControlPage::kFrameRate,
        static_cast<int>(rate) == 500 ? QStringLiteral("250") : QStringLiteral("500")));
    ASSERT_TRUE(RecordOnce(place));
    ASSERT_TRUE(WaitFor([&] { return place.group->GetState() != CRecordGroup::kRecord; }));
    const size_t prompts = Prompter().Prompts().size();
    for (CDevice* device : place.devices)
        Prompter().ExpectMessageBox(UnsavedQuestion(device), IDNO);
    EXPECT_TRUE(Exit(window)) << "still running";
    EXPECT_EQ(Prompter().Prompts().size(), prompts + place.devices.size());
}

class OneCameraFlow : public RecordSettingFlow {
protected:
    OneCameraFlow() : RecordSettingFlow(1, 0) {}
};

// The user records in a camera window of the sample's project, picks another frame rate from
// the open list with the mouse and answers No; then saves the recording from its playback and
// quits. The file holds every frame of the recording in order, and the exit asks nothing about
// the device's memory.
TEST_F(OneCameraFlow, NoKeepsTheRecordingThatThenSavesWholeAndTheProgramEndsCleanly) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    const ProjectCamera project = OpenProjectCamera(window);
    ASSERT_NE(project.recordFrame, nullptr);
    CSingleRecordPage* page = &project.recordFrame->GetRecordPage();
    ASSERT_NO_FATAL_FAILURE(BringRecordPageFor(project.camera, *page));
    CDevice* device = project.device;
    ASSERT_NO_FATAL_FAILURE(SetMaxFrames(page, 100));

    ASSERT_TRUE(RecordOnce({page, project.camera, project.group, {device}}))
        << "the recording did not end";
    const std::vector<uint32_t> recorded = HeldFrames(device);
    ASSERT_GT(recorded.size(), 2u);
    double rate = 0;
    device->GetRecordRate(&rate);
    const QString shown = page->GetDlgItemText(CRecordControlPage::kFrameRate);

    const size_t before = Prompter().Prompts().size();
    Prompter().ExpectMessageBox(kErase, IDNO, kModalLoop);
    ASSERT_NO_FATAL_FAILURE(
        ChooseFromDropDown(page, CRecordControlPage::kFrameRate,
                           shown == "250" ? QStringLiteral("500") : QStringLiteral("250")));
    ASSERT_TRUE(WaitFor([&] { return Prompter().Prompts().size() == before + 1; })) << "not asked";
    double kept = 0;
    device->GetRecordRate(&kept);
    EXPECT_EQ(kept, rate);
    EXPECT_EQ(page->GetDlgItemText(CRecordControlPage::kFrameRate), shown);
    ASSERT_EQ(HeldFrames(device), recorded);

    // Record/Open Device Playback, Playback/Save Active Playback As... into a new file.
    FindItem(window, QStringLiteral("Record/Open Device Playback"))->trigger();
    ASSERT_TRUE(WaitFor([] { return ShownDevicePlayback() != nullptr; })) << "no playback";
    const QString avi = WorkPath(QStringLiteral("kept.avi"));
    Prompter().AnswerFileDialog({avi});
    AcceptAssistantWhenShown();
    QAction* save = MenuAction(window, QStringLiteral("Playback/Save Active Playback As..."));
    ASSERT_TRUE(save && save->isEnabled());
    save->trigger();
    EXPECT_EQ(device->HoldsUnsavedRecording(), 0);

    // Saved whole: the exit asks about the recording no more; only the sample's group, which
    // the playback joined, asks about its own file.
    const size_t prompts = Prompter().Prompts().size();
    Prompter().ExpectMessageBox(QStringLiteral("Save changes to sample?"), IDNO);
    EXPECT_TRUE(Exit(window)) << "still running";
    EXPECT_EQ(Prompter().Prompts().size(), prompts + 1);

    CFrameSource video;
    ASSERT_EQ(video.Open(avi), 1);
    ASSERT_EQ(video.GetFrameCount(), static_cast<int>(recorded.size()));
    CFrameImage image;
    for (int k = 0; k < video.GetFrameCount(); ++k) {
        ASSERT_EQ(video.GetFrame(k, &image, 0), 1) << k;
        ASSERT_EQ(FrameNumberOf(image), recorded[static_cast<size_t>(k)]) << k;
    }
}

// With Live Video While Recording off in Edit/Record Options..., the armed camera's window
// says so in plain words, not as a frame it failed to read.
TEST_F(OneCameraFlow, AnArmedCameraWithoutLiveVideoSaysSoInItsWindow) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    bool optionsShown = false;
    WhenShown<CRecordOptions>(
        [](CRecordOptions* dialog) {
            Click(dialog, CRecordOptions::kLiveVideoCheck);
            Click(dialog, IDOK);
        },
        &optionsShown);
    FindItem(window, QStringLiteral("Edit/Record Options..."))->trigger();
    ASSERT_TRUE(WaitFor([&] { return optionsShown; })) << "no Record Options";
    const ProjectCamera project = OpenProjectCamera(window);
    ASSERT_NE(project.recordFrame, nullptr);
    CSingleRecordPage* page = &project.recordFrame->GetRecordPage();
    ASSERT_NO_FATAL_FAILURE(BringRecordPageFor(project.camera, *page));
    CStreamWnd* stream = project.camera->GetStreamWnd();
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->IsFrameUnread());

    ClickButton(&page->GetRecordTab(), CRecordTab::kRecord);
    ASSERT_EQ(project.device->GetMode(), kModeArmed);
    ASSERT_TRUE(WaitFor([&] { return stream->IsFrameUnread(); })) << "the live picture goes on";
    EXPECT_EQ(stream->GetUnreadText(), "Live video is off while recording.");

    // Once the recording has ended, the live picture comes back.
    ClickButton(&page->GetRecordTab(), CRecordTab::kTrigger);
    ASSERT_TRUE(WaitFor([&] { return project.device->HoldsUnsavedRecording() != 0; }, 30000));
    EXPECT_TRUE(WaitFor([&] { return !stream->IsFrameUnread(); })) << "no live picture";
    ASSERT_TRUE(WaitFor([&] { return project.group->GetState() != CRecordGroup::kRecord; }));
    Prompter().ExpectMessageBox(UnsavedQuestion(project.device), IDNO);
    EXPECT_TRUE(Exit(window)) << "still running";
}

using Card = CSensorRecordDlg;

// The card's part of the Record page while the card's window is in front.
Card* CardPart(CSingleRecordPage& page) {
    CSensorPage* part = page.GetSubPage();
    Card* card = part ? part->GetRecordHost().GetPage() : nullptr;
    return card && card->GetQWidget()->isVisible() ? card : nullptr;
}

// The entry of the box next to the one it shows.
QString NextEntry(Card* part, int id) {
    auto* box = qobject_cast<QComboBox*>(part->GetDlgItem(id)->GetQWidget());
    const int now = box->findText(box->currentText());
    return box->itemText(now + 1 < box->count() ? now + 1 : now - 1);
}

void PickFrom(Card* part, int id, bool byKeys) {
    const QString pick = NextEntry(part, id);
    if (byKeys)
        ChooseFromDropDownByKeys(part, id, pick);
    else
        ChooseFromDropDown(part, id, pick);
}

// Presses the button id of part with the mouse, or with the space bar once it has the focus.
void Press(Card* part, int id, bool byKeys) {
    QWidget* button = part->GetDlgItem(id)->GetQWidget();
    ASSERT_TRUE(button->isEnabled()) << id;
    if (byKeys) {
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
    } else {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
}

// A setting of the card's part: what the user changes, with the mouse or the keys, and the
// card's own value of it.
struct CardSetting {
    const char* name;
    // The field that shows the value.
    int shown;
    std::function<void(Card*, bool byKeys)> change;
    std::function<int(CDataAcqWnd*)> held;
};

const CardSetting kCardSettings[] = {
    {"samples per frame", Card::kSamplesPerFrameField,
     [](Card* part, bool byKeys) { PickFrom(part, Card::kSamplesPerFrameCombo, byKeys); },
     [](CDataAcqWnd* card) { return card->GetSamplesPerFrame(); }},
    {"rate", Card::kRateField,
     [](Card* part, bool byKeys) { PickFrom(part, Card::kRateCombo, byKeys); },
     [](CDataAcqWnd* card) {
         int r = 0, d = 0, samples = 0, post = 0, edge = 0;
         card->GetSampleParams(&r, &d, &samples, &post, &edge);
         return r;
     }},
    {"frame rate", Card::kFrameRateField,
     [](Card* part, bool) {
         // Every arrow key in the list is a pick of its own: the user clicks the rate below the
         // card's.
         auto* list =
             qobject_cast<QListWidget*>(part->GetDlgItem(Card::kFrameRateList)->GetQWidget());
         ASSERT_NE(list, nullptr);
         const int now = part->GetDlgItemText(Card::kFrameRateField).toInt();
         QListWidgetItem* below = nullptr;
         for (int row = 0; row < list->count(); ++row)
             if (list->item(row)->text().toInt() < now)
                 below = list->item(row);
         ASSERT_NE(below, nullptr) << now;
         list->scrollToItem(below);
         QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                           list->visualItemRect(below).center());
     },
     [](CDataAcqWnd* card) { return card->GetFrameRate(); }},
    {"channels", Card::kChannelsOn,
     [](Card* part, bool byKeys) {
         // Settings..., the first channel switched over, OK.
         static bool shown;
         shown = false;
         WhenShown<CAcquisitionSettingsDlg>(
             [](CAcquisitionSettingsDlg* dialog) {
                 Click(dialog, CAcquisitionSettingsDlg::kOn);
                 Click(dialog, IDOK);
             },
             &shown);
         Press(part, Card::kSettings, byKeys);
         EXPECT_TRUE(WaitFor([] { return shown; })) << "no Data Acquisition Settings";
     },
     [](CDataAcqWnd* card) { return card->GetAcqSettings().ChannelsOn(); }},
};

// A record controller in the sample's project with the camera and the data card.
class CardPartFlow : public RecordSettingFlow {
protected:
    CardPartFlow() : RecordSettingFlow(1, 1) {}

    void SetUp() override {
        RecordSettingFlow::SetUp();
        CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
        ASSERT_NE(frame, nullptr);
        m_window = static_cast<QMainWindow*>(frame->GetQWidget());
        const ProjectCamera project = OpenProjectCamera(m_window);
        ASSERT_NE(project.recordFrame, nullptr);
        ASSERT_NO_FATAL_FAILURE(AddDeviceFromMenu(m_window, QStringLiteral("Simulated data card"),
                                                  QStringLiteral("Simulated data card 1")));
        CSingleRecordPage* page = &project.recordFrame->GetRecordPage();
        m_place = {page, project.camera, project.group, project.group->GetDevices()};
        ASSERT_EQ(m_place.devices.size(), 2u);
        m_card = dynamic_cast<CDataAcqWnd*>(m_place.devices[1]);
        m_cardView = FindWindowOf<CDataSensorView>();
        ASSERT_TRUE(m_card && m_cardView);
        ASSERT_NO_FATAL_FAILURE(BringRecordPageFor(project.camera, *page));
        ASSERT_NO_FATAL_FAILURE(SetMaxFrames(page, 60));
    }

    // The card's window in front: its part of the Record page.
    Card* CardInFront() {
        BringRecordPageFor(m_cardView, *m_place.page);
        Card* part = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (part = CardPart(*m_place.page)) != nullptr; }))
            << "no card part";
        return part;
    }

    QMainWindow* m_window = nullptr;
    Place m_place;
    CDataAcqWnd* m_card = nullptr;
    CView* m_cardView = nullptr;
};

// The user ends the card's acquisition with Abort, then records with the group, brings the
// card's window in front and changes a setting on the card's part of the Record page: the
// recordings are not erased without "Erase device memory?". No keeps both recordings and the
// card's setting, which the part shows again; Yes lets them go and the card takes the setting.
TEST_F(CardPartFlow, EachCardSettingAsksBeforeItErasesTheRecordingsAndNoKeepsThem) {
    Card* part = CardInFront();
    ASSERT_NE(part, nullptr);
    // The card's window shows its live data until Abort; nothing is held yet, nothing asked.
    ASSERT_TRUE(WaitFor([&] { return m_card->IsAcquiring() == 1; })) << "no live data";
    const size_t asked = Prompter().Prompts().size();
    ASSERT_NO_FATAL_FAILURE(Press(part, Card::kAbort, false));
    ASSERT_EQ(m_card->IsAcquiring(), 0);
    EXPECT_EQ(Prompter().Prompts().size(), asked);

    for (const CardSetting& setting : kCardSettings) {
        SCOPED_TRACE(setting.name);
        ASSERT_TRUE(RecordOnce(m_place)) << "the recording did not end";
        ASSERT_NE(part = CardInFront(), nullptr);
        std::vector<std::vector<uint32_t>> frames;
        for (CDevice* device : m_place.devices)
            frames.push_back(HeldFrames(device));
        ASSERT_GT(frames[1].front(), 0u);
        const QString wasShown = part->GetDlgItemText(setting.shown);
        const int wasHeld = setting.held(m_card);

        // No: nothing changes.
        size_t prompts = Prompter().Prompts().size();
        Prompter().ExpectMessageBox(kErase, IDNO);
        ASSERT_NO_FATAL_FAILURE(setting.change(part, false));
        ASSERT_TRUE(WaitFor([&] { return Prompter().Prompts().size() == prompts + 1; }))
            << "not asked";
        EXPECT_EQ(setting.held(m_card), wasHeld);
        EXPECT_TRUE(WaitFor([&] { return part->GetDlgItemText(setting.shown) == wasShown; }))
            << part->GetDlgItemText(setting.shown).toStdString();
        for (size_t i = 0; i < m_place.devices.size(); ++i) {
            EXPECT_EQ(m_place.devices[i]->HoldsUnsavedRecording(), 1) << i;
            EXPECT_EQ(HeldFrames(m_place.devices[i]), frames[i]) << i;
        }

        // Yes: the recordings go and the card takes the setting.
        prompts = Prompter().Prompts().size();
        Prompter().ExpectMessageBox(kErase, IDYES);
        ASSERT_NO_FATAL_FAILURE(setting.change(part, true));
        ASSERT_TRUE(WaitFor([&] { return Prompter().Prompts().size() == prompts + 1; }))
            << "not asked";
        EXPECT_TRUE(WaitFor([&] { return setting.held(m_card) != wasHeld; })) << wasHeld;
        for (CDevice* device : m_place.devices)
            EXPECT_EQ(device->HoldsUnsavedRecording(), 0);
    }

    // Nothing is held any more: the exit asks nothing.
    const size_t prompts = Prompter().Prompts().size();
    EXPECT_TRUE(Exit(m_window)) << "still running";
    EXPECT_EQ(Prompter().Prompts().size(), prompts);
}

INSTANTIATE_TEST_SUITE_P(Rigs, RecordSettingAsksFlow,
                         testing::Values(Rig::kCameraWindow, Rig::kTwoCameras, Rig::kCameraAndCard),
                         [](const testing::TestParamInfo<Rig>& info) {
                             switch (info.param) {
                                 case Rig::kCameraWindow:
                                     return "CameraWindow";
                                 case Rig::kTwoCameras:
                                     return "TwoCameras";
                                 default:
                                     return "CameraAndCard";
                             }
                         });

}  // namespace
