// AVI files as the ffmpeg program writes them, codec by codec, read through the frame source:
// frame n is the picture ffmpeg decodes as frame n (the frame its select filter picks with
// eq(n,N)), whatever order the codec stores its pictures in, from frame 0 read first, the last
// frame and frames drawn at random in random order; a range saved through the source's save
// through the program's AVI saver reopens with those frames.

#include "frames/AviFrameSaver.h"
#include "frames/FrameImage.h"
#include "frames/FrameSource.h"
#include "frames/SaveVideoParams.h"
#include "testsupport/IsolatedTest.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using imaging::BitmapData;
using imaging::ImageLockModeRead;
using imaging::PixelFormat24bppRGB;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFrames = 120;
constexpr int kFrameBytes = kWidth * kHeight * 3;
constexpr int kDrawn = 20;
constexpr int kSavedFirst = 10;
constexpr int kSavedLast = 59;

using Picture = std::vector<BYTE>;  // BGR rows, top down, no padding

QString Program(const char* name) {
    return QStringLiteral(RM_FFMPEG_DIR "/") + QLatin1String(name);
}

// Runs ffmpeg or ffprobe, its standard output going to *out; false, with a test failure, when
// it fails.
bool RunTool(const char* program, const QStringList& arguments, QByteArray* out = nullptr) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(Program(program), QStringList{"-v", "error"} + arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program << " " << arguments.join(' ').toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return false;
    }
    if (out)
        *out = process.readAllStandardOutput();
    return true;
}

const QStringList kSource = {
    "-f", "lavfi", "-i", "testsrc2=s=160x120:r=25", "-frames:v", QString::number(kFrames)};

struct Case {
    const char* name;
    QStringList encoder;  // ffmpeg's output options
    bool cut;             // the file is cut out of a longer one, after a key frame
    // Largest mean difference per sample against ffmpeg's picture: 0 where both convert the
    // same way, else the rounding of the chroma conversion.
    double tolerance;
};

// The file of case c at path, made by ffmpeg.
bool Make(const Case& c, const QString& path, const QString& work) {
    if (!c.cut)
        return RunTool("ffmpeg", QStringList{"-y"} + kSource + c.encoder + QStringList{path});
    // A longer file whose key frames after the first have pictures shown before them that are
    // stored after them; copying from a seek keeps those pictures but not what they refer to.
    const QString whole = work + "/whole.avi";
    QStringList longer = kSource;
    longer[5] = QString::number(2 * kFrames);
    return RunTool("ffmpeg", QStringList{"-y"} + longer + c.encoder + QStringList{whole}) &&
           RunTool("ffmpeg", {"-y", "-ss", "2.4", "-i", whole, "-c", "copy", path});
}

// ffprobe's count of the stream's frames (what its decoder gives out) or packets.
int FfprobeCount(const QString& path, const char* what) {
    QByteArray out;
    RunTool("ffprobe",
            {QString("-count_%1").arg(what), "-select_streams", "v:0", "-show_entries",
             QString("stream=nb_read_%1").arg(what), "-of", "csv=p=0", path},
            &out);
    return out.trimmed().toInt();
}

// ffmpeg's pictures of the given frames and of the saved range, by frame number, converted to
// BGR as the reader converts.
std::map<int, Picture> FfmpegFrames(const QString& path, const std::vector<int>& frames) {
    std::set<int> numbers(frames.begin(), frames.end());
    QStringList terms = {QString("between(n\\,%1\\,%2)").arg(kSavedFirst).arg(kSavedLast)};
    for (int n : frames)
        terms << QString("eq(n\\,%1)").arg(n);
    for (int n = kSavedFirst; n <= kSavedLast; ++n)
        numbers.insert(n);
    const QString filter = "select=" + terms.join('+') + ",scale=flags=bilinear,format=bgr24";
    QByteArray out;
    RunTool("ffmpeg",
            {"-i", path, "-vf", filter, "-fps_mode", "passthrough", "-f", "rawvideo", "-"}, &out);
    std::map<int, Picture> pictures;
    if (out.size() != static_cast<qsizetype>(numbers.size()) * kFrameBytes)
        return pictures;
    const auto* p = reinterpret_cast<const BYTE*>(out.constData());
    for (int n : numbers) {
        pictures[n] = Picture(p, p + kFrameBytes);
        p += kFrameBytes;
    }
    return pictures;
}

// Frame n through the frame source, as BGR rows; empty when it does not read.
Picture ReadFrame(CFrameSource& source, int n) {
    CFrameImage image;
    if (!source.GetFrame(n, &image, 0) || !image.GetBitmap())
        return {};
    BitmapData data;
    if (!image.LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data))
        return {};
    Picture picture(kFrameBytes);
    if (data.Width == kWidth && data.Height == kHeight)
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(static_cast<const BYTE*>(data.Scan0) + y * data.Stride, kWidth * 3,
                        picture.begin() + y * kWidth * 3);
    image.UnlockBits(&data);
    return picture;
}

double MeanDifference(const Picture& a, const Picture& b) {
    if (a.size() != b.size() || a.empty())
        return 1e9;
    long sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return static_cast<double>(sum) / static_cast<double>(a.size());
}

class CodecTableTest : public IsolatedTest {};

TEST_F(CodecTableTest, FrameNIsFfmpegsFrameNAndARangeSavesThoseFrames) {
    const double kConverted = 1.0;
    const Case cases[] = {
        {"rawvideo", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}, false, 0},
        {"mjpeg", {"-c:v", "mjpeg"}, false, kConverted},
        {"ffv1", {"-c:v", "ffv1"}, false, kConverted},
        {"huffyuv", {"-c:v", "huffyuv"}, false, kConverted},
        {"mpeg4", {"-c:v", "mpeg4"}, false, kConverted},
        {"mpeg4 -bf 2", {"-c:v", "mpeg4", "-q:v", "4", "-g", "48", "-bf", "2"}, false, kConverted},
        {"mpeg4 packed -bf 2", {"-c:v", "libxvid", "-g", "48", "-bf", "2"}, false, kConverted},
        {"h264", {"-c:v", "libx264"}, false, kConverted},
        {"h264 -bf 3 -g 250", {"-c:v", "libx264", "-bf", "3", "-g", "250"}, false, kConverted},
        {"h264 open gop",
         {"-c:v", "libx264", "-bf", "3", "-g", "30", "-x264-params", "open-gop=1"},
         false,
         kConverted},
        {"h264 open gop cut",
         {"-c:v", "libx264", "-bf", "3", "-g", "30", "-x264-params", "open-gop=1"},
         true,
         kConverted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WorkPath(QString(c.name).replace(' ', '_') + ".avi");
        ASSERT_TRUE(Make(c, path, WorkDir()));
        const int count = FfprobeCount(path, "frames");
        ASSERT_GT(count, kSavedLast);

        CFrameSource source;
        if (c.cut) {
            // The pictures shown before the first key frame are lost for good: the numbering
            // starts after them, and the user hears of it once.
            const QString file = QFileInfo(path).fileName();
            Prompter().ExpectMessageBox(
                QString("The first %1 frames of %2 cannot be shown: they depend on frames the "
                        "file does not hold.\nFrame 0 is the first frame that can be shown.")
                    .arg(FfprobeCount(path, "packets") - count)
                    .arg(file),
                IDOK);
        }
        ASSERT_EQ(source.Open(path), 1);
        ASSERT_EQ(source.GetFrameCount(), count);
        if (c.cut) {
            CFrameSource again;
            ASSERT_EQ(again.Open(path), 1);
            EXPECT_EQ(Prompter().Prompts().size(), 1u) << "told once";
        }
        // Frame 0 first, then the last one, then frames drawn at random in random order.
        std::vector<int> order = {0, count - 1};
        std::mt19937 random(107);
        std::uniform_int_distribution<int> draw(1, count - 2);
        while (order.size() < 2 + kDrawn) {
            const int n = draw(random);
            if (std::find(order.begin(), order.end(), n) == order.end())
                order.push_back(n);
        }
        std::map<int, Picture> wanted = FfmpegFrames(path, order);
        ASSERT_FALSE(wanted.empty());
        for (int n : order) {
            const Picture got = ReadFrame(source, n);
            ASSERT_FALSE(got.empty()) << "frame " << n << " did not read";
            EXPECT_LE(MeanDifference(got, wanted[n]), c.tolerance) << "frame " << n;
        }
        // Steps back, each one frame before the last.
        for (int n = kSavedLast; n > kSavedLast - 10; --n)
            EXPECT_LE(MeanDifference(ReadFrame(source, n), wanted[n]), c.tolerance)
                << "frame " << n << " stepping back";

        // The saved range, which the saver reads stepping forward, holds the frames read under
        // the same numbers.
        CSaveVideoParams params;
        params.m_outputKind = CSaveVideoParams::kAvi;
        params.m_outputPath = WorkPath("saved.avi");
        params.m_outputStem = WorkPath("saved");
        params.m_firstFrame = kSavedFirst;
        params.m_lastFrame = kSavedLast;
        params.m_quiet = 1;
        ASSERT_EQ(CAviFrameSaver(&source).Save(&params), S_OK);
        CFrameSource saved;
        ASSERT_EQ(saved.Open(WorkPath("saved.avi")), 1);
        ASSERT_EQ(saved.GetFrameCount(), kSavedLast - kSavedFirst + 1);
        for (int n = kSavedFirst; n <= kSavedLast; ++n)
            EXPECT_LE(MeanDifference(ReadFrame(saved, n - kSavedFirst), wanted[n]), c.tolerance)
                << "saved frame " << n;
        for (int n : {kSavedFirst, 33, kSavedLast})
            EXPECT_EQ(ReadFrame(saved, n - kSavedFirst), ReadFrame(source, n)) << "frame " << n;
    }
}

}  // namespace
