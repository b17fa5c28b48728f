// A runtime folder deeper than a local socket's address can name: the running program still
// makes its hand-over channel, and a second start of the real program hands its file over and
// ends with exit code 0; the file opens in the running program.

#include "app/SplashWnd.h"
#include "app/tests/ProgramFolderTest.h"
#include "frames/SampleRecording.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/framework/DocTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>

namespace {

class HandOverRuntimeFolderTest : public ProgramFolderTest,
                                  public ::testing::WithParamInterface<int> {
protected:
    // The paths of the video members of every open play group.
    QStringList OpenVideos() const {
        QStringList paths;
        POSITION pos = m_app.GetFirstDocTemplatePosition();
        while (pos) {
            CDocTemplate* docTemplate = m_app.GetNextDocTemplate(pos);
            for (POSITION docPos = docTemplate->GetFirstDocPosition(); docPos;) {
                if (auto* group =
                        dynamic_cast<CMeasurementFormDoc*>(docTemplate->GetNextDoc(docPos))) {
                    for (int i = 0; i < group->GetVideoCount(); ++i)
                        paths.append(group->GetPathFor(3, group->GetVideoSourceId(i)));
                }
            }
        }
        return paths;
    }
};

TEST_P(HandOverRuntimeFolderTest, ASecondStartHandsItsFileOver) {
    const int length = GetParam();
    QString runtime = RuntimeDir();
    // Folders of at most 60 characters each, as a file name has a bound of its own.
    while (runtime.size() < length)
        runtime += '/' + QString(std::clamp<qsizetype>(length - runtime.size() - 1, 1, 60),
                                 QLatin1Char('x'));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    const QString recording = m_folder + "/handed.raw";
    ASSERT_TRUE(CSampleRecording::Write(recording));

    m_app.SetArguments({});
    ASSERT_TRUE(m_app.InitInstance());
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(m_folder);
    // Named relative to the folder it starts in, as typed in a terminal.
    second.start(QStringLiteral(PROGRAM_PATH), {QStringLiteral("handed.raw")});
    QElapsedTimer wait;
    wait.start();
    while ((second.state() != QProcess::NotRunning || !OpenVideos().contains(recording)) &&
           wait.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished(10000);
        FAIL() << "the second start did not end";
    }
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(OpenVideos(), QStringList{recording});
}

// A runtime folder whose socket just fits, one just past the bound, and a far deeper one.
INSTANTIATE_TEST_SUITE_P(Lengths, HandOverRuntimeFolderTest, ::testing::Values(80, 100, 250));

}  // namespace
