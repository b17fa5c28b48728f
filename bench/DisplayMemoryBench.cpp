// The display path of a RAW recording of several gigabytes, as the video window runs it:
// - CFrameSource::GetFrameDib of random frames, each painted whole at full size as the video
//   window paints it (every pixel read), against a pread of the same frames into an image
//   painted alike;
// - the program's resident memory over 10 000 random frames shown and painted, which must stay
//   flat (the frames are shown from the file's pages, and only what is on screen may stay).
// The recording is written into $TMPDIR (about 4.3 GB) and removed after; a machine without
// the room fails the row instead of skipping it.

#include "bench/RatioReporter.h"
#include "bench/RawHeader.h"
#include "bench/ResidentMemory.h"
#include "frames/DisplayLut.h"
#include "frames/FrameSource.h"
#include "platform/framework/DC.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr int kSide = 1024;
constexpr int kFrames = 4100;  // 4.3 GB of 1024 x 1024 8-bit frames
constexpr int kDataOffset = 1024;
constexpr int kShownFrames = 10000;
constexpr int kReadsPerRepetition = 400;
constexpr double kMaxGrowthMb = 64;
constexpr int64_t kRoomNeeded = int64_t{5} << 30;

QString RawPath() {
    return QDir::tempPath() + QString("/reelmark_bench_display_%1.raw").arg(::getpid());
}

// Removes the recording and waits until its file system has written back and freed it, so that
// the benchmark run after this one does not share the disk with gigabytes still on their way.
void RemoveRecording() {
    QFile::remove(RawPath());
    const int folder =
        ::open(QFile::encodeName(QDir::tempPath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::syncfs(folder);
        ::close(folder);
    }
}

bool WriteRecording() {
    QFile f(RawPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray header = RawHeader(kFrames, kSide, kDataOffset, 1000);
    if (f.write(header) != header.size())
        return false;
    QByteArray frame(kSide * kSide, 0);
    for (int n = 0; n < kFrames; ++n) {
        // A ramp that moves with the frame number: every frame differs.
        for (int i = 0; i < frame.size(); i += 64)
            frame[i] = static_cast<char>(n + i / 64);
        if (f.write(frame) != frame.size())
            return false;
    }
    return f.flush();
}

// Paints a frame whole at full size, as the video window paints it at 100 %.
void Paint(const CFrameImage& image, QImage* window) {
    CDC dc(window);
    image.Draw(&dc, 0, 0, kSide, kSide);
    dc.DeleteDC();
    benchmark::DoNotOptimize(window->constBits());
}

// The same random frame order for ours and the baseline.
int RandomFrame(std::mt19937* random) {
    return static_cast<int>((*random)() % kFrames);
}

struct Tables {
    Tables() {
        ResetLutParams(&colour);
        ResetLutParams(&bw);
    }
    CLutParamSet colour;
    CLutParamSet bw;
};

void SourceDisplayRandom(benchmark::State& state) {
    static std::mt19937 random(7);
    CFrameSource source;
    if (!source.Open(RawPath())) {
        state.SkipWithError("the RAW file did not open");
        return;
    }
    const Tables tables;
    CFrameImage image;
    QImage window(kSide, kSide, QImage::Format_RGB32);
    for (auto _ : state) {
        if (!source.GetFrameDib(RandomFrame(&random), &image, tables.colour, tables.bw, 0)) {
            state.SkipWithError("a frame did not read");
            return;
        }
        Paint(image, &window);
    }
}

void PlainPreadRandom(benchmark::State& state) {
    static std::mt19937 random(7);
    const int fd = ::open(QFile::encodeName(RawPath()).constData(), O_RDONLY);
    // An 8-bit image of the frame's size with a grey palette, read into in place.
    CFrameImage image;
    QImage window(kSide, kSide, QImage::Format_RGB32);
    if (fd < 0 || !image.Create(kSide, kSide, imaging::PixelFormat8bppIndexed, false)) {
        state.SkipWithError("the baseline could not start");
        if (fd >= 0)
            ::close(fd);
        return;
    }
    for (auto _ : state) {
        const off_t at = kDataOffset + static_cast<off_t>(RandomFrame(&random)) * kSide * kSide;
        imaging::BitmapData rows;
        if (!image.LockBits(nullptr, imaging::ImageLockModeWrite, imaging::PixelFormat8bppIndexed,
                            &rows)) {
            state.SkipWithError("the baseline's image could not be written");
            break;
        }
        benchmark::DoNotOptimize(::pread(fd, rows.Scan0, size_t{kSide} * kSide, at));
        image.UnlockBits(&rows);
        Paint(image, &window);
    }
    ::close(fd);
}

// Resident memory before and after kShownFrames random frames are shown and painted; false when
// a frame did not show.
bool MeasureGrowth(double* growthMb) {
    CFrameSource source;
    if (!source.Open(RawPath()))
        return false;
    const Tables tables;
    CFrameImage image;
    QImage window(kSide, kSide, QImage::Format_RGB32);
    std::mt19937 random(11);
    if (!source.GetFrameDib(0, &image, tables.colour, tables.bw, 0))
        return false;
    const double before = ResidentMb();
    for (int i = 0; i < kShownFrames; ++i) {
        if (!source.GetFrameDib(RandomFrame(&random), &image, tables.colour, tables.bw, 0))
            return false;
        Paint(image, &window);
    }
    *growthMb = ResidentMb() - before;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* memoryRow = "display memory, 10 000 random frames of a 4.3 GB RAW";
    struct statvfs room {};
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    if (::statvfs(folder.constData(), &room) != 0 ||
        static_cast<int64_t>(room.f_bavail) * static_cast<int64_t>(room.f_frsize) < kRoomNeeded) {
        std::printf("ROW\t%s\t-\t-\t-\t<= %.0f MB\tFAILED (needs 5 GB free in %s)\n", memoryRow,
                    kMaxGrowthMb, folder.constData());
        return 1;
    }
    if (!WriteRecording()) {
        RemoveRecording();
        std::printf("ROW\t%s\t-\t-\t-\t<= %.0f MB\tFAILED (the recording could not be written)\n",
                    memoryRow, kMaxGrowthMb);
        return 1;
    }
    benchmark::RegisterBenchmark("source/display_random_raw", SourceDisplayRandom)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(kReadsPerRepetition);
    benchmark::RegisterBenchmark("posix/pread_random", PlainPreadRandom)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(kReadsPerRepetition);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("GetFrameDib and paint, random frames of a 4.3 GB RAW",
                        "source/display_random_raw", "posix/pread_random", 1.1);
    double growth = 0;
    const bool measured = MeasureGrowth(&growth);
    PrintGrowthRow(memoryRow, measured, growth, kMaxGrowthMb);
    benchmark::Shutdown();
    RemoveRecording();
    return measured ? 0 : 1;
}
