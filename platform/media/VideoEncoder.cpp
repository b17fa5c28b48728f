/*
 * Maps a compressor name to the pixel format its encoder is fed, and opens that encoder with one
 * fixed set of settings. OpenVideoEncoder takes its pix_fmt from VideoEncoderFormat, so a caller
 * that converts frames with VideoEncoderFormat feeds the context the format it was opened with.
 */
#include "platform/media/VideoEncoder.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace {

// Used for both time_base (1/5) and framerate (5/1), so a frame stamped n lies at n/5 seconds.
constexpr int kFramesPerSecond = 5;

}  // namespace

AVPixelFormat VideoEncoderFormat(const QString& encoderName, bool grey) {
    if (encoderName == QLatin1String("mjpeg"))
        return AV_PIX_FMT_YUVJ420P;
    if (encoderName == QLatin1String("ffv1"))
        return grey ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR0;
    if (encoderName == QLatin1String("huffyuv"))
        return AV_PIX_FMT_RGB24;
    // Any other name, the H.264 and MPEG-4 encoders among them, gets planar 4:2:0.
    return AV_PIX_FMT_YUV420P;
}

AVCodecContext* OpenVideoEncoder(const QString& encoderName, int width, int height, bool grey,
                                 bool globalHeader, bool* found) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName.toLatin1().constData());
    // Lets a caller tell a missing encoder apart from one that failed to open, since both return
    // null.
    if (found)
        *found = codec != nullptr;
    if (!codec)
        return nullptr;
    // H.264 pictures are 4:2:0, of even sizes only; the encoder's refused open would keep a copy
    // of its settings for good.
    if (codec->id == AV_CODEC_ID_H264 && (width % 2 != 0 || height % 2 != 0))
        return nullptr;
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    if (!encoder)
        return nullptr;
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = VideoEncoderFormat(encoderName, grey);
    encoder->time_base = {1, kFramesPerSecond};
    encoder->framerate = {kFramesPerSecond, 1};
    encoder->max_b_frames = 0;
    encoder->thread_count = 1;
    if (codec->id == AV_CODEC_ID_MJPEG || codec->id == AV_CODEC_ID_MPEG4) {
        // With QSCALE set, global_quality is read as a lambda; FF_QP2LAMBDA * 2 is quantiser 2.
        encoder->flags |= AV_CODEC_FLAG_QSCALE;
        encoder->global_quality = FF_QP2LAMBDA * 2;
    }
    if (globalHeader)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (codec->id == AV_CODEC_ID_H264)
        av_dict_set(&options, "bf", "0", 0);
    const int opened = avcodec_open2(encoder, codec, &options);
    av_dict_free(&options);
    // avcodec_free_context also sets encoder to null, so a failed open returns null.
    if (opened < 0)
        avcodec_free_context(&encoder);
    return encoder;
}
