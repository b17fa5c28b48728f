// A project that holds only what the user opened asks nothing when the program closes, however
// its second file came: on the command line, handed over by a second start, or picked in
// File > Open. A group the user changed before the second open still asks.

#include "app/SplashWnd.h"
#include "app/tests/ProgramFolderTest.h"
#include "frames/SampleRecording.h"
#include "groups/FrameParentingView.h"
#include "groups/GeneralDoc.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/View.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

#include <memory>
#include <ostream>
#include <vector>

namespace {

// Playback > Add Video: a change of the group.
constexpr UINT kAddVideoCommand = 32802;

enum class Way { CommandLine, HandOver, OpenDialog };

struct Case {
    Way second;         // how the second recording comes
    bool changedFirst;  // the user added a video with Playback > Add Video before it
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    static const char* const kWays[] = {"command line", "hand-over", "open dialog"};
    return os << kWays[static_cast<int>(c.second)] << (c.changedFirst ? ", changed first" : "");
}

class OpenedFilesQuestionTest : public ProgramFolderTest,
                                public ::testing::WithParamInterface<Case> {
protected:
    // The one project the program shows and its play group: false when there is not exactly
    // one.
    bool OnlyProject(CGeneralDoc** project, CMeasurementFormDoc** group) const {
        std::vector<CGeneralDoc*> projects;
        POSITION pos = m_app.GetFirstDocTemplatePosition();
        while (pos) {
            CDocTemplate* docTemplate = m_app.GetNextDocTemplate(pos);
            for (POSITION docPos = docTemplate->GetFirstDocPosition(); docPos;)
                if (auto* found = dynamic_cast<CGeneralDoc*>(docTemplate->GetNextDoc(docPos)))
                    projects.push_back(found);
        }
        if (projects.size() != 1)
            return false;
        *project = projects.front();
        CView* view = projects.front()->FindPlayGroupView();
        *group = view ? dynamic_cast<CMeasurementFormDoc*>(view->GetDocument()) : nullptr;
        return *group != nullptr;
    }
};

TEST_P(OpenedFilesQuestionTest, OnlyAChangeOfTheUsersAsksAtExit) {
    const Case c = GetParam();
    const QString first = m_folder + "/first.raw";
    const QString second = m_folder + "/second.raw";
    const QString added = m_folder + "/added.raw";
    for (const QString& path : {first, second, added})
        ASSERT_TRUE(CSampleRecording::Write(path));

    m_app.SetArguments(c.second == Way::CommandLine && !c.changedFirst ? QStringList{first, second}
                                                                       : QStringList{first});
    ASSERT_TRUE(m_app.InitInstance());
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    Pump();
    CMeasurementFormDoc* group = nullptr;
    CGeneralDoc* project = nullptr;
    ASSERT_TRUE(OnlyProject(&project, &group));

    if (c.changedFirst) {
        Prompter().AnswerFileDialog({added});
        project->FindPlayGroupView()->SendMessage(WM_COMMAND, kAddVideoCommand, 0);
        Pump();
    }
    switch (c.second) {
        case Way::CommandLine:
            if (c.changedFirst)
                m_app.OpenDocumentFile(second);
            break;
        case Way::HandOver:
            m_app.OpenHandedFiles({second});
            break;
        case Way::OpenDialog:
            Prompter().AnswerFileDialog({second});
            m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
            break;
    }
    Pump();
    CGeneralDoc* still = nullptr;
    ASSERT_TRUE(OnlyProject(&still, &group)) << "the second file opened another project";
    ASSERT_EQ(group->GetVideoCount(), c.changedFirst ? 3 : 2) << "the second file joined no group";

    EXPECT_EQ(group->IsModified() != FALSE, c.changedFirst);
    if (c.changedFirst)
        Prompter().ExpectMessageBox(QStringLiteral("Save changes to %1?").arg(group->GetTitle()),
                                    IDNO);
    const std::weak_ptr<bool> projectAlive =
        project->GetProjectView()->GetParentFrame()->GetLifeToken();
    m_app.m_pMainWnd->GetQWidget()->close();
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The prompter fails on any question it was not told of.
    EXPECT_TRUE(projectAlive.expired()) << "the project stayed";
}

INSTANTIATE_TEST_SUITE_P(Table, OpenedFilesQuestionTest,
                         ::testing::Values(Case{Way::CommandLine, false},
                                           Case{Way::HandOver, false}, Case{Way::OpenDialog, false},
                                           Case{Way::CommandLine, true}, Case{Way::HandOver, true},
                                           Case{Way::OpenDialog, true}));

}  // namespace
