#include "app/tests/e2e/ChildProgram.h"
#include "platform/media/tests/TestAviWriter.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/UpdateCheckOff.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <initializer_list>

// A play group named relative to the folder the program is started in, as a user types it in a
// terminal: the built program (with the sanitizers of this build) runs as a child process on the
// test's X server. The user saves the group with File > Save As... and quits; the saved group,
// given relative to yet another folder the program is started in, finds every member, and the
// group saved from there names them all again.

namespace {

const QString kQuestion = QStringLiteral("^Vidra Player$");

QStringList Keys(std::initializer_list<const char*> names) {
    QStringList keys;
    for (const char* name : names)
        keys << QString::fromLatin1(name);
    return keys;
}

// The files a group file names, each line read against the group file's folder.
QStringList MembersOf(const QString& groupFile) {
    QFile file(groupFile);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    const QDir folder = QFileInfo(groupFile).absoluteDir();
    QStringList members;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        members << QDir::cleanPath(folder.absoluteFilePath(line));
    return members;
}

class RelativePathsFlow : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        TurnStartupUpdateCheckOff();
    }

    // Starts the program in folder with the group named by its relative path, saves the group
    // as saveAs and quits, answering No to whatever else it offers to save.
    void OpenSaveAsAndQuit(const QString& folder, const QString& group, const QString& saveAs) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(saveAs).path()));
        ChildProgram program(QStringLiteral(REELMARK_BINARY),
                             ChildProgram::SimulatedDevicesEnvironment(WorkDir()));
        ASSERT_TRUE(program.Start({group}, folder)) << "the main window did not show\n"
                                                    << program.StandardError().toStdString();
        ASSERT_TRUE(program.FocusMainWindow());
        ASSERT_TRUE(program.Keys(Keys({"alt+f", "a"})));
        ASSERT_NE(program.WaitForWindow(QStringLiteral("^Save Play Group File As$")), 0UL)
            << "no save dialog";
        ASSERT_TRUE(program.Keys(Keys({"ctrl+a"})));
        ASSERT_TRUE(program.Type(saveAs));
        ASSERT_TRUE(program.Keys(Keys({"Return"})));
        ASSERT_TRUE(program.WaitForNoWindow(QStringLiteral("^Save Play Group File As$")));

        ASSERT_TRUE(program.FocusMainWindow());
        ASSERT_TRUE(program.Keys(Keys({"ctrl+q"})));
        for (int answered = 0; !program.WaitForEnd(1000); ++answered) {
            ASSERT_LT(answered, 5) << "the program does not end";
            if (program.WaitForWindow(kQuestion, 5000)) {
                ASSERT_TRUE(program.Keys(Keys({"alt+n"})));
            }
        }
        EXPECT_TRUE(program.EndedNormally()) << program.StandardError().toStdString();
        EXPECT_EQ(program.ExitCode(), 0) << program.StandardError().toStdString();
        EXPECT_FALSE(program.HasSanitizerReport()) << program.StandardError().toStdString();
    }
};

TEST_F(RelativePathsFlow, AGroupSavedAfterARelativeStartOpensFromAnyFolder) {
    const QStringList names = {"a.avi",        "b.avi", "clips/c.avi", "clips/deep/d.avi",
                               "groups/e.avi", "f.avi"};
    QStringList members;
    for (const QString& name : names) {
        const QString path = WorkPath("media/" + name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        TestAviLayout layout{TestAviKind::RawBgr24, 16, 12, 4, 0};
        ASSERT_TRUE(WriteTestAvi(path, layout)) << name.toStdString();
        members << path;
    }
    QFile six(WorkPath("media/groups/six.playgrp"));
    ASSERT_TRUE(six.open(QIODevice::WriteOnly));
    six.write("../a.avi\n../b.avi\n../clips/c.avi\n../clips/deep/d.avi\ne.avi\n../f.avi\n");
    six.close();
    ASSERT_EQ(MembersOf(six.fileName()), members);

    // Started in one folder with the group given relative to it; saved into a third.
    const QString saved = WorkPath("out/grp/six_saved.playgrp");
    ASSERT_NO_FATAL_FAILURE(
        OpenSaveAsAndQuit(WorkPath("start"), QStringLiteral("../media/groups/six.playgrp"), saved));
    EXPECT_EQ(MembersOf(saved), members);
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().contains(WorkDir().toUtf8()))
        << "the lines are not relative to the group file";

    // Started again in another folder with the saved group: every member is there, as the group
    // saved from there shows.
    const QString again = WorkPath("third/again.playgrp");
    ASSERT_NO_FATAL_FAILURE(OpenSaveAsAndQuit(
        WorkPath("elsewhere/deeper"), QStringLiteral("../../out/grp/six_saved.playgrp"), again));
    EXPECT_EQ(MembersOf(again), members);
}

}  // namespace
