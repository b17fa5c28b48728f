#include "app/tests/e2e/E2eSupport.h"
#include "groups/MeasurementView.h"
#include "platform/media/tests/TestAviWriter.h"
#include "shell/MainFrame.h"
#include "views/PlaybackView.h"
#include "views/panels/PlayControlTab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QWindow>

// The play page as the user drives it with real clicks and keys: a ratio typed into the Ratio
// field holds, and Step and Play move by it, in a single video and in a play group of two; Home
// and End go to the first and last frame. Each flow ends as the user leaves, with File > Exit.

namespace {

constexpr int kFrames = 300;
constexpr int kStepButton = 2005;
constexpr int kPlayButton = 2001;
constexpr int kStopButton = 2003;

QString WriteClip(const QString& path) {
    TestAviLayout layout;
    layout.width = 48;
    layout.height = 32;
    layout.frames = kFrames;
    return WriteTestAvi(path, layout) ? path : QString();
}

QWidget* PageItem(CPlayControlTab* page, int id) {
    CWnd* item = page->GetDlgItem(id);
    return item ? item->GetQWidget() : nullptr;
}

QString RatioText(CPlayControlTab* page) {
    return page->GetDlgItemText(CPlayControlTab::kRatioField);
}

// The keys go where the window system sends them: to the focus of the active window.
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

// A click in the Ratio field, everything in it selected, the ratio typed over it, then Tab.
void TypeRatio(QWidget* window, CPlayControlTab* page, const char* ratio) {
    QWidget* field = PageItem(page, CPlayControlTab::kRatioField);
    ASSERT_NE(field, nullptr);
    window->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(4, field->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return field->hasFocus(); })) << "the click left the field";
    PressKey(window, Qt::Key_A, Qt::ControlModifier);
    for (const char* c = ratio; *c; ++c)
        QTest::keyClick(window->windowHandle(), *c);
    PressKey(window, Qt::Key_Tab);
    ASSERT_FALSE(field->hasFocus());
}

// Step moves by the ratio, Play goes on by it, and the field keeps showing it throughout.
void StepAndPlayByFive(CPlayControlTab* page) {
    const int start = SettledFrame(page);
    ASSERT_LT(start + 20, kFrames);
    QTest::mouseClick(PageItem(page, kStepButton), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return PageFrame(page) == start + 5; }, 3000))
        << "Step moved from " << start << " to " << PageFrame(page);
    EXPECT_EQ(RatioText(page), QStringLiteral("5"));

    std::vector<int> seen;
    QTest::mouseClick(PageItem(page, kPlayButton), Qt::LeftButton);
    EXPECT_TRUE(WaitFor(
        [&] {
            if (seen.empty() || seen.back() != PageFrame(page))
                seen.push_back(PageFrame(page));
            return PageFrame(page) >= start + 30;
        },
        5000))
        << "Play did not go on";
    QTest::mouseClick(PageItem(page, kStopButton), Qt::LeftButton);
    const int stopped = SettledFrame(page);
    for (const int frame : seen)
        EXPECT_EQ((frame - start) % 5, 0) << "Play showed frame " << frame;
    EXPECT_EQ((stopped - start) % 5, 0) << stopped;
    EXPECT_EQ(RatioText(page), QStringLiteral("5")) << "Play put the ratio back";

    QTest::mouseClick(PageItem(page, kStepButton), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return PageFrame(page) == stopped + 5; }, 3000))
        << "the Step after Play moved from " << stopped << " to " << PageFrame(page);
    EXPECT_EQ(RatioText(page), QStringLiteral("5"));
}

// End, Home and End again on what has the keys: the last frame, the first, the last.
void HomeAndEnd(QWidget* window, CPlayControlTab* page, QWidget* clicked) {
    QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
    for (const auto& [key, frame] :
         {std::pair(Qt::Key_End, kFrames - 1), std::pair(Qt::Key_Home, 0),
          std::pair(Qt::Key_End, kFrames - 1)}) {
        PressKey(window, key);
        EXPECT_TRUE(WaitFor([&, frame = frame] { return PageFrame(page) == frame; }, 3000))
            << "key " << key << " left the frame at " << PageFrame(page);
    }
}

class PlayRatioKeysFlow : public ProgramTest {
protected:
    // File > Exit as the user leaves: the main window goes, and the program's end gives exit
    // code 0, what its main returns once the event loop is over. (The end runs again after
    // the test and finds nothing left to do.)
    void ExitProgram(QMainWindow* window) {
        QAction* exit = FindItem(window, QStringLiteral("File/Exit"));
        ASSERT_NE(exit, nullptr);
        exit->trigger();
        ASSERT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
        EXPECT_EQ(m_app.ExitInstance(), 0);
    }
};

TEST_F(PlayRatioKeysFlow, ARatioTypedIntoAVideosPageHoldsAndHomeAndEndReachItsEnds) {
    const QString clip = WriteClip(WorkPath(QStringLiteral("clip.avi")));
    ASSERT_FALSE(clip.isEmpty());
    CMainFrame* main = StartProgram({clip});
    ASSERT_NE(main, nullptr);
    auto* window = static_cast<QMainWindow*>(main->GetQWidget());
    CPlayControlTab* page = nullptr;
    CPlaybackView* video = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        page = FindWindowOf<CPlayControlTab>();
        auto* group = FindWindowOf<CMeasurementView>();
        video = group ? group->GetMemberPlayback(0) : nullptr;
        return page && video && page->GetQWidget()->isVisible();
    }));

    ASSERT_NO_FATAL_FAILURE(TypeRatio(window, page, "5"));
    EXPECT_EQ(RatioText(page), QStringLiteral("5"));
    ASSERT_NO_FATAL_FAILURE(StepAndPlayByFive(page));
    EXPECT_EQ(video->GetCurrentFrame(), PageFrame(page));

    ASSERT_NO_FATAL_FAILURE(HomeAndEnd(window, page, video->GetQWidget()));
    EXPECT_EQ(video->GetCurrentFrame(), kFrames - 1);
    ExitProgram(window);
}

TEST_F(PlayRatioKeysFlow, ARatioTypedIntoAGroupsPageHoldsAndHomeAndEndMoveTheGroup) {
    ASSERT_FALSE(WriteClip(WorkPath(QStringLiteral("first.avi"))).isEmpty());
    ASSERT_FALSE(WriteClip(WorkPath(QStringLiteral("second.avi"))).isEmpty());
    const QString groupPath = WorkPath(QStringLiteral("pair.playgrp"));
    {
        QFile file(groupPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("first.avi\nsecond.avi\n");
    }
    CMainFrame* main = StartProgram({groupPath});
    ASSERT_NE(main, nullptr);
    auto* window = static_cast<QMainWindow*>(main->GetQWidget());
    CMeasurementView* group = nullptr;
    CPlayControlTab* page = nullptr;
    ASSERT_TRUE(WaitForTwoMemberGroup(&group, &page));
    CPlaybackView* first = group->GetMemberPlayback(0);
    CPlaybackView* second = group->GetMemberPlayback(1);

    ASSERT_NO_FATAL_FAILURE(TypeRatio(window, page, "5"));
    ASSERT_NO_FATAL_FAILURE(StepAndPlayByFive(page));
    // Both members of the one group file move together.
    EXPECT_TRUE(WaitFor([&] { return first->GetCurrentFrame() == second->GetCurrentFrame(); }))
        << first->GetCurrentFrame() << " and " << second->GetCurrentFrame();

    // The other member brought forward keeps the ratio the user typed.
    QTest::mouseClick(first->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    ASSERT_TRUE(WaitFor([&] { return group->GetActivePlaybackView() == first; }));
    EXPECT_EQ(RatioText(page), QStringLiteral("5"));

    ASSERT_NO_FATAL_FAILURE(HomeAndEnd(window, page, first->GetQWidget()));
    EXPECT_TRUE(WaitFor([&] { return second->GetCurrentFrame() == kFrames - 1; }))
        << second->GetCurrentFrame();
    ExitProgram(window);
}

}  // namespace
