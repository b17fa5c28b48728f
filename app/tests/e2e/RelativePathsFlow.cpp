#include "app/tests/e2e/ChildProgram.h"
#include "app/tests/e2e/E2eSupport.h"
#include "platform/media/tests/TestAviWriter.h"
#include "shell/MainFrame.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/OpenedFiles.h"
#include "testsupport/UpdateCheckOff.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/VideoAnalysis.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>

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

        ASSERT_TRUE(program.QuitAnsweringNo(Keys({"ctrl+q"}), kQuestion))
            << "the program does not end";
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

// The program's own folder changes with each step of the test; the test's is given back.
class CurrentFolder {
public:
    CurrentFolder() : m_own(QDir::currentPath()) {}
    ~CurrentFolder() { QDir::setCurrent(m_own); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    static bool MoveTo(const QString& folder) {
        return QDir().mkpath(folder) && QDir::setCurrent(folder);
    }

private:
    QString m_own;
};

using RelativeRecordingFlow = ProgramTest;

// A recording named relative to the start folder is the whole path in everything written from
// it, whatever folder the program is in when it writes: the name Save Tracking Data proposes,
// the export's file name, and the tracking data, which a later step in another folder opens
// again as it was saved.
TEST_F(RelativeRecordingFlow, WhatIsWrittenFromARelativeOpenNamesTheWholePath) {
    const QString clip = WorkPath(QStringLiteral("media/clip.avi"));
    ASSERT_TRUE(QDir().mkpath(WorkPath(QStringLiteral("media"))));
    TestAviLayout layout{TestAviKind::RawBgr24, 32, 24, 20, 0};
    layout.rate = 50;
    ASSERT_TRUE(WriteTestAvi(clip, layout));
    CurrentFolder folder;
    ASSERT_TRUE(CurrentFolder::MoveTo(WorkPath(QStringLiteral("start"))));
    CMainFrame* frame = StartProgram({QStringLiteral("../media/clip.avi")});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CVidView* video = FindWindowOf<CVidView>();
    ASSERT_NE(video, nullptr) << "no video window";
    CStreamWnd* stream = video->GetStreamWnd();
    auto* analysis = dynamic_cast<CVideoAnalysis*>(video->GetAnalysisOverlays());
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(analysis->GetFileName(), clip);

    // A feature set with the reticle in the middle of frame 0.
    ASSERT_NO_FATAL_FAILURE(SetFeatureAt(video, 16, 12));
    CTrackPoint set;
    bool found = false;
    analysis->GetFeatureSet().GetPoint(0, 0, &found, &set);
    ASSERT_TRUE(found) << "no feature set";

    // From a third folder: the tracking data is offered beside the recording, and the export
    // names the recording whole.
    ASSERT_TRUE(CurrentFolder::MoveTo(WorkPath(QStringLiteral("third"))));
    const QString tracking = WorkPath(QStringLiteral("saved/clip.trk"));
    ASSERT_TRUE(QDir().mkpath(WorkPath(QStringLiteral("saved"))));
    Prompter().AnswerFileDialog({tracking});
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Tracking/Save Tracking Data...")));
    ASSERT_FALSE(Prompter().FilePrompts().empty());
    EXPECT_EQ(Prompter().FilePrompts().back().fileName, WorkPath(QStringLiteral("media/clip.trk")));
    const QString text = WorkPath(QStringLiteral("saved/clip.txt"));
    OpenedFiles shown;
    Prompter().AnswerFileDialog({text});
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Export Analysis to Text File...")));
    QFile exported(text);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QString header = QString::fromUtf8(exported.readAll());
    EXPECT_TRUE(header.contains(QStringLiteral("# File Name    : ") + clip + '\n'))
        << header.toStdString();
    EXPECT_EQ(shown.Paths(), QStringList({text}));

    // From a fourth folder, the saved tracking data opens over cleared points as it was saved.
    ASSERT_TRUE(CurrentFolder::MoveTo(WorkPath(QStringLiteral("fourth"))));
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Tracking/Clear All Tracks")));
    CTrackPoint cleared;
    analysis->GetFeatureSet().GetPoint(0, 0, &found, &cleared);
    ASSERT_FALSE(found);
    Prompter().AnswerFileDialog({tracking});
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Tracking/Open Tracking Data...")));
    CTrackPoint opened;
    analysis->GetFeatureSet().GetPoint(0, 0, &found, &opened);
    ASSERT_TRUE(found) << "the point did not come back";
    double x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    set.GetPosition(&x0, &y0);
    opened.GetPosition(&x1, &y1);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);

    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

}  // namespace
