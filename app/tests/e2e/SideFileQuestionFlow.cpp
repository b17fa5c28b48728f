#include "app/tests/e2e/E2eSupport.h"
#include "frames/SampleRecording.h"
#include "shell/MainFrame.h"
#include "testsupport/FolderSnapshot.h"
#include "views/VidView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <map>

// A BMP set saved from the menu under the name of another recording in its folder would write
// that recording's settings file: the user is asked, and No leaves every file of the folder as
// it was.

namespace {

// Clicks the title of the menu-bar menu, then its item, as a user does.
void ChooseFromMenuBar(QMainWindow* window, const QString& title, const QString& item) {
    QMenuBar* bar = window->menuBar();
    QAction* heading = nullptr;
    for (QAction* action : bar->actions()) {
        if (PlainMenuText(action->text()) == title)
            heading = action;
    }
    ASSERT_NE(heading, nullptr) << "no menu " << title.toStdString();
    QMenu* menu = heading->menu();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(heading).center());
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); })) << "the menu did not open";
    QAction* entry = nullptr;
    for (QAction* action : menu->actions()) {
        if (PlainMenuText(action->text()) == item)
            entry = action;
    }
    ASSERT_NE(entry, nullptr) << "no item " << item.toStdString();
    ASSERT_TRUE(entry->isEnabled()) << item.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
}

using SideFileQuestionFlow = ProgramTest;

TEST_F(SideFileQuestionFlow, ABmpSetNamedLikeAnotherRecordingAsksAndNoKeepsItsSideFile) {
    // "run.raw" with its settings file "run.cfg", which the program does not hold.
    ASSERT_TRUE(CSampleRecording::Write(WorkPath(QStringLiteral("run.raw"))));
    const QString sideFile = WorkPath(QStringLiteral("run.cfg"));
    ASSERT_TRUE(QFile::exists(sideFile));
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    ASSERT_TRUE(WaitFor([] { return FindWindowOf<CVidView>() != nullptr; })) << "no video";
    const auto before = FolderSnapshot(WorkDir());

    // The set "run" as BMP files: the question before a new set, then the one about run.cfg.
    Prompter().AnswerFileDialog({WorkPath(QStringLiteral("run.bmp"))}, 2);
    Prompter().ExpectMessageBox(
        QStringLiteral("Save as sequence ") + WorkPath(QStringLiteral("run_*.bmp")) + "?", IDOK);
    const QString question =
        sideFile + QStringLiteral(" is the settings file of the recording run.raw.\nReplace it?");
    Prompter().ExpectMessageBox(question, IDNO);
    ChooseFromMenuBar(window, QStringLiteral("Playback"),
                      QStringLiteral("Save Active Playback As..."));
    ASSERT_TRUE(WaitFor([&] {
        return !Prompter().Prompts().empty() && Prompter().Prompts().back().text == question;
    })) << "not asked about run.cfg";
    QCoreApplication::processEvents();
    EXPECT_TRUE(FolderSnapshot(WorkDir()) == before) << "a file changed or appeared";

    ChooseFromMenuBar(window, QStringLiteral("File"), QStringLiteral("Exit"));
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

}  // namespace
