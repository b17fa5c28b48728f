#include "app/tests/e2e/E2eSupport.h"
#include "frames/FrameSource.h"
#include "platform/media/tests/TestAviWriter.h"
#include "shell/MainFrame.h"
#include "testsupport/OpenedFiles.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/VideoAnalysis.h"
#include "views/PlayControlWnd.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"
#include "views/ZoomTransform.h"
#include "views/panels/PlayControlTab.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <cmath>

// A user opens a plain AVI recorded at 250 fps with nothing beside it: the information box reads
// the rate the file records and the time of a frame from it; a disc set as a feature on the
// first frame is tracked to the end from there; Rewind brings the picture back to the first
// frame with the counter; the exported tracks are timed at that rate.

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;
constexpr int kFrames = 300;
constexpr int kRate = 250;
constexpr double kRadius = 6.0;
constexpr UINT kStepForwardButton = 2005;

double DiscX(int f) {
    return 20.0 + 0.18 * f;
}
double DiscY(int f) {
    return 30.0 + 0.08 * f;
}

// A white disc with a soft edge on black, at the path's point of frame f.
void DiscPicture(int f, int x, int y, BYTE bgr[3]) {
    const double d = std::hypot(x - DiscX(f), y - DiscY(f));
    const double level = std::clamp(kRadius + 0.5 - d, 0.0, 1.0) * 255.0;
    bgr[0] = bgr[1] = bgr[2] = static_cast<BYTE>(std::lround(level));
}

// The share of white pixels of the shot within radius of centre (the marks drawn over the
// picture are coloured, the disc white).
double WhiteShare(const QImage& shot, QPointF centre, double radius) {
    int white = 0;
    int all = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (std::hypot(x - centre.x(), y - centre.y()) > radius)
                continue;
            const QRgb p = shot.pixel(x, y);
            ++all;
            white += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200 ? 1 : 0;
        }
    return all ? static_cast<double>(white) / all : 0.0;
}

using RecordedRateFlow = ProgramTest;

TEST_F(RecordedRateFlow, APlainAviPlaysAtItsOwnRateTracksFromTheFeatureAndRewindsThePicture) {
    const QString path = WorkPath(QStringLiteral("disc.avi"));
    TestAviLayout layout{TestAviKind::RawBgr24, kWidth, kHeight, kFrames, 0};
    layout.rate = kRate;
    layout.picture = DiscPicture;
    ASSERT_TRUE(WriteTestAvi(path, layout));
    CMainFrame* frame = StartProgram({path});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CVidView* video = FindWindowOf<CVidView>();
    ASSERT_NE(video, nullptr) << "no video window";
    CPlayControlTab* page = FindWindowOf<CPlayControlTab>();
    ASSERT_NE(page, nullptr) << "no play-control page";
    CStreamWnd* stream = video->GetStreamWnd();
    QWidget* area = stream->GetQWidget();
    auto* analysis = dynamic_cast<CVideoAnalysis*>(video->GetAnalysisOverlays());
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Spread(GrabFromScreen(window, area)) > 10; }));
    const auto counter = [&] { return page->GetDlgItemText(CPlayControlTab::kFrameField).toInt(); };
    const auto press = [&](UINT id) {
        auto* button = qobject_cast<QAbstractButton*>(page->GetDlgItem(id)->GetQWidget());
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    const auto windowPoint = [&](double x, double y) {
        CZoomTransform* transform = nullptr;
        EXPECT_EQ(video->GetZoomTransform(&transform), S_OK);
        double wx = 0;
        double wy = 0;
        transform->ImageToWindow(x, y, CZoomTransform::kCentre, &wx, &wy);
        transform->Release();
        return QPointF(wx, wy);
    };

    // The information box at frame 250: one second at the file's own 250 fps.
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("View/Show Information/Upper-Left")));
    for (int n = 1; n <= kRate; ++n) {
        press(kStepForwardButton);
        if (HasFatalFailure())
            return;
    }
    ASSERT_TRUE(WaitFor([&] { return counter() == kRate && stream->GetCurrentFrame() == kRate; }))
        << "the counter reads " << counter();
    const QString info = stream->GetInfoText();
    EXPECT_TRUE(info.startsWith(QStringLiteral("Frame: 250\nTime:  00:01.0000\n")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("\nRecorded Rate: 250 fps\n"))) << info.toStdString();

    // Back to the first frame; the disc is set as the feature there with the reticle.
    press(PlayControlId::kRew);
    ASSERT_TRUE(WaitFor([&] { return counter() == 0 && stream->GetCurrentFrame() == 0; }));
    ASSERT_NO_FATAL_FAILURE(SetFeatureAt(video, DiscX(0), DiscY(0)));
    CTrackFeatureSet& set = analysis->GetFeatureSet();
    bool found = false;
    CTrackPoint point;
    set.GetPoint(0, 0, &found, &point);
    ASSERT_TRUE(found) << "no feature set at the click";
    EXPECT_EQ(stream->GetCurrentFrame(), 0) << "Set Feature moved the picture";
    EXPECT_EQ(counter(), 0);

    // From the frame it was set on, the run follows the disc to the last frame: the point
    // moves as the disc does from where the click set it.
    double x0 = 0;
    double y0 = 0;
    point.GetPosition(&x0, &y0);
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Start Auto Tracking")));
    for (int f = 1; f < kFrames; ++f) {
        set.GetPoint(f, 0, &found, &point);
        ASSERT_TRUE(found) << "frame " << f << " was not tracked";
        double x = 0;
        double y = 0;
        point.GetPosition(&x, &y);
        EXPECT_NEAR((x - x0) * 0.1, DiscX(f) - DiscX(0), 0.3) << f;
        EXPECT_NEAR((y - y0) * 0.1, DiscY(f) - DiscY(0), 0.3) << f;
    }

    // Rewind: the counter and the painted picture are the first frame's.
    press(PlayControlId::kRew);
    ASSERT_TRUE(WaitFor([&] { return counter() == 0 && stream->GetCurrentFrame() == 0; }))
        << "the counter reads " << counter() << ", the picture is frame "
        << stream->GetCurrentFrame();
    const QPointF first = windowPoint(DiscX(0), DiscY(0));
    const QPointF last = windowPoint(DiscX(kFrames - 1), DiscY(kFrames - 1));
    // Half the disc's radius on the screen: inside the disc wherever a pixel rounds.
    const double inner = (windowPoint(DiscX(0) + kRadius, DiscY(0)).x() - first.x()) / 2;
    double atFirst = 0;
    double atLast = 1;
    EXPECT_TRUE(WaitFor([&] {
        const QImage shot = GrabFromScreen(window, area);
        atFirst = WhiteShare(shot, first, inner);
        atLast = WhiteShare(shot, last, inner);
        return atFirst > 0.9 && atLast < 0.1;
    })) << "white where frame 0's disc is: "
        << atFirst << ", where the last frame's is: " << atLast;

    // The text export times every row at 250 fps.
    OpenedFiles opened;
    const QString text = WorkPath(QStringLiteral("disc.txt"));
    Prompter().AnswerFileDialog({text});
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Export Analysis to Text File...")));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11 + kFrames);
    for (const int f : {0, 1, 100, 250, kFrames - 1}) {
        const QStringList fields = lines[11 + f].split(',');
        ASSERT_GE(fields.size(), 2) << f;
        EXPECT_EQ(fields[0].trimmed().toInt(), f);
        EXPECT_DOUBLE_EQ(fields[1].trimmed().toDouble(), f / 250.0) << fields[1].toStdString();
    }
    EXPECT_EQ(opened.Paths(), QStringList({text}));

    // The user quits and lets the tracking work go.
    Prompter().ExpectMessageBox(
        QStringLiteral("The tracking points or measurement lines of %1 have changed since they "
                       "were last saved.\nSave the tracking data before closing?")
            .arg(analysis->GetFileName()),
        IDNO);
    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

// A user opens the first file of a series of three AVIs whose stream headers record 100 fps and
// nothing else: the series plays as one recording at that rate. At frame 150 the information box,
// the play control page, the slide's scale and the text export all read 1.5 seconds.
TEST_F(RecordedRateFlow, AnAviSeriesTakesItsRateFromItsFirstFilesHeader) {
    constexpr int kSeriesRate = 100;
    constexpr int kPerFile = 150;
    constexpr int kAll = 3 * kPerFile;
    TestAviLayout layout{TestAviKind::RawBgr24, 32, 24, kPerFile, 0};
    layout.rate = kSeriesRate;
    const QString path = WorkPath(QStringLiteral("run.avi"));
    for (const char* name : {"run.avi", "run_01.avi", "run_02.avi"})
        ASSERT_TRUE(WriteTestAvi(WorkPath(QString::fromLatin1(name)), layout)) << name;
    CMainFrame* frame = StartProgram({path});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CVidView* video = FindWindowOf<CVidView>();
    ASSERT_NE(video, nullptr) << "no video window";
    CPlayControlTab* page = FindWindowOf<CPlayControlTab>();
    ASSERT_NE(page, nullptr) << "no play-control page";
    CStreamWnd* stream = video->GetStreamWnd();
    ASSERT_EQ(video->GetFrameSource()->GetFrameCount(), kAll);

    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("View/Show Information/Upper-Left")));
    auto* jump =
        qobject_cast<QLineEdit*>(page->GetDlgItem(CPlayControlTab::kJumpField)->GetQWidget());
    ASSERT_NE(jump, nullptr);
    QTest::mouseClick(jump, Qt::LeftButton);
    QTest::keyClick(jump, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(jump, QStringLiteral("150"));
    QTest::keyClick(jump, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] {
        return stream->GetCurrentFrame() == 150 &&
               page->GetDlgItemText(CPlayControlTab::kFrameField).toInt() == 150;
    })) << "the picture is frame "
        << stream->GetCurrentFrame();

    const QString info = stream->GetInfoText();
    EXPECT_TRUE(info.startsWith(QStringLiteral("Frame: 150\nTime:  00:01.5000\n")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("\nRecorded Rate: 100 fps\n"))) << info.toStdString();
    EXPECT_EQ(page->GetDlgItemText(CPlayControlTab::kTimeField), QStringLiteral("1.5000"));
    // The slide's scale marks thirds of the series: its second mark is frame 150.
    constexpr UINT kSecondFrameMark = 1006;
    constexpr UINT kSecondTimeMark = 1008;
    EXPECT_EQ(page->GetDlgItemText(kSecondFrameMark).trimmed(), QStringLiteral("150"));
    EXPECT_EQ(page->GetDlgItemText(kSecondTimeMark).trimmed(), QStringLiteral("1.50"));

    // A feature set on frame 150 with the reticle is exported at 1.5 s.
    ASSERT_NO_FATAL_FAILURE(SetFeatureAt(video, 16, 12));
    auto* analysis = dynamic_cast<CVideoAnalysis*>(video->GetAnalysisOverlays());
    ASSERT_NE(analysis, nullptr);
    bool found = false;
    CTrackPoint point;
    analysis->GetFeatureSet().GetPoint(150, 0, &found, &point);
    ASSERT_TRUE(found) << "no feature set on frame 150";
    OpenedFiles opened;
    const QString text = WorkPath(QStringLiteral("run.txt"));
    Prompter().AnswerFileDialog({text});
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Export Analysis to Text File...")));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 12);
    const QStringList fields = lines[11].split(',');
    ASSERT_GE(fields.size(), 2);
    EXPECT_EQ(fields[0].trimmed().toInt(), 150);
    EXPECT_DOUBLE_EQ(fields[1].trimmed().toDouble(), 1.5) << fields[1].toStdString();
    EXPECT_EQ(opened.Paths(), QStringList({text}));

    Prompter().ExpectMessageBox(
        QStringLiteral("The tracking points or measurement lines of %1 have changed since they "
                       "were last saved.\nSave the tracking data before closing?")
            .arg(analysis->GetFileName()),
        IDNO);
    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

}  // namespace
