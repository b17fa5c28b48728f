#include "app/tests/e2e/E2eSupport.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "devices/ConnectionAssistantDlg.h"
#include "devices/RecordControlPage.h"
#include "devices/RecordControllerDoc.h"
#include "devices/RecordControllerFrame.h"
#include "devices/RecordControllerView.h"
#include "devices/RecordTab.h"
#include "devices/SensorPage.h"
#include "devices/SingleRecordPage.h"
#include "devices/core/Device.h"
#include "devices/core/RecordGroup.h"
#include "sensordata/DataAcqWnd.h"
#include "sensordata/DataPlayView.h"
#include "sensordata/DataSensorView.h"
#include "sensordata/SensorRecordDlg.h"
#include "sensordata/model/SensorDataSet.h"
#include "shell/MainFrame.h"
#include "shell/SliderNumberDlg.h"
#include "views/VidView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QTabBar>
#include <QTest>

// A camera and a data card as they come, in one record controller: the card's part of the
// Record page acts on the card in front and stands only there; its samples per frame, picked
// with the mouse and with the keys, keep the card's frames in step with the camera's, and the
// camera's rate picked on the same page carries the card along. Recorded together, the card
// holds exactly its samples per frame for every frame the camera holds.

namespace {

using Card = CSensorRecordDlg;

class CardSettingsFlow : public SimulatedDeviceTest {
protected:
    CardSettingsFlow() : SimulatedDeviceTest(1, 0, 1) {}
};

// The card's part of the Record page when it shows.
Card* CardPart(CSingleRecordPage& page) {
    CSensorPage* part = page.GetSubPage();
    Card* card = part ? part->GetRecordHost().GetPage() : nullptr;
    return card && card->GetQWidget()->isVisible() ? card : nullptr;
}

double FrameRateOf(CDevice* device) {
    double rate = 0;
    int points = 1;
    device->Driver()->GetRecordRate(&rate);
    int type = 0;
    if (device->GetType(&type) == 0 && type == kDeviceTypeDataCard)
        device->Driver()->GetPointsPerFrame(&points);
    return rate / points;
}

TEST_F(CardSettingsFlow, TheCardsSettingsOnTheRecordPageKeepItInStepWithTheCamera) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    const auto [camera, controller, recordFrame, doc, group, device] = OpenProjectCamera(window);
    ASSERT_TRUE(camera && controller && recordFrame && doc && group && device);

    // Record/Add Device...: the data card, then the connections shown after it.
    bool chosen = false;
    SelectDeviceWhenShown(QStringLiteral("Simulated data card"),
                          QStringLiteral("Simulated data card 1"), &chosen);
    bool connections = false;
    WhenShown<CConnectionAssistantDlg>([](CConnectionAssistantDlg* dialog) { Click(dialog, IDOK); },
                                       &connections);
    FindItem(window, QStringLiteral("Record/Add Device..."))->trigger();
    ASSERT_TRUE(WaitFor([&] { return chosen && connections; })) << "no Device Selection";
    ASSERT_TRUE(WaitFor([&] { return group->GetDeviceCount() == 2; })) << "the card is not added";
    CDevice* cameraDevice = camera->GetDevice();
    auto* card = dynamic_cast<CDataAcqWnd*>(group->GetDeviceAt(1));
    ASSERT_TRUE(cameraDevice && card);
    CView* cardView = nullptr;
    for (CViewChildedFrame* device : doc->DeviceFrames()) {
        if (dynamic_cast<CDataSensorView*>(device->GetActiveView()))
            cardView = device->GetActiveView();
    }
    ASSERT_NE(cardView, nullptr);
    CSingleRecordPage& page = recordFrame->GetRecordPage();

    // Every tab of the project's control panel in sight, none behind scroll arrows.
    QTabBar* tabs = RecordTabBarOf(page);
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(WaitFor([&] { return tabs->isVisible(); }));
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) {
        captions << tabs->tabText(i);
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << tabs->tabText(i).toStdString();
    }
    for (const char* tab : {"Record", "Smart Trigger", "Auto-Record"})
        EXPECT_TRUE(captions.contains(QLatin1String(tab))) << tab;

    // Before the camera, the camera's own rows and no part of the card.
    BringRecordPageFor(camera, page);
    ASSERT_TRUE(WaitFor([&] { return !CardPart(page); })) << "the card's part stands there";
    for (int id : {int(CRecordControlPage::kFrameRate), int(CRecordControlPage::kResolution),
                   int(CRecordControlPage::kShutter)})
        EXPECT_TRUE(page.GetDlgItem(id)->GetQWidget()->isVisible()) << id;

    // Before the card, its part takes commands: Rate, Frame rates, Samples per frame, Record,
    // Abort, Buffer..., Settings....
    BringRecordPageFor(cardView, page);
    Card* part = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (part = CardPart(page)) != nullptr; })) << "no card part";
    EXPECT_EQ(part->GetDataDevice(), card);
    for (int id :
         {int(Card::kRateCombo), int(Card::kFrameRateList), int(Card::kSamplesPerFrameCombo),
          int(Card::kRecord), int(Card::kBufferLength), int(Card::kSettings)})
        EXPECT_TRUE(part->GetDlgItem(id)->GetQWidget()->isEnabled()) << id;
    // The card joined on the camera's rate, and its part shows it so.
    EXPECT_EQ(FrameRateOf(card), FrameRateOf(cameraDevice));
    EXPECT_EQ(card->GetFrameRate(), static_cast<int>(FrameRateOf(cameraDevice)));

    // Samples per frame, with the mouse and with the keys: the card keeps the group's frame
    // rate; then the camera's rate from the same page takes the card along.
    struct Pick {
        const char* how;
        std::function<void()> pick;
        int samplesPerFrame;
        double frameRate;
    };
    const Pick picks[] = {
        {"mouse, 20 per frame",
         [&] { ChooseFromDropDown(part, Card::kSamplesPerFrameCombo, QStringLiteral("20")); }, 20,
         1000},
        {"keys, 8 per frame",
         [&] { ChooseFromDropDownByKeys(part, Card::kSamplesPerFrameCombo, QStringLiteral("8")); },
         8, 1000},
        {"camera's rate 500",
         [&] {
             BringRecordPageFor(camera, page);
             ChooseFromDropDown(&page, CRecordControlPage::kFrameRate, QStringLiteral("500"));
             BringRecordPageFor(cardView, page);
             ASSERT_TRUE(WaitFor([&] { return (part = CardPart(page)) != nullptr; }));
         },
         8, 500},
    };
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.how);
        pick.pick();
        EXPECT_TRUE(WaitFor([&] { return card->GetSamplesPerFrame() == pick.samplesPerFrame; }))
            << card->GetSamplesPerFrame();
        EXPECT_EQ(FrameRateOf(cameraDevice), pick.frameRate);
        EXPECT_EQ(FrameRateOf(card), pick.frameRate);
        EXPECT_EQ(part->GetDlgItemText(Card::kSamplesPerFrameField),
                  QString::number(pick.samplesPerFrame));
        EXPECT_EQ(part->GetDlgItemText(Card::kFrameRateField),
                  QString::number(int(pick.frameRate)));
    }

    // One frame before the trigger, so that both hold all they record however soon the trigger
    // comes after Record.
    BringRecordPageFor(camera, page);
    bool asked = false;
    WhenShown<CSliderNumberDlg>(
        [](CSliderNumberDlg* dialog) {
            EXPECT_EQ(dialog->GetQWidget()->windowTitle(), "Pre-Trigger Frames");
            dialog->SetDlgItemText(CSliderNumberDlg::kValueId, QStringLiteral("1"));
            Click(dialog, IDOK);
        },
        &asked);
    ClickOnScreen(&page, CRecordControlPage::kPreTrigger);
    ASSERT_TRUE(asked);

    // Record and Trigger on the Record page: both record, the card its samples for each frame.
    ClickOnScreen(&page.GetRecordTab(), CRecordTab::kRecord);
    ASSERT_TRUE(WaitFor([&] { return cameraDevice->GetMode() == kModeArmed; }))
        << "not armed: " << Prompter().Prompts().size() << " prompts";
    ClickOnScreen(&page.GetRecordTab(), CRecordTab::kTrigger);
    ASSERT_TRUE(WaitFor(
        [&] { return cameraDevice->GetMode() == kModeStopped && card->GetMode() == kModeStopped; },
        20000))
        << "the recording did not end";

    // Record/Open Device Playback with each device in front.
    QAction* playback = FindItem(window, QStringLiteral("Record/Open Device Playback"));
    ASSERT_NE(playback, nullptr);
    BringRecordPageFor(camera, page);
    ASSERT_TRUE(WaitFor([&] { return doc->FindPlaybackDevice() == cameraDevice; }));
    FindItem(window, QStringLiteral("Record/Open Device Playback"))->trigger();
    CVidView* video = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* view = dynamic_cast<CVidView*>(CWnd::FromWidgetPermanent(widget));
            if (view && !dynamic_cast<CCamView*>(view) && view->GetSourceKind() == 1)
                video = view;
        }
        return video != nullptr;
    })) << "no playback of the camera's memory";
    BringRecordPageFor(cardView, page);
    ASSERT_TRUE(WaitFor([&] { return doc->FindPlaybackDevice() == card; }));
    FindItem(window, QStringLiteral("Record/Open Device Playback"))->trigger();
    CDataPlayView* data = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (data = FindWindowOf<CDataPlayView>()) != nullptr; }))
        << "no playback of the card's memory";
    CFrameSourcePtr source = video->GetFrameSource();
    ASSERT_FALSE(source.IsEmpty());
    const int frames = source->GetFrameCount();
    ASSERT_GT(frames, 0);
    CFrameImage image;
    ASSERT_EQ(source->GetFrame(0, &image, 0), 1);
    const uint32_t first = FrameNumberOf(image);
    for (int i = 1; i < frames; ++i) {
        ASSERT_EQ(source->GetFrame(i, &image, 0), 1);
        ASSERT_EQ(FrameNumberOf(image), first + static_cast<uint32_t>(i)) << "frame " << i;
    }
    source = CFrameSourcePtr();
    const CSharedRef<CSensorDataSet> scans = data->GetDataSet();
    ASSERT_FALSE(scans.IsEmpty());
    EXPECT_EQ(scans->GetScanCount(), frames * 8);

    // Once the recording has ended, the user quits and lets both recordings go.
    ASSERT_TRUE(WaitFor([&] { return group->GetState() != CRecordGroup::kRecord; }));
    for (const char* name : {"Simulated camera 1", "Simulated data card 1"})
        Prompter().ExpectMessageBox(
            QStringLiteral("The memory of %1 holds a recording that has not been saved.\n"
                           "Save it before it is lost?")
                .arg(QLatin1String(name)),
            IDNO);
    Prompter().ExpectMessageBox(
        QStringLiteral("This play project contains one (or more) playback from device memory. "
                       "Save the playback(s) from memory?"),
        IDNO);
    // The playbacks joined the sample's group.
    Prompter().ExpectMessageBox(QStringLiteral("Save changes to sample?"), IDNO);
    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

}  // namespace
