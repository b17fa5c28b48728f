/*
 * Checks the path-splitting, path-rewriting and disk-space helpers against tables of inputs and
 * expected results. Most tables go through RunBothSeparators, which runs each case once as written
 * and once with every backslash turned into '/', so each helper must treat both separators alike.
 * The relative-path tests call MakeRelativePath and ResolveRelativePath directly, from a temporary
 * current folder, and as round trips. The disk-space tests swap in a free-space query through
 * SetFreeSpaceQuery, and their fixture clears it in TearDown so no test's query leaks into the
 * next.
 */
#include "frames/FileNames.h"

#include "platform/wintypes/WinMessages.h"
#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

namespace {

// One table row, with both strings written using '\'; the '/' form of each row is derived from it.
struct Case {
    const char* input;
    const char* expected;
};

// Runs a table written with '\' once as written and once with '/' everywhere, since readers
// must treat both alike.
void RunBothSeparators(const char* name, std::initializer_list<Case> cases,
                       const std::function<QString(const QString&)>& fn) {
    for (const auto& c : cases) {
        const QString in = c.input;
        const QString expected = c.expected;
        EXPECT_EQ(fn(in), expected) << name << "(" << c.input << ")";
        // QString::replace changes every '\' in place, so "E:\\rec\\take.avi" becomes
        // "E:/rec/take.avi" and an expected "E:\\rec" becomes "E:/rec"; expectations without a
        // separator stay as they are.
        QString slashIn = in;
        QString slashExpected = expected;
        slashIn.replace('\\', '/');
        slashExpected.replace('\\', '/');
        EXPECT_EQ(fn(slashIn), slashExpected) << name << "(" << qPrintable(slashIn) << ")";
    }
}

}  // namespace

// Only a dot inside the last path component counts, and not a dot that starts the name: ".hidden"
// and "E:\\dir\\.hidden" give nothing, and "take." gives an empty extension.
TEST(FileNamesTest, Extension) {
    RunBothSeparators("GetFileExtension",
                      {{".hidden", ""},
                       {"a.b.c", "c"},
                       {"E:\\rec\\take.avi", "avi"},
                       {"E:\\dir.x\\file", ""},  // a dotted folder is not an extension
                       {"E:\\dir\\.hidden", ""},
                       {"noext", ""},
                       {"E:\\rec\\take.", ""}},
                      [](const QString& p) { return GetFileExtension(p); });
}

TEST(FileNamesTest, NameFolderAndDirectory) {
    // A separator at index 0 does not split: "\\take.avi" comes back whole, and a path ending in a
    // separator has an empty name.
    RunBothSeparators("GetFileNameFromPath",
                      {{"E:\\rec\\take.avi", "take.avi"},
                       {"take.avi", "take.avi"},
                       {"\\take.avi", "\\take.avi"},
                       {"E:\\rec\\", ""}},
                      [](const QString& p) { return GetFileNameFromPath(p); });
    // With no separator past index 0 the folder is empty, both for "take.avi" and for
    // "\\take.avi".
    RunBothSeparators("GetFolderFromPath",
                      {{"E:\\rec\\take.avi", "E:\\rec"},
                       {"take.avi", ""},
                       {"\\take.avi", ""},
                       {"E:\\a\\b\\c", "E:\\a\\b"}},
                      [](const QString& p) { return GetFolderFromPath(p); });
    // Unlike GetFolderFromPath, a path with no separator at all comes back whole, while
    // "\\take.avi" still gives an empty result.
    RunBothSeparators(
        "GetDirectoryPart",
        {{"E:\\rec\\take.avi", "E:\\rec"}, {"take.avi", "take.avi"}, {"\\take.avi", ""}},
        [](const QString& p) { return GetDirectoryPart(p); });
}

TEST(FileNamesTest, TitlesAndTags) {
    // With keep set, the folder stays and only the extension goes; a dotted folder or a
    // leading-dot name loses nothing.
    RunBothSeparators("GetFileTitle(keep)",
                      {{"E:\\rec\\take.avi", "E:\\rec\\take"},
                       {"E:\\dir.x\\file", "E:\\dir.x\\file"},
                       {".hidden", ".hidden"}},
                      [](const QString& p) { return GetFileTitle(p, true); });
    // Only the last extension is dropped: "take.v2.avi" gives "take.v2".
    RunBothSeparators(
        "GetFileTitle",
        {{"E:\\rec\\take.avi", "take"}, {"take.v2.avi", "take.v2"}, {"\\take.avi", "\\take"}},
        [](const QString& p) { return GetFileTitle(p, false); });
    // The "{...}" tag before the extension goes together with the folder and extension; "{x}.avi"
    // gives "{x", so a brace that starts the name is not taken as the start of a tag.
    RunBothSeparators(
        "StripSyncNameTag",
        {{"E:\\rec\\take{d3}.avi", "take"}, {"E:\\rec\\take.avi", "take"}, {"{x}.avi", "{x"}},
        [](const QString& p) { return StripSyncNameTag(p, false); });
    // Braces in a folder name are left alone; only the file name's tag is cut.
    RunBothSeparators(
        "StripSyncNameTag(keep)",
        {{"E:\\rec\\take{d3}.avi", "E:\\rec\\take"}, {"E:\\a{b}\\take.avi", "E:\\a{b}\\take"}},
        [](const QString& p) { return StripSyncNameTag(p, true); });
}

TEST(FileNamesTest, SequenceAndNumberlessNames) {
    // Trailing digits or a trailing '*' go with the '_' before them; a '*' not at the end
    // ("img*x") is kept, and a name made only of digits leaves the folder with its trailing
    // separator.
    RunBothSeparators("GetSequenceBaseName",
                      {{"E:\\s\\img_0001.bmp", "E:\\s\\img"},
                       {"E:\\s\\img_*.bmp", "E:\\s\\img"},
                       {"E:\\s\\img*x.bmp", "E:\\s\\img*x"},
                       {"E:\\s\\0001.bmp", "E:\\s\\"}},
                      [](const QString& p) { return GetSequenceBaseName(p, false); });
    // With the flag set, the '_' before the number is kept.
    RunBothSeparators("GetSequenceBaseName(keep _)",
                      {{"E:\\s\\img_0001.bmp", "E:\\s\\img_"}, {"E:\\s\\img_*.bmp", "E:\\s\\img_"}},
                      [](const QString& p) { return GetSequenceBaseName(p, true); });
    // Only the file name loses its trailing digits; digits in folders stay, and the dot in "s2.1"
    // is not read as an extension.
    RunBothSeparators("GetDigitlessBaseName",
                      {{"E:\\s\\img_0001.bmp", "E:\\s\\img_"},
                       {"E:\\s2\\img", "E:\\s2\\img"},
                       {"E:\\s2.1\\img7", "E:\\s2.1\\img"}},
                      [](const QString& p) { return GetDigitlessBaseName(p); });
    // A number is dropped only after '_' or '-', and "_-7" counts as well; "shot0012" stays whole.
    RunBothSeparators("GetNumberlessBaseName",
                      {{"shot_0012.tif", "shot"},
                       {"shot-0012.tif", "shot"},
                       {"shot0012.tif", "shot0012"},
                       {"E:\\r\\shot_-7.tif", "E:\\r\\shot"}},
                      [](const QString& p) { return GetNumberlessBaseName(p); });
    // Works like a sequence base: "img__.bmp" loses one underscore and gives "img_", and a dotted
    // folder with an extensionless name is left unchanged.
    RunBothSeparators("GetConfigStem",
                      {{"E:\\r\\take.avi", "E:\\r\\take"},
                       {"E:\\r\\img_*.bmp", "E:\\r\\img"},
                       {"E:\\r\\img__.bmp", "E:\\r\\img_"},
                       {"E:\\r.d\\take", "E:\\r.d\\take"}},
                      [](const QString& p) { return GetConfigStem(p); });
}

TEST(FileNamesTest, ExtensionChanges) {
    // An extensionless name gains the new extension, even below a dotted folder.
    RunBothSeparators(
        "ChangeFileExtension(cfg)",
        {{"E:\\r\\take.avi", "E:\\r\\take.cfg"}, {"E:\\r.d\\take", "E:\\r.d\\take.cfg"}},
        [](const QString& p) { return ChangeFileExtension(p, "cfg"); });
    // A leading dot in the new extension is not doubled.
    EXPECT_EQ(ChangeFileExtension("take.avi", ".evt"), "take.evt");
    RunBothSeparators("ReplaceExtension(cih)",
                      {{"E:\\r\\take.avi", "E:\\r\\take.cih"},
                       {"E:\\r.d\\take", "E:\\r.d\\take.cih"},
                       {"take", "take.cih"}},
                      [](const QString& p) { return ReplaceExtension(p, "cih"); });
}

// The results always use '/' and ignore the case of the drive letter, doubled separators, and a
// trailing separator on the base; each '..' climbs one level of the base.
TEST(FileNamesTest, RelativePaths) {
    struct RelCase {
        const char* base;
        const char* file;
        const char* expected;
    };
    const RelCase cases[] = {
        {"E:\\proj\\groups", "E:\\proj\\video\\a.avi", "../video/a.avi"},
        {"E:\\proj", "E:\\proj\\video\\a.avi", "video/a.avi"},
        {"E:\\proj\\video", "E:\\proj\\video\\a.avi", "a.avi"},
        {"e:\\proj\\groups", "E:\\proj\\video\\a.avi", "../video/a.avi"},
        {"E:\\proj\\groups\\deep", "E:\\proj\\a.avi", "../../a.avi"},
        {"E:\\proj\\\\groups", "E:\\other\\a.avi", "../../other/a.avi"},
        {"/home/u/proj/groups", "/home/u/proj/video/a.avi", "../video/a.avi"},
        {"/home/u/proj/groups/", "/home/u/proj/video/a.avi", "../video/a.avi"},
        {"/home/u/proj", "/mnt/a.avi", "../../../mnt/a.avi"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeRelativePath(c.base, c.file), c.expected) << c.base << " " << c.file;
        QString base = c.base;
        QString file = c.file;
        // replace works in place and returns a reference, so both calls get '/' forms; the
        // expectation is already written with '/'.
        EXPECT_EQ(MakeRelativePath(base.replace('\\', '/'), file.replace('\\', '/')), c.expected);
    }
    // A file on another drive has no relative path and comes back exactly as given, backslashes
    // included.
    EXPECT_EQ(MakeRelativePath("E:\\proj", "D:\\video\\a.avi"), "D:\\video\\a.avi");

    // A play group written on Windows, opened from a folder here.
    EXPECT_EQ(ResolveRelativePath("/home/u/proj/groups/..\\video\\a.avi"),
              "/home/u/proj/video/a.avi");
    // '..' removes the component before it, and the result uses '/'. A drive-lettered component
    // after the base starts the path again from that drive. A '..' with nothing above it is kept,
    // and ':' outside a drive prefix or a name such as "a.." is plain text.
    RunBothSeparators("ResolveRelativePath",
                      {{"E:\\proj\\groups\\..\\video\\a.avi", "E:/proj/video/a.avi"},
                       {"E:\\proj\\g\\deep\\..\\..\\a.avi", "E:/proj/a.avi"},
                       {"E:\\proj\\groups\\D:\\video\\a.avi", "D:/video/a.avi"},
                       {"E:\\..\\a.avi", "E:/../a.avi"},
                       {"..\\a.avi", "../a.avi"},
                       {"\\data\\run:1\\x:2.avi", "/data/run:1/x:2.avi"},
                       {"E:\\p\\a..\\b.avi", "E:/p/a../b.avi"}},
                      [](const QString& p) { return ResolveRelativePath(p); });
}

using RelativeInputTest = IsolatedTest;

// A base or file named relative to the current folder means what it means when the program
// opens it there; the line written must lead from the base to that file, not repeat the name.
TEST_F(RelativeInputTest, ARelativeNameIsTakenInTheCurrentFolder) {
    // The current folder becomes home/proj under the work folder, so relative bases and files
    // below mean names in that folder; "" means that folder itself and ".." means its parent.
    ASSERT_TRUE(QDir().mkpath(WorkPath("home/proj")));
    ASSERT_TRUE(QDir::setCurrent(WorkPath("home/proj")));
    const QString here = QDir::currentPath();
    struct RelCase {
        QString base;
        QString file;
        QString expected;
    };
    // A drive-lettered base with a relative file gives that file's absolute path in the current
    // folder, while a file below that base still gets a relative line.
    const RelCase cases[] = {
        {"proj\\g", "other\\a.avi", "../../other/a.avi"},
        {"groups", here + "/video/a.avi", "../video/a.avi"},
        {here + "/groups", "video/a.avi", "../video/a.avi"},
        {"./groups/", "groups/../groups/a.avi", "a.avi"},
        {"", "a.avi", "a.avi"},
        {"..", "a.avi", "proj/a.avi"},
        {"g", "../../x/a.avi", "../../../x/a.avi"},
        {"E:\\proj", "video\\a.avi", here + "/video/a.avi"},
        {"E:\\proj", "E:\\proj\\v\\a.avi", "v/a.avi"},
    };
    for (const RelCase& c : cases) {
        EXPECT_EQ(MakeRelativePath(c.base, c.file), c.expected)
            << (c.base + " " + c.file).toStdString();
        // Drive-lettered bases are left out of the read-back, which builds the base folder with
        // QDir from the current folder.
        if (c.base.startsWith("E:"))
            continue;
        // Read back as a group's line is, from the base's folder: the file the name meant.
        const QDir base(QDir(here).absoluteFilePath(c.base));
        // Both sides go through ResolveRelativePath so that '.', '..' and separators are
        // normalised alike before they are compared.
        EXPECT_EQ(ResolveRelativePath(base.absolutePath() + "/" + c.expected),
                  ResolveRelativePath(QDir(here).absoluteFilePath(c.file)))
            << (c.base + " " + c.file).toStdString();
    }
}

// Resolving base + "/" + the relative line must give the file back exactly. For another drive the
// line is the file itself, and the drive restart shown above undoes the prefixed base.
TEST(FileNamesTest, RelativePathRoundTrips) {
    const char* pairs[][2] = {
        {"E:/proj/groups", "E:/proj/video/a.avi"},  {"E:/proj", "E:/proj/video/a.avi"},
        {"E:/proj/g/deep", "E:/proj/a.avi"},        {"E:/proj", "D:/video/a.avi"},
        {"/home/u/proj/groups", "/home/u/v/a.avi"}, {"/home/u", "/home/u/a.avi"},
        {"/home/u/proj/g", "/opt/r.d/take.avi"},
    };
    for (const auto& p : pairs) {
        const QString base = p[0];
        const QString file = p[1];
        EXPECT_EQ(ResolveRelativePath(base + "/" + MakeRelativePath(base, file)), file)
            << p[0] << " " << p[1];
        QString winBase = base;
        QString winFile = file;
        winBase.replace('/', '\\');
        winFile.replace('/', '\\');
        // The backslash inputs are compared with the '/' file, since resolving always yields '/'.
        EXPECT_EQ(ResolveRelativePath(winBase + "\\" + MakeRelativePath(winBase, winFile)), file)
            << "with backslashes: " << p[0] << " " << p[1];
    }
}

class CheckDiskSpaceTest : public IsolatedTest {
protected:
    void TearDown() override {
        // An empty function clears the substituted query.
        SetFreeSpaceQuery({});
        IsolatedTest::TearDown();
    }
};

// The query answers 100 << 10 = 102400 bytes, which is 100 KiB, and the needed amount is in KiB,
// so 99 fits and 100 does not because free space must exceed it. The query gets the folder part
// with a trailing separator and with '\' turned into '/'.
TEST_F(CheckDiskSpaceTest, ComparesKibibytesOfTheFolder) {
    QString asked;
    SetFreeSpaceQuery([&](const QString& folder) {
        asked = folder;
        return int64_t{100} << 10;
    });
    EXPECT_EQ(CheckDiskSpace(99, "/data/out/take.avi", false), 1);
    EXPECT_EQ(asked, "/data/out/");
    EXPECT_EQ(CheckDiskSpace(100, "/data/out/", false), 0);  // needed == free is not enough
    EXPECT_EQ(asked, "/data/out/");
    EXPECT_EQ(CheckDiskSpace(101, "", false), 0);
    EXPECT_EQ(asked, "");
    EXPECT_EQ(CheckDiskSpace(5, "E:\\rec\\x.avi", false), 1);
    EXPECT_EQ(asked, "E:/rec/");

    // With the prompt flag set, a shortage shows one exclamation-icon "Insufficient Disk Space."
    // box, while enough room shows nothing.
    EXPECT_TRUE(Prompter().Prompts().empty());
    Prompter().ExpectMessageBox("Insufficient Disk Space.", IDOK);
    EXPECT_EQ(CheckDiskSpace(100, "/data/out/", true), 0);
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Prompter().Prompts()[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(CheckDiskSpace(99, "/data/out/", true), 1);  // room: nothing said
    EXPECT_EQ(Prompter().Prompts().size(), 1u);

    // A negative answer from the query means no room, even when nothing is needed.
    SetFreeSpaceQuery([](const QString&) { return int64_t{-1}; });
    EXPECT_EQ(CheckDiskSpace(0, "/data", false), 0);  // unknown space is no room
}

TEST_F(CheckDiskSpaceTest, RealVolumeOfAFolderNotYetCreated) {
    // The real query still finds a volume for a folder that does not exist yet; 1 << 60 KiB is
    // more than any disk holds.
    EXPECT_EQ(CheckDiskSpace(1, WorkPath("new/sub/take.avi"), false), 1);
    EXPECT_EQ(CheckDiskSpace(int64_t{1} << 60, WorkDir() + "/", false), 0);
}
