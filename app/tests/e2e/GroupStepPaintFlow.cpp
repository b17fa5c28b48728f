#include "app/tests/e2e/E2eSupport.h"
#include "groups/MeasurementView.h"
#include "platform/media/tests/TestAviWriter.h"
#include "shell/MainFrame.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"
#include "views/panels/PlayControlTab.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <set>
#include <vector>

// A synchronised play group of four videos of one rate, stepped and played from its play page
// with real clicks: each step paints every member once, and all of them in one paint of the
// window, so that the step reaches the screen once. Ends as the user leaves, with File > Exit.

namespace {

constexpr int kMembers = 4;
constexpr int kFrames = 300;
constexpr int kSteps = 5;
constexpr int kStepButton = 2005;
constexpr int kPlayButton = 2001;
constexpr int kStopButton = 2003;

// Notes each paint of a member's picture with the paint pass of the main window it came in; a
// pass (a request to update the window) is one flush of its picture to the screen.
class MemberPaints : public QObject {
public:
    MemberPaints(QWidget* window, std::vector<QWidget*> pictures)
        : m_window(window), m_pictures(std::move(pictures)) {
        window->installEventFilter(this);
        for (QWidget* picture : m_pictures)
            picture->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::UpdateRequest) {
            ++m_pass;
            return false;
        }
        const auto at = std::find(m_pictures.begin(), m_pictures.end(), watched);
        if (at == m_pictures.end())
            return false;
        const auto member = static_cast<size_t>(at - m_pictures.begin());
        if (event->type() == QEvent::Paint) {
            ++m_paints[member];
            m_passes.insert(m_pass);
            m_resized[member] = false;
        } else if (event->type() == QEvent::Resize) {
            m_resized[member] = true;
        }
        return false;
    }

    // Every member has painted at the size it has: the window's opening has settled.
    bool Settled() const {
        return std::none_of(m_resized.begin(), m_resized.end(), [](bool r) { return r; });
    }

    // Every member has painted at least count times since the paints were last taken.
    bool EachPainted(int count) const {
        return std::all_of(m_paints.begin(), m_paints.end(), [&](int n) { return n >= count; });
    }

    // The paints of each member since the last call, and the passes they came in.
    std::vector<int> TakePaints() {
        std::vector<int> paints = m_paints;
        std::fill(m_paints.begin(), m_paints.end(), 0);
        return paints;
    }
    int TakePasses() {
        const int passes = static_cast<int>(m_passes.size());
        m_passes.clear();
        return passes;
    }

private:
    QWidget* m_window;
    std::vector<QWidget*> m_pictures;
    std::vector<int> m_paints = std::vector<int>(kMembers, 0);
    std::vector<bool> m_resized = std::vector<bool>(kMembers, false);
    int m_pass = 0;
    std::set<int> m_passes;
};

void ClickPageButton(CPlayControlTab* page, int id) {
    CWnd* button = page->GetDlgItem(id);
    ASSERT_TRUE(button && button->GetQWidget());
    QTest::mouseClick(button->GetQWidget(), Qt::LeftButton);
}

class GroupStepPaintFlow : public ProgramTest {};

TEST_F(GroupStepPaintFlow, EachStepPaintsEveryMemberOnceAndAllOfThemTogether) {
    QByteArray list;
    for (int i = 0; i < kMembers; ++i) {
        TestAviLayout layout;
        layout.width = 48;
        layout.height = 32;
        layout.frames = kFrames;
        const QString name = QStringLiteral("member%1.avi").arg(i);
        ASSERT_TRUE(WriteTestAvi(WorkPath(name), layout));
        list += name.toUtf8() + '\n';
    }
    const QString groupPath = WorkPath(QStringLiteral("four.playgrp"));
    {
        QFile file(groupPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(list);
    }
    CMainFrame* main = StartProgram({groupPath});
    ASSERT_NE(main, nullptr);
    auto* window = static_cast<QMainWindow*>(main->GetQWidget());
    CMeasurementView* group = nullptr;
    CPlayControlTab* page = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        group = FindWindowOf<CMeasurementView>();
        page = FindWindowOf<CPlayControlTab>();
        return group && page && page->GetQWidget()->isVisible() &&
               group->GetMemberCount() == kMembers && group->GetMemberPlayback(kMembers - 1);
    }));
    std::vector<QWidget*> pictures;
    for (int i = 0; i < kMembers; ++i) {
        auto* video = dynamic_cast<CVidView*>(group->GetMemberPlayback(i));
        ASSERT_TRUE(video && video->GetStreamWnd());
        ASSERT_EQ(video->GetStreamWnd()->GetQWidget()->window(), window)
            << "the members paint in the main window";
        pictures.push_back(video->GetStreamWnd()->GetQWidget());
    }
    MemberPaints paints(window, pictures);
    // The window takes the screen's size and lays its members out as it opens; a step taken
    // first paints whatever that left waiting.
    const QSize screen = window->screen()->availableGeometry().size();
    const int opened = PageFrame(page);
    ASSERT_NO_FATAL_FAILURE(ClickPageButton(page, kStepButton));
    QSize sizes[kMembers];
    ASSERT_TRUE(WaitFor([&] {
        bool same = window->size() == screen && paints.Settled();
        for (int i = 0; i < kMembers; ++i) {
            same = same && sizes[i] == pictures[static_cast<size_t>(i)]->size();
            sizes[i] = pictures[static_cast<size_t>(i)]->size();
        }
        return same && PageFrame(page) == opened + 1;
    })) << "the window did not settle";
    const int start = SettledFrame(page);
    paints.TakePaints();
    paints.TakePasses();
    const std::vector<int> once(kMembers, 1);

    for (int step = 1; step <= kSteps; ++step) {
        SCOPED_TRACE(step);
        ASSERT_NO_FATAL_FAILURE(ClickPageButton(page, kStepButton));
        ASSERT_TRUE(
            WaitFor([&] { return PageFrame(page) == start + step && paints.EachPainted(1); }));
        EXPECT_EQ(paints.TakePaints(), once) << "paints of each member";
        EXPECT_EQ(paints.TakePasses(), 1) << "paints of the window that showed members";
    }

    // Played, each frame shown is one paint of each member, all in one pass.
    const int from = PageFrame(page);
    ASSERT_NO_FATAL_FAILURE(ClickPageButton(page, kPlayButton));
    ASSERT_TRUE(WaitFor([&] { return PageFrame(page) >= from + 30; }));
    ASSERT_NO_FATAL_FAILURE(ClickPageButton(page, kStopButton));
    const int shown = SettledFrame(page) - from;
    ASSERT_TRUE(WaitFor([&] { return paints.EachPainted(shown); })) << "frames shown " << shown;
    EXPECT_EQ(paints.TakePaints(), std::vector<int>(kMembers, shown)) << "frames shown " << shown;
    EXPECT_EQ(paints.TakePasses(), shown);

    QAction* exit = FindItem(window, QStringLiteral("File/Exit"));
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    ASSERT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
    EXPECT_EQ(m_app.ExitInstance(), 0);
}

}  // namespace
