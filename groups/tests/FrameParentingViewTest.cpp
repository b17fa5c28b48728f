/*
 * Exercises CFrameParentingView, a view that hosts frame windows inside itself. The tests cover
 * walking the hosted frames from the top of the z-order with a cursor, finding their panes,
 * routing commands to the top frame, several layouts, closing, caption activation across nested
 * views, raising a frame on a press, and painting the background. Each test gets a new 602x302
 * view inside an 800x600 host window, and Host attaches frames so that the last one made is on
 * top. CRecordingFrame records the caption look and the commands it receives. Its subclasses
 * differ from it only in runtime class, or in refusing to close.
 */
#include "groups/FrameParentingView.h"

#include "groups/ChildWindowList.h"
#include "platform/framework/DC.h"
#include "platform/framework/MessageMap.h"
#include "shell/ViewChildedFrame.h"
#include "testsupport/IsolatedTest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QStyle>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// A hosted frame that records the caption look it was told and the commands it took.
class CRecordingFrame : public CViewChildedFrame {
    // DYNCREATE lets RUNTIME_CLASS name this class, which the class filters of the view's find and
    // arrange calls need.
    DECLARE_DYNCREATE(CRecordingFrame)
    DECLARE_MESSAGE_MAP()

public:
    // Records wParam as it arrives; the tests read 1 as an active caption and 0 as an inactive
    // one.
    LRESULT OnNcActivate(WPARAM wParam, LPARAM) {
        captionActive = static_cast<int>(wParam);
        return 1;
    }
    void OnFileClose() { ++fileCloses; }
    void OnOther() { ++others; }

    // -1 means the frame was never told, so a test can tell a look not yet delivered from an
    // inactive one.
    int captionActive = -1;
    int fileCloses = 0;
    int others = 0;
};

IMPLEMENT_DYNCREATE(CRecordingFrame, CViewChildedFrame)

constexpr UINT kOtherCommand = 33001;
// Mapped by both the view and the recording frame, so tests can see which of them a command
// reaches first; kOtherCommand is mapped only by the frame.
constexpr UINT kViewCommand = 33002;

BEGIN_MESSAGE_MAP(CRecordingFrame, CViewChildedFrame)
ON_MESSAGE(WM_NCACTIVATE, OnNcActivate)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(kOtherCommand, OnOther)
ON_COMMAND(kViewCommand, OnOther)
END_MESSAGE_MAP()

// Two kinds of hosted frames for the two bands of ArrangeChildFrames.
class CBandAFrame : public CRecordingFrame {
    // Differs from CRecordingFrame only in runtime class, which is how ArrangeChildFrames and the
    // class operations pick frames.
    DECLARE_DYNCREATE(CBandAFrame)
};
IMPLEMENT_DYNCREATE(CBandAFrame, CRecordingFrame)

class CBandBFrame : public CRecordingFrame {
    DECLARE_DYNCREATE(CBandBFrame)
};
IMPLEMENT_DYNCREATE(CBandBFrame, CRecordingFrame)

// A hosted frame whose close the user cancels: it stays, and counts the closes it was asked for.
class CKeptFrame : public CRecordingFrame {
    DECLARE_DYNCREATE(CKeptFrame)
    DECLARE_MESSAGE_MAP()

public:
    // Counts the close without calling the base handler, so the frame is never destroyed, as when
    // the user cancels its close question.
    void OnClose() { ++closes; }

    int closes = 0;
};
IMPLEMENT_DYNCREATE(CKeptFrame, CRecordingFrame)

BEGIN_MESSAGE_MAP(CKeptFrame, CRecordingFrame)
ON_WM_CLOSE()
END_MESSAGE_MAP()

// A parenting view with its own command and a File/Close of its own that must never run.
class CTestParentingView : public CFrameParentingView {
    // Its File/Close handler only counts, so a test can show that the command went past the view.
    DECLARE_MESSAGE_MAP()

public:
    void OnOwnCommand() { ++ownCommands; }
    void OnFileClose() { ++fileCloses; }
    // Attaches the image as the view's background picture, which then takes the place of the grey
    // fill.
    void LoadPicture(const QImage& image) { m_backgroundPicture.Attach(image); }

    int ownCommands = 0;
    int fileCloses = 0;
};

BEGIN_MESSAGE_MAP(CTestParentingView, CFrameParentingView)
ON_COMMAND(kViewCommand, OnOwnCommand)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

struct Placement {
    int x, y, cx, cy;
    // The defaulted comparison requires all four fields to match.
    bool operator==(const Placement&) const = default;
};

// googletest prints a failing Placement through this, as (x,y wxh).
void PrintTo(const Placement& p, std::ostream* os) {
    *os << "(" << p.x << "," << p.y << " " << p.cx << "x" << p.cy << ")";
}

class FrameParentingViewTest : public IsolatedTest {
protected:
    // The view's window is kWidth x kHeight, so that W-2 and H-2 divide evenly.
    static constexpr int kWidth = 602;
    // Worked example: (602-2)/3 = 200 and (302-2)/2 = 150 are the cell sizes of five frames tiled
    // vertically.
    static constexpr int kHeight = 302;

    // The host is a visible top-level window, and the view is its child with the first-pane id,
    // sized kWidth x kHeight.
    void SetUp() override {
        IsolatedTest::SetUp();
        m_host = std::make_unique<CWnd>();
        ASSERT_TRUE(
            m_host->Create(nullptr, QString(), WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        m_view = MakeView(m_host.get());
    }

    void TearDown() override {
        m_host->DestroyWindow();
        m_host.reset();
        IsolatedTest::TearDown();
    }

    // Also used to put a view inside a hosted frame; it uses EXPECT rather than ASSERT because the
    // helper returns a value.
    static CTestParentingView* MakeView(CWnd* parent) {
        auto* view = new CTestParentingView;
        EXPECT_TRUE(view->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE,
                                 CRect(0, 0, kWidth, kHeight), parent, AFX_IDW_PANE_FIRST));
        return view;
    }

    // A visible hosted frame placed at (x, y), now the top-most one.
    template <class Frame = CRecordingFrame>
    static Frame* Host(CFrameParentingView* view, int x = 0, int y = 0) {
        // Each call's frame ends up on top, so frames made later come earlier in ZOrder. The 40x30
        // size gives the layouts something to change.
        auto* frame = new Frame;
        EXPECT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
        CViewChildedFrame::AttachToParentView(view, frame);
        frame->MoveWindow(x, y, 40, 30);
        frame->ShowWindow(SW_SHOW);
        return frame;
    }

    // Geometry relative to the parent widget, the coordinates the layouts place frames in.
    static Placement PlacementOf(CWnd* frame) {
        const QRect r = frame->GetQWidget()->geometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }

    // The hosted frames from the top.
    std::vector<CFrameWnd*> ZOrder() {
        // Clears the cursor first so the walk starts at the top frame; GetNextChildFrame returns
        // null after the bottom one.
        std::vector<CFrameWnd*> frames;
        m_view->SetChildFrameCursor(nullptr);
        while (CFrameWnd* frame = m_view->GetNextChildFrame())
            frames.push_back(frame);
        return frames;
    }

    std::unique_ptr<CWnd> m_host;
    CTestParentingView* m_view = nullptr;
};

TEST_F(FrameParentingViewTest, WalkingGoesFromTopAndSkipsOtherWindows) {
    // With nothing hosted, every lookup gives null.
    EXPECT_EQ(m_view->GetNextChildFrame(), nullptr);
    EXPECT_EQ(m_view->GetFirstChildView(), nullptr);
    EXPECT_EQ(m_view->FindChildViewOfClass(nullptr), nullptr);

    CRecordingFrame* bottom = Host(m_view);
    // A plain child window that is no frame, and an owned floating frame: neither is hosted.
    CWnd plain;
    // Neither this plain child with id 7 nor the floating tool window below is a hosted frame, so
    // the walk, the count and the layouts pass over both.
    ASSERT_TRUE(
        plain.Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), m_view, 7));
    auto* floating = new CRecordingFrame;
    ASSERT_TRUE(floating->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    floating->GetQWidget()->setParent(m_view->GetQWidget(), Qt::Tool);
    floating->ShowWindow(SW_SHOW);
    CRecordingFrame* top = Host(m_view);

    EXPECT_EQ(ZOrder(), (std::vector<CFrameWnd*>{top, bottom}));
    // Counting starts after the cursor. With the cursor on the top frame only the bottom one
    // counts, giving 1; the count then leaves the cursor empty, so the second count covers both
    // frames, giving 2.
    m_view->SetChildFrameCursor(top);
    EXPECT_EQ(m_view->CountChildFrames(), 1);
    EXPECT_EQ(m_view->CountChildFrames(), 2) << "the count leaves the cursor empty";

    // Raising the bottom frame changes the walk; the cursor survives GetFirstChildView.
    bottom->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // After the raise, the former bottom frame leads the walk.
    EXPECT_EQ(ZOrder(), (std::vector<CFrameWnd*>{bottom, top}));
    m_view->SetChildFrameCursor(top);
    // No pane is found in these frames, and the cursor stays on top; SetChildFrameCursor returns
    // it as the previous cursor.
    EXPECT_EQ(m_view->GetFirstChildView(), nullptr) << "frames without a view";
    EXPECT_EQ(m_view->SetChildFrameCursor(nullptr), top);

    // Nor is the floating frame ever moved.
    floating->MoveWindow(3, 4, 50, 60);
    const Placement placed = PlacementOf(floating);
    m_view->TileChildFramesHorizontally();
    m_view->CascadeChildFrames();
    m_view->ArrangeChildFrames(nullptr, nullptr, FALSE, FALSE);
    m_view->LayOutChildFramesSideBySide(kWidth, kHeight, FALSE);
    EXPECT_EQ(PlacementOf(floating), placed);
    // Side by side runs last. Two frames share 602 as 301 each, the raised frame on the left and
    // top on the right, with height 302 - 4 = 298.
    EXPECT_EQ(PlacementOf(top), (Placement{kWidth / 2, 0, kWidth / 2, kHeight - 4}));
    floating->DestroyWindow();
}

TEST_F(FrameParentingViewTest, FindsViewsOfHostedFramesAndTheFirstChildView) {
    CRecordingFrame* lower = Host(m_view);
    // The lower frame's pane comes from MakeView and the upper frame's is created directly with
    // the first-pane id. Each is made the active view of its frame.
    auto* lowerView = MakeView(lower);
    lower->SetActiveView(lowerView, FALSE);
    CRecordingFrame* upper = Host(m_view);
    auto* upperView = new CTestParentingView;
    ASSERT_TRUE(upperView->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 9, 9),
                                  upper, AFX_IDW_PANE_FIRST));
    upper->SetActiveView(upperView, FALSE);

    EXPECT_EQ(m_view->GetFirstChildView(), upperView);
    m_view->SetChildFrameCursor(lower);
    // The view is found in the upper frame although the cursor was on the lower one, and the
    // cursor is then left on the frame found.
    EXPECT_EQ(m_view->FindChildViewOfClass(RUNTIME_CLASS(CFrameParentingView)), upperView);
    EXPECT_EQ(m_view->SetChildFrameCursor(nullptr), upper) << "left at the frame found";

    m_view->SetChildFrameCursor(lower);
    // A frame class names no view, so nothing is found and the cursor is put back.
    EXPECT_EQ(m_view->FindChildViewOfClass(RUNTIME_CLASS(CRecordingFrame)), nullptr);
    EXPECT_EQ(m_view->SetChildFrameCursor(nullptr), lower) << "restored when nothing found";
}

// The first child view is the pane of the frame on top, whatever the walk's cursor; a cursor
// left on a frame that has closed since is let go, and the next walk starts from the top.
TEST_F(FrameParentingViewTest, FirstChildViewFollowsTheTopFrameAndLetsGoOfAClosedCursor) {
    CRecordingFrame* lower = Host(m_view);
    CTestParentingView* lowerView = MakeView(lower);
    CRecordingFrame* upper = Host(m_view);
    CTestParentingView* upperView = MakeView(upper);

    m_view->SetChildFrameCursor(upper);
    EXPECT_EQ(m_view->GetFirstChildView(), upperView);
    lower->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(m_view->GetFirstChildView(), lowerView);
    // The cursor stayed on upper, which is now the bottom frame, so no frame follows it.
    EXPECT_EQ(m_view->GetNextChildFrame(), nullptr) << "the cursor stayed on the upper frame";

    m_view->SetChildFrameCursor(upper);
    // The cursor's frame is destroyed while the cursor still names it.
    upper->DestroyWindow();
    EXPECT_EQ(m_view->GetFirstChildView(), lowerView);
    EXPECT_EQ(m_view->GetNextChildFrame(), lower);
}

TEST_F(FrameParentingViewTest, FileCloseSkipsTheContainerAndReachesTheTopFrame) {
    CRecordingFrame* lower = Host(m_view);
    CRecordingFrame* top = Host(m_view);

    // Handled, and only by the top frame: neither the lower frame nor the view's own File/Close
    // runs.
    EXPECT_TRUE(m_view->OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(top->fileCloses, 1);
    EXPECT_EQ(lower->fileCloses, 0);
    EXPECT_EQ(m_view->fileCloses, 0);

    // What the view knows stays with it; what it does not reaches the frame on top.
    EXPECT_TRUE(m_view->OnCmdMsg(kViewCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(m_view->ownCommands, 1);
    EXPECT_EQ(top->others, 0);
    EXPECT_TRUE(m_view->OnCmdMsg(kOtherCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(top->others, 1);
    // A command that nothing maps is left unhandled, so OnCmdMsg returns false.
    EXPECT_FALSE(m_view->OnCmdMsg(33999, CN_COMMAND, nullptr, nullptr));
}

TEST_F(FrameParentingViewTest, FileCloseWithoutHostedFramesIsNotHandled) {
    // With no frame to pass it to, File/Close is unhandled even though the view maps it.
    EXPECT_FALSE(m_view->OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(m_view->fileCloses, 0);
}

// Columns x rows of Tile Horizontally (rows x columns of Tile Vertically) for 0-6 frames.
struct TileCase {
    // lines means columns when tiling horizontally and rows when tiling vertically; perLine is the
    // number of frames in each.
    int frames;
    int lines;
    int perLine;
};

TEST_F(FrameParentingViewTest, TilingTables) {
    // 0 frames means no placements, and 6 frames use the same 2 x 3 grid as 5.
    const TileCase cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 2}, {3, 1, 3},
                              {4, 2, 2}, {5, 2, 3}, {6, 2, 3}};
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.frames);
        // Each case starts from an empty view and puts every frame at (7, 7), so each position
        // checked was set by the tiling.
        for (int i = 0; i < c.frames; ++i)
            Host(m_view, 7, 7);
        const std::vector<CFrameWnd*> frames = ZOrder();
        ASSERT_EQ(static_cast<int>(frames.size()), c.frames);

        m_view->TileChildFramesHorizontally();
        for (int i = 0; i < c.frames; ++i) {
            // Worked example for 5 frames: w = 600 / 2 = 300 and h = 300 / 3 = 100, so frame 2
            // lands in column 0, row 2, at (0, 200). The divisions sit inside the loop, so the
            // 0-frame case never divides by zero.
            const int w = (kWidth - 2) / c.lines;
            const int h = (kHeight - 2) / c.perLine;
            EXPECT_EQ(PlacementOf(frames[i]),
                      (Placement{i / c.perLine * w, i % c.perLine * h, w, h}))
                << "horizontal " << i;
        }
        m_view->TileChildFramesVertically();
        for (int i = 0; i < c.frames; ++i) {
            // Vertical tiling fills rows instead. For 5 frames, w = 600 / 3 = 200 and h = 300 / 2
            // = 150, so frame 3 starts the second row at (0, 150).
            const int w = (kWidth - 2) / c.perLine;
            const int h = (kHeight - 2) / c.lines;
            EXPECT_EQ(PlacementOf(frames[i]),
                      (Placement{i % c.perLine * w, i / c.perLine * h, w, h}))
                << "vertical " << i;
        }
        EXPECT_EQ(ZOrder(), frames) << "tiling keeps the z-order";
        // Destroyed so that the next case counts only its own frames.
        for (CFrameWnd* frame : frames)
            frame->DestroyWindow();
    }
}

TEST_F(FrameParentingViewTest, FiveFramesSpelledOut) {
    for (int i = 0; i < 5; ++i)
        Host(m_view);
    // From the top, f[0] and f[1] take the first column's upper cells when tiled horizontally, and
    // the first row's left cells when tiled vertically.
    const std::vector<CFrameWnd*> f = ZOrder();
    m_view->TileChildFramesHorizontally();
    EXPECT_EQ(PlacementOf(f[2]), (Placement{0, 200, 300, 100}));
    EXPECT_EQ(PlacementOf(f[3]), (Placement{300, 0, 300, 100}));
    EXPECT_EQ(PlacementOf(f[4]), (Placement{300, 100, 300, 100}));
    m_view->TileChildFramesVertically();
    EXPECT_EQ(PlacementOf(f[2]), (Placement{400, 0, 200, 150}));
    EXPECT_EQ(PlacementOf(f[3]), (Placement{0, 150, 200, 150}));
    EXPECT_EQ(PlacementOf(f[4]), (Placement{200, 150, 200, 150}));
}

TEST_F(FrameParentingViewTest, MinimisedAndHiddenFramesInEachLayout) {
    // Made bottom first, so the walk order is first, second, minimised, hidden.
    CRecordingFrame* hidden = Host(m_view, 5, 5);
    hidden->ShowWindow(SW_HIDE);
    CRecordingFrame* minimised = Host(m_view, 6, 6);
    minimised->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(minimised->IsIconic());
    ASSERT_TRUE(minimised->IsWindowVisible());
    CRecordingFrame* second = Host(m_view);
    CRecordingFrame* first = Host(m_view);
    const Placement hiddenAt = PlacementOf(hidden);

    // Side by side counts the minimised frame (visible) but not the hidden one.
    m_view->LayOutChildFramesSideBySide(kWidth, kHeight, TRUE);
    // With TRUE, the three visible frames share 602 as 200 each.
    EXPECT_EQ(PlacementOf(first), (Placement{0, 0, 200, kHeight - 4}));
    EXPECT_EQ(PlacementOf(second), (Placement{200, 0, 200, kHeight - 4}));
    EXPECT_EQ(PlacementOf(minimised), (Placement{400, 0, 200, kHeight - 4}));
    EXPECT_EQ(PlacementOf(hidden), hiddenAt);
    // With FALSE, all four frames share 602 as 150 each, the hidden one last at 3 x 150 = 450.
    m_view->LayOutChildFramesSideBySide(kWidth, kHeight, FALSE);
    EXPECT_EQ(PlacementOf(hidden), (Placement{450, 0, 150, kHeight - 4}));
    // A width of 0 still gives 150-wide frames, the same as 602 with four frames.
    m_view->LayOutChildFramesSideBySide(0, kHeight, FALSE);
    EXPECT_EQ(PlacementOf(first), (Placement{0, 0, 150, kHeight - 4}));

    // The tilings, the cascade and the arrangement place only the two ordinary frames.
    hidden->MoveWindow(5, 5, 40, 30);
    // Hidden and minimised frames are put back at known places, so the checks below show that the
    // other layouts leave them there.
    minimised->MoveWindow(6, 6, 40, 30);
    // Two frames tile horizontally as one column of two rows, 600 x 150 each.
    m_view->TileChildFramesHorizontally();
    EXPECT_EQ(PlacementOf(first), (Placement{0, 0, 600, 150}));
    EXPECT_EQ(PlacementOf(second), (Placement{0, 150, 600, 150}));
    m_view->CascadeChildFrames();
    // The cascade offsets the lower frame by one title bar height from the one above it.
    const int s = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_EQ(PlacementOf(first), (Placement{0, 0, 400, 200}));
    EXPECT_EQ(PlacementOf(second), (Placement{s, s, 400, 200}));
    m_view->ArrangeChildFrames(RUNTIME_CLASS(CRecordingFrame), RUNTIME_CLASS(CRecordingFrame),
                               FALSE, TRUE);
    // Arranged in creation order rather than z-order, so second is on the left and first on the
    // right; the last frame in the row is 4 pixels narrower.
    EXPECT_EQ(PlacementOf(second), (Placement{0, 0, 300, 298}));
    EXPECT_EQ(PlacementOf(first), (Placement{300, 0, 296, 298}));
    EXPECT_EQ(PlacementOf(hidden), (Placement{5, 5, 40, 30}));
    EXPECT_EQ(PlacementOf(minimised), (Placement{6, 6, 40, 30}));
}

TEST_F(FrameParentingViewTest, ArrangeKeepsCreationOrderInTwoBands) {
    // Made in the order a1, b1, a2, b2; raising a1 then makes the z-order differ from the creation
    // order.
    auto* a1 = Host<CBandAFrame>(m_view);
    auto* b1 = Host<CBandBFrame>(m_view);
    auto* a2 = Host<CBandAFrame>(m_view);
    auto* b2 = Host<CBandBFrame>(m_view);
    a1->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const std::vector<CFrameWnd*> before = ZOrder();

    m_view->ArrangeChildFrames(RUNTIME_CLASS(CBandBFrame), RUNTIME_CLASS(CBandBFrame), TRUE, FALSE);
    // The A frames fill the upper 150 side by side in creation order. The B frames stack at full
    // width in the lower band, 75 and 73 high. The z-order is left untouched.
    EXPECT_EQ(PlacementOf(a1), (Placement{0, 0, 300, 150}));
    EXPECT_EQ(PlacementOf(a2), (Placement{300, 0, 296, 150}));
    EXPECT_EQ(PlacementOf(b1), (Placement{0, 150, 596, 75}));
    EXPECT_EQ(PlacementOf(b2), (Placement{0, 225, 596, 73}));
    EXPECT_EQ(ZOrder(), before);

    // A band alone takes the whole height.
    b1->ShowWindow(SW_HIDE);
    // With b1 hidden and b2 minimised, the A band is alone and takes the full 298.
    b2->ShowWindow(SW_MINIMIZE);
    m_view->ArrangeChildFrames(RUNTIME_CLASS(CBandAFrame), RUNTIME_CLASS(CBandBFrame), FALSE,
                               FALSE);
    EXPECT_EQ(PlacementOf(a1), (Placement{0, 0, 300, 298}));
    // Now only b1 is visible, and it takes the whole 596 x 298.
    a1->ShowWindow(SW_HIDE);
    a2->ShowWindow(SW_HIDE);
    b1->ShowWindow(SW_SHOW);
    m_view->ArrangeChildFrames(RUNTIME_CLASS(CBandAFrame), RUNTIME_CLASS(CBandBFrame), FALSE,
                               FALSE);
    EXPECT_EQ(PlacementOf(b1), (Placement{0, 0, 596, 298}));
}

TEST_F(FrameParentingViewTest, ClassOperationsAndClosingVisibleFrames) {
    auto* a = Host<CBandAFrame>(m_view);
    auto* b = Host<CBandBFrame>(m_view);
    // Class operations touch only frames of the given runtime class.
    m_view->MinimizeChildFrames(RUNTIME_CLASS(CBandAFrame));
    EXPECT_TRUE(a->IsIconic());
    EXPECT_FALSE(b->IsIconic());
    m_view->ShowChildFramesOfClass(RUNTIME_CLASS(CBandBFrame), SW_HIDE);
    EXPECT_FALSE(b->IsWindowVisible());
    m_view->ActivateChildFramesOfClass(RUNTIME_CLASS(CBandBFrame), SW_SHOW);
    EXPECT_TRUE(b->IsWindowVisible());

    b->ShowWindow(SW_HIDE);
    // Life tokens expire when their frame is gone, so the test can check closes without touching a
    // freed frame.
    const auto aToken = a->GetLifeToken();
    const auto bToken = b->GetLifeToken();
    m_view->CloseChildFrames();
    EXPECT_TRUE(aToken.expired());
    EXPECT_FALSE(bToken.expired()) << "hidden frames are left alone";
}

// A frame kept open by its close question stops the closing: the frames under it are not
// asked, so that nothing closes against the user's Cancel and no work is asked about twice.
TEST_F(FrameParentingViewTest, ClosingStopsAtAFrameThatStays) {
    // Closing goes from the top: the top frame goes, the kept frame counts one close and stays,
    // and the bottom frame is never asked.
    auto* bottom = Host(m_view);
    auto* kept = Host<CKeptFrame>(m_view);
    auto* top = Host(m_view);
    const auto bottomToken = bottom->GetLifeToken();
    const auto topToken = top->GetLifeToken();
    m_view->CloseChildFrames();
    EXPECT_TRUE(topToken.expired());
    EXPECT_EQ(kept->closes, 1);
    EXPECT_FALSE(bottomToken.expired());
}

TEST_F(FrameParentingViewTest, ResizeLaysVisibleFramesSideBySide) {
    CRecordingFrame* right = Host(m_view);
    CRecordingFrame* left = Host(m_view);
    // Resizing the view lays the visible frames side by side: 400 / 2 = 200 wide and 200 - 4 = 196
    // high, with the top frame on the left.
    m_view->MoveWindow(0, 0, 400, 200);
    EXPECT_EQ(PlacementOf(left), (Placement{0, 0, 200, 196}));
    EXPECT_EQ(PlacementOf(right), (Placement{200, 0, 200, 196}));
}

// main view > outer frames A (holding an inner view with A1, A2) and B.
TEST_F(FrameParentingViewTest, CaptionsLookActiveOnlyAlongTheActivePath) {
    CRecordingFrame* a = Host(m_view);
    CTestParentingView* inner = MakeView(a);
    a->SetActiveView(inner, FALSE);
    CRecordingFrame* a1 = Host(inner);
    CRecordingFrame* a2 = Host(inner);
    CRecordingFrame* b = Host(m_view);
    // Caption looks of A, A1, A2 and B, in that order.
    auto looks = [&] {
        return std::vector<int>{a->captionActive, a1->captionActive, a2->captionActive,
                                b->captionActive};
    };

    // B, made last, is on top, so it alone looks active, and A's inner frames stay inactive.
    m_view->OnActivateView(TRUE, m_view, nullptr);
    EXPECT_EQ(looks(), (std::vector<int>{0, 0, 0, 1})) << "B on top; nothing inside A";

    // Told with lParam 20 that A was activated, the view makes A active and, inside it, A2, the
    // top frame there.
    m_view->SendMessage(WM_CHILDED_ACTIVATED, reinterpret_cast<WPARAM>(a->GetSafeHwnd()), 20);
    EXPECT_EQ(looks(), (std::vector<int>{1, 0, 1, 0})) << "A and its top-most child";

    // A click on A1 raises it and tells the inner view, which tells the outer one.
    a1->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Sent to the inner view, which passes the activation on to the outer one; processing the
    // queue afterwards changes nothing.
    inner->SendMessage(WM_CHILDED_ACTIVATED, reinterpret_cast<WPARAM>(a1->GetSafeHwnd()), 20);
    EXPECT_EQ(looks(), (std::vector<int>{1, 1, 0, 0}));
    QCoreApplication::processEvents();
    EXPECT_EQ(looks(), (std::vector<int>{1, 1, 0, 0}));

    // Deactivating the outer view makes every caption inactive.
    m_view->OnActivateView(FALSE, nullptr, m_view);
    EXPECT_EQ(looks(), (std::vector<int>{0, 0, 0, 0})) << "the outer frame lost activation";
}

TEST_F(FrameParentingViewTest, APressInAHostedFrameBringsThatFrameToTheTop) {
    // Two frames on top of each other, each with a view that fills it.
    CRecordingFrame* lower = Host(m_view);
    CTestParentingView* lowerView = MakeView(lower);
    lower->SetActiveView(lowerView, FALSE);
    CRecordingFrame* upper = Host(m_view);
    CTestParentingView* upperView = MakeView(upper);
    upper->SetActiveView(upperView, FALSE);
    ASSERT_EQ(ZOrder(), (std::vector<CFrameWnd*>{upper, lower}));

    // Sends a left press at (3, 3) straight to the widget, as a click on the frame's pane.
    const auto press = [](CWnd* target) {
        QWidget* widget = target->GetQWidget();
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(3, 3),
                          widget->mapToGlobal(QPointF(3, 3)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    // Each press raises the pressed pane's frame, or keeps it on top, and gives it the active
    // caption.
    const struct {
        CWnd* pressed;
        std::vector<CFrameWnd*> after;
        const char* what;
    } steps[] = {
        {lowerView, {lower, upper}, "the picture of the lower frame"},
        {lowerView, {lower, upper}, "the frame in front again"},
        {upperView, {upper, lower}, "the other one"},
    };
    for (const auto& step : steps) {
        press(step.pressed);
        EXPECT_EQ(ZOrder(), step.after) << step.what;
        EXPECT_EQ(step.after.front() == upper ? upper->captionActive : lower->captionActive, 1)
            << step.what;
    }
    // Being told of an activation without a click leaves the order alone.
    m_view->SendMessage(WM_CHILDED_ACTIVATED, reinterpret_cast<WPARAM>(lower->GetSafeHwnd()), 10);
    // With lParam 10 and no press, the z-order stays as the last press left it, with upper on top.
    EXPECT_EQ(ZOrder(), (std::vector<CFrameWnd*>{upper, lower}));
}

TEST_F(FrameParentingViewTest, NestedActivationIsPostedUpWithReason30) {
    // The outer host records what reaches it.
    CRecordingFrame* a = Host(m_view);
    CTestParentingView* inner = MakeView(a);
    a->SetActiveView(inner, FALSE);
    CRecordingFrame* a1 = Host(inner);
    // The inner view handles the message at once and returns 1.
    EXPECT_EQ(
        inner->SendMessage(WM_CHILDED_ACTIVATED, reinterpret_cast<WPARAM>(a1->GetSafeHwnd()), 10),
        1);
    // A's caption is still -1 right after the send, so the outer activation is queued and lands
    // only when events are processed.
    EXPECT_EQ(a->captionActive, -1) << "posted, not sent";
    QCoreApplication::processEvents();
    EXPECT_EQ(a->captionActive, 1);
    EXPECT_EQ(a1->captionActive, 1);
}

TEST_F(FrameParentingViewTest, ChildFramesMayCloseByDefault) {
    CRecordingFrame* frame = Host(m_view);
    // Without a handler of its own, the view answers 1 to a frame asking whether it may close.
    EXPECT_EQ(
        m_view->SendMessage(WM_CHILDED_MAYCLOSE, reinterpret_cast<WPARAM>(frame->GetSafeHwnd())),
        1);
}

TEST_F(FrameParentingViewTest, BackgroundIsDrawnAroundVisibleFrames) {
    const QRgb grey = qRgb(0x60, 0x60, 0x60);
    const QRgb white = qRgb(255, 255, 255);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    auto erase = [&] {
        image.fill(white);
        CDC dc(&image);
        // The image is filled white first, so any pixel still white was not painted by
        // WM_ERASEBKGND, which returns 1.
        EXPECT_EQ(m_view->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc)), 1);
    };
    erase();
    EXPECT_EQ(image.pixel(0, 0), grey);
    EXPECT_EQ(image.pixel(kWidth - 1, kHeight - 1), grey) << "no frames: all of it";

    // A 60 x 40 frame at (100, 50) keeps x 100 to 155 and y 50 to 85 unpainted, since 100 + 60 - 4
    // = 156 and 50 + 40 - 4 = 86 are background.
    CRecordingFrame* frame = Host(m_view, 100, 50);
    frame->MoveWindow(100, 50, 60, 40);
    CRecordingFrame* hidden = Host(m_view, 200, 50);
    hidden->ShowWindow(SW_HIDE);
    erase();
    EXPECT_EQ(image.pixel(99, 60), grey);
    EXPECT_EQ(image.pixel(100, 50), white);
    EXPECT_EQ(image.pixel(155, 85), white);
    // The last 4 pixels at the right and the bottom of a frame are background.
    EXPECT_EQ(image.pixel(156, 60), grey);
    EXPECT_EQ(image.pixel(120, 86), grey);
    EXPECT_EQ(image.pixel(210, 60), grey) << "hidden frames leave no hole";

    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    // With a picture loaded it is drawn in place of grey, reaching both corners of the 602 x 302
    // view from a 4 x 4 image, while the frame's area still stays white.
    m_view->LoadPicture(red);
    erase();
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(kWidth - 1, kHeight - 1), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(120, 60), white);
}

}  // namespace
