/*
 * An end-to-end test that records into one simulated camera, then saves that recording from its
 * playback three times, once per case. Each save is made as an AVI, either every frame or frames
 * first to first+2. After each save the test checks the saved file's frame count and the device's
 * unsaved flag. It also checks whether File/Exit and Record ask about the camera's memory. The
 * cases share the device's memory and the prompter's prompt list, so their order matters: the
 * second case's No at Record keeps its recording for the third case to save whole.
 */
#include "app/tests/e2e/E2eSupport.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "devices/RecordControlPage.h"
#include "devices/RecordControllerFrame.h"
#include "devices/RecordControllerView.h"
#include "devices/core/Device.h"
#include "devices/core/RecordGroup.h"
#include "frames/AviSaveAssistantDlg.h"
#include "frames/FrameSource.h"
#include "frames/SaveVideoOptionsDlg.h"
#include "frames/SaveVideoPanelDlg.h"
#include "shell/MainFrame.h"
#include "views/VidView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

// A user saves the recording a camera holds from its playback (Playback/Save Active Playback
// As...). A save of every frame counts the recording as saved: neither Record nor the program's
// exit asks about it any more. A save of a part of it leaves both questions to be asked.

namespace {

// Compared exactly with a prompt's text: expected at exit after a partial save, and looked for in
// vain at the final exit.
const QString kMemoryQuestion = QStringLiteral(
    "The memory of Simulated camera 1 holds a recording that has not been saved.\n"
    "Save it before it is lost?");

// In the file dialog's options panel, the frames numbered from to to.
std::function<void(const FileDialogPrompt&)> ChooseFrames(int from, int to) {
    // Runs as the file dialog's options-panel handler; an ASSERT failing here returns only from
    // this lambda.
    return [from, to](const FileDialogPrompt& prompt) {
        ASSERT_NE(prompt.extension, nullptr) << "no options panel";
        auto* outer = dynamic_cast<CSaveVideoPanelDlg*>(CWnd::FromWidget(prompt.extension));
        ASSERT_NE(outer, nullptr);
        CWnd* panel = outer->GetOptions();
        ASSERT_NE(panel, nullptr);
        const auto widget = [panel](int id) { return panel->GetDlgItem(id)->GetQWidget(); };
        const auto type = [&](int id, int value) {
            auto* edit = qobject_cast<QLineEdit*>(widget(id));
            edit->setText(QString::number(value));
            // setText sends no focus events, so a focus-out follows each value as a user leaving
            // the field would send.
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(edit, &out);
        };
        // The Frames choice is clicked before the From and To fields are typed into.
        qobject_cast<QAbstractButton*>(widget(CSaveVideoOptionsDlg::kFrames))->click();
        type(CSaveVideoOptionsDlg::kFrom, from);
        type(CSaveVideoOptionsDlg::kTo, to);
    };
}

class SavedRecordingFlow : public SimulatedDeviceTest {
protected:
    // One mono camera, no colour camera, no data card.
    SavedRecordingFlow() : SimulatedDeviceTest(1, 0, 0) {}
};

TEST_F(SavedRecordingFlow, OnlyASaveOfEveryFrameEndsTheQuestionsAboutTheRecording) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    const auto [camera, controller, recordFrame, doc, group, device] = OpenProjectCamera(window);
    ASSERT_TRUE(camera && controller && recordFrame && doc && group && device);
    DriverTriggerSetting trigger;
    ASSERT_EQ(device->Driver()->GetTriggerSetting(&trigger), 0);
    // Ten frames after the trigger end the recording.
    trigger.postTriggerFrames = 10;
    ASSERT_EQ(device->Driver()->SetTriggerSetting(trigger), 0);

    // Record, Trigger: a recording in the camera's memory.
    const auto recordOnce = [&] {
        Click(&recordFrame->GetRecordPage(), CRecordControlPage::kRecord);
        ASSERT_EQ(device->GetMode(), kModeArmed);
        group->Trigger();
        // The unsaved flag turning nonzero is what marks the recording as ended; the wait allows
        // 20 seconds.
        ASSERT_TRUE(WaitFor([&] { return device->HoldsUnsavedRecording() != 0; }, 20000))
            << "the recording did not end";
    };
    recordOnce();

    struct Case {
        const char* name;
        bool whole;
        bool askedAtExit;  // checked by File/Exit; Cancel keeps the program
        bool askedAtRecord;
    };
    const Case cases[] = {
        {"every frame", true, false, false},
        {"three frames", false, true, true},
        {"every frame after a part", true, false, false},
    };
    int saves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Record/Open Device Playback, Playback/Save Active Playback As... as an AVI.
        QAction* open = FindItem(window, QStringLiteral("Record/Open Device Playback"));
        ASSERT_TRUE(open && open->isEnabled());
        open->trigger();
        CVidView* playback = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (playback = ShownDevicePlayback()) != nullptr; }));
        const int frames = playback->GetFrameSource()->GetFrameCount();
        const int first = playback->GetFrameSource()->GetFirstFrameNumber();
        // ++saves names each case's file anew: saved1.avi, saved2.avi, saved3.avi.
        const QString avi = WorkPath(QStringLiteral("saved%1.avi").arg(++saves));
        Prompter().AnswerFileDialog({avi}, 1,
                                    c.whole ? std::function<void(const FileDialogPrompt&)>()
                                            : ChooseFrames(first, first + 2));
        // The timer polls every 20 ms and must be running before trigger() so it can press OK in
        // the compression assistant during the save.
        AcceptAssistantWhenShown();
        QAction* save = MenuAction(window, QStringLiteral("Playback/Save Active Playback As..."));
        ASSERT_TRUE(save && save->isEnabled());
        save->trigger();
        {
            // Scoped so the AVI is read and closed before the playback is closed.
            CFrameSource saved;
            ASSERT_EQ(saved.Open(avi), 1);
            // A part spans first to first+2 inclusive: with first 0, frames 0, 1 and 2, so 3.
            EXPECT_EQ(saved.GetFrameCount(), c.whole ? frames : 3);
        }
        playback->GetParentFrame()->SendMessage(WM_CLOSE);
        ASSERT_TRUE(WaitFor([] {
            // Flushes deferred deletes so the closed playback's window goes away.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return ShownDevicePlayback() == nullptr;
        }));

        // The device still holds an unsaved recording only after a partial save.
        EXPECT_EQ(device->HoldsUnsavedRecording(), c.askedAtExit ? 1 : 0);
        // Prompts counted before the action, so exactly one new prompt means asked + 1.
        size_t asked = Prompter().Prompts().size();
        if (c.askedAtExit) {
            // Cancel answers the exit question, so the main window must still exist afterwards.
            Prompter().ExpectMessageBox(kMemoryQuestion, IDCANCEL);
            FindItem(window, QStringLiteral("File/Exit"))->trigger();
            ASSERT_TRUE(WaitFor([&] { return Prompter().Prompts().size() == asked + 1; }))
                << "not asked at exit";
            ASSERT_NE(m_app.m_pMainWnd, nullptr) << "Cancel did not keep the program";
        }

        asked = Prompter().Prompts().size();
        if (c.askedAtRecord) {
            // No leaves the camera stopped with its memory kept, so the next case saves the same
            // recording whole.
            Prompter().ExpectMessageBox(QStringLiteral("Erase device memory?"), IDNO);
            Click(&recordFrame->GetRecordPage(), CRecordControlPage::kRecord);
            EXPECT_EQ(Prompter().Prompts().size(), asked + 1) << "not asked at Record";
            EXPECT_EQ(device->GetMode(), kModeStopped) << "No erased the memory";
        } else if (&c != &cases[std::size(cases) - 1]) {
            // Record arms at once: nothing unsaved is held.
            recordOnce();
            // After a whole save, Record arms without any new prompt.
            EXPECT_EQ(Prompter().Prompts().size(), asked) << "asked at Record";
        }
    }

    // The last recording saved whole: File/Exit ends the program without asking about it.
    const size_t asked = Prompter().Prompts().size();
    // Other prompts may come at exit; only the memory question must be absent among those after
    // asked.
    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
    for (size_t i = asked; i < Prompter().Prompts().size(); ++i)
        EXPECT_NE(Prompter().Prompts()[i].text, kMemoryQuestion);
}

}  // namespace
