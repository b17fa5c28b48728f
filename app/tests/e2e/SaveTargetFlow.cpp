#include "app/tests/e2e/E2eSupport.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "devices/RecordControllerFrame.h"
#include "devices/RecordControllerView.h"
#include "devices/RecordTab.h"
#include "devices/SingleRecordPage.h"
#include "devices/core/Device.h"
#include "frames/SampleRecording.h"
#include "groups/MeasurementFormDoc.h"
#include "shell/MainFrame.h"
#include "views/VidView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>

// A recording saved from a device's memory in a project with a record controller joins that
// project's play group, not the group of another project the user has open.

namespace {

class SaveTargetFlow : public SimulatedDeviceTest {
protected:
    SaveTargetFlow() : SimulatedDeviceTest(1, 0, 0) {}
};

// The play group of the first playback that is_member accepts, or null.
CMeasurementFormDoc* GroupOfPlayback(const std::function<bool(CVidView*)>& isMember) {
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = dynamic_cast<CVidView*>(CWnd::FromWidgetPermanent(widget));
        if (view && !dynamic_cast<CCamView*>(view) && isMember(view))
            return dynamic_cast<CMeasurementFormDoc*>(view->GetGroupDocument());
    }
    return nullptr;
}

TEST_F(SaveTargetFlow, ARecordingSavedBesideARecordControllerJoinsThatProjectsGroup) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CCamView* camera = OpenCameraInProject(window);
    ASSERT_NE(camera, nullptr) << "no camera window";
    CDevice* device = camera->GetDevice();
    DriverTriggerSetting trigger;
    ASSERT_EQ(device->Driver()->GetTriggerSetting(&trigger), 0);
    trigger.postTriggerFrames = 10;
    ASSERT_EQ(device->Driver()->SetTriggerSetting(trigger), 0);

    // Record on the Record page, a software trigger from the camera's window.
    auto* controller = dynamic_cast<CRecordControllerView*>(camera->GetParentFrame()->GetParent());
    ASSERT_NE(controller, nullptr);
    auto* recordFrame = dynamic_cast<CRecordControllerFrame*>(controller->GetParentFrame());
    ASSERT_NE(recordFrame, nullptr);
    CSingleRecordPage& page = recordFrame->GetRecordPage();
    BringRecordPageFor(camera, page);
    ClickOnScreen(&page.GetRecordTab(), CRecordTab::kRecord);
    ASSERT_TRUE(WaitFor([&] { return device->GetMode() == kModeArmed; })) << "not armed";
    ASSERT_TRUE(ChooseFromContextMenu(
        camera, QStringLiteral("Force Software Trigger post Synchronized Data Recording")));
    ASSERT_TRUE(WaitFor([&] { return device->GetMode() == kModeStopped; }, 20000))
        << "the recording did not end";

    // Record/Open Device Playback: the recording joins the project's group, beside the sample.
    FindItem(window, QStringLiteral("Record/Open Device Playback"))->trigger();
    CMeasurementFormDoc* recorded = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        recorded = GroupOfPlayback([](CVidView* view) { return view->GetSourceKind() == 1; });
        return recorded != nullptr;
    })) << "no playback of the camera's memory";
    EXPECT_TRUE(recorded->HasFileEntry());

    // Another project with a play group of its own, from the File menu.
    const QString other = WorkPath(QStringLiteral("other.raw"));
    ASSERT_TRUE(CSampleRecording::Write(other));
    Prompter().AnswerFileDialog({other});
    FindItem(window, QStringLiteral("File/Open Video File..."))->trigger();
    CMeasurementFormDoc* unrelated = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        unrelated =
            GroupOfPlayback([&](CVidView* view) { return view->GetGroupDocument() != recorded; });
        return unrelated != nullptr;
    })) << "the video did not open in a group of its own";

    // What is saved from the camera's memory joins the group that shows its recording.
    EXPECT_EQ(recorded->GetGroupSaveCallback(), recorded->GetOwnSaveCallback());
    EXPECT_NE(recorded->GetGroupSaveCallback(), unrelated->GetOwnSaveCallback());

    // The user quits and lets the recording go.
    Prompter().ExpectMessageBox(
        QStringLiteral("The memory of Simulated camera 1 holds a recording that has not been "
                       "saved.\nSave it before it is lost?"),
        IDNO);
    Prompter().ExpectMessageBox(
        QStringLiteral("This play project contains one (or more) playback from device memory. "
                       "Save the playback(s) from memory?"),
        IDNO);
    Prompter().ExpectMessageBox(QStringLiteral("Save changes to sample?"), IDNO);
    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

}  // namespace
