/*
 * Checks a CFeatureTrackerSet run against made-up recordings whose feature path is known.
 * SceneSource draws the features a scene lambda gives for each frame into a bottom-up 8-bit CDib,
 * and RecordingHost stores every TrackedPoint, FrameDone and RunComplete call the run makes,
 * letting a test act on a point through onPoint. Each test gives the fixture's set its host and
 * frame count, starts trackers on the square's box at a frame, calls Run from a start frame and
 * then compares the stored calls with PathX and PathY. Tests that run the set twice call Clear and
 * reset the host between runs.
 */
#include "tracking/FeatureTrackerSet.h"

#include "tracking/FeatureTracker.h"
#include "tracking/FrameSourceAdapter.h"
#include "tracking/ITrackerFrameSource.h"
#include "tracking/ITrackingRunHost.h"
#include "tracking/records/TrackSample.h"
#include "tracking/tests/TrackingImages.h"

#include "frames/Dib.h"
#include "frames/FrameSourcePtr.h"
#include "platform/framework/MessageQueue.h"
#include "platform/framework/WinApp.h"
#include "platform/framework/Wnd.h"

#include "testsupport/IsolatedTest.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

// One image size serves every source and every rendered scene in this file; the square's path and
// the trackers' boxes are chosen to stay inside it.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A recording made up frame by frame: each frame renders the features that the scene gives
// for it on fresh noise, as a bottom-up 8-bit bitmap.
class SceneSource : public ITrackerFrameSource {
public:
    // The scene is called again on each GoToFrame, so a frame's image is rebuilt every time the
    // tracker moves to it.
    SceneSource(int frameCount, std::function<std::vector<Feature>(int)> scene)
        : m_frameCount(frameCount), m_scene(std::move(scene)) {}

    // An index outside 0..frameCount-1 is refused before anything is drawn, so the last good frame
    // and m_current stay as they were.
    bool GoToFrame(int index) override {
        if (index < 0 || index >= m_frameCount)
            return false;
        CMImage image;
        // The frame index goes to RenderScene together with that frame's features, which is how
        // each frame gets its own noise.
        RenderScene(image, kWidth, kHeight, m_scene(index), static_cast<unsigned>(index));
        // Image row y is stored as bitmap row kHeight-1-y because the DIB is bottom-up: pixel (0,
        // 0) lands at offset 119 * 160 = 19040.
        std::vector<BYTE> rows(static_cast<size_t>(kWidth * kHeight));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                rows[static_cast<size_t>((kHeight - 1 - y) * kWidth + x)] =
                    static_cast<BYTE>(image.GetPixel(x, y));
        // A failed Create sets m_current to -1, so GetFrame answers null until a later frame is
        // built.
        m_current = m_dib.Create(rows.data(), kWidth, kHeight, 8) ? index : -1;
        return m_current >= 0;
    }

    const CDib* GetFrame() override { return m_current >= 0 ? &m_dib : nullptr; }

private:
    int m_frameCount;
    std::function<std::vector<Feature>(int)> m_scene;
    CDib m_dib;
    int m_current = -1;
};

// The tracker argument is the tracker's index in the set, not its feature number, and x10 and y10
// are tenths of a pixel (ExpectOnPath divides them by 10).
struct TrackedPointCall {
    int tracker;
    int frame;
    int x10;
    int y10;
};

class RecordingHost : public ITrackingRunHost {
public:
    // onPoint runs after the point is stored, so a callback that stops the run still leaves that
    // point as points.back().
    void TrackedPoint(int tracker, int frame, int x10, int y10) override {
        points.push_back({tracker, frame, x10, y10});
        if (onPoint)
            onPoint(points.back());
    }
    // Only the frame is kept; the tests check which frames finished and in what order.
    void FrameDone(int frame, int) override { framesDone.push_back(frame); }
    // Counted so a test can tell a normal end (exactly one call) from a stopped run (none).
    void RunComplete(int, int) override { ++completions; }

    std::vector<TrackedPointCall> points;
    std::vector<int> framesDone;
    int completions = 0;
    std::function<void(const TrackedPointCall&)> onPoint;
};

// The settings a new feature gets, with the x and y filters on.
CTrackSample DefaultSettings() {
    CTrackSample s;
    // Start refuses settings that are not enabled; a bare CTrackSample fails in the last test.
    s.SetEnabled(1);
    s.SetValue1(160.0);
    s.SetValue2(1.2);
    s.SetValue3(1.6);
    s.SetValue4(0.75);
    s.SetValue5(10.0);
    s.SetValue6(1.0);
    s.SetFlag3(1);
    s.SetFlag4(1);
    s.SetValue7(1.0);
    s.SetFlag5(1);
    s.SetFlag6(1);
    return s;
}

// The square's centre in frame f: across the frame with a gentle wave.
double PathX(int f) {
    // The square moves 1.9 pixels a frame: frame 0 is at x 30 and frame 49 at 123.1, still well
    // inside the 160-pixel width.
    return 30.0 + 1.9 * f;
}
double PathY(int f) {
    // y swings 12 pixels around 60, so it stays between 48 and 72.
    return 60.0 + 12.0 * std::sin(f * 0.15);
}
Feature SquareAt(int f) {
    return Feature{PathX(f), PathY(f), 0.0, 5.5, 5.5, 200, 1.5};
}

class FeatureTrackerSetTest : public IsolatedTest {
protected:
    // Adds a tracker for feature 0 on the square at startFrame (its 21 x 21 box around the
    // centre, rounded to pixels).
    CFeatureTracker* AddSquareTracker(ITrackerFrameSource& source, int startFrame, int endFrame,
                                      int featureNumber = 0) {
        // FindOrAddTracker hands back the tracker already made for this feature number, so adding
        // the same number twice reuses one tracker.
        CFeatureTracker* tracker = m_set.FindOrAddTracker(featureNumber);
        tracker->SetFrameSource(&source);
        // The box's corner is 10 pixels left of and above the rounded centre: for frame 0 that
        // gives (20, 50), the corner the other tests pass as literals.
        const int left = static_cast<int>(std::lround(PathX(startFrame))) - 10;
        const int top = static_cast<int>(std::lround(PathY(startFrame))) - 10;
        // EXPECT_TRUE rather than ASSERT so the test goes on and the run's results show what a
        // refused start did.
        EXPECT_TRUE(tracker->StartAt(left, top, 21, 21, DefaultSettings(), startFrame, endFrame));
        return tracker;
    }

    void ExpectOnPath(const std::vector<TrackedPointCall>& points) {
        for (const TrackedPointCall& p : points) {
            // Each reported point must lie within one pixel of the square's true centre in that
            // point's frame.
            EXPECT_NEAR(p.x10 / 10.0, PathX(p.frame), 1.0) << "frame " << p.frame;
            EXPECT_NEAR(p.y10 / 10.0, PathY(p.frame), 1.0) << "frame " << p.frame;
        }
    }

    CFeatureTrackerSet m_set;
    RecordingHost m_host;
};

// With an end frame of -1 a forward run from frame 0 goes on to the set's last frame, 49: one
// point and one FrameDone for each of the 50 frames, then a single completion.
TEST_F(FeatureTrackerSetTest, TracksASquareOverFiftyFramesForwardAndBackward) {
    SceneSource source(50, [](int f) { return std::vector<Feature>{SquareAt(f)}; });
    m_set.SetHost(&m_host);
    m_set.SetFrameCount(50);
    AddSquareTracker(source, 0, -1);
    m_set.Run(0);
    ASSERT_EQ(m_host.points.size(), 50u);
    EXPECT_EQ(m_host.points.front().frame, 0);
    EXPECT_EQ(m_host.points.back().frame, 49);
    ExpectOnPath(m_host.points);
    EXPECT_EQ(m_host.framesDone.size(), 50u);
    EXPECT_EQ(m_host.completions, 1);
    EXPECT_FALSE(m_set.IsRunning());

    // Backward from the last frame; an end of -1 runs down to frame 0.
    m_set.Clear();
    // m_host is assigned in place, so the pointer the set got from SetHost stays valid and is not
    // set again.
    m_host = RecordingHost();
    // Direction 1 runs backward, so points arrive from frame 49 down to 0.
    m_set.SetDirection(1);
    AddSquareTracker(source, 49, -1);
    m_set.Run(49);
    ASSERT_EQ(m_host.points.size(), 50u);
    EXPECT_EQ(m_host.points.front().frame, 49);
    EXPECT_EQ(m_host.points.back().frame, 0);
    ExpectOnPath(m_host.points);
    EXPECT_EQ(m_host.completions, 1);
}

// The same square written as a raw recording on disk and read back through CFrameSource and
// CFrameSourceAdapter must track as well as the SceneSource does.
TEST_F(FeatureTrackerSetTest, TracksASquareThroughARecordingOnDisk) {
    constexpr int kFrames = 20;
    const QString path = WorkPath("square.raw");
    ASSERT_TRUE(WriteRawRecording(path, kWidth, kHeight, 8, kFrames, [](int f) {
        CMImage image;
        RenderScene(image, kWidth, kHeight, {SquareAt(f)}, static_cast<unsigned>(f));
        return RawFrameOf(image);
    }));
    CFrameSourcePtr source(new CFrameSource);
    // Open answers 1 when the recording opened.
    ASSERT_EQ(source->Open(path), 1);
    CFrameSourceAdapter frames(source);
    m_set.SetHost(&m_host);
    // The set's frame count comes from the opened recording, so it matches the 20 frames written.
    m_set.SetFrameCount(source->GetFrameCount());
    AddSquareTracker(frames, 0, -1);
    m_set.Run(0);
    ASSERT_EQ(m_host.points.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(m_host.points.back().frame, kFrames - 1);
    ExpectOnPath(m_host.points);
    EXPECT_EQ(m_host.completions, 1);

    m_set.Clear();
    m_host = RecordingHost();
    m_set.SetDirection(1);
    AddSquareTracker(frames, kFrames - 1, -1);
    m_set.Run(kFrames - 1);
    ASSERT_EQ(m_host.points.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(m_host.points.back().frame, 0);
    ExpectOnPath(m_host.points);
}

// The lost message names the frame where the tracker gave up: with allowance 0 that is frame 10,
// the first empty frame; with allowance 3 the missing square is carried through frames 10 to 12
// and the loss falls at 13.
TEST_F(FeatureTrackerSetTest, CarriesALostFeatureForItsMissAllowanceThenDropsIt) {
    // The square vanishes from frame 10 on.
    SceneSource source(30, [](int f) {
        return f < 10 ? std::vector<Feature>{SquareAt(f)} : std::vector<Feature>{};
    });
    // The same set is reused for both allowances, so each round clears the trackers and resets the
    // host first.
    for (int allowance : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "allowance " << allowance);
        m_set.Clear();
        m_host = RecordingHost();
        m_set.SetHost(&m_host);
        m_set.SetFrameCount(30);
        CFeatureTracker* tracker = AddSquareTracker(source, 0, -1, 3);
        // The allowance is set after StartAt, straight on the tracker's matcher.
        tracker->GetMatcher().SetMissAllowance(allowance);
        Prompter().ExpectMessageBox(
            QStringLiteral("Feature 3 was lost at frame %1; its tracking stopped.")
                .arg(10 + allowance),
            IDOK);
        m_set.Run(0);
        // 10 points for the frames with the square plus one for each carried frame: 10 for
        // allowance 0, 13 for allowance 3.
        ASSERT_EQ(m_host.points.size(), static_cast<size_t>(10 + allowance));
        EXPECT_EQ(m_host.points.back().frame, 9 + allowance);
        EXPECT_FALSE(tracker->IsActive());
        EXPECT_EQ(m_host.completions, 1);  // Every feature lost ends the run normally.
    }
}

TEST_F(FeatureTrackerSetTest, FeaturesLostInOneRunAreNamedInOneBoxWhenItIsOver) {
    // Two squares, the first gone from frame 8 on, the second, 40 pixels below, from frame 14.
    const auto below = [](int f) {
        Feature square = SquareAt(f);
        // Moving the second square 40 pixels down puts its centre between 88 and 112, inside the
        // 120-pixel height and clear of the first square's box.
        square.cy += 40.0;
        return square;
    };
    SceneSource source(30, [&](int f) {
        std::vector<Feature> squares;
        if (f < 8)
            squares.push_back(SquareAt(f));
        if (f < 14)
            squares.push_back(below(f));
        return squares;
    });
    m_set.SetHost(&m_host);
    m_set.SetFrameCount(30);
    AddSquareTracker(source, 0, -1, 1);
    // The second tracker is built by hand because AddSquareTracker uses the first square's path;
    // its box corner is (20, 90).
    CFeatureTracker* second = m_set.FindOrAddTracker(2);
    second->SetFrameSource(&source);
    ASSERT_TRUE(second->StartAt(static_cast<int>(std::lround(PathX(0))) - 10,
                                static_cast<int>(std::lround(PathY(0) + 40.0)) - 10, 21, 21,
                                DefaultSettings(), 0, -1));
    size_t pointsWhenAsked = 0;
    // Both losses must appear in one box, one line each, and the callback records how many points
    // existed when the box came up.
    Prompter().ExpectMessageBox(
        QStringLiteral("Feature 1 was lost at frame 8; its tracking stopped.\n"
                       "Feature 2 was lost at frame 14; its tracking stopped."),
        IDOK, [&] { pointsWhenAsked = m_host.points.size(); });
    m_set.Run(0);
    EXPECT_EQ(Prompter().Prompts().size(), 1u);
    // The first feature reports frames 0 to 7 and the second frames 0 to 13, 22 points in all.
    EXPECT_EQ(m_host.points.size(), 8u + 14u);
    EXPECT_EQ(pointsWhenAsked, m_host.points.size()) << "the box came before the run was over";
    // Frame 13 is the last finished frame: the run ends once the second feature is lost at 14,
    // without going on to frame 29.
    EXPECT_EQ(m_host.framesDone.back(), 13);
}

TEST_F(FeatureTrackerSetTest, AWhiteDiscOnBlackTracksFiftyFrames) {
    // No noise: a template of a disc on a flat black ground, the case that once ended silently.
    constexpr int kDiscFrames = 50;
    // The disc moves one pixel a frame from x 30, so the box at (20, 50) starts centred on it.
    auto discX = [](int f) { return 30.0 + f; };
    class DiscSource : public ITrackerFrameSource {
    public:
        explicit DiscSource(std::function<double(int)> x) : m_x(std::move(x)) {}
        bool GoToFrame(int index) override {
            if (index < 0 || index >= kDiscFrames)
                return false;
            // The frame starts all zero, and only pixels within 8 pixels of the disc's centre are
            // set to 255, stored bottom-up as in SceneSource.
            std::vector<BYTE> rows(static_cast<size_t>(kWidth * kHeight), 0);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (std::hypot(x - m_x(index), y - 60.0) <= 8.0)
                        rows[static_cast<size_t>((kHeight - 1 - y) * kWidth + x)] = 255;
            m_ok = m_dib.Create(rows.data(), kWidth, kHeight, 8);
            return m_ok;
        }
        const CDib* GetFrame() override { return m_ok ? &m_dib : nullptr; }

    private:
        std::function<double(int)> m_x;
        CDib m_dib;
        bool m_ok = false;
    };
    DiscSource source(discX);
    m_set.SetHost(&m_host);
    m_set.SetFrameCount(kDiscFrames);
    CFeatureTracker* tracker = m_set.FindOrAddTracker(0);
    tracker->SetFrameSource(&source);
    ASSERT_TRUE(tracker->StartAt(20, 50, 21, 21, DefaultSettings(), 0, -1));
    m_set.Run(0);
    ASSERT_EQ(m_host.points.size(), static_cast<size_t>(kDiscFrames));
    for (const TrackedPointCall& p : m_host.points)
        EXPECT_NEAR(p.x10 / 10.0, discX(p.frame), 1.0) << "frame " << p.frame;
}

// A step of 2 skips two frames after each tracked one: 5, 8, 11, 14, 17, and 20 lies past frame
// 19.
TEST_F(FeatureTrackerSetTest, SkipsStepFramesBetweenTrackedFrames) {
    SceneSource source(20, [](int f) { return std::vector<Feature>{SquareAt(f)}; });
    m_set.SetHost(&m_host);
    m_set.SetFrameCount(20);
    m_set.SetStep(2);
    AddSquareTracker(source, 5, -1);
    m_set.Run(5);
    EXPECT_EQ(m_host.framesDone, (std::vector<int>{5, 8, 11, 14, 17}));
    ExpectOnPath(m_host.points);
}

TEST_F(FeatureTrackerSetTest, TracksOnlyInsideEachTrackersFrameRange) {
    SceneSource source(20, [](int f) { return std::vector<Feature>{SquareAt(f)}; });
    m_set.SetHost(&m_host);
    m_set.SetFrameCount(20);
    // Feature 7 ends at frame 4; feature 9 starts at 3 with an end of -2, which here runs to the
    // last frame like -1.
    AddSquareTracker(source, 0, 4, 7);
    AddSquareTracker(source, 3, -2, 9);
    m_set.Run(0);
    std::vector<int> first;
    std::vector<int> second;
    for (const TrackedPointCall& p : m_host.points)
        (p.tracker == 0 ? first : second).push_back(p.frame);
    EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 3, 4}));
    // Frames 3 to 19 give the second tracker 17 points.
    ASSERT_EQ(second.size(), 17u);
    EXPECT_EQ(second.front(), 3);
    // Asking for feature 9 again returns the tracker at index 1 and adds none.
    EXPECT_EQ(m_set.FindOrAddTracker(9), m_set.GetTracker(1));
    ExpectOnPath(m_host.points);
}

TEST_F(FeatureTrackerSetTest, AStoppedRunReportsNoCompletion) {
    SceneSource source(40, [](int f) { return std::vector<Feature>{SquareAt(f)}; });
    m_set.SetHost(&m_host);
    m_set.SetFrameCount(40);
    AddSquareTracker(source, 0, -1);
    // Stop is called from inside the point callback for frame 10, so that point is stored, frame
    // 10 never reports FrameDone and no completion follows.
    m_host.onPoint = [&](const TrackedPointCall& p) {
        if (p.frame == 10)
            m_set.Stop();
    };
    m_set.Run(0);
    EXPECT_EQ(m_host.points.back().frame, 10);
    EXPECT_EQ(m_host.framesDone.back(), 9);
    EXPECT_EQ(m_host.completions, 0);
    EXPECT_FALSE(m_set.IsRunning());
}

TEST_F(FeatureTrackerSetTest, TheStopMessageEndsTheRunAfterTheCurrentTracker) {
    SceneSource source(40, [](int f) { return std::vector<Feature>{SquareAt(f)}; });
    // The window is only there to receive the posted stop message, so the run's message pump can
    // find it.
    CWnd window;
    ASSERT_TRUE(window.Create(nullptr, "tracking", 0, CRect(0, 0, 40, 30), nullptr, 0));
    m_set.SetHost(&m_host);
    m_set.SetFrameCount(40);
    AddSquareTracker(source, 0, -1);
    m_host.onPoint = [&](const TrackedPointCall& p) {
        if (p.frame == 6)
            window.PostMessage(CFeatureTrackerSet::kStopMessage, 0, 0);
    };
    m_set.Run(0);
    // Frame 7 is stepped, then the pump finds the message: no point, no frame, no completion.
    EXPECT_EQ(m_host.points.back().frame, 6);
    EXPECT_EQ(m_host.framesDone.back(), 6);
    EXPECT_EQ(m_host.completions, 0);
}

// A window that asks for the run's stop when it handles its message.
class StopAsker : public CWnd {
public:
    // A private message number that StopAsker answers by posting the stop.
    static constexpr UINT kAsk = WM_USER + 7;

protected:
    // The stop is posted from within this handler, so it reaches the queue only once the run has
    // pumped kAsk, and the pump has to deal with both.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kAsk)
            PostMessage(CFeatureTrackerSet::kStopMessage, 0, 0);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(FeatureTrackerSetTest, AStopPostedWhileTheRunPumpsEndsItBeforeTheNextTracker) {
    SceneSource source(40, [](int f) { return std::vector<Feature>{SquareAt(f)}; });
    StopAsker window;
    ASSERT_TRUE(window.Create(nullptr, "tracking", 0, CRect(0, 0, 40, 30), nullptr, 0));
    m_set.SetHost(&m_host);
    m_set.SetFrameCount(40);
    AddSquareTracker(source, 0, -1);
    m_host.onPoint = [&](const TrackedPointCall& p) {
        if (p.frame == 6)
            window.PostMessage(StopAsker::kAsk, 0, 0);
    };
    m_set.Run(0);
    // The pump after frame 7 handles the request, and the stop it posts, before the point of
    // frame 7 is reported.
    EXPECT_EQ(m_host.points.back().frame, 6);
    EXPECT_EQ(m_host.completions, 0);
}

// Counts the idle calls the run makes, wanting one more after the first of each round.
class IdleCountingApp : public CWinApp {
public:
    // Returning TRUE only for count 0 asks for exactly one more idle call, with count 1, after the
    // first of each round.
    BOOL OnIdle(LONG lCount) override {
        counts.push_back(lCount);
        return lCount == 0;
    }
    std::vector<LONG> counts;
};

TEST_F(FeatureTrackerSetTest, TheRunDoesTheIdleWorkAfterEachTracker) {
    IdleCountingApp app;
    // The app just constructed must be the current one, or the run's idle calls would go to
    // another object.
    ASSERT_EQ(AfxGetApp(), &app);
    SceneSource source(5, [](int f) { return std::vector<Feature>{SquareAt(f)}; });
    m_set.SetHost(&m_host);
    m_set.SetFrameCount(5);
    AddSquareTracker(source, 0, -1);
    m_set.Run(0);
    ASSERT_EQ(m_host.points.size(), 5u);
    // Counts 0 and 1 after the tracker of each of the five frames.
    std::vector<LONG> expected;
    // Five frames, each followed by idle counts 0 then 1: ten entries in all.
    for (int frame = 0; frame < 5; ++frame)
        expected.insert(expected.end(), {0, 1});
    EXPECT_EQ(app.counts, expected);
}

TEST_F(FeatureTrackerSetTest, LeavesAQuitRequestForTheMainLoop) {
    SceneSource source(12, [](int f) { return std::vector<Feature>{SquareAt(f)}; });
    m_set.SetHost(&m_host);
    m_set.SetFrameCount(12);
    AddSquareTracker(source, 0, -1);
    m_host.onPoint = [&](const TrackedPointCall& p) {
        // The quit request is posted from frame 3, yet all 12 frames are still tracked.
        if (p.frame == 3)
            PostQuitMessage(0);
    };
    m_set.Run(0);
    EXPECT_EQ(m_host.points.size(), 12u);
    int exitCode = 0;
    // The run leaves the quit request in place, so it can still be taken after Run returns.
    EXPECT_TRUE(AfxTakeQuitRequest(&exitCode));
    EXPECT_EQ(exitCode, 1);
}

TEST_F(FeatureTrackerSetTest, KeepsFrameNumbersAbove65535) {
    // The scene is shifted by 69995, so frame 69995 shows the square where PathX(0) and PathY(0)
    // put it and the box at (20, 50) fits it.
    SceneSource source(70010, [](int f) { return std::vector<Feature>{SquareAt(f - 69995)}; });
    m_set.SetHost(&m_host);
    m_set.SetFrameCount(70010);
    CFeatureTracker* tracker = m_set.FindOrAddTracker(0);
    tracker->SetFrameSource(&source);
    ASSERT_TRUE(tracker->StartAt(20, 50, 21, 21, DefaultSettings(), 69995, -1));
    m_set.Run(69995);
    // Frames 69995 to 70009 give 15 points; point 5 is frame 70000, at the path position of frame
    // 5.
    ASSERT_EQ(m_host.points.size(), 15u);
    const TrackedPointCall& p = m_host.points[5];
    EXPECT_EQ(p.frame, 70000);
    EXPECT_NEAR(p.x10 / 10.0, PathX(5), 1.0);
    EXPECT_NEAR(p.y10 / 10.0, PathY(5), 1.0);
    EXPECT_EQ(m_host.framesDone.back(), 70009);
}

TEST_F(FeatureTrackerSetTest, DoesNothingWithoutTrackersAndStartsOnlyWhenItCan) {
    m_set.SetHost(&m_host);
    m_set.SetFrameCount(10);
    // With no trackers Run reports no frame and no completion.
    m_set.Run(0);
    EXPECT_EQ(m_host.completions, 0);
    EXPECT_TRUE(m_host.framesDone.empty());

    SceneSource source(10, [](int f) { return std::vector<Feature>{SquareAt(f)}; });
    CFeatureTracker tracker;
    EXPECT_FALSE(tracker.Start(20, 50, 21, 21, DefaultSettings()));  // No frame source.
    tracker.SetFrameSource(&source);
    EXPECT_FALSE(tracker.Start(20, 50, 21, 21, CTrackSample()));  // Settings not enabled.
    EXPECT_FALSE(tracker.StartAt(20, 50, 21, 21, DefaultSettings(), 12, -1));  // No frame 12.
    EXPECT_TRUE(tracker.StartAt(20, 50, 21, 21, DefaultSettings(), 0, -1));
    EXPECT_TRUE(tracker.IsActive());
}

}  // namespace
