// The play group's playbacks close while the group stays: for the next recording (Record >
// "Close Playbacks and Rearm", Record > Zero, Bracket, Save, Re-Arm), or for a file opened into
// the group that closes the others first. And Window > Close All Windows, closing the group or
// closing the project closes the group with them. Every question about the user's work (a video's
// tracking points and annotations, its notes, the group file) comes before anything closes: Cancel
// keeps every window and the work, to be asked about again; Yes saves it; No lets it go.

#include "app/SpanrecApp.h"
#include "app/SplashWnd.h"
#include "app/tests/ProgramFolderTest.h"
#include "groups/GeneralDoc.h"
#include "groups/GeneralFrame.h"
#include "groups/GeneralView.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/RecordingNotes.h"
#include "platform/com/ComVariant.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/View.h"
#include "shell/MainFrame.h"
#include "tracking/VideoAnalysis.h"
#include "tracking/tests/TrackingImages.h"
#include "views/AnnotateDoc.h"
#include "views/DrawRect.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <string>
#include <vector>

namespace {

// Run drives each flow, and the after-checks in the test choose per flow which window or state to
// inspect.
enum class Flow {
    ClosePlaybacksRearm,
    ZeroBracketSaveRearm,
    OpenIntoGroup,
    CloseAllWindows,
    ClosePlayGroup,
    CloseProject
};
// What the user changed: GroupFile is a change of the group's own list.
enum class Work { Tracking, Annotations, Notes, GroupFile };
// YesButTheWriteFails: the file the answer writes cannot be written.
enum class Answer { Yes, No, Cancel, YesButTheWriteFails };

// A row is one flow, one change and one answer; kCases lists the rows that are tested, not every
// combination.
struct Case {
    Flow flow;
    Work work;
    Answer answer;
};

// YesButTheWriteFails presses Yes just as Yes does: the failure comes from the blocked target
// file, not from the button.
int IdOf(Answer answer) {
    return answer == Answer::No ? IDNO : answer == Answer::Cancel ? IDCANCEL : IDYES;
}

class PlaybacksCloseQuestionsTest : public ProgramFolderTest,
                                    public ::testing::WithParamInterface<Case> {
protected:
    // The value is written to the main frame as a LONG variant; a failed ASSERT here ends only
    // this helper, although gtest still records it as a failure.
    void SetSetting(const char* key, LONG value) {
        auto* frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->SetSetting(QString::fromLatin1(key), CComVariant(value), -1), S_OK);
    }

    // The frame callback ignores its int and returns 32*24 bytes that all hold 0x40, so every
    // frame is the same.
    static bool WriteRecording(const QString& path) {
        return WriteRawRecording(path, 32, 24, 8, 3,
                                 [](int) { return QByteArray(32 * 24, '\x40'); });
    }

    // Each flow starts with one command, file open or WM_CLOSE; pumping and then delivering
    // deferred deletes make sure the windows it closed are destroyed before the test checks life
    // tokens.
    void Run(Flow flow) {
        switch (flow) {
            case Flow::ClosePlaybacksRearm:
                m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_CLOSE_PLAYBACKS_REARM, 0);
                break;
            case Flow::ZeroBracketSaveRearm:
                m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_ZERO_BRACKET_SAVE_REARM, 0);
                break;
            case Flow::OpenIntoGroup:
                // This branch relies on the bOpenInExisting and bCloseOthersFirst settings set by
                // the test; the later check expects the group to hold just one video afterwards.
                m_app.OpenDocumentFile(m_other);
                break;
            case Flow::CloseAllWindows:
                m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_WINDOW_CLOSE_ALL, 0);
                break;
            case Flow::ClosePlayGroup:
                // m_groupFrame and m_projectFrame are null until the test body sets them, so Run
                // must be called only after that.
                m_groupFrame->SendMessage(WM_CLOSE);
                break;
            case Flow::CloseProject:
                m_projectFrame->SendMessage(WM_CLOSE);
                break;
        }
        Pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The second recording, which only the OpenIntoGroup flow opens.
    QString m_other;
    // Both frames are set by the test body and read only by Run's close-group and close-project
    // branches.
    CFrameWnd* m_projectFrame = nullptr;
    CFrameWnd* m_groupFrame = nullptr;
};

TEST_P(PlaybacksCloseQuestionsTest, EveryQuestionComesBeforeAnythingCloses) {
    const Case c = GetParam();
    ASSERT_TRUE(m_app.InitInstance());
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    // The settings are written before any project is opened.
    SetSetting("AppBehave:bRecordAfterSave", 1);
    SetSetting("AppBehave:bOpenInExisting", 1);
    SetSetting("AppBehave:bCloseOthersFirst", 1);
    const QString recording = m_folder + "/take.raw";
    m_other = m_folder + "/next.raw";
    ASSERT_TRUE(WriteRecording(recording));
    ASSERT_TRUE(WriteRecording(m_other));

    CGeneralDoc* project = nullptr;
    CMeasurementFormDoc* group = OpenProject(recording, &project);
    ASSERT_NE(group, nullptr);
    CView* groupView = project->FindPlayGroupView();
    ASSERT_EQ(group->GetVideoCount(), 1);
    auto* projectFrame = dynamic_cast<CGeneralFrame*>(project->GetProjectView()->GetParentFrame());
    ASSERT_NE(projectFrame, nullptr);
    m_projectFrame = projectFrame;
    // The project's token is taken early, while the frame is certain to exist; it is checked only
    // in the CloseProject flow.
    const std::weak_ptr<bool> projectAlive = projectFrame->GetLifeToken();
    // The user shows the play group, as its button does: re-arming turns to the devices.
    projectFrame->SetGroupMode(kPlayGroupMode);
    Pump();
    // The re-arm checks expect kRecordGroupMode afterwards, so the mode has to start as play for
    // that change to show.
    ASSERT_EQ(projectFrame->GetGroupMode(), kPlayGroupMode);
    // Tracking points are set on video 0's analysis, which must be a CVideoAnalysis; the notes
    // come from the group for the same video index.
    auto* analysis = dynamic_cast<CVideoAnalysis*>(group->GetVideoAnalysis(0));
    ASSERT_NE(analysis, nullptr);
    CVidView* video = OnlyVideoView();
    ASSERT_NE(video, nullptr);
    CAnnotateDoc* annotations = video->GetStreamWnd()->GetAnnotateDoc();
    ASSERT_NE(annotations, nullptr);
    CRecordingNotes* notes = group->GetVideoNotes(0);
    ASSERT_NE(notes, nullptr);
    // These tokens are taken now and tell afterwards whether the video frame and the group frame
    // were destroyed.
    const std::weak_ptr<bool> videoAlive = video->GetParentFrame()->GetLifeToken();
    m_groupFrame = groupView->GetParentFrame();
    const std::weak_ptr<bool> groupAlive = m_groupFrame->GetLifeToken();

    // The user's change, and the one question about it.
    QString saved;
    // Each branch makes one kind of work dirty and scripts its question with the row's answer;
    // saved holds the file that a Yes would write, and stays empty for GroupFile.
    switch (c.work) {
        case Work::Tracking:
            ASSERT_EQ(analysis->GetFeatureSet().SetPointAndRegion(1, 0, 10, 10, 5, 5, 16, 16),
                      S_OK);
            Prompter().ExpectMessageBox(
                QStringLiteral("The tracking points or measurement lines of %1 have changed "
                               "since they were last saved.\nSave the tracking data before "
                               "closing?")
                    .arg(analysis->GetFileName()),
                IdOf(c.answer));
            // Only Yes gets a file dialog, answered with chosen.trk; for every other answer saved
            // is still set, so the check confirms that no file appeared.
            saved = m_folder + "/chosen.trk";
            if (c.answer == Answer::Yes)
                Prompter().AnswerFileDialog({saved});
            break;
        case Work::Annotations: {
            annotations->GetObjectList()->push_back(new CDrawRect);
            annotations->SetModifiedFlag(TRUE);
            const QString name = annotations->GetName().isEmpty() ? annotations->GetPathName()
                                                                  : annotations->GetName();
            Prompter().ExpectMessageBox(QStringLiteral("Annotations have been modified for %1.\n"
                                                       "Would you like to save your changes "
                                                       "before closing?")
                                            .arg(name),
                                        IdOf(c.answer));
            // Yes saves to DefaultAnnotationPath(name) and confirms with a box answered OK.
            saved = CAnnotateDoc::DefaultAnnotationPath(name);
            if (c.answer == Answer::Yes)
                Prompter().ExpectMessageBox(
                    QStringLiteral("Annotations successfully saved to file %1.").arg(saved), IDOK);
            break;
        }
        case Work::Notes:
            // Setting a global note must mark the notes modified, or the close would have nothing
            // to ask about.
            ASSERT_TRUE(notes->SetGlobalNote(QStringLiteral("wind from the left")));
            ASSERT_TRUE(notes->IsModified());
            Prompter().ExpectMessageBox(
                QStringLiteral("Save changes to the notes of %1?").arg(recording), IdOf(c.answer));
            // The check expects the notes to be written as take.ntv in the folder when the answer
            // is Yes.
            saved = m_folder + "/take.ntv";
            // A directory made at the notes path makes the write fail; the error box is answered
            // OK, and the test then expects every window to be kept.
            if (c.answer == Answer::YesButTheWriteFails) {
                // A folder stands where the notes go.
                ASSERT_TRUE(QDir().mkdir(saved));
                Prompter().ExpectMessageBox(QStringLiteral("Could not create binary file."), IDOK);
            }
            break;
        case Work::GroupFile:
            // Setting the group's modified flag directly stands for a change of its list; saved
            // stays empty, so no file is checked.
            group->SetModifiedFlag(TRUE);
            Prompter().ExpectMessageBox(
                QStringLiteral("Save changes to %1?").arg(group->GetTitle()), IdOf(c.answer));
            break;
    }
    // This guards the table: a Yes row needs a path to check, and GroupFile has none, so such a
    // row fails here.
    ASSERT_FALSE(saved.isEmpty() && c.answer == Answer::Yes) << "no Yes row for this change";
    Run(c.flow);

    // The question came once (the prompter fails on any other one), before anything closed.
    const bool kept = c.answer == Answer::Cancel || c.answer == Answer::YesButTheWriteFails;
    EXPECT_EQ(videoAlive.expired(), !kept) << "the video window closed";
    // In the failing-write row the path is a directory, so isFile is false, as the expectation
    // requires.
    if (!saved.isEmpty()) {
        EXPECT_EQ(QFileInfo(saved).isFile(), c.answer == Answer::Yes);
    }
    // Re-arming reaches kRecordGroupMode, and OpenIntoGroup swaps the video for m_other, only when
    // nothing was kept; otherwise the play mode and the first recording remain.
    switch (c.flow) {
        case Flow::ClosePlaybacksRearm:
        case Flow::ZeroBracketSaveRearm:
            EXPECT_EQ(projectFrame->GetGroupMode(), kept ? kPlayGroupMode : kRecordGroupMode)
                << "the devices were re-armed";
            break;
        case Flow::OpenIntoGroup:
            ASSERT_EQ(group->GetVideoCount(), 1);
            EXPECT_EQ(group->GetVideoPath(0), kept ? recording : m_other);
            break;
        case Flow::CloseAllWindows:
        case Flow::ClosePlayGroup:
            EXPECT_EQ(groupAlive.expired(), !kept) << "the play group closed";
            break;
        case Flow::CloseProject:
            EXPECT_EQ(projectAlive.expired(), !kept) << "the project closed";
            break;
    }
    // The kept work is checked again only while the video exists, since analysis, annotations and
    // notes belong to it.
    if (!kept || videoAlive.expired())
        return;
    // The kept work is asked about again.
    switch (c.work) {
        case Work::Tracking:
            EXPECT_TRUE(analysis->IsTrackingModified());
            break;
        case Work::Annotations:
            EXPECT_TRUE(annotations->IsModified());
            break;
        case Work::Notes:
            EXPECT_TRUE(notes->IsModified());
            break;
        case Work::GroupFile:
            EXPECT_TRUE(group->IsModified());
            break;
    }
}

// There are 21 rows. GroupFile appears only with CloseAllWindows, and Yes never appears with
// GroupFile, as the guard in the test requires.
const Case kCases[] = {
    {Flow::ClosePlaybacksRearm, Work::Tracking, Answer::Cancel},
    {Flow::ClosePlaybacksRearm, Work::Annotations, Answer::Cancel},
    {Flow::ClosePlaybacksRearm, Work::Notes, Answer::Cancel},
    {Flow::ClosePlaybacksRearm, Work::Tracking, Answer::No},
    {Flow::ClosePlaybacksRearm, Work::Annotations, Answer::Yes},
    {Flow::ClosePlaybacksRearm, Work::Notes, Answer::Yes},
    {Flow::ClosePlaybacksRearm, Work::Notes, Answer::YesButTheWriteFails},
    {Flow::ZeroBracketSaveRearm, Work::Tracking, Answer::Cancel},
    {Flow::ZeroBracketSaveRearm, Work::Annotations, Answer::Cancel},
    {Flow::ZeroBracketSaveRearm, Work::Notes, Answer::No},
    {Flow::OpenIntoGroup, Work::Tracking, Answer::Cancel},
    {Flow::OpenIntoGroup, Work::Annotations, Answer::Cancel},
    {Flow::OpenIntoGroup, Work::Notes, Answer::Cancel},
    {Flow::OpenIntoGroup, Work::Annotations, Answer::No},
    {Flow::OpenIntoGroup, Work::Notes, Answer::Yes},
    {Flow::CloseAllWindows, Work::GroupFile, Answer::Cancel},
    {Flow::CloseAllWindows, Work::GroupFile, Answer::No},
    {Flow::ClosePlayGroup, Work::Annotations, Answer::Cancel},
    {Flow::ClosePlayGroup, Work::Annotations, Answer::No},
    {Flow::CloseProject, Work::Annotations, Answer::Cancel},
    {Flow::CloseProject, Work::Annotations, Answer::No},
};

// The name joins flow, work and answer, for example OpenIntoGroupNotesYes; the arrays are indexed
// by enum value, so they must stay in enum order.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const flows[] = {"ClosePlaybacksRearm", "ZeroBracketSaveRearm",
                                        "OpenIntoGroup",       "CloseAllWindows",
                                        "ClosePlayGroup",      "CloseProject"};
    static const char* const works[] = {"Tracking", "Annotations", "Notes", "GroupFile"};
    static const char* const answers[] = {"Yes", "No", "Cancel", "YesButTheWriteFails"};
    return std::string(flows[static_cast<int>(info.param.flow)]) +
           works[static_cast<int>(info.param.work)] + answers[static_cast<int>(info.param.answer)];
}

INSTANTIATE_TEST_SUITE_P(FlowsChangesAnswers, PlaybacksCloseQuestionsTest,
                         ::testing::ValuesIn(kCases), CaseName);

}  // namespace
