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

#include <memory>

namespace {

constexpr int kSide = 512;
constexpr int kFrames = 1300000;
constexpr int kStepsPerRepetition = 80;
constexpr int kDataOffset = 1024;

// The recording in the temporary folder, written once.
const QString& Recording() {
    static const QString path = [] {
        const QString p = BenchRecordingPath("trackstepbench");
        return WriteRawRecording(p, kFrames, kSide, kDataOffset, 1000, std::nullopt) ? p
                                                                                     : QString();
    }();
    return path;
}

// Steps a video window of the recording with its analysis objects; with a line, a length line
// shown on every frame joins features 0 and 1, as a tracking file holding one line gives it.
void Step(benchmark::State& state, bool line) {
    BenchVideoWindow window(Recording(), kFrames);
    CVidView* view = window.View();
    if (!view) {
        state.SkipWithError("the video window did not open");
        return;
    }
    // Made after the window, the analysis objects are destroyed before it.
    auto analysis = std::make_unique<CVideoAnalysis>(window.Source(), view);
    if (line) {
        CTrackFeatureSet& set = analysis->GetFeatureSet();
        for (int count = 0; set.GetFeaturesInUse(&count) == S_OK && count < 2;)
            set.AddFeature();
        CFeatureStyle style;
        style.SetStyle1(CTrackOverlay::kLengthLine);
        style.SetStyle2(CTrackOverlay::kEveryFrame);
        style.SetColour(RGB(0, 255, 0));
        analysis->GetTrackOverlay().AddLine(style, {0, 1});
    }
    BenchVideoWindow::Settle();

    int next = 0;
    for (auto _ : state) {
        next = (next + 1) % kFrames;
        view->SetCurrentFrame(next, 0);
        QApplication::processEvents();
    }
}

void StepWithLine(benchmark::State& state) {
    Step(state, true);
}

void StepWithoutTracking(benchmark::State& state) {
    Step(state, false);
}

}  // namespace

BENCHMARK(StepWithLine)
    ->Name("tracking/step_1300000_frames_one_line")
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
    benchmark::Shutdown();
    QFile::remove(Recording());
    return 0;
}
