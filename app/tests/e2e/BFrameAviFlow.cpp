#include "app/tests/e2e/ChildProgram.h"
#include "app/tests/e2e/E2eSupport.h"
#include "shell/MainFrame.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/UpdateCheckOff.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"
#include "views/panels/PlayControlTab.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QProcess>
#include <QSize>

#include <algorithm>
#include <array>
#include <cstdlib>

// The program started with an AVI file whose codec stores its pictures out of display order
// (B-frames, as most MPEG-4 and H.264 files have them) opens on frame 0: the picture the ffmpeg
// program decodes as frame 0, under the recording's first frame number; then the user leaves
// by File/Exit. The same start of the built program as a child process shows that picture on the
// screen and ends with exit code 0 and no sanitizer report when the user quits.

namespace {

constexpr QSize kSize(160, 120);

// Each frame a ramp moved on by a good step, so that neighbouring frames look far apart.
const QString kPictures = QStringLiteral(
    "color=c=black:s=160x120:r=25,format=gray,geq=lum='mod(2*X+Y+N*40\\,256)',format=yuv420p");

// Runs one of the ffmpeg programs (ffmpeg, ffprobe) quietly: true when it succeeded.
bool RunFfmpegProgram(const QString& program, const QStringList& arguments, QByteArray* out) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(RM_FFMPEG_DIR "/") + program,
                  QStringList{QStringLiteral("-v"), QStringLiteral("error")} + arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (out)
        *out = process.readAllStandardOutput();
    return true;
}

bool RunFfmpeg(const QStringList& arguments, QByteArray* out = nullptr) {
    return RunFfmpegProgram(QStringLiteral("ffmpeg"), arguments, out);
}

// Frame n of size as the ffmpeg program decodes the file; a null image when it fails.
QImage FfmpegFrame(const QString& path, int n, QSize size = kSize) {
    QByteArray rgb;
    if (!RunFfmpeg({QStringLiteral("-i"), path, QStringLiteral("-vf"),
                    QStringLiteral("select=eq(n\\,%1)").arg(n), QStringLiteral("-frames:v"),
                    QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                    QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")},
                   &rgb) ||
        rgb.size() != size.width() * size.height() * 3)
        return {};
    return QImage(reinterpret_cast<const uchar*>(rgb.constData()), size.width(), size.height(),
                  size.width() * 3, QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
}

using BFrameAviFlow = ProgramTest;

TEST_F(BFrameAviFlow, OpensOnFrameZeroAsFfmpegDecodesIt) {
    const QString path = WorkPath(QStringLiteral("bframes.avi"));
    ASSERT_TRUE(
        RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), kPictures,
                   QStringLiteral("-frames:v"), QStringLiteral("50"), QStringLiteral("-c:v"),
                   QStringLiteral("libx264"), QStringLiteral("-bf"), QStringLiteral("3"), path}));
    const QImage first = FfmpegFrame(path, 0);
    const QImage second = FfmpegFrame(path, 1);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());

    CMainFrame* frame = StartProgram({path});
    ASSERT_NE(frame, nullptr);
    QWidget* window = frame->GetQWidget();
    CVidView* video = FindWindowOf<CVidView>();
    ASSERT_NE(video, nullptr) << "no video window";
    CPlayControlTab* page = FindWindowOf<CPlayControlTab>();
    ASSERT_NE(page, nullptr) << "no play-control page";
    QWidget* area = video->GetQWidget();

    double distance = -1;
    const bool shown = WaitFor([&] {
        const QImage shot = GrabFromScreen(window, area);
        distance = DistanceToPicture(shot, first);
        return distance >= 0 && distance < 8.0 && distance < DistanceToPicture(shot, second);
    });
    EXPECT_TRUE(shown) << "the video area is " << distance << " from ffmpeg's frame 0";
    EXPECT_FALSE(video->GetStreamWnd()->IsFrameUnread())
        << video->GetStreamWnd()->GetUnreadText().toStdString();
    EXPECT_EQ(page->GetDlgItemText(CPlayControlTab::kFrameField), QStringLiteral("0"));

    FindItem(qobject_cast<QMainWindow*>(window), QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

// Four flat quarters whose colours change all over from each frame to the next: the window
// scales the picture to its own size, and at any such scale the picture's middle tells the frame.
// The quarters meet on macroblock edges, so the encoder keeps them flat up to there.
constexpr QSize kQuartersSize(192, 128);
const QString kQuarters = QStringLiteral(
    "color=c=black:s=192x128:r=25,format=gbrp,"
    "geq=r='40+mod(90*N+50*(gte(X\\,96)+2*gte(Y\\,64))+20\\,170)'"
    ":g='40+mod(50*N+110*(gte(X\\,96)+2*gte(Y\\,64))+80\\,170)'"
    ":b='40+mod(130*N+30*(gte(X\\,96)+2*gte(Y\\,64))+140\\,170)',format=yuv420p");

// How far a colour on the screen may be from ffmpeg's decode: the program converts the decoded
// pictures to RGB itself.
constexpr int kTolerance = 6;

// Top left, top right, bottom left, bottom right.
using QuarterColours = std::array<QRgb, 4>;

QuarterColours ColoursOf(const QImage& picture) {
    const int w = picture.width();
    const int h = picture.height();
    return {picture.pixel(w / 4, h / 4), picture.pixel(3 * w / 4, h / 4),
            picture.pixel(w / 4, 3 * h / 4), picture.pixel(3 * w / 4, 3 * h / 4)};
}

// What the screen shows where the quarters meet: a block of each quarter's colour in its place
// around a cross left out (transparent), where the codec and the window's scaling soften the
// edges between the quarters.
QImage Middle(const QuarterColours& colours) {
    constexpr int kBlock = 12;
    constexpr int kCross = 48;
    constexpr int kSide = 2 * kBlock + kCross;
    QImage probe(kSide, kSide, QImage::Format_ARGB32);
    probe.fill(Qt::transparent);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool left = x < kBlock;
            const bool top = y < kBlock;
            if ((left || x >= kSide - kBlock) && (top || y >= kSide - kBlock))
                probe.setPixel(x, y, colours[(left ? 0 : 1) + (top ? 0 : 2)] | 0xFF000000u);
        }
    }
    return probe;
}

bool FarApart(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))}) > 3 * kTolerance;
}

class BFrameAviExitFlow : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        TurnStartupUpdateCheckOff();
    }
};

TEST_F(BFrameAviExitFlow, ShowsFrameZeroAndEndsWithExitCodeZeroAndNoSanitizerReport) {
    // Three B-frames between the P-frames whatever the pictures: the encoder would otherwise
    // code each all-new picture as a key frame.
    const QString path = WorkPath(QStringLiteral("quarters.avi"));
    ASSERT_TRUE(
        RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), kQuarters,
                   QStringLiteral("-frames:v"), QStringLiteral("20"), QStringLiteral("-c:v"),
                   QStringLiteral("libx264"), QStringLiteral("-bf"), QStringLiteral("3"),
                   QStringLiteral("-x264-params"), QStringLiteral("b-adapt=0:scenecut=0"), path}));
    QByteArray types;
    ASSERT_TRUE(
        RunFfmpegProgram(QStringLiteral("ffprobe"),
                         {QStringLiteral("-show_entries"), QStringLiteral("frame=pict_type"),
                          QStringLiteral("-of"), QStringLiteral("csv=p=0"), path},
                         &types));
    ASSERT_TRUE(types.contains('B')) << "no B-frames: " << types.toStdString();
    const QuarterColours first = ColoursOf(FfmpegFrame(path, 0, kQuartersSize));
    const QuarterColours second = ColoursOf(FfmpegFrame(path, 1, kQuartersSize));
    for (size_t q = 0; q < first.size(); ++q)
        ASSERT_TRUE(FarApart(first[q], second[q])) << "frames 0 and 1 look alike in quarter " << q;

    ChildProgram program(QStringLiteral(REELMARK_BINARY),
                         ChildProgram::SimulatedDevicesEnvironment(WorkDir()));
    ASSERT_TRUE(program.Start({path})) << "the main window did not show\n"
                                       << program.StandardError().toStdString();
    // A frame that could not be read shows as a black box with the message in the picture's
    // place: frame 0's quarters there mean the picture came.
    EXPECT_TRUE(ChildProgram::WaitForPicture(Middle(first), 30000, kTolerance))
        << "frame 0's picture does not show";

    ASSERT_TRUE(program.FocusMainWindow());
    ASSERT_TRUE(program.Keys({QStringLiteral("alt+f"), QStringLiteral("x")}));
    ASSERT_TRUE(program.WaitForEnd()) << "the program did not end";
    EXPECT_TRUE(program.EndedNormally()) << program.StandardError().toStdString();
    EXPECT_EQ(program.ExitCode(), 0) << program.StandardError().toStdString();
    EXPECT_FALSE(program.HasSanitizerReport()) << program.StandardError().toStdString();
}

}  // namespace
