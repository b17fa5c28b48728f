#include "app/tests/e2e/E2eSupport.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "devices/AutoRecordDlg.h"
#include "devices/RecordControlPage.h"
#include "devices/RecordControllerDoc.h"
#include "devices/RecordControllerFrame.h"
#include "devices/RecordControllerView.h"
#include "devices/RecordTab.h"
#include "devices/SingleRecordPage.h"
#include "devices/core/Device.h"
#include "devices/core/RecordGroup.h"
#include "platform/com/Variant.h"
#include "shell/MainFrame.h"
#include "views/PlaybackView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>

#include <functional>

// Every way a user arms the devices again asks before the recording they hold, not yet saved,
// is lost, with the question Live asks: No keeps the recording and the playbacks of it; Yes
// closes those playbacks first and arms.

namespace {

// The open playbacks of a device's memory.
int DevicePlaybackCount() {
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = dynamic_cast<CPlaybackView*>(CWnd::FromWidgetPermanent(widget));
        if (view && view->GetSourceKind() == 1 && view->GetQWidget()->isVisible())
            ++count;
    }
    return count;
}

class RecordAgainAsksFlow : public SimulatedDeviceTest {
protected:
    RecordAgainAsksFlow() : SimulatedDeviceTest(1, 0, 0) {}
};

TEST_F(RecordAgainAsksFlow, EveryArmPathAsksAndNoKeepsTheRecordingAndItsPlaybacks) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    // The project's re-arm commands work with record-after-save on.
    ASSERT_EQ(frame->SetSetting(QStringLiteral("AppBehave:bRecordAfterSave"),
                                CComVariant(static_cast<LONG>(1)), -1),
              S_OK);
    CCamView* camera = OpenCameraInProject(window);
    ASSERT_NE(camera, nullptr) << "no camera window";
    auto* controller = dynamic_cast<CRecordControllerView*>(camera->GetParentFrame()->GetParent());
    ASSERT_NE(controller, nullptr);
    auto* recordFrame = dynamic_cast<CRecordControllerFrame*>(controller->GetParentFrame());
    ASSERT_NE(recordFrame, nullptr);
    CRecordGroup* group = controller->GetControllerDocument()->GetRecordGroup();
    CDevice* device = camera->GetDevice();
    ASSERT_TRUE(group && device);
    DriverTriggerSetting trigger;
    ASSERT_EQ(device->Driver()->GetTriggerSetting(&trigger), 0);
    trigger.postTriggerFrames = 10;
    ASSERT_EQ(device->Driver()->SetTriggerSetting(trigger), 0);

    // Each path as the user takes it.
    const auto menu = [window](const char* path) {
        return [window, path] {
            QAction* item = FindItem(window, QString::fromLatin1(path));
            ASSERT_NE(item, nullptr) << path;
            ASSERT_TRUE(item->isEnabled()) << path;
            item->trigger();
        };
    };
    struct Path {
        const char* name;
        std::function<void()> arm;
    };
    const Path paths[] = {
        {"Record tab's Record",
         [&] { Click(&recordFrame->GetRecordPage().GetRecordTab(), CRecordTab::kRecord); }},
        {"Record page's camera Record",
         [&] { Click(&recordFrame->GetRecordPage(), CRecordControlPage::kRecord); }},
        {"Auto-Record Controller's Engage",
         [&] {
             bool shown = false;
             WhenShown<CAutoRecordDlg>(
                 [&](CAutoRecordDlg* dialog) {
                     Click(dialog, CAutoRecordDlg::kEngage);
                     // Engaged, the camera is armed; the user disengages before leaving.
                     if (dialog->GetDlgItem(CAutoRecordDlg::kEngage)->GetWindowText() ==
                         QLatin1String("Disengage Auto-Download")) {
                         EXPECT_EQ(device->GetMode(), kModeArmed);
                         Click(dialog, CAutoRecordDlg::kEngage);
                     }
                     Click(dialog, IDCANCEL);
                 },
                 &shown);
             menu("Tools/Auto-Record Controller...")();
             EXPECT_TRUE(WaitFor([&] { return shown; }));
         }},
        {"Zero, Bracket, Save, Re-Arm", menu("Record/Zero, Bracket, Save, Re-Arm")},
        {"Close Playbacks and Rearm", menu("Record/Close Playbacks and Rearm")},
    };

    int recorded = 0;
    for (const Path& path : paths) {
        for (const bool withPlayback : {false, true}) {
            for (const int answer : {IDNO, IDYES}) {
                SCOPED_TRACE(testing::Message()
                             << path.name << (withPlayback ? ", with a playback" : "")
                             << (answer == IDYES ? ", Yes" : ", No"));
                // A recording not yet saved, in the camera's memory.
                if (!device->HoldsUnsavedRecording()) {
                    if (device->GetMode() != kModeArmed) {
                        ASSERT_EQ(group->RecordAllDevices(), S_OK);
                    }
                    group->Trigger();
                    ASSERT_TRUE(
                        WaitFor([&] { return device->HoldsUnsavedRecording() != 0; }, 20000))
                        << "the recording did not end";
                }
                ASSERT_EQ(device->Driver()->GetRecordedFrames(&recorded), 0);
                if (withPlayback && DevicePlaybackCount() == 0) {
                    menu("Record/Open Device Playback")();
                    ASSERT_TRUE(WaitFor([] { return DevicePlaybackCount() == 1; }));
                }
                const size_t asked = Prompter().Prompts().size();
                Prompter().ExpectMessageBox(QStringLiteral("Erase device memory?"), answer);
                path.arm();
                ASSERT_EQ(Prompter().Prompts().size(), asked + 1) << "asked once";
                if (answer == IDNO) {
                    EXPECT_EQ(device->GetMode(), kModeStopped);
                    int kept = 0;
                    EXPECT_EQ(device->Driver()->GetRecordedFrames(&kept), 0);
                    EXPECT_EQ(kept, recorded);
                    EXPECT_TRUE(device->HoldsUnsavedRecording());
                    EXPECT_EQ(DevicePlaybackCount(), withPlayback ? 1 : 0);
                } else {
                    // No window shows frames the camera no longer holds.
                    EXPECT_TRUE(WaitFor([] {
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                        return DevicePlaybackCount() == 0;
                    }));
                    EXPECT_FALSE(device->HoldsUnsavedRecording());
                    EXPECT_NE(device->GetMode(), kModeStopped);
                }
            }
        }
    }
    // The last Yes armed the camera: a trigger ends its recording, which the user lets go.
    group->Trigger();
    ASSERT_TRUE(WaitFor([&] { return device->HoldsUnsavedRecording() != 0; }, 20000));
    device->SetRecordingKept();
}

}  // namespace
