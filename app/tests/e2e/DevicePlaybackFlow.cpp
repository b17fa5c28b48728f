#include "app/tests/e2e/E2eSupport.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "devices/CamView.h"
#include "devices/ConnectionAssistantDlg.h"
#include "devices/DeviceSelectionDlg.h"
#include "devices/RecordControllerDoc.h"
#include "devices/RecordControllerFrame.h"
#include "devices/RecordControllerView.h"
#include "devices/SimplePlayBar.h"
#include "devices/VideoTriggerTab.h"
#include "devices/core/Device.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/RecordGroup.h"
#include "frames/FrameImage.h"
#include "groups/GeneralFrame.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/MeasurementView.h"
#include "platform/controls/SlideControl.h"
#include "platform/controls/SlideWidget.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/ListBox.h"
#include "sensordata/DataPlayView.h"
#include "sensordata/model/SensorDataSet.h"
#include "sensordata/model/VidraData.h"
#include "shell/MainFrame.h"
#include "shell/RadioChoiceDlg.h"
#include "shell/ViewChildedFrame.h"
#include "views/PlayControlWnd.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"
#include "views/VidViewTriggerAdapter.h"
#include "views/panels/ControlPanelBar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QTest>

#include <cstring>
#include <functional>

// In a project a user adds a live camera (Record/Add Video or Device...); the controller's slide
// bar shows the project's playback and moves it, and its play controls come at the foot of the
// project's window. The user records a few frames
// and opens them from the camera's memory with Record/Open Device Playback: the project's play
// group gains a member that plays the recording frame by frame. While it is open the camera's
// window refuses to close, since closing would free the memory it plays; once the playback is
// closed the camera window closes. On the Smart Trigger page, the region the user marks on the
// camera's picture also shows in the controller's two tool windows; on the settings window's
// picture the user then puts the software video trigger, whose trace follows the live frames.

namespace {

// Answers every message box with OK and keeps "caption|text".
class MessagesTaken : public IPrompter {
public:
    MessagesTaken() : m_previous(AfxSetPrompter(this)) {}
    ~MessagesTaken() override { AfxSetPrompter(m_previous); }
    int MessageBox(const MessageBoxPrompt& prompt) override {
        texts << prompt.caption + "|" + prompt.text;
        // Asked whether to save, the user does not.
        return (prompt.type & 0xF) == MB_YESNOCANCEL ? IDNO : IDOK;
    }
    FileDialogAnswer FileDialog(const FileDialogPrompt&) override { return {}; }
    std::optional<QString> BrowseForFolder(const FolderPrompt&) override { return {}; }
    std::optional<COLORREF> ChooseColor(const ColorPrompt&) override { return {}; }
    QStringList texts;

private:
    IPrompter* m_previous;
};

// The simulated camera writes each frame's number at the start of its first row; the frame
// The playback of a device's memory among the windows, or null.
CVidView* DevicePlayback() {
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = dynamic_cast<CVidView*>(CWnd::FromWidgetPermanent(widget));
        if (view && !dynamic_cast<CCamView*>(view) && view->GetSourceKind() == 1)
            return view;
    }
    return nullptr;
}

class DevicePlaybackFlow : public SimulatedDeviceTest {
protected:
    DevicePlaybackFlow() : SimulatedDeviceTest(1, 0, 0) {}
    DevicePlaybackFlow(int cameras, int cards) : SimulatedDeviceTest(cameras, 0, cards) {}
};

TEST_F(DevicePlaybackFlow, TheLatestRecordingPlaysFromMemoryAndHoldsTheCamera) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CCamView* camera = OpenCameraInProject(window);
    ASSERT_NE(camera, nullptr) << "no camera window";
    // The controller the user added shows in the project.
    EXPECT_TRUE(WaitFor([&] { return camera->GetQWidget()->isVisible(); }));
    auto* controller = dynamic_cast<CRecordControllerView*>(camera->GetParentFrame()->GetParent());
    ASSERT_NE(controller, nullptr);
    CRecordControllerDoc* doc = controller->GetControllerDocument();
    ASSERT_NE(doc, nullptr);
    CDevice* device = camera->GetDevice();
    auto* cameraFrame = dynamic_cast<CViewChildedFrame*>(camera->GetParentFrame());
    ASSERT_NE(cameraFrame, nullptr);
    const std::weak_ptr<bool> cameraAlive = cameraFrame->GetLifeToken();

    // The controller's slide bar shows the project's playback (the sample) and the user drags
    // its play position there.
    auto* recordFrame = dynamic_cast<CRecordControllerFrame*>(controller->GetParentFrame());
    ASSERT_NE(recordFrame, nullptr);
    CSimplePlayBar& slideBar = recordFrame->GetSimplePlayBar();
    ASSERT_TRUE(WaitFor([&] { return slideBar.IsVisible() && slideBar.FindMeasurementView(); }));
    CPlayControlWnd& sampleControl = slideBar.FindMeasurementView()->GetPlayControl();
    auto* slideControl = static_cast<CSlideControl*>(slideBar.GetSlide().GetControl());
    CSlideWidget* slideWidget = nullptr;
    for (QWidget* child : slideBar.GetQWidget()->findChildren<QWidget*>())
        slideWidget = slideWidget ? slideWidget : dynamic_cast<CSlideWidget*>(child);
    ASSERT_TRUE(slideControl && slideWidget);
    EXPECT_TRUE(
        WaitFor([&] { return slideControl->Maximum() == sampleControl.QueryFrameCount() - 1; }));
    ASSERT_GT(slideControl->Maximum(), 2);
    ASSERT_EQ(sampleControl.GetCurrentFrame(), 0);
    const int y = slideWidget->height() / 2;
    QTest::mousePress(slideWidget, Qt::LeftButton, {},
                      QPoint(slideWidget->PositionOf(slideControl->PointerValue(1)), y));
    QTest::mouseMove(slideWidget, QPoint(slideWidget->width() / 2, y));
    QTest::mouseRelease(slideWidget, Qt::LeftButton, {}, QPoint(slideWidget->width() / 2, y));
    EXPECT_TRUE(WaitFor([&] {
        return sampleControl.GetCurrentFrame() > 0 &&
               sampleControl.GetCurrentFrame() == int(slideControl->PointerValue(1));
    })) << "the sample stays at frame "
        << sampleControl.GetCurrentFrame();

    // Record/Toggle Play Controls puts the group's buttons at the foot of the project's window.
    QAction* toggle = FindItem(window, QStringLiteral("Record/Toggle Play Controls"));
    ASSERT_NE(toggle, nullptr);
    toggle->trigger();
    ASSERT_TRUE(WaitFor([&] { return recordFrame->GetPlayControlBar() != nullptr; }));
    EXPECT_EQ(recordFrame->GetPlayControlBar()->GetDockWidget()->parentWidget(),
              controller->GetParentFrame()->GetParentFrame()->GetQWidget());
    toggle->trigger();
    EXPECT_TRUE(WaitFor([&] { return recordFrame->GetPlayControlBar() == nullptr; }));

    // Nothing recorded yet: nothing to play.
    QAction* playback = FindItem(window, QStringLiteral("Record/Open Device Playback"));
    ASSERT_NE(playback, nullptr);
    EXPECT_FALSE(playback->isEnabled());

    // Ten frames from the trigger on.
    DriverTriggerSetting trigger;
    ASSERT_EQ(device->Driver()->GetTriggerSetting(&trigger), 0);
    trigger.postTriggerFrames = 10;
    ASSERT_EQ(device->Driver()->SetTriggerSetting(trigger), 0);
    CRecordGroup* group = doc->GetRecordGroup();
    ASSERT_EQ(group->RecordAllDevices(), S_OK);
    group->Trigger();
    ASSERT_TRUE(WaitFor([&] { return device->GetMode() == kModeStopped; }, 20000))
        << "the recording did not end";
    int recorded = 0;
    ASSERT_EQ(device->Driver()->GetRecordedFrames(&recorded), 0);
    ASSERT_GE(recorded, 10);

    // The user brightened the camera's picture; the playback shows the recording alike.
    CLutParamSet colour;
    CLutParamSet blackAndWhite;
    camera->GetDisplayLuts(&colour, &blackAndWhite);
    for (LONG channel = 0; channel < 3; ++channel)
        colour.SetBrightness(channel, 40);
    blackAndWhite.SetBrightness(0, 25);
    camera->SetDisplayLuts(colour, blackAndWhite);

    // Record/Open Device Playback: the recording joins the project's play group.
    auto* project = dynamic_cast<CGeneralFrame*>(controller->GetParentFrame()->GetParentFrame());
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetGroupMode(), 0) << "the record group's tools show";
    playback = FindItem(window, QStringLiteral("Record/Open Device Playback"));
    ASSERT_NE(playback, nullptr);
    ASSERT_TRUE(playback->isEnabled());
    playback->trigger();
    CVidView* member = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        member = DevicePlayback();
        return member != nullptr;
    })) << "no playback of the camera's memory";
    EXPECT_EQ(member->GetParentFrame()->GetWindowText(), "Hardware Memory :  Simulated camera 1");
    int handle = -1;
    device->GetHandle(&handle);
    EXPECT_EQ(member->GetMemberParam(), handle);
    auto* playGroup = dynamic_cast<CMeasurementFormDoc*>(member->GetGroupDocument());
    ASSERT_NE(playGroup, nullptr);
    EXPECT_TRUE(playGroup->HasDeviceMemoryEntry());
    EXPECT_TRUE(playGroup->HasFileEntry()) << "the sample's group is the one joined";
    CLutParamSet shownColour;
    CLutParamSet shownBlackAndWhite;
    member->GetDisplayLuts(&shownColour, &shownBlackAndWhite);
    EXPECT_TRUE(shownColour == colour);
    EXPECT_TRUE(shownBlackAndWhite == blackAndWhite);
    // The project took the recording in: it shows its play group's tools now.
    EXPECT_TRUE(WaitFor([&] { return project->GetGroupMode() == 1; }));

    // Every recorded frame, oldest first, in the camera's order.
    CFrameSourcePtr source = member->GetFrameSource();
    ASSERT_FALSE(source.IsEmpty());
    ASSERT_EQ(source->GetFrameCount(), recorded);
    CFrameImage image;
    ASSERT_EQ(source->GetFrame(0, &image, 0), 1);
    const uint32_t first = FrameNumberOf(image);
    for (int i = 1; i < recorded; ++i) {
        ASSERT_EQ(source->GetFrame(i, &image, 0), 1);
        EXPECT_EQ(FrameNumberOf(image), first + static_cast<uint32_t>(i)) << "frame " << i;
    }
    source = CFrameSourcePtr();
    // The playback shows a picture, not an empty window.
    QWidget* picture = member->GetStreamWnd() ? member->GetStreamWnd()->GetQWidget() : nullptr;
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(WaitFor([&] { return Spread(GrabFromScreen(window, picture)) > 0; }));

    // The camera keeps its memory for the playback: its window stays.
    MessagesTaken messages;
    cameraFrame->SendMessage(WM_CLOSE);
    WaitFor([] { return false; }, 50);
    EXPECT_FALSE(cameraAlive.expired());
    EXPECT_EQ(messages.texts, QStringList({"Unable to Free Memory|Please close all open playbacks "
                                           "from device memory."}));

    // Without the playback the camera window closes.
    member->GetParentFrame()->SendMessage(WM_CLOSE);
    // The group hears of the member's going when its window is deleted, which the program's
    // event loop does once it is back at the top.
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !DevicePlayback() && !playGroup->HasDeviceMemoryEntry();
    })) << "the playback stays a member";
    // The recording is still only in the camera's memory: the user is asked before it goes.
    cameraFrame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(WaitFor([&] { return cameraAlive.expired(); }));
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[1].contains("holds a recording that has not been saved"))
        << messages.texts[1].toStdString();
}

TEST_F(DevicePlaybackFlow, TheSmartTriggerRegionShowsInTheToolWindowsWhichCarryTheVideoTrigger) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    const auto [camera, controller, recordFrame, doc, group, device] = OpenProjectCamera(window);
    ASSERT_TRUE(camera && controller && recordFrame && doc && group && device);

    // The Smart Trigger page of the project's control panel.
    CVideoTriggerTab& smart = recordFrame->GetSmartTriggerPage();
    CControlPanelBar* bar = nullptr;
    for (CWnd* parent = smart.GetParent(); parent && !bar; parent = parent->GetParent())
        bar = dynamic_cast<CControlPanelBar*>(parent);
    ASSERT_NE(bar, nullptr) << "the page is in no control panel";
    bar->SelectTabByName(QStringLiteral("Smart Trigger"));
    ASSERT_TRUE(WaitFor([&] { return smart.GetQWidget()->isVisible(); }));

    // Define Region, a drag over the picture, Set Region.
    ASSERT_TRUE(WaitFor([&] {
        return camera->GetStreamWnd() && camera->GetStreamWnd()->GetQWidget()->isVisible() &&
               camera->GetLiveFramesShown() > 0;
    })) << "the camera shows no picture";
    camera->ShowReticle(false);
    CStreamWnd* stream = camera->GetStreamWnd();
    QWidget* picture = stream->GetQWidget();
    const CPoint from = stream->ImageToClient(40, 30, CPanZoomView::kMapCorner);
    const CPoint to = stream->ImageToClient(104, 78, CPanZoomView::kMapCorner);
    ASSERT_GT(to.x, from.x) << "the picture is too small to draw on";
    Click(&smart, CVideoTriggerTab::kDefineRegion);
    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
    QTest::mouseMove(picture, QPoint(to.x, to.y));
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, QPoint(to.x, to.y));
    double edges[4] = {};
    ASSERT_EQ(camera->GetSelection(&edges[0], &edges[1], &edges[2], &edges[3]), S_OK);
    const CRect region(static_cast<int>(edges[0]), static_cast<int>(edges[1]),
                       static_cast<int>(edges[2]), static_cast<int>(edges[3]));
    ASSERT_GE(region.Width(), 6) << "the drag selected too little";
    Click(&smart, CVideoTriggerTab::kSetRegion);

    // "VT Settings" shows the camera's picture, "VT Zoom Region" the region alone.
    CVidView* settings = nullptr;
    CVidView* zoom = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (CWnd* child = controller->GetWindow(GW_CHILD); child;
             child = child->GetWindow(GW_HWNDNEXT)) {
            auto* hosted = dynamic_cast<CViewChildedFrame*>(child);
            auto* view = hosted ? dynamic_cast<CVidView*>(hosted->GetActiveView()) : nullptr;
            if (!view || dynamic_cast<CCamView*>(view) || !hosted->IsWindowVisible())
                continue;
            if (hosted->GetWindowText() == QLatin1String("VT Settings"))
                settings = view;
            if (hosted->GetWindowText() == QLatin1String("VT Zoom Region"))
                zoom = view;
        }
        return settings && zoom;
    })) << "no tool windows";
    EXPECT_EQ(settings->GetFrameSource().Get(), camera->GetFrameSource().Get());
    const CFrameSourcePtr cutOut = zoom->GetFrameSource();
    ASSERT_FALSE(cutOut.IsEmpty());
    CFrameImage image;
    ASSERT_EQ(cutOut->GetFrame(0, &image, 0), 1);
    EXPECT_EQ(static_cast<int>(image.GetWidth()), region.Width());
    EXPECT_EQ(static_cast<int>(image.GetHeight()), region.Height());
    // The region of the gradient is no flat fill on the screen.
    QWidget* zoomPicture = zoom->GetStreamWnd() ? zoom->GetStreamWnd()->GetQWidget() : nullptr;
    ASSERT_NE(zoomPicture, nullptr);
    EXPECT_TRUE(WaitFor([&] { return Spread(GrabFromScreen(window, zoomPicture)) > 0; }));

    // On the settings window's picture the user puts the software video trigger: Debugging 1
    // selects, a drag marks the region, Debugging 2 makes the trigger over it and shows its
    // trace, Debugging 3 has it post to the controller.
    ASSERT_NE(settings->GetThirdAdapter(), nullptr);
    ASSERT_TRUE(WaitFor([&] {
        return settings->GetStreamWnd() && settings->GetStreamWnd()->GetQWidget()->isVisible();
    }));
    settings->ShowReticle(false);
    CStreamWnd* settingsStream = settings->GetStreamWnd();
    ASSERT_TRUE(ChooseFromContextMenu(settingsStream, QStringLiteral("Debugging 1")));
    const CPoint corner = settingsStream->ImageToClient(16, 16, CPanZoomView::kMapCorner);
    const CPoint across = settingsStream->ImageToClient(56, 48, CPanZoomView::kMapCorner);
    ASSERT_GT(across.x, corner.x + 4) << "the settings picture is too small to draw on";
    Drag(settingsStream->GetQWidget(), QPoint(corner.x, corner.y), QPoint(across.x, across.y));
    double marked[4] = {};
    ASSERT_EQ(settings->GetSelection(&marked[0], &marked[1], &marked[2], &marked[3]), S_OK);
    ASSERT_GT(marked[2] - marked[0], 4.0) << "the drag selected too little";
    ASSERT_TRUE(ChooseFromContextMenu(settingsStream, QStringLiteral("Debugging 2")));
    ASSERT_EQ(settings->GetThirdAdapter()->GetCount(), 1);
    ASSERT_TRUE(ChooseFromContextMenu(settingsStream, QStringLiteral("Debugging 3")));

    // The trace window of the controller shows the limits and the region's level, and follows
    // the camera's live frames.
    CDataPlayView* trace = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (CWnd* child = controller->GetWindow(GW_CHILD); child;
             child = child->GetWindow(GW_HWNDNEXT)) {
            auto* hosted = dynamic_cast<CViewChildedFrame*>(child);
            if (hosted && hosted->GetWindowText() == QLatin1String("Zoom : VT Settings"))
                trace = dynamic_cast<CDataPlayView*>(hosted->GetActiveView());
        }
        return trace != nullptr;
    })) << "no trace window";
    const CSharedRef<CSensorDataSet> levels = trace->GetDataSet();
    ASSERT_FALSE(levels.IsEmpty());
    EXPECT_EQ(levels->GetActiveChannelCount(), 3);
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<float>* value = levels->GetData()->ChannelSamples(1);
        return value && !value->empty() && value->back() > 0.0f;
    })) << "the region's level does not reach the trace";

    // Armed, the camera waits for a trigger; the moving picture takes the region's level out of
    // its band and the software trigger starts the recording (the camera's own trigger watches
    // no region).
    ASSERT_EQ(device->Driver()->ClearVideoTriggerRegion(), 0);
    DriverTriggerSetting setting;
    ASSERT_EQ(device->Driver()->GetTriggerSetting(&setting), 0);
    setting.postTriggerFrames = 10;
    ASSERT_EQ(device->Driver()->SetTriggerSetting(setting), 0);
    MessagesTaken messages;
    ASSERT_EQ(group->RecordAllDevices(), S_OK);
    EXPECT_TRUE(WaitFor([&] { return device->GetMode() == kModeStopped; }, 20000))
        << "the video trigger started no recording";
    int recorded = 0;
    ASSERT_EQ(device->Driver()->GetRecordedFrames(&recorded), 0);
    EXPECT_GE(recorded, 10);
}

// The controller's camera and data card record together; the card's recording opens from
// Record/Open Device Playback with the card's window in front, and in front of that data the
// Smart Trigger page works on the camera that recorded beside it.
class DataPlaybackFlow : public DevicePlaybackFlow {
protected:
    DataPlaybackFlow() : DevicePlaybackFlow(1, 1) {}
};

TEST_F(DataPlaybackFlow, TheCardsPlaybackGoesWithTheCameraThatRecordedBesideIt) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    const auto [camera, controller, recordFrame, doc, group, device] = OpenProjectCamera(window);
    ASSERT_TRUE(camera && controller && recordFrame && doc && group && device);

    // Record/Add Device...: the data card, then the connections shown after it.
    bool chosen = false;
    WhenShown<CDeviceSelectionDlg>(
        [](CDeviceSelectionDlg* dialog) {
            auto* families =
                static_cast<CListBox*>(dialog->GetDlgItem(CDeviceSelectionDlg::kFamilyList));
            for (int i = 0; i < families->GetCount(); ++i)
                if (families->GetText(i) == QLatin1String("Simulated data card"))
                    families->SetCurSel(i);
            Click(dialog, CDeviceSelectionDlg::kScan);
            static_cast<CListBox*>(dialog->GetDlgItem(CDeviceSelectionDlg::kDeviceList))
                ->SetCurSel(0);
            Click(dialog, IDOK);
        },
        &chosen);
    bool connections = false;
    WhenShown<CConnectionAssistantDlg>([](CConnectionAssistantDlg* dialog) { Click(dialog, IDOK); },
                                       &connections);
    FindItem(window, QStringLiteral("Record/Add Device..."))->trigger();
    ASSERT_TRUE(WaitFor([&] { return chosen && connections; })) << "no Device Selection";
    ASSERT_TRUE(WaitFor([&] { return group->GetDeviceCount() == 2; })) << "the card is not added";
    CDevice* cameraDevice = camera->GetDevice();
    CDevice* card = group->GetDeviceAt(1);
    ASSERT_TRUE(cameraDevice && card);
    int type = 0;
    ASSERT_EQ(card->GetType(&type), 0);
    ASSERT_EQ(type, kDeviceTypeDataCard);

    // One rate, frame limit and trigger position for both, as the record page sets them.
    DriverTriggerSetting trigger;
    ASSERT_EQ(cameraDevice->Driver()->GetTriggerSetting(&trigger), 0);
    trigger.postTriggerFrames = 10;
    ASSERT_EQ(cameraDevice->Driver()->SetTriggerSetting(trigger), 0);
    double rate = 0;
    ASSERT_EQ(cameraDevice->GetRecordRate(&rate), 0);
    // One scan a frame: the card's rate in scans is then the camera's in frames.
    ASSERT_EQ(card->Driver()->SetPointsPerFrame(1), 0);
    ASSERT_EQ(card->Driver()->SetRecordRate(rate), 0);
    VARIANT code;
    code.vt = VT_I4;
    code.lVal = 16;
    VARIANT none;
    VARIANT status;
    VARIANT result;
    VariantInit(&none);
    VariantInit(&status);
    VariantInit(&result);
    group->HandleDeviceCommand(-1, 0, code, none, &status, &result);
    ASSERT_EQ(group->RecordAllDevices(), S_OK);
    group->Trigger();
    ASSERT_TRUE(WaitFor(
        [&] { return cameraDevice->GetMode() == kModeStopped && card->GetMode() == kModeStopped; },
        20000))
        << "the recording did not end";

    // The card's window in front, Record/Open Device Playback.
    CView* cardView = nullptr;
    for (CViewChildedFrame* device : doc->DeviceFrames())
        if (CRecordControllerDoc::DeviceOfView(device->GetActiveView()) == card)
            cardView = device->GetActiveView();
    ASSERT_NE(cardView, nullptr);
    QTest::mouseClick(cardView->GetQWidget(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return doc->FindPlaybackDevice() == card; }))
        << "the card is not the device in front";
    QAction* playback = FindItem(window, QStringLiteral("Record/Open Device Playback"));
    ASSERT_NE(playback, nullptr);
    ASSERT_TRUE(playback->isEnabled());
    playback->trigger();
    CDataPlayView* data = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        data = FindWindowOf<CDataPlayView>();
        return data != nullptr;
    })) << "no playback of the card's memory";
    EXPECT_EQ(recordFrame->FindCameraViewForDataView(data), camera);

    // Armed again, the camera lets go of the data of the recording before.
    ASSERT_EQ(cameraDevice->SetMode(kModeArmed), 0);
    EXPECT_EQ(recordFrame->FindCameraViewForDataView(data), nullptr);
}

}  // namespace
