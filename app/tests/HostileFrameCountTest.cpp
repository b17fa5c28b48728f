// Recordings whose headers or names claim far more frames than their files hold open in a play
// group with the frames they have: nothing the program keeps per frame is sized from the claim,
// and nothing the user does with such a recording and its tracking data walks the claimed frames.

#include "app/SplashWnd.h"
#include "app/tests/ProgramFolderTest.h"
#include "frames/FrameSource.h"
#include "groups/GeneralDoc.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/MeasurementView.h"
#include "platform/framework/File.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/View.h"
#include "platform/media/tests/TestAviWriter.h"
#include "sensordata/model/SensorDataSet.h"
#include "shell/HostedFrameWidget.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/TrackOverlay.h"
#include "tracking/VideoAnalysis.h"
#include "tracking/tests/FakeRecording.h"
#include "views/PlayControlWnd.h"
#include "views/VidView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int32_t kClaimed = 0x7FFFFFFF;

void Put32(QByteArray& bytes, qsizetype at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The camera's header and one 8-bit pixel: 73 bytes that claim kClaimed frames of 1 x 1.
bool WriteRaw(const QString& path) {
    QByteArray bytes(73, 0);
    std::memcpy(bytes.data(), "OP05", 4);
    Put32(bytes, 8, kClaimed);
    Put32(bytes, 12, 1);
    Put32(bytes, 16, 1);
    Put32(bytes, 24, 72);
    Put32(bytes, 28, 8);
    Put32(bytes, 68, 500);
    bytes[72] = 100;
    return WriteFile(path, bytes);
}

// A short AVI whose main header and stream header both claim kClaimed frames.
bool WriteAvi(const QString& path) {
    TestAviLayout layout;
    layout.frames = 3;
    if (!WriteTestAvi(path, layout))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    const qsizetype avih = bytes.indexOf("avih");
    const qsizetype strh = bytes.indexOf("strh");
    if (avih < 0 || strh < 0)
        return false;
    Put32(bytes, avih + 8 + 16, kClaimed);  // total frames
    Put32(bytes, strh + 8 + 32, kClaimed);  // stream length
    return WriteFile(path, bytes);
}

// The first and the last number of a sequence: the names span kClaimed frames.
bool WriteSequence(const QString& folder) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image.save(folder + "/shot0000000000.bmp", "BMP") &&
           image.save(folder + "/shot2147483646.bmp", "BMP");
}

// Lists for kClaimed frames with points of three features on the first two frames and on frame
// last, joined by a length line, an angle line and a line shown on every frame: the tracking
// data the user opens beside a recording that claims that many frames.
bool WriteTrackingData(const QString& path, int last) {
    CFakeRecording recording(16, 16, kClaimed);
    CTrackFeatureSet set;
    set.SetFrameSource(&recording);
    set.SetFeatureLimits(8, 1);
    if (set.SetFeatureCountForRecording(3) != S_OK)
        return false;
    set.GetIndexValues().SetAt(CTrackFeatureSet::kToolKey, 1);
    set.SetToolEnabled(true);
    for (const int frame : {0, 1, last})
        for (int feature = 0; feature < 3; ++feature)
            if (set.SetPointAndRegion(frame, feature, 1 + 4 * feature, 1 + frame % 2, 0, 0, 15,
                                      15) != S_OK)
                return false;
    CTrackOverlay lines;
    CFeatureStyle length;
    length.SetStyle1(CTrackOverlay::kLengthLine);
    lines.AddLine(length, {0, 1});
    CFeatureStyle angle;
    angle.SetStyle1(CTrackOverlay::kAngleLine);
    lines.AddLine(angle, {0, 1, 2});
    CFeatureStyle everyFrame;
    everyFrame.SetStyle2(CTrackOverlay::kEveryFrame);
    lines.AddLine(everyFrame, {2, 0});
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    return set.Save(file) == S_OK && lines.WriteLines(file) == S_OK;
}

// A play group of the claiming recording, a data recording and a plain AVI recording.
bool WritePlayGroup(const QString& folder, const QString& claiming) {
    CSensorDataSet data;
    if (data.Init(2, 10, 1, 1000.0, 0) != S_OK || data.Save(folder + "/sensors.mdat") != S_OK ||
        !WriteTestAvi(folder + "/camera2.avi", {TestAviKind::RawBgr24, 32, 24, 3, 0}))
        return false;
    CMeasurementFormDoc group;
    group.AddVideoEntry(CFrameSourcePtr(), CMeasurementFormDoc::kFromFile, claiming);
    group.AddDataEntry(CMemberDataRef(), CMeasurementFormDoc::kFromFile, folder + "/sensors.mdat");
    group.AddVideoEntry(CFrameSourcePtr(), CMeasurementFormDoc::kFromFile, folder + "/camera2.avi");
    return group.WritePlayGroupFile(folder + "/group.playgrp");
}

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

CVidView* ViewShowing(const CVideoAnalysis* analysis) {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = dynamic_cast<CVidView*>(CWnd::FromWidgetPermanent(widget)))
            if (dynamic_cast<CVideoAnalysis*>(view->GetAnalysisOverlays()) == analysis)
                return view;
    return nullptr;
}

int64_t ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

struct Case {
    const char* name;
    const char* opened;  // the file the user opens, inside the folder
    std::function<bool(const QString& folder)> write;
};

using HostileFrameCountTest = ProgramFolderTest;

TEST_F(HostileFrameCountTest, RecordingsClaimingMoreFramesThanTheyHoldOpenWithoutThatMemory) {
    ASSERT_TRUE(m_app.InitInstance());
    const Case cases[] = {
        {"RAW file", "claims.raw", [](const QString& f) { return WriteRaw(f + "/claims.raw"); }},
        {"AVI series", "take.avi",
         [](const QString& f) {
             return WriteAvi(f + "/take.avi") && WriteAvi(f + "/take_01.avi");
         }},
        {"image sequence", "shot0000000000.bmp", WriteSequence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = m_folder + "/" + c.name;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(c.write(folder));
        const int64_t before = ResidentBytes();
        ASSERT_GT(before, 0);

        CGeneralDoc* project = nullptr;
        CMeasurementFormDoc* group = OpenProject(folder + "/" + c.opened, &project);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetVideoCount(), 1);
        CFrameSource* source = group->GetVideoSource(0);
        ASSERT_NE(source, nullptr);
        const int frames = source->GetFrameCount();
        EXPECT_GE(frames, 1);
        EXPECT_LT(ResidentBytes() - before, int64_t{200} << 20) << frames << " frames";

        project->OnCloseDocument();
        Pump();
    }
}

// Each row claims kClaimed frames as far as its format lets a file claim them. A RAW header
// does. An AVI file has the frames its index or its chunks hold, whatever its headers say, and an
// image sequence the files its folder holds, whatever their numbers span: neither can claim more
// frames than it carries, so their headers and names claim kClaimed for nothing. In every row
// the tracking data's lists claim kClaimed frames.
TEST_F(HostileFrameCountTest, WorkOnARecordingClaimingTwoBillionFramesCostsWhatItHolds) {
    // A loop over the claimed frames costs seconds even at a nanosecond a frame; each operation
    // here takes well under a quarter of the budget in the sanitized build.
    constexpr double kBudgetMs = 100.0;
    ASSERT_TRUE(m_app.InitInstance());
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    struct Row {
        const char* name;
        const char* opened;  // the claiming member, inside the folder
        int frames;          // the frames the member has once opened
        std::function<bool(const QString& folder)> write;
    };
    const Row rows[] = {
        {"RAW file", "claims.raw", kClaimed,
         [](const QString& f) { return WriteRaw(f + "/claims.raw"); }},
        {"AVI series", "run.avi", 9,
         [](const QString& f) {
             return WriteAvi(f + "/run.avi") && WriteAvi(f + "/run_01.avi") &&
                    WriteAvi(f + "/run_02.avi");
         }},
        {"image sequence", "shot0000000000.bmp", 2, WriteSequence},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = m_folder + "/" + row.name;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(row.write(folder));
        ASSERT_TRUE(WritePlayGroup(folder, folder + "/" + row.opened));
        ASSERT_TRUE(WriteTrackingData(folder + "/points.trk", row.frames - 1));

        CGeneralDoc* project = nullptr;
        CMeasurementFormDoc* group = OpenProject(folder + "/group.playgrp", &project);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetVideoCount(), 2);
        ASSERT_EQ(group->GetVideoSource(0)->GetFrameCount(), row.frames);
        auto* analysis = dynamic_cast<CVideoAnalysis*>(group->GetVideoAnalysis(0));
        ASSERT_NE(analysis, nullptr);
        CVidView* video = ViewShowing(analysis);
        ASSERT_NE(video, nullptr);
        CWnd* videoFrame = video->GetParentFrame();
        auto* groupView = dynamic_cast<CMeasurementView*>(project->FindPlayGroupView());
        ASSERT_NE(groupView, nullptr);
        QWidget* playControl = groupView->GetPlayControl().GetQWidget();
        QWidget* window = m_app.m_pMainWnd->GetQWidget();

        // The user brings the video to the front, so that the group steps through its frames.
        auto* hosted = dynamic_cast<CHostedFrameWidget*>(videoFrame->GetQWidget());
        ASSERT_NE(hosted, nullptr);
        QWidget* titleBar = hosted->GetTitleBar();
        QTest::mouseClick(titleBar, Qt::LeftButton, {},
                          QPoint(titleBar->width() / 3, titleBar->height() / 2));
        Pump();
        ASSERT_EQ(groupView->GetControllingPlayback(), video);
        Prompter().AnswerFileDialog({folder + "/points.trk"});
        videoFrame->SendMessage(WM_COMMAND, CVidView::kOpenTrackingData, 0);
        CTrackFeatureSet& set = analysis->GetFeatureSet();
        const auto pointOnLastFrame = [&set, &row](int feature) {
            bool found = false;
            CTrackPoint point;
            set.GetPoint(row.frames - 1, feature, &found, &point);
            return found;
        };
        ASSERT_TRUE(pointOnLastFrame(2)) << "the tracking data was opened";
        const auto currentFrame = [analysis] {
            int frame = -1;
            analysis->GetCurrentFrame(&frame);
            return frame;
        };
        const QString saved = folder + "/saved.trk";

        struct Operation {
            const char* name;
            std::function<void()> act;
            std::function<void()> check;  // what the operation did, beside its cost
        };
        // Fast Forward and Rewind stop at the start of each file of a series on their way.
        const auto pressUntil = [&](Qt::Key key, int frame) {
            for (int press = 0; press < 4 && currentFrame() != frame; ++press)
                QTest::keyClick(playControl, key);
        };
        const Operation operations[] = {
            {"paint", [window] { window->grab(); }, [] {}},
            {"Fast Forward to the end", [&] { pressUntil(Qt::Key_M, row.frames - 1); },
             [&] { EXPECT_EQ(currentFrame(), row.frames - 1); }},
            {"paint on the last frame", [window] { window->grab(); }, [] {}},
            {"Back", [playControl] { QTest::keyClick(playControl, Qt::Key_B); },
             [&] { EXPECT_EQ(currentFrame(), row.frames - 2); }},
            {"Forward", [playControl] { QTest::keyClick(playControl, Qt::Key_N); },
             [&] { EXPECT_EQ(currentFrame(), row.frames - 1); }},
            {"Rewind to the start", [&] { pressUntil(Qt::Key_Z, 0); },
             [&] { EXPECT_EQ(currentFrame(), 0); }},
            {"Save Tracking Data",
             [&] {
                 Prompter().AnswerFileDialog({saved});
                 videoFrame->SendMessage(WM_COMMAND, CVidView::kSaveTrackingData, 0);
             },
             [&] {
                 // The points of the three frames, not a record per claimed frame.
                 EXPECT_TRUE(QFile::exists(saved));
                 EXPECT_LT(QFileInfo(saved).size(), 1 << 20);
             }},
            {"Delete Feature",
             [this, videoFrame, &row] {
                 // Feature 1's points on frames 0, 1 and the last (of two frames, the same)
                 // and the three lines that join it.
                 Prompter().ExpectMessageBox(
                     QStringLiteral("Delete feature 1 with its %1 points and 3 lines?")
                         .arg(row.frames > 2 ? 3 : 2),
                     IDYES);
                 videoFrame->SendMessage(WM_COMMAND, CVidView::kDeleteFeature, 0);
             },
             [&] {
                 EXPECT_TRUE(pointOnLastFrame(0)) << "the later features moved down";
                 EXPECT_FALSE(pointOnLastFrame(2));
             }},
            {"Clear All Tracks",
             [videoFrame] { videoFrame->SendMessage(WM_COMMAND, CVidView::kClearAllTracks, 0); },
             [&] { EXPECT_FALSE(pointOnLastFrame(0)); }},
            {"paint after the clearing", [window] { window->grab(); }, [] {}},
        };
        for (const Operation& operation : operations) {
            SCOPED_TRACE(operation.name);
            const double before = ThreadCpuMs();
            operation.act();
            Pump();
            const double spent = ThreadCpuMs() - before;
            EXPECT_LT(spent, kBudgetMs) << "ms of the user-interface thread";
            operation.check();
        }

        Prompter().ExpectMessageBox(
            QStringLiteral("The tracking points or measurement lines of %1 have changed since "
                           "they were last saved.\nSave the tracking data before closing?")
                .arg(analysis->GetFileName()),
            IDNO);
        POSITION pos = project->GetFirstViewPosition();
        project->GetNextView(pos)->GetParentFrame()->SendMessage(WM_CLOSE);
        Pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
