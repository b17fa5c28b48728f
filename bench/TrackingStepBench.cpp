// One step of a video window over a RAW recording of 1 300 000 frames with its analysis objects
// attached, as a play group attaches them: the window moves to the next frame and the event loop
// paints it with the tracking overlay. With one measurement line between two features, the step
// is printed as a ratio to the same step over the same recording without tracking data,
// measured in the same run: the overlay costs what the lists hold, not what the recording's
// frame count is (a walk over every claimed frame made each step many times slower). The recording
// is a sparse file: its frames are all there and read as black.

#include "bench/RatioReporter.h"
#include "bench/RawHeader.h"
#include "frames/FrameSource.h"
#include "platform/framework/Document.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/WinApp.h"
#include "tracking/VideoAnalysis.h"
#include "views/VidDoc.h"
#include "views/VidFrame.h"
#include "views/VidView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <unistd.h>

#include <memory>

namespace {

constexpr int kSide = 512;
constexpr int kFrames = 1300000;
constexpr int kStepsPerRepetition = 80;
constexpr int kDataOffset = 1024;

// The recording in the temporary folder, written once.
const QString& Recording() {
    static const QString path = [] {
        const QString p =
            QDir::tempPath() + QString("/reelmark_trackstepbench_%1.raw").arg(::getpid());
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(RawHeader(kFrames, kSide, kDataOffset, 1000)) != kDataOffset ||
            !f.resize(kDataOffset + qint64{kFrames} * kSide * kSide))
            return QString();
        return p;
    }();
    return path;
}

// Steps a video window of the recording with its analysis objects; with a line, a length line
// shown on every frame joins features 0 and 1, as a tracking file holding one line gives it.
void Step(benchmark::State& state, bool line) {
    CWinApp app("bench");
    CWnd main;
    main.Create(nullptr, "main", WS_VISIBLE, CRect(0, 0, 700, 500), nullptr, 0);
    app.m_pMainWnd = &main;
    CMultiDocTemplate vidTemplate(145, RUNTIME_CLASS(CVidDoc), RUNTIME_CLASS(CVidFrame),
                                  RUNTIME_CLASS(CVidView));
    auto* source = new CFrameSource;
    CFrameSourcePtr ptr(source);
    CDocument* doc = vidTemplate.OpenDocumentFile(QString(), TRUE);
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    auto* view = doc ? dynamic_cast<CVidView*>(doc->GetNextView(pos)) : nullptr;
    if (!view || source->Open(Recording()) != 1) {
        state.SkipWithError("the video window did not open");
        return;
    }
    CWnd* frame = view->GetParentFrame();
    frame->MoveWindow(0, 0, 640, 440);
    frame->ShowWindow(SW_SHOW);
    view->SetFrameSource(ptr);
    view->SetFrameCount(kFrames);
    auto analysis = std::make_unique<CVideoAnalysis>(ptr, view);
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
    // Shown and painted once before timing, as on screen.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();

    int next = 0;
    for (auto _ : state) {
        next = (next + 1) % kFrames;
        view->SetCurrentFrame(next, 0);
        QApplication::processEvents();
    }
    analysis.reset();
    frame->DestroyWindow();
    main.DestroyWindow();
    app.m_pMainWnd = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
