// Every kind of file the program opens, closed by every way the user has, with every answer to
// the save question: the recordings stay byte for byte as they were, and only a play-group file
// is ever written, under a name the user gave when the group had none.

#include "app/SpanrecApp.h"
#include "app/SplashWnd.h"
#include "app/tests/ProgramFolderTest.h"
#include "groups/GeneralDoc.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/RecentFileList.h"
#include "platform/framework/View.h"
#include "platform/media/tests/TestAviWriter.h"
#include "shell/VidraFrameWnd.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace {

// The kinds of file the user opens; only PlayGroup gives the group and the project a path name, so
// only it saves without asking for a name.
enum class Kind { Raw, AviBgr24, AviMjpeg, AviFfv1, PlayGroup };
enum class ClosePath { MainWindow, FileExit, ProjectClose, GroupClose, CloseAll };
// None: the user changed nothing, so nobody may be asked.
enum class Answer { None, Yes, No, Cancel };

// One combination of file, close path and answer; AllCases makes 5 × 5 × 4 = 100 of them.
struct Case {
    Kind kind;
    ClosePath path;
    Answer answer;
};

// Two frames of 8 x 4 grey pixels behind the camera's 72-byte header.
bool WriteRaw(const QString& path, char level) {
    // The header starts zeroed and put stores each field low byte first; for example, put(8, 2)
    // leaves 02 00 00 00 in bytes 8 to 11.
    QByteArray bytes(72, '\0');
    const auto put = [&bytes](int at, int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    };
    bytes.replace(0, 4, "OP05");
    put(8, 2);
    put(12, 8);
    put(16, 4);
    put(24, 72);
    put(28, 8);
    put(68, 100);
    // The pixels follow the header as 2 × 8 × 4 = 64 bytes, all equal to level, so recordings
    // written at different levels differ in content.
    bytes.append(QByteArray(2 * 8 * 4, level));
    QFile file(path);
    // False when the file cannot be opened or fewer than the 72 + 64 = 136 bytes were written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Equality needs both the hash and the modification time to match, so a file rewritten with the
// same bytes still counts as changed.
struct FileState {
    QByteArray hash;
    QDateTime modified;
    bool operator==(const FileState&) const = default;
};

// Every file of the folder with its content hash and modification time.
std::map<QString, FileState> Snapshot(const QString& folder) {
    std::map<QString, FileState> files;
    // Only plain files of the folder are listed, and a file that cannot be read is left out rather
    // than failing the snapshot.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Keyed by bare file name, since every file sits in the one folder; the hash covers the
        // whole content.
        files[info.fileName()] = {
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256),
            info.lastModified()};
    }
    return files;
}

class CloseKeepsRecordingsTest : public ProgramFolderTest,
                                 public ::testing::WithParamInterface<Case> {
protected:
    // The file the user opens, with the recordings it needs beside it.
    QString WriteOpened(Kind kind) {
        // All three AVI kinds write take.avi with the same layout and differ only in codec.
        const auto avi = [this](const char* name, TestAviKind codec) {
            const QString path = m_folder + "/" + name;
            EXPECT_TRUE(WriteTestAvi(path, {codec, 32, 24, 4, 0}));
            return path;
        };
        switch (kind) {
            case Kind::Raw: {
                const QString path = m_folder + "/take.raw";
                EXPECT_TRUE(WriteRaw(path, '\x40'));
                return path;
            }
            case Kind::AviBgr24:
                return avi("take.avi", TestAviKind::RawBgr24);
            case Kind::AviMjpeg:
                return avi("take.avi", TestAviKind::Mjpeg);
            case Kind::AviFfv1:
                return avi("take.avi", TestAviKind::Ffv1);
            // The play-group file names take.raw by a bare name on one line, and 9 is the length
            // of "take.raw\n".
            case Kind::PlayGroup: {
                EXPECT_TRUE(WriteRaw(m_folder + "/take.raw", '\x40'));
                const QString path = m_folder + "/take.playgrp";
                QFile file(path);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("take.raw\n") == 9);
                return path;
            }
        }
        return {};
    }

    // Each path reaches closing by another route: WM_CLOSE to the main window, the exit command
    // through the application's command routing, WM_CLOSE to the frame of the project's first view
    // or to the group's frame, or the Close All command. Pump then lets the posted work finish
    // before anything is checked.
    void Close(ClosePath path, CGeneralDoc* project, CFrameWnd* groupFrame) {
        switch (path) {
            case ClosePath::MainWindow:
                m_app.m_pMainWnd->SendMessage(WM_CLOSE);
                break;
            case ClosePath::FileExit:
                m_app.OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, nullptr);
                break;
            case ClosePath::ProjectClose: {
                POSITION pos = project->GetFirstViewPosition();
                project->GetNextView(pos)->GetParentFrame()->SendMessage(WM_CLOSE);
                break;
            }
            case ClosePath::GroupClose:
                groupFrame->SendMessage(WM_CLOSE);
                break;
            case ClosePath::CloseAll:
                m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_WINDOW_CLOSE_ALL, 0);
                break;
        }
        Pump();
    }
};

TEST_P(CloseKeepsRecordingsTest, RecordingsStayAndOnlyAGroupFileIsWritten) {
    const Case c = GetParam();
    ASSERT_TRUE(m_app.InitInstance());
    // The splash goes with its first key press; these closes come later.
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    const QString opened = WriteOpened(c.kind);
    // With a titled group the answer Yes rewrites the opened file itself; otherwise a name has to
    // be asked.
    const bool titled = c.kind == Kind::PlayGroup;
    // A second recording the user adds to the group, when the case has a change.
    const QString added = m_folder + "/second.raw";
    // Written before the snapshot, so it belongs to the state every file must return to; it joins
    // the group only when the case has an answer.
    ASSERT_TRUE(WriteRaw(added, '\x80'));
    const auto before = Snapshot(m_folder);

    CGeneralDoc* project = nullptr;
    CMeasurementFormDoc* group = OpenProject(opened, &project);
    ASSERT_NE(group, nullptr);
    CView* groupView = project->FindPlayGroupView();
    ASSERT_EQ(group->GetVideoCount(), 1);
    EXPECT_FALSE(group->IsModified()) << "opening is no change";
    EXPECT_EQ(group->GetPathName(), titled ? QFileInfo(opened).absoluteFilePath() : QString());
    EXPECT_EQ(project->GetPathName(), titled ? QFileInfo(opened).absoluteFilePath() : QString());

    const QString saved = m_folder + "/chosen.playgrp";
    // With Answer::None the group stays unmodified and no message box is queued, so any save
    // question fails the case.
    if (c.answer != Answer::None) {
        ASSERT_TRUE(group->AddPlaybackFromFile(added, 0, 1, nullptr, nullptr));
        Pump();
        ASSERT_TRUE(group->IsModified());
        // The message-box result the prompter hands back for the case's answer.
        const int answer = c.answer == Answer::Yes  ? IDYES
                           : c.answer == Answer::No ? IDNO
                                                    : IDCANCEL;
        Prompter().ExpectMessageBox(QStringLiteral("Save changes to %1?").arg(group->GetTitle()),
                                    answer);
        // Only an untitled group being saved needs a name, so only then is a file-dialog answer
        // queued.
        if (c.answer == Answer::Yes && !titled)
            Prompter().AnswerFileDialog({saved});
    }
    // Taken before the close, while the group's view is still there.
    CFrameWnd* groupFrame = groupView->GetParentFrame();
    Close(c.path, project, groupFrame);

    // The question came once (the prompter fails on any other), and a name was asked only for
    // an untitled group, with the play-group filter.
    const auto& files = Prompter().FilePrompts();
    if (c.answer == Answer::Yes && !titled) {
        ASSERT_EQ(files.size(), 1u);
        // The one file prompt asked for a name to save under, not a file to open.
        EXPECT_FALSE(files[0].open);
        EXPECT_EQ(files[0].filter, "Play Group Files (*.playgrp)|*.playgrp||");
    } else {
        EXPECT_TRUE(files.empty());
    }

    auto after = Snapshot(m_folder);
    // With Yes the group file holds the first recording's name and then second.raw, one per line;
    // the first is take.raw for the Raw and PlayGroup kinds and take.avi for the AVI kinds.
    if (c.answer == Answer::Yes) {
        const QString written =
            titled ? QStringLiteral("take.playgrp") : QStringLiteral("chosen.playgrp");
        ASSERT_EQ(after.count(written), 1u);
        QFile file(m_folder + "/" + written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("take") +
                                      (c.kind == Kind::Raw || titled ? ".raw" : ".avi") +
                                      "\nsecond.raw\n");
        // The written file leaves the comparison; a titled group's file existed before, so its
        // entry goes back to the earlier state and only the other files are compared.
        after.erase(written);
        if (titled)
            after[written] = before.at(written);
    }
    // For None, No and Cancel nothing was written, so the folder must match exactly.
    EXPECT_TRUE(after == before) << "no recording changed and no other file appeared";
}

// Kind varies slowest and answer fastest, giving 100 cases.
std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (Kind kind : {Kind::Raw, Kind::AviBgr24, Kind::AviMjpeg, Kind::AviFfv1, Kind::PlayGroup})
        for (ClosePath path : {ClosePath::MainWindow, ClosePath::FileExit, ClosePath::ProjectClose,
                               ClosePath::GroupClose, ClosePath::CloseAll})
            for (Answer answer : {Answer::None, Answer::Yes, Answer::No, Answer::Cancel})
                cases.push_back({kind, path, answer});
    return cases;
}

// The three arrays are indexed by enum value, so they must stay in enum order; for example,
// Kind::Raw, ClosePath::MainWindow and Answer::None give "RawMainWindowUnchanged".
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const kinds[] = {"Raw", "AviBgr24", "AviMjpeg", "AviFfv1", "PlayGroup"};
    static const char* const paths[] = {"MainWindow", "FileExit", "ProjectClose", "GroupClose",
                                        "CloseAll"};
    static const char* const answers[] = {"Unchanged", "Yes", "No", "Cancel"};
    return std::string(kinds[static_cast<int>(info.param.kind)]) +
           paths[static_cast<int>(info.param.path)] + answers[static_cast<int>(info.param.answer)];
}

// Each of the 100 cases runs as its own test, named by CaseName.
INSTANTIATE_TEST_SUITE_P(EveryFileEveryCloseEveryAnswer, CloseKeepsRecordingsTest,
                         ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
