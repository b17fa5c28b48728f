// One step of a video window over a RAW recording of 100 000 frames whose annotation file lies
// beside it, as the program finds it when the recording opens: 100 000 lines and rectangles in
// turn, one on each frame, inside the picture. A step shows one of them. The step is printed as
// a ratio to the same step over the same recording without annotations, measured in the same
// run: what a step costs follows the objects of the frame shown, not the whole list (testing
// every object on every paint made a step many times slower). Kinds that cost more to show
// whatever the list holds are left out: text, whose extent is known only once written, repaints
// the whole window, and translucent shapes (ellipses among them) blend with the picture off
// screen. The recording is a sparse file: its frames are all there and read as black.

#include "bench/BenchVideoWindow.h"
#include "bench/RatioReporter.h"
#include "bench/RawRecording.h"
#include "views/AnnotateDoc.h"
#include "views/DrawLine.h"
#include "views/DrawRect.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <memory>

namespace {

constexpr int kSide = 512;
constexpr int kFrames = 100000;
constexpr int kStepsPerRepetition = 80;
constexpr int kDataOffset = 1024;

const QString& Recording() {
    static const QString path = [] {
        const QString p = BenchRecordingPath("annotstepbench");
        return WriteRawRecording(p, kFrames, kSide, kDataOffset, 1000, std::nullopt) ? p
                                                                                     : QString();
    }();
    return path;
}

// Where the program looks for the recording's annotations.
QString DefaultAnnotations() {
    return CAnnotateDoc::DefaultAnnotationPath(Recording());
}

// The annotation file, written once beside the default file's place: one object on each frame,
// styled as the drawing tools style them, spread over the picture.
const QString& AnnotationFile() {
    static const QString path = [] {
        const QString p = Recording() + QStringLiteral(".objects");
        CAnnotateDoc doc;
        CDrawObjectList& list = *doc.GetObjectList();
        for (int frame = 0; frame < kFrames; ++frame) {
            std::unique_ptr<CDrawObject> object;
            if (frame % 2 == 0)
                object = std::make_unique<CDrawLine>();
            else
                object = std::make_unique<CDrawRect>();
            // At least 64 pixels from the frame's edges.
            const double x = 64 + frame % 256;
            const double y = 64 + (frame / 256) % 256;
            object->SetPoint(0, {x, y}, TRUE, FALSE);
            object->SetPoint(1, {x + 120, y + 80}, TRUE, FALSE);
            object->SetFrame(frame);
            object->SetLineColor(0x00FF00);
            object->SetFillColor(0x00FFFF);
            object->SetTextColor(0x0000FF);
            object->SetFilled(FALSE);
            list.push_back(object.release());
        }
        return doc.SaveAnnotations(p, TRUE) == 1 ? p : QString();
    }();
    return path;
}

void Step(benchmark::State& state, bool annotated) {
    QFile::remove(DefaultAnnotations());
    if (annotated &&
        (AnnotationFile().isEmpty() || !QFile::copy(AnnotationFile(), DefaultAnnotations()))) {
        state.SkipWithError("the annotation file was not written");
        return;
    }
    BenchVideoWindow window(Recording(), kFrames);
    QFile::remove(DefaultAnnotations());
    CVidView* view = window.View();
    CStreamWnd* stream = view ? view->GetStreamWnd() : nullptr;
    if (!stream) {
        state.SkipWithError("the video window did not open");
        return;
    }
    if (stream->GetAnnotateDoc()->GetObjectList()->size() != (annotated ? kFrames : 0u)) {
        state.SkipWithError("the annotations did not load with the recording");
        return;
    }
    BenchVideoWindow::Settle();

    int next = 0;
    for (auto _ : state) {
        next = (next + 1) % kFrames;
        view->SetCurrentFrame(next, 0);
        QApplication::processEvents();
    }
}

void StepWithAnnotations(benchmark::State& state) {
    Step(state, true);
}

void StepWithoutAnnotations(benchmark::State& state) {
    Step(state, false);
}

}  // namespace

BENCHMARK(StepWithAnnotations)
    ->Name("annotations/step_100000_objects_one_per_frame")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kStepsPerRepetition);
BENCHMARK(StepWithoutAnnotations)
    ->Name("annotations/step_100000_frames")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kStepsPerRepetition);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("video window step with 100 000 annotation objects, one per frame",
                        "annotations/step_100000_objects_one_per_frame",
                        "annotations/step_100000_frames", 1.5);
    benchmark::Shutdown();
    QFile::remove(AnnotationFile());
    QFile::remove(Recording());
    return 0;
}
