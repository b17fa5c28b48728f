#include "app/tests/e2e/E2eSupport.h"
#include "frames/SampleRecording.h"
#include "groups/NoteEditDlg.h"
#include "groups/NoteNavBar.h"
#include "groups/NotesBasicDoc.h"
#include "groups/NotesBasicView.h"
#include "groups/NotesFile.h"
#include "groups/RecordingNotes.h"
#include "shell/MainFrame.h"
#include "views/VidView.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>

// A user reads the notes of a recording: Tools/Notes opens the notes window beside the video,
// whose panes show the notes and refuse typing; a note handed to the window (what a pane hands
// on when it loses the focus) marks the recording changed in the caption, and Tools/Save Notes
// writes the side file beside it. The window's navigation bar steps from note to note and
// chooses how many panes show.

namespace {

using NotesFlow = ProgramTest;

TEST_F(NotesFlow, ThePanesRefuseTypingAndAnEditedNoteIsSavedBesideTheRecording) {
    const QString recording = WorkPath(QStringLiteral("take.raw"));
    ASSERT_TRUE(CSampleRecording::Write(recording));
    CMainFrame* frame = StartProgram({recording});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    ASSERT_TRUE(WaitFor([] { return FindWindowOf<CVidView>() != nullptr; })) << "no video";

    QAction* open = MenuAction(window, QStringLiteral("Tools/Notes"));
    ASSERT_NE(open, nullptr) << "no Tools/Notes";
    ASSERT_TRUE(open->isEnabled());
    open->trigger();
    CNotesBasicView* notes = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        notes = FindWindowOf<CNotesBasicView>();
        return notes && notes->GetQWidget()->isVisible();
    })) << "no notes window";
    EXPECT_EQ(notes->Caption(), "Notes : take.raw");
    CNoteEditDlg& editor = notes->GetEditor();
    EXPECT_TRUE(editor.IsPaneVisible(0));
    EXPECT_TRUE(editor.IsPaneVisible(1));
    EXPECT_FALSE(editor.IsPaneVisible(2));
    const int frameShown = notes->GetCurrentFrame();
    // Tools/Save Notes as the menu shows it now.
    const auto save = [&] { return MenuAction(window, QStringLiteral("Tools/Save Notes")); };

    auto* framePane =
        qobject_cast<QPlainTextEdit*>(editor.GetDlgItem(CNoteEditDlg::kEditIds[1])->GetQWidget());
    auto* globalPane =
        qobject_cast<QPlainTextEdit*>(editor.GetDlgItem(CNoteEditDlg::kEditIds[0])->GetQWidget());
    ASSERT_NE(framePane, nullptr);
    ASSERT_NE(globalPane, nullptr);
    framePane->activateWindow();
    framePane->setFocus();
    ASSERT_TRUE(WaitFor([&] { return framePane->hasFocus(); })) << "the pane takes no focus";
    // Typing changes neither pane nor note; the focus leaving hands the same text on.
    QTest::keyClicks(framePane, QStringLiteral("typed"));
    EXPECT_EQ(framePane->toPlainText(), QString());
    globalPane->setFocus();
    ASSERT_TRUE(WaitFor([&] { return globalPane->hasFocus(); }));
    EXPECT_EQ(notes->Caption(), "Notes : take.raw");
    ASSERT_NE(save(), nullptr) << "no Tools/Save Notes";
    EXPECT_FALSE(save()->isEnabled()) << "nothing changed, yet Save Notes is offered";

    notes->CommitPane(1, QStringLiteral("spark at impact"));
    ASSERT_TRUE(WaitFor([&] { return notes->Caption() == "Notes : take.raw*"; }))
        << notes->Caption().toStdString();
    ASSERT_TRUE(save()->isEnabled());
    Prompter().ExpectMessageBox(CNotesBasicDoc::kSavedText, IDOK);
    save()->trigger();
    ASSERT_TRUE(WaitFor([&] { return notes->Caption() == "Notes : take.raw"; }));

    CRecordingNotes back;
    back.ResetAll(frameShown + 1, 0);
    CNotesFile().ReadVideoNotes(recording, back, frameShown + 1);
    QString text;
    ASSERT_TRUE(back.GetFrameNote(frameShown, &text)) << "no note in take.ntv";
    EXPECT_EQ(text, "spark at impact");
}

// A note edited but not saved is asked about when its video closes; Yes writes the side file.
TEST_F(NotesFlow, ClosingTheVideoAsksAboutItsUnsavedNote) {
    const QString recording = WorkPath(QStringLiteral("take.raw"));
    ASSERT_TRUE(CSampleRecording::Write(recording));
    CMainFrame* frame = StartProgram({recording});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CVidView* video = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (video = FindWindowOf<CVidView>()) != nullptr; }))
        << "no video";
    QAction* open = MenuAction(window, QStringLiteral("Tools/Notes"));
    ASSERT_NE(open, nullptr) << "no Tools/Notes";
    open->trigger();
    CNotesBasicView* notes = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        notes = FindWindowOf<CNotesBasicView>();
        return notes && notes->GetQWidget()->isVisible();
    })) << "no notes window";
    const int frameShown = notes->GetCurrentFrame();
    notes->CommitPane(1, QStringLiteral("dust cloud"));
    ASSERT_TRUE(WaitFor([&] { return notes->Caption() == "Notes : take.raw*"; }))
        << notes->Caption().toStdString();

    Prompter().ExpectMessageBox("Save changes to the notes of " + recording + "?", IDYES);
    const size_t asked = Prompter().Prompts().size();
    video->GetParentFrame()->PostMessage(WM_CLOSE);
    ASSERT_TRUE(WaitFor([] { return FindWindowOf<CVidView>() == nullptr; })) << "the video stayed";
    // The question comes as the video's frame goes, which may be a moment after its view.
    ASSERT_TRUE(WaitFor([&] { return Prompter().Prompts().size() > asked; }))
        << "the note went without a question";
    CRecordingNotes back;
    back.ResetAll(frameShown + 1, 0);
    CNotesFile().ReadVideoNotes(recording, back, frameShown + 1);
    QString text;
    ASSERT_TRUE(back.GetFrameNote(frameShown, &text)) << "no note in take.ntv";
    EXPECT_EQ(text, "dust cloud");
}

// A recording with notes at three frames: the bar's "Panes" list shows "4" and offers 1 to 4,
// each choice, clicked in the open list, shows that many panes, and Note Step forward and back,
// clicked, move the video to the next and the previous note.
TEST_F(NotesFlow, TheNavigationBarStepsFromNoteToNoteAndShowsTheChosenPanes) {
    const QString recording = WorkPath(QStringLiteral("take.raw"));
    ASSERT_TRUE(CSampleRecording::Write(recording));
    {
        CRecordingNotes notes;
        notes.ResetAll(CSampleRecording::kFrames, 0);
        for (int frame : {30, 60, 90})
            notes.SetFrameNote(frame, QStringLiteral("note at %1").arg(frame));
        ASSERT_TRUE(CNotesFile().SaveNotes(recording, notes, 3));
    }
    CMainFrame* frame = StartProgram({recording});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    ASSERT_TRUE(WaitFor([] { return FindWindowOf<CVidView>() != nullptr; })) << "no video";
    QAction* open = MenuAction(window, QStringLiteral("Tools/Notes"));
    ASSERT_NE(open, nullptr) << "no Tools/Notes";
    open->trigger();
    CNotesBasicView* notes = nullptr;
    CNoteNavBar* bar = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        notes = FindWindowOf<CNotesBasicView>();
        bar = FindWindowOf<CNoteNavBar>();
        return notes && bar && notes->GetQWidget()->isVisible() && bar->GetQWidget()->isVisible();
    })) << "no notes window";
    ASSERT_EQ(notes->GetCurrentFrame(), 0);

    auto* panes = qobject_cast<QComboBox*>(bar->GetDlgItem(CNoteNavBar::kPaneList)->GetQWidget());
    ASSERT_NE(panes, nullptr);
    QStringList offered;
    for (int i = 0; i < panes->count(); ++i)
        offered << panes->itemText(i);
    EXPECT_EQ(offered, QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(panes->currentText(), "4");

    CNoteEditDlg& editor = notes->GetEditor();
    const auto panesShown = [&] {
        int shown = 0;
        for (int id : CNoteEditDlg::kEditIds)
            shown += editor.GetDlgItem(id)->GetQWidget()->isVisible() ? 1 : 0;
        return shown;
    };
    for (int n : {1, 3, 4, 2}) {
        SCOPED_TRACE(n);
        ChooseFromDropDown(bar, CNoteNavBar::kPaneList, QString::number(n));
        EXPECT_TRUE(WaitFor([&] { return panesShown() == n; })) << panesShown() << " shown";
    }

    // The frame note pane follows the steps.
    auto* framePane =
        qobject_cast<QPlainTextEdit*>(editor.GetDlgItem(CNoteEditDlg::kEditIds[1])->GetQWidget());
    ASSERT_NE(framePane, nullptr);
    const struct {
        int button;
        int frame;
    } steps[] = {
        {CNoteNavBar::kStepButton, 30}, {CNoteNavBar::kStepButton, 60},
        {CNoteNavBar::kStepButton, 90}, {CNoteNavBar::kBackButton, 60},
        {CNoteNavBar::kBackButton, 30},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.frame);
        ASSERT_TRUE(WaitFor([&] { return bar->GetDlgItem(step.button)->IsWindowEnabled(); }))
            << "the step button is greyed";
        ClickOnScreen(bar, step.button);
        EXPECT_TRUE(WaitFor([&] { return notes->GetCurrentFrame() == step.frame; }))
            << "at frame " << notes->GetCurrentFrame();
        EXPECT_TRUE(WaitFor([&] {
            return framePane->toPlainText() == QStringLiteral("note at %1").arg(step.frame);
        })) << framePane->toPlainText().toStdString();
    }

    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

}  // namespace
