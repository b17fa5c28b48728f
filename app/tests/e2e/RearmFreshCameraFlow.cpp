#include "app/tests/e2e/E2eSupport.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "devices/RecordControllerDoc.h"
#include "devices/RecordControllerView.h"
#include "devices/core/Device.h"
#include "devices/core/RecordGroup.h"
#include "platform/com/ComVariant.h"
#include "shell/MainFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>

// Record > "Close Playbacks and Rearm" on a camera just added to the project, which holds no
// recording yet: with record-after-save on it arms the camera without a question; with it off
// the command leaves the camera as it is.

namespace {

class RearmFreshCameraFlow : public SimulatedDeviceTest {
protected:
    RearmFreshCameraFlow() : SimulatedDeviceTest(1, 0, 0) {}
};

TEST_F(RearmFreshCameraFlow, ClosePlaybacksAndRearmArmsACameraWithoutARecordingOnlyWhenAsked) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    const auto [camera, controller, recordFrame, doc, group, device] = OpenProjectCamera(window);
    ASSERT_TRUE(camera && controller && recordFrame && doc && group && device);
    ASSERT_FALSE(device->HoldsUnsavedRecording());
    const int opened = device->GetMode();
    ASSERT_NE(opened, kModeArmed);

    struct Case {
        int recordAfterSave;
        int mode;  // the camera's afterwards
    };
    // Off first: the camera is still as it opened for the second case.
    for (const Case& c : {Case{0, opened}, Case{1, kModeArmed}}) {
        SCOPED_TRACE(testing::Message() << "record after save " << c.recordAfterSave);
        ASSERT_EQ(device->GetMode(), opened);
        ASSERT_EQ(frame->SetSetting(QStringLiteral("AppBehave:bRecordAfterSave"),
                                    CComVariant(static_cast<LONG>(c.recordAfterSave)), -1),
                  S_OK);
        QAction* rearm = FindItem(window, QStringLiteral("Record/Close Playbacks and Rearm"));
        ASSERT_NE(rearm, nullptr);
        ASSERT_TRUE(rearm->isEnabled());
        const size_t asked = Prompter().Prompts().size();
        rearm->trigger();
        // Nothing to lose: no question.
        EXPECT_EQ(Prompter().Prompts().size(), asked);
        EXPECT_EQ(device->GetMode(), c.mode);
    }
    // The armed camera records once triggered; the user lets the recording go.
    group->Trigger();
    ASSERT_TRUE(WaitFor([&] { return device->HoldsUnsavedRecording() != 0; }, 20000));
    device->SetRecordingKept();
}

}  // namespace
