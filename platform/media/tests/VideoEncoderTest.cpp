#include "platform/media/VideoEncoder.h"

#include <gtest/gtest.h>

namespace {

// H.264 pictures are 4:2:0: the encoder takes even sizes only. A size it would refuse is not
// offered to it, since its refused open keeps a copy of its settings for good.
TEST(VideoEncoderTest, H264OpensForEvenSizesOnly) {
    struct Case {
        int width;
        int height;
        bool opens;
    };
    for (const Case& c : {Case{8, 6, true}, Case{7, 5, false}, Case{7, 6, false}, Case{8, 5, false},
                          Case{640, 480, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        bool found = false;
        AVCodecContext* encoder =
            OpenVideoEncoder(QStringLiteral("libx264"), c.width, c.height, false, false, &found);
        EXPECT_TRUE(found);
        EXPECT_EQ(encoder != nullptr, c.opens);
        avcodec_free_context(&encoder);
    }
}

}  // namespace
