// An ".avi" recording opened as the program opens a movie, every frame read and decoded through
// the frame source in order, then the jumps a user makes: to the last frame, one step back, to
// the middle and back to the first. With a codec that stores pictures out of display order each
// jump starts a run of the decoder of its own.
//
// Besides the seeds of the project's writers, the folder holds tiny files with B-frames made by
// the ffmpeg program (32x32, 10 frames, a key frame every 5):
//   src="-f lavfi -i testsrc2=s=32x32:r=25 -frames:v 10 -pix_fmt yuv420p -fflags +bitexact
//        -flags:v +bitexact -map_metadata -1"
//   ffmpeg $src -c:v mpeg4 -bf 2 -g 5 -q:v 4 seed-mpeg4-bf2.avi   (open GOPs)
//   ffmpeg $src -c:v libxvid -bf 2 -g 5 -q:v 4 seed-xvid-packed-bf2.avi   (packed B-frames)
//   ffmpeg $src -c:v libx264 -bf 3 -g 5 seed-h264-bf3.avi

#include "frames/FrameImage.h"
#include "frames/FrameSource.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzFile(data, size, QStringLiteral("input.avi"));
    CFrameSource source;
    if (!source.Open(path))
        return 0;
    const int count = source.GetFrameCount();
    for (int n = 0; n < count; ++n) {
        CFrameImage image;
        source.GetFrame(n, &image, 0);
    }
    for (const int n : {count - 1, count - 2, count / 2, 0}) {
        CFrameImage image;
        if (n >= 0)
            source.GetFrame(n, &image, 0);
    }
    source.Close();
    return 0;
}
