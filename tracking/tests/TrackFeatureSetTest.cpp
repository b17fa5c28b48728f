/*
 * Tests CTrackFeatureSet against a fake recording whose frames come from a generated scene: a
 * bright square moving on noise. The fixture wires a set to one FakeVideo as frame source,
 * position source and host, then gives it three features. Each test moves the fake video's current
 * frame, pick point and region, calls the set, and reads the results back through the set's
 * getters or through fields of the fake video. A prompt the set is expected to raise is queued
 * with Prompter().ExpectMessageBox before the call that raises it. Saving and loading go through
 * files under the isolated test's work path.
 */
#include "tracking/TrackFeatureSet.h"

#include "frames/Dib.h"
#include "frames/LutParamSetList.h"
#include "frames/lutparams/LutParamSet.h"
#include "platform/framework/File.h"
#include "platform/framework/IPrompter.h"
#include "testsupport/IsolatedTest.h"
#include "tracking/ITrackerFrameSource.h"
#include "tracking/tests/FakeRecording.h"
#include "tracking/tests/TrackingImages.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <functional>

namespace {

// Scene size and recording length, shared by the rendered frames, the fake recording and the frame
// numbers the tests expect.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFrames = 30;

// A bright square moving right and down on noise, rendered as a bottom-up 8-bit bitmap; noise
// alone on the frames where a test hides it.
double PathX(int f) {
    // The square moves 1.5 pixels right per frame, from 40 at frame 0 to 83.5 at frame 29, so it
    // stays inside the 160-pixel width.
    return 40.0 + 1.5 * f;
}
double PathY(int f) {
    // Half a pixel down per frame: 50 at frame 0, 64.5 at frame 29, inside the 120-pixel height.
    return 50.0 + 0.5 * f;
}

// Renders a frame only when GoToFrame asks for it, and keeps that frame's bitmap for GetFrame.
class MovingSquare : public ITrackerFrameSource {
public:
    bool GoToFrame(int index) override {
        // An out-of-range index returns false before anything is rendered, so the bitmap and
        // m_current of the previous frame stay as they were.
        if (index < 0 || index >= kFrames)
            return false;
        CMImage image;
        std::vector<Feature> square;
        // When shown rejects the frame, no square is added and the frame holds only noise, which
        // leaves a tracker nothing to follow.
        if (shown(index))
            square.push_back(Feature{PathX(index), PathY(index), 0.0, 5.5, 5.5, 200, 1.5});
        RenderScene(image, kWidth, kHeight, square, static_cast<unsigned>(index));
        std::vector<BYTE> rows(static_cast<size_t>(kWidth * kHeight));
        // Image row y goes to bitmap row kHeight - 1 - y because the bitmap is bottom-up; image
        // row 0 lands at offset 119 * 160.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                rows[static_cast<size_t>((kHeight - 1 - y) * kWidth + x)] =
                    static_cast<BYTE>(image.GetPixel(x, y));
        // A failed Create leaves m_current at -1, so GetFrame then returns null and GoToFrame
        // returns false.
        m_current = m_dib.Create(rows.data(), kWidth, kHeight, 8) ? index : -1;
        return m_current >= 0;
    }
    const CDib* GetFrame() override { return m_current >= 0 ? &m_dib : nullptr; }

    // Shows the square on every frame unless a test replaces the predicate.
    std::function<bool(int)> shown = [](int) { return true; };

private:
    CDib m_dib;
    int m_current = -1;
};

// The recording and the picking tool of a video window, answering as the test sets them.
class FakeVideo : public CFakeRecording, public ITrackFeatureHost {
public:
    // The fake recording is sized to the scene, and its tracker points at the MovingSquare, so the
    // set's frames come from that scene; the region starts empty until a test draws one.
    FakeVideo() : CFakeRecording(kWidth, kHeight, kFrames) {
        displaySettings = S_OK;
        tracker = &scene;
        region = CRect();
    }
    // Records each feature index the set reports as selected, in the order reported.
    void OnFeatureSelected(int feature) override { selected.push_back(feature); }

    std::vector<int> selected;
    MovingSquare scene;
};

class TrackFeatureSetTest : public IsolatedTest {
protected:
    // Every test starts from a set wired to the fake video that holds three features for the
    // recording.
    void SetUp() override {
        IsolatedTest::SetUp();
        Wire(set);
        set.SetFeatureCountForRecording(3);
    }

    // Used by the fixture and by tests that build their own set, so that every set has the same
    // sources, limits and tool state. The tool key is stored before the tool is enabled: the bare
    // set in the tool test has no key and stays disabled.
    void Wire(CTrackFeatureSet& s) {
        s.SetFrameSource(&video);
        s.SetPositionSource(&video);
        s.SetHost(&video);
        s.SetFeatureLimits(5, 1);
        s.GetIndexValues().SetAt(CTrackFeatureSet::kToolKey, 1);
        s.SetToolEnabled(true);
    }

    // Sets feature at frame with the square's box around the reticle.
    void SetAt(int frame, int feature, double x, double y) {
        video.current = frame;
        set.SetSelectedFeature(feature, false);
        video.pickX = x;
        video.pickY = y;
        // The region is 21 pixels square and runs from the truncated pick minus 10 to plus 11; a
        // pick of 33.3 gives 23 to 44.
        video.region = CRect(static_cast<int>(x) - 10, static_cast<int>(y) - 10,
                             static_cast<int>(x) + 11, static_cast<int>(y) + 11);
        // An ASSERT inside a void helper returns only from the helper, so the calling test carries
        // on after a failure.
        ASSERT_EQ(set.SetFeatureHere(), S_OK);
    }

    // found may be null and is passed through unchanged; the point is returned by value.
    CTrackPoint Point(int frame, int feature, bool* found = nullptr) {
        CTrackPoint p;
        set.GetPoint(frame, feature, found, &p);
        return p;
    }

    // Only whether a region exists matters here; its contents are ignored.
    bool HasRegion(int frame, int feature) {
        bool found = false;
        CTrackRegion r;
        set.GetRegion(frame, feature, &found, &r);
        return found;
    }

    // Writing 0 into the feature's second flag is what the lock test below relies on to make the
    // set ask before changes.
    void Lock(int feature) {
        CTrackFeature f;
        set.GetFeature(feature, nullptr, &f);
        f.SetFlag2(0);
        set.SetFeature(feature, nullptr, &f);
    }

    FakeVideo video;
    CTrackFeatureSet set;
};

// The tests read 1 here for a point the user set and 2 for one an automatic run stored.
LONG Word1(const CTrackPoint& p) {
    LONG w = 0;
    p.GetWord1(&w);
    return w;
}

}  // namespace

// Adding a fourth feature shows how styles cycle: symbol is the index modulo 4, and only feature 0
// is marked for automatic tracking.
TEST_F(TrackFeatureSetTest, NewFeaturesGetCyclingStylesAndDefaultSettings) {
    set.AddFeature();
    int count = 0;
    set.GetFeatureCount(&count);
    ASSERT_EQ(count, 4);
    const LONG colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    for (int i = 0; i < 4; ++i) {
        bool defined = false;
        CTrackFeature f;
        set.GetFeature(i, &defined, &f);
        LONG colour = 0, symbol = 0;
        BYTE tracked = 0;
        f.GetParam4(&colour);
        f.GetParam1(&symbol);
        f.GetFlag3(&tracked);
        EXPECT_TRUE(defined);
        EXPECT_EQ(colour, colours[i]) << i;
        EXPECT_EQ(symbol, i % 4);
        EXPECT_EQ(tracked, i < 1 ? 1 : 0);
        bool enabled = false;
        CTrackSample s;
        set.GetSampleItem(i, &enabled, &s);
        double v1 = 0;
        s.GetValue1(&v1);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(v1, 160.0);
    }
    // A null output pointer is refused with E_POINTER rather than ignored.
    EXPECT_EQ(set.GetFeature(0, nullptr, nullptr), E_POINTER);
}

TEST_F(TrackFeatureSetTest, FeatureCountLimits) {
    int count = 0;
    set.SetFeatureCount(5);  // MaxFeatures itself is refused
    set.GetFeatureCount(&count);
    EXPECT_EQ(count, 3);
    set.AddFeature();
    set.AddFeature();
    set.AddFeature();  // one past the limit does nothing
    set.GetFeatureCount(&count);
    EXPECT_EQ(count, 5);
    // A negative count leaves no features at all.
    set.SetFeatureCount(-3);
    set.GetFeatureCount(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(TrackFeatureSetTest, DeletingFeaturesKeepsTheirSettingsAligned) {
    set.SetFeatureCount(4);
    set.AddFeature();  // five features
    for (int i = 0; i < 5; ++i) {
        CTrackFeature f;
        set.GetFeature(i, nullptr, &f);
        f.SetName(QStringLiteral("F%1").arg(i));
        set.SetFeature(i, nullptr, &f);
        CTrackSample s;
        set.GetSample(i, &s);
        s.SetValue1(100.0 + i);
        set.SetSampleItem(i, nullptr, &s);
        // Feature i is set on frame i, so after the delete the point of kept feature k is looked
        // for on frame k under its new index.
        SetAt(i, i, 20 + 10 * i, 30);
    }
    // Feature 4 is selected; features 1 and 3 go, so it moves down two places to index 2.
    set.SetSelectedFeature(4, false);
    const std::vector<BYTE> flags = {0, 1, 0, 1, 0};
    ASSERT_EQ(set.DeleteFeatures(&flags), S_OK);
    int selected = -1;
    set.GetSelectedFeature(&selected);
    EXPECT_EQ(selected, 2);
    // A null flag list is refused, and the count checked next is still the one from the first
    // delete.
    ASSERT_EQ(set.DeleteFeatures(nullptr), E_POINTER);
    int count = 0;
    set.GetFeatureCount(&count);
    ASSERT_EQ(count, 3);
    const int kept[] = {0, 2, 4};
    for (int i = 0; i < 3; ++i) {
        CTrackFeature f;
        set.GetFeature(i, nullptr, &f);
        QString name;
        f.GetName(&name);
        EXPECT_EQ(name, QStringLiteral("F%1").arg(kept[i]));
        CTrackSample s;
        set.GetSample(i, &s);
        double v1 = 0;
        s.GetValue1(&v1);
        EXPECT_EQ(v1, 100.0 + kept[i]);
        bool found = false;
        Point(kept[i], i, &found);
        EXPECT_TRUE(found) << i;
    }
}

// With a step of 0 the selection still moves on to the next feature, while the display stays on
// frame 4.
TEST_F(TrackFeatureSetTest, SettingAFeatureStoresPointAndRegionAndMovesOn) {
    set.SetStepAfterSet(0);
    SetAt(4, 0, 12.34, 5.67);
    CTrackPoint p = Point(4, 0);
    double x = 0, y = 0;
    p.GetPosition(&x, &y);
    // Positions are stored in tenths of a pixel and truncated: 12.34 becomes 123 and 5.67 becomes
    // 56, not 57.
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 56);
    EXPECT_EQ(Word1(p), 1);
    EXPECT_TRUE(HasRegion(4, 0));
    int selected = -1;
    set.GetSelectedFeature(&selected);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(video.current, 4);
    // The last feature of the frame wraps to the first and moves the display on.
    set.SetSelectedFeature(2, false);
    // Feature 2 is the last of three, so the selection wraps to 0 and the display moves from frame
    // 4 to 5, even with a step of 0.
    ASSERT_EQ(set.SetFeatureAt(4, 2), S_OK);
    set.GetSelectedFeature(&selected);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(video.current, 5);
    // Never past the last frame, however large the step.
    set.SetStepAfterSet(100);
    // Frame 27 plus a step of 100 stops at frame 29.
    video.current = kFrames - 3;
    set.SetSelectedFeature(2, false);
    ASSERT_EQ(set.SetFeatureHere(), S_OK);
    EXPECT_EQ(video.current, kFrames - 1);
    video.current = kFrames - 1;
    set.SetSelectedFeature(2, false);
    // On the last frame the display is not moved at all; the move counter of the fake video shows
    // this.
    const int moves = video.moves;
    ASSERT_EQ(set.SetFeatureHere(), S_OK);
    EXPECT_EQ(video.moves, moves);
}

TEST_F(TrackFeatureSetTest, TheToolNeedsItsKeyAndIndexedEditingNeedsARegion) {
    // Built without Wire, so the tool key is never stored.
    CTrackFeatureSet bare;
    bare.SetFrameSource(&video);
    bare.SetPositionSource(&video);
    bare.SetFeatureLimits(5, 1);
    bare.SetFeatureCountForRecording(1);
    bare.SetToolEnabled(true);  // no key set: stays disabled
    EXPECT_EQ(bare.SetFeatureAt(0, 0), E_FAIL);

    // The index key plus the index switch turn feature wrapping off, and turning the switch off
    // turns wrapping back on.
    set.GetIndexValues().SetAt(CTrackFeatureSet::kIndexKey, 1);
    set.SetIndexSwitch(true);
    bool wrap = true;
    set.GetWrapFeatures(&wrap);
    EXPECT_FALSE(wrap);
    // With an empty region the set shows the message, returns E_FAIL and stores no point.
    video.region = CRect();
    Prompter().ExpectMessageBox(
        QStringLiteral("You must have a region defined in order to set a feature."), IDOK);
    EXPECT_EQ(set.SetFeatureAt(0, 0), E_FAIL);
    bool found = true;
    Point(0, 0, &found);
    EXPECT_FALSE(found);
    set.SetIndexSwitch(false);
    set.GetWrapFeatures(&wrap);
    EXPECT_TRUE(wrap);
}

TEST_F(TrackFeatureSetTest, AFlatTemplateIsRefusedWithAMessage) {
    // Grey on the left half, the moving square's noise nowhere: a region inside the grey has
    // no contrast, one across the edge has.
    class HalfGrey : public ITrackerFrameSource {
    public:
        // Every row has grey (128) left of the middle and dark (20) right of it, so the bottom-up
        // row order needs no flipping.
        bool GoToFrame(int) override {
            std::vector<BYTE> rows(static_cast<size_t>(kWidth * kHeight), 128);
            for (int y = 0; y < kHeight; ++y)
                for (int x = kWidth / 2; x < kWidth; ++x)
                    rows[static_cast<size_t>(y * kWidth + x)] = 20;
            m_ok = m_dib.Create(rows.data(), kWidth, kHeight, 8);
            return m_ok;
        }
        const CDib* GetFrame() override { return m_ok ? &m_dib : nullptr; }

    private:
        CDib m_dib;
        bool m_ok = false;
    };
    HalfGrey flat;
    video.tracker = &flat;
    video.current = 0;
    video.pickX = 20;
    video.pickY = 20;
    // This region spans 10 to 31 on both axes and lies wholly in the grey half, so it has no
    // contrast.
    video.region = CRect(10, 10, 31, 31);
    Prompter().ExpectMessageBox(
        QStringLiteral(
            "The feature's region has no contrast to track. Draw the region over detail."),
        IDOK);
    EXPECT_EQ(set.SetFeatureAt(0, 0), E_FAIL);
    bool found = true;
    Point(0, 0, &found);
    EXPECT_FALSE(found);
    video.pickX = kWidth / 2;
    // The region now spans 70 to 91 across the edge at x = 80, so it has contrast and the set
    // succeeds.
    video.region = CRect(kWidth / 2 - 10, 10, kWidth / 2 + 11, 31);
    EXPECT_EQ(set.SetFeatureAt(0, 0), S_OK);
}

TEST_F(TrackFeatureSetTest, LockedFeaturesAskBeforeEveryChange) {
    SetAt(3, 0, 50, 50);
    Lock(0);
    const QString question = QStringLiteral(
        "Do you want to over ride the feature lock and perform the selected action?");
    Prompter().ExpectMessageBox(question, IDNO);
    EXPECT_EQ(set.ClearAt(0, 3), E_FAIL);
    // The caption counts features from 1, so feature 0 shows as "Feature 1".
    EXPECT_EQ(Prompter().Prompts().back().caption, QStringLiteral("Warning: Feature 1 Locked"));
    bool found = false;
    Point(3, 0, &found);
    EXPECT_TRUE(found);
    // Setting a locked feature asks the same question as clearing it, and a No refuses the set.
    Prompter().ExpectMessageBox(question, IDNO);
    video.current = 3;
    set.SetSelectedFeature(0, false);
    EXPECT_EQ(set.SetFeatureHere(), E_FAIL);
    Prompter().ExpectMessageBox(question, IDYES);
    EXPECT_EQ(set.ClearAt(0, 3), S_OK);
    Point(3, 0, &found);
    EXPECT_FALSE(found);
    // An unlocked feature asks nothing.
    EXPECT_EQ(set.ClearAt(1, 3), S_OK);
}

// ClearAt takes the feature first and the frame second, while ClearFrom takes the frame first.
TEST_F(TrackFeatureSetTest, ClearingRanges) {
    struct Case {
        const char* name;
        std::function<void(CTrackFeatureSet&)> clear;
        std::vector<int> cleared;
    } cases[] = {
        {"up to frame 0", [](CTrackFeatureSet& s) { s.ClearUpTo(0, 0); }, {0}},
        {"from the last frame",
         [](CTrackFeatureSet& s) { s.ClearFrom(kFrames - 1, 0); },
         {kFrames - 1}},
        {"from frame 2", [](CTrackFeatureSet& s) { s.ClearFrom(2, 0); }, {2, kFrames - 1}},
        {"at frame 1", [](CTrackFeatureSet& s) { s.ClearAt(0, 1); }, {1}},
        {"everything", [](CTrackFeatureSet& s) { s.ClearAllTracks(); }, {0, 1, 2, kFrames - 1}},
    };
    const int frames[] = {0, 1, 2, kFrames - 1};
    for (const Case& c : cases) {
        // Each case starts from the same points, on frames 0, 1, 2 and 29, with x = 30 + frame.
        set.ClearAllTracks();
        for (int f : frames)
            SetAt(f, 0, 30 + f, 40);
        c.clear(set);
        for (int f : frames) {
            bool found = false;
            Point(f, 0, &found);
            const bool cleared =
                std::find(c.cleared.begin(), c.cleared.end(), f) != c.cleared.end();
            // Clearing a point also removes its region, so the two checks always agree.
            EXPECT_EQ(found, !cleared) << c.name << " frame " << f;
            EXPECT_EQ(HasRegion(f, 0), !cleared) << c.name << " frame " << f;
        }
    }
}

TEST_F(TrackFeatureSetTest, AutomaticRunFollowsTheSquareAndClearByKindRemovesOnlyItsResults) {
    SetAt(0, 0, PathX(0), PathY(0));
    set.SetSelectedFeature(0, false);
    video.current = 0;
    // A first argument of 0 runs to the last frame; the test below passes 1 to run one frame only.
    ASSERT_EQ(set.StartAutoTracking(0, 1), S_OK);
    for (int f = 1; f < kFrames; ++f) {
        bool found = false;
        const CTrackPoint p = Point(f, 0, &found);
        ASSERT_TRUE(found) << f;
        double x = 0, y = 0;
        p.GetPosition(&x, &y);
        // Stored positions are tenths of a pixel, so they are scaled by 0.1 and compared with the
        // path within 1.5 pixels.
        EXPECT_NEAR(x * 0.1, PathX(f), 1.5) << f;
        EXPECT_NEAR(y * 0.1, PathY(f), 1.5) << f;
        EXPECT_EQ(Word1(p), 2);
        EXPECT_TRUE(HasRegion(f, 0));
    }
    EXPECT_EQ(video.current, kFrames - 1);  // the display followed the run

    // A report for a tracker outside the run changes nothing.
    EXPECT_EQ(set.StoreTrackedPoint(5, 3, 100, 100), CTrackFeatureSet::kUnknownTracker);
    // Regions placed at the image's edges stay inside it.
    ASSERT_EQ(set.StoreTrackedPoint(0, 7, 5, 1195), S_OK);
    CTrackRegion r;
    set.GetRegion(7, 0, nullptr, &r);
    double l = 0, t = 0, rr = 0, b = 0;
    r.GetRect(&l, &t, &rr, &b);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(rr - l, 21);
    EXPECT_EQ(b, kHeight - 1);
    EXPECT_EQ(b - t, 21);

    // Kind 3 leaves the run's point on frame 5 in place, while kind 4 removes it.
    EXPECT_EQ(set.ClearByKind(0, 3), S_OK);
    bool found = false;
    Point(5, 0, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(set.ClearByKind(0, 4), S_OK);
    Point(5, 0, &found);
    EXPECT_FALSE(found);
    // The run took over the start frame's point; the user's region there stays.
    EXPECT_TRUE(HasRegion(0, 0));
    EXPECT_FALSE(HasRegion(5, 0));
}

// Set Feature leaves the display on the frame set, so a run started there follows the target;
// a run from a frame the feature is not set on says why nothing moves.
TEST_F(TrackFeatureSetTest, ARunStartsFromTheFrameTheFeatureWasSetOnOrSaysWhyNot) {
    const struct {
        const char* name;
        int setOn, startFrom;
        bool runs;
    } cases[] = {
        {"set on the first frame", 0, 0, true},
        {"set on a later frame", 12, 12, true},
        {"started where nothing is set", 12, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTrackFeatureSet fresh;
        Wire(fresh);
        fresh.SetFeatureCountForRecording(1);
        video.current = c.setOn;
        video.pickX = PathX(c.setOn);
        video.pickY = PathY(c.setOn);
        video.region =
            CRect(static_cast<int>(video.pickX) - 10, static_cast<int>(video.pickY) - 10,
                  static_cast<int>(video.pickX) + 11, static_cast<int>(video.pickY) + 11);
        const int moves = video.moves;
        ASSERT_EQ(fresh.SetFeatureHere(), S_OK);
        // Setting the only feature leaves the display where it was, and the move counter stays
        // unchanged.
        EXPECT_EQ(video.current, c.setOn) << "the set moved the display";
        EXPECT_EQ(video.moves, moves);
        video.current = c.startFrom;
        // The message is queued before the call, since the call shows it.
        if (!c.runs)
            Prompter().ExpectMessageBox(
                QStringLiteral("No auto-tracked feature is set on this frame. Set the feature "
                               "here, or go to the frame it was set on."),
                IDOK);
        EXPECT_EQ(fresh.StartAutoTracking(0, 1), c.runs ? S_OK : E_FAIL);
        bool found = false;
        CTrackPoint p;
        fresh.GetPoint(kFrames - 1, 0, &found, &p);
        EXPECT_EQ(found, c.runs);
    }
}

// A run that cannot follow its target, or has no frame to go to, says why in one box; what it
// found before stays, and the display ends on the last frame it covered.
TEST_F(TrackFeatureSetTest, ARunThatCannotGoOnSaysWhyOnceAndKeepsWhatItFound) {
    const struct {
        const char* name;
        int feature, setOn, direction;
        std::function<bool(int)> shown;
        QString box;
        int firstTracked, lastTracked;  // the run's frames, the frame set on included
        // The lost-at-10 case reports frame 6 because 10 - 4 = 6. The backward case loses the
        // square at 14, the first frame below 15 without it.
        int triggerIndex = 0;           // frame numbers in the box count from it
    } cases[] = {
        {"forward from the last frame", 0, kFrames - 1, 1, [](int) { return true; },
         QStringLiteral("The feature is set on the last frame of the recording: there are no "
                        "frames after it to track."),
         kFrames - 1, kFrames - 1},
        {"backward from the first frame", 0, 0, -1, [](int) { return true; },
         QStringLiteral("The feature is set on the first frame of the recording: there are no "
                        "frames before it to track."),
         0, 0},
        {"the second feature's square vanishes", 1, 0, 1, [](int f) { return f < 10; },
         QStringLiteral("Feature 2 was lost at frame 10; its tracking stopped."), 0, 9},
        {"backward into frames without the square", 0, 25, -1, [](int f) { return f >= 15; },
         QStringLiteral("Feature 1 was lost at frame 14; its tracking stopped."), 15, 25},
        {"lost after a trigger at index 4", 0, 0, 1, [](int f) { return f < 10; },
         QStringLiteral("Feature 1 was lost at frame 6; its tracking stopped."), 0, 9, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTrackFeatureSet fresh;
        Wire(fresh);
        fresh.SetFeatureCountForRecording(2);
        // The feature is switched without asking, so no prompt is queued for it.
        ASSERT_EQ(fresh.SwitchAutoTrackedFeature(c.feature, false), S_OK);
        // Replacing the predicate on the shared scene hides the square from the chosen frames for
        // this case only.
        video.scene.shown = c.shown;
        video.triggerIndex = c.triggerIndex;
        video.current = c.setOn;
        video.pickX = PathX(c.setOn);
        video.pickY = PathY(c.setOn);
        video.region =
            CRect(static_cast<int>(video.pickX) - 10, static_cast<int>(video.pickY) - 10,
                  static_cast<int>(video.pickX) + 11, static_cast<int>(video.pickY) + 11);
        ASSERT_EQ(fresh.SetFeatureHere(), S_OK);
        video.current = c.setOn;  // the run starts where the feature was set
        const size_t prompts = Prompter().Prompts().size();
        Prompter().ExpectMessageBox(c.box, IDOK);
        fresh.StartAutoTracking(0, c.direction);
        // Exactly one box, however many frames the run failed on.
        EXPECT_EQ(Prompter().Prompts().size(), prompts + 1);
        for (int f = 0; f < kFrames; ++f) {
            bool found = false;
            CTrackPoint p;
            fresh.GetPoint(f, c.feature, &found, &p);
            EXPECT_EQ(found, f >= c.firstTracked && f <= c.lastTracked) << "frame " << f;
            // The frame set on holds the user's truncated pick, not a tracked result, so only
            // tracked frames are compared with the path.
            if (!found || f == c.setOn)
                continue;
            double x = 0, y = 0;
            p.GetPosition(&x, &y);
            EXPECT_NEAR(x * 0.1, PathX(f), 1.5) << f;
            EXPECT_NEAR(y * 0.1, PathY(f), 1.5) << f;
        }
        // The display ends on the far end of the covered frames in the run's direction: the last
        // frame going forward, the first going back.
        EXPECT_EQ(video.current, c.direction > 0 ? c.lastTracked : c.firstTracked);
    }
}

TEST_F(TrackFeatureSetTest, SwitchingTheAutoTrackedFeatureAsksWhenRunResultsWouldGo) {
    EXPECT_EQ(set.AutoTrackedFeature(), 0);
    SetAt(0, 0, PathX(0), PathY(0));
    video.current = 0;
    // A first argument of 1 runs one frame on, from 0 to 1.
    ASSERT_EQ(set.StartAutoTracking(1, 1), S_OK);  // one frame on
    bool found = false;
    Point(1, 0, &found);
    ASSERT_TRUE(found);
    // Switching to the feature that is already tracked keeps the run's results and asks nothing.
    EXPECT_EQ(set.SwitchAutoTrackedFeature(0, true), S_OK);  // the same: asks nothing
    const QString question = QStringLiteral(
        "Switching the AutoTracked Feature will erase all previously AutoTracked points. Do you "
        "wish to continue?");
    Prompter().ExpectMessageBox(question, IDNO);
    // Answering No keeps feature 0 and its points.
    EXPECT_EQ(set.SwitchAutoTrackedFeature(2, true), E_FAIL);
    EXPECT_EQ(set.AutoTrackedFeature(), 0);
    Prompter().ExpectMessageBox(question, IDYES);
    // Answering Yes erases the run's point on frame 1 and selects the new feature.
    EXPECT_EQ(set.SwitchAutoTrackedFeature(2, true), S_OK);
    EXPECT_EQ(set.AutoTrackedFeature(), 2);
    Point(1, 0, &found);
    EXPECT_FALSE(found);
    int selected = -1;
    set.GetSelectedFeature(&selected);
    EXPECT_EQ(selected, 2);
}

TEST_F(TrackFeatureSetTest, RegionsKeepTheDisplaySettingsTheyWereSetUnder) {
    // Returns -2 when the frame has no region, so a missing region cannot be mistaken for entry 0.
    const auto entryOf = [&](int frame, int feature) {
        bool found = false;
        CTrackRegion region;
        set.GetRegion(frame, feature, &found, &region);
        LONG entry = -2;
        region.GetValue3(&entry);
        return found ? entry : -2;
    };
    CLutParamSet bright;
    bright.SetBrightness(0, 40);
    CLutParamSet dark;
    dark.SetBrightness(0, -30);

    // The explicit form: whole pixels for the point, the region as given, set by the user.
    video.shownColour = bright;
    set.SetAutoNextFeature(false);
    set.SetWrapFeatures(false);
    // Frame 3, feature 1, point (25, 31), region (20, 26) to (31, 37); the point is stored as 250,
    // 310 tenths.
    ASSERT_EQ(set.SetPointAndRegion(3, 1, 25, 31, 20, 26, 31, 37), S_OK);
    const CTrackPoint p = Point(3, 1);
    double x = 0, y = 0;
    p.GetPosition(&x, &y);
    EXPECT_EQ(x, 250);
    EXPECT_EQ(y, 310);
    EXPECT_EQ(Word1(p), 1);
    bool found = false;
    CTrackRegion region;
    set.GetRegion(3, 1, &found, &region);
    ASSERT_TRUE(found);
    double l = 0, t = 0, r = 0, b = 0;
    region.GetRect(&l, &t, &r, &b);
    EXPECT_EQ(
        CRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)),
        CRect(20, 26, 31, 37));
    // The first settings seen become entry 0.
    EXPECT_EQ(entryOf(3, 1), 0);

    // Other settings become another entry; the same settings again find theirs.
    video.shownColour = dark;
    SetAt(4, 0, 30, 30);
    // Different settings add entry 1; storing them again for frame 3 points that region at the
    // same entry rather than a new one.
    EXPECT_EQ(entryOf(4, 0), 1);
    ASSERT_EQ(set.StoreDisplaySettings(3, 1), S_OK);
    EXPECT_EQ(entryOf(3, 1), 1);
    video.shownColour = bright;
    video.current = 3;
    ASSERT_EQ(set.StoreDisplaySettingsHere(1), S_OK);
    // The bright settings are found again as entry 0, with no third entry.
    EXPECT_EQ(entryOf(3, 1), 0);
    // Only a region can keep them.
    EXPECT_EQ(set.StoreDisplaySettings(5, 1), E_FAIL);
    EXPECT_EQ(set.StoreDisplaySettings(kFrames, 1), E_FAIL);

    // An entry goes back to the view as it was stored, also from a loaded copy of the set.
    video.shownColour = CLutParamSet();
    ASSERT_EQ(set.ApplyMovieSettings(1), S_OK);
    EXPECT_TRUE(video.shownColour == dark);
    // There is no entry 2, so nothing is applied.
    EXPECT_EQ(set.ApplyMovieSettings(2), E_FAIL);
    const QString path = WorkPath(QStringLiteral("entries.trk"));
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        ASSERT_EQ(set.Save(file), S_OK);
    }
    CTrackFeatureSet other;
    Wire(other);
    // The loaded copy keeps the same entry numbering, so entry 0 still restores the bright
    // settings.
    ASSERT_EQ(other.Load(path, true), S_OK);
    ASSERT_EQ(other.ApplyMovieSettings(0), S_OK);
    EXPECT_TRUE(video.shownColour == bright);
}

TEST_F(TrackFeatureSetTest, SaveAndLoadIntoAnotherSet) {
    SetAt(2, 1, 33.3, 44.4);
    CTrackFeature f;
    set.GetFeature(1, nullptr, &f);
    f.SetName(QStringLiteral("wing"));
    set.SetFeature(1, nullptr, &f);
    const QString path = WorkPath(QStringLiteral("tracks.trk"));
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        ASSERT_EQ(set.Save(file), S_OK);
    }
    // Without tracks, feature settings such as the name still load, but points and regions do not.
    for (const bool keepTracks : {true, false}) {
        CTrackFeatureSet other;
        Wire(other);
        ASSERT_EQ(other.Load(path, keepTracks), S_OK);
        int count = 0;
        other.GetFeatureCount(&count);
        EXPECT_EQ(count, 3);
        CTrackFeature g;
        other.GetFeature(1, nullptr, &g);
        QString name;
        g.GetName(&name);
        EXPECT_EQ(name, QStringLiteral("wing"));
        bool found = false;
        CTrackPoint p;
        other.GetPoint(2, 1, &found, &p);
        EXPECT_EQ(found, keepTracks);
        if (keepTracks) {
            EXPECT_TRUE(p == Point(2, 1));
        }
        CTrackRegion r;
        other.GetRegion(2, 1, &found, &r);
        EXPECT_EQ(found, keepTracks);
    }
    // A recording of another length keeps what fits.
    video.frames = 2;
    CTrackFeatureSet shorter;
    Wire(shorter);
    ASSERT_EQ(shorter.Load(path, true), S_OK);
    EXPECT_EQ(shorter.GetFrameListCount(), 2);
}

TEST_F(TrackFeatureSetTest, LoadingAFileThatCannotBeOpenedChangesNothing) {
    SetAt(2, 1, 33.3, 44.4);
    EXPECT_EQ(set.Load(WorkPath(QStringLiteral("missing.trk")), true), E_FAIL);
    int count = 0;
    set.GetFeatureCount(&count);
    EXPECT_EQ(count, 3);
    bool found = false;
    Point(2, 1, &found);
    EXPECT_TRUE(found);
}

TEST_F(TrackFeatureSetTest, CopyFeaturesFromAnotherSet) {
    CTrackFeatureSet other;
    Wire(other);
    other.SetFeatureCountForRecording(4);
    CTrackFeature f;
    other.GetFeature(3, nullptr, &f);
    f.SetName(QStringLiteral("tail"));
    f.SetFlag3(1);
    other.SetFeature(3, nullptr, &f);
    ASSERT_EQ(set.CopyFeaturesFrom(&other), S_OK);
    int count = 0;
    set.GetFeatureCount(&count);
    EXPECT_EQ(count, 4);
    CTrackFeature g;
    set.GetFeature(3, nullptr, &g);
    QString name;
    g.GetName(&name);
    EXPECT_EQ(name, QStringLiteral("tail"));
    // Only the first marked feature stays marked for automatic tracking.
    BYTE mark = 1;
    g.GetFlag3(&mark);
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(set.AutoTrackedFeature(), 0);
    EXPECT_EQ(set.CopyFeaturesFrom(nullptr), E_POINTER);

    // A set at its limit is copied whole, although SetFeatureCount refuses the limit itself.
    other.AddFeature();
    other.GetFeatureCount(&count);
    ASSERT_EQ(count, 5);
    ASSERT_EQ(set.CopyFeaturesFrom(&other), S_OK);
    set.GetFeatureCount(&count);
    EXPECT_EQ(count, 5);
}

// A recording whose frame count cannot be told (a query that fails) never resizes the lists:
// deleting a feature then keeps every other feature's points and regions where they were.
TEST_F(TrackFeatureSetTest, DeletingAFeatureAfterAFailedFrameCountKeepsTheOthers) {
    SetAt(3, 0, 20.0, 30.0);
    SetAt(2, 1, 33.3, 44.4);
    SetAt(25, 2, 60.0, 70.0);
    // From here on the frame count query fails.
    video.frames = -1;
    ASSERT_EQ(set.AddFeature(), S_OK);
    const std::vector<BYTE> deleteFirst{1};
    ASSERT_EQ(set.DeleteFeatures(&deleteFirst), S_OK);
    // The lists keep their 30 frames. After the delete, feature 1 (frame 2) becomes 0 and feature
    // 2 (frame 25) becomes 1.
    EXPECT_EQ(set.GetFrameListCount(), kFrames);
    struct Case {
        int frame, feature;
    };
    for (const Case& c : {Case{2, 0}, Case{25, 1}}) {
        bool found = false;
        Point(c.frame, c.feature, &found);
        EXPECT_TRUE(found) << c.feature;
        EXPECT_TRUE(HasRegion(c.frame, c.feature)) << c.feature;
    }
}

// A load that fails leaves the set as it was: saved again, it gives the same bytes.
TEST_F(TrackFeatureSetTest, AFailedLoadChangesNothing) {
    SetAt(2, 1, 33.3, 44.4);
    SetAt(7, 0, 12.0, 13.0);
    // Saves the set and reads the file back; an unreadable file gives an empty array.
    const auto saved = [this](const QString& path) {
        {
            CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
            EXPECT_EQ(set.Save(file), S_OK);
        }
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = saved(WorkPath("before.trk"));
    // A folder with a file's name cannot be loaded as one.
    ASSERT_TRUE(QDir().mkpath(WorkPath("folder.trk")));
    // A file of something else: none of the set's lists is in it.
    QFile text(WorkPath("notes.trk"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Feature notes, not tracking data.\n");
    text.close();
    // Each kind of failure is checked against the same bytes, so one bad load cannot hide behind
    // another.
    for (const char* name : {"missing.trk", "folder.trk", "notes.trk"}) {
        EXPECT_EQ(set.Load(WorkPath(QString::fromLatin1(name)), true), E_FAIL) << name;
        EXPECT_EQ(saved(WorkPath("after.trk")), before) << name;
    }
}

// A file whose sections are there but one breaks off part way (a marker damaged, a count that
// lies, the file cut inside a section) loads nothing: the set, its movie settings included,
// saves to the same bytes as before. The same file undamaged does load.
TEST_F(TrackFeatureSetTest, ALoadThatBreaksOffPartWayChangesNothing) {
    // Writes a per-frame list named "BL" with pairs frames and two lists: list 0 has brightness
    // seed + i, list 1 has default settings.
    const auto settingsSection = [](CFile& file, int pairs, int seed) {
        CLutParamSetList list;
        list.SetName("BL");
        list.Init(CLutParamSetList::kPerFrame, pairs, 2, CLutParamSet());
        for (int i = 0; i < pairs; ++i) {
            CLutParamSet colour;
            colour.SetBrightness(0, seed + i);
            list.SetItem(i, 0, colour);
            list.SetItem(i, 1, CLutParamSet());
        }
        list.WriteToFile(file);
    };
    // The movie settings come first, so that they are found before the set's own empty list.
    const auto write = [&](CTrackFeatureSet& from, const QString& path, int pairs, int seed) {
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        settingsSection(file, pairs, seed);
        EXPECT_EQ(from.Save(file), S_OK);
    };
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto saved = [&] {
        const QString path = WorkPath("saved.trk");
        {
            CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
            EXPECT_EQ(set.Save(file), S_OK);
        }
        return read(path);
    };
    SetAt(2, 1, 33.3, 44.4);
    // Loading a file that has movie settings gives the baseline two settings, so a partial load of
    // other settings would show in the saved bytes.
    write(set, WorkPath("start.trk"), 2, 10);
    ASSERT_EQ(set.Load(WorkPath("start.trk"), true), S_OK);
    const QByteArray before = saved();

    // Another set: four features, other points, three other movie settings.
    CTrackFeatureSet other;
    Wire(other);
    other.SetFeatureCountForRecording(4);
    video.current = 9;
    other.SetSelectedFeature(3, false);
    video.pickX = 80;
    video.pickY = 60;
    video.region = CRect(70, 50, 91, 71);
    ASSERT_EQ(other.SetFeatureHere(), S_OK);
    // Four features, a point on frame 9 and three settings with seed 50 all differ from the
    // baseline, so any part of this file that loads changes what is saved.
    write(other, WorkPath("other.trk"), 3, 50);
    const QByteArray good = read(WorkPath("other.trk"));

    // The byte offset just past a marker's text, searched from the section's opening marker.
    const auto after = [&good](const char* section, const char* marker) {
        const qsizetype start = good.indexOf(QByteArray("!SECTION=") + section + "!");
        const QByteArray text = QByteArray("!SECTION=") + section + marker;
        const qsizetype at = good.indexOf(text, start);
        // Returns -1 when the marker is not found.
        return at < 0 ? -1 : at + text.size() + 1;  // and the stored string's NUL
    };
    struct Case {
        const char* name;
        std::function<QByteArray()> damage;
    };
    const Case cases[] = {
        {"second section's marker",
         [&] {
             QByteArray bytes = good;
             // after() points one past the NUL, so - 1 is the NUL and - 2 is the marker's last
             // letter.
             bytes[after("FO", "_SECONDARYITEM") - 2] = 'X';
             return bytes;
         }},
        {"per-frame list marker",
         [&] {
             QByteArray bytes = good;
             bytes[after("FR", "_LIST") - 2] = 'X';
             return bytes;
         }},
        {"movie settings count",
         [&] {
             // The pair count, after the list count that follows the "_LIST" marker.
             QByteArray bytes = good;
             // The list count after the marker takes 4 bytes, so the pair count starts 4 bytes
             // later; its byte at + 3 is set to 0x10, so it no longer matches the three pairs
             // stored.
             const qsizetype count = after("BL", "_LIST") + 4;
             bytes[count + 3] = 0x10;
             return bytes;
         }},
        {"cut inside a section", [&] { return good.left(after("FR", "_LIST") + 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray damaged = c.damage();
        // Guards against a damage that finds nothing to change, which would make the case test
        // nothing.
        ASSERT_NE(damaged, good);
        QFile file(WorkPath("damaged.trk"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(damaged), damaged.size());
        file.close();
        EXPECT_EQ(set.Load(WorkPath("damaged.trk"), true), E_FAIL);
        // Each failed load must leave the set, movie settings included, saving the baseline bytes.
        EXPECT_EQ(saved(), before);
    }
    // The same file undamaged loads and replaces the set, which now has four features.
    ASSERT_EQ(set.Load(WorkPath("other.trk"), true), S_OK);
    EXPECT_NE(saved(), before);
    int count = 0;
    set.GetFeatureCount(&count);
    EXPECT_EQ(count, 4);
}
