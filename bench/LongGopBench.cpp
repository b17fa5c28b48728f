// Random access in long-GOP AVIs as the program runs it, CFrameSource::GetFrame of frames drawn
// at random from a 20 000-frame file with a key frame every 250 frames, against bare libavformat
// and libavcodec seeking to the key frame before each of the same frames, decoding up to it and
// converting it to BGR24 as the program's frames come. Two files: MPEG-4 without B-frames, and
// H.264 with three B-frames, whose pictures are stored out of display order; there the bare side
// knows beforehand which packet holds each frame's picture and which key frame comes before it
// (from one decoding of the whole file), and decodes until that packet's picture comes out.
// Each repetition goes on to frames of the drawn list it has not read yet; five repetitions
// read 2 000 frames.

#include "bench/RatioReporter.h"
#include "frames/FrameSource.h"
#include "platform/media/tests/TestAviWriter.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kFrames = 20000;
constexpr int kKeyInterval = 250;
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kDrawn = 2000;
constexpr int kFramesPerRepetition = 400;

enum File { kMpeg4, kH264 };

template <File file>
const QString& AviPath() {
    static const QString path = [] {
        const QString p = QDir::tempPath() + QString("/reelmark_bench_%1_long_gop_%2.avi")
                                                 .arg(::getpid())
                                                 .arg(static_cast<int>(file));
        const TestAviKind kind = file == kMpeg4 ? TestAviKind::Mpeg4 : TestAviKind::H264;
        if (!WriteTestAvi(p, {kind, kWidth, kHeight, kFrames, kKeyInterval}))
            std::abort();
        return p;
    }();
    return path;
}

// The frames both sides read, drawn once.
const std::vector<int>& Drawn() {
    static const std::vector<int> drawn = [] {
        std::mt19937 random(81);
        std::uniform_int_distribution<int> frame(0, kFrames - 1);
        std::vector<int> list(kDrawn);
        for (int& n : list)
            n = frame(random);
        return list;
    }();
    return drawn;
}

// The next drawn frame of one benchmark: repetitions go on where the last one stopped.
int NextDrawn(int* counter) {
    const int n = Drawn()[static_cast<size_t>(*counter)];
    *counter = (*counter + 1) % kDrawn;
    return n;
}

template <File file>
void SourceRandom(benchmark::State& state) {
    static int next = 0;
    CFrameSource source;
    if (!source.Open(AviPath<file>()) || source.GetFrameCount() != kFrames) {
        state.SkipWithError("the AVI file did not open");
        return;
    }
    CFrameImage image;
    for (auto _ : state) {
        if (!source.GetFrame(NextDrawn(&next), &image, 0)) {
            state.SkipWithError("a frame did not read");
            return;
        }
        benchmark::DoNotOptimize(image.GetBitmap());
    }
}

// Where each frame's picture is in a file whose pictures are stored out of display order.
struct Plan {
    std::vector<int64_t> timestamps;  // per packet, the index's decoding time stamps
    std::vector<int> packetOf;        // per frame, the packet that holds its picture
    std::vector<int> keyOf;           // per frame, the last key frame packet shown at or before it
};

// Bare libavformat and libavcodec over the file: a seek to the key frame at or before a frame,
// and decoding from there until the frame's picture comes out.
class BareSeeker {
public:
    explicit BareSeeker(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        if (avformat_open_input(&m_format, name.constData(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(m_format, nullptr) < 0)
            return;
        const AVCodecParameters* par = m_format->streams[0]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        m_decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(m_decoder, par);
        if (avcodec_open2(m_decoder, codec, nullptr) < 0)
            return;
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
    }
    ~BareSeeker() {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_decoder);
        avformat_close_input(&m_format);
    }
    bool IsOpen() const { return m_frame != nullptr; }
    // The picture of frame n (its time stamp in the file's one-frame time base), valid until
    // the next call; null at a failure.
    const AVFrame* Frame(int n) {
        if (av_seek_frame(m_format, 0, n, AVSEEK_FLAG_BACKWARD) < 0)
            return nullptr;
        avcodec_flush_buffers(m_decoder);
        for (;;) {
            av_frame_unref(m_frame);
            const int received = avcodec_receive_frame(m_decoder, m_frame);
            if (received == 0) {
                if (m_frame->best_effort_timestamp == n)
                    return m_frame;
                continue;
            }
            if (received != AVERROR(EAGAIN) || av_read_frame(m_format, m_packet) < 0)
                return nullptr;
            avcodec_send_packet(m_decoder, m_packet);
            av_packet_unref(m_packet);
        }
    }

    // The same for a file with a plan: the picture that comes out of the frame's packet.
    const AVFrame* PlannedFrame(const Plan& plan, int n) {
        const int key = plan.keyOf[static_cast<size_t>(n)];
        if (av_seek_frame(m_format, 0, plan.timestamps[static_cast<size_t>(key)],
                          AVSEEK_FLAG_BACKWARD) < 0)
            return nullptr;
        avcodec_flush_buffers(m_decoder);
        bool ended = false;
        for (;;) {
            av_frame_unref(m_frame);
            const int received = avcodec_receive_frame(m_decoder, m_frame);
            if (received == 0) {
                if (m_frame->pts == plan.packetOf[static_cast<size_t>(n)])
                    return m_frame;
                continue;
            }
            if (received != AVERROR(EAGAIN) || ended)
                return nullptr;
            ended = !FeedTagged(plan.timestamps);
        }
    }
    // Decodes the whole file once to learn where each frame's picture is.
    Plan MakePlan() {
        Plan plan;
        AVStream* stream = m_format->streams[0];
        std::vector<bool> key;
        for (int i = 0; i < avformat_index_get_entries_count(stream); ++i) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
            plan.timestamps.push_back(entry->timestamp);
            key.push_back((entry->flags & AVINDEX_KEYFRAME) != 0);
        }
        if (plan.timestamps.empty() ||
            av_seek_frame(m_format, 0, plan.timestamps[0], AVSEEK_FLAG_BACKWARD) < 0)
            return plan;
        avcodec_flush_buffers(m_decoder);
        bool ended = false;
        int lastKey = 0;
        for (;;) {
            const int received = avcodec_receive_frame(m_decoder, m_frame);
            if (received == 0) {
                const auto packet = static_cast<int>(m_frame->pts);
                if (key[static_cast<size_t>(packet)])
                    lastKey = packet;
                plan.packetOf.push_back(packet);
                plan.keyOf.push_back(lastKey);
                av_frame_unref(m_frame);
                continue;
            }
            if (received != AVERROR(EAGAIN) || ended)
                return plan;
            ended = !FeedTagged(plan.timestamps);
        }
    }

private:
    // Gives the decoder the next packet with its index as time stamp, which comes out with its
    // picture, or the end of the file; false at the end.
    bool FeedTagged(const std::vector<int64_t>& timestamps) {
        if (av_read_frame(m_format, m_packet) < 0) {
            avcodec_send_packet(m_decoder, nullptr);
            return false;
        }
        m_packet->pts = std::lower_bound(timestamps.begin(), timestamps.end(), m_packet->dts) -
                        timestamps.begin();
        avcodec_send_packet(m_decoder, m_packet);
        av_packet_unref(m_packet);
        return true;
    }

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_decoder = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
};

const Plan& H264Plan() {
    static const Plan plan = [] {
        BareSeeker seeker(AviPath<kH264>());
        return seeker.IsOpen() ? seeker.MakePlan() : Plan();
    }();
    return plan;
}

template <File file>
void LibavRandom(benchmark::State& state) {
    static int next = 0;
    BareSeeker seeker(AviPath<file>());
    if (!seeker.IsOpen() || (file == kH264 && H264Plan().packetOf.size() != kFrames)) {
        state.SkipWithError("the AVI file did not open");
        return;
    }
    SwsContext* scaler = nullptr;
    const int stride = (kWidth * 3 + 3) & ~3;
    std::vector<uint8_t> bgr(static_cast<size_t>(stride) * kHeight);
    for (auto _ : state) {
        const int n = NextDrawn(&next);
        const AVFrame* frame = file == kH264 ? seeker.PlannedFrame(H264Plan(), n) : seeker.Frame(n);
        if (!frame) {
            state.SkipWithError("a frame did not decode");
            break;
        }
        scaler = sws_getCachedContext(
            scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
            frame->width, frame->height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {bgr.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {stride, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        benchmark::DoNotOptimize(bgr.data());
    }
    sws_freeContext(scaler);
}

}  // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_FATAL);
    AviPath<kMpeg4>();
    H264Plan();
    benchmark::RegisterBenchmark("source/get_frame_long_gop_random", SourceRandom<kMpeg4>)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kFramesPerRepetition);
    benchmark::RegisterBenchmark("ffmpeg/seek_decode_sws", LibavRandom<kMpeg4>)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kFramesPerRepetition);
    benchmark::RegisterBenchmark("source/get_frame_long_gop_bframes_random", SourceRandom<kH264>)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kFramesPerRepetition);
    benchmark::RegisterBenchmark("ffmpeg/seek_decode_sws_bframes", LibavRandom<kH264>)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kFramesPerRepetition);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("CFrameSource::GetFrame, 2 000 random frames of a long-GOP MPEG-4 AVI",
                        "source/get_frame_long_gop_random", "ffmpeg/seek_decode_sws", 1.2);
    reporter.PrintRatio(
        "CFrameSource::GetFrame, 2 000 random frames of a long-GOP H.264 AVI with B-frames",
        "source/get_frame_long_gop_bframes_random", "ffmpeg/seek_decode_sws_bframes", 1.2);
    benchmark::Shutdown();
    QFile::remove(AviPath<kMpeg4>());
    QFile::remove(AviPath<kH264>());
    return 0;
}
