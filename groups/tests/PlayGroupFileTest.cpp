/*
 * These tests cover play group files: CMeasurementFormDoc writes each member path as one text
 * line, and reads those lines back either into a pending list or, through SetPendingPath and
 * LoadPlayGroup, as opened members. Writing is compared byte for byte with golden files. Whether
 * lines are relative or absolute follows the "Other:PGRelativeDefault" setting. Reading must find
 * each member on disk, must handle other encodings and Windows paths, and must report missing
 * files in a single message. Every test makes its group with NewGroup and ends with
 * OnCloseDocument, and any test that leaves the group modified clears the flag first.
 */
#include "groups/tests/GroupFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// RM_TESTDATA_DIR must be a string literal macro, since it is joined to "/playgroup/" by literal
// concatenation at compile time.
QString TestData(const QString& name) {
    return QStringLiteral(RM_TESTDATA_DIR "/playgroup/") + name;
}

// An unreadable file yields a marker text rather than an empty array, so a failed read cannot pass
// for an expected empty file.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Parent folders are made first, so callers can name nested paths that do not exist yet. The
// ASSERT only ends this helper, not the calling test.
void WriteText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Fixture helpers that build group contents without opening any member.
class PlayGroupFileTest : public GroupFixture {
protected:
    // Entries of a group without opening them: the file holds paths only.
    void AddEntries(CMeasurementFormDoc* group, const QStringList& videos,
                    const QStringList& data) {
        // A null source with kFromFile records only the path, so the files named here need not
        // exist when a group is written.
        for (const QString& path : videos)
            group->AddVideoEntry(CFrameSourcePtr(), CMeasurementFormDoc::kFromFile, path);
        for (const QString& path : data)
            group->AddDataEntry(CMemberDataRef(), CMeasurementFormDoc::kFromFile, path);
    }

    // Videos come first and data after, the same order AddEntries uses and the expectations list.
    QStringList MemberPaths(const CMeasurementFormDoc* group) const {
        QStringList paths;
        for (int i = 0; i < group->GetVideoCount(); ++i)
            paths << group->GetVideoPath(i);
        for (int i = 0; i < group->GetDataCount(); ++i)
            paths << group->GetDataPath(i);
        return paths;
    }
};

TEST_F(PlayGroupFileTest, WritesBareRelativeAndAbsoluteLinesAsTheGoldenFiles) {
    const QString work = WorkDir();
    const QString groups = work + "/groups";
    struct Case {
        const char* golden;
        int relative;
        QStringList videos;
        QStringList data;
    };
    // "bare" has every member in the group folder; "relative" puts members beside, below and
    // outside it; "absolute" writes the same members with the setting off.
    const Case cases[] = {
        {"bare.playgrp",
         1,
         {groups + "/a.raw", groups + "/b.raw", groups + "/c.raw"},
         {groups + "/d.mdat"}},
        {"relative.playgrp",
         1,
         {work + "/clips/a.raw", groups + "/b.raw", groups + "/sub/c.raw"},
         {work + "/clips/d.mdat"}},
        {"absolute.playgrp",
         0,
         {work + "/clips/a.raw", groups + "/b.raw", groups + "/sub/c.raw"},
         {work + "/clips/d.mdat"}},
    };
    QDir().mkpath(groups);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        SetIntSetting("Other:PGRelativeDefault", c.relative);
        CMeasurementFormDoc* group = NewGroup();
        ASSERT_NE(group, nullptr);
        AddEntries(group, c.videos, c.data);
        group->SetModifiedFlag(TRUE);
        const QString path = groups + "/g.playgrp";
        ASSERT_TRUE(group->WritePlayGroupFile(path));
        // The golden files carry @WORK@ where the work folder goes, because that folder differs on
        // each run.
        QByteArray expected = ReadAll(TestData(c.golden));
        expected.replace("@WORK@", work.toUtf8());
        EXPECT_EQ(ReadAll(path), expected);
        EXPECT_FALSE(group->IsModified());
        EXPECT_EQ(group->GetTitle(), "g.playgrp");
        // Canonical paths are compared so that a work folder reached through a link still matches.
        EXPECT_EQ(QFileInfo(group->GetPathName()).canonicalFilePath(),
                  QFileInfo(path).canonicalFilePath());

        // Read back, every form names the same files again.
        for (const QString& member : c.videos + c.data)
            WriteText(member, "x");
        ASSERT_TRUE(group->ReadPlayGroupFile(path, 0));
        EXPECT_EQ(group->GetPendingList(), c.videos + c.data);
        for (const QString& member : c.videos + c.data)
            QFile::remove(member);
        group->OnCloseDocument();
    }
}

TEST_F(PlayGroupFileTest, RelativeIsTheDefaultWhenNoStoreAnswers) {
    // Without a main window no store answers: the option counts as on.
    m_app.m_pMainWnd = nullptr;
    CMeasurementFormDoc* group = NewGroup();
    AddEntries(group, {WorkPath("clips/a.raw")}, {});
    ASSERT_TRUE(group->WritePlayGroupFile(WorkPath("g.playgrp")));
    // Relative means relative to the group file's folder, so WorkPath("clips/a.raw") is written as
    // "clips/a.raw" with a single LF ending.
    EXPECT_EQ(ReadAll(WorkPath("g.playgrp")), "clips/a.raw\n");
    // The main window is put back so the rest of the fixture finds it again.
    m_app.m_pMainWnd = m_main;
    group->OnCloseDocument();
}

TEST_F(PlayGroupFileTest, DeviceMemoryEntriesAreNotWrittenAndKeepTheGroupModified) {
    SetIntSetting("Other:PGRelativeDefault", 1);
    CMeasurementFormDoc* group = NewGroup();
    // A device-memory entry carries an identifier string rather than a file path.
    group->AddVideoEntry(CFrameSourcePtr(), CMeasurementFormDoc::kFromDeviceMemory,
                         "addplaybackXXX#3#0#1#");
    AddEntries(group, {WorkPath("a.raw")}, {});
    group->AddDataEntry(CMemberDataRef(), CMeasurementFormDoc::kFromDeviceMemory,
                        "addplaybackXXX#2#0#1#");
    ASSERT_TRUE(group->WritePlayGroupFile(WorkPath("g.playgrp")));
    // Only the file entry reaches the file, and the two device-memory entries are left out.
    EXPECT_EQ(ReadAll(WorkPath("g.playgrp")), "a.raw\n");
    // The group stays modified because its device-memory entries are still unsaved.
    EXPECT_TRUE(group->IsModified());
    // The flag is cleared so closing does not raise a save question that the test does not expect.
    group->SetModifiedFlag(FALSE);
    group->OnCloseDocument();
}

TEST_F(PlayGroupFileTest, AnUnwritablePlaceFailsAndLeavesTheGroupAsItWas) {
    CMeasurementFormDoc* group = NewGroup();
    AddEntries(group, {WorkPath("a.raw")}, {});
    group->SetModifiedFlag(TRUE);
    const QString title = group->GetTitle();

    const QString folder = WorkPath("locked");
    QDir().mkpath(folder);
    WriteText(folder + "/g.playgrp", "old.raw\n");
    // The folder keeps read and search rights only, and the old file becomes read-only, so a
    // normal user can neither replace nor create files there.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(folder + "/g.playgrp", QFile::ReadOwner);
    // Whoever may write anyway (the superuser) meets a place nobody may create files in.
    QFile probe(folder + "/probe");
    // If the probe can still be created (as it can for the superuser), the permission lock does
    // not hold. The target then moves under /proc, where no file can be created.
    const bool folderWritable = probe.open(QIODevice::WriteOnly);
    probe.remove();
    const QString target =
        folderWritable ? QStringLiteral("/proc/reelmark/g.playgrp") : folder + "/g.playgrp";

    // The failure message names the target path, and the test answers it with OK.
    Prompter().ExpectMessageBox(
        QStringLiteral("The play group file %1 could not be written.").arg(target), IDOK);
    EXPECT_FALSE(group->WritePlayGroupFile(target));
    EXPECT_TRUE(group->IsModified());
    EXPECT_EQ(group->GetTitle(), title);
    EXPECT_TRUE(group->GetPathName().isEmpty());
    // The old contents survive, so a failed write leaves the existing file untouched.
    EXPECT_EQ(ReadAll(folder + "/g.playgrp"), "old.raw\n");
    // Owner write is restored so the work folder can be removed afterwards.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    group->SetModifiedFlag(FALSE);
    group->OnCloseDocument();
}

TEST_F(PlayGroupFileTest, AnExistingFileIsReplacedWithoutAQuestion) {
    WriteText(WorkPath("g.playgrp"), "old.raw\nolder.raw\n");
    CMeasurementFormDoc* group = NewGroup();
    AddEntries(group, {WorkPath("a.raw")}, {});
    ASSERT_TRUE(group->WritePlayGroupFile(WorkPath("g.playgrp")));
    EXPECT_EQ(ReadAll(WorkPath("g.playgrp")), "a.raw\n");
    // No prompt was recorded, so the existing file was overwritten without confirmation.
    EXPECT_TRUE(Prompter().Prompts().empty());
    group->OnCloseDocument();
}

TEST_F(PlayGroupFileTest, AWindowsWrittenFileLoadsHere) {
    const QString groups = WorkPath("proj/groups");
    QDir().mkpath(groups);
    ASSERT_TRUE(QFile::copy(TestData("windows.playgrp"), groups + "/w.playgrp"));
    WriteText(groups + "/clips/a.raw", "x");
    WriteText(WorkPath("proj/shared/b.raw"), "x");
    WriteText(groups + "/clips/c.mdat", "x");

    CMeasurementFormDoc* group = NewGroup();
    // The line with another drive and the missing file are named and dropped; the empty line
    // names nothing.
    Prompter().ExpectMessageBox(QStringLiteral("These files of the play group %1 could not be "
                                               "found and were not opened:\nC:/elsewhere/gone.raw"
                                               "\n%2")
                                    .arg(groups + "/w.playgrp", groups + "/missing.raw"),
                                IDOK);
    // The read still succeeds even though two lines were dropped.
    ASSERT_TRUE(group->ReadPlayGroupFile(groups + "/w.playgrp", 0));
    // Each pending path is resolved against the group file's folder, which includes one (b.raw)
    // that lies outside it under proj/shared.
    EXPECT_EQ(group->GetPendingList(),
              (QStringList{groups + "/clips/a.raw", WorkPath("proj/shared/b.raw"),
                           groups + "/clips/c.mdat"}));
    group->OnCloseDocument();
}

TEST_F(PlayGroupFileTest, PathsAreUtf8WhenTheyCanBeAndWindows1252Otherwise) {
    const QString groups = WorkPath("groups");
    const QString member = QStringLiteral("Mess\u00B01.avi");
    WriteText(groups + "/" + member, "x");
    struct Case {
        const char* name;
        QByteArray line;
    };
    // The degree sign is two bytes in UTF-8 but one byte in Windows-1252. That single byte is not
    // valid UTF-8, which forces the fallback. Both lines also end in CRLF.
    const Case cases[] = {
        {"utf8.playgrp",
         "Mess\xC2\xB0"
         "1.avi\r\n"},
        {"windows1252.playgrp",
         "Mess\xB0"
         "1.avi\r\n"},
    };
    for (const Case& c : cases) {
        WriteText(groups + "/" + c.name, c.line);
        CMeasurementFormDoc* group = NewGroup();
        ASSERT_TRUE(group->ReadPlayGroupFile(groups + "/" + c.name, 0)) << c.name;
        EXPECT_EQ(group->GetPendingList(), QStringList{groups + "/" + member}) << c.name;
        group->OnCloseDocument();
    }
}

TEST_F(PlayGroupFileTest, TheExtensionIsComparedWholeAndWithoutCase) {
    WriteVideo(WorkPath("a.raw"));
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"x.playgrp", true}, {"x.PLAYGRP", true},   {"x.PlayGrp", true}, {"x.play", false},
        {"x.grp", false},    {"x.playgrpx", false}, {"x", false},        {"x.playgrp.txt", false},
    };
    CMeasurementFormDoc* group = NewGroup();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(WorkPath(c.name), "a.raw\n");
        // The BOOL result is compared with FALSE to turn it into a bool. Only a whole ".playgrp"
        // suffix in any case is accepted, so "x.playgrpx" and "x.playgrp.txt" fail.
        EXPECT_EQ(group->ReadPlayGroupFile(WorkPath(c.name), 0) != FALSE, c.accepted);
        EXPECT_EQ(group->GetPendingList().size(), c.accepted ? 1 : 0);
        group->OpenPendingFiles();
    }
    group->OnCloseDocument();
}

TEST_F(PlayGroupFileTest, AMovedFolderTreeKeepsItsRelativeGroup) {
    SetIntSetting("Other:PGRelativeDefault", 1);
    SetIntSetting("AppBehave:bOpenSimilarlyNamed", 0);
    const QString before = WorkPath("before");
    WriteVideo(before + "/clips/a.raw");
    WriteVideo(before + "/groups/b.raw");
    CMeasurementFormDoc* group = NewGroup();
    ASSERT_TRUE(group->AddPlaybackFromFile(before + "/clips/a.raw", 0, 0, nullptr, nullptr));
    ASSERT_TRUE(group->AddPlaybackFromFile(before + "/groups/b.raw", 0, 0, nullptr, nullptr));
    ASSERT_TRUE(group->WritePlayGroupFile(before + "/groups/g.playgrp"));
    group->OnCloseDocument();

    const QString after = WorkPath("moved/elsewhere");
    QDir().mkpath(WorkPath("moved"));
    // The whole tree moves one level deeper under a new name, so only paths relative to the group
    // file can still find the members.
    ASSERT_TRUE(QDir().rename(before, after));
    CMeasurementFormDoc* reloaded = NewGroup();
    // The pending path must be set before LoadPlayGroup, which reads from it.
    reloaded->SetPendingPath(after + "/groups/g.playgrp");
    reloaded->LoadPlayGroup(0);
    EXPECT_EQ(MemberPaths(reloaded),
              (QStringList{after + "/clips/a.raw", after + "/groups/b.raw"}));
    EXPECT_EQ(MemberFrames().size(), 2u);
    // Loading members from the file does not count as a change.
    EXPECT_FALSE(reloaded->IsModified());
    reloaded->OnCloseDocument();
}

// A group whose members cannot all be found opens those it finds and names the others in one
// message; one that finds none of them opens nothing, and says so the same way.
TEST_F(PlayGroupFileTest, MissingMembersAreNamedAndTheFoundOnesOpen) {
    const QStringList names = {"a.raw", "gone.raw", "clips/b.raw",
                               "c.raw", "../d.raw", "clips/gone.raw"};
    const QStringList missing = {WorkPath("groups/gone.raw"), WorkPath("groups/clips/gone.raw")};
    QStringList found;
    for (const QString& name : names) {
        // cleanPath folds "../d.raw" into WorkPath("d.raw"), so the comparison against the missing
        // list works on normalised paths. Four names exist and two are missing.
        const QString path = QDir::cleanPath(WorkPath("groups/" + name));
        if (!missing.contains(path)) {
            WriteVideo(path);
            found << path;
        }
    }
    // The lines are joined with LF plus a trailing LF, so the file has six member lines.
    WriteText(WorkPath("groups/six.playgrp"), names.join('\n').toUtf8() + '\n');
    WriteText(WorkPath("groups/none.playgrp"), "gone.raw\nclips/gone.raw\n");
    const QString text = QStringLiteral(
        "These files of the play group %1 could not be found and were not opened:\n%2\n%3");

    CMeasurementFormDoc* group = NewGroup();
    group->SetPendingPath(WorkPath("groups/six.playgrp"));
    Prompter().ExpectMessageBox(text.arg(WorkPath("groups/six.playgrp"), missing[0], missing[1]),
                                IDOK);
    group->LoadPlayGroup(0);
    EXPECT_EQ(MemberPaths(group), found);
    EXPECT_EQ(MemberFrames().size(), 4u);
    // Finding some members is not a load failure.
    EXPECT_FALSE(group->HasLoadFailed());

    CMeasurementFormDoc* none = NewGroup();
    none->SetPendingPath(WorkPath("groups/none.playgrp"));
    Prompter().ExpectMessageBox(text.arg(WorkPath("groups/none.playgrp"), missing[0], missing[1]),
                                IDOK);
    none->LoadPlayGroup(0);
    EXPECT_EQ(none->GetVideoCount() + none->GetDataCount(), 0);
    // Finding none of them marks the open as failed, which is different from the partial case
    // above.
    EXPECT_TRUE(none->HasOpenFailed());
    group->OnCloseDocument();
    none->OnCloseDocument();
}

// A group that misses many of its members names the first few and counts the others, so that
// the message fits on the screen with its button.
TEST_F(PlayGroupFileTest, AMessageAboutManyMissingMembersNamesTheFirstAndCountsTheRest) {
    const int listed = CMeasurementFormDoc::kMissingMembersListed;
    QStringList lines;
    QStringList named;
    // Fifteen missing lines go beyond the listed limit. Only the first kMissingMembersListed are
    // named, and the rest are counted as "and 15 more.".
    for (int i = 0; i < listed + 15; ++i) {
        lines << QStringLiteral("gone%1.raw").arg(i);
        if (i < listed)
            named << WorkPath(QStringLiteral("gone%1.raw").arg(i));
    }
    WriteVideo(WorkPath("here.raw"));
    lines << "here.raw";
    WriteText(WorkPath("many.playgrp"), lines.join('\n').toUtf8() + '\n');
    CMeasurementFormDoc* group = NewGroup();
    group->SetPendingPath(WorkPath("many.playgrp"));
    Prompter().ExpectMessageBox(
        QStringLiteral("These files of the play group %1 could not be found and were not "
                       "opened:\n%2\nand 15 more.")
            .arg(WorkPath("many.playgrp"), named.join('\n')),
        IDOK);
    group->LoadPlayGroup(0);
    // The found member still opens after the message.
    EXPECT_EQ(MemberPaths(group), QStringList{WorkPath("here.raw")});
    group->OnCloseDocument();
}

// A group file without a line adds nothing and asks nothing.
TEST_F(PlayGroupFileTest, AnEmptyGroupFileAddsNothing) {
    // A lone LF is just one empty line, which names no member.
    WriteText(WorkPath("empty.playgrp"), "\n");
    CMeasurementFormDoc* empty = NewGroup();
    empty->SetPendingPath(WorkPath("empty.playgrp"));
    empty->LoadPlayGroup(0);
    EXPECT_EQ(empty->GetVideoCount() + empty->GetDataCount(), 0);
    EXPECT_TRUE(Prompter().Prompts().empty());
    empty->OnCloseDocument();
}

TEST_F(PlayGroupFileTest, AGroupThatListsItselfOpensItsMembersOnce) {
    WriteVideo(WorkPath("a.raw"));
    // Group files can themselves be lines of a group: g names itself directly, and again through
    // h.
    WriteText(WorkPath("g.playgrp"), "a.raw\ng.playgrp\nh.playgrp\n");
    WriteText(WorkPath("h.playgrp"), "g.playgrp\n");
    CMeasurementFormDoc* group = NewGroup();
    group->SetPendingPath(WorkPath("g.playgrp"));
    group->LoadPlayGroup(0);
    // g opens a; its h lists g again, which is refused while g is being opened.
    EXPECT_EQ(MemberPaths(group), QStringList{WorkPath("a.raw")});
    group->OnCloseDocument();
}

}  // namespace
