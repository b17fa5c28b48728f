#include "app/tests/e2e/E2eSupport.h"
#include "frames/SampleRecording.h"
#include "platform/media/tests/TestAviWriter.h"
#include "shell/MainFrame.h"
#include "views/VidView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTest>

// Steps a user meets a second time ask or tell only what holds: two recordings named on the
// command line are no change, so leaving asks nothing, and neither is a third dropped on the
// program, while a recording added with Playback > Add Video is one the group's file would
// store; a recording whose header is damaged fails to open once and
// says so once.

namespace {

using QuestionsOnceFlow = ProgramTest;

int VideoWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        if (dynamic_cast<CVidView*>(CWnd::FromWidgetPermanent(widget)))
            ++count;
    return count;
}

// Ctrl+Q in the main window, as the user leaves.
void PressCtrlQ(QMainWindow* window) {
    window->activateWindow();
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(keys, Qt::Key_Q, Qt::ControlModifier);
}

class StartedWithTwoFiles : public ProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StartedWithTwoFiles, LeavingAsksOnlyAboutAChangeTheGroupWouldStore) {
    const bool addThird = GetParam();
    const QString raw = WorkPath(QStringLiteral("raw640.avi"));
    const QString mjpeg = WorkPath(QStringLiteral("mjpeg640.avi"));
    const QString third = WorkPath(QStringLiteral("third.avi"));
    ASSERT_TRUE(WriteTestAvi(raw, {TestAviKind::RawBgr24, 64, 48, 20, 0}));
    ASSERT_TRUE(WriteTestAvi(mjpeg, {TestAviKind::Mjpeg, 64, 48, 20, 0}));
    ASSERT_TRUE(WriteTestAvi(third, {TestAviKind::RawBgr24, 64, 48, 20, 0}));

    CMainFrame* frame = StartProgram({raw, mjpeg});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    ASSERT_TRUE(WaitFor([] { return VideoWindows() == 2; })) << VideoWindows() << " videos";
    // A file dropped on the program joins the group as what was opened.
    const QString dropped = WorkPath(QStringLiteral("dropped.avi"));
    ASSERT_TRUE(WriteTestAvi(dropped, {TestAviKind::RawBgr24, 64, 48, 20, 0}));
    frame->OnDropFiles({dropped});
    ASSERT_TRUE(WaitFor([] { return VideoWindows() == 3; })) << VideoWindows();
    if (addThird) {
        Prompter().AnswerFileDialog({third});
        MenuAction(window, QStringLiteral("Playback/Add Video"))->trigger();
        ASSERT_TRUE(WaitFor([] { return VideoWindows() == 4; })) << VideoWindows();
        // The group now holds a recording its file would store: the user is asked, and No
        // leaves.
        Prompter().ExpectMessageBox(QStringLiteral("Save changes to raw640?"), IDNO);
    }
    PressCtrlQ(window);
    ASSERT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
    EXPECT_TRUE(QFile::exists(raw));
    EXPECT_TRUE(QFile::exists(mjpeg));
}

INSTANTIATE_TEST_SUITE_P(AsStartedAndWithAThird, StartedWithTwoFiles, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ThirdAdded" : "AsStarted");
                         });

TEST_F(QuestionsOnceFlow, ARecordingWithADamagedHeaderFailsWithOneMessage) {
    const QString recording = WorkPath(QStringLiteral("damaged.raw"));
    ASSERT_TRUE(CSampleRecording::Write(recording));
    {
        QFile file(recording);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(QByteArray(64, '\xff')), 64);
    }
    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    QAction* open = FindItem(window, QStringLiteral("File/Open Video File..."));
    ASSERT_NE(open, nullptr);
    Prompter().AnswerFileDialog({recording});
    // The reader says why; the open that failed with it says nothing more.
    Prompter().ExpectMessageBox(
        QStringLiteral("Unexpected header found in the RAW file.  Unable to open."), IDOK);
    // The open runs to its end inside the command: a second message would come before it
    // returns, and fail the test as unexpected.
    open->trigger();
    EXPECT_TRUE(WaitFor([] { return VideoWindows() == 0; })) << "a window stays";
    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

}  // namespace
