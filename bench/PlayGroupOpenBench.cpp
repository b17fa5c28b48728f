// Opening a play group file of 50, 200 and 500 members in the program, as File > Open opens it:
// each member is a small recording of its own, every one gets its window in the group, the play
// control's page lists them all. Timed from the open until the page lists every member, and
// printed per member: the time a member costs at 200 and at 500 members, each against the time a
// member costs at 50 in the same run. A group that costs what its members do stays near 1; a walk
// over the whole group for each member added makes the large groups many times dearer.

#include "app/SpanrecApp.h"
#include "app/SplashWnd.h"
#include "bench/RatioReporter.h"
#include "bench/RawRecording.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/framework/Wnd.h"
#include "testsupport/UpdateCheckOff.h"
#include "views/panels/PlayControlTab.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

constexpr int kSide = 32;
constexpr int kMemberFrames = 4;
constexpr int kDataOffset = 1024;
constexpr int kMostMembers = 500;
// Beyond this the open counts as hung.
constexpr qint64 kGiveUpMs = 600000;

// The program's own folders, registry and runtime, for this run only.
QTemporaryDir& Home() {
    static QTemporaryDir home;
    return home;
}

// The members' recordings, written once: a group of n lists the first n.
const std::vector<QString>& Members() {
    static const std::vector<QString> paths = [] {
        std::vector<QString> p;
        for (int i = 0; i < kMostMembers; ++i) {
            const QString path = Home().filePath(QStringLiteral("member%1.raw").arg(i));
            if (!WriteRawRecording(path, kMemberFrames, kSide, kDataOffset, 100,
                                   static_cast<uint32_t>(i)))
                return std::vector<QString>{};
            p.push_back(path);
        }
        return p;
    }();
    return paths;
}

QString GroupFile(int members) {
    const QString path = Home().filePath(QStringLiteral("group%1.playgrp").arg(members));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    for (int i = 0; i < members; ++i)
        file.write(QFileInfo(Members()[static_cast<size_t>(i)]).fileName().toUtf8() + '\n');
    return path;
}

// The program, started once with no file, as the user starts it.
CSpanrecApp* Program() {
    static std::unique_ptr<CSpanrecApp> app = [] {
        auto started = std::make_unique<CSpanrecApp>();
        started->SetArguments({});
        if (!started->InitInstance())
            return std::unique_ptr<CSpanrecApp>();
        if (CSplashWnd* splash = CSplashWnd::Current())
            splash->HideSplashScreen();
        return started;
    }();
    return app.get();
}

// The play control's page that lists n members, once it does.
bool PageLists(int members) {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* page = dynamic_cast<CPlayControlTab*>(CWnd::FromWidgetPermanent(widget)))
            if (page->GetListedCount() == members)
                return true;
    return false;
}

void OpenGroup(benchmark::State& state, int members) {
    CSpanrecApp* app = Program();
    const QString group = Members().empty() ? QString() : GroupFile(members);
    if (!app || group.isEmpty()) {
        state.SkipWithError("the program or the recordings are not there");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        app->OpenDocumentFile(group);
        // The members join from the event loop; the page lists them once they are there.
        bool listed = false;
        while (!(listed = PageLists(members)) && clock.elapsed() < kGiveUpMs)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(seconds / members);
        app->CloseAllDocuments(TRUE);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!listed) {
            state.SkipWithError("the group did not list every member");
            return;
        }
    }
}

void Open50(benchmark::State& state) {
    OpenGroup(state, 50);
}

void Open200(benchmark::State& state) {
    OpenGroup(state, 200);
}

void Open500(benchmark::State& state) {
    OpenGroup(state, kMostMembers);
}

}  // namespace

BENCHMARK(Open50)
    ->Name("group/open_50_per_member")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(Open200)
    ->Name("group/open_200_per_member")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(Open500)
    ->Name("group/open_500_per_member")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!Home().isValid())
        return 1;
    const QDir home(Home().path());
    for (const char* folder : {"registry", "runtime", "config", "data"})
        home.mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(home.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("REELMARK_REGISTRY_DIR", home.filePath("registry").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.filePath("runtime").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    QDir::setCurrent(Home().path());
    QApplication application(argc, argv);
    TurnStartupUpdateCheckOff();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("opening a play group of 200 members, per member, against 50",
                        "group/open_200_per_member", "group/open_50_per_member", 1.5);
    reporter.PrintRatio("opening a play group of 500 members, per member, against 50",
                        "group/open_500_per_member", "group/open_50_per_member", 1.5);
    benchmark::Shutdown();
    if (CSpanrecApp* app = Program()) {
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        app->ExitInstance();
    }
    return 0;
}
