/*
 * Tests the synchronized re-save of a play group's members. A scripted save controller is
 * installed through the frame source's factory and stands in for each video's save dialog and
 * saver: it takes one scripted answer per question and records every proposed name and every
 * parameter set it saves. The fixture builds groups from recordings written into the work folder
 * and sets each member's rate, length, in and out points and sync mark. Each test then drives
 * either a CSyncResavePass frame by frame or one of the group's own save commands. The
 * synchronized save list is answered by a polling timer and message boxes by the fixture's
 * prompter, and both are armed before the call that shows them; the global script pointer is valid
 * only between SetUp and TearDown.
 */
#include "frames/FrameSource.h"
#include "frames/SampleRecording.h"
#include "frames/SaveControllerBase.h"
#include "frames/SaveVideoParams.h"
#include "groups/IDeviceMemory.h"
#include "groups/NotesFile.h"
#include "groups/RecordingNotes.h"
#include "groups/SyncResavePass.h"
#include "groups/SyncSaveListDlg.h"
#include "groups/tests/GroupFixture.h"
#include "platform/com/ComVariant.h"
#include "resources/ProgramResources.h"
#include "sensordata/model/SensorDataSet.h"
#include "views/VidView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <functional>
#include <optional>

namespace {

// What the stand-in save dialogs and savers of the videos were asked and did.
struct VideoSaves {
    // One answer per question: nothing cancels, an empty text keeps the proposed name.
    std::deque<std::optional<QString>> answers;
    // Each path the controller was asked about, in order, as proposed before any answer replaced
    // it; a cancelled question is recorded too.
    QStringList proposals;
    // A copy of the parameters of every save that went ahead, in order; a save made to fail adds
    // nothing.
    std::vector<CSaveVideoParams> saved;
    // When set, every Save call returns E_FAIL before anything is recorded or copied.
    bool fail = false;
    // The compression a question about it picks, as the program's save dialog asks after the
    // name unless the request carries one chosen earlier; and how often it was asked.
    QString codec = QStringLiteral("FFV1 Lossless");
    // Counts only AVI questions whose request had no codec chosen yet.
    int codecQuestions = 0;
};

// Points at the running test's m_saves from SetUp to TearDown; the controller reads it on every
// call and holds no script of its own.
VideoSaves* g_saves = nullptr;

// A video's save controller that answers from the script and saves by copying the recording.
class CScriptedSaveController : public CSaveControllerBase {
public:
    // The source is the recording whose file Save copies to the output; the controller does not
    // own it.
    explicit CScriptedSaveController(CFrameSource* source) : m_source(source) {}

    // Each call consumes exactly one scripted answer. A missing answer fails the test and returns
    // E_FAIL; a nullopt answer acts as a cancel and also returns E_FAIL, though its proposal was
    // already recorded. For an AVI the codec is filled in only when the request has none chosen,
    // so a save that carries its first choice on to later files leaves codecQuestions at 1.
    HRESULT Prompt(CSaveVideoParams* params) override {
        g_saves->proposals.append(params->m_outputPath);
        if (g_saves->answers.empty()) {
            ADD_FAILURE() << "unexpected question for " << params->m_outputPath.toStdString();
            return E_FAIL;
        }
        const std::optional<QString> answer = g_saves->answers.front();
        g_saves->answers.pop_front();
        if (!answer)
            return E_FAIL;
        if (!answer->isEmpty())
            params->m_outputPath = *answer;
        if (params->m_outputKind == CSaveVideoParams::kAvi && !params->m_codecChosen) {
            ++g_saves->codecQuestions;
            params->m_codecName = g_saves->codec;
        }
        return S_OK;
    }

    // The done callback is kept before the failure check, so a failed save still holds it. The
    // output is removed first because QFile::copy does not overwrite an existing file, and success
    // is reported through OnSaveDone before S_OK is returned, all within this call.
    HRESULT Save(CSaveVideoParams* params) override {
        m_doneCallback = params->m_doneCallback;
        if (g_saves->fail)
            return E_FAIL;
        g_saves->saved.push_back(*params);
        QFile::remove(params->m_outputPath);
        if (!QFile::copy(m_source->GetFilePath(), params->m_outputPath))
            return E_FAIL;
        OnSaveDone(TRUE, params);
        return S_OK;
    }

private:
    CFrameSource* m_source;
};

// Clicks the first button under the window whose text matches exactly and fails the test, without
// stopping it, if there is none.
void ClickButton(QWidget* window, const QString& text) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// Once the synchronized save list shows: action on it, then the button pressed.
void WhenListShows(std::function<void(QWidget*)> action, const QString& button) {
    // A zero-interval timer owned by the application fires on each pass of the event loop,
    // including the loop that runs while the list is shown, and keeps polling until the list
    // appears. It is stopped and scheduled for deletion before the action runs, so it acts on one
    // list only; the action sees the list before the button is pressed.
    auto* timer = new QTimer(qApp);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, button] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Only a visible top-level window whose permanent CWnd is a CSyncSaveListDlg counts;
            // every other window is skipped.
            if (!w->isVisible() || !dynamic_cast<CSyncSaveListDlg*>(CWnd::FromWidgetPermanent(w)))
                continue;
            timer->stop();
            timer->deleteLater();
            action(w);
            ClickButton(w, button);
            return;
        }
    });
    timer->start();
}

// Scan count of a saved data recording, or -1 when it cannot be opened, so a missing output fails
// the comparison instead of reading as zero.
int ScansOf(const QString& path) {
    CSensorDataSet data;
    return SUCCEEDED(data.Open(path)) ? data.GetScanCount() : -1;
}

// How a member is created and played back; in, out and mark are frame numbers of that member.
struct Member {
    const char* file;  // ".raw": a video; ".mdat": a data recording
    // Frames or scans per second, also given to the data set written for a .mdat member.
    double rate;
    // Number of frames, or the scan count written for a data member.
    int count;
    int in = -1;  // -1: unset
    int out = -1;
    int mark = -1;  // synchronisation mark; -1: none
};

// Each test starts with one new group and the scripted controller in place; tests that loop call
// NewGroup again per case, leaving m_group on the latest one.
class SyncResaveTest : public GroupFixture {
protected:
    // The factory is installed before the first group is made, so the sources of every member a
    // test adds get the scripted controller.
    void SetUp() override {
        GroupFixture::SetUp();
        CProgramResources::Register();
        g_saves = &m_saves;
        CFrameSource::SetSaveControllerFactory(
            [](CFrameSource* source) { return std::make_unique<CScriptedSaveController>(source); });
        m_group = NewGroup();
        ASSERT_NE(m_group, nullptr);
    }

    // Undoes SetUp in reverse order, so no later test reaches this fixture's script through the
    // global pointer.
    void TearDown() override {
        CFrameSource::SetSaveControllerFactory(nullptr);
        g_saves = nullptr;
        GroupFixture::TearDown();
    }

    // A member of the group opened from the work folder, its playback set as m says.
    CPlaybackView* Add(const Member& m) {
        // The file is written fresh each time: a sample recording for .raw, otherwise a data set
        // of m.count scans at m.rate. The new member is found through the type and index the group
        // reports for its last addition and then configured; if it cannot be found, the call
        // returns null after a non-fatal failure.
        const QString path = WorkPath(QString::fromLatin1(m.file));
        QDir().mkpath(QFileInfo(path).path());
        if (path.endsWith(QLatin1String(".raw"))) {
            EXPECT_TRUE(CSampleRecording::Write(path));
        } else {
            CSensorDataSet data;
            EXPECT_EQ(data.Init(2, m.count, 1, m.rate, 0), S_OK);
            EXPECT_EQ(data.Save(path), S_OK);
        }
        EXPECT_TRUE(m_group->AddPlaybackFromFile(path, 0, 0, nullptr, nullptr));
        int type = 0;
        int index = -1;
        m_group->GetLastAdded(&type, &index, nullptr, nullptr, nullptr);
        CPlaybackView* playback = FindPlayback(type, index);
        EXPECT_NE(playback, nullptr) << m.file;
        if (!playback)
            return nullptr;
        Configure(playback, m);
        return playback;
    }

    // A video taken from a device's memory, titled as the group titles such a member.
    CPlaybackView* AddDeviceVideo(const QString& deviceName, const Member& m) {
        // Opens a sample recording as a source, gives it a new video frame and registers it with
        // the group as coming from device memory. The view is then tied to that source and to the
        // group as its last video member, and the title carries the device name that the expected
        // outputs below use, as in Cam1.avi.
        const QString path = WorkPath(QStringLiteral("memory.raw"));
        EXPECT_TRUE(CSampleRecording::Write(path));
        CFrameSourcePtr source(new CFrameSource);
        EXPECT_EQ(source->Open(path), 1);
        CDocument* doc = nullptr;
        CView* view = nullptr;
        EXPECT_TRUE(m_group->ParentVideoFrame(QString(), &doc, &view, TRUE));
        m_group->AddVideoEntry(source, CMeasurementFormDoc::kFromDeviceMemory,
                               QStringLiteral("addplaybackXXX#3#0#1#"));
        auto* video = dynamic_cast<CVidView*>(view);
        EXPECT_NE(video, nullptr);
        if (!video)
            return nullptr;
        video->SetFrameSource(source);
        video->SetGroupMember(CPlaybackView::kVideoMember, m_group->GetVideoCount() - 1,
                              CPlaybackView::kDeviceRecording, 5);
        video->SetGroupDocument(m_group);
        doc->SetTitle(QStringLiteral("Hardware Memory :  ") + deviceName);
        Configure(video, m);
        return video;
    }

    // Rate and count are always set; in, out and mark are set only when not -1, so an unset member
    // keeps its whole recording.
    static void Configure(CPlaybackView* playback, const Member& m) {
        playback->SetFrameRate(m.rate);
        playback->SetFrameCount(m.count);
        if (m.in >= 0)
            playback->SetInPoint(1, m.in);
        if (m.out >= 0)
            playback->SetOutPoint(1, m.out);
        if (m.mark >= 0)
            playback->SetFrameNumberOrigin(1, m.mark);
    }

    // Video playbacks match by member index against the video index, data playbacks by member
    // index against that index's data source id; frames of other groups and of other source types
    // are skipped.
    CPlaybackView* FindPlayback(int type, int index) const {
        for (CViewChildedFrame* frame : MemberFrames()) {
            auto* playback =
                dynamic_cast<CPlaybackView*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST));
            if (!playback || playback->GetGroupDocument() != m_group ||
                playback->GetSourceType() != type)
                continue;
            const int id = type == CPlaybackView::kVideoMember ? m_group->GetVideoSourceId(index)
                                                               : m_group->GetDataSourceId(index);
            if ((type == CPlaybackView::kVideoMember && playback->GetMemberIndex() == index) ||
                (type == CPlaybackView::kDataMember && playback->GetMemberIndex() == id))
                return playback;
        }
        return nullptr;
    }

    // A null playback gives a null handle, so a member that Add could not find reaches SaveFrame
    // as null.
    static HWND FrameOf(CPlaybackView* playback) {
        return playback ? playback->GetParentFrame()->GetSafeHwnd() : nullptr;
    }

    // Replaces the one-step save folders with this single one; the tests pass QString() for the
    // case without a folder.
    void SetSnapkeepFolder(const QString& folder) {
        m_main->GetSnapkeepOptions().m_snapkeepValue.m_dirs = QStringList{folder};
    }

    // Reset per case by assigning a fresh VideoSaves, which clears the answers, records and counts
    // together.
    VideoSaves m_saves;
    CMeasurementFormDoc* m_group = nullptr;
};

TEST_F(SyncResaveTest, OutputsShareOneNameAndOneStretchOfTime) {
    struct Case {
        bool tags;
        const char* video1;
        const char* video2;
        const char* data;
    };
    // Without tags the second video would take the first one's name: it gets its tag.
    const Case cases[] = {
        {true, "Resave shot{v1}.avi", "Resave shot{v2}.avi", "Resave shot{d1}.mdat"},
        {false, "Resave shot.avi", "Resave shot{v2}.avi", "Resave shot.mdat"},
    };
    // Each case gets its own folder and group, so the untagged case never meets files the tagged
    // case wrote.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tags);
        const QString folder = QStringLiteral("rec%1").arg(++n);
        m_group = NewGroup();
        // 0.100 s to 0.299 s of the first video; the others are cut to the same time.
        CPlaybackView* first = Add({qPrintable(folder + "/shot{x}.raw"), 1000, 1000, 100, 299, 0});
        // At 500 per second with the mark at 20, the first video's 0.100 s to 0.299 s are frames
        // 50 to 149 after the mark, that is 70 to 169.
        CPlaybackView* second = Add({qPrintable(folder + "/shot{y}.raw"), 500, 500, -1, -1, 20});
        // No in, out or mark: the data is cut only by the first video's stretch of time.
        CPlaybackView* data = Add({qPrintable(folder + "/shot{z}.mdat"), 2000, 1000});
        m_saves = VideoSaves();
        // The single empty answer accepts the proposed name; askFirst asks once for the whole
        // pass, so a second question would fail the test.
        m_saves.answers = {QString()};

        CSyncResavePass::Options options;
        options.askFirst = true;
        options.tags = c.tags;
        CSyncResavePass pass(m_group, options);
        // SaveFrame is called in member order, and GetOutputs lists the results in that same
        // order.
        for (CPlaybackView* playback : {first, second, data})
            pass.SaveFrame(FrameOf(playback));

        const QString dir = WorkPath(folder) + '/';
        // The one question proposes the untagged name even when tags are on.
        EXPECT_EQ(m_saves.proposals, QStringList{dir + "Resave shot.avi"});
        ASSERT_EQ(m_saves.saved.size(), 2u);
        EXPECT_EQ(m_saves.saved[0].m_outputPath, dir + c.video1);
        EXPECT_EQ(m_saves.saved[0].m_firstFrame, 100);
        EXPECT_EQ(m_saves.saved[0].m_lastFrame, 299);
        EXPECT_EQ(m_saves.saved[1].m_outputPath, dir + c.video2);
        EXPECT_EQ(m_saves.saved[1].m_firstFrame, 20 + 50);
        EXPECT_EQ(m_saves.saved[1].m_lastFrame, 20 + 149);
        EXPECT_EQ(ScansOf(dir + c.data), 400) << "scans 200 to 599 at 2000 per second";
        EXPECT_EQ(pass.GetOutputs(), QStringList({dir + c.video1, dir + c.video2, dir + c.data}));
        EXPECT_EQ(pass.GetFailedCount(), 0);
    }
}

TEST_F(SyncResaveTest, UnsetInAndOutPointsStandForTheWholeRecording) {
    CPlaybackView* first = Add({"shot{x}.raw", 1000, 1000, -1, -1, 0});
    CPlaybackView* second = Add({"shot{y}.raw", 500, 500, -1, -1, 0});
    m_saves.answers = {QString()};
    CSyncResavePass::Options options;
    options.askFirst = true;
    CSyncResavePass pass(m_group, options);
    pass.SaveFrame(FrameOf(first));
    pass.SaveFrame(FrameOf(second));
    // With neither point set, each video is saved from frame 0 to its count minus 1: 0 to 999 and
    // 0 to 499.
    ASSERT_EQ(m_saves.saved.size(), 2u);
    EXPECT_EQ(m_saves.saved[0].m_firstFrame, 0);
    EXPECT_EQ(m_saves.saved[0].m_lastFrame, 999);
    EXPECT_EQ(m_saves.saved[1].m_firstFrame, 0);
    EXPECT_EQ(m_saves.saved[1].m_lastFrame, 499);
}

TEST_F(SyncResaveTest, TagsGoInFrontOfTheExtensionOfTheOutputKind) {
    struct Case {
        const char* path;
        int kind;
        int imageType;
        const char* tag;
        const char* expected;
    };
    const Case cases[] = {
        {"/take.v2/shot", CSaveVideoParams::kAvi, 0, "{v1}", "/take.v2/shot{v1}.avi"},
        {"/rec/shot.avi", CSaveVideoParams::kDataFile, 0, "{d1}", "/rec/shot{d1}.mdat"},
        {"/rec/shot.avi", CSaveVideoParams::kAvi, 0, "", "/rec/shot.avi"},
        {"/rec/shot.bmp", CSaveVideoParams::kSequence, CSaveVideoParams::kBmp, "{v2}",
         "/rec/shot{v2}.bmp"},
        {"/rec/set[*].pvi", CSaveVideoParams::kBatch, 0, "{v3}", "/rec/set{v3}[*].pvi"},
    };
    // The extension comes from the output kind, and for a sequence from the image type. A path
    // without an extension gets .avi, an .avi path saved as data becomes .mdat, and the dot in the
    // folder take.v2 is left alone. A batch pattern keeps its [*] after the tag, and an empty tag
    // changes nothing.
    for (const Case& c : cases) {
        CSaveVideoParams params;
        params.m_outputKind = c.kind;
        params.m_imageType = c.imageType;
        CMeasurementFormDoc::InsertNameTag(&params, QString::fromLatin1(c.path),
                                           QString::fromLatin1(c.tag));
        EXPECT_EQ(params.m_outputPath, QString::fromLatin1(c.expected)) << c.path;
    }
}

TEST_F(SyncResaveTest, ANameTakenOnDiskIsAskedForNotWrittenOver) {
    CPlaybackView* first = Add({"shot{x}.raw", 1000, 1000});
    CPlaybackView* second = Add({"shot{y}.raw", 1000, 1000});
    const QString taken = WorkPath("Resave shot{v2}.avi");
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    const QString other = WorkPath("other.avi");
    // The first answer accepts the proposal; the second answers the question that the taken name
    // raises.
    m_saves.answers = {QString(), other};
    CSyncResavePass::Options options;
    options.askFirst = true;
    CSyncResavePass pass(m_group, options);
    pass.SaveFrame(FrameOf(first));
    pass.SaveFrame(FrameOf(second));
    // The second video is asked about with its taken tagged name proposed, rather than being saved
    // over it.
    EXPECT_EQ(m_saves.proposals, QStringList({WorkPath("Resave shot.avi"), taken}));
    ASSERT_EQ(m_saves.saved.size(), 2u);
    EXPECT_EQ(m_saves.saved[1].m_outputPath, other);
    // The existing file still holds what was written before the pass.
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep");
}

// Saved to a folder twice, the second time over the files of the first: each save asks for the
// compression once, and every file of it, new or replaced, is written with it. The first file
// is proposed under the name it is written as; once the user agreed to replace the files of the
// second save, only that first question comes.
TEST_F(SyncResaveTest, ACompressionChosenOnceServesEveryFileOfTheSave) {
    CPlaybackView* first = Add({"shot{x}.raw", 1000, 1000});
    CPlaybackView* second = Add({"shot{y}.raw", 1000, 1000});
    const QString codecs[2] = {QStringLiteral("FFV1 Lossless"), QStringLiteral("MJPEG")};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        m_saves = VideoSaves();
        m_saves.codec = codecs[run];
        m_saves.answers = {QString()};
        CSyncResavePass::Options options;
        // On the second run the pass is told that both names were agreed for replacement, so
        // overwriting them raises no further question.
        if (run == 1)
            options.replaceAgreed = {WorkPath("project/event{v1}.avi"),
                                     WorkPath("project/event{v2}.avi")};
        options.entry = CSyncResavePass::Entry::kToFolder;
        options.askFirst = true;
        options.tags = true;
        options.folder = WorkPath("project");
        options.name = QStringLiteral("event");
        ASSERT_TRUE(QDir().mkpath(options.folder));
        CSyncResavePass pass(m_group, options);
        pass.SaveFrame(FrameOf(first));
        pass.SaveFrame(FrameOf(second));
        // The single answer was consumed, so exactly one question came.
        EXPECT_TRUE(m_saves.answers.empty()) << m_saves.answers.size() << " questions not asked";
        EXPECT_EQ(m_saves.proposals, QStringList{WorkPath("project/event{v1}.avi")});
        EXPECT_EQ(m_saves.codecQuestions, 1);
        ASSERT_EQ(m_saves.saved.size(), 2u);
        for (const CSaveVideoParams& saved : m_saves.saved)
            EXPECT_EQ(saved.m_codecName, codecs[run]) << saved.m_outputPath.toStdString();
        EXPECT_EQ(pass.GetOutputs(), QStringList({WorkPath("project/event{v1}.avi"),
                                                  WorkPath("project/event{v2}.avi")}));
    }
}

// A first name typed with its tag, as the dialog proposed it, or without: every output carries
// its own tag once.
TEST_F(SyncResaveTest, ANameTypedWithOrWithoutItsTagGetsItOnce) {
    CPlaybackView* first = Add({"shot{x}.raw", 1000, 1000});
    CPlaybackView* second = Add({"shot{y}.raw", 1000, 1000});
    ASSERT_TRUE(QDir().mkpath(WorkPath("project")));
    for (const char* typed : {"project/mine{v1}.avi", "project/mine.avi"}) {
        SCOPED_TRACE(typed);
        m_saves = VideoSaves();
        // The one answer is the typed name, which replaces the proposal.
        m_saves.answers = {WorkPath(QString::fromLatin1(typed))};
        CSyncResavePass::Options options;
        options.entry = CSyncResavePass::Entry::kToFolder;
        options.askFirst = true;
        options.tags = true;
        options.folder = WorkPath("project");
        options.name = QStringLiteral("event");
        CSyncResavePass pass(m_group, options);
        pass.SaveFrame(FrameOf(first));
        pass.SaveFrame(FrameOf(second));
        EXPECT_EQ(pass.GetOutputs(), QStringList({WorkPath("project/mine{v1}.avi"),
                                                  WorkPath("project/mine{v2}.avi")}));
        // Removed so the next typed name does not find them taken and raise a question the script
        // cannot answer.
        QFile::remove(WorkPath("project/mine{v1}.avi"));
        QFile::remove(WorkPath("project/mine{v2}.avi"));
    }
}

TEST_F(SyncResaveTest, NotesFollowTheRecordingOnlyOnceItIsSaved) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        m_group = NewGroup();
        const QString folder = fails ? QStringLiteral("failing") : QStringLiteral("saving");
        // 100 frames per second, kept from frame 100 to 199.
        CPlaybackView* video = Add({qPrintable(folder + "/take.raw"), 100, 200, 100, 199, 0});
        CRecordingNotes* notes = m_group->GetVideoNotes(m_group->GetVideoCount() - 1);
        ASSERT_NE(notes, nullptr);
        // Frame 90 lies before the in point; 120 and 150 lie inside it.
        for (const int frame : {90, 120, 150})
            notes->SetFrameNote(frame, QStringLiteral("note %1").arg(frame));
        const QString output = WorkPath(folder + "/out.raw");
        m_saves = VideoSaves();
        m_saves.answers = {output};
        m_saves.fail = fails;

        CSyncResavePass::Options options;
        options.askFirst = true;
        // Makes the saved file join the group as a new video.
        options.addToGroup = 1;
        CSyncResavePass pass(m_group, options);
        pass.SaveFrame(FrameOf(video));

        const QString side = WorkPath(folder + "/out.ntv");
        EXPECT_EQ(pass.GetFailedCount(), fails ? 1 : 0);
        // The notes side file next to the output exists only after a successful save.
        EXPECT_EQ(QFile::exists(side), !fails);
        EXPECT_EQ(m_group->GetVideoCount(), fails ? 1 : 2) << "the saved file joins the group";
        if (fails)
            continue;
        CRecordingNotes back;
        back.ResetAll(100, 0);
        CNotesFile().ReadVideoNotes(output, back, 100);
        // Only the two notes inside the kept frames are written, renumbered from the in point: 120
        // becomes 20 and 150 becomes 50.
        EXPECT_EQ(back.FrameSet().CountSet(), 2);
        QString text;
        EXPECT_TRUE(back.GetFrameNote(20, &text));
        EXPECT_EQ(text, "note 120");
        // The notes were there when the saved file joined the group.
        CRecordingNotes* joined = m_group->GetVideoNotes(1);
        ASSERT_NE(joined, nullptr);
        EXPECT_TRUE(joined->GetFrameNote(50, &text));
        EXPECT_EQ(text, "note 150");
    }
}

TEST_F(SyncResaveTest, OneCheckedWindowKeepsItsNameAndCancelSavesNothing) {
    CPlaybackView* first = Add({"shot{x}.raw", 1000, 1000});
    CPlaybackView* second = Add({"shot{y}.raw", 500, 500});
    ASSERT_TRUE(first && second);

    // The list starts with the window the title names; all but it are unchecked.
    QStringList rows;
    // Armed before ResaveGroup because the list comes up inside that call; the action records each
    // row's text and unchecks every row after the first.
    WhenListShows(
        [&](QWidget* w) {
            auto* tree = w->findChild<QTreeWidget*>();
            ASSERT_NE(tree, nullptr);
            for (int row = 0; row < tree->topLevelItemCount(); ++row) {
                rows << tree->topLevelItem(row)->text(0);
                if (row > 0)
                    tree->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
            }
        },
        QStringLiteral("OK"));
    m_saves.answers = {QString()};
    // The title passed is the second window's, so the list starts with that window.
    EXPECT_TRUE(m_group->ResaveGroup(0, 0, 0, 0, 0, 0, 0, second->GetDocumentTitle()));
    EXPECT_EQ(rows, QStringList({"shot{y}.raw", "shot{x}.raw"}));
    ASSERT_EQ(m_saves.saved.size(), 1u);
    EXPECT_EQ(m_saves.saved[0].m_outputPath, WorkPath("Resave shot.avi"))
        << "a single window is saved without a tag";

    m_saves = VideoSaves();
    // Cancel on the list: the save returns FALSE and the controller is never reached.
    WhenListShows([](QWidget*) {}, QStringLiteral("Cancel"));
    EXPECT_FALSE(m_group->ResaveGroup(0, 0, 0, 0, 0, 0, 0, QString()));
    EXPECT_TRUE(m_saves.saved.empty());
}

TEST_F(SyncResaveTest, SavingToAFolderReportsAFailedDataSave) {
    struct Case {
        const char* answer;
        bool ok;
    };
    // The second answer names a folder that was never made, so the data save fails.
    const Case cases[] = {{"out.mdat", true}, {"missing/out.mdat", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        m_group = NewGroup();
        Add({"take.mdat", 1000, 100});
        WhenListShows([](QWidget*) {}, QStringLiteral("OK"));
        const QString answer = WorkPath(QString::fromLatin1(c.answer));
        // Data members are asked through the program's file dialog, which the prompter answers,
        // not through the scripted controller.
        Prompter().AnswerFileDialog({answer});
        if (!c.ok)
            Prompter().ExpectMessageBox(QStringLiteral("Could not save data file."), IDOK);
        QStringList outputs;
        EXPECT_EQ(m_group->SaveGroupToFolder(WorkDir(), QStringLiteral("Event"), &outputs),
                  c.ok ? TRUE : FALSE);
        EXPECT_EQ(outputs, c.ok ? QStringList{answer} : QStringList());
        const FileDialogPrompt& asked = Prompter().FilePrompts().back();
        EXPECT_EQ(asked.title, "Save Data File : take");
        // The proposal is the event name given to SaveGroupToFolder, inside the folder given.
        EXPECT_EQ(asked.fileName, WorkPath("Event.mdat"));
    }
}

TEST_F(SyncResaveTest, DeviceMemoryIsSavedToTheOneStepSaveFolder) {
    struct Case {
        bool folderSet;
        bool asked;
    };
    // With a one-step save folder set, the memory video is saved there under the device name
    // without a question; without a folder it is asked and saved under the answer.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.folderSet);
        m_group = NewGroup();
        CPlaybackView* memory = AddDeviceVideo(QStringLiteral("Cam1"), {"", 100, 200});
        ASSERT_NE(memory, nullptr);
        const QString folder = WorkPath(QStringLiteral("snaps"));
        QDir().mkpath(folder);
        SetSnapkeepFolder(c.folderSet ? folder : QString());
        m_saves = VideoSaves();
        const QString chosen = WorkPath(QStringLiteral("chosen.avi"));
        if (c.asked)
            m_saves.answers = {chosen};
        EXPECT_TRUE(m_group->SaveGroupFromDeviceMemory(0, 1, 0, 0, 0, 0));
        ASSERT_EQ(m_saves.saved.size(), 1u);
        EXPECT_EQ(m_saves.saved[0].m_outputPath, c.asked ? chosen : folder + "/Cam1.avi");
        EXPECT_EQ(m_saves.proposals.size(), c.asked ? 1 : 0);
    }
}

TEST_F(SyncResaveTest, SavingFromDeviceMemoryWarnsOnlyAboutFilesLeftOut) {
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile);
        m_group = NewGroup();
        AddDeviceVideo(QStringLiteral("Cam1"), {"", 100, 200});
        if (withFile) {
            Add({"take.raw", 100, 200});
            // The warning is expected only in the case that has a file member.
            Prompter().ExpectMessageBox(
                QStringLiteral("You are saving a play group from device memory. This \ngroup "
                               "also contains videos or data from file. These\nfiles will not "
                               "be re-saved nor listed in the new group \nfile."),
                IDOK);
        }
        m_saves = VideoSaves();
        // The single question is cancelled, yet the save still returns TRUE.
        m_saves.answers = {std::nullopt};
        EXPECT_TRUE(m_group->SaveGroupFromDeviceMemory(0, 1, 0, 0, 1, 0));
        EXPECT_EQ(m_saves.proposals.size(), 1u) << "the file member is not saved";
    }
}

namespace {

// The device layer, as far as a save tells it that a device's recording is safe on disk.
class CSavedRecordings : public IDeviceMemory {
public:
    // Only SetRecordingSaved matters to these tests; the lookups find nothing and return empty
    // results.
    bool FindDevice(const CDeviceId&, int*, QString*) override { return false; }
    CFrameSourcePtr GetLatestRecording(const CDeviceId&) override { return CFrameSourcePtr(); }
    CSharedRef<CSensorDataSet> CopyMemory(const CDeviceId&) override {
        return CSharedRef<CSensorDataSet>();
    }
    void SetRecordingSaved(const CDeviceId& id, const CFrameSource* recording) override {
        // Records each report, in order, as the device id's text together with the recording
        // pointer.
        saved.push_back({id.ToString(), recording});
    }
    std::vector<std::pair<QString, const CFrameSource*>> saved;
};

}  // namespace

// Whether the group saves the playbacks of device memory alone or with the group, a save of
// every frame tells the device that its recording is saved (so that nothing asks about it any
// more); a save of the part between the in and out points leaves the question to be asked.
TEST_F(SyncResaveTest, OnlyASaveOfEveryFrameCountsADevicesRecordingAsSaved) {
    CSavedRecordings devices;
    CMeasurementFormDoc::SetDeviceMemory(&devices);
    // Each save in a folder of its own, so that no name is taken.
    QString folder;
    // Both are set per run before the save; the lambdas read them through their reference
    // captures.
    QString output;
    int run = 0;
    struct Path {
        const char* name;
        std::function<void()> save;
    };
    const Path paths[] = {
        {"Playback/Save All Playbacks from Device Memory",
         [&] { EXPECT_TRUE(m_group->SaveGroupFromDeviceMemory(0, 1, 0, 0, 0, 0)); }},
        {"File/Save, re-saving the playbacks from memory",
         [&] {
             Prompter().ExpectMessageBox(
                 QStringLiteral("This play project contains one (or more) playback from device "
                                "memory. Save the playback(s) from memory?"),
                 IDYES);
             WhenListShows([](QWidget*) {}, QStringLiteral("OK"));
             // Set inside the save because m_saves is reset just before the save is called.
             m_saves.answers = {output};
             EXPECT_TRUE(m_group->DoSave(folder + QStringLiteral("/session.playgrp"), TRUE));
         }},
    };
    for (const Path& path : paths) {
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(testing::Message() << path.name << (whole ? ", every frame" : ", a part"));
            folder = WorkPath(QStringLiteral("save%1").arg(++run));
            QDir().mkpath(folder);
            SetSnapkeepFolder(folder);
            output = folder + QStringLiteral("/kept.raw");
            m_group = NewGroup();
            CPlaybackView* memory = AddDeviceVideo(
                QStringLiteral("Cam1"), whole ? Member{"", 100, 200} : Member{"", 100, 200, 2, 5});
            ASSERT_NE(memory, nullptr);
            const CFrameSource* recording = m_group->GetVideoSource(0);
            devices.saved.clear();
            m_saves = VideoSaves();
            path.save();
            ASSERT_EQ(m_saves.saved.size(), 1u) << "nothing saved";
            const CSaveVideoParams& saved = m_saves.saved[0];
            // CoversAll against the recording's frame count tells whether the save took every
            // frame.
            EXPECT_EQ(saved.CoversAll(recording->GetFrameCount()), whole)
                << saved.m_firstFrame << ".." << saved.m_lastFrame;
            using Told = std::vector<std::pair<QString, const CFrameSource*>>;
            // A save of every frame must tell the device once, with its id and the same source; a
            // save of a part tells it nothing.
            const Told told = whole ? Told{{CDeviceId(3, 0, 1).ToString(), recording}} : Told{};
            EXPECT_EQ(devices.saved, told);
            // Closed unmodified, so each run's group is gone before the next run makes its own.
            m_group->SetModifiedFlag(FALSE);
            m_group->OnCloseDocument();
        }
    }
    // Cleared so that no later test reaches the local object after it is destroyed.
    CMeasurementFormDoc::SetDeviceMemory(nullptr);
}

TEST_F(SyncResaveTest, SavingTheGroupOffersToResaveDeviceMemoryFirst) {
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        m_group = NewGroup();
        AddDeviceVideo(QStringLiteral("Cam1"), {"", 100, 200});
        Add({"take.raw", 100, 200});
        // The work folder serves as the one-step folder, so the proposal lands there.
        SetSnapkeepFolder(WorkDir());
        Prompter().ExpectMessageBox(
            QStringLiteral("This play project contains one (or more) playback from device "
                           "memory. Save the playback(s) from memory?"),
            answer);
        m_saves = VideoSaves();
        // Saved as a recording the group can open, so that it joins the group.
        const QString saved = WorkPath(QStringLiteral("Cam1.raw"));
        if (answer == IDYES) {
            WhenListShows([](QWidget*) {}, QStringLiteral("OK"));
            m_saves.answers = {saved};
        }
        const QString groupFile = WorkPath(QStringLiteral("session.playgrp"));
        EXPECT_TRUE(m_group->DoSave(groupFile, TRUE));
        EXPECT_TRUE(QFile::exists(groupFile));
        // Answering No still writes the group file but re-saves nothing.
        EXPECT_EQ(m_saves.saved.size(), answer == IDYES ? 1u : 0u);
        if (answer == IDYES) {
            // The question proposes the device name as an AVI in that folder; the answer switches
            // to .raw.
            EXPECT_EQ(m_saves.proposals, QStringList{WorkPath("Cam1.avi")});
            EXPECT_EQ(m_saves.saved[0].m_outputPath, saved);
        }
    }
}

}  // namespace
