/*
 * Tests for the group document CMeasurementFormDoc, which holds video and data members, each shown
 * in its own window inside the fixture's container. Each test builds files under WorkPath, makes a
 * group with NewGroup, and adds members through AddPlaybackFromFile or the similar-name and
 * group-file paths. It then checks counts, paths, titles, windows and the modified flag, and ends
 * with OnCloseDocument. Message boxes and file dialogs are answered by Prompter, so each
 * expectation is queued before the call that shows it. The analysis factory and the static
 * counters below are shared state; tests that set the factory reset it to nullptr before they
 * return.
 */
#include "frames/IFrameWindowAdapter.h"
#include "frames/MeasFrameAdapter.h"
#include "groups/NotesFile.h"
#include "groups/RecordingNotes.h"
#include "groups/tests/GroupFixture.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/ResourceModuleScope.h"
#include "shell/PlaceholderDoc.h"
#include "views/VidView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <random>

#include <unistd.h>

namespace {

// Creates any missing parent folders, then writes the bytes. The ASSERT_TRUE only returns from
// this helper, so a failed open lets the calling test go on and fail in a later check.
void Touch(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Counts the open documents across every template whose key equals the given one. Tests use it to
// show that no member document of that kind is left over.
int DocumentsOf(CVidraApp& app, const char* key) {
    int count = 0;
    for (POSITION pos = app.GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* docTemplate = app.GetNextDocTemplate(pos);
        if (app.KeyOfTemplate(docTemplate) != QLatin1String(key))
            continue;
        // The increment is GetNextDoc, which moves doc forward, so each document is counted once
        // and the loop stops at the end of the list.
        for (POSITION doc = docTemplate->GetFirstDocPosition(); doc; docTemplate->GetNextDoc(doc))
            ++count;
    }
    return count;
}

// Analysis objects that count how many are alive, so removal is seen to delete them.
class CCountedAnalysis : public IVideoAnalysis {
public:
    CCountedAnalysis() { ++s_alive; }
    ~CCountedAnalysis() override { --s_alive; }
    // Shared by every instance and every test. The random test relies on it going back to zero
    // once a group is closed.
    static inline int s_alive = 0;
};

// Analysis objects whose close question keeps or lets go as the test says, counting the asks.
class CAskedAnalysis : public IVideoAnalysis {
public:
    // Every ask is counted, and the answer is whatever the test last stored in s_letsGo.
    bool PromptSaveModified() override {
        ++s_asked;
        return s_letsGo;
    }
    static inline int s_asked = 0;
    static inline bool s_letsGo = true;
};

using MeasurementFormDocTest = GroupFixture;

// Each case names the opened file, the other files in its folder and the pending list expected.
// The cases show these rules. A plain name matches only the same base name with .au2. Sequence
// digits such as _0001 are dropped, so img.au2 matches but img_.au2 does not. A {tag} name matches
// only files with the same prefix and a different tag. Unknown extensions such as .vi or .a match
// nothing.
TEST_F(MeasurementFormDocTest, CompanionFilesFollowTheNameAndItsTag) {
    struct Case {
        const char* opened;
        QStringList present;
        QStringList expected;
    };
    const Case cases[] = {
        {"clip.avi", {"clip.au2", "clip2.au2", "other.au2"}, {"clip.au2"}},
        {"clip.RAW", {"clip.au2"}, {"clip.au2"}},
        {"clip.avi", {"clip.mdat"}, {}},
        {"img_0001.bmp", {"img.au2", "img_.au2"}, {"img.au2"}},
        {"{a}.avi", {"{a}.au2", "{b}.avi"}, {"{a}.au2"}},
        {"run{a}.avi",
         {"run{b}.avi", "run{c}.mdat", "run{a}.au2", "run{d}.txt", "walk{e}.avi"},
         {"run{b}.avi", "run{c}.mdat"}},
        {"run{a}.avi", {"run{b}.au2", "run{b}.avi"}, {"run{b}.au2"}},
        {"run{a}.mdat", {"run{b}.avi", "run{a}.avi"}, {"run{b}.avi"}},
        {"run.mdat", {"run.au2", "run{b}.avi"}, {}},
        {"clip.vi", {"clip.au2"}, {}},
        {"clip.a", {"clip.au2"}, {}},
    };
    // Each case gets its own numbered folder so files from one case never show up in another.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        CMeasurementFormDoc* group = NewGroup();
        const QString folder = WorkPath(QString::number(n++));
        Touch(folder + "/" + c.opened);
        for (const QString& name : c.present)
            Touch(folder + "/" + name);
        QStringList expected;
        for (const QString& name : c.expected)
            expected << folder + "/" + name;
        // The return value must be nonzero exactly when the pending list is non-empty.
        EXPECT_EQ(group->CollectSimilarlyNamedFiles(folder + "/" + c.opened) != FALSE,
                  !expected.isEmpty());
        EXPECT_EQ(group->GetPendingList(), expected);
        group->OnCloseDocument();
    }
}

// run{a}.raw is already a member, so only run{b}.raw and run{c}.mdat are added. The new video
// lands at index 1, and adding them marks the clean group modified. The pending list is used up,
// and the three members give three frames.
TEST_F(MeasurementFormDocTest, OpeningWithSimilarNamesAddsTheCompanionsToTheGroup) {
    WriteVideo(WorkPath("run{a}.raw"));
    WriteVideo(WorkPath("run{b}.raw"));
    WriteDataFile(WorkPath("run{c}.mdat"));
    CMeasurementFormDoc* group = NewGroup();
    ASSERT_TRUE(group->AddPlaybackFromFile(WorkPath("run{a}.raw"), 0, 0, nullptr, nullptr));
    group->SetModifiedFlag(FALSE);
    ASSERT_TRUE(group->OpenFileWithSimilarlyNamed(WorkPath("run{a}.raw")));
    ASSERT_EQ(group->GetVideoCount(), 2);
    EXPECT_EQ(group->GetVideoPath(1), WorkPath("run{b}.raw"));
    ASSERT_EQ(group->GetDataCount(), 1);
    EXPECT_EQ(group->GetDataPath(0), WorkPath("run{c}.mdat"));
    EXPECT_TRUE(group->IsModified());
    EXPECT_TRUE(group->GetPendingList().isEmpty());
    EXPECT_EQ(MemberFrames().size(), 3u);
    // No such file exists after the name is replaced, so the call reports failure.
    EXPECT_FALSE(group->OpenFileWithSimilarlyNamed(WorkPath("run{c}.mdat").replace("run{c}", "x")));
    group->OnCloseDocument();
}

// Trailing frame digits before the extension become *, so img_0001.bmp becomes img_*.bmp. The full
// flag keeps or drops the folder. Names without trailing digits, such as take7, keep their name
// unchanged.
TEST_F(MeasurementFormDocTest, VideoTitlesShowSequencesAndFollowTheFullPathOption) {
    const struct {
        const char* path;
        bool full;
        const char* title;
    } cases[] = {
        {"C:\\shots\\img_0001.bmp", true, "C:\\shots\\img_*.bmp"},
        {"C:\\shots\\img_0001.bmp", false, "img_*.bmp"},
        {"/data/shots/frame0042.TIF", true, "/data/shots/frame*.TIF"},
        {"/data/shots/still.jpg", false, "still.jpg"},
        {"/data/take7.avi", true, "/data/take7.avi"},
        {"/data/take7.raw", false, "take7.raw"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMeasurementFormDoc::VideoMemberTitle(c.path, c.full), c.title) << c.path;

    // The View:ViewFullPathPlayTitles setting decides whether a real member's document title and
    // frame caption are the full path or just the file name.
    for (int full : {0, 1}) {
        SetIntSetting("View:ViewFullPathPlayTitles", full);
        CMeasurementFormDoc* group = NewGroup();
        const QString path = WriteVideo(WorkPath("take7.raw"));
        CDocument* member = nullptr;
        CView* view = nullptr;
        ASSERT_TRUE(group->AddPlaybackFromFile(path, 0, 0, &member, &view));
        const QString expected = full ? path : QStringLiteral("take7.raw");
        EXPECT_EQ(member->GetTitle(), expected);
        EXPECT_EQ(view->GetParentFrame()->GetWindowText(), expected);
        group->OnCloseDocument();
    }
}

// 300 bytes of 'z' under an .avi name cannot be loaded as video, so the add shows the error box
// and must undo everything it started.
TEST_F(MeasurementFormDocTest, AVideoThatFailsLeavesNoMemberAndNoWindow) {
    Touch(WorkPath("broken.avi"), QByteArray(300, 'z'));
    CMeasurementFormDoc* group = NewGroup();
    Prompter().ExpectMessageBox("Error loading video from file.", IDOK);
    // A non-null value is stored first, so the check below proves the failed call writes nullptr
    // rather than leaving the old value.
    CDocument* member = reinterpret_cast<CDocument*>(1);
    EXPECT_FALSE(group->AddPlaybackFromFile(WorkPath("broken.avi"), 0, 0, &member, nullptr));
    EXPECT_EQ(member, nullptr);
    EXPECT_EQ(group->GetVideoCount(), 0);
    EXPECT_TRUE(MemberFrames().empty());
    EXPECT_EQ(DocumentsOf(m_app, "DT:Vid"), 0);
    EXPECT_FALSE(group->IsModified());
    int type = -1;
    // The failed add must not be recorded as the last added member, so the type stays kTypeNone.
    group->GetLastAdded(&type, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, CMeasurementFormDoc::kTypeNone);
    group->OnCloseDocument();
}

// A video is added with set-up flag 7, then a data file with 0. GetLastAdded reports type, index,
// source id, how the member was added, and -1 in its last slot.
TEST_F(MeasurementFormDocTest, NewMembersAreRecordedAndSizedInTheContainer) {
    WriteDataFile(WorkPath("run.mdat"));
    CMeasurementFormDoc* group = NewGroup();
    CView* view = nullptr;
    ASSERT_TRUE(group->AddPlaybackFromFile(WriteVideo(WorkPath("a.raw")), 7, 0, nullptr, &view));
    int last[5] = {};
    group->GetLastAdded(&last[0], &last[1], &last[2], &last[3], &last[4]);
    EXPECT_EQ(last[0], CMeasurementFormDoc::kTypeVideo);
    EXPECT_EQ(last[1], 0);
    // The source id is checked against the group's own lookups by id, by index and by path, so all
    // of them agree.
    EXPECT_EQ(last[2], group->GetVideoSourceId(0));
    EXPECT_EQ(last[3], CMeasurementFormDoc::kFromFile);
    EXPECT_EQ(last[4], -1);
    EXPECT_EQ(group->FindVideoBySourceId(last[2]), 0);
    EXPECT_NE(group->GetVideoSource(0), nullptr);
    EXPECT_EQ(group->GetPathFor(CMeasurementFormDoc::kTypeVideo, last[2]), WorkPath("a.raw"));
    EXPECT_EQ(group->GetLastPlaybackPath(), WorkPath("a.raw"));
    EXPECT_TRUE(group->IsModified());

    // The container's client is 602 x 402: videos take (2w - 4) / 3 by 3 (h - 2) / 4.
    CRect frameRect;
    // With the 602 x 402 client, (2*602 - 4)/3 = 400 wide and 3*(402 - 2)/4 = 300 high.
    view->GetParentFrame()->GetWindowRect(&frameRect);
    EXPECT_EQ(frameRect.Width(), 400);
    EXPECT_EQ(frameRect.Height(), 300);
    EXPECT_EQ(view->GetParentFrame()->GetParent(), m_container);

    // A data member gets a frame of its own height, 266, in the same container.
    ASSERT_TRUE(group->AddPlaybackFromFile(WorkPath("run.mdat"), 0, 0, nullptr, &view));
    group->GetLastAdded(&last[0], &last[1], &last[2], &last[3], &last[4]);
    EXPECT_EQ(last[0], CMeasurementFormDoc::kTypeData);
    EXPECT_EQ(last[1], 0);
    EXPECT_EQ(group->FindDataById(last[2]), 0);
    view->GetParentFrame()->GetWindowRect(&frameRect);
    EXPECT_EQ(frameRect.Height(), 266);

    POSITION pos = group->GetFirstViewPosition();
    auto* groupView = dynamic_cast<CTestGroupView*>(group->GetNextView(pos));
    // The group view receives each member's set-up flag in the order the members were added.
    EXPECT_EQ(groupView->setUpFlags, (std::vector<int>{7, 0}));
    group->OnCloseDocument();
}

// Each kind of member window shows its own icon in its title bar.
TEST_F(MeasurementFormDocTest, MemberWindowsShowTheIconOfTheirKind) {
    // Each icon id gets a 16 x 16 image of a single colour, so the centre pixel of the shown icon
    // tells which id was used.
    const struct {
        const char* file;
        UINT icon;
        QRgb colour;
    } cases[] = {{"a.raw", 138, qRgb(200, 0, 0)}, {"run.mdat", 151, qRgb(0, 0, 200)}};
    CResourceModule icons;
    icons.name = QStringLiteral("member icons");
    for (const auto& c : cases) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(c.colour);
        const QString path = WorkPath(QStringLiteral("icon%1.png").arg(c.icon));
        ASSERT_TRUE(image.save(path));
        icons.icons.push_back({c.icon, path});
    }
    // The module lives on the stack. The unique_ptr only removes it from the chain when the scope
    // ends, even if an ASSERT returns early; it never deletes it.
    CResourceChain::AddModule(&icons);
    const std::unique_ptr<CResourceModule, void (*)(CResourceModule*)> removed(
        &icons, [](CResourceModule* module) { CResourceChain::RemoveModule(module); });
    // Searched before the program's own icons of those ids.
    const CResourceModuleScope first(icons.name);
    WriteVideo(WorkPath("a.raw"));
    WriteDataFile(WorkPath("run.mdat"));
    CMeasurementFormDoc* group = NewGroup();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CView* view = nullptr;
        ASSERT_TRUE(group->AddPlaybackFromFile(WorkPath(c.file), 0, 0, nullptr, &view));
        // The window icon is read back from the frame's Qt widget and compared by colour at its
        // centre.
        const QIcon shown = view->GetParentFrame()->GetQWidget()->windowIcon();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.pixmap(16, 16).toImage().pixel(8, 8), c.colour);
    }
    group->OnCloseDocument();
}

// A data file that cannot be read adds no member, leaves no window behind and says so.
TEST_F(MeasurementFormDocTest, UnreadableDataFileAddsNoMember) {
    WriteDataFile(WorkPath("run.mdat"));
    Touch(WorkPath("unreadable.mdat"));
    CMeasurementFormDoc* group = NewGroup();
    ASSERT_TRUE(group->AddPlaybackFromFile(WorkPath("run.mdat"), 0, 0, nullptr, nullptr));
    // The child widget count with one good data member is the baseline for after the failed add.
    const auto frames = m_container->GetQWidget()->findChildren<QWidget*>().size();
    CView* view = nullptr;
    Prompter().ExpectMessageBox(
        QStringLiteral("Failed to open document %1.").arg(WorkPath("unreadable.mdat")), IDOK);
    EXPECT_FALSE(group->AddPlaybackFromFile(WorkPath("unreadable.mdat"), 0, 0, nullptr, &view));
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(group->GetDataCount(), 1);
    // Widgets scheduled with deleteLater are only destroyed when DeferredDelete events are sent,
    // so this runs before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_container->GetQWidget()->findChildren<QWidget*>().size(), frames);
    group->OnCloseDocument();
}

// Seeds 1 to 4 give fixed mt19937 sequences of 30 steps. Each step adds a video, adds a data file,
// or removes one at a random index. A remove on an empty list does nothing. After every step, all
// five video arrays and all four data arrays must have the member count as their length. Ids must
// stay in add order, and the live analyses must match the videos.
TEST_F(MeasurementFormDocTest, RandomAddsAndRemovesKeepEveryMemberArrayAligned) {
    // Every video gets a CCountedAnalysis, so s_alive counts analysis objects still owned by the
    // group.
    CMeasurementFormDoc::SetAnalysisFactory(
        [](const CFrameSourcePtr&, CView*) { return new CCountedAnalysis; });
    const QString video = WriteVideo(WorkPath("v.raw"));
    WriteDataFile(WorkPath("d.mdat"));
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        CMeasurementFormDoc* group = NewGroup();
        std::vector<int> videoIds;
        std::vector<int> dataIds;
        for (int step = 0; step < 30; ++step) {
            const int action = static_cast<int>(random() % 4);
            int id = -1;
            if (action == 0) {
                ASSERT_TRUE(group->AddPlaybackFromFile(video, 0, 0, nullptr, nullptr));
                group->GetLastAdded(nullptr, nullptr, &id, nullptr, nullptr);
                videoIds.push_back(id);
            } else if (action == 1) {
                ASSERT_TRUE(group->AddPlaybackFromFile(WorkPath("d.mdat"), 0, 0, nullptr, nullptr));
                group->GetLastAdded(nullptr, nullptr, &id, nullptr, nullptr);
                dataIds.push_back(id);
            } else if (action == 2 && !videoIds.empty()) {
                const int i = static_cast<int>(random() % videoIds.size());
                // Removing a video takes three calls, for the video, its notes and its analysis
                // objects. Each must succeed so the arrays stay the same length.
                ASSERT_TRUE(group->RemoveVideo(i));
                ASSERT_TRUE(group->RemoveVideoNotes(i));
                ASSERT_TRUE(group->RemoveVideoAnalysisObjects(i));
                videoIds.erase(videoIds.begin() + i);
            } else if (action == 3 && !dataIds.empty()) {
                const int i = static_cast<int>(random() % dataIds.size());
                ASSERT_TRUE(group->RemoveData(i));
                ASSERT_TRUE(group->RemoveDataNotes(i));
                dataIds.erase(dataIds.begin() + i);
            }
            const int videos = static_cast<int>(videoIds.size());
            const int data = static_cast<int>(dataIds.size());
            ASSERT_EQ(group->GetVideoArrayLengths(), std::vector<int>(5, videos));
            ASSERT_EQ(group->GetDataArrayLengths(), std::vector<int>(4, data));
            ASSERT_EQ(CCountedAnalysis::s_alive, videos);
            for (int i = 0; i < videos; ++i) {
                ASSERT_EQ(group->GetVideoSourceId(i), videoIds[static_cast<size_t>(i)]);
                ASSERT_EQ(group->FindVideoBySourceId(videoIds[static_cast<size_t>(i)]), i);
                ASSERT_EQ(group->GetVideoPath(i), video);
            }
            for (int i = 0; i < data; ++i)
                ASSERT_EQ(group->FindDataById(dataIds[static_cast<size_t>(i)]), i);
            // Indexes one past the end, or below zero, give -1 for ids and false for removal.
            ASSERT_EQ(group->GetVideoSourceId(videos), -1);
            ASSERT_EQ(group->GetDataSourceId(-1), -1);
            ASSERT_FALSE(group->RemoveVideo(videos));
            ASSERT_FALSE(group->RemoveData(data));
        }
        // Cleared so closing does not ask to save. Closing must then have deleted every analysis
        // object.
        group->SetModifiedFlag(FALSE);
        group->OnCloseDocument();
        EXPECT_EQ(CCountedAnalysis::s_alive, 0);
    }
    // Reset so later tests get the default analysis objects again.
    CMeasurementFormDoc::SetAnalysisFactory(nullptr);
}

// The group's close asks each video about its own work before its own question; a video kept
// open keeps the group open, and nothing more is asked.
TEST_F(MeasurementFormDocTest, TheGroupsCloseAsksEachVideoAboutItsOwnWorkFirst) {
    // Two videos each get a CAskedAnalysis. If both let go, both are asked and then the group's
    // own question is answered No, so 2 asks and TRUE. If the first refuses, only 1 ask happens,
    // no group question is shown, and the result is FALSE.
    CMeasurementFormDoc::SetAnalysisFactory(
        [](const CFrameSourcePtr&, CView*) { return new CAskedAnalysis; });
    const QString video = WriteVideo(WorkPath("v.raw"));
    struct Case {
        bool letsGo;
        int asked;
    };
    for (const Case c : {Case{true, 2}, Case{false, 1}}) {
        SCOPED_TRACE(c.letsGo);
        CMeasurementFormDoc* group = NewGroup();
        ASSERT_TRUE(group->AddPlaybackFromFile(video, 0, 0, nullptr, nullptr));
        ASSERT_TRUE(group->AddPlaybackFromFile(video, 0, 0, nullptr, nullptr));
        group->SetModifiedFlag(TRUE);
        CAskedAnalysis::s_asked = 0;
        CAskedAnalysis::s_letsGo = c.letsGo;
        if (c.letsGo)
            Prompter().ExpectMessageBox("Save changes to " + group->GetTitle() + "?", IDNO);
        EXPECT_EQ(group->SaveModified(), c.letsGo ? TRUE : FALSE);
        EXPECT_EQ(CAskedAnalysis::s_asked, c.asked);
        // Restored so later asks during close let go.
        CAskedAnalysis::s_letsGo = true;
        group->SetModifiedFlag(FALSE);
        group->OnCloseDocument();
    }
    CMeasurementFormDoc::SetAnalysisFactory(nullptr);
}

// The group file lists b.raw and c.mdat by names relative to its folder. Adding it to a group that
// already has a.raw gives 2 videos and 1 data member, and the clean group becomes modified.
TEST_F(MeasurementFormDocTest, ADroppedGroupFileAddsItsMembersAndLeavesTheGroupModified) {
    WriteVideo(WorkPath("a.raw"));
    WriteVideo(WorkPath("b.raw"));
    WriteDataFile(WorkPath("c.mdat"));
    Touch(WorkPath("g.playgrp"), "b.raw\nc.mdat\n");
    CMeasurementFormDoc* group = NewGroup();
    ASSERT_TRUE(group->AddPlaybackFromFile(WorkPath("a.raw"), 0, 0, nullptr, nullptr));
    group->SetModifiedFlag(FALSE);
    ASSERT_TRUE(group->AddPlaybackFromFile(WorkPath("g.playgrp"), 0, 0, nullptr, nullptr));
    EXPECT_EQ(group->GetVideoCount(), 2);
    EXPECT_EQ(group->GetDataCount(), 1);
    EXPECT_TRUE(group->IsModified());
    EXPECT_EQ(MemberFrames().size(), 3u);
    group->SetModifiedFlag(FALSE);
    group->OnCloseDocument();
}

TEST_F(MeasurementFormDocTest, ClosingAsksOnlyWhenAFileGroupChanged) {
    WriteVideo(WorkPath("a.raw"));
    Touch(WorkPath("g.playgrp"), "a.raw\n");

    // Loaded from its file: unmodified, nothing is asked.
    CMeasurementFormDoc* loaded = NewGroup();
    // The pending path names the group file that LoadPlayGroup reads; loading it leaves the group
    // unmodified.
    loaded->SetPendingPath(WorkPath("g.playgrp"));
    loaded->LoadPlayGroup(0);
    ASSERT_EQ(loaded->GetVideoCount(), 1);
    EXPECT_FALSE(loaded->IsModified());
    EXPECT_TRUE(loaded->SaveModified());
    EXPECT_TRUE(Prompter().Prompts().empty());

    // Changed: the standard question; No drops the change, Cancel keeps the group open.
    loaded->SetModifiedFlag(TRUE);
    Prompter().ExpectMessageBox("Save changes to " + loaded->GetTitle() + "?", IDCANCEL);
    EXPECT_FALSE(loaded->SaveModified());
    EXPECT_TRUE(loaded->IsModified());
    Prompter().ExpectMessageBox("Save changes to " + loaded->GetTitle() + "?", IDNO);
    EXPECT_TRUE(loaded->SaveModified());
    EXPECT_FALSE(loaded->IsModified());

    // Yes on a group without a file asks for a name and writes the file.
    loaded->SetModifiedFlag(TRUE);
    // With no path name left, answering Yes must ask for a file name before writing.
    loaded->SetPathName(QString(), FALSE);
    Prompter().ExpectMessageBox("Save changes to " + loaded->GetTitle() + "?", IDYES);
    Prompter().AnswerFileDialog({WorkPath("saved.playgrp")});
    EXPECT_TRUE(loaded->SaveModified());
    EXPECT_FALSE(loaded->IsModified());
    EXPECT_TRUE(QFileInfo::exists(WorkPath("saved.playgrp")));
    // Proves a file dialog was shown, not just that the file appeared.
    ASSERT_FALSE(Prompter().FilePrompts().empty());
    loaded->OnCloseDocument();

    // An empty group has no file member: nothing is asked even when modified.
    CMeasurementFormDoc* empty = NewGroup();
    empty->SetModifiedFlag(TRUE);
    EXPECT_TRUE(empty->SaveModified());
    empty->SetModifiedFlag(FALSE);
    empty->OnCloseDocument();
}

// A group file name that is another name of an open member (a hard link to it) is refused
// with the message naming it, and the recording keeps its bytes.
TEST_F(MeasurementFormDocTest, SavingOverAnOpenRecordingUnderAnotherNameIsRefused) {
    // The group file name is made a hard link to the open recording with POSIX link. The
    // recording's bytes are read first so the check can show the refused save left them unchanged.
    const QString video = WriteVideo(WorkPath("a.raw"));
    CMeasurementFormDoc* group = NewGroup();
    ASSERT_TRUE(group->AddPlaybackFromFile(video, 0, 0, nullptr, nullptr));
    const QString linked = WorkPath("linked.playgrp");
    ASSERT_EQ(::link(QFile::encodeName(video).constData(), QFile::encodeName(linked).constData()),
              0);
    QFile file(video);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    Prompter().ExpectMessageBox(QStringLiteral("The file %1 is open as a recording or one of its "
                                               "files and cannot be written.\nChoose another file "
                                               "name.")
                                    .arg(linked),
                                IDOK);
    // The refusal message names the link path, and DoSave returns FALSE.
    EXPECT_FALSE(group->DoSave(linked, TRUE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    group->SetModifiedFlag(FALSE);
    group->OnCloseDocument();
}

// The first title is either "Play Group" or "Play Group N". mid(11) skips the 11 characters of
// "Play Group ". The next group must be N + 1 even though the first was closed, so the counter
// goes by groups created.
TEST_F(MeasurementFormDocTest, NewGroupsAreNumberedByGroupsCreated) {
    CMeasurementFormDoc* first = NewGroup();
    const QString firstTitle = first->GetTitle();
    int number = 1;
    if (firstTitle != QLatin1String("Play Group")) {
        ASSERT_TRUE(firstTitle.startsWith("Play Group "));
        number = firstTitle.mid(11).toInt();
    }
    first->OnCloseDocument();
    CMeasurementFormDoc* second = NewGroup();
    EXPECT_EQ(second->GetTitle(), QStringLiteral("Play Group %1").arg(number + 1));
    second->OnCloseDocument();
}

TEST_F(MeasurementFormDocTest, AnUnknownDeviceShowsAnEmptyWindowWithoutAMember) {
    CMeasurementFormDoc* group = NewGroup();
    // This device string names no known device. The add still succeeds and shows a visible empty
    // window, but adds no video and leaves the group unmodified.
    ASSERT_TRUE(group->AddPlaybackFromFile("addplaybackXXX#3#0#1#", 0, 0, nullptr, nullptr));
    EXPECT_EQ(group->GetVideoCount(), 0);
    ASSERT_EQ(MemberFrames().size(), 1u);
    EXPECT_TRUE(MemberFrames()[0]->IsWindowVisible());
    EXPECT_FALSE(group->IsModified());
    group->OnCloseDocument();
}

TEST_F(MeasurementFormDocTest, ClosingTheGroupClosesEveryMemberWindow) {
    CMeasurementFormDoc* group = NewGroup();
    ASSERT_TRUE(group->AddPlaybackFromFile(WriteVideo(WorkPath("a.raw")), 0, 0, nullptr, nullptr));
    // The same file added twice gives two members and two windows. Hiding one shows that closing
    // reaches hidden windows too.
    ASSERT_TRUE(group->AddPlaybackFromFile(WorkPath("a.raw"), 0, 0, nullptr, nullptr));
    MemberFrames()[0]->ShowWindow(SW_HIDE);
    ASSERT_EQ(MemberFrames().size(), 2u);
    group->SetModifiedFlag(FALSE);
    group->OnCloseDocument();
    EXPECT_TRUE(MemberFrames().empty());
    EXPECT_EQ(DocumentsOf(m_app, "DT:Vid"), 0);
}

TEST_F(MeasurementFormDocTest, VideoViewsReachTheGroupThroughItsFrameWindowAdapter) {
    CMeasurementFormDoc* group = NewGroup();
    CView* view = nullptr;
    ASSERT_TRUE(group->AddPlaybackFromFile(WriteVideo(WorkPath("a.raw")), 0, 0, nullptr, &view));
    auto* video = dynamic_cast<CVidView*>(view);
    ASSERT_NE(video, nullptr);
    // The view's tool context is the group's frame window adapter, reached through the view.
    auto* adapter = reinterpret_cast<IFrameWindowAdapter*>(video->GetToolContext());
    ASSERT_EQ(adapter, static_cast<IFrameWindowAdapter*>(group->GetFrameWindowAdapter()));

    // A derived source shown through the view's adapter gets a window of its own in the
    // group's container; the group's members are not touched.
    CFrameSourcePtr derived(new CFrameSource);
    ASSERT_TRUE(derived->Open(WorkPath("a.raw")));
    // A source that is not a member gets its own window in the container, titled with the given
    // name. The video count stays at 1.
    EXPECT_EQ(adapter->ShowVideo(derived, "derived"), S_OK);
    const std::vector<CViewChildedFrame*> frames = MemberFrames();
    ASSERT_EQ(frames.size(), 2u);
    // The new frame is found by the source its video view shows.
    const auto shown = std::find_if(frames.begin(), frames.end(), [&](CViewChildedFrame* f) {
        auto* v = dynamic_cast<CVidView*>(f->GetActiveView());
        return v && v->GetFrameSource().Get() == derived.Get();
    });
    ASSERT_NE(shown, frames.end());
    EXPECT_EQ((*shown)->GetWindowText(), "derived");
    EXPECT_TRUE((*shown)->IsWindowVisible());
    EXPECT_EQ(group->GetVideoCount(), 1);

    // Video windows are found again through their views: no second window, and closing the
    // source's windows closes just that one.
    EXPECT_EQ(adapter->ShowVideo(derived, "again"), S_OK);
    EXPECT_EQ(MemberFrames().size(), 2u);
    EXPECT_EQ((*shown)->GetWindowText(), "derived");
    EXPECT_EQ(adapter->CloseVideo(derived), S_OK);
    // Lets any close posted as an event run before the windows are counted. Only the member's own
    // view must remain.
    QCoreApplication::processEvents();
    ASSERT_EQ(MemberFrames().size(), 1u);
    EXPECT_EQ(dynamic_cast<CVidView*>(MemberFrames().front()->GetActiveView()), video);
    group->SetModifiedFlag(FALSE);
    group->OnCloseDocument();
}

// The flag is set in the constructor, so it is already in place when the fixture's SetUp runs.
class MeasurementFormDocNoDataTest : public GroupFixture {
protected:
    MeasurementFormDocNoDataTest() { m_placeholderData = true; }
};

TEST_F(MeasurementFormDocNoDataTest, ADataFileReportsThatDataWindowsAreNotAvailable) {
    Touch(WorkPath("run.mdat"));
    CMeasurementFormDoc* group = NewGroup();
    // With placeholder data, adding a data file shows the placeholder's not-available text for
    // that template key. It fails without adding a member, a frame or a change.
    Prompter().ExpectMessageBox(CPlaceholderDoc::NotAvailableText("DT:PmoPlayVCF"), IDOK);
    EXPECT_FALSE(group->AddPlaybackFromFile(WorkPath("run.mdat"), 0, 0, nullptr, nullptr));
    EXPECT_EQ(group->GetDataCount(), 0);
    EXPECT_TRUE(MemberFrames().empty());
    EXPECT_FALSE(group->IsModified());
    group->OnCloseDocument();
}

}  // namespace

// Members bring the notes of their side files; saving the group writes the notes that changed.
TEST_F(MeasurementFormDocTest, MembersCarryTheirNotesAndSavingWritesTheChangedOnes) {
    // The video's notes are stored first with two frames, a note on frame 1 and a global note, so
    // adding the video must load them.
    WriteDataFile(WorkPath("run.mdat"));
    const QString video = WriteVideo(WorkPath("a.raw"));
    {
        CRecordingNotes stored;
        stored.ResetAll(2, 0);
        stored.SetFrameNote(1, "second frame");
        stored.SetGlobalNote("take one");
        ASSERT_TRUE(CNotesFile().SaveNotes(video, stored, 3));
    }
    CMeasurementFormDoc* group = NewGroup();
    ASSERT_TRUE(group->AddPlaybackFromFile(video, 0, 0, nullptr, nullptr));
    ASSERT_TRUE(group->AddPlaybackFromFile(WorkPath("run.mdat"), 0, 0, nullptr, nullptr));
    CRecordingNotes* notes = group->GetVideoNotes(0);
    ASSERT_NE(notes, nullptr);
    // Loaded notes are sized to the source's frame count.
    EXPECT_EQ(notes->FrameSet().GetSize(), group->GetVideoSource(0)->GetFrameCount());
    QString text;
    ASSERT_TRUE(notes->GetFrameNote(1, &text));
    EXPECT_EQ(text, "second frame");
    EXPECT_EQ(group->GetNotesFor(3, group->GetVideoSourceId(0)), notes);

    CRecordingNotes* dataNotes = group->GetDataNotes(0);
    ASSERT_NE(dataNotes, nullptr);
    dataNotes->SetGlobalNote("sensor remark");
    // The side file written above is removed, so its absence after the save shows the unchanged
    // video notes were not written again.
    ASSERT_TRUE(QFile::remove(WorkPath("a.ntv")));
    // Saving the group writes the changed data notes into the data file's notes and clears their
    // modified flag.
    ASSERT_TRUE(group->DoSave(WorkPath("g.playgrp"), TRUE));
    EXPECT_FALSE(dataNotes->IsModified());
    CRecordingNotes back;
    back.ResetAll(0, 0);
    CNotesFile().ReadDataNotes(WorkPath("run.mdat"), back, 0, 0);
    back.GetGlobalNote(&text);
    EXPECT_EQ(text, "sensor remark");
    // The video's notes did not change: its side file is left alone.
    EXPECT_FALSE(QFile::exists(WorkPath("a.ntv")));
    group->OnCloseDocument();
}
