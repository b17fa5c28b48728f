// One step of a video window over a RAW recording of 1 300 000 frames with its analysis objects
// attached, as a play group attaches them: the window moves to the next frame and the event loop
// paints it with the tracking overlay. With one measurement line between two features, the step
// is printed as a ratio to the same step over the same recording without tracking data,
// measured in the same run: the overlay costs what the lists hold, not what the recording's
// frame count is (a walk over every claimed frame made each step many times slower). The recording
// is a sparse file: its frames are all there and read as black.

#include "bench/BenchVideoWindow.h"
#include "bench/RatioReporter.h"
#include "bench/RawRecording.h"
#include "tracking/VideoAnalysis.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr int kSide = 512;
constexpr int kFrames = 1300000;
constexpr int kStepsPerRepetition = 80;
constexpr int kDataOffset = 1024;
constexpr int kTrackedFrames = 500000;

// The recording in the temporary folder, written once.
const QString& Recording() {
    static const QString path = [] {
        const QString p = BenchRecordingPath("trackstepbench");
        return WriteRawRecording(p, kFrames, kSide, kDataOffset, 1000, std::nullopt) ? p
                                                                                     : QString();
    }();
    return path;
}

enum class Tracking { kNone, kOneLine, kMillionPointsTwoLines, kMillionPointsWholeTrail };

// Two features tracked on frames 0..kTrackedFrames-1 as an object going round and round the
// picture, the second a little beside the first.
void TrackMillionPoints(CTrackFeatureSet& set) {
    set.SetAutoNextFeature(false);
    for (int frame = 0; frame < kTrackedFrames; ++frame) {
        const double turn = 2.0 * std::numbers::pi * frame / 20000.0;
        const int x = static_cast<int>(kSide / 2 + 150 * std::cos(turn));
        const int y = static_cast<int>(kSide / 2 + 150 * std::sin(turn));
        for (int feature = 0; feature < 2; ++feature) {
            const int fx = x + 20 * feature;
            set.SetPointAndRegion(frame, feature, fx, y, fx - 8, y - 8, fx + 8, y + 8);
        }
    }
}

// Steps a video window of the recording with its analysis objects; with one line, a length line
// shown on every frame joins features 0 and 1, as a tracking file holding one line gives it.
void Step(benchmark::State& state, Tracking tracking) {
    BenchVideoWindow window(Recording(), kFrames);
    CVidView* view = window.View();
    if (!view) {
        state.SkipWithError("the video window did not open");
        return;
    }
    // Made after the window, the analysis objects are destroyed before it.
    auto analysis = std::make_unique<CVideoAnalysis>(window.Source(), view);
    CTrackFeatureSet& set = analysis->GetFeatureSet();
    CTrackOverlay& overlay = analysis->GetTrackOverlay();
    if (tracking != Tracking::kNone)
        for (int count = 0; set.GetFeaturesInUse(&count) == S_OK && count < 2;)
            set.AddFeature();
    const auto addLine = [&](LONG visibility, std::vector<int> members) {
        CFeatureStyle style;
        style.SetStyle1(CTrackOverlay::kLengthLine);
        style.SetStyle2(visibility);
        style.SetColour(RGB(0, 255, 0));
        overlay.AddLine(style, members);
    };
    if (tracking == Tracking::kOneLine)
        addLine(CTrackOverlay::kEveryFrame, {0, 1});
    if (tracking == Tracking::kMillionPointsTwoLines ||
        tracking == Tracking::kMillionPointsWholeTrail) {
        TrackMillionPoints(set);
        addLine(CTrackOverlay::kCurrentFrameOnly, {0, 1});
        addLine(CTrackOverlay::kCurrentFrameOnly, {1, 0});
    }
    if (tracking == Tracking::kMillionPointsWholeTrail)
        overlay.SetShowWholeTrail(1);
    BenchVideoWindow::Settle();

    int next = 0;
    for (auto _ : state) {
        next = (next + 1) % kFrames;
        view->SetCurrentFrame(next, 0);
        QApplication::processEvents();
    }
}

void StepWithLine(benchmark::State& state) {
    Step(state, Tracking::kOneLine);
}

void StepWithoutTracking(benchmark::State& state) {
    Step(state, Tracking::kNone);
}

void StepWithMillionPoints(benchmark::State& state) {
    Step(state, Tracking::kMillionPointsTwoLines);
}

void StepWithWholeTrail(benchmark::State& state) {
    Step(state, Tracking::kMillionPointsWholeTrail);
}

}  // namespace

BENCHMARK(StepWithLine)
    ->Name("tracking/step_1300000_frames_one_line")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kStepsPerRepetition);
BENCHMARK(StepWithMillionPoints)
    ->Name("tracking/step_1M_points_two_lines")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kStepsPerRepetition);
BENCHMARK(StepWithWholeTrail)
    ->Name("tracking/step_1M_points_whole_trail")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kStepsPerRepetition);
BENCHMARK(StepWithoutTracking)
    ->Name("tracking/step_1300000_frames")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kStepsPerRepetition);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("video window step over 1 300 000 frames with one measurement line",
                        "tracking/step_1300000_frames_one_line", "tracking/step_1300000_frames",
                        1.2);
    reporter.PrintRatio("video window step with 1 000 000 tracked points and two lines",
                        "tracking/step_1M_points_two_lines", "tracking/step_1300000_frames", 1.5);
    reporter.PrintRatio("video window step with 1 000 000 tracked points, Show Whole Trail",
                        "tracking/step_1M_points_whole_trail", "tracking/step_1300000_frames", 3.0);
    benchmark::Shutdown();
    QFile::remove(Recording());
    return 0;
}
