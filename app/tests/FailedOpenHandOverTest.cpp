// A file that fails to open shows an error box, whose event loop takes files a second start
// hands over meanwhile. Whatever arrives then, dismissing the box closes only what the failed
// open made while that is still empty, and the program ends for a failed command-line file only
// when it holds no document at all.

#include "app/SpanrecApp.h"
#include "app/tests/ProgramFolderTest.h"
#include "frames/SampleRecording.h"
#include "groups/GeneralDoc.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/framework/DocTemplate.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kLoadError = QStringLiteral("Error loading video from file.");

// What a second start hands over while the first error box is up.
enum class HandOver {
    None,
    Good,        // a recording that opens
    BadThenGood  // one that fails too (a second box), and while that shows, one that opens
};

struct Case {
    bool startWithBadFile;  // else started with no file, the bad one handed over later
    HandOver handOver;
    int openInExisting;  // "AppBehave:bOpenInExisting": handed files join the open project
    int answer;          // how the error boxes go: Return or Escape
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    static const char* const kHandOver[] = {"nothing", "good", "bad then good"};
    return os << (c.startWithBadFile ? "started with bad file" : "started empty") << ", handed "
              << kHandOver[static_cast<int>(c.handOver)] << ", in existing " << c.openInExisting
              << ", answer " << c.answer;
}

void WriteSetting(const QString& name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Tolvar\\Vidra OS\\Options"),
                       KEY_WRITE, &key),
        ERROR_SUCCESS);
    RegSetDword(key, name, value);
    RegFlushKey(key);
    RegCloseKey(key);
}

bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class FailedOpenHandOverTest : public ProgramFolderTest, public testing::WithParamInterface<Case> {
protected:
    void TearDown() override {
        for (const auto& process : m_starts) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
        ProgramFolderTest::TearDown();
    }

    // A second start of the real program with path on its command line: it finds this one
    // running, hands the path over and ends. Returns once taken() tells that the handed file
    // has been taken in: the channel hands files on in one go from the event loop, so its open
    // has then run its course, error boxes included.
    void HandOver(const QString& path, const std::function<bool()>& taken) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(WorkDir());
        process->start(QStringLiteral(PROGRAM_PATH), {path});
        QProcess* started = process.get();
        m_starts.push_back(std::move(process));
        ASSERT_TRUE(WaitUntil([&] { return started->state() == QProcess::NotRunning && taken(); }))
            << "nothing came of handing over " << path.toStdString();
        EXPECT_EQ(started->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(started->exitCode(), 0);
    }

    // Every document of every template.
    std::vector<CDocument*> Documents() const {
        std::vector<CDocument*> docs;
        POSITION pos = m_app.GetFirstDocTemplatePosition();
        while (pos) {
            CDocTemplate* docTemplate = m_app.GetNextDocTemplate(pos);
            POSITION docPos = docTemplate->GetFirstDocPosition();
            while (docPos)
                docs.push_back(docTemplate->GetNextDoc(docPos));
        }
        return docs;
    }

    // The paths of the video members of every open play group.
    QStringList OpenVideos() const {
        QStringList paths;
        for (CDocument* doc : Documents()) {
            if (auto* group = dynamic_cast<CMeasurementFormDoc*>(doc)) {
                for (int i = 0; i < group->GetVideoCount(); ++i)
                    paths.append(group->GetPathFor(3, group->GetVideoSourceId(i)));
            }
        }
        return paths;
    }

    std::vector<std::unique_ptr<QProcess>> m_starts;
};

TEST_P(FailedOpenHandOverTest, NothingHoldingAnotherFileClosesAndTheProgramStaysWhileItHoldsOne) {
    const Case c = GetParam();
    const QString bad = m_folder + "/bad.avi";
    const QString bad2 = m_folder + "/bad2.avi";
    const QString good = m_folder + "/disc.raw";
    for (const QString& path : {bad, bad2}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("RIFF no video here"), 18);
    }
    ASSERT_TRUE(CSampleRecording::Write(good));
    WriteSetting(QStringLiteral("AppBehave : bOpenInExisting"), DWORD(c.openInExisting));

    // The first error box: while it is up, a second start hands its file over; a bad one
    // brings a second box, during which the good one arrives.
    const auto goodOpen = [&] { return OpenVideos().contains(good); };
    const auto boxes = [&](size_t count) {
        return [this, count] { return Prompter().Prompts().size() >= count; };
    };
    const auto handOverDuringBox = [&] {
        if (c.handOver == HandOver::Good) {
            HandOver(good, goodOpen);
        } else if (c.handOver == HandOver::BadThenGood) {
            Prompter().ExpectMessageBox(kLoadError, c.answer, [&] { HandOver(good, goodOpen); });
            HandOver(bad2, boxes(2));
        }
    };
    Prompter().ExpectMessageBox(kLoadError, c.answer, handOverDuringBox);

    BOOL started = FALSE;
    if (c.startWithBadFile) {
        m_app.SetArguments({bad});
        started = m_app.InitInstance();
    } else {
        m_app.SetArguments({});
        started = m_app.InitInstance();
        ASSERT_TRUE(started);
        HandOver(bad, boxes(1));
    }

    const bool holdsGood = c.handOver != HandOver::None;
    EXPECT_EQ(OpenVideos(), holdsGood ? QStringList{good} : QStringList{});
    // The program ends only when a command-line file failed and it holds nothing.
    EXPECT_EQ(started != FALSE, !c.startWithBadFile || holdsGood);
    if (!started) {
        EXPECT_EQ(m_app.GetOpenDocumentCount(), 0) << "ended while holding a document";
    }
    // What the failed opens made and left empty is gone; the good file's project stays.
    int projects = 0;
    for (CDocument* doc : Documents()) {
        if (auto* project = dynamic_cast<CGeneralDoc*>(doc)) {
            ++projects;
            EXPECT_TRUE(project->HoldsMembers()) << "an empty project of a failed open stayed";
        }
    }
    EXPECT_EQ(projects, holdsGood ? 1 : 0);
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const bool startWithBadFile : {true, false})
        for (const HandOver handOver : {HandOver::None, HandOver::Good, HandOver::BadThenGood})
            for (const int inExisting : {1, 0})
                for (const int answer : {IDOK, IDCANCEL})
                    cases.push_back({startWithBadFile, handOver, inExisting, answer});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, FailedOpenHandOverTest, testing::ValuesIn(AllCases()));

}  // namespace
