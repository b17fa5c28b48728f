#include "app/tests/e2e/ChildProgram.h"
#include "frames/SampleRecording.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/UpdateCheckOff.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

// A user whose runtime folder lies deep in the tree (deeper than a local socket's address can
// name) starts the built program with a recording, starts it again with a second one from a
// terminal, which hands it over to the running copy and ends, and opens a third with Ctrl+O.
// Nothing was edited: Ctrl+Q ends the program at once, asking nothing, with exit code 0, and
// the recent files it leaves name the recordings the running copy opened.

namespace {

class HandOverExitFlow : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        TurnStartupUpdateCheckOff();
    }
};

// The text of the registry's hive files, where the recent files are kept.
QString RegistryText(const QString& folder) {
    QString text;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile hive(file.absoluteFilePath());
        if (hive.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(hive.readAll());
    }
    return text;
}

TEST_F(HandOverExitFlow, AFileHandedOverFromADeepRuntimeFolderOpensAndLeavingAsksNothing) {
    for (const char* name : {"first.raw", "second.raw", "third.raw"})
        ASSERT_TRUE(CSampleRecording::Write(WorkPath(QString::fromLatin1(name))));
    QString runtime = RuntimeDir();
    while (runtime.size() < 120)
        runtime += QStringLiteral("/") + QString(40, QLatin1Char('r'));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = ChildProgram::SimulatedDevicesEnvironment(WorkDir());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    ChildProgram program(QStringLiteral(REELMARK_BINARY), environment);
    ASSERT_TRUE(program.Start({QStringLiteral("first.raw")}, WorkDir()))
        << "the main window did not show\n"
        << program.StandardError().toStdString();

    // The second start, from a terminal in the same folder.
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(WorkDir());
    second.start(QStringLiteral(REELMARK_BINARY), {QStringLiteral("second.raw")});
    ASSERT_TRUE(second.waitForFinished(60000)) << "the second start did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    ASSERT_TRUE(program.FocusMainWindow());
    ASSERT_TRUE(program.Keys({QStringLiteral("ctrl+o")}));
    ASSERT_NE(program.WaitForWindow(QStringLiteral("^Open$")), 0UL) << "no open dialog";
    ASSERT_TRUE(program.Keys({QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(program.Type(WorkPath(QStringLiteral("third.raw"))));
    ASSERT_TRUE(program.Keys({QStringLiteral("Return")}));
    ASSERT_TRUE(program.WaitForNoWindow(QStringLiteral("^Open$")));

    ASSERT_TRUE(program.FocusMainWindow());
    ASSERT_TRUE(program.Keys({QStringLiteral("ctrl+q")}));
    const bool ended = program.WaitForEnd(60000);
    if (!ended && program.WaitForWindow(QStringLiteral("^Vidra Player$"), 1000))
        ADD_FAILURE() << "leaving asked a question";
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_TRUE(program.EndedNormally()) << program.StandardError().toStdString();
    EXPECT_EQ(program.ExitCode(), 0) << program.StandardError().toStdString();
    EXPECT_FALSE(program.HasSanitizerReport()) << program.StandardError().toStdString();

    const QString recent = RegistryText(RegistryDir());
    for (const char* name : {"second.raw", "third.raw"})
        EXPECT_TRUE(recent.contains(WorkPath(QString::fromLatin1(name))))
            << name << " is not among the recent files";
}

}  // namespace
