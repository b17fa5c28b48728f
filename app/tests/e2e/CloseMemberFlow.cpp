#include "app/tests/e2e/E2eSupport.h"
#include "groups/FrameParentingView.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/MeasurementView.h"
#include "groups/NotesBasicView.h"
#include "platform/media/tests/TestAviWriter.h"
#include "shell/MainFrame.h"
#include "shell/ViewChildedFrame.h"
#include "views/PlaybackView.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"
#include "views/panels/PlayControlTab.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <vector>

// A user has two videos in one play group and closes the one in front with Ctrl+W: it leaves
// the group as a close from the group's own list does, so the list, the windows over the
// picture and the play control's range are those of the video that stays. So too when the two
// play synchronised and the Notes window of the one that goes is open: the Notes window goes
// with it, and the counter stays inside the video that stays.

namespace {

constexpr UINT kStepForward = 2005;

constexpr int kSynchronize = 2007;
constexpr int kStaysFrames = 40;

class CloseMemberFlow : public ProgramTest, public ::testing::WithParamInterface<bool> {};

// Types the frame into the page's Jump box and ends it with Return.
void JumpTo(CPlayControlTab* page, int frame) {
    QWidget* jump = page->GetDlgItem(CPlayControlTab::kJumpField)->GetQWidget();
    QTest::mouseClick(jump, Qt::LeftButton);
    QTest::keyClick(jump, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(jump, QString::number(frame));
    QTest::keyClick(jump, Qt::Key_Return);
}

// Each video clicked, and Synchronize ticked while it is in front; the last one stays in front.
void SynchroniseEach(CMeasurementView* group, CPlayControlTab* page,
                     std::initializer_list<CVidView*> videos) {
    for (CVidView* video : videos) {
        ASSERT_NE(video, nullptr);
        QWidget* picture = video->GetStreamWnd()->GetQWidget();
        QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        // The play control takes over the clicked video's state, its Synchronize box too.
        ASSERT_TRUE(WaitFor([&] {
            return group->GetActivePlaybackView() == video &&
                   group->GetPlayControl().GetSynchronize() == video->GetFrameNumberOrigin(nullptr);
        }));
        QWidget* box = page->GetDlgItem(kSynchronize)->GetQWidget();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        ASSERT_TRUE(WaitFor([&] { return video->GetFrameNumberOrigin(nullptr) != 0; }))
            << "no synchronisation mark";
    }
}

// Ctrl+W over the picture of video, as the user closes the video in front.
void CtrlWOver(QMainWindow* window, CVidView* video) {
    window->activateWindow();
    // Activation comes from the window manager, a moment later on a busy machine.
    ASSERT_TRUE(WaitFor([window] { return window->isActiveWindow(); })) << "not activated";
    QWidget* area = video->GetStreamWnd()->GetQWidget();
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, area->rect().center());
    QWidget* keys = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (keys = QApplication::focusWidget()) != nullptr; }))
        << "nothing has the keyboard";
    QTest::keyClick(keys, Qt::Key_W, Qt::ControlModifier);
}

TEST_P(CloseMemberFlow, CtrlWTakesTheMemberOutOfTheGroupWithItsEntryFrameAndRange) {
    const bool synchronisedWithNotes = GetParam();
    const QString stays = WorkPath(QStringLiteral("stays.avi"));
    const QString goes = WorkPath(QStringLiteral("goes.avi"));
    ASSERT_TRUE(WriteTestAvi(stays, {TestAviKind::RawBgr24, 32, 24, kStaysFrames, 0}));
    ASSERT_TRUE(WriteTestAvi(goes, {TestAviKind::RawBgr24, 32, 24, 70, 0}));
    CMainFrame* frame = StartProgram({stays});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CMeasurementView* group = FindWindowOf<CMeasurementView>();
    CPlayControlTab* page = FindWindowOf<CPlayControlTab>();
    ASSERT_TRUE(group && page);
    auto* doc = dynamic_cast<CMeasurementFormDoc*>(group->GetDocument());
    ASSERT_NE(doc, nullptr);
    const auto range = [&] {
        int low = -1;
        int high = -1;
        page->GetRange(&low, &high);
        return std::pair(low, high);
    };
    ASSERT_TRUE(WaitFor([&] { return range() == std::pair(0, kStaysFrames - 1); }))
        << range().first << ".." << range().second;

    frame->OnDropFiles({goes});
    ASSERT_TRUE(WaitFor([&] {
        return doc->GetVideoCount() == 2 && group->GetMemberCount() == 2 &&
               page->GetListedCount() == 2;
    })) << doc->GetVideoCount()
        << " videos, " << group->GetMemberCount() << " members, " << page->GetListedCount()
        << " listed";
    CPlaybackView* kept = group->GetMemberPlayback(0);
    auto* front = dynamic_cast<CVidView*>(group->GetActivePlaybackView());
    ASSERT_NE(front, nullptr);
    ASSERT_NE(front, kept) << "the video opened last is not in front";
    CFrameWnd* keptFrame = kept->GetParentFrame();
    auto* container = dynamic_cast<CFrameParentingView*>(
        dynamic_cast<CViewChildedFrame*>(keptFrame)->GetParentView());
    ASSERT_NE(container, nullptr);
    const auto shownFrames = [&] {
        std::vector<CWnd*> shown;
        for (CWnd* child = container->GetWindow(GW_CHILD); child;
             child = child->GetWindow(GW_HWNDNEXT))
            if (dynamic_cast<CFrameWnd*>(child) && child->IsWindowVisible())
                shown.push_back(child);
        return shown;
    };
    const std::vector<CWnd*> before = shownFrames();
    if (synchronisedWithNotes) {
        ASSERT_NO_FATAL_FAILURE(
            SynchroniseEach(group, page, {dynamic_cast<CVidView*>(kept), front}));
        // Both move together, past the end of the video that stays.
        JumpTo(page, 10);
        ASSERT_TRUE(WaitFor([&] { return front->GetCurrentFrame() == 10; }));
        JumpTo(page, 60);
        ASSERT_TRUE(WaitFor([&] { return front->GetCurrentFrame() == 60; }))
            << front->GetCurrentFrame();
        FindItem(window, QStringLiteral("Tools/Notes"))->trigger();
        ASSERT_TRUE(WaitFor([] {
            auto* notes = FindWindowOf<CNotesBasicView>();
            return notes && notes->GetQWidget()->isVisible();
        })) << "no notes window";
        ASSERT_EQ(FindWindowOf<CNotesBasicView>()->FindLinkedView(), front);
    } else {
        // The video in front is a few frames on when the user closes it.
        auto* step = qobject_cast<QAbstractButton*>(page->GetDlgItem(kStepForward)->GetQWidget());
        ASSERT_NE(step, nullptr);
        for (int n = 0; n < 5; ++n)
            QTest::mouseClick(step, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return front->GetCurrentFrame() == 5; }))
            << front->GetCurrentFrame();
    }
    const int keptAt = kept->GetCurrentFrame();

    ASSERT_NO_FATAL_FAILURE(CtrlWOver(window, front));
    ASSERT_TRUE(WaitFor([&] { return group->GetMemberCount() == 1; })) << "Ctrl+W closed nothing";
    // The Notes window of the video that went goes with it.
    EXPECT_TRUE(WaitFor([] { return FindWindowOf<CNotesBasicView>() == nullptr; }))
        << "the Notes window stays";

    EXPECT_EQ(group->GetMemberPlayback(0), kept);
    EXPECT_EQ(doc->GetVideoCount(), 1);
    EXPECT_TRUE(WaitFor([&] { return page->GetListedCount() == 1; }))
        << "Playback Sources lists " << page->GetListedCount();
    // Nothing but the video that stays is shown in the container where both were.
    std::vector<CWnd*> after;
    EXPECT_TRUE(WaitFor([&] {
        after = shownFrames();
        return after.size() + 1 == before.size();
    })) << after.size()
        << " frames shown, " << before.size() << " before";
    for (CWnd* shown : after)
        EXPECT_NE(std::find(before.begin(), before.end(), shown), before.end());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), keptFrame) << "another window stands over the video that stays";
    EXPECT_EQ(group->GetActivePlaybackView(), kept);
    EXPECT_TRUE(WaitFor([&] { return range() == std::pair(0, kStaysFrames - 1); }))
        << range().first << ".." << range().second;
    // The counter and the slide stay on the frame the picture shows.
    int position = -1;
    page->GetPosition(&position);
    EXPECT_EQ(position, kept->GetCurrentFrame());
    EXPECT_EQ(page->GetDlgItemText(CPlayControlTab::kFrameField).toInt(), kept->GetCurrentFrame());
    EXPECT_EQ(kept->GetCurrentFrame(), keptAt);
    EXPECT_LT(kept->GetCurrentFrame(), kStaysFrames);

    // The video added and closed again leaves the group as it was opened: the user quits
    // without a question.
    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

INSTANTIATE_TEST_SUITE_P(PlainAndSynchronisedWithNotes, CloseMemberFlow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SynchronisedWithNotes" : "Plain");
                         });

class GroupFileCloseMemberFlow : public ProgramTest, public ::testing::WithParamInterface<int> {};

// The group saved in a file: its two videos synchronised, the first or the second listed brought
// to the front, stepped, then closed with Ctrl+W; the video that stays shows its picture and
// steps on.
TEST_P(GroupFileCloseMemberFlow, TheVideoThatStaysShowsItsPictureAndStepsAfterCtrlW) {
    ASSERT_TRUE(WriteTestAvi(WorkPath(QStringLiteral("first.avi")),
                             {TestAviKind::RawBgr24, 32, 24, kStaysFrames, 0}));
    ASSERT_TRUE(WriteTestAvi(WorkPath(QStringLiteral("second.avi")),
                             {TestAviKind::RawBgr24, 32, 24, 70, 0}));
    const QString groupPath = WorkPath(QStringLiteral("two.playgrp"));
    {
        QFile file(groupPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("first.avi\r\nsecond.avi\r\n");
    }
    CMainFrame* frame = StartProgram({groupPath});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CMeasurementView* group = nullptr;
    CPlayControlTab* page = nullptr;
    ASSERT_TRUE(WaitForTwoMemberGroup(&group, &page)) << "the group did not open with both videos";
    const int goesIndex = GetParam();
    auto* goes = dynamic_cast<CVidView*>(group->GetMemberPlayback(goesIndex));
    auto* stays = dynamic_cast<CVidView*>(group->GetMemberPlayback(1 - goesIndex));
    ASSERT_TRUE(stays && goes);
    ASSERT_NO_FATAL_FAILURE(SynchroniseEach(group, page, {stays, goes}));

    auto* step = qobject_cast<QAbstractButton*>(page->GetDlgItem(kStepForward)->GetQWidget());
    ASSERT_NE(step, nullptr);
    const int goesAt = goes->GetCurrentFrame();
    QTest::mouseClick(step, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return goes->GetCurrentFrame() == goesAt + 1; }))
        << goes->GetCurrentFrame();
    ASSERT_NO_FATAL_FAILURE(CtrlWOver(window, goes));
    ASSERT_TRUE(WaitFor([&] { return group->GetMemberCount() == 1; })) << "Ctrl+W closed nothing";
    ASSERT_EQ(group->GetMemberPlayback(0), stays);

    QWidget* picture = stays->GetStreamWnd()->GetQWidget();
    EXPECT_TRUE(WaitFor([&] { return Spread(GrabFromScreen(window, picture)) > 5; }))
        << "the video that stays shows a blank window";
    // Beside it, where the other video stood, the group's window shows its picture (shaded
    // from top to bottom), not a blank panel.
    QWidget* groupWindow = group->GetParentFrame()->GetQWidget();
    const QRect groupArea(groupWindow->mapToGlobal(QPoint(0, 0)), groupWindow->size());
    const QRect staysArea(stays->GetParentFrame()->GetQWidget()->mapToGlobal(QPoint(0, 0)),
                          stays->GetParentFrame()->GetQWidget()->size());
    QRect uncovered = groupArea.adjusted(8, 40, -8, -8);
    if (staysArea.left() > uncovered.center().x())
        uncovered.setRight(std::min(uncovered.right(), staysArea.left() - 8));
    else
        uncovered.setLeft(std::max(uncovered.left(), staysArea.right() + 8));
    ASSERT_GT(uncovered.width(), 20) << "the video that stays covers the group's window";
    const QImage beside =
        window->screen()
            ->grabWindow(0, uncovered.x(), uncovered.y(), uncovered.width(), uncovered.height())
            .toImage();
    int flatColumns = 0;
    for (int x = 0; x < beside.width(); ++x)
        flatColumns += Spread(beside.copy(x, 0, 1, beside.height())) < 3 ? 1 : 0;
    EXPECT_EQ(flatColumns, 0) << "of " << beside.width() << " columns of the group's window";
    const int staysAt = stays->GetCurrentFrame();
    ASSERT_LT(staysAt + 1, stays->GetFrameCount());
    const QImage before = GrabFromScreen(window, picture);
    QTest::mouseClick(step, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return stays->GetCurrentFrame() == staysAt + 1; }))
        << stays->GetCurrentFrame();
    EXPECT_TRUE(WaitFor([&] {
        const QImage now = GrabFromScreen(window, picture);
        return now != before && Spread(now) > 5;
    })) << "the picture did not step";

    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

INSTANTIATE_TEST_SUITE_P(FirstAndSecond, GroupFileCloseMemberFlow, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "FirstGoes" : "SecondGoes");
                         });

}  // namespace
