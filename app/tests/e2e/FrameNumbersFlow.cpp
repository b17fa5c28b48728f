#include "app/tests/e2e/E2eSupport.h"
#include "frames/CfgFileInfo.h"
#include "frames/FileNames.h"
#include "frames/FrameImage.h"
#include "frames/FrameSource.h"
#include "groups/MeasurementView.h"
#include "groups/NoteEditDlg.h"
#include "groups/NotesBasicView.h"
#include "platform/media/tests/TestAviWriter.h"
#include "sensordata/DataDisplayDlg.h"
#include "sensordata/DataPlayView.h"
#include "sensordata/DataQNPlayFrameVCF.h"
#include "sensordata/model/SensorDataSet.h"
#include "sensordata/model/VidraData.h"
#include "sensorres/SensorResourceIds.h"
#include "shell/MainFrame.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/VideoAnalysis.h"
#include "views/AnnotateDoc.h"
#include "views/DrawInfo.h"
#include "views/PlayControlWnd.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"
#include "views/ZoomTransform.h"
#include "views/panels/PlayControlTab.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

// A user reviews a recording whose first frame lies before, on or after the trigger, with the
// information box, the "Video Information." object, the Notes window and a data file in its
// play group: after each move of the play control (a typed jump, Rewind) and after a tracking
// run, every window numbers the frame on screen alike, and the picture painted is that frame.

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;
constexpr int kFrames = 40;
constexpr int kRate = 100;
constexpr int kScansPerFrame = 4;
constexpr int kScanRate = kRate * kScansPerFrame;
constexpr int kDataZero = 80;  // the trigger's scan: 20 frames of data before it
constexpr int kScans = 400;
constexpr double kRadius = 6.0;
// The play-control page's scale under the slide: its first and its last frame number.
constexpr UINT kFirstScaleLabel = 1019;
constexpr UINT kLastScaleLabel = 1013;

// Each frame has a grey level of its own; a white disc crosses the upper left part slowly.
int Background(int f) {
    return 40 + 2 * f;
}
double DiscX(int f) {
    return 18.0 + 0.2 * f;
}
double DiscY(int f) {
    return 20.0 + 0.1 * f;
}
void Picture(int f, int x, int y, BYTE bgr[3]) {
    const double d = std::hypot(x - DiscX(f), y - DiscY(f));
    const double white = std::clamp(kRadius + 0.5 - d, 0.0, 1.0);
    bgr[0] = bgr[1] = bgr[2] =
        static_cast<BYTE>(std::lround(Background(f) + white * (255 - Background(f))));
}

// Places of the picture away from the disc, the corner boxes and the object drawn over the
// picture, upright or upside down alike.
constexpr CPoint kProbes[] = {{70, 30}, {88, 36}, {60, 40}, {80, 50}};
// Where a click brings the video to the front: the reticle it moves there crosses no probe.
constexpr CPoint kBackClick{44, 64};

// Grey levels of frame index of the recording at the probes, as the program's source reads it.
std::vector<int> SourceLevels(const QString& path, int index) {
    CFrameSource source;
    CFrameImage image;
    if (!source.Open(path) || !source.GetFrame(index, &image, 0))
        return {};
    imaging::BitmapData data;
    if (!image.LockBits(nullptr, imaging::ImageLockModeRead, imaging::PixelFormat24bppRGB, &data))
        return {};
    std::vector<int> levels;
    for (const CPoint& p : kProbes) {
        const BYTE* pixel =
            static_cast<const BYTE*>(data.Scan0) + int64_t{data.Stride} * p.y + 3 * int64_t{p.x};
        levels.push_back(pixel[1]);
    }
    image.UnlockBits(&data);
    return levels;
}

// The data file beside the video: one channel at four scans a frame.
bool WriteDataFile(const QString& path) {
    CSensorDataSet set;
    if (set.Init(1, kScans, kScansPerFrame, kScanRate, kDataZero) != S_OK)
        return false;
    for (int s = 0; s < kScans; ++s)
        (*set.GetData()->ChannelSamples(0))[s] = 0.01f * s;
    return set.Save(path) == S_OK;
}

class FrameNumbersFlow : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(FrameNumbersFlow, EveryWindowNumbersTheFrameOnScreenAndThePictureIsThatFrame) {
    const int first = GetParam();  // the recorded number of the file's first frame
    const QString path = WorkPath(QStringLiteral("grey.avi"));
    TestAviLayout layout{TestAviKind::RawBgr24, kWidth, kHeight, kFrames, 0};
    layout.rate = kRate;
    layout.picture = Picture;
    ASSERT_TRUE(WriteTestAvi(path, layout));
    CCfgFileInfo timing;
    timing.m_rate = kRate;
    timing.m_rateHz = kRate;
    timing.m_firstFrame = first;
    timing.m_exposureNs = 2000000;
    ASSERT_EQ(timing.Save(GetConfigStem(path) + ".cfg"), 1);
    // Named as the video: the group plays the two in step from their triggers.
    const QString data = WorkPath(QStringLiteral("grey.mdat"));
    ASSERT_TRUE(WriteDataFile(data));

    CMainFrame* frame = StartProgram({path});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CVidView* video = FindWindowOf<CVidView>();
    ASSERT_NE(video, nullptr) << "no video window";
    CPlayControlTab* page = FindWindowOf<CPlayControlTab>();
    ASSERT_NE(page, nullptr) << "no play-control page";
    CStreamWnd* stream = video->GetStreamWnd();
    QWidget* area = stream->GetQWidget();
    ASSERT_TRUE(WaitFor([&] { return Spread(GrabFromScreen(window, area)) > 10; }));
    const auto windowPoint = [&](double x, double y) {
        CZoomTransform* transform = nullptr;
        EXPECT_EQ(video->GetZoomTransform(&transform), S_OK);
        double wx = 0;
        double wy = 0;
        transform->ImageToWindow(x, y, CZoomTransform::kCentre, &wx, &wy);
        transform->Release();
        return QPoint(static_cast<int>(wx), static_cast<int>(wy));
    };
    const auto press = [&](UINT id) {
        auto* button = qobject_cast<QAbstractButton*>(page->GetDlgItem(id)->GetQWidget());
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    };

    // The information box, and the "Video Information." object dragged out in the lower left.
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("View/Show Information/Upper-Left")));
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Measure/Video Information.")));
    Drag(area, windowPoint(4, 52), windowPoint(20, 68));
    CDrawInfo* object = nullptr;
    for (CDrawObject* drawn : *stream->GetAnnotateDoc()->GetObjectList())
        object = object ? object : dynamic_cast<CDrawInfo*>(drawn);
    ASSERT_NE(object, nullptr) << "no information object";

    // The Notes window of the video opens beside it; the data file joins the video's play group.
    FindItem(window, QStringLiteral("Tools/Notes"))->trigger();
    CNotesBasicView* notes = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        notes = FindWindowOf<CNotesBasicView>();
        return notes && notes->GetQWidget()->isVisible();
    })) << "no notes window";
    Prompter().AnswerFileDialog({data});
    FindItem(window, QStringLiteral("File/Open Data File..."))->trigger();
    CDataPlayView* dataView = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        dataView = FindWindowOf<CDataPlayView>();
        return dataView && dataView->GetQWidget()->isVisible();
    })) << "no data window";
    ASSERT_EQ(dataView->GetGroupDocument(), video->GetGroupDocument());
    CDataDisplayDlg* display = dataView->GetPanelHost().GetDataDisplay();
    ASSERT_NE(display, nullptr);
    auto* dataFrame = dynamic_cast<CDataQNPlayFrameVCF*>(dataView->GetParentFrame());
    ASSERT_NE(dataFrame, nullptr);
    CDataPlayBar& dataBar = dataFrame->GetPlayBar();
    CMeasurementView* group = FindWindowOf<CMeasurementView>();
    ASSERT_NE(group, nullptr);
    QWidget* notePane = notes->GetEditor().GetDlgItem(CNoteEditDlg::kEditIds[1])->GetQWidget();
    // The video in front again, as a click on it brings it.
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier,
                      windowPoint(kBackClick.x, kBackClick.y));

    const auto typeJump = [&](int number) {
        auto* jump =
            qobject_cast<QLineEdit*>(page->GetDlgItem(CPlayControlTab::kJumpField)->GetQWidget());
        ASSERT_NE(jump, nullptr);
        QTest::mouseClick(jump, Qt::LeftButton);
        QTest::keyClick(jump, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(jump, QString::number(number));
        QTest::keyClick(jump, Qt::Key_Return);
    };
    auto* analysis = dynamic_cast<CVideoAnalysis*>(video->GetAnalysisOverlays());
    ASSERT_NE(analysis, nullptr);
    const auto trackFromHere = [&] {
        const int at = stream->GetCurrentFrame();
        bool reticle = false;
        video->IsReticleShown(&reticle);
        if (!reticle) {
            ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Show Reticle")));
        }
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, windowPoint(DiscX(at), DiscY(at)));
        ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Set Feature")));
        ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Start Auto Tracking")));
        bool found = false;
        CTrackPoint point;
        analysis->GetFeatureSet().GetPoint(kFrames - 1, 0, &found, &point);
        ASSERT_TRUE(found) << "the run did not reach the last frame";
    };

    // Each move and the number of the frame it leaves on screen. Rewind goes back to the
    // trigger's frame from past it, to the first frame from before it or when the recording
    // starts at or after the trigger.
    const int rewound = std::max(first, 0);
    const int last = first + kFrames - 1;
    const struct {
        const char* move;
        std::function<void()> act;
        int number;
    } moves[] = {
        {"a typed jump", [&] { typeJump(rewound + 3); }, rewound + 3},
        {"Rewind", [&] { press(PlayControlId::kRew); }, rewound},
        {"a tracking run from there to the last frame", trackFromHere, last},
        {"Rewind after the run", [&] { press(PlayControlId::kRew); }, rewound},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(::testing::Message() << "first frame " << first << ", " << m.move);
        m.act();
        if (HasFatalFailure())
            return;
        const int number = m.number;
        const int index = number - first;
        const auto counter = [&] {
            return page->GetDlgItemText(CPlayControlTab::kFrameField).toInt();
        };
        ASSERT_TRUE(WaitFor([&] { return stream->GetCurrentFrame() == index; }))
            << "the picture's frame is " << stream->GetCurrentFrame();
        EXPECT_TRUE(WaitFor([&] { return counter() == number; }))
            << "the counter reads " << counter();
        EXPECT_EQ(page->GetDlgItemText(CPlayControlTab::kTimeField),
                  QString::asprintf("%5.4f", static_cast<double>(number) / kRate));
        int position = -1;
        page->GetPosition(&position);
        EXPECT_EQ(position, index) << "the slide";
        EXPECT_EQ(page->GetDlgItemText(kFirstScaleLabel).toInt(), first);
        EXPECT_EQ(page->GetDlgItemText(kLastScaleLabel).toInt(), last);
        EXPECT_TRUE(stream->GetInfoText().startsWith(QStringLiteral("Frame: %1\n").arg(number)))
            << stream->GetInfoText().toStdString();
        // The object reads as the box does: frame, time, rate and shutter speed (the box
        // keeps a place for the time's sign).
        const auto firstLines = [](QStringList lines) {
            lines = lines.mid(0, 4);
            lines.replaceInStrings(QStringLiteral(" "), QString());
            return lines;
        };
        EXPECT_EQ(firstLines(object->BuildLines()), firstLines(stream->GetInfoText().split('\n')));
        EXPECT_EQ(notes->GetCurrentFrame(), index) << "the Notes window";
        EXPECT_TRUE(WaitFor([&] {
            return display->GetCursorIndex() == kDataZero + number * kScansPerFrame;
        })) << "the data cursor is on scan "
            << display->GetCursorIndex();
        EXPECT_EQ(dataBar.GetDlgItemInt(DataPlayBarId::kFrameField, nullptr, TRUE),
                  number * kScansPerFrame)
            << "the data window's counter";

        // The painted picture is the frame the source reads at that index.
        const std::vector<int> wanted = SourceLevels(path, index);
        ASSERT_EQ(wanted.size(), std::size(kProbes));
        std::vector<int> shown;
        EXPECT_TRUE(WaitFor([&] {
            const QImage shot = GrabFromScreen(window, area);
            shown.clear();
            for (const CPoint& p : kProbes)
                shown.push_back(qGray(shot.pixel(windowPoint(p.x, p.y))));
            return std::equal(shown.begin(), shown.end(), wanted.begin(),
                              [](int a, int b) { return std::abs(a - b) <= 1; });
        })) << "painted "
            << ::testing::PrintToString(shown) << ", frame " << index << " holds "
            << ::testing::PrintToString(wanted);

        // The Notes window brought to the front by a click steps the video: the counter and
        // the slide stay on the video's frame; a click on the video brings it back.
        QTest::mouseClick(notePane, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return group->GetActivePlaybackView() == notes; }))
            << "the Notes window stays behind";
        EXPECT_TRUE(WaitFor([&] { return counter() == number; }))
            << "with the Notes window in front the counter reads " << counter();
        page->GetPosition(&position);
        EXPECT_EQ(position, index) << "the slide with the Notes window in front";
        EXPECT_EQ(stream->GetCurrentFrame(), index);
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier,
                          windowPoint(kBackClick.x, kBackClick.y));
    }

    // The user quits and lets the tracking work and the object go; the play group holds only
    // what was opened, the data file among it, and asks nothing.
    Prompter().ExpectMessageBox(
        QStringLiteral("The tracking points or measurement lines of %1 have changed since they "
                       "were last saved.\nSave the tracking data before closing?")
            .arg(analysis->GetFileName()),
        IDNO);
    Prompter().ExpectMessageBox(QStringLiteral("Annotations have been modified for %1.\nWould you "
                                               "like to save your changes before closing?")
                                    .arg(path),
                                IDNO);
    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

// The recording's first frame before the trigger, on it and after it.
INSTANTIATE_TEST_SUITE_P(FirstFrames, FrameNumbersFlow, ::testing::Values(-8, 0, 5));

}  // namespace
