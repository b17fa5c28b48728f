/*
 * Tests the track overlay and the coordinate-axes overlay by drawing them through a CDC into a
 * black 200-pixel QImage and checking pixel colours at known places. The track fixture fills a
 * feature set with two features on frames 0 to 4 and wires the set and overlay to one fake view,
 * which serves as frame source, position source and display host. Each test then flips overlay
 * switches or adds lines, paints with a chosen current frame, and probes exact pixels or 3×3
 * neighbourhoods. Separate tests cover DrawMarker's shapes, line-list files, recordings that claim
 * huge frame counts, and how the axes follow calibration, corner and y direction.
 */
#include "tracking/TrackOverlay.h"

#include "platform/framework/DC.h"
#include "platform/wintypes/ColorRef.h"
#include "testsupport/IsolatedTest.h"
#include "tracking/AnalysisSettings.h"
#include "tracking/CoordAxesOverlay.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/tests/FakeRecording.h"
#include "views/DrawMarker.h"

#include <QFile>
#include <QImage>

namespace {

// Side of every test image in pixels, also given to FakeView as its width and height.
constexpr int kSize = 200;
// Opaque black, the fill of every fresh canvas, so any other colour at a pixel means something
// drew there.
constexpr QRgb kBlack = 0xFF000000;

// Turns a COLORREF into a QRgb so overlay colour constants can be compared with QImage pixels;
// qRgb makes the result opaque.
QRgb Colour(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A view whose drawn region is the box around its reticle.
class FakeView : public CFakeStreamView {
public:
    FakeView() : CFakeStreamView(kSize, kSize, 5) {}
    // Reports an 11-pixel box from pick-5 to pick+6; for a pick at (50, 50) the box spans 45 to
    // 56, which RegionsAreOutlinedInCyan probes.
    HRESULT GetDrawnRegion(double* l, double* t, double* r, double* b) override {
        *l = pickX - 5;
        *t = pickY - 5;
        *r = pickX + 6;
        *b = pickY + 6;
        return S_OK;
    }
};

class Canvas {
public:
    Canvas() : image(kSize, kSize, QImage::Format_RGB32) { image.fill(kBlack); }
    QRgb At(int x, int y) const { return image.pixel(x, y); }
    // Whether any pixel within one of (x, y) has the colour.
    bool Near(int x, int y, QRgb colour) const {
        // Scans the 3×3 block around (x, y); valid() skips probes beyond the image, so edge points
        // such as (0, 30) or (199, 170) can be checked without reading outside it.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour)
                    return true;
        return false;
    }
    QImage image;
};

// Each case draws one shape centred on (20, 20) and lists pixels that must turn red and pixels
// that must stay black; shapes 0 and 7 share the same expectations.
TEST(DrawMarkerTest, EachShapeDrawsItsStrokes) {
    const QRgb red = qRgb(255, 0, 0);
    struct Case {
        int shape;
        std::vector<std::pair<int, int>> on;
        std::vector<std::pair<int, int>> off;
    } cases[] = {
        {0, {{15, 20}, {20, 15}, {24, 20}, {20, 24}}, {{15, 15}, {24, 24}}},
        {7, {{15, 20}, {20, 15}, {24, 20}, {20, 24}}, {{15, 15}, {24, 24}}},
        {1, {{15, 15}, {17, 17}, {25, 15}, {16, 24}}, {{20, 15}, {15, 20}}},
        {2, {{20, 15}, {20, 25}, {16, 25}}, {{15, 15}, {25, 15}}},
        {3, {{15, 15}, {20, 15}, {25, 20}, {15, 22}}, {{20, 20}, {18, 18}}},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        {
            // The inner block ends the device context's life before any pixel is checked.
            CDC dc(&canvas.image);
            DrawMarker(&dc, 20, 20, 255, 0, 0, c.shape, 5, 1, 0);
        }
        for (auto [x, y] : c.on)
            EXPECT_EQ(canvas.At(x, y), red) << "shape " << c.shape << " at " << x << "," << y;
        for (auto [x, y] : c.off)
            EXPECT_EQ(canvas.At(x, y), kBlack) << "shape " << c.shape << " at " << x << "," << y;
    }
    // The circle shape is checked with Near rather than exact pixels, and its centre and a box
    // corner must stay black, so only an outline passes.
    Canvas circle;
    {
        CDC dc(&circle.image);
        DrawMarker(&dc, 20, 20, 255, 0, 0, 4, 5, 1, 0);
    }
    EXPECT_TRUE(circle.Near(20, 15, red));
    EXPECT_TRUE(circle.Near(15, 20, red));
    EXPECT_TRUE(circle.Near(25, 20, red));
    EXPECT_EQ(circle.At(20, 20), kBlack);
    EXPECT_EQ(circle.At(15, 15), kBlack);
}

class TrackOverlayTest : public IsolatedTest {
protected:
    // Wires the set to the fake view and fills it: SetPoint chooses each feature itself, so every
    // point lands in the frame and feature given.
    void SetUp() override {
        IsolatedTest::SetUp();
        set.SetFrameSource(&view);
        set.SetPositionSource(&view);
        set.SetFeatureLimits(4, 0);
        set.SetFeatureCountForRecording(2);
        set.GetIndexValues().SetAt(CTrackFeatureSet::kToolKey, 1);
        set.SetToolEnabled(true);
        set.SetAutoNextFeature(false);
        set.SetWrapFeatures(false);
        // Frame f holds feature 0 at (20 + 30f, 50) and feature 1 at (20 + 30f, 150); frame 2, for
        // instance, gives (80, 50) and (80, 150), which the line tests rely on.
        for (int f = 0; f < 5; ++f) {
            SetPoint(f, 0, 20 + 30 * f, 50);
            SetPoint(f, 1, 20 + 30 * f, 150);
        }
        overlay.SetFeatureSet(&set);
        overlay.SetDisplayHost(&view);
        overlay.SetCalibration(&settings);
    }

    // Moves the fake view to the frame and pick position, selects the feature and stores the point
    // there; a failing ASSERT only returns from this helper.
    void SetPoint(int frame, int feature, int x, int y) {
        view.current = frame;
        view.pickX = x;
        view.pickY = y;
        set.SetSelectedFeature(feature, false);
        ASSERT_EQ(set.SetFeatureHere(), S_OK);
    }

    // Sets the current frame before drawing, so the overlay sees it through the view, then draws
    // over the whole image rectangle.
    Canvas Paint(int current) {
        view.current = current;
        Canvas canvas;
        CDC dc(&canvas.image);
        EXPECT_EQ(overlay.Draw(&dc, CRect(0, 0, kSize, kSize)), S_OK);
        return canvas;
    }

    // Feature 0's marker colour (red) at frame f's point.
    static bool Marked(const Canvas& c, int f) { return c.At(20 + 30 * f, 50) == qRgb(255, 0, 0); }

    FakeView view;
    CTrackFeatureSet set;
    CAnalysisSettings settings;
    CTrackOverlay overlay;
};

// With frame 2 current, the whole trail marks frames 0 to 4, the trail up to current marks 0 to 2,
// and the current marker alone marks frame 2; the emphasis circle is probed at (80, 41), nine
// pixels above the current point (80, 50).
TEST_F(TrackOverlayTest, TrailAndCurrentMarkerSwitches) {
    const QRgb emphasis = Colour(CTrackOverlay::kCurrentColour);
    struct Case {
        const char* name;
        BYTE whole, upToCurrent, current;
        std::vector<int> marked;
        bool emphasised;
    } cases[] = {
        {"nothing", 0, 0, 0, {}, false},
        {"current only", 0, 0, 1, {2}, false},
        {"whole trail", 1, 0, 0, {0, 1, 2, 3, 4}, false},
        {"trail up to current", 0, 1, 0, {0, 1, 2}, false},
        {"trail up to current with the current marker", 0, 1, 1, {0, 1, 2}, true},
    };
    for (const Case& c : cases) {
        overlay.SetShowWholeTrail(c.whole);
        overlay.SetShowTrailUpToCurrent(c.upToCurrent);
        overlay.SetShowCurrentMarkers(c.current);
        const Canvas canvas = Paint(2);
        for (int f = 0; f < 5; ++f) {
            const bool expected = std::find(c.marked.begin(), c.marked.end(), f) != c.marked.end();
            EXPECT_EQ(Marked(canvas, f), expected) << c.name << " frame " << f;
        }
        // The emphasised circle: three times the half-size (3) above the current point.
        EXPECT_EQ(canvas.Near(80, 41, emphasis), c.emphasised) << c.name;
    }
}

// Setting either trail switch clears the other, and Q1 and Q2 behave the same way; a null
// out-pointer gives E_POINTER and a fresh overlay reports readout units of -1.
TEST_F(TrackOverlayTest, TheTrailSwitchesClearEachOther) {
    BYTE whole = 0, upTo = 0;
    overlay.SetShowWholeTrail(1);
    overlay.SetShowTrailUpToCurrent(1);
    overlay.GetShowWholeTrail(&whole);
    overlay.GetShowTrailUpToCurrent(&upTo);
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(upTo, 1);
    overlay.SetShowWholeTrail(1);
    overlay.GetShowTrailUpToCurrent(&upTo);
    EXPECT_EQ(upTo, 0);
    overlay.SetShowTrailUpToCurrent(0);  // clearing one never sets the other
    overlay.GetShowWholeTrail(&whole);
    EXPECT_EQ(whole, 1);
    overlay.SetSwitchQ1(1);
    overlay.SetSwitchQ2(1);
    // Starts at 1 so the check shows the getter wrote 0.
    BYTE q1 = 1;
    overlay.GetSwitchQ1(&q1);
    EXPECT_EQ(q1, 0);
    EXPECT_EQ(overlay.GetShowLegend(nullptr), E_POINTER);
    int units = 0;
    CTrackOverlay bare;
    bare.GetReadoutUnits(&units);
    EXPECT_EQ(units, -1);
}

// On frame 1 feature 0 sits at (50, 50), so its region box runs from 45 to 56: (45, 48) lies on
// its left edge and (52, 45) on its top edge.
TEST_F(TrackOverlayTest, RegionsAreOutlinedInCyan) {
    overlay.SetShowCurrentMarkers(1);
    overlay.SetShowRegions(1);
    const Canvas canvas = Paint(1);
    const QRgb cyan = qRgb(0, 255, 255);
    EXPECT_EQ(canvas.At(50 - 5, 50 - 5 + 3), cyan);  // left edge of feature 0's region
    EXPECT_EQ(canvas.At(50 + 2, 50 - 5), cyan);      // top edge
    overlay.SetShowRegions(0);
    EXPECT_NE(Paint(1).At(45, 48), cyan);
}

// The green line from (80, 50) to (80, 150) is probed at its middle; it vanishes once the set
// counts one feature, and again with two features but no calibration.
TEST_F(TrackOverlayTest, LinesNeedTwoFeatures) {
    CFeatureStyle style;
    style.SetStyle2(1);  // every frame
    style.SetColour(RGB(0, 255, 0));
    style.SetWidth(1);
    overlay.AddLine(style, {0, 1});
    const QRgb green = qRgb(0, 255, 0);
    // Feature 0 at (80, 50) and feature 1 at (80, 150) on frame 2: a vertical line.
    EXPECT_EQ(Paint(2).At(80, 100), green);
    set.SetFeatureCount(1);
    EXPECT_NE(Paint(2).At(80, 100), green);
    // Restores the second feature so that only the missing calibration keeps the line away.
    set.SetFeatureCount(2);
    overlay.SetCalibration(nullptr);
    EXPECT_NE(Paint(2).At(80, 100), green);
}

// A line shows on the frames its visibility names, the current one (2) drawn over the others:
// here the vertical lines between features 0 and 1 of frames 0, 2 and 4.
TEST_F(TrackOverlayTest, ALineShowsOnTheFramesItsVisibilityNames) {
    // Each case probes the midpoints (20 + 30f, 100) of frames 0, 2 and 4 with frame 2 current; up
    // to current therefore shows 0 and 2 but not 4.
    const QRgb green = qRgb(0, 255, 0);
    struct Case {
        LONG visibility;
        std::vector<int> shown;
    } cases[] = {
        {CTrackOverlay::kEveryFrame, {0, 2, 4}},
        {CTrackOverlay::kCurrentFrameOnly, {2}},
        {CTrackOverlay::kUpToCurrent, {0, 2}},
        {CTrackOverlay::kNeverShown, {}},
    };
    for (const Case& c : cases) {
        // A new overlay for each case keeps earlier cases' lines from adding to the picture.
        CTrackOverlay lines;
        lines.SetFeatureSet(&set);
        lines.SetDisplayHost(&view);
        lines.SetCalibration(&settings);
        CFeatureStyle style;
        style.SetStyle1(CTrackOverlay::kLengthLine);
        style.SetStyle2(c.visibility);
        style.SetColour(RGB(0, 255, 0));
        style.SetWidth(1);
        lines.AddLine(style, {0, 1});
        view.current = 2;
        Canvas canvas;
        {
            CDC dc(&canvas.image);
            ASSERT_EQ(lines.Draw(&dc, CRect(0, 0, kSize, kSize)), S_OK);
        }
        for (const int f : {0, 2, 4}) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), f) != c.shown.end();
            EXPECT_EQ(canvas.At(20 + 30 * f, 100) == green, expected)
                << "visibility " << c.visibility << " frame " << f;
        }
    }
}

// A plain line's arrow head marks its first member and its tail the last: open barbs off the
// line, here the vertical line from feature 0 (80, 50) to feature 1 (80, 150) on frame 2.
TEST_F(TrackOverlayTest, PlainLinesCarryTheirArrowHeadAndTail) {
    const QRgb green = qRgb(0, 255, 0);
    struct Case {
        LONG head;
        LONG tail;
    };
    // Barbs are probed at y 59 and 141, nine pixels in from the ends at 50 and 150, and five
    // pixels either side of x = 80; both sides must be green, so the line itself, five pixels
    // away, cannot satisfy the one-pixel Near.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        CTrackOverlay lines;
        lines.SetFeatureSet(&set);
        lines.SetDisplayHost(&view);
        lines.SetCalibration(&settings);
        CFeatureStyle style;
        style.SetStyle2(CTrackOverlay::kEveryFrame);
        style.SetStyle5(c.head);
        style.SetStyle6(c.tail);
        style.SetColour(RGB(0, 255, 0));
        style.SetWidth(1);
        lines.AddLine(style, {0, 1});
        view.current = 2;
        Canvas canvas;
        {
            CDC dc(&canvas.image);
            ASSERT_EQ(lines.Draw(&dc, CRect(0, 0, kSize, kSize)), S_OK);
        }
        EXPECT_EQ(canvas.At(80, 100), green);
        const bool headShown = canvas.Near(85, 59, green) && canvas.Near(75, 59, green);
        const bool tailShown = canvas.Near(85, 141, green) && canvas.Near(75, 141, green);
        EXPECT_EQ(headShown, c.head != 0) << c.head << c.tail;
        EXPECT_EQ(tailShown, c.tail != 0) << c.head << c.tail;
    }
}

// The whole trail is kept between repaints: it comes out as the trail drawn point by point (the
// trail up to the last frame that holds points), and follows a moved point and a new colour.
TEST_F(TrackOverlayTest, AKeptWholeTrailFollowsItsPointsAndLook) {
    // Current markers are off so the images hold only trail pixels; at frame 4, the last frame
    // with points, the whole trail and the trail up to current must match.
    overlay.SetShowCurrentMarkers(0);
    const auto trail = [&](bool whole) {
        overlay.SetShowWholeTrail(whole ? 1 : 0);
        overlay.SetShowTrailUpToCurrent(whole ? 0 : 1);
        return Paint(4).image;
    };
    const QImage first = trail(true);
    EXPECT_EQ(first, trail(false));
    EXPECT_EQ(trail(true), first) << "drawn again from what was kept";

    // Moves feature 0 on frame 3 from (110, 50) to (110, 120); the kept whole trail must show the
    // new place and leave the old one black.
    SetPoint(3, 0, 110, 120);
    const QImage moved = trail(true);
    EXPECT_EQ(moved.pixel(110, 120), qRgb(255, 0, 0));
    EXPECT_EQ(moved.pixel(20 + 30 * 3, 50), kBlack) << "the point's old place";
    EXPECT_EQ(moved, trail(false));

    // Writes blue into the feature record's Param4 and stores it; the next whole-trail paint must
    // draw feature 0 in blue.
    bool defined = false;
    CTrackFeature record;
    set.GetFeature(0, &defined, &record);
    record.SetParam4(static_cast<LONG>(RGB(0, 0, 255)));
    bool stored = false;
    ASSERT_EQ(set.SetFeature(0, &stored, &record), S_OK);
    const QImage recoloured = trail(true);
    EXPECT_EQ(recoloured.pixel(110, 120), qRgb(0, 0, 255));
    EXPECT_EQ(recoloured, trail(false));
}

// A recording may claim 2^31 - 1 frames while its lists hold a handful: painting the trail and
// a line on every frame, and every kind of clearing, visit the frames that hold points, so each
// ends at once (a walk over every claimed frame takes minutes).
TEST_F(TrackOverlayTest, AClaimOfTwoBillionFramesCostsWhatTheListsHold) {
    // kFar is 2^31 - 2, the last index of a recording of kFar + 1 frames.
    constexpr int kFar = 0x7FFFFFFF - 1;
    view.frames = kFar + 1;
    ASSERT_EQ(set.SetFeatureCountForRecording(2), S_OK);
    SetPoint(kFar, 0, 170, 60);
    SetPoint(kFar, 1, 170, 160);
    overlay.SetShowWholeTrail(1);
    // Painting the whole trail at frame 0 must mark frames 0 to 4 and also the far frame's point
    // at (170, 60).
    const Canvas trail = Paint(0);
    for (int f = 0; f < 5; ++f)
        EXPECT_TRUE(Marked(trail, f)) << f;
    EXPECT_TRUE(trail.Near(170, 60, qRgb(255, 0, 0))) << "the far frame's marker";
    CFeatureStyle style;
    style.SetStyle2(CTrackOverlay::kEveryFrame);
    style.SetColour(RGB(0, 255, 0));
    style.SetWidth(1);
    overlay.AddLine(style, {0, 1});
    const QRgb green = qRgb(0, 255, 0);
    const Canvas lines = Paint(0);
    EXPECT_EQ(lines.At(170, 110), green) << "the far frame's line";
    EXPECT_EQ(lines.At(80, 100), green) << "frame 2's line";

    bool found = false;
    CTrackPoint point;
    int at = -1;
    // Searching back from kFar for feature 0 must land on frame 4, the nearest earlier frame
    // holding a point.
    set.FindPreviousPoint(kFar, 0, &found, &point, &at);
    EXPECT_TRUE(found);
    EXPECT_EQ(at, 4);

    // Counts how many of the six frames with points still hold one for the feature.
    const auto held = [&](int feature) {
        int frames = 0;
        for (const int f : {0, 1, 2, 3, 4, kFar}) {
            bool present = false;
            set.GetPoint(f, feature, &present, &point);
            frames += present ? 1 : 0;
        }
        return frames;
    };
    // ClearByKind(0, 4) leaves all six points; ClearUpTo(2, 1) removes frames 0 to 2 of feature 1,
    // leaving 3, 4 and kFar; ClearFrom(3, 1) removes the rest, and ClearByKind(0, 2) empties
    // feature 0.
    ASSERT_EQ(set.ClearByKind(0, 4), S_OK);
    EXPECT_EQ(held(0), 6) << "the user's points are no run's";
    ASSERT_EQ(set.ClearUpTo(2, 1), S_OK);
    EXPECT_EQ(held(1), 3);
    ASSERT_EQ(set.ClearFrom(3, 1), S_OK);
    EXPECT_EQ(held(1), 0);
    ASSERT_EQ(set.ClearByKind(0, 2), S_OK);
    EXPECT_EQ(held(0), 0);
    EXPECT_NE(Paint(kFar).At(80, 100), green);
}

// The second style's Style2 of -1 and its member list with a repeated feature, {1, 0, 1}, must
// both survive the file; a failed load keeps the two lines already held, and saving into a missing
// folder fails.
TEST_F(TrackOverlayTest, LineListsRoundTripThroughAFile) {
    CFeatureStyle first;
    first.SetStyle1(CTrackOverlay::kLengthLine);
    first.SetColour(RGB(1, 2, 3));
    CFeatureStyle second;
    second.SetStyle1(CTrackOverlay::kAngleLine);
    second.SetStyle2(-1);
    overlay.AddLine(first, {0, 1});
    overlay.AddLine(second, {1, 0, 1});
    const QString path = WorkPath(QStringLiteral("lines.trl"));
    ASSERT_EQ(overlay.Save(path), S_OK);
    CTrackOverlay other;
    ASSERT_EQ(other.Load(path), S_OK);
    ASSERT_EQ(other.GetLineCount(), 2);
    EXPECT_EQ(other.GetLineMembers(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(other.GetLineMembers(1), (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(other.GetLineStyle(0) == first);
    EXPECT_TRUE(other.GetLineStyle(1) == second);
    EXPECT_EQ(other.Load(WorkPath(QStringLiteral("missing.trl"))), E_FAIL);
    EXPECT_EQ(other.GetLineCount(), 2);
    EXPECT_EQ(overlay.Save(WorkPath(QStringLiteral("no/such/lines.trl"))), E_FAIL);

    // The longest line a file may hold loads; a longer one marks the file as damaged and the
    // lists stay as they were.
    constexpr size_t kMax = CTrackOverlay::kMaxLineMembers;
    // Both passes leave other with one line of kMax members: the first by loading it, the second
    // because the failed load keeps that same line.
    for (const size_t length : {kMax, kMax + 1}) {
        CTrackOverlay longLine;
        longLine.AddLine(first, std::vector<int>(length, 0));
        ASSERT_EQ(longLine.Save(path), S_OK);
        EXPECT_EQ(other.Load(path), length <= kMax ? S_OK : E_FAIL) << length;
        ASSERT_EQ(other.GetLineCount(), 1);
        EXPECT_EQ(other.GetLineMembers(0).size(), kMax);
    }

    // A member section that says it has no frames leaves its lines without members.
    ASSERT_EQ(overlay.Save(path), S_OK);
    // Patches the file just saved: counts is the offset just past the section header, so the four
    // bytes after the first count field are zeroed.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const QByteArray head = "!SECTION=LG_LIST";
    const qsizetype counts = bytes.indexOf(head) + head.size();
    // If the header were absent indexOf gives -1 and counts equals head.size() - 1, so this check
    // also proves the header was found.
    ASSERT_GT(counts, head.size());
    bytes.replace(counts + 4, 4, QByteArray(4, '\0'));  // lists, then frames
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // The patched file fails to load and other keeps the single line from before.
    EXPECT_EQ(other.Load(path), E_FAIL);
    EXPECT_EQ(other.GetLineCount(), 1);
}

// Draw returns E_POINTER when the feature set is missing and again when only the display host is
// missing.
TEST_F(TrackOverlayTest, DrawNeedsAFeatureSetAndAHost) {
    CTrackOverlay bare;
    Canvas canvas;
    CDC dc(&canvas.image);
    EXPECT_EQ(bare.Draw(&dc, CRect()), E_POINTER);
    bare.SetFeatureSet(&set);
    EXPECT_EQ(bare.Draw(&dc, CRect()), E_POINTER);
}

class CoordAxesOverlayTest : public IsolatedTest {
protected:
    // Calibration puts the origin at (50, 50), positive x toward (250, 50), and the scale points
    // at (150, 150) and (160, 150).
    void SetUp() override {
        IsolatedTest::SetUp();
        axes.SetCalibration(&settings);
        axes.SetSizeSource(&view);
        axes.SetDisplayHost(&view);
        settings.SetSizeSource(&view);
        CCalibrationData c;
        c.SetOrigin(50, 50);
        c.SetPositiveX(250, 50);
        c.SetFirstPoint(150, 150);
        c.SetSecondPoint(160, 150);
        settings.SetCalibration(&c);
    }

    Canvas Paint() {
        Canvas canvas;
        CDC dc(&canvas.image);
        EXPECT_EQ(axes.Draw(&dc, CRect(0, 0, kSize, kSize)), S_OK);
        return canvas;
    }

    FakeView view;
    CAnalysisSettings settings;
    CCoordAxesOverlay axes;
};

// The axes start hidden, so painting leaves the image identical to a fresh canvas.
TEST_F(CoordAxesOverlayTest, HiddenDrawsNothing) {
    const Canvas canvas = Paint();
    EXPECT_EQ(canvas.image, Canvas().image);
    CCoordAxesOverlay bare;
    Canvas other;
    CDC dc(&other.image);
    EXPECT_EQ(bare.Draw(&dc, CRect()), E_POINTER);
}

// Each axis runs 50 pixels from the origin at (50, 50), so (80, 50) lies on x; y first points down
// to (50, 80) and, after FlipY, up to (50, 20).
TEST_F(CoordAxesOverlayTest, TheYAxisFlipsWithTheCoordinateNature) {
    axes.SetVisible(1);
    const QRgb magenta = qRgb(255, 0, 255);
    // The axis length is a quarter of the 200-pixel image.
    Canvas canvas = Paint();
    EXPECT_EQ(canvas.At(80, 50), magenta);  // x axis to the right
    EXPECT_EQ(canvas.At(50, 80), magenta);  // y axis down on screen
    EXPECT_NE(canvas.At(50, 20), magenta);
    EXPECT_NE(canvas.At(80, 60), magenta);
    settings.FlipY();
    canvas = Paint();
    EXPECT_EQ(canvas.At(80, 50), magenta);
    EXPECT_EQ(canvas.At(50, 20), magenta);  // y axis up on screen
    EXPECT_NE(canvas.At(50, 80), magenta);
    // The scale points are marked.
    EXPECT_TRUE(canvas.Near(150, 150, magenta));
    EXPECT_TRUE(canvas.Near(160, 150, magenta));
}

// Each case moves the coordinate corner through a member-function pointer and checks a point of
// each axis near the matching image edges.
TEST_F(CoordAxesOverlayTest, TheAxesFollowTheCoordinateCorner) {
    axes.SetVisible(1);
    const QRgb magenta = qRgb(255, 0, 255);
    struct Case {
        HRESULT (CAnalysisSettings::*corner)();
        std::pair<int, int> onX;  // a point of the x axis
        std::pair<int, int> onY;  // a point of the y axis
    } cases[] = {
        {&CAnalysisSettings::CornerUpperLeft, {30, 0}, {0, 30}},
        {&CAnalysisSettings::CornerUpperRight, {170, 0}, {199, 30}},
        {&CAnalysisSettings::CornerLowerLeft, {30, 199}, {0, 170}},
        {&CAnalysisSettings::CornerLowerRight, {170, 199}, {199, 170}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ((settings.*c.corner)(), S_OK);
        const Canvas canvas = Paint();
        EXPECT_TRUE(canvas.Near(c.onX.first, c.onX.second, magenta)) << c.onX.first;
        EXPECT_TRUE(canvas.Near(c.onY.first, c.onY.second, magenta)) << c.onY.second;
    }
}

// With positive x on the origin there is no x direction: nothing is drawn at (80, 50), Draw still
// returns S_OK and the axes stay marked visible.
TEST_F(CoordAxesOverlayTest, AnXPointOnTheOriginGivesNoAxisAndNoCrash) {
    axes.SetVisible(1);
    CCalibrationData c;
    c.SetOrigin(50, 50);
    c.SetPositiveX(50, 50);
    settings.SetCalibration(&c);
    const Canvas canvas = Paint();
    EXPECT_NE(canvas.At(80, 50), qRgb(255, 0, 255));
    BYTE visible = 0;
    axes.GetVisible(&visible);
    EXPECT_EQ(visible, 1);
}

}  // namespace
