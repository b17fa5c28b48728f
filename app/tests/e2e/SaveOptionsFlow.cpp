/*
 * Drives the running program end to end to save part of the sample recording twice through
 * Playback/Save Active Playback As..., each time filling the file dialog's options panel through a
 * callback handed to the prompter. The answers for the file dialog, the expected message boxes and
 * the compressor pick are all queued before the menu action is triggered, because the dialogs show
 * while trigger() runs. The first save writes a BMP sequence and checks the numbered files. The
 * second writes an AVI, replacing the settings file the sequence left, then reopens it to count
 * frames.
 */
#include "app/tests/e2e/E2eSupport.h"
#include "frames/AviSaveAssistantDlg.h"
#include "frames/FrameSource.h"
#include "frames/SampleRecording.h"
#include "frames/SaveVideoOptionsDlg.h"
#include "frames/SaveVideoPanelDlg.h"
#include "platform/framework/Button.h"
#include "shell/MainFrame.h"
#include "views/VidView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QTimer>

// Saves part of the opened sample through Playback/Save Active Playback As..., choosing the
// frames and the skip in the file dialog's options panel: once as a BMP sequence, once as an
// MJPEG AVI picked in the compression assistant.

namespace {

// Frames 0 to 9 (as numbered for the user) with every second one skipped.
void ChooseTenFramesSkippingOne(const FileDialogPrompt& prompt) {
    // The panel is reached through the prompt's extension widget. The outer page's frame text is
    // checked against the sample's count and numbering before any option is set: with kFrames 100
    // and kFirstFrame 1 it would read "100 (numbered 1 to 100)".
    ASSERT_NE(prompt.extension, nullptr) << "no options panel";
    auto* outer = dynamic_cast<CSaveVideoPanelDlg*>(CWnd::FromWidget(prompt.extension));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->GetDlgItemText(CSaveVideoPanelDlg::kFramesText),
              QStringLiteral("%1 (numbered %2 to %3)")
                  .arg(CSampleRecording::kFrames)
                  .arg(CSampleRecording::kFirstFrame)
                  .arg(CSampleRecording::kFrames + CSampleRecording::kFirstFrame - 1));
    CWnd* panel = outer->GetOptions();
    ASSERT_NE(panel, nullptr);
    const auto widget = [panel](int id) { return panel->GetDlgItem(id)->GetQWidget(); };
    // A FocusOut event follows setText so the edit is handled as if the user had left it; setText
    // alone brings no focus change.
    const auto type = [&](int id, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(widget(id));
        edit->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    };
    // The Frames choice is clicked before From and To are typed. A skip count of 1 drops every
    // second frame, so frames 0 to 9 give five frames, which matches the five files and the
    // five-frame AVI checked later.
    qobject_cast<QAbstractButton*>(widget(CSaveVideoOptionsDlg::kFrames))->click();
    type(CSaveVideoOptionsDlg::kFrom, QStringLiteral("0"));
    type(CSaveVideoOptionsDlg::kTo, QStringLiteral("9"));
    qobject_cast<QAbstractButton*>(widget(CSaveVideoOptionsDlg::kSkipEnabled))->click();
    type(CSaveVideoOptionsDlg::kSkipCount, QStringLiteral("1"));
}

const QString kSkipQuestion = QStringLiteral(
    "When the skip frame feature is used in saving,\nthe associated data, analysis, and notes "
    "will not be saved.\nContinue with save?");

// Picks the compressor named name in the compression assistant once it shows, then OK.
void PickCompressorWhenShown(const QString& name, bool* seen) {
    // The timer is parented to the application so it outlives this function. It polls every 20 ms
    // while trigger() runs the save, and it deletes itself after posting its first OK.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, seen] {
        AVISaveAssistantDlg* assistant = FindWindowOf<AVISaveAssistantDlg>();
        if (!assistant || !assistant->GetQWidget()->isVisible())
            return;
        auto* list = qobject_cast<QListWidget*>(
            assistant->GetDlgItem(AVISaveAssistantDlg::kCompressorList)->GetQWidget());
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        // If no entry has that exact name, seen stays false and OK is still posted with the
        // assistant's current choice. The save still ends, and the test reports the miss through
        // picked.
        if (!found.isEmpty()) {
            list->setCurrentItem(found.front());
            *seen = true;
        }
        // OK is posted rather than sent, so it is handled after this timer tick returns.
        assistant->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        timer->deleteLater();
    });
    timer->start();
}

using SaveOptionsFlowTest = ProgramTest;

TEST_F(SaveOptionsFlowTest, SavesARangeWithSkipAsSequenceAndAsMjpegAvi) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    ASSERT_TRUE(WaitFor([] { return FindWindowOf<CVidView>() != nullptr; })) << "no video";
    const QString path = QStringLiteral("Playback/Save Active Playback As...");

    Prompter().AnswerFileDialog({WorkPath(QStringLiteral("part.bmp"))}, 2,
                                &ChooseTenFramesSkippingOne);
    Prompter().ExpectMessageBox(kSkipQuestion, IDYES);
    // The sequence question names the file pattern with an asterisk where the counter goes.
    Prompter().ExpectMessageBox(
        QStringLiteral("Save as sequence ") + WorkPath(QStringLiteral("part_*.bmp")) + "?", IDOK);
    QAction* save = MenuAction(window, path);
    ASSERT_NE(save, nullptr) << "no " << path.toStdString();
    save->trigger();
    // Skipping one frame in each two of the ten leaves five files. Names sort by QDir::Name, so
    // the list compares in counter order.
    EXPECT_EQ(
        QDir(WorkDir()).entryList({QStringLiteral("part_*.bmp")}, QDir::Files, QDir::Name),
        QStringList({"part_00.bmp", "part_01.bmp", "part_02.bmp", "part_03.bmp", "part_04.bmp"}))
        << "the counter is as wide as the ten frames of the range need";

    const QString avi = WorkPath(QStringLiteral("part.avi"));
    Prompter().AnswerFileDialog({avi}, 1, &ChooseTenFramesSkippingOne);
    Prompter().ExpectMessageBox(kSkipQuestion, IDYES);
    // The AVI's settings file is the one the set just saved reads.
    Prompter().ExpectMessageBox(WorkPath(QStringLiteral("part.cfg")) +
                                    QStringLiteral(" is the settings file of the recording "
                                                   "part_00.bmp.\nReplace it?"),
                                IDYES);
    // picked stays false if the assistant never offers the MJPEG entry.
    bool picked = false;
    PickCompressorWhenShown(QStringLiteral("Motion JPEG (MJPEG)"), &picked);
    save = MenuAction(window, path);
    ASSERT_NE(save, nullptr);
    save->trigger();
    EXPECT_TRUE(picked) << "no MJPEG entry in the compression assistant";
    CFrameSource saved;
    // Open is compared with 1 here, and its success value is taken as 1.
    ASSERT_EQ(saved.Open(avi), 1);
    EXPECT_EQ(saved.GetFrameCount(), 5);
}

}  // namespace
