// Closing asks once per document about the work a file would store: the annotations of a video
// once whatever the answer, and the group's "Save changes to ...?" only after a change its file
// would hold; a display change or a member the user closed again is none.

#include "app/SpanrecApp.h"
#include "app/SplashWnd.h"
#include "app/tests/ProgramFolderTest.h"
#include "groups/FrameParentingView.h"
#include "groups/GeneralDoc.h"
#include "groups/GeneralFrame.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/FrameworkIds.h"
#include "shell/MainFrame.h"
#include "tracking/tests/TrackingImages.h"
#include "views/AnnotateDoc.h"
#include "views/DrawRect.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QWidget>

#include <memory>
#include <string>

namespace {

// Playback > Add Video.
constexpr UINT kAddVideoCommand = 32802;

// The window the user closes at the end: the whole main window, or only the project frame's MDI
// sub-window.
enum class Close { MainWindow, ProjectWindow };
// Only Annotations and OtherVideoAdded script a question; Nothing, DisplayLut and OtherVideoClosed
// must close with none, because the prompter fails on any question it was not told of.
enum class Change { Nothing, Annotations, DisplayLut, OtherVideoClosed, OtherVideoAdded };

struct Case {
    Close close;
    Change change;
    // AllCases sets this to 0 for the rows that script no question, and CaseName then adds no
    // answer to the name.
    int answer;  // to the one question, when there is one
};

class OneCloseQuestionTest : public ProgramFolderTest, public ::testing::WithParamInterface<Case> {
protected:
    // The frame callback ignores its int and returns 32*24 bytes that all hold 0x40, so every
    // frame is the same; a false return means the write failed, which the test turns into a fatal
    // assertion.
    static bool WriteRecording(const QString& path) {
        return WriteRawRecording(path, 32, 24, 8, 3,
                                 [](int) { return QByteArray(32 * 24, '\x40'); });
    }
};

TEST_P(OneCloseQuestionTest, OneQuestionPerDocumentAndOnlyAboutStoredWork) {
    const Case c = GetParam();
    ASSERT_TRUE(m_app.InitInstance());
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    // Both recordings are written up front; only take is opened at first, and other is used only
    // by the two OtherVideo rows.
    const QString take = m_folder + "/take_01.raw";
    const QString other = m_folder + "/take_02.raw";
    ASSERT_TRUE(WriteRecording(take));
    ASSERT_TRUE(WriteRecording(other));

    CGeneralDoc* project = nullptr;
    // OpenProject fills project and returns the play group; the group's only video view and that
    // view's annotation document are then fetched from it, and each must exist before any change
    // is made.
    CMeasurementFormDoc* group = OpenProject(take, &project);
    ASSERT_NE(group, nullptr);
    CVidView* video = OnlyVideoView();
    ASSERT_NE(video, nullptr);
    CAnnotateDoc* annotations = video->GetStreamWnd()->GetAnnotateDoc();
    ASSERT_NE(annotations, nullptr);

    // Each branch either scripts the exact questions the close must ask, with the row's answer, or
    // scripts none, so that any question at all fails the test.
    switch (c.change) {
        case Change::Nothing:
            break;
        case Change::Annotations: {
            // Adding a rectangle and setting the modified flag make the annotations dirty; the
            // question names them by GetName, or by the path name when GetName is empty.
            annotations->GetObjectList()->push_back(new CDrawRect);
            annotations->SetModifiedFlag(TRUE);
            const QString name = annotations->GetName().isEmpty() ? annotations->GetPathName()
                                                                  : annotations->GetName();
            Prompter().ExpectMessageBox(QStringLiteral("Annotations have been modified for %1.\n"
                                                       "Would you like to save your changes "
                                                       "before closing?")
                                            .arg(name),
                                        c.answer);
            // Yes writes to DefaultAnnotationPath for that same name and confirms with a second
            // box, which is answered OK; No brings no second box.
            if (c.answer == IDYES)
                Prompter().ExpectMessageBox(QStringLiteral("Annotations successfully saved to file "
                                                           "%1.")
                                                .arg(CAnnotateDoc::DefaultAnnotationPath(name)),
                                            IDOK);
            break;
        }
        case Change::DisplayLut: {
            CLutParamSet colour;
            CLutParamSet bw;
            // Only the black-and-white LUT's brightness changes before both LUTs are written back;
            // this is a display change, so no question is scripted.
            video->GetDisplayLuts(&colour, &bw);
            bw.SetBrightness(0, 40);
            video->SetDisplayLuts(colour, bw);
            break;
        }
        case Change::OtherVideoClosed:
        case Change::OtherVideoAdded: {
            // Opened as any file is opened, the second video joins the project as what the user
            // opened; added with Playback > Add Video, it is a change of the group.
            if (c.change == Change::OtherVideoAdded) {
                // The file-dialog answer has to be queued before the command is sent, since the
                // dialog opens while the command is being handled.
                Prompter().AnswerFileDialog({other});
                project->FindPlayGroupView()->SendMessage(WM_COMMAND, kAddVideoCommand, 0);
            } else {
                // Opening the file through the app has to return the same project document; a new
                // project would fail here.
                ASSERT_EQ(m_app.OpenDocumentFile(other), project);
            }
            Pump();
            // Both paths leave two videos in the group, but only Add Video counts as a change of
            // the group, so only that path scripts "Save changes".
            ASSERT_EQ(group->GetVideoCount(), 2);
            if (c.change == Change::OtherVideoAdded) {
                Prompter().ExpectMessageBox(
                    QStringLiteral("Save changes to %1?").arg(group->GetTitle()), c.answer);
                if (c.answer == IDYES)
                    Prompter().AnswerFileDialog({m_folder + "/both.playgrp"});
                break;
            }
            // The user closes the added video again with Ctrl+W.
            CVidView* added = nullptr;
            // Every widget is scanned for a permanent CWnd that is a CVidView showing take_02.raw;
            // if more than one matches, the last one found is used.
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* view = dynamic_cast<CVidView*>(CWnd::FromWidgetPermanent(widget)))
                    if (view->GetDocument() && view->GetDocument()->GetTitle() == "take_02.raw")
                        added = view;
            ASSERT_NE(added, nullptr);
            // After ID_FILE_CLOSE on the frame, pumping and then delivering deferred deletes make
            // sure the window is destroyed before the count is checked back at one.
            added->GetParentFrame()->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
            Pump();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(group->GetVideoCount(), 1);
            break;
        }
    }

    // The frame's life token is taken before the close, because the frame pointer cannot be used
    // once the frame is destroyed; the weak pointer expires when that happens.
    const std::weak_ptr<bool> projectAlive =
        project->GetProjectView()->GetParentFrame()->GetLifeToken();
    if (c.close == Close::MainWindow) {
        m_app.m_pMainWnd->GetQWidget()->close();
    } else {
        auto* frame = dynamic_cast<CGeneralFrame*>(project->GetProjectView()->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->GetSubWindow(), nullptr);
        frame->GetSubWindow()->close();
    }
    // Pump handles the close; the posted DeferredDelete events are then delivered explicitly, so
    // windows queued for deletion are really destroyed and the token can expire.
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Every question was the scripted one, each asked once (the prompter fails on any other).
    EXPECT_TRUE(projectAlive.expired()) << "the project stayed";
}

// This gives 14 rows. For each close path there are the three question-free changes with answer 0,
// plus Annotations and OtherVideoAdded, each with Yes and with No.
std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Close close : {Close::MainWindow, Close::ProjectWindow}) {
        for (const Change change : {Change::Nothing, Change::DisplayLut, Change::OtherVideoClosed})
            cases.push_back({close, change, 0});
        for (const int answer : {IDYES, IDNO}) {
            cases.push_back({close, Change::Annotations, answer});
            cases.push_back({close, Change::OtherVideoAdded, answer});
        }
    }
    return cases;
}

// The name joins close, change and answer, for example ProjectWindowOtherVideoAddedNo, or
// MainWindowDisplayLut for a row whose answer is 0; both arrays are indexed by enum value, so they
// must stay in enum order.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const closes[] = {"MainWindow", "ProjectWindow"};
    static const char* const changes[] = {"Nothing", "Annotations", "DisplayLut",
                                          "OtherVideoClosed", "OtherVideoAdded"};
    const Case& c = info.param;
    return std::string(closes[static_cast<int>(c.close)]) + changes[static_cast<int>(c.change)] +
           (c.answer == IDYES  ? "Yes"
            : c.answer == IDNO ? "No"
                               : "");
}

INSTANTIATE_TEST_SUITE_P(ClosePathsChanges, OneCloseQuestionTest, ::testing::ValuesIn(AllCases()),
                         CaseName);

}  // namespace
