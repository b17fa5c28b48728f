/*
 * Writes small AVI test files with FFmpeg, then edits finished files for damage tests.
 * WriteTestAvi sets up one encoder and one AVI stream from a TestAviLayout. It fills each frame
 * with the pattern functions below or the layout's picture callback, and converts the frame to the
 * codec's pixel format where needed. Writer owns every FFmpeg object and pushes encoded packets
 * into the muxer. InsertJunkChunk and CutIntoLastFrame then rewrite the finished file's bytes
 * directly: the first grows the RIFF body, the second truncates inside the last frame chunk.
 */
#include "platform/media/tests/TestAviWriter.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

void TestAviPixel(const TestAviLayout& layout, int frame, int x, int y, BYTE bgr[3]) {
    // Each channel is scaled so the last column or row reaches 255. With width 32, x = 31 gives
    // 31*255/31 = 255 and x = 16 gives 131. A one-pixel side divides by 1 and stays 0.
    bgr[0] = static_cast<BYTE>(x * 255 / (layout.width > 1 ? layout.width - 1 : 1));
    bgr[1] = static_cast<BYTE>(y * 255 / (layout.height > 1 ? layout.height - 1 : 1));
    // Red depends only on the frame and stays within 40..219: frame 0 gives 40, and frame 5 gives
    // 40 + 185 % 180 = 45.
    bgr[2] = static_cast<BYTE>(40 + (frame * 37) % 180);
}

BYTE TestAviIndex(int frame, int x, int y) {
    // The cast wraps modulo 256: frame 50, x 10, y 2 gives 10 + 6 + 250 = 266, stored as 10.
    return static_cast<BYTE>(x + 3 * y + 5 * frame);
}

void TestAviPaletteColour(int index, BYTE bgr[3]) {
    bgr[0] = static_cast<BYTE>(index);
    bgr[1] = static_cast<BYTE>(255 - index);
    // Red wraps too: index 100 gives blue 100, green 155 and red 300 - 256 = 44.
    bgr[2] = static_cast<BYTE>(index * 3);
}

namespace {

// Owns the FFmpeg objects of one WriteTestAvi call, so its destructor frees whatever an early
// return left allocated. Members stay null until they are allocated.
struct Writer {
    AVFormatContext* output = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* rgb = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    bool paletteSent = false;

    ~Writer() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&rgb);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        // The I/O context exists only once avio_open has succeeded. It is closed before the format
        // context that points to it is freed.
        if (output) {
            if (output->pb)
                avio_closep(&output->pb);
            avformat_free_context(output);
        }
    }

    // Pulls every packet the encoder has ready and hands it to the muxer. EAGAIN (more input
    // needed) and EOF (flush finished) are normal stops; any other negative code fails the write.
    bool Drain(bool pal8) {
        for (;;) {
            const int r = avcodec_receive_packet(encoder, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return false;
            // Every frame uses the same palette, so only the first packet carries it, copied from
            // the current frame's second plane.
            if (pal8 && !paletteSent) {
                uint8_t* side =
                    av_packet_new_side_data(packet, AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
                if (!side)
                    return false;
                std::memcpy(side, frame->data[1], AVPALETTE_SIZE);
                paletteSent = true;
            }
            // avformat_write_header may change the stream's time base, so timestamps are converted
            // from the encoder's units.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(output, packet) < 0)
                return false;
        }
    }
};

}  // namespace

bool WriteTestAvi(const QString& path, const TestAviLayout& layout) {
    // This sets FFmpeg's process-wide log level, so every later FFmpeg call in the process prints
    // only fatal messages.
    av_log_set_level(AV_LOG_FATAL);
    Writer w;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&w.output, nullptr, "avi", name.constData()) < 0)
        return false;
    AVCodecID id = AV_CODEC_ID_RAWVIDEO;
    AVPixelFormat format = AV_PIX_FMT_BGR24;
    switch (layout.kind) {
        case TestAviKind::RawBgr24:
            break;
        case TestAviKind::RawPal8:
            format = AV_PIX_FMT_PAL8;
            break;
        case TestAviKind::Mjpeg:
            id = AV_CODEC_ID_MJPEG;
            format = AV_PIX_FMT_YUVJ420P;
            break;
        case TestAviKind::Ffv1:
            id = AV_CODEC_ID_FFV1;
            format = AV_PIX_FMT_0RGB32;
            break;
        case TestAviKind::Mpeg4:
            id = AV_CODEC_ID_MPEG4;
            format = AV_PIX_FMT_YUV420P;
            break;
        case TestAviKind::H264:
            id = AV_CODEC_ID_H264;
            format = AV_PIX_FMT_YUV420P;
            break;
    }
    // H.264 is requested by the libx264 name so that no other H.264 encoder is picked; without
    // libx264 the call returns false.
    const AVCodec* codec =
        id == AV_CODEC_ID_H264 ? avcodec_find_encoder_by_name("libx264") : avcodec_find_encoder(id);
    if (!codec)
        return false;
    w.encoder = avcodec_alloc_context3(codec);
    w.encoder->width = layout.width;
    w.encoder->height = layout.height;
    w.encoder->pix_fmt = format;
    w.encoder->time_base = {1, layout.rate};
    w.encoder->framerate = {layout.rate, 1};
    // Three B-frames make H.264 store pictures out of display order; the other codecs get none.
    w.encoder->max_b_frames = id == AV_CODEC_ID_H264 ? 3 : 0;
    if (layout.keyInterval > 0)
        w.encoder->gop_size = layout.keyInterval;
    // A fixed quantiser of 2 (in lambda units) replaces a bit rate, which keeps lossy pictures
    // close to the source.
    if (id == AV_CODEC_ID_MJPEG || id == AV_CODEC_ID_MPEG4) {
        w.encoder->flags |= AV_CODEC_FLAG_QSCALE;
        w.encoder->global_quality = FF_QP2LAMBDA * 2;
    }
    // When the container asks for it, codec headers go into the stream parameters rather than into
    // each key frame.
    if (w.output->oformat->flags & AVFMT_GLOBALHEADER)
        w.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.encoder, codec, nullptr) < 0)
        return false;
    w.stream = avformat_new_stream(w.output, nullptr);
    if (!w.stream || avcodec_parameters_from_context(w.stream->codecpar, w.encoder) < 0)
        return false;
    w.stream->time_base = w.encoder->time_base;
    if (avio_open(&w.output->pb, name.constData(), AVIO_FLAG_WRITE) < 0)
        return false;
    if (avformat_write_header(w.output, nullptr) < 0)
        return false;

    w.frame = av_frame_alloc();
    w.rgb = av_frame_alloc();
    w.packet = av_packet_alloc();
    w.frame->format = format;
    w.frame->width = layout.width;
    w.frame->height = layout.height;
    // This staging frame uses BGR24, the order the pattern functions write; it is needed when the
    // codec's format differs.
    w.rgb->format = AV_PIX_FMT_BGR24;
    w.rgb->width = layout.width;
    w.rgb->height = layout.height;
    if (av_frame_get_buffer(w.frame, 0) < 0 || av_frame_get_buffer(w.rgb, 0) < 0)
        return false;
    const bool pal8 = format == AV_PIX_FMT_PAL8;
    for (int f = 0; f < layout.frames; ++f) {
        // The encoder may still hold the previous frame's buffers, so the frame gets its own
        // buffer before pixels are overwritten.
        if (av_frame_make_writable(w.frame) < 0)
            return false;
        if (pal8) {
            for (int y = 0; y < layout.height; ++y)
                for (int x = 0; x < layout.width; ++x)
                    w.frame->data[0][y * w.frame->linesize[0] + x] = TestAviIndex(f, x, y);
            auto* palette = reinterpret_cast<uint32_t*>(w.frame->data[1]);
            for (int i = 0; i < 256; ++i) {
                BYTE c[3];
                TestAviPaletteColour(i, c);
                // Palette entries are native 32-bit words holding opaque alpha, then red, green
                // and blue. Index 1 gives colour (1, 254, 3) and the word 0xFF03FE01.
                palette[i] = 0xFF000000u | (uint32_t{c[2]} << 16) | (uint32_t{c[1]} << 8) | c[0];
            }
        } else {
            // BGR24 is drawn straight into the encoder's frame; any other format is drawn into the
            // staging frame and converted below.
            AVFrame* target = format == AV_PIX_FMT_BGR24 ? w.frame : w.rgb;
            for (int y = 0; y < layout.height; ++y)
                for (int x = 0; x < layout.width; ++x) {
                    BYTE* bgr = target->data[0] + y * target->linesize[0] + 3 * x;
                    if (layout.picture)
                        layout.picture(f, x, y, bgr);
                    else
                        TestAviPixel(layout, f, x, y, bgr);
                }
            if (target != w.frame) {
                // The conversion context is built on the first frame and reused afterwards, since
                // sizes and formats never change.
                w.scaler = sws_getCachedContext(w.scaler, layout.width, layout.height,
                                                AV_PIX_FMT_BGR24, layout.width, layout.height,
                                                format, SWS_BICUBIC, nullptr, nullptr, nullptr);
                sws_scale(w.scaler, w.rgb->data, w.rgb->linesize, 0, layout.height, w.frame->data,
                          w.frame->linesize);
            }
        }
        // Timestamps count frames in units of 1/rate seconds.
        w.frame->pts = f;
        if (avcodec_send_frame(w.encoder, w.frame) < 0 || !w.Drain(pal8))
            return false;
    }
    // A null frame starts the flush, and this last Drain writes the frames still held back,
    // B-frames included.
    if (avcodec_send_frame(w.encoder, nullptr) < 0 || !w.Drain(pal8))
        return false;
    return av_write_trailer(w.output) == 0;
}

bool InsertJunkChunk(const QString& path, const QByteArray& payload) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    file.close();
    // The new chunk goes after the first 12 bytes, which hold the RIFF tag, the body size and the
    // form type.
    if (data.size() < 12 || !data.startsWith("RIFF"))
        return false;
    QByteArray chunk("JUNK");
    const auto size = static_cast<uint32_t>(payload.size());
    // The chunk size is stored little-endian and counts the payload only, not the pad byte.
    for (int i = 0; i < 4; ++i)
        chunk.append(static_cast<char>((size >> (8 * i)) & 0xFF));
    chunk.append(payload);
    // RIFF chunks start on even offsets, so an odd payload gets one zero pad byte: a 5-byte
    // payload makes a 14-byte chunk.
    if (payload.size() & 1)
        chunk.append('\0');
    data.insert(12, chunk);
    // The RIFF size leaves out its own tag and size field, hence the 8.
    const auto riff = static_cast<uint32_t>(data.size() - 8);
    for (int i = 0; i < 4; ++i)
        data[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(data) == data.size();
}

bool CutIntoLastFrame(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray data = file.readAll();
    // When an index exists, frame tags are searched only before it, so tags inside index entries
    // are not taken for the last frame.
    const qsizetype index = data.lastIndexOf("idx1");
    qsizetype last = -1;
    for (const char* tag : {"00dc", "00db"})
        last = std::max(last, data.lastIndexOf(tag, index < 0 ? -1 : index));
    if (last < 0 || last + 8 > data.size())
        return false;
    quint32 size = 0;
    std::memcpy(&size, data.constData() + last + 4, 4);
    // The header and half the data stay: a chunk at offset 1000 with size 600 cuts the file to
    // 1000 + 8 + 300 = 1308 bytes. Chunks under 2 bytes are refused.
    return size >= 2 && file.resize(last + 8 + size / 2);
}
