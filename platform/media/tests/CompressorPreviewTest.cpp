#include "platform/media/CompressorPreview.h"

#include "platform/media/VideoCompressors.h"

#include <gtest/gtest.h>

namespace {

// A bottom-up 24-bit frame, rows padded to 4 bytes, with a different colour in every pixel.
std::vector<uint8_t> Gradient(const AviImageFormat& format, int seed) {
    const auto stride = static_cast<size_t>(CAviSaveGraph::FrameBytes(format.width, 1, 24));
    std::vector<uint8_t> frame(stride * format.height);
    for (int y = 0; y < format.height; ++y)
        for (int x = 0; x < format.width; ++x)
            for (int c = 0; c < 3; ++c)
                frame[y * stride + 3 * x + c] =
                    static_cast<uint8_t>(seed + 37 * x + 91 * y + 53 * c);
    return frame;
}

// Every compressor this build offers, on the narrow pictures whose decoded rows the scaler
// writes past and on wider ones: the preview holds exactly the picture's pixels, and a
// lossless compressor gives back the frame as it is.
TEST(CompressorPreviewTest, RoundTripKeepsThePictureSize) {
    const QStringList names = VideoCompressorNames();
    int previewed = 0;
    for (const QString& name : names) {
        for (const auto& [width, height] : {std::pair{6, 4}, std::pair{2, 2}, std::pair{1, 2},
                                            std::pair{8, 6}, std::pair{34, 18}}) {
            SCOPED_TRACE(testing::Message() << name.toStdString() << " " << width << "x" << height);
            AviImageFormat format;
            format.width = width;
            format.height = height;
            format.bitsPerPixel = 24;
            CCompressorPreview preview;
            if (!preview.Open(name, format))
                continue;
            std::vector<uint32_t> pixels;
            std::vector<uint8_t> frame;
            // An encoder may hold a few frames before its first picture comes back.
            bool shown = false;
            for (int i = 0; i < 30 && !shown; ++i) {
                frame = Gradient(format, i);
                shown = preview.Preview(frame.data(), &pixels);
            }
            if (!shown)
                continue;
            ++previewed;
            EXPECT_EQ(pixels.size(), static_cast<size_t>(width) * height);
            if (name.contains(QStringLiteral("Lossless"))) {
                std::vector<uint32_t> plain;
                CCompressorPreview::Plain(format, frame.data(), &plain);
                EXPECT_EQ(pixels, plain);
            }
        }
    }
    EXPECT_GT(previewed, 0);
}

}  // namespace
