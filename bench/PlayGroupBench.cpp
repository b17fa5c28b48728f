// One step of a play group at full speed: four base-synchronised video members of 1024 x 1024
// frames at one rate, so that every step moves each of them to a new frame; the play control
// moves the top one, every member reads and paints its frame. Printed as a ratio to four
// preads of the same frames, measured in the same run, and as what each member costs beside its
// read (at most 30 us). Every repetition goes on to frames it has not shown yet, from recordings
// of 240 frames.
//
// And one step of a group of a 1024 x 1024 video beside a data member of 16 channels and
// 1 000 000 scans, synchronised with it: the video reads and paints its frame, the data's
// cursor moves to its scan, its read-out follows and its graph repaints. Printed as a ratio to
// the step of the same video alone in its group, with the share of a 10 ms period it takes;
// that share is the goal, since the data window's own controls cost what a step that updates
// no controls does not.

#include "bench/RatioReporter.h"
#include "bench/RawRecording.h"
#include "frames/FrameSource.h"
#include "groups/MeasurementView.h"
#include "platform/framework/Document.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/WinApp.h"
#include "sensordata/DataPlayDoc.h"
#include "sensordata/DataPlayView.h"
#include "sensordata/DataQNPlayFrameVCF.h"
#include "sensordata/model/SensorDataSet.h"
#include "sensordata/model/VidraData.h"
#include "sensorres/SondrelModule.h"
#include "shell/ViewChildedFrame.h"
#include "views/StreamWnd.h"
#include "views/VidDoc.h"
#include "views/VidFrame.h"
#include "views/VidView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 1024;
constexpr int kFrames = 240;
constexpr int kStepsPerRepetition = 80;
constexpr int kDataOffset = 1024;
constexpr int kMembers = 4;

// The members' recordings, written once and removed at the end.
const std::vector<QString>& Recordings() {
    static const std::vector<QString> paths = [] {
        std::vector<QString> p;
        for (int i = 0; i < kMembers; ++i) {
            const QString path = BenchRecordingPath(QString("pgbench_%1").arg(i));
            p.push_back(
                WriteRawRecording(path, kFrames, kSide, kDataOffset, 1000, static_cast<uint32_t>(i))
                    ? path
                    : QString());
        }
        return p;
    }();
    return paths;
}

// The frame of the next step; repetitions go on where the last one stopped.
int NextFrame(int* counter) {
    *counter = (*counter + 1) % kFrames;
    return *counter;
}

// Four base-synchronised video members of the recordings in a play group beside a main
// window, shown and painted once; closing destroys the windows as the event loop would.
class FourMemberGroup {
public:
    FourMemberGroup()
        : m_app("bench"),
          m_template(145, RUNTIME_CLASS(CVidDoc), RUNTIME_CLASS(CVidFrame),
                     RUNTIME_CLASS(CVidView)) {
        m_main.Create(nullptr, "main", WS_VISIBLE, CRect(0, 0, 1400, 1000), nullptr, 0);
        m_app.m_pMainWnd = &m_main;
        m_group = new CMeasurementView;
        m_group->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 1300, 900), &m_main,
                        AFX_IDW_PANE_FIRST);
        m_group->OnInitialUpdate();
        for (int i = 0; i < kMembers; ++i) {
            const QString& path = Recordings()[static_cast<size_t>(i)];
            auto* source = new CFrameSource;
            CFrameSourcePtr ptr(source);
            CDocument* doc = m_template.OpenDocumentFile(QString(), TRUE);
            POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
            auto* view = doc ? dynamic_cast<CVidView*>(doc->GetNextView(pos)) : nullptr;
            if (!view || source->Open(path) != 1)
                return;
            auto* frame = static_cast<CViewChildedFrame*>(view->GetParentFrame());
            CViewChildedFrame::AttachToParentView(m_group, frame);
            frame->MoveWindow((i % 2) * 640, (i / 2) * 440, 640, 440);
            frame->ShowWindow(SW_SHOW);
            view->SetFrameSource(ptr);
            view->SetGroupMember(CPlaybackView::kVideoMember, i + 1, 0, 0);
            view->SetFrameRate(1000);
            view->SetFrameCount(kFrames);
            view->SetBaseSync(1);
            view->SetSourceName(QStringLiteral("bench.playgrp"));
            m_members.push_back(view);
        }
        // The windows are shown and painted once before timing, as on screen.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }

    ~FourMemberGroup() {
        for (CVidView* member : m_members)
            member->GetParentFrame()->DestroyWindow();
        m_main.DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FourMemberGroup(const FourMemberGroup&) = delete;
    FourMemberGroup& operator=(const FourMemberGroup&) = delete;

    bool Opened() const { return m_members.size() == static_cast<size_t>(kMembers); }
    CPlayControlWnd& Control() { return m_group->GetPlayControl(); }
    const std::vector<CVidView*>& Members() const { return m_members; }

private:
    CWinApp m_app;
    CWnd m_main;
    CMultiDocTemplate m_template;
    CMeasurementView* m_group = nullptr;
    std::vector<CVidView*> m_members;
};

void SynchronisationStep(benchmark::State& state) {
    FourMemberGroup group;
    if (!group.Opened()) {
        state.SkipWithError("a member did not open");
        return;
    }
    static int frame = 0;
    CPlayControlWnd& control = group.Control();
    control.GotoFrame(frame, TRUE);
    QApplication::processEvents();
    for (auto _ : state) {
        NextFrame(&frame);
        // Each member's stream window reads its frame; the event loop then paints it, as the
        // play timer's next turn would.
        control.GotoFrame(frame, TRUE);
        QApplication::processEvents();
    }
}

// Notes when the watched window paints, and which frame its member shows then.
class PaintLog : public QObject {
public:
    PaintLog(QWidget* watched, const CPlaybackView* member) : m_member(member) {
        watched->installEventFilter(this);
        m_clock.start();
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            m_paints.push_back({m_clock.nsecsElapsed(), m_member->GetCurrentFrame()});
        return false;
    }
    struct Paint {
        qint64 atNs;
        int frame;
    };
    const std::vector<Paint>& Paints() const { return m_paints; }

private:
    const CPlaybackView* m_member;
    QElapsedTimer m_clock;
    std::vector<Paint> m_paints;
};

constexpr double kPacingRate = 30.0;
constexpr int kPacingSeconds = 10;

// The four-member group played at 30 frames a second for 10 s, as Play on its page plays it:
// the share of the frames due that the first member's window showed, and the longest wait
// between two frames it showed, in frame periods.
void PlayAt30(benchmark::State& state) {
    FourMemberGroup group;
    if (!group.Opened()) {
        state.SkipWithError("a member did not open");
        return;
    }
    CPlayControlWnd& control = group.Control();
    control.GotoFrame(0, TRUE);
    control.SetContinuous(1);
    control.SetRate(kPacingRate);
    QApplication::processEvents();
    CVidView* first = group.Members().front();
    for (auto _ : state) {
        PaintLog log(first->GetStreamWnd()->GetQWidget(), first);
        QElapsedTimer clock;
        clock.start();
        control.SendMessage(WM_COMMAND, PlayControlId::kPlay, 0);
        while (clock.elapsed() < kPacingSeconds * 1000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        control.SendMessage(WM_COMMAND, PlayControlId::kStop, 0);
        const double periodNs = 1e9 / kPacingRate;
        int shown = 0;
        int lastFrame = -1;
        qint64 longestNs = 0;
        qint64 previousNs = -1;
        for (const PaintLog::Paint& paint : log.Paints()) {
            if (paint.frame == lastFrame)
                continue;
            ++shown;
            lastFrame = paint.frame;
            if (previousNs >= 0)
                longestNs = std::max(longestNs, paint.atNs - previousNs);
            previousNs = paint.atNs;
        }
        state.counters["shown"] = shown / (kPacingRate * kPacingSeconds);
        state.counters["longest_gap"] = static_cast<double>(longestNs) / periodNs;
    }
}

constexpr int kDataChannels = 16;
constexpr int kDataScans = 1000000;

// A data set of 16 channels of 1 000 000 scans at 1000 scans/s: slow waves with a little noise.
CSharedRef<CSensorDataSet> BigDataSet() {
    CSharedRef<CSensorDataSet> set(new CSensorDataSet);
    set->Init(kDataChannels, kDataScans, 1, 1000.0, 0);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    CVidraData& data = *set->GetData();
    for (int k = 0; k < kDataChannels; ++k) {
        std::vector<float>& samples = data.m_channels[static_cast<size_t>(k)];
        for (int s = 0; s < kDataScans; ++s)
            samples[static_cast<size_t>(s)] =
                k + 0.4f * std::sin(s * (0.0001f + 0.00003f * k)) + noise(random);
    }
    return set;
}

// A group of the first recording's video, with the big data member beside it when withData;
// the play control moves the video, the group the rest.
void SyncStep(benchmark::State& state, bool withData) {
    CWinApp app("bench");
    CResourceChain::AddModule(RmResourceModule());
    CWnd main;
    main.Create(nullptr, "main", WS_VISIBLE, CRect(0, 0, 1400, 1000), nullptr, 0);
    app.m_pMainWnd = &main;
    auto* group = new CMeasurementView;
    group->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 1300, 940), &main,
                  AFX_IDW_PANE_FIRST);
    group->OnInitialUpdate();
    CMultiDocTemplate vidTemplate(145, RUNTIME_CLASS(CVidDoc), RUNTIME_CLASS(CVidFrame),
                                  RUNTIME_CLASS(CVidView));
    CMultiDocTemplate dataTemplate(151, RUNTIME_CLASS(CDataPlayDoc),
                                   RUNTIME_CLASS(CDataQNPlayFrameVCF),
                                   RUNTIME_CLASS(CDataPlayView));

    auto* source = new CFrameSource;
    CFrameSourcePtr ptr(source);
    CDocument* doc = vidTemplate.OpenDocumentFile(QString(), TRUE);
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    auto* video = doc ? dynamic_cast<CVidView*>(doc->GetNextView(pos)) : nullptr;
    if (!video || source->Open(Recordings()[0]) != 1) {
        state.SkipWithError("the video did not open");
        return;
    }
    auto* videoFrame = static_cast<CViewChildedFrame*>(video->GetParentFrame());
    CViewChildedFrame::AttachToParentView(group, videoFrame);
    videoFrame->MoveWindow(0, 0, 640, 460);
    videoFrame->ShowWindow(SW_SHOW);
    video->SetFrameSource(ptr);
    video->SetGroupMember(CPlaybackView::kVideoMember, 1, 0, 0);
    video->SetFrameRate(1000);
    video->SetFrameCount(kFrames);
    video->SetBaseSync(1);
    video->SetSourceName(QStringLiteral("bench.playgrp"));

    CDataPlayView* data = nullptr;
    if (withData) {
        auto* dataDoc = dynamic_cast<CDataPlayDoc*>(dataTemplate.OpenDocumentFile(QString(), TRUE));
        pos = dataDoc ? dataDoc->GetFirstViewPosition() : nullptr;
        data = dataDoc ? dynamic_cast<CDataPlayView*>(dataDoc->GetNextView(pos)) : nullptr;
        if (!data) {
            state.SkipWithError("the data window did not open");
            return;
        }
        dataDoc->SetDataSet(BigDataSet(), 1);
        auto* dataFrame = static_cast<CViewChildedFrame*>(data->GetParentFrame());
        CViewChildedFrame::AttachToParentView(group, dataFrame);
        dataFrame->MoveWindow(0, 470, 1280, 460);
        dataFrame->ShowWindow(SW_SHOW);
        data->SetGroupMember(CPlaybackView::kDataMember, 2, 0, 0);
        data->SetBaseSync(1);
        data->SetSourceName(QStringLiteral("bench.playgrp"));
    }
    videoFrame->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // The windows are shown and painted once before timing, as on screen.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();

    static int frame = 0;
    CPlayControlWnd& control = group->GetPlayControl();
    control.GotoFrame(frame, TRUE);
    QApplication::processEvents();
    for (auto _ : state) {
        NextFrame(&frame);
        control.GotoFrame(frame, TRUE);
        QApplication::processEvents();
    }
    if (data && data->GetCurrentFrame() != frame)
        state.SkipWithError("the data member did not follow");

    if (data)
        data->GetParentFrame()->DestroyWindow();
    videoFrame->DestroyWindow();
    main.DestroyWindow();
    app.m_pMainWnd = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CResourceChain::RemoveModule(RmResourceModule());
}

void VideoWithData(benchmark::State& state) {
    SyncStep(state, true);
}

void VideoAlone(benchmark::State& state) {
    SyncStep(state, false);
}

// What the step stands on: each member's frame read from its file.
void FourPreads(benchmark::State& state) {
    static int frame = 0;
    std::vector<int> files;
    for (const QString& path : Recordings())
        files.push_back(::open(QFile::encodeName(path).constData(), O_RDONLY));
    std::vector<char> buffer(kSide * kSide);
    for (auto _ : state) {
        const off_t at = kDataOffset + static_cast<off_t>(NextFrame(&frame)) * kSide * kSide;
        for (const int fd : files)
            benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), at));
        benchmark::DoNotOptimize(buffer.data());
    }
    for (const int fd : files)
        ::close(fd);
}

}  // namespace

BENCHMARK(SynchronisationStep)
    ->Name("group/sync_step_4x1024")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kStepsPerRepetition);
BENCHMARK(PlayAt30)->Name("group/play_30fps_10s")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(FourPreads)
    ->Name("posix/pread_4x1024")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kStepsPerRepetition);
BENCHMARK(VideoWithData)
    ->Name("group/sync_step_video_data16x1M")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStepsPerRepetition);
BENCHMARK(VideoAlone)
    ->Name("group/sync_step_video_alone")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStepsPerRepetition);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("play group step, 4 members", "group/sync_step_4x1024",
                        "posix/pread_4x1024", 1.5);
    reporter.PrintExcess("play group step beside its preads, per member", "group/sync_step_4x1024",
                         "posix/pread_4x1024", kMembers, 30.0);
    reporter.PrintCounter("play group at 30 fps for 10 s, frames shown of those due",
                          "group/play_30fps_10s", "shown", 0.95, true);
    reporter.PrintCounter("play group at 30 fps for 10 s, longest wait in frame periods",
                          "group/play_30fps_10s", "longest_gap", 2.0, false);
    reporter.PrintRatioOfPeriod("play group step, video + 16 x 1M data",
                                "group/sync_step_video_data16x1M", "group/sync_step_video_alone",
                                0.10, 10.0);
    benchmark::Shutdown();
    for (const QString& path : Recordings())
        QFile::remove(path);
    return 0;
}
