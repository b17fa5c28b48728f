// One step of a video window as the play control drives it: the window moves to the next frame
// (the source reads it, the display tables map it) and the event loop paints it. Every repetition
// goes on to frames it has not shown yet, in order, from a recording of 240 frames.
//
// In a window as it opens, the frame fitted into it, the step is printed as a fraction of the
// rate of a pread of the same frame measured in the same run, and as what the step costs beside
// that read (at most 30 us).
//
// With the whole frame shown at 100 %, the paint writes four bytes a pixel into the window's
// image, four times what the pread moves; on a machine whose memory takes longer to write those
// bytes than to read the frame no display could keep to the pread's rate. That step is printed
// against the least any display of the frame does: the pread, then each byte written once as a
// 32-bit grey pixel into an image of the frame's size kept from step to step.
//
// The live display of a 1024 x 1024 simulated camera, one new frame per timer tick of its camera
// window, is printed as a fraction of the video window's rate on the same size.

#include "bench/BenchVideoWindow.h"
#include "bench/RatioReporter.h"
#include "bench/RawRecording.h"
#include "devices/CamDoc.h"
#include "devices/CamFrmSimple.h"
#include "devices/CamView.h"
#include "devices/core/Device.h"
#include "devices/core/DeviceManager.h"
#include "devices/core/DriverLoader.h"
#include "devices/sim/SimDriver.h"
#include "platform/framework/Document.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/WinApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kSide = 1024;
constexpr int kFrames = 240;
constexpr int kStepsPerRepetition = 80;
constexpr int kDataOffset = 1024;

// An 8-bit RAW recording of kFrames noise frames in the temporary folder, written once.
const QString& Recording() {
    static const QString path = [] {
        const QString p = BenchRecordingPath("vwbench");
        return WriteRawRecording(p, kFrames, kSide, kDataOffset, 1000, 7) ? p : QString();
    }();
    return path;
}

// The frame of the next step; repetitions go on where the last one stopped.
int NextFrame(int* counter) {
    *counter = (*counter + 1) % kFrames;
    return *counter;
}

void VideoWindowStep(benchmark::State& state, bool wholeFrame) {
    BenchVideoWindow window(Recording(), kFrames);
    CVidView* view = window.View();
    if (!view) {
        state.SkipWithError("the video window did not open");
        return;
    }
    if (!wholeFrame) {
        BenchVideoWindow::Settle();
    } else if (!window.ShowWholeFrameAtFullSize()) {
        state.SkipWithError("the video window does not show the whole frame at 100 %");
        return;
    }

    static int next = 0;
    for (auto _ : state) {
        view->SetCurrentFrame(NextFrame(&next), 0);
        QApplication::processEvents();
    }
}

// The host clock of the simulated camera, moved on one frame per step.
int64_t s_nowNs = 0;

void LiveCameraStep(benchmark::State& state) {
    CWinApp app("bench");
    CWnd main;
    main.Create(nullptr, "main", WS_VISIBLE, CRect(0, 0, 700, 500), nullptr, 0);
    app.m_pMainWnd = &main;
    static DriverHostServices host;
    host.now = [](void*) { return s_nowNs; };
    host.requestPoll = [](void*, int64_t) {};
    SimDriverConfig config;
    config.cameras = 1;
    config.colourCameras = 0;
    config.cards = 0;
    DriverLoader::RegisterDriver("sim", MakeSimFamilies(config, &host));
    CDeviceManager manager;
    const CDeviceId id(kDeviceTypeCamera, 1, 0);
    CDevice* device = DriverLoader::OpenById(id);
    double rate = 0;
    if (!device || device->SetResolution(kSide, kSide) != 0 || device->GetRecordRate(&rate) != 0) {
        state.SkipWithError("the camera did not open at 1024 x 1024");
        return;
    }
    CMultiDocTemplate camTemplate(141, RUNTIME_CLASS(CCamDoc), RUNTIME_CLASS(CCamFrmSimple),
                                  RUNTIME_CLASS(CCamView));
    CDocument* doc =
        camTemplate.OpenDocumentFile(QString(CCamDoc::kDeviceMarker) + "__" + id.ToString(), TRUE);
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    auto* view = doc ? dynamic_cast<CCamView*>(doc->GetNextView(pos)) : nullptr;
    if (!view) {
        state.SkipWithError("the camera window did not open");
        return;
    }
    CWnd* frame = view->GetParentFrame();
    frame->MoveWindow(0, 0, 640, 440);
    frame->ShowWindow(SW_SHOW);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    // The loop below is the view's timer: left running, its own ticks would paint frames the
    // loop does not count.
    view->KillTimer(CCXView::kLiveTimerId);

    const auto periodNs = static_cast<int64_t>(1e9 / rate);
    for (auto _ : state) {
        s_nowNs += periodNs;
        view->OnTimer(CCXView::kLiveTimerId);
        QApplication::processEvents();
    }
    frame->DestroyWindow();
    main.DestroyWindow();
    app.m_pMainWnd = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DriverLoader::ResetForTests();
}

void PlainPread(benchmark::State& state) {
    static int next = 0;
    const int fd = ::open(QFile::encodeName(Recording()).constData(), O_RDONLY);
    std::vector<char> buffer(kSide * kSide);
    for (auto _ : state) {
        const off_t at = kDataOffset + static_cast<off_t>(NextFrame(&next)) * kSide * kSide;
        benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), at));
        benchmark::DoNotOptimize(buffer.data());
    }
    ::close(fd);
}

// Each byte of frame as an opaque grey pixel of image, compiled for the processor's widest
// vectors.
__attribute__((target_clones("arch=skylake-avx512", "avx2", "default"))) void WriteGreyPixels(
    const unsigned char* frame, size_t count, uint32_t* image) {
    for (size_t i = 0; i < count; ++i)
        image[i] = 0xFF000000u | frame[i] * 0x010101u;
}

void PreadAndWritePixels(benchmark::State& state) {
    static int next = 0;
    const int fd = ::open(QFile::encodeName(Recording()).constData(), O_RDONLY);
    std::vector<unsigned char> buffer(kSide * kSide);
    std::vector<uint32_t> image(buffer.size());
    for (auto _ : state) {
        const off_t at = kDataOffset + static_cast<off_t>(NextFrame(&next)) * kSide * kSide;
        benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), at));
        WriteGreyPixels(buffer.data(), buffer.size(), image.data());
        benchmark::DoNotOptimize(image.data());
    }
    ::close(fd);
}

}  // namespace

BENCHMARK_CAPTURE(VideoWindowStep, fitted, false)
    ->Name("vidwindow/step_1024")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kStepsPerRepetition);
BENCHMARK_CAPTURE(VideoWindowStep, whole, true)
    ->Name("vidwindow/step_1024_at_100")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kStepsPerRepetition);
BENCHMARK(LiveCameraStep)
    ->Name("camera/live_step_1024")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kStepsPerRepetition);
BENCHMARK(PlainPread)
    ->Name("posix/pread_1024")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kStepsPerRepetition);
BENCHMARK(PreadAndWritePixels)
    ->Name("posix/pread_and_write_pixels_1024")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kStepsPerRepetition);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRate("video window step (read, display tables, paint)", "vidwindow/step_1024",
                       "posix/pread_1024", 0.7);
    reporter.PrintExcess("video window step beside its pread", "vidwindow/step_1024",
                         "posix/pread_1024", 1, 30.0);
    reporter.PrintRate("video window step, whole frame at 100 %", "vidwindow/step_1024_at_100",
                       "posix/pread_and_write_pixels_1024", 0.7);
    reporter.PrintExcess("video window step at 100 % beside the least display",
                         "vidwindow/step_1024_at_100", "posix/pread_and_write_pixels_1024", 1,
                         30.0);
    reporter.PrintRate("live camera display against the video window", "camera/live_step_1024",
                       "vidwindow/step_1024", 0.9);
    benchmark::Shutdown();
    QFile::remove(Recording());
    return 0;
}
