/*
 * Tests how prompts (message boxes, file, colour and folder choosers) are answered and recorded.
 * Each test queues answers on Prompter() before the code under test asks; prompts are matched in
 * order against that queue, answered, and recorded in Prompts(), with file prompts also in
 * FilePrompts(). An unexpected or mismatched prompt, or an expectation left unused, fails the test
 * nonfatally. CQtPrompter is driven against a real QMessageBox, CRecordingPrompter through a child
 * process's log, and CFileFilter and MessageBoxDefaultAnswer are called directly.
 */
#include "platform/framework/ColorDialog.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/FileFilter.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/MessageBoxCount.h"
#include "platform/framework/QtPrompter.h"
#include "platform/framework/RecordingPrompter.h"
#include "platform/framework/Wnd.h"
#include "testsupport/IsolatedTest.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// Sets a known program title so that default captions are predictable, and clears it afterwards so
// later tests do not see it.
class PrompterTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        AfxSetAppTitle("Vidra Player");
    }
    void TearDown() override {
        AfxSetAppTitle(QString());
        IsolatedTest::TearDown();
    }
};

TEST_F(PrompterTest, ScriptedYesNoQuestionIsAnsweredAndRecordedExactly) {
    // Answers are used in the order they were queued: the first box gets IDNO, the second IDYES.
    Prompter().ExpectMessageBox("Delete all annotations?", IDNO);
    Prompter().ExpectMessageBox("Delete all annotations?", IDYES);
    EXPECT_EQ(AfxMessageBox("Delete all annotations?", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxMessageBox("Delete all annotations?", MB_YESNO | MB_ICONQUESTION), IDYES);

    ASSERT_EQ(Prompter().Prompts().size(), 2u);
    const RecordedPrompt& p = Prompter().Prompts()[0];
    EXPECT_EQ(p.kind, PromptKind::MessageBox);
    EXPECT_EQ(p.text, "Delete all annotations?");
    EXPECT_EQ(p.caption, "Vidra Player");
    // The type is split with the masks so that button set and icon are checked separately.
    EXPECT_EQ(p.type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(p.type & MB_ICONMASK, MB_ICONQUESTION);
}

// Every message box counts, whether shown through AfxMessageBox or asked of the prompter with a
// caption of its own; file dialogs do not.
TEST_F(PrompterTest, MessageBoxesAreCountedWhateverWayTheyAreAsked) {
    // Counts are compared with the starting value, so only boxes raised in this test matter.
    const int before = AfxMessageBoxCount();
    Prompter().ExpectMessageBox("Unable to open.", IDOK);
    // The queue order must match the call order below: box, file dialog, box. An empty selection
    // answers the file dialog as cancelled.
    Prompter().AnswerFileDialog({});
    Prompter().ExpectMessageBox("Error loading video from file.", IDOK);
    // A box asked of the prompter directly, with its own caption, still adds one to the count.
    AfxPrompter().MessageBox({"Unable to open.", "File Error", MB_OK | MB_ICONSTOP, nullptr});
    EXPECT_EQ(AfxMessageBoxCount(), before + 1);
    AfxPrompter().FileDialog(FileDialogPrompt{});
    EXPECT_EQ(AfxMessageBoxCount(), before + 1);
    AfxMessageBox("Error loading video from file.");
    EXPECT_EQ(AfxMessageBoxCount(), before + 2);
}

// The program's own box keeps its text and offers the detail below it on request; a box given
// none offers no details. Test prompters see the detail as it was given.
TEST_F(PrompterTest, AMessageBoxOffersItsDetailBelowTheText) {
    const QString text = QStringLiteral("Inconsistent record rates detected.");
    // Runs once with no detail and once with one, so both the box without details and the box with
    // details are covered.
    for (const QString& detail : {QString(), QStringLiteral("cam2: 500 frames per second.")}) {
        SCOPED_TRACE(detail.toStdString());
        CQtPrompter qt;
        QString shownText;
        // Starts as "no box" so the comparisons fail if no box ever appears.
        QString shownDetail = QStringLiteral("no box");
        QTimer timer;
        timer.setInterval(0);
        // MessageBox blocks in its own loop, so a zero-interval timer polls on each pass until the
        // box is the active modal widget, reads it, stops polling and clicks OK.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            timer.stop();
            shownText = box->text();
            shownDetail = box->detailedText();
            box->button(QMessageBox::Ok)->click();
        });
        timer.start();
        EXPECT_EQ(
            qt.MessageBox({text, "Vidra Player", MB_OK | MB_ICONINFORMATION, nullptr, detail}),
            IDOK);
        EXPECT_EQ(shownText, text);
        EXPECT_EQ(shownDetail, detail);

        // The same detail, empty or not, reaches the recorded prompt unchanged through
        // AfxMessageBox.
        Prompter().ExpectMessageBox(text, IDOK);
        AfxMessageBox(text, MB_OK, detail);
        EXPECT_EQ(Prompter().Prompts().back().detail, detail);
    }
}

// Distinguishes a null caption, which falls back to the program title, from an empty one, which is
// kept as empty.
struct CaptionCase {
    const char* name;
    QString caption;
    const char* expected;
};

class CaptionTest : public PrompterTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionTest, WindowMessageBoxCaptionDefaultsToTheProgramTitle) {
    CWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "w", 0, CRect(0, 0, 10, 10), nullptr, 0));
    Prompter().ExpectMessageBox("File may be corrupted.", IDOK);
    EXPECT_EQ(wnd.MessageBox("File may be corrupted.", GetParam().caption, MB_ICONEXCLAMATION),
              IDOK);
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Prompter().Prompts()[0].caption, GetParam().expected);
    EXPECT_EQ(Prompter().Prompts()[0].type, MB_OK | MB_ICONEXCLAMATION);
}

INSTANTIATE_TEST_SUITE_P(Captions, CaptionTest,
                         ::testing::Values(CaptionCase{"None", QString(), "Vidra Player"},
                                           CaptionCase{"Own", "Read Error", "Read Error"},
                                           CaptionCase{"Empty", QString(""), ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrompterTest, UnexpectedPromptFailsTheTestWithItsTextAndGetsTheDefaultButton) {
    // Static because gtest's EXPECT_NONFATAL_FAILURE statement cannot reference local non-static
    // variables.
    static int answer = 0;
    EXPECT_NONFATAL_FAILURE(
        answer = AfxMessageBox("Insufficient Disk Space.", MB_YESNO | MB_DEFBUTTON2),
        "Insufficient Disk Space.");
    // An unscripted box gets its default button; MB_DEFBUTTON2 on MB_YESNO makes that No.
    EXPECT_EQ(answer, IDNO);
    EXPECT_NONFATAL_FAILURE(AfxBrowseForFolder("Select a Folder"), "Select a Folder");
}

// Each block has its own ScriptedPrompter, so mismatches are reported inside the block: wrong
// text, a box where a file dialog was expected, and an expectation never used.
TEST_F(PrompterTest, ScriptMismatchesFailTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompter;
            prompter.ExpectMessageBox("Delete selected annotation?", IDYES);
            AfxMessageBox("Delete all annotations?", MB_YESNO);
        },
        "Delete all annotations?");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompter;
            prompter.AnswerFileDialog({"/tmp/x.ant"});
            AfxMessageBox("Invalid frame entered.");
        },
        "Invalid frame entered.");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompter;
            prompter.ExpectMessageBox("Never asked", IDOK);
        },
        "Never asked");
}

TEST_F(PrompterTest, ChildProcessPromptsAreReadBackFromItsLog) {
    // The log is written in the test's work directory, and the child is told its path through
    // kPromptLogVariable.
    const QString log = WorkPath("prompts.log");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kPromptLogVariable, log);
    // The offscreen platform lets the child create widgets without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(WorkDir());
    child.start(PROMPT_CHILD_PATH, {});
    ASSERT_TRUE(child.waitForFinished(60000)) << child.errorString().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), IDYES);  // the default button
    // The child prints the name it was given for the save dialog; its exit code is the default
    // answer of the unscripted Yes/No box.
    EXPECT_EQ(QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed(), "notes.ant");

    const std::vector<RecordedPrompt> prompts = CRecordingPrompter::ReadLog(log);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].kind, PromptKind::MessageBox);
    EXPECT_EQ(prompts[0].text, "Erase device memory?");
    EXPECT_EQ(prompts[0].caption, "Vidra Player");
    EXPECT_EQ(prompts[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(prompts[1].kind, PromptKind::FileSave);
    EXPECT_EQ(prompts[1].text, "Save Annotations");
    // For a file prompt the recorded detail holds the filter string and the type holds the OFN
    // flags.
    EXPECT_EQ(prompts[1].detail, "Annotation Files (*.ant)|*.ant||");
    EXPECT_EQ(prompts[1].type, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
}

struct DefaultButtonCase {
    UINT type;
    int answer;
};

class DefaultButtonTest : public ::testing::TestWithParam<DefaultButtonCase> {};

// The MB_DEFBUTTON bits select which of the type's buttons is the answer, counted from the first;
// for MB_YESNOCANCEL, button 3 is Cancel.
TEST_P(DefaultButtonTest, DefaultButtonGivesItsAnswer) {
    EXPECT_EQ(MessageBoxDefaultAnswer(GetParam().type), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Types, DefaultButtonTest,
    ::testing::Values(DefaultButtonCase{MB_OK | MB_ICONSTOP, IDOK},
                      DefaultButtonCase{MB_OKCANCEL, IDOK}, DefaultButtonCase{MB_YESNO, IDYES},
                      DefaultButtonCase{MB_YESNO | MB_DEFBUTTON2, IDNO},
                      DefaultButtonCase{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                      // A default beyond the buttons falls back to the
                      // first.
                      DefaultButtonCase{MB_OKCANCEL | MB_DEFBUTTON3, IDOK}));

struct DefaultExtCase {
    const char* name;
    const char* defaultExt;
    const char* chosen;
    const char* expected;
};

class FileDialogTest : public PrompterTest, public ::testing::WithParamInterface<DefaultExtCase> {};

// The second argument to AnswerFileDialog is the chosen filter index. The default extension is
// added only when the last path part has no extension; a leading dot on it is dropped, dots in
// folder names are ignored, backslashes count as separators, and an empty default adds nothing.
TEST_P(FileDialogTest, NameWithoutExtensionGetsTheDefaultOne) {
    const DefaultExtCase& c = GetParam();
    Prompter().AnswerFileDialog({c.chosen}, 1);
    CFileDialog dialog(FALSE, c.defaultExt, "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Play Group Files (*.playgrp)|*.playgrp||");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileDialogTest,
    ::testing::Values(DefaultExtCase{"Appended", "playgrp", "/d/group", "/d/group.playgrp"},
                      DefaultExtCase{"LeadingDotIgnored", ".playgrp", "/d/g", "/d/g.playgrp"},
                      DefaultExtCase{"UpperCaseKept", "playgrp", "/d/G.PLAYGRP", "/d/G.PLAYGRP"},
                      DefaultExtCase{"OtherExtensionKept", "playgrp", "/d/g.txt", "/d/g.txt"},
                      DefaultExtCase{"DotInFolderOnly", "ant", "/d.v1/notes", "/d.v1/notes.ant"},
                      DefaultExtCase{"BackslashFolder", "ant", "C:\\d.v1\\notes",
                                     "C:\\d.v1\\notes.ant"},
                      DefaultExtCase{"NoDefault", "", "/d/notes", "/d/notes"}),
    [](const auto& info) { return std::string(info.param.name); });

// Refuses the first name it is given, as a dialog that checks its target does.
class CPickyFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    int m_checks = 0;

protected:
    // Returns nonzero only on the first call, which the dialog treats as a refusal and asks again,
    // so the second answer is the one that is accepted.
    BOOL OnFileNameOK() override { return ++m_checks == 1; }
};

TEST_F(PrompterTest, FileDialogAsksAgainWhenTheNameIsRefusedAndCancelLeavesNoName) {
    Prompter().AnswerFileDialog({"/d/in-use.avi"});
    Prompter().AnswerFileDialog({"/d/free.avi"}, 2);
    CPickyFileDialog dialog(FALSE, "avi", "first.avi", OFN_OVERWRITEPROMPT,
                            "AVI Files (*.avi)|*.avi|All Files (*.*)|*.*||");
    dialog.m_ofn.lpstrTitle = "Save Video";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), "/d/free.avi");
    EXPECT_EQ(dialog.GetFileTitle(), "free");
    EXPECT_EQ(dialog.GetFileExt(), "avi");
    EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2);
    ASSERT_EQ(Prompter().FilePrompts().size(), 2u);
    // The first prompt offers the initial name; the retry offers the file part of the refused
    // path.
    EXPECT_EQ(Prompter().FilePrompts()[0].fileName, "first.avi");
    EXPECT_EQ(Prompter().FilePrompts()[1].fileName, "in-use.avi");
    EXPECT_FALSE(Prompter().FilePrompts()[0].open);
    // The dialog title set in m_ofn becomes the recorded prompt's text.
    EXPECT_EQ(Prompter().Prompts()[0].text, "Save Video");

    // An empty answer cancels, and the dialog then reports no path.
    Prompter().AnswerFileDialog({});
    CFileDialog open(TRUE, "ant", "", OFN_HIDEREADONLY, "Annotation Files (*.ant)|*.ant||");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(open.GetPathName(), "");
}

TEST(FileFilterTest, FrameworkFilterStringsBecomeEntriesAndQtFilters) {
    // Description and pattern fields alternate between bars, and a double bar ends the list.
    // Patterns split on semicolons become space-separated Qt filters, surrounding spaces are
    // trimmed, and an entry with nothing before its parentheses is named by its patterns.
    const CFileFilter filter(
        "Recognized File Types (*.avi;*.raw)|*.avi;*.raw|AVI Files (*.avi)|*.avi| (*.mdat)|"
        "*.mdat| All Files (*.*)|*.*||");
    ASSERT_EQ(filter.Entries().size(), 4u);
    EXPECT_EQ(filter.Entries()[0].patterns, (QStringList{"*.avi", "*.raw"}));
    EXPECT_EQ(filter.QtNameFilters(),
              (QStringList{"Recognized File Types (*.avi *.raw)", "AVI Files (*.avi)",
                           "*.mdat (*.mdat)", "All Files (*.*)"}));

    struct Case {
        const char* path;
        int index;
        bool matches;
    };
    // Indexes are 1-based and 0 means any entry. Matching ignores case and looks only at the file
    // name, so a dot in a folder does not count. *.* also matches a name with no extension.
    for (const Case& c : {Case{"C:\\Video\\RUN1.AVI", 1, true}, Case{"/v/run.Raw", 1, true},
                          Case{"/v/run.raw", 2, false}, Case{"/v.avi/run.raw", 2, false},
                          Case{"/v/x.MDAT", 0, true}, Case{"/v/noext", 4, true},
                          Case{"/v/noext", 0, true}, Case{"/v/noext", 3, false}}) {
        EXPECT_EQ(filter.Matches(c.path, c.index), c.matches) << c.path << " @" << c.index;
    }
    EXPECT_TRUE(CFileFilter("").Entries().empty());
    // A string without the closing double bar still yields its single entry.
    EXPECT_EQ(CFileFilter("Text|*.txt").Entries().size(), 1u);
}

TEST_F(PrompterTest, ColourChooserKeepsTheColourWhenCancelled) {
    Prompter().AnswerColor(RGB(1, 2, 3));
    Prompter().AnswerColor(std::nullopt);
    CColorDialog chooser(RGB(255, 0, 0));
    EXPECT_EQ(chooser.DoModal(), IDOK);
    EXPECT_EQ(chooser.GetColor(), RGB(1, 2, 3));
    CColorDialog cancelled(RGB(9, 8, 7));
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetColor(), RGB(9, 8, 7));
    // The recorded detail is the initial colour written as a hex COLORREF, where RGB puts red in
    // the low byte.
    EXPECT_EQ(Prompter().Prompts()[0].detail, "0x0000ff");
}

TEST_F(PrompterTest, FolderBrowserGivesTheFolderOrNothing) {
    Prompter().AnswerFolder(QString("/data/videos"));
    Prompter().AnswerFolder(std::nullopt);
    EXPECT_EQ(AfxBrowseForFolder("Select a Folder"), "/data/videos");
    EXPECT_EQ(AfxBrowseForFolder("Select a Folder"), "");
    // The second prompt, answered with no folder, is still recorded with its title as text.
    EXPECT_EQ(Prompter().Prompts()[1].kind, PromptKind::Folder);
    EXPECT_EQ(Prompter().Prompts()[1].text, "Select a Folder");
}

}  // namespace
