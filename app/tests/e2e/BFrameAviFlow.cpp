#include "app/tests/e2e/E2eSupport.h"
#include "shell/MainFrame.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"
#include "views/panels/PlayControlTab.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QProcess>

// The program started with an AVI file whose codec stores its pictures out of display order
// (B-frames, as most MPEG-4 and H.264 files have them) opens on frame 0: the picture the ffmpeg
// program decodes as frame 0, under the recording's first frame number; then the user leaves
// by File/Exit.

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Each frame a ramp moved on by a good step, so that neighbouring frames look far apart.
const QString kPictures = QStringLiteral(
    "color=c=black:s=160x120:r=25,format=gray,geq=lum='mod(2*X+Y+N*40\\,256)',format=yuv420p");

bool RunFfmpeg(const QStringList& arguments, QByteArray* out = nullptr) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(RM_FFMPEG_DIR "/ffmpeg"),
                  QStringList{QStringLiteral("-v"), QStringLiteral("error")} + arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (out)
        *out = process.readAllStandardOutput();
    return true;
}

// Frame n as the ffmpeg program decodes the file; a null image when it fails.
QImage FfmpegFrame(const QString& path, int n) {
    QByteArray rgb;
    if (!RunFfmpeg({QStringLiteral("-i"), path, QStringLiteral("-vf"),
                    QStringLiteral("select=eq(n\\,%1)").arg(n), QStringLiteral("-frames:v"),
                    QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                    QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")},
                   &rgb) ||
        rgb.size() != kWidth * kHeight * 3)
        return {};
    return QImage(reinterpret_cast<const uchar*>(rgb.constData()), kWidth, kHeight, kWidth * 3,
                  QImage::Format_RGB888)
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

}  // namespace
