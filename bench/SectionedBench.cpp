// Sectioned files against plain buffered I/O of the same bytes, and the marker search against
// reading the same bytes and searching them in memory.

#include "bench/RatioReporter.h"
#include "tracking/records/TrackPoint.h"
#include "tracking/records/TrackRegion.h"
#include "tracking/sectioned/CheckedFile.h"
#include "tracking/sectioned/SectionedList.h"
#include "tracking/sectioned/StoredString.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

#include <cstdio>
#include <vector>

namespace {

// Each tracked list holds 10 × 100 000 = 1 000 000 items, and the plain round trip below moves the
// same count of records.
constexpr int kFeatures = 10;
constexpr int kFrames = 100000;

// Built once, outside the timed loop, by one SetItem call per (frame, feature) cell, so only
// writing and reading the file are timed.
template <class Item>
CSectionedList<Item> TrackedList(const char* name, Item (*make)(int, int)) {
    CSectionedList<Item> list;
    list.SetName(name);
    list.SetHeaderValue(0);
    list.Init(1, kFrames, kFeatures, Item{});
    for (int i = 0; i < kFeatures; ++i)
        for (int f = 0; f < kFrames; ++f)
            list.SetItem(f, i, make(f, i));
    return list;
}

// Positions follow the frame and feature, so no two records of a list are alike: frame 0, feature
// 0 gives (1, 1).
CTrackPoint MakePoint(int f, int i) {
    CTrackPoint p;
    p.SetPosition(f + 1, i + 1);
    p.SetWord1(2);
    return p;
}

// A 20 x 20 rectangle whose corner moves with the frame and feature.
CTrackRegion MakeRegion(int f, int i) {
    CTrackRegion r;
    r.SetRect(f, i, f + 20, i + 20);
    r.SetValue7(2);
    return r;
}

// The same records as plain buffered stdio writes and reads: index words, then the image.
void PlainRoundTrip(const QByteArray& path, int64_t records, int recordBytes) {
    // The whole file is written, closed, then read back in order, with one fwrite and one fread
    // per record.
    std::vector<char> record(static_cast<size_t>(recordBytes + 8), 'r');
    FILE* out = std::fopen(path.constData(), "wb");
    for (int64_t n = 0; n < records; ++n)
        std::fwrite(record.data(), 1, record.size(), out);
    std::fclose(out);
    FILE* in = std::fopen(path.constData(), "rb");
    for (int64_t n = 0; n < records; ++n)
        benchmark::DoNotOptimize(std::fread(record.data(), 1, record.size(), in));
    std::fclose(in);
}

void BM_TrackingFileRoundTrip(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("tracking.bin");
    const auto fc = TrackedList<CTrackPoint>("FC", MakePoint);
    const auto fr = TrackedList<CTrackRegion>("FR", MakeRegion);
    for (auto _ : state) {
        {
            CFile f(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
            // Both lists go into one file, FC first; they are read back in the same order below.
            fc.WriteToFile(f, 0, kFrames - 1, 0);
            fr.WriteToFile(f, 0, kFrames - 1, 0);
            f.Close();
        }
        CCheckedFile f;
        f.Open(path, CFile::modeRead | CFile::typeBinary);
        // The lists that read are named as the lists that were written.
        CSectionedList<CTrackPoint> fcBack;
        fcBack.SetName("FC");
        CSectionedList<CTrackRegion> frBack;
        frBack.SetName("FR");
        benchmark::DoNotOptimize(fcBack.ReadFromFile(f));
        benchmark::DoNotOptimize(frBack.ReadFromFile(f));
        f.Close();
    }
}

void BM_PlainRoundTrip(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("plain.bin"));
    for (auto _ : state) {
        // The same records as the two lists hold, once at each list's record size.
        PlainRoundTrip(path, int64_t{kFeatures} * kFrames, CTrackPoint::kRecordSize);
        PlainRoundTrip(path, int64_t{kFeatures} * kFrames, CTrackRegion::kRecordSize);
    }
}

// sizeof counts the closing zero byte, so the file gets 13 marker bytes, while strlen below counts
// 12.
const char kMarker[] = "!SECTION=FO!";

// A 50 MB file with the marker at its end.
QString MarkerFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath("big.bin");
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    // 50 blocks of 1 MiB put the marker after 52 428 800 bytes of filler.
    const QByteArray block(1 << 20, 'x');
    for (int i = 0; i < 50; ++i)
        out.write(block);
    out.write(QByteArray(kMarker, sizeof kMarker));
    return path;
}

void BM_MarkerSearch50MB(benchmark::State& state) {
    QTemporaryDir dir;
    CCheckedFile f;
    // Opened once; every iteration searches the same open file.
    f.Open(MarkerFile(dir), CFile::modeRead | CFile::typeBinary);
    for (auto _ : state) {
        int64_t offset = 0;
        benchmark::DoNotOptimize(FindBinaryStoredStringInFile(f, kMarker, &offset));
    }
}

// The same search as reading the file in 1 MB blocks and looking in each with std::search.
void BM_PlainSearch50MB(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(MarkerFile(dir));
    const size_t marker = std::strlen(kMarker);
    // Room for one full 1 MiB read after the bytes carried over from the last read.
    std::vector<char> block((1 << 20) + marker);
    for (auto _ : state) {
        FILE* in = std::fopen(path.constData(), "rb");
        size_t kept = 0;
        bool found = false;
        while (!found) {
            // The new bytes land after the carried-over tail, so a marker split across two reads
            // is still found whole.
            const size_t got = std::fread(block.data() + kept, 1, block.size() - kept, in);
            if (got == 0)
                break;
            const size_t filled = kept + got;
            const char* end = block.data() + filled;
            const char* begin = block.data();
            found = std::search(begin, end, kMarker, kMarker + marker) != end;
            // The end of this block may hold the start of the marker.
            kept = std::min(marker - 1, filled);
            std::memmove(block.data(), end - kept, kept);
        }
        std::fclose(in);
        benchmark::DoNotOptimize(found);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The round trips run a fixed three iterations, since each writes and reads the full file.
    benchmark::RegisterBenchmark("sectioned/tracking_file_round_trip", BM_TrackingFileRoundTrip)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("stdio/plain_round_trip", BM_PlainRoundTrip)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("sectioned/marker_search_50MB", BM_MarkerSearch50MB)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("stdio/search_50MB", BM_PlainSearch50MB)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The goal is an upper bound on the median of paired time ratios, as set by RatioReporter.
    reporter.PrintRatio("tracking file write and read (sectioned lists)",
                        "sectioned/tracking_file_round_trip", "stdio/plain_round_trip", 2.0);
    reporter.PrintRatio("section marker search in 50 MB", "sectioned/marker_search_50MB",
                        "stdio/search_50MB", 1.5);
    benchmark::Shutdown();
    return 0;
}
