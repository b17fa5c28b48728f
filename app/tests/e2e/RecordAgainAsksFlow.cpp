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
#include "platform/framework/QtPrompter.h"
#include "shell/MainFrame.h"
#include "views/PlaybackView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

// Every way a user arms the devices again asks before the recording they hold, not yet saved,
// is lost, with the question Live asks: No (or Escape) keeps the recording and the playbacks of
// it; Yes closes those playbacks first and arms.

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

// The program's own message boxes, which the user leaves with the Escape key; keeps the texts
// they asked.
class EscapeFromMessageBoxes : public IPrompter {
public:
    EscapeFromMessageBoxes() : m_previous(AfxSetPrompter(this)) {}
    ~EscapeFromMessageBoxes() override { AfxSetPrompter(m_previous); }
    int MessageBox(const MessageBoxPrompt& prompt) override {
        texts << prompt.text;
        auto* press = new QTimer;
        press->setInterval(10);
        QObject::connect(press, &QTimer::timeout, [press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            press->stop();
            press->deleteLater();
            // The key goes where the keyboard is, as the user's does.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && box->isAncestorOf(focus) ? focus : box, Qt::Key_Escape);
        });
        press->start();
        return m_real.MessageBox(prompt);
    }
    FileDialogAnswer FileDialog(const FileDialogPrompt&) override { return {}; }
    std::optional<QString> BrowseForFolder(const FolderPrompt&) override { return {}; }
    std::optional<COLORREF> ChooseColor(const ColorPrompt&) override { return {}; }
    QStringList texts;

private:
    CQtPrompter m_real;
    IPrompter* m_previous;
};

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
    const auto [camera, controller, recordFrame, doc, group, device] = OpenProjectCamera(window);
    ASSERT_TRUE(camera && controller && recordFrame && doc && group && device);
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

    // How the user answers; Escape leaves the box as No does.
    struct Answer {
        const char* name;
        int answer;
        bool escape;
    };
    const Answer answers[] = {{"No", IDNO, false}, {"Escape", IDNO, true}, {"Yes", IDYES, false}};

    int recorded = 0;
    for (const Path& path : paths) {
        for (const bool withPlayback : {false, true}) {
            for (const auto& [answerName, answer, escape] : answers) {
                SCOPED_TRACE(testing::Message()
                             << path.name << (withPlayback ? ", with a playback" : "") << ", "
                             << answerName);
                // A recording not yet saved, in the camera's memory.
                if (!device->HoldsUnsavedRecording()) {
                    if (device->GetMode() != kModeArmed) {
                        ASSERT_EQ(group->RecordAllDevices(), S_OK);
                    }
                    group->Trigger();
                    // Ended for the group too, which takes the end in as its poll does (the
                    // download a controller engaged meanwhile would otherwise start on it).
                    ASSERT_TRUE(WaitFor(
                        [&] {
                            return device->HoldsUnsavedRecording() != 0 &&
                                   group->GetMasterRecordState() != CRecordGroup::kRecord;
                        },
                        20000))
                        << "the recording did not end";
                }
                ASSERT_EQ(device->Driver()->GetRecordedFrames(&recorded), 0);
                if (withPlayback && DevicePlaybackCount() == 0) {
                    menu("Record/Open Device Playback")();
                    ASSERT_TRUE(WaitFor([] { return DevicePlaybackCount() == 1; }));
                }
                if (escape) {
                    EscapeFromMessageBoxes boxes;
                    path.arm();
                    ASSERT_EQ(boxes.texts, QStringList{QStringLiteral("Erase device memory?")})
                        << "asked once";
                } else {
                    const size_t asked = Prompter().Prompts().size();
                    Prompter().ExpectMessageBox(QStringLiteral("Erase device memory?"), answer);
                    path.arm();
                    ASSERT_EQ(Prompter().Prompts().size(), asked + 1) << "asked once";
                }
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
