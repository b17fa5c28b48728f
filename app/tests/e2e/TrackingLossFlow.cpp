#include "app/tests/e2e/E2eSupport.h"
#include "platform/media/tests/TestAviWriter.h"
#include "shell/MainFrame.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/VideoAnalysis.h"
#include "views/PlayControlWnd.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"
#include "views/ZoomTransform.h"
#include "views/panels/PlayControlTab.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

// A user shows the reticle and clicks a target, or draws its region, chooses Set Feature and
// Start Auto Tracking from the video's context menu, on targets a run can follow and on targets it
// cannot: a run covers the frames it can, or one message box says why it stops; the points found
// before a loss stay, and the picture ends on the frame the counter reads.

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;
constexpr double kRadius = 6.0;

// Where the white disc of frame f is; none: the frame is black all over.
using DiscPath = std::function<std::optional<QPointF>(int f)>;

// Grey level of pixel (x, y) of frame f: a white disc with a soft edge on black.
int Level(const DiscPath& path, int f, int x, int y) {
    const std::optional<QPointF> centre = path(f);
    if (!centre)
        return 0;
    const double d = std::hypot(x - centre->x(), y - centre->y());
    return static_cast<int>(std::lround(std::clamp(kRadius + 0.5 - d, 0.0, 1.0) * 255.0));
}

QString LostMessage(int frame) {
    return QStringLiteral("Feature 1 was lost at frame %1; its tracking stopped.").arg(frame);
}

struct Case {
    std::string name;
    int frames;
    DiscPath disc;
    QPointF click;      // in image pixels, on frame 0 or on the last frame
    bool onLastFrame;   // the play control's Fast Forward goes to the last frame first
    QString setAnswer;  // the box Set Feature shows; empty: none
    QString runAnswer;  // the box Start Auto Tracking shows; empty: none
    // The frames the run leaves tracked: from the frame set on up to, not including, this one.
    int trackedUpTo;
    // The region is drawn round the click with Define Zoom Region, the reticle hidden.
    bool drawn = false;
};

const DiscPath kAcross = [](int f) { return std::optional<QPointF>({20.0 + 1.2 * f, 30.0}); };
// Leaves by the right edge: its centre is outside from frame 28 on.
const DiscPath kLeaving = [](int f) { return std::optional<QPointF>({40.0 + 2.0 * f, 36.0}); };
// Gone from frame 12 on: those frames are black all over.
const DiscPath kVanishing = [](int f) {
    return f < 12 ? std::optional<QPointF>({30.0 + f, 36.0}) : std::nullopt;
};

const Case kCases[] = {
    {"FollowedToTheEnd", 40, kAcross, {20, 30}, false, {}, {}, 40},
    {"SetOnAFlatRegion",
     20,
     kAcross,
     {75, 55},
     false,
     QStringLiteral("The feature's region has no contrast to track. Draw the region over detail."),
     QStringLiteral("No auto-tracked feature is set on this frame. Set the feature here, or go to "
                    "the frame it was set on."),
     0},
    {"DrawnOnAFlatRegion",
     20,
     kAcross,
     {75, 55},
     false,
     QStringLiteral("The feature's region has no contrast to track. Draw the region over detail."),
     QStringLiteral("No auto-tracked feature is set on this frame. Set the feature here, or go to "
                    "the frame it was set on."),
     0,
     true},
    {"LeavesThePicture", 40, kLeaving, {40, 36}, false, {}, LostMessage(28), 28},
    {"VanishesMidRun", 30, kVanishing, {30, 36}, false, {}, LostMessage(12), 12},
    {"ARecordingOfOneFrame",
     1,
     kAcross,
     {20, 30},
     false,
     {},
     QStringLiteral("The feature is set on the last frame of the recording: there are no frames "
                    "after it to track."),
     0},
    {"SetOnTheLastFrame",
     20,
     kAcross,
     {20 + 1.2 * 19, 30},
     true,
     {},
     QStringLiteral("The feature is set on the last frame of the recording: there are no frames "
                    "after it to track."),
     0},
};

class TrackingLossFlow : public ProgramTest, public testing::WithParamInterface<Case> {
protected:
    QPointF WindowPoint(double x, double y) const {
        CZoomTransform* transform = nullptr;
        EXPECT_EQ(video->GetZoomTransform(&transform), S_OK);
        double wx = 0;
        double wy = 0;
        transform->ImageToWindow(x, y, CZoomTransform::kCentre, &wx, &wy);
        transform->Release();
        return {wx, wy};
    }

    // Mean grey difference between the painted picture and frame f, over the picture's pixels
    // the marks drawn over it (coloured) leave grey.
    double DistanceTo(const QImage& shot, int f) const {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const QPoint at = points[static_cast<size_t>(y * kWidth + x)];
                if (!shot.rect().contains(at))
                    continue;
                const QRgb p = shot.pixel(at);
                if (std::max({qRed(p), qGreen(p), qBlue(p)}) -
                        std::min({qRed(p), qGreen(p), qBlue(p)}) >
                    30)
                    continue;
                sum += std::abs(qGreen(p) - Level(GetParam().disc, f, x, y));
                ++count;
            }
        return count ? sum / count : std::numeric_limits<double>::max();
    }

    // True when no frame of the recording is nearer the painted picture than frame f (frames
    // that look alike tie).
    bool PictureIs(int f) const {
        const QImage shot = GrabFromScreen(window, area);
        const double own = DistanceTo(shot, f);
        for (int g = 0; g < GetParam().frames; ++g)
            if (DistanceTo(shot, g) < own - 0.5)
                return false;
        return own < 5.0;
    }

    // The distance of the painted picture to each frame, for a failure's message.
    std::string Distances() const {
        const QImage shot = GrabFromScreen(window, area);
        std::string out;
        for (int g = 0; g < GetParam().frames; ++g)
            out += " " + std::to_string(g) + ":" + std::to_string(DistanceTo(shot, g));
        return out;
    }

    QMainWindow* window = nullptr;
    QWidget* area = nullptr;
    CVidView* video = nullptr;
    std::vector<QPoint> points;  // each image pixel's centre in the video window
};

TEST_P(TrackingLossFlow, TheRunCoversTheFramesOrOneBoxSaysWhy) {
    const Case& c = GetParam();
    const QString path = WorkPath(QStringLiteral("target.avi"));
    TestAviLayout layout{TestAviKind::RawBgr24, kWidth, kHeight, c.frames, 0};
    layout.picture = [&c](int f, int x, int y, BYTE bgr[3]) {
        bgr[0] = bgr[1] = bgr[2] = static_cast<BYTE>(Level(c.disc, f, x, y));
    };
    ASSERT_TRUE(WriteTestAvi(path, layout));
    CMainFrame* frame = StartProgram({path});
    ASSERT_NE(frame, nullptr);
    window = static_cast<QMainWindow*>(frame->GetQWidget());
    video = FindWindowOf<CVidView>();
    ASSERT_NE(video, nullptr) << "no video window";
    CPlayControlTab* page = FindWindowOf<CPlayControlTab>();
    ASSERT_NE(page, nullptr) << "no play-control page";
    CStreamWnd* stream = video->GetStreamWnd();
    area = stream->GetQWidget();
    auto* analysis = dynamic_cast<CVideoAnalysis*>(video->GetAnalysisOverlays());
    ASSERT_NE(analysis, nullptr);
    CTrackFeatureSet& set = analysis->GetFeatureSet();
    ASSERT_TRUE(WaitFor([&] { return Spread(GrabFromScreen(window, area)) > 10; }));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            points.push_back(WindowPoint(x, y).toPoint());
    const auto counter = [&] { return page->GetDlgItemText(CPlayControlTab::kFrameField).toInt(); };
    // Each action shows exactly the box expected of it, or none.
    const auto choose = [&](const QString& item, const QString& answer) {
        const size_t before = Prompter().Prompts().size();
        if (!answer.isEmpty())
            Prompter().ExpectMessageBox(answer, IDOK);
        ASSERT_TRUE(ChooseFromContextMenu(stream, item)) << item.toStdString();
        EXPECT_EQ(Prompter().Prompts().size() - before, answer.isEmpty() ? 0u : 1u)
            << item.toStdString();
    };

    const int start = c.onLastFrame ? c.frames - 1 : 0;
    if (c.onLastFrame) {
        auto* button =
            qobject_cast<QAbstractButton*>(page->GetDlgItem(PlayControlId::kFFwd)->GetQWidget());
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    ASSERT_TRUE(WaitFor([&] { return counter() == start && PictureIs(start); }))
        << "the counter reads " << counter();
    bool reticle = false;
    video->IsReticleShown(&reticle);
    if (reticle == c.drawn) {
        ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Show Reticle")));
    }
    if (c.drawn) {
        ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Define Zoom Region")));
        Drag(area, WindowPoint(c.click.x() - 8, c.click.y() - 8).toPoint(),
             WindowPoint(c.click.x() + 8, c.click.y() + 8).toPoint());
        double edges[4] = {};
        ASSERT_EQ(video->GetSelection(&edges[0], &edges[1], &edges[2], &edges[3]), S_OK);
        ASSERT_GT(edges[2] - edges[0], 10) << "the drag drew no region";
        ASSERT_GT(edges[3] - edges[1], 10) << "the drag drew no region";
    } else {
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier,
                          WindowPoint(c.click.x(), c.click.y()).toPoint());
        double rx = -1;
        double ry = -1;
        ASSERT_TRUE(WaitFor([&] {
            return video->GetReticlePosition(&rx, &ry) == S_OK && std::abs(rx - c.click.x()) < 2 &&
                   std::abs(ry - c.click.y()) < 2;
        })) << "the reticle is at "
            << rx << "," << ry;
    }
    choose(QStringLiteral("Set Feature"), c.setAnswer);
    if (HasFatalFailure())
        return;
    bool found = false;
    CTrackPoint point;
    set.GetPoint(start, 0, &found, &point);
    EXPECT_EQ(found, c.setAnswer.isEmpty()) << "the feature at the click";
    double x0 = 0;
    double y0 = 0;
    point.GetPosition(&x0, &y0);

    choose(QStringLiteral("Start Auto Tracking"), c.runAnswer);
    if (HasFatalFailure())
        return;
    for (int f = 0; f < c.frames; ++f) {
        set.GetPoint(f, 0, &found, &point);
        const bool tracked = f > start && f < c.trackedUpTo;
        EXPECT_EQ(found, tracked || (f == start && c.setAnswer.isEmpty())) << "frame " << f;
        const QPointF disc = c.disc(f).value_or(QPointF(-kWidth, -kHeight));
        // Where the edge cuts the disc the run follows the part left in the picture.
        const bool whole = disc.x() - kRadius >= 0 && disc.x() + kRadius <= kWidth &&
                           disc.y() - kRadius >= 0 && disc.y() + kRadius <= kHeight;
        if (!tracked || !found || !whole)
            continue;
        double x = 0;
        double y = 0;
        point.GetPosition(&x, &y);
        EXPECT_NEAR((x - x0) * 0.1, disc.x() - c.disc(start)->x(), 0.5) << f;
        EXPECT_NEAR((y - y0) * 0.1, disc.y() - c.disc(start)->y(), 0.5) << f;
    }
    // The picture is the frame the counter and the video window read: the last frame the run
    // covered, or the frame it never left.
    const int last = std::max(start, c.trackedUpTo - 1);
    EXPECT_TRUE(WaitFor([&] {
        return counter() == last && stream->GetCurrentFrame() == last && PictureIs(last);
    })) << "the counter reads "
        << counter() << ", the window " << stream->GetCurrentFrame() << ", distances to the frames"
        << Distances();

    // The user quits, letting any tracking work go.
    bool tracked = false;
    set.HasPointsAt(start, &tracked);
    if (tracked)
        Prompter().ExpectMessageBox(
            QStringLiteral("The tracking points or measurement lines of %1 have changed since "
                           "they were last saved.\nSave the tracking data before closing?")
                .arg(analysis->GetFileName()),
            IDNO);
    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

INSTANTIATE_TEST_SUITE_P(Targets, TrackingLossFlow, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
