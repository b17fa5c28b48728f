// Random access in a long-GOP AVI as the program runs it, CFrameSource::GetFrame of frames drawn
// at random from a 20 000-frame MPEG-4 file with a key frame every 250 frames, against bare
// libavformat and libavcodec seeking to the key frame before each of the same frames, decoding
// up to it and converting it to BGR24 as the program's frames come. Each repetition goes on to
// frames of the drawn list it has not read yet; five repetitions read 2 000 frames.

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

const QString& AviPath() {
    static const QString path = [] {
        const QString p =
            QDir::tempPath() + QString("/reelmark_bench_%1_long_gop.avi").arg(::getpid());
        if (!WriteTestAvi(p, {TestAviKind::Mpeg4, kWidth, kHeight, kFrames, kKeyInterval}))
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

void SourceRandom(benchmark::State& state) {
    static int next = 0;
    CFrameSource source;
    if (!source.Open(AviPath()) || source.GetFrameCount() != kFrames) {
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

private:
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_decoder = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
};

void LibavRandom(benchmark::State& state) {
    static int next = 0;
    BareSeeker seeker(AviPath());
    if (!seeker.IsOpen()) {
        state.SkipWithError("the AVI file did not open");
        return;
    }
    SwsContext* scaler = nullptr;
    const int stride = (kWidth * 3 + 3) & ~3;
    std::vector<uint8_t> bgr(static_cast<size_t>(stride) * kHeight);
    for (auto _ : state) {
        const AVFrame* frame = seeker.Frame(NextDrawn(&next));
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
    AviPath();
    benchmark::RegisterBenchmark("source/get_frame_long_gop_random", SourceRandom)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kFramesPerRepetition);
    benchmark::RegisterBenchmark("ffmpeg/seek_decode_sws", LibavRandom)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kFramesPerRepetition);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("CFrameSource::GetFrame, 2 000 random frames of a long-GOP MPEG-4 AVI",
                        "source/get_frame_long_gop_random", "ffmpeg/seek_decode_sws", 1.2);
    benchmark::Shutdown();
    QFile::remove(AviPath());
    return 0;
}
