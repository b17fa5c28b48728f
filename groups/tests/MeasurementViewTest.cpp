/*
 * Tests the group view that keeps member playback windows in step. Each test attaches fake
 * playback members, each in a frame of its own, under a view made in SetUp. It moves them through
 * SynchronizeToFrame, play-control commands or callbacks, then reads back frames, in and out
 * points, zeros and menu states. The member added last sits on top and is the reference, unless a
 * source is named or the settings come from the slowest member. Others follow by time since their
 * zero point, or since a synchronisation mark, with frames truncated towards zero.
 */
#include "groups/MeasurementView.h"
#include "platform/framework/ResourceChain.h"
#include "resources/ProgramResources.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/MessageMap.h"
#include "shell/ViewChildedFrame.h"
#include "testsupport/IsolatedTest.h"
#include "views/IPlayBar.h"
#include "views/PlaybackView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A member that answers a zero point of its own and can run code when it is moved.
class CFakePlayback : public CPlaybackView {
public:
    // Reports the fake's own zero and 1 as success, so the group reads whatever a test set.
    int GetFirstFrameNumber(int* first) const override {
        if (first)
            *first = zero;
        return 1;
    }
    // Counts every move, including those the group makes, then runs onMove after the base has
    // taken the frame, so a callback sees the new frame.
    void SetCurrentFrame(int frame, int force) override {
        ++moves;
        CPlaybackView::SetCurrentFrame(frame, force);
        if (onMove)
            onMove(frame);
    }

    // Videos and data files keep their zero each in their own way; the group only asks.
    BOOL SetZeroFrame(int frame) override {
        zero = frame;
        return TRUE;
    }

    int zero = 0;
    int moves = 0;
    // Runs after each move; empty by default.
    std::function<void(int)> onMove;
};

// A member frame that remembers what the group told it.
class CMemberFrame : public CViewChildedFrame {
    DECLARE_MESSAGE_MAP()

public:
    // wParam carries the window that moved the member and lParam the frame; movedTo stays -1 when
    // no message came.
    LRESULT OnMemberMoved(WPARAM wParam, LPARAM lParam) {
        movedBy = reinterpret_cast<CWnd*>(wParam);
        movedTo = static_cast<int>(lParam);
        return 0;
    }

    CWnd* movedBy = nullptr;
    int movedTo = -1;
};

BEGIN_MESSAGE_MAP(CMemberFrame, CViewChildedFrame)
ON_MESSAGE(kMemberFrameMovedMessage, OnMemberMoved)
END_MESSAGE_MAP()

// A menu item that remembers what the update handler made of it.
class CProbe : public CCmdUI {
public:
    // m_nID is the command the update handler is asked about.
    explicit CProbe(UINT id) { m_nID = id; }
    void Enable(BOOL bOn) override {
        enabled = bOn;
        CCmdUI::Enable(bOn);
    }
    void SetCheck(int nCheck) override {
        checked = nCheck;
        CCmdUI::SetCheck(nCheck);
    }
    // -1 means the handler never called Enable or SetCheck.
    int enabled = -1;
    int checked = -1;
};

// Settings of one member, in brace-list order: rate in frames per second, zero frame, whether a
// mark is on, the mark's frame, base sync on or off, source name (empty for none) and frame count.
struct Member {
    double rate = 1000;
    int zero = 0;
    int markOn = 0;
    int mark = 0;
    int baseSync = 1;
    const char* name = "group";
    int count = 1000;
};

class MeasurementViewTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        m_host = std::make_unique<CWnd>();
        ASSERT_TRUE(
            m_host->Create(nullptr, QString(), WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        m_view = new CMeasurementView;
        // The group view fills a pane of the host, and OnInitialUpdate is called by hand so the
        // view is ready before members are added.
        ASSERT_TRUE(m_view->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400),
                                   m_host.get(), AFX_IDW_PANE_FIRST));
        m_view->OnInitialUpdate();
    }

    void TearDown() override {
        m_host->DestroyWindow();
        m_host.reset();
        IsolatedTest::TearDown();
    }

    // A member in a new frame of the group, now the top-most one.
    CFakePlayback* Add(const Member& m, int type = CPlaybackView::kVideoMember) {
        auto* frame = new CMemberFrame;
        EXPECT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
        auto* playback = new CFakePlayback;
        EXPECT_TRUE(playback->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 40),
                                     frame, AFX_IDW_PANE_FIRST));
        frame->SetActiveView(playback, FALSE);
        // Attaching makes the frame the group's top-most child, so the member added last is the
        // active one.
        CViewChildedFrame::AttachToParentView(m_view, frame);
        frame->ShowWindow(SW_SHOW);
        // Each member gets the next id, starting at 1, which SourceIdOf and FindPlayback look up
        // together with the type.
        playback->SetGroupMember(type, ++m_nextId, 0, 0);
        playback->SetFrameRate(m.rate);
        playback->SetFrameCount(m.count);
        playback->zero = m.zero;
        playback->SetFrameNumberOrigin(m.markOn, m.mark);
        playback->SetBaseSync(m.baseSync);
        // An empty name leaves the member without a source name, which the sync cases show counts
        // as no base sync.
        if (m.name[0])
            playback->SetSourceName(QString::fromLatin1(m.name) + ".avi");
        return playback;
    }

    static CMemberFrame* FrameOf(CPlaybackView* playback) {
        // Every member's frame is a CMemberFrame made by Add, which is why the static cast holds.
        return static_cast<CMemberFrame*>(playback->GetParentFrame());
    }

    std::unique_ptr<CWnd> m_host;
    CMeasurementView* m_view = nullptr;
    int m_nextId = 0;
};

// Moving the top member to frame moves the member below it (expected -1: left alone).
struct SyncCase {
    const char* what;
    Member other;
    Member top;
    int frame;
    int expected;
};

TEST_F(MeasurementViewTest, ThePictureShowsBehindTheMemberWindows) {
    CProgramResources::Register();
    const QImage picture = CResourceChain::LoadBitmap(CMeasurementView::kBackgroundBitmap);
    ASSERT_FALSE(picture.isNull());
    // A view made before its picture was known shows none: a new one is made.
    m_view->DestroyWindow();
    m_view = new CMeasurementView;
    ASSERT_TRUE(m_view->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300),
                               m_host.get(), AFX_IDW_PANE_FIRST));
    // The grab is what the view paints; at 200 by 300, the picture is stretched to fill it.
    const QImage shown = m_view->GetQWidget()->grab().toImage();
    // The picture stretched over the view, its top at the top and its bottom at the bottom.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b)) <=
               12;
    };
    // Column 100 is the view's middle. It is matched against the picture's middle column on the
    // first and last rows.
    EXPECT_TRUE(near(shown.pixel(100, 1), picture.pixel(picture.width() / 2, 0)));
    EXPECT_TRUE(
        near(shown.pixel(100, 298), picture.pixel(picture.width() / 2, picture.height() - 1)));
}

TEST_F(MeasurementViewTest, AViewDestroyedBeforeTheEventLoopTurnsIsNotReadAgain) {
    // A group whose file fails to open is closed before its view's first turn of the event
    // loop; the view's read of the pending group must not reach the freed view (the sanitizers
    // of the test build report it).
    auto* view = new CMeasurementView;
    ASSERT_TRUE(view->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 40),
                             m_host.get(), AFX_IDW_PANE_FIRST + 1));
    view->OnInitialUpdate();
    // QPointer turns null when the widget is deleted, so it can still be checked after the view is
    // gone.
    QPointer<QWidget> widget = view->GetQWidget();
    view->DestroyWindow();
    // Pending events run first, then deferred deletes are flushed, so anything the view posted has
    // had its turn.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());
}

TEST_F(MeasurementViewTest, MembersFollowByTimeSinceZeroOrSynchronisationMark) {
    // Worked numbers, with the other member at 500 fps and zero 40 and the top one at 1000 fps and
    // zero 100. Frame 600 is 0.5 s, 250 frames, so 290. Frame 50 gives -25, so 15. Frame 99 gives
    // -0.5, truncated to 0, so 40 rather than 39. Zero 500 with frame 0 gives -250, before the
    // recording. With marks, (110-10)*500/1000+300 = 350 and (800-400)*250/1000+20 = 120.
    const SyncCase cases[] = {
        {"base sync: trunc(r2 (f - z1) / r1) + z2", {500, 40}, {1000, 100}, 600, 290},
        {"before the zero point the time counts backwards", {500, 40}, {1000, 100}, 50, 15},
        {"truncates towards zero, not down", {500, 40}, {1000, 100}, 99, 40},
        {"a target before the recording moves nothing", {500, 0}, {1000, 500}, 0, -1},
        {"another source name is not followed", {500, 40, 0, 0, 1, "other"}, {1000, 100}, 600, -1},
        {"a member without base sync is not followed", {500, 40, 0, 0, 0}, {1000, 100}, 600, -1},
        {"without base sync or mark the reference moves alone",
         {500, 40},
         {1000, 100, 0, 0, 0},
         600,
         -1},
        {"an empty source name is no base sync",
         {500, 40, 0, 0, 1, ""},
         {1000, 100, 0, 0, 1, ""},
         600,
         -1},
        {"a synchronisation mark wins over base sync",
         {500, 40, 1, 300},
         {1000, 100, 1, 10},
         110,
         350},
        {"marks synchronise without base sync", {250, 0, 1, 20, 0}, {1000, 0, 1, 400, 0}, 800, 120},
    };
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Only a frame other than the last one moves the reference.
        m_view->SynchronizeToFrame(c.frame + 1, 0, -1, 0);
        CFakePlayback* other = Add(c.other);
        // A known frame of 7 shows whether the member was moved.
        other->SetCurrentFrame(7, 0);
        CFakePlayback* top = Add(c.top);
        m_view->SynchronizeToFrame(c.frame, 0, -1, 1);
        EXPECT_EQ(top->GetCurrentFrame(), c.frame);
        EXPECT_EQ(m_view->GetPlayControl().GetCurrentFrame(), c.frame);
        EXPECT_EQ(other->GetCurrentFrame(), c.expected < 0 ? 7 : c.expected);
        // The member's frame hears of each move the group makes, with the group view as the mover;
        // otherwise movedTo stays -1.
        EXPECT_EQ(FrameOf(other)->movedTo, c.expected);
        if (c.expected >= 0) {
            EXPECT_EQ(FrameOf(other)->movedBy, m_view);
        }
        // Destroying both frames leaves the next case with an empty group.
        FrameOf(top)->DestroyWindow();
        FrameOf(other)->DestroyWindow();
    }
}

// A member of the reference's rate shows each frame the reference shows, shifted by the
// difference of their zeros or marks: a time computed from one frame and rate never lands a
// rounding error short of the frame it stands for.
TEST_F(MeasurementViewTest, AMemberOfTheReferencesRateFollowsItFrameByFrame) {
    // Shifts follow from the zeros or marks: 5 less 20 is -15, 40 less 100 is -60, and marks 50
    // less 40 is +10.
    const struct {
        const char* what;
        Member other;
        Member top;
        int shift;  // the member's frame less the reference's
    } cases[] = {
        {"25 fps, one zero", {25, 0}, {25, 0}, 0},
        {"30 fps, zeros apart", {30, 5}, {30, 20}, -15},
        {"29.97 fps", {29.97, 0}, {29.97, 0}, 0},
        {"1000 fps", {1000, 40}, {1000, 100}, -60},
        {"marks at 30 fps", {30, 0, 1, 50}, {30, 0, 1, 40}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFakePlayback* other = Add(c.other);
        CFakePlayback* top = Add(c.top);
        int behind = 0;
        // Three hundred consecutive frames give truncation many chances to fall one frame short;
        // every frame of the reference is checked.
        for (int frame = 100; frame < 400; ++frame) {
            m_view->SynchronizeToFrame(frame, 0, -1, 1);
            ASSERT_EQ(top->GetCurrentFrame(), frame);
            behind += other->GetCurrentFrame() != frame + c.shift;
        }
        EXPECT_EQ(behind, 0) << "frames the member was not on";
        FrameOf(top)->DestroyWindow();
        FrameOf(other)->DestroyWindow();
    }
}

// A window that is no member standing in front (a record controller in a project) leaves the
// member in front of the others the one the group's play control moves.
TEST_F(MeasurementViewTest, AWindowInFrontThatIsNoMemberLeavesTheTopMemberInCharge) {
    CFakePlayback* below = Add({500, 0});
    CFakePlayback* top = Add({1000, 0});
    // A frame holding a group view rather than a playback is no member of this group.
    auto* window = new CMemberFrame;
    ASSERT_TRUE(window->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    auto* inside = new CMeasurementView;
    ASSERT_TRUE(inside->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 40),
                               window, AFX_IDW_PANE_FIRST));
    window->SetActiveView(inside, FALSE);
    CViewChildedFrame::AttachToParentView(m_view, window);
    window->ShowWindow(SW_SHOW);
    // The non-member window is the group's first child, in front of both members.
    ASSERT_EQ(m_view->GetContainer()->GetFirstChildView(), inside);

    EXPECT_EQ(m_view->GetActivePlaybackView(), top);
    m_view->SynchronizeToFrame(300, 0, -1, 1);
    EXPECT_EQ(top->GetCurrentFrame(), 300);
    // Frame 300 at 1000 fps is 0.3 s, which is frame 150 at 500 fps.
    EXPECT_EQ(below->GetCurrentFrame(), 150);
    for (CWnd* frame : {static_cast<CWnd*>(window), static_cast<CWnd*>(FrameOf(top))})
        frame->DestroyWindow();
    // Once the windows in front are gone, the remaining member takes charge; with none left, there
    // is no active playback.
    EXPECT_EQ(m_view->GetActivePlaybackView(), below);
    FrameOf(below)->DestroyWindow();
    EXPECT_EQ(m_view->GetActivePlaybackView(), nullptr);
}

TEST_F(MeasurementViewTest, NamedPlaybackIsTheReferenceAndPropagationIsOptional) {
    CFakePlayback* named = Add({500, 0});
    CFakePlayback* other = Add({1000, 0});
    ASSERT_EQ(m_view->GetActivePlaybackView(), other);

    // Naming a member by type and id makes it the reference even though another member is on top.
    // Frame 100 at 500 fps is 0.2 s, which is frame 200 at 1000 fps.
    m_view->SynchronizeToFrame(100, CPlaybackView::kVideoMember,
                               CMeasurementView::SourceIdOf(named), 1);
    EXPECT_EQ(named->GetCurrentFrame(), 100);
    EXPECT_EQ(other->GetCurrentFrame(), 200);

    // Type 0 and id -1 name no member, so the top one is the reference; the last argument, 0,
    // leaves the others where they are.
    m_view->SynchronizeToFrame(150, 0, -1, 0);
    EXPECT_EQ(other->GetCurrentFrame(), 150);
    EXPECT_EQ(named->GetCurrentFrame(), 100) << "nothing propagates without the flag";
    // The lookup needs the type as well as the id: the named member's id under the data type finds
    // nothing.
    EXPECT_EQ(m_view->FindPlayback(CPlaybackView::kDataMember, CMeasurementView::SourceIdOf(named)),
              nullptr);
}

TEST_F(MeasurementViewTest, ReferenceFollowsThePlayControlLimits) {
    // A count of 400 makes 399 the last frame.
    CFakePlayback* top = Add({1000, 0, 0, 0, 1, "group", 400});
    m_view->GetPlayControl().SetInLimit(TRUE, 20);
    m_view->GetPlayControl().SetOutLimit(TRUE, 300);
    // The play control's limits reach the reference when the group next synchronises.
    m_view->SynchronizeToFrame(50, 0, -1, 1);
    int frame = -1;
    EXPECT_EQ(top->GetInPoint(&frame), 1);
    EXPECT_EQ(frame, 20);
    EXPECT_EQ(top->GetOutPoint(&frame), 1);
    EXPECT_EQ(frame, 300);

    // Turning the in limit off clears the reference's in point to 0. An out limit of 0 counts as
    // none, so the out point goes back to the last frame.
    m_view->GetPlayControl().SetInLimit(FALSE, 20);
    m_view->GetPlayControl().SetOutLimit(TRUE, 0);
    m_view->SynchronizeToFrame(60, 0, -1, 1);
    EXPECT_EQ(top->GetInPoint(&frame), 0);
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(top->GetOutPoint(&frame), 0);
    EXPECT_EQ(frame, 399) << "an out limit of 0 is no limit";
}

TEST_F(MeasurementViewTest, SlowestSourceControlsWhenTheSettingsComeFromIt) {
    CFakePlayback* slowA = Add({500, 0, 0, 0, 1, "group", 500});
    CFakePlayback* slowB = Add({500, 0, 0, 0, 1, "group", 600});
    // This 250 fps member is named other, so it never counts as synced with the group.
    Add({250, 0, 0, 0, 1, "other", 250});
    CFakePlayback* fast = Add({1000, 0, 0, 0, 1, "group", 1000});

    // By default the top member, fast, controls.
    EXPECT_EQ(m_view->GetControllingPlayback(), fast);
    // Only members sharing the source name count. Of the two at 500 fps, slowB, added later and so
    // higher, wins.
    EXPECT_EQ(m_view->FindSlowestSynced(fast->GetSourceName()), slowB)
        << "a tie keeps the upper one";

    // The menu command switches the source; the play control then counts in the slow one's
    // frames.
    ASSERT_TRUE(m_view->OnCmdMsg(32947, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(m_view->GetSettingsSource(), CMeasurementView::kSettingsFromSlowest);
    EXPECT_EQ(m_view->GetControllingPlayback(), slowB);
    slowB->SetCurrentFrame(42, 0);
    // RefreshPlayControl copies the controlling member's frame into the play control.
    m_view->RefreshPlayControl();
    EXPECT_EQ(m_view->GetPlayControl().GetCurrentFrame(), 42);

    // Frames are now counted in slowB's 500 fps. Both slow members go to 100 and the 1000 fps
    // member to 200.
    m_view->SynchronizeToFrame(100, 0, -1, 1);
    EXPECT_EQ(slowB->GetCurrentFrame(), 100);
    EXPECT_EQ(slowA->GetCurrentFrame(), 100);
    EXPECT_EQ(fast->GetCurrentFrame(), 200);

    // A data time given in another rate is converted to the slowest member's frames first.
    m_view->OnDataTimeChanged(300, 1, 1500.0, fast->GetSourceName());
    // Frame 300 at 1500 fps is 0.2 s, which is frame 100 at 500 fps, so no member moves.
    EXPECT_EQ(slowB->GetCurrentFrame(), 100);
    EXPECT_EQ(fast->GetCurrentFrame(), 200);

    // Command 32946 gives control back to the top member.
    ASSERT_TRUE(m_view->OnCmdMsg(32946, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(m_view->GetControllingPlayback(), fast);
}

TEST_F(MeasurementViewTest, RewindAndFastForwardStopAtTheZeroFrame) {
    struct Case {
        int zero;
        int from;
        UINT command;
        int expected;
    };
    // A count of 1000 makes 999 the last frame. Rewind stops on the zero from after it, and goes
    // to 0 from before it or on it. Fast-forward stops on the zero from before it, and otherwise
    // runs to 999. A zero at 0 or past the last frame leaves only the ends.
    const Case cases[] = {
        {200, 350, PlayControlId::kRew, 200},  {200, 150, PlayControlId::kRew, 0},
        {200, 150, PlayControlId::kFFwd, 200}, {200, 350, PlayControlId::kFFwd, 999},
        {0, 350, PlayControlId::kRew, 0},      {0, 350, PlayControlId::kFFwd, 999},
        {1000, 50, PlayControlId::kFFwd, 999}, {200, 200, PlayControlId::kRew, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "zero " << c.zero << " from " << c.from << " command " << c.command);
        CFakePlayback* top = Add({1000, c.zero});
        // The group is put on the start frame first, so the command starts from it.
        m_view->SynchronizeToFrame(c.from, 0, -1, 1);
        ASSERT_TRUE(m_view->OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(m_view->GetPlayControl().GetCurrentFrame(), c.expected);
        EXPECT_EQ(top->GetCurrentFrame(), c.expected) << "the group moved with the play control";
        // The command synchronises the group and records the target as its last frame.
        EXPECT_EQ(m_view->GetLastSynchronizedFrame(), c.expected);
        FrameOf(top)->DestroyWindow();
    }
}

TEST_F(MeasurementViewTest, NestedSynchronisationReturnsAtOnce) {
    CFakePlayback* other = Add({1000, 0});
    CFakePlayback* top = Add({1000, 0});
    // A member whose move reports back into the group, as a member's callbacks do.
    top->onMove = [this](int frame) { m_view->SynchronizeToFrame(frame + 500, 0, -1, 1); };
    // The nested call, to frame 600, returns without effect: top moves once, and the other member
    // and the last frame stay at 100.
    m_view->SynchronizeToFrame(100, 0, -1, 1);
    EXPECT_EQ(top->moves, 1);
    EXPECT_EQ(top->GetCurrentFrame(), 100);
    EXPECT_EQ(other->GetCurrentFrame(), 100);
    EXPECT_EQ(m_view->GetLastSynchronizedFrame(), 100);

    // The guard is released: the next step runs.
    top->onMove = nullptr;
    m_view->SynchronizeToFrame(120, 0, -1, 1);
    EXPECT_EQ(other->GetCurrentFrame(), 120);
}

TEST_F(MeasurementViewTest, AStepLeavesMembersWhoseFrameStaysAlone) {
    CFakePlayback* slow = Add({250, 0});
    CFakePlayback* top = Add({1000, 0});
    ASSERT_EQ(m_view->GetActivePlaybackView(), top);
    // Four steps of the top one are one frame of the slow one: it moves on the first step and
    // again where its frame changes, and is not asked to read or paint the same frame between.
    const int before = slow->moves;
    // At 250 fps against 1000, the slow member is at frame/4: 25 for frames 100 to 103 and 26 for
    // 104 to 107. It moves twice while top moves eight times.
    for (int frame = 100; frame <= 107; ++frame) {
        m_view->SynchronizeToFrame(frame, 0, -1, 1);
        EXPECT_EQ(top->GetCurrentFrame(), frame);
        EXPECT_EQ(slow->GetCurrentFrame(), frame / 4);
    }
    EXPECT_EQ(slow->moves - before, 2);
    EXPECT_EQ(top->moves, 8);
}

TEST_F(MeasurementViewTest, ThePlayControlMovesTheGroupAndTellsTheTopFrame) {
    CFakePlayback* other = Add({250, 10});
    CFakePlayback* top = Add({1000, 0});
    // Each forward step advances one frame from 0. At 4, the 250 fps member is 4*250/1000 = 1
    // frame past its zero of 10, so 11.
    ASSERT_TRUE(m_view->OnCmdMsg(PlayControlId::kFwd, CN_COMMAND, nullptr, nullptr));
    ASSERT_TRUE(m_view->OnCmdMsg(PlayControlId::kFwd, CN_COMMAND, nullptr, nullptr));
    ASSERT_TRUE(m_view->OnCmdMsg(PlayControlId::kFwd, CN_COMMAND, nullptr, nullptr));
    ASSERT_TRUE(m_view->OnCmdMsg(PlayControlId::kFwd, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(top->GetCurrentFrame(), 4);
    EXPECT_EQ(other->GetCurrentFrame(), 11);
    EXPECT_EQ(FrameOf(top)->movedTo, 4) << "the top frame's own play bar follows";
}

TEST_F(MeasurementViewTest, WindowsOpenedForTheGroupGetItsFrameChangedCallback) {
    CFakePlayback* top = Add({1000, 0});
    IPlayGroupView* groupView = m_view;
    FrameChangedFn fn = nullptr;
    void* context = nullptr;
    // The group hands out a function and a context through which members report their own moves.
    ASSERT_TRUE(groupView->GetMemberFrameChangedCallback(&fn, &context));
    ASSERT_NE(fn, nullptr);

    // A window that moves on its own reports through the callback; the play control follows.
    top->CPlaybackView::SetCurrentFrame(37, 1);
    ASSERT_NE(m_view->GetPlayControl().GetCurrentFrame(), 37);
    fn(context, 37);
    EXPECT_EQ(m_view->GetPlayControl().GetCurrentFrame(), 37);
}

TEST_F(MeasurementViewTest, AutoBracketKeepsPointsInsideEachMember) {
    struct Case {
        int zero;
        int count;
        int in;
        int out;
    };
    // Each member has 1000 frames. Fifteen either side of zero 100 gives 85 and 115; zero 5 clamps
    // the in point to 0, and zero 995 clamps the out point to 999.
    const Case cases[] = {{100, 1000, 85, 115}, {5, 1000, 0, 20}, {995, 1000, 980, 999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zero);
        CFakePlayback* unmarked = Add({1000, c.zero, 0, 0, 1, "group", c.count});
        // A mark that is on makes a member bracketed; the points are set around its zero, not its
        // mark frame.
        CFakePlayback* marked = Add({1000, c.zero, 1, 0, 1, "group", c.count});
        CFakePlayback* top = Add({1000, c.zero, 1, 0, 1, "group", c.count});
        m_view->AutoBracket(15);
        for (CFakePlayback* member : {marked, top}) {
            int frame = -1;
            EXPECT_EQ(member->GetInPoint(&frame), 1);
            EXPECT_EQ(frame, c.in);
            EXPECT_EQ(member->GetOutPoint(&frame), 1);
            EXPECT_EQ(frame, c.out);
        }
        EXPECT_EQ(unmarked->GetInPoint(nullptr), 0) << "only marked members are bracketed";
        for (CFakePlayback* member : {unmarked, marked, top})
            FrameOf(member)->DestroyWindow();
    }
}

TEST_F(MeasurementViewTest, SimplePlayBarMessagesReachThePlayControl) {
    CFakePlayback* top = Add({1000, 0});
    m_view->GetPlayControl().SetInLimit(TRUE, 30);
    // The in limit reaches the member on this synchronisation, and the assertion below checks that
    // it did.
    m_view->SynchronizeToFrame(40, 0, -1, 1);
    ASSERT_EQ(top->GetInPoint(nullptr), 1);
    // The bar's reset of its markers, sent to the group's view, resets the play control's
    // limits and the group follows.
    m_view->SendMessage(kPlayBarResetLimits, 0, 0);
    EXPECT_FALSE(m_view->GetPlayControl().GetInLimit(nullptr));
    EXPECT_EQ(top->GetInPoint(nullptr), 0);
}

TEST_F(MeasurementViewTest, MenuStatesFollowTheViewsSettings) {
    CProbe snapkeep(32860);
    snapkeep.DoUpdate(m_view, TRUE);
    EXPECT_EQ(snapkeep.enabled, FALSE) << "the one-step save has nothing to save";

    // Auto-arrange starts checked, and command 32892 toggles it off.
    CProbe autoArrange(32892);
    autoArrange.DoUpdate(m_view, TRUE);
    EXPECT_EQ(autoArrange.checked, 1);
    ASSERT_TRUE(m_view->OnCmdMsg(32892, CN_COMMAND, nullptr, nullptr));
    autoArrange.DoUpdate(m_view, TRUE);
    EXPECT_EQ(autoArrange.checked, 0);

    CProbe fromActive(32946);
    CProbe fromSlowest(32947);
    // After the switch to the slowest member only its item is checked; the two items act as a
    // pair.
    ASSERT_TRUE(m_view->OnCmdMsg(32947, CN_COMMAND, nullptr, nullptr));
    fromActive.DoUpdate(m_view, TRUE);
    fromSlowest.DoUpdate(m_view, TRUE);
    EXPECT_EQ(fromActive.checked, 0);
    EXPECT_EQ(fromSlowest.checked, 1);

    // Commands the group answers without acting: enabled, and the gatherer's marks unchecked
    // while its counters stand at zero.
    const struct {
        UINT id;
        int checked;  // -1: not a check mark
    } quiet[] = {{32848, -1}, {32863, -1}, {32864, -1}, {32957, 0}, {32958, 0}};
    for (const auto& q : quiet) {
        SCOPED_TRACE(q.id);
        EXPECT_TRUE(m_view->OnCmdMsg(q.id, CN_COMMAND, nullptr, nullptr));
        CProbe probe(q.id);
        probe.DoUpdate(m_view, TRUE);
        // Either -1 or TRUE is accepted, since a handler may leave Enable uncalled.
        EXPECT_NE(probe.enabled, FALSE);
        EXPECT_EQ(probe.checked, q.checked);
    }
}

TEST_F(MeasurementViewTest, ZeroMakesTheCurrentFrameTheZeroOfEverySyncedMember) {
    struct Case {
        const char* what;
        Member member;
        int type;
        bool zeroed;
    };
    // Each member sits on frame 40 with zero 7; the top one sits on 25 with zero 3.
    const Case cases[] = {
        {"a video of the same name", {1000, 7}, CPlaybackView::kVideoMember, true},
        {"a data file of the same name", {1000, 7}, CPlaybackView::kDataMember, true},
        {"a member of another name",
         {1000, 7, 0, 0, 1, "other"},
         CPlaybackView::kDataMember,
         false},
        {"a member without base sync", {1000, 7, 0, 0, 0}, CPlaybackView::kVideoMember, false},
    };
    std::vector<CFakePlayback*> members;
    for (const Case& c : cases) {
        members.push_back(Add(c.member, c.type));
        // The base SetCurrentFrame places members without counting moves.
        members.back()->CPlaybackView::SetCurrentFrame(40, 0);
    }
    CFakePlayback* top = Add({1000, 3}, CPlaybackView::kDataMember);
    top->CPlaybackView::SetCurrentFrame(25, 0);
    // OnZero zeroes the top member at its own frame, 25. Each member sharing its source name with
    // base sync is zeroed at its own frame, 40, whatever its type; the rest keep 7.
    m_view->OnZero();
    EXPECT_EQ(top->zero, 25);
    for (size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(members[i]->zero, cases[i].zeroed ? 40 : 7) << cases[i].what;
}

TEST_F(MeasurementViewTest, GraphNumberingCommandsActOnADataPlaybackOnTop) {
    CProbe videoCentric(32847);
    CProbe dataCentric(32846);
    // A video on top has no graph to number.
    Add({1000, 0});
    videoCentric.DoUpdate(m_view, TRUE);
    dataCentric.DoUpdate(m_view, TRUE);
    EXPECT_EQ(videoCentric.enabled, FALSE);
    EXPECT_EQ(dataCentric.enabled, FALSE);

    // A data member on top makes both commands available.
    CFakePlayback* data = Add({1000, 0}, CPlaybackView::kDataMember);
    int notified = 0;
    // The callback counts redraw notifications through the context pointer.
    data->SetFrameChangedCallback([](void* count, int) { ++*static_cast<int*>(count); }, &notified);
    struct Step {
        UINT command;
        int mode;
    };
    // Command 0 only checks the starting mode, 0. Then 32846 sets mode 1 and 32847 sets mode 0
    // again, and the checked item tracks the mode.
    for (const Step& s : {Step{0, 0}, Step{32846, 1}, Step{32847, 0}}) {
        SCOPED_TRACE(s.command);
        if (s.command) {
            ASSERT_TRUE(m_view->OnCmdMsg(s.command, CN_COMMAND, nullptr, nullptr));
            EXPECT_GT(notified, 0) << "the graph is drawn again";
            notified = 0;
        }
        EXPECT_EQ(data->GetGraphNumberingMode(), s.mode);
        videoCentric.DoUpdate(m_view, TRUE);
        dataCentric.DoUpdate(m_view, TRUE);
        EXPECT_EQ(videoCentric.enabled, TRUE);
        EXPECT_EQ(dataCentric.enabled, TRUE);
        EXPECT_EQ(videoCentric.checked, s.mode == 0 ? 1 : 0);
        EXPECT_EQ(dataCentric.checked, s.mode == 1 ? 1 : 0);
    }
}

TEST_F(MeasurementViewTest, ExtraValueIsKeptForTheCaller) {
    EXPECT_EQ(m_view->GetExtraValue(), 0);
    // SetExtraValue returns the value it stores, negatives included.
    EXPECT_EQ(m_view->SetExtraValue(-7), -7);
    EXPECT_EQ(m_view->GetExtraValue(), -7);
    IPlayGroupMembers* members = m_view;
    // The view from SetUp has no document, so the member count is -1 and no member can be fetched.
    EXPECT_EQ(members->GetMemberCount(), -1) << "no document";
    EXPECT_EQ(members->GetMemberPlayback(0), nullptr);
}

}  // namespace
