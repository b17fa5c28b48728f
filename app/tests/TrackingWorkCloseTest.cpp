// A video's tracking points are no part of its play group's file: every way the user closes the
// video asks about them once, and the answer saves them, drops them or keeps everything open.

#include "app/SpanrecApp.h"
#include "app/SplashWnd.h"
#include "app/tests/ProgramFolderTest.h"
#include "groups/GeneralDoc.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/View.h"
#include "shell/VidraFrameWnd.h"
#include "tracking/VideoAnalysis.h"
#include "tracking/tests/TrackingImages.h"
#include "views/VidView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>

#include <memory>
#include <string>
#include <vector>

namespace {

// The seven ways a user can close the video, each carried out by Close.
enum class ClosePath {
    VideoWindow,
    GroupClose,
    ProjectClose,
    CloseAll,
    CloseAllGroups,
    MainWindow,
    FileExit
};
// Unchanged: no point was set, so nobody may be asked.
enum class Answer { Unchanged, Yes, YesThenCancelTheFileDialog, No, Cancel };

// One test instance: a way of closing paired with the answer given to the tracking question.
struct Case {
    ClosePath path;
    Answer answer;
};

// Parameterised over every Case that AllCases builds.
class TrackingWorkCloseTest : public ProgramFolderTest, public ::testing::WithParamInterface<Case> {
protected:
    // After the close, the event loop is pumped and deferred deletes are delivered. This way,
    // windows removed through deleteLater are really gone before the life token is checked.
    void Close(ClosePath path, CGeneralDoc* project, CFrameWnd* groupFrame, CFrameWnd* videoFrame) {
        switch (path) {
            case ClosePath::VideoWindow:
                videoFrame->SendMessage(WM_CLOSE);
                break;
            case ClosePath::GroupClose:
                groupFrame->SendMessage(WM_CLOSE);
                break;
            // Closing the frame of the project's first view closes the project.
            case ClosePath::ProjectClose: {
                POSITION pos = project->GetFirstViewPosition();
                project->GetNextView(pos)->GetParentFrame()->SendMessage(WM_CLOSE);
                break;
            }
            case ClosePath::CloseAll:
                m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_WINDOW_CLOSE_ALL, 0);
                break;
            case ClosePath::CloseAllGroups:
                m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_WINDOW_CLOSE_ALL_GROUPS, 0);
                break;
            case ClosePath::MainWindow:
                m_app.m_pMainWnd->SendMessage(WM_CLOSE);
                break;
            case ClosePath::FileExit:
                // File Exit goes through the application's command routing, not through the main
                // window.
                m_app.OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, nullptr);
                break;
        }
        Pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_P(TrackingWorkCloseTest, ClosingTheVideoAsksOnceAboutItsTrackingPoints) {
    const Case c = GetParam();
    ASSERT_TRUE(m_app.InitInstance());
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    const QString recording = m_folder + "/take.raw";
    ASSERT_TRUE(WriteRawRecording(recording, 32, 24, 8, 3,
                                  [](int) { return QByteArray(32 * 24, '\x40'); }));

    CGeneralDoc* project = nullptr;
    CMeasurementFormDoc* group = OpenProject(recording, &project);
    ASSERT_NE(group, nullptr);
    CView* groupView = project->FindPlayGroupView();
    ASSERT_EQ(group->GetVideoCount(), 1);
    auto* analysis = dynamic_cast<CVideoAnalysis*>(group->GetVideoAnalysis(0));
    ASSERT_NE(analysis, nullptr);
    CVidView* video = OnlyVideoView();
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->GetAnalysisOverlays(), analysis);
    const std::weak_ptr<bool> videoAlive = video->GetParentFrame()->GetLifeToken();

    const QString saved = m_folder + "/chosen.trk";
    // Close All Groups first asks for confirmation, which is answered Yes before the tracking
    // question comes.
    if (c.path == ClosePath::CloseAllGroups)
        Prompter().ExpectMessageBox(
            QStringLiteral("Closing all groups will close all video and data windows.  Continue?"),
            IDYES);
    if (c.answer != Answer::Unchanged) {
        // A point is set only when an answer is expected, which marks the tracking work as
        // changed.
        ASSERT_EQ(analysis->GetFeatureSet().SetPointAndRegion(1, 0, 10, 10, 5, 5, 16, 16), S_OK);
        // Both Yes variants answer IDYES; they differ only in the file dialog that follows.
        const int answer = c.answer == Answer::No       ? IDNO
                           : c.answer == Answer::Cancel ? IDCANCEL
                                                        : IDYES;
        Prompter().ExpectMessageBox(
            QStringLiteral("The tracking points or measurement lines of %1 have changed since "
                           "they were last saved.\nSave the tracking data before closing?")
                .arg(analysis->GetFileName()),
            answer);
        // Yes names the file to save to; the empty list in the next case is a cancelled save
        // dialog.
        if (c.answer == Answer::Yes)
            Prompter().AnswerFileDialog({saved});
        if (c.answer == Answer::YesThenCancelTheFileDialog)
            Prompter().AnswerFileDialog({});
    }
    Close(c.path, project, groupView->GetParentFrame(), video->GetParentFrame());

    // The question came once (the prompter fails on any other one).
    const bool kept = c.answer == Answer::Cancel || c.answer == Answer::YesThenCancelTheFileDialog;
    EXPECT_EQ(videoAlive.expired(), !kept) << "the video window closed";
    EXPECT_EQ(QFile::exists(saved), c.answer == Answer::Yes);
    if (kept) {
        // The kept work must still count as changed, so the next close asks about it again.
        EXPECT_TRUE(analysis->IsTrackingModified()) << "the kept work is asked about again";
    }
}

// All 7 paths times 5 answers, 35 cases, grouped by path.
std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (ClosePath path : {ClosePath::VideoWindow, ClosePath::GroupClose, ClosePath::ProjectClose,
                           ClosePath::CloseAll, ClosePath::CloseAllGroups, ClosePath::MainWindow,
                           ClosePath::FileExit})
        for (Answer answer : {Answer::Unchanged, Answer::Yes, Answer::YesThenCancelTheFileDialog,
                              Answer::No, Answer::Cancel})
            cases.push_back({path, answer});
    return cases;
}

// The arrays are indexed by the enum values, so their order must match the two enum declarations.
// For example, FileExit with Cancel gives "FileExitCancel".
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const paths[] = {"VideoWindow",    "GroupClose", "ProjectClose", "CloseAll",
                                        "CloseAllGroups", "MainWindow", "FileExit"};
    static const char* const answers[] = {"Unchanged", "Yes", "YesThenCancelTheFileDialog", "No",
                                          "Cancel"};
    return std::string(paths[static_cast<int>(info.param.path)]) +
           answers[static_cast<int>(info.param.answer)];
}

INSTANTIATE_TEST_SUITE_P(EveryCloseEveryAnswer, TrackingWorkCloseTest,
                         ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
