/*
 * Checks how CGeneralDoc, a project document, builds a play group and a record group and hosts
 * their frames inside its project view, then routes saving, closing, titles and record-group
 * notifications. The fixture registers document templates by key: "DT:Gen" for the project, and
 * "DT:Meas2" and "DT:Rec" for the groups. It also tells CGeneralDoc which runtime classes are the
 * group views and frames. The group documents declared here log each request in a QStringList, so
 * tests compare exact call sequences. A test calls UseFakeGroups or UsePlaceholderGroups after
 * SetUp and before OpenProject, so the group templates exist when the project looks them up.
 */
#include "groups/GeneralDoc.h"

#include "devices/core/Device.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/core/RecordGroup.h"
#include "groups/FrameParentingView.h"
#include "groups/IProjectPlayGroup.h"
#include "groups/IProjectRecordGroup.h"
#include "groups/IProjectRecordState.h"
#include "groups/tests/ProjectStandInFrame.h"
#include "platform/com/ComVariant.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/RecentFileList.h"
#include "shell/DlgOptionsBase.h"
#include "shell/MainFrame.h"
#include "shell/PlaceholderDoc.h"
#include "shell/PlaceholderFrame.h"
#include "shell/PlaceholderView.h"
#include "shell/VidraApp.h"
#include "shell/VidraFrameWnd.h"
#include "shell/ViewChildedFrame.h"
#include "testsupport/IsolatedTest.h"

#include <QStringList>

namespace {

// The frame of a group as the template makes it: a hosted frame.
class CFakeGroupFrame : public CViewChildedFrame {
    // Together with IMPLEMENT_DYNCREATE below, this lets RUNTIME_CLASS name the class and lets the
    // template create it through CreateObject; SetUp passes it as the play group's frame kind.
    DECLARE_DYNCREATE(CFakeGroupFrame)
};
IMPLEMENT_DYNCREATE(CFakeGroupFrame, CViewChildedFrame)

class CFakeRecordFrame : public CFakeGroupFrame {
    // A distinct runtime class for the record controller's frame, derived from CFakeGroupFrame so
    // it is hosted the same way as the play group's frame.
    DECLARE_DYNCREATE(CFakeRecordFrame)
};
IMPLEMENT_DYNCREATE(CFakeRecordFrame, CFakeGroupFrame)

// Group views host their members' frames.
class CFakePlayGroupView : public CFrameParentingView {
    // Derives from CFrameParentingView so that AddMember can attach member frames to it, which the
    // save and close tests depend on.
    DECLARE_DYNCREATE(CFakePlayGroupView)
};
IMPLEMENT_DYNCREATE(CFakePlayGroupView, CFrameParentingView)

// The controller's own listener: what reaches it.
class CLoggedListener : public IRecordGroupListener {
public:
    // Each override funnels through Log, so the listener both records the call text and answers
    // E_NOTIMPL; the relay test expects the project to return S_OK anyway, showing that these
    // answers are not passed back.
    HRESULT AddPlayback(int handle) override { return Log(QStringLiteral("play %1").arg(handle)); }
    HRESULT OnStateChanged(int oldState, int newState) override {
        return Log(QStringLiteral("state %1 %2").arg(oldState).arg(newState));
    }
    HRESULT OnRecordingEnded(int state) override {
        return Log(QStringLiteral("ended %1").arg(state));
    }
    HRESULT OnBeforeLive() override { return Log(QStringLiteral("before live")); }
    HRESULT OnGroupChanged() override { return Log(QStringLiteral("changed")); }
    // Holds the calls in the order they arrived; the relay test compares it exactly with {"ended
    // 1", "before live", "changed"}, so any forwarded AddPlayback or OnStateChanged would break
    // that match.
    QStringList calls;

private:
    HRESULT Log(const QString& call) {
        calls << call;
        // A failure code that no project path returns on its own, so a project that passed the
        // listener's answer through would show up in the HRESULT checks.
        return E_NOTIMPL;
    }
};

// Record controller view: implementing IProjectRecordState lets the project reach a group listener
// through the view; its state is always 0 and FindDeviceWindow never finds a window.
class CFakeRecordView : public CFrameParentingView, public IProjectRecordState {
    DECLARE_DYNCREATE(CFakeRecordView)

public:
    int GetRecordGroupState() const override { return 0; }
    CView* FindDeviceWindow(int, int) override { return nullptr; }
    // Returns the embedded listener, so the pointer is valid exactly as long as this view exists.
    IRecordGroupListener* GetGroupListener() override { return &listener; }
    CLoggedListener listener;
};
IMPLEMENT_DYNCREATE(CFakeRecordView, CFrameParentingView)

class CFakePlaybackView : public CView {
    DECLARE_DYNCREATE(CFakePlaybackView)

public:
    // OnDraw is overridden empty so the class can be created; nothing is painted in these tests.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CFakePlaybackView, CView)

class CFakeCameraView : public CFakePlaybackView {
    // Being derived from CFakePlaybackView, a camera view is also a playback view;
    // SaveGoesToTheGroupOnTop uses this to show that a camera window on top still routes saving to
    // the record group.
    DECLARE_DYNCREATE(CFakeCameraView)
};
IMPLEMENT_DYNCREATE(CFakeCameraView, CFakePlaybackView)

// The group documents record what the project asks of them.
class CFakeGroupDoc : public CDocument {
public:
    // Records the request and reports success without writing anything, so save routing can be
    // checked only by which group's calls list gains "save".
    BOOL DoFileSave() override {
        calls << "save";
        return TRUE;
    }
    // The log text joins the path and the flag; an empty path with bReplace TRUE gives "save as
    // 1", with two spaces, as SaveGoesToTheGroupOnTop expects.
    BOOL DoSave(const QString& path, BOOL bReplace) override {
        calls << QStringLiteral("save as %1 %2").arg(path).arg(bReplace);
        // s_saveAsPath plays the path that was chosen: when it is set, the document takes it as
        // its path name (FALSE keeps it off the recent-file list) and reports success; when it is
        // empty, DoSave returns FALSE, which SaveAsWithoutATargetSaysNothing relies on.
        if (!s_saveAsPath.isEmpty())
            SetPathName(s_saveAsPath, FALSE);
        return !s_saveAsPath.isEmpty();
    }

    // Static and shared by both group document kinds; TearDown clears it so one test's Save As
    // target does not reach the next test.
    static inline QString s_saveAsPath;
    QStringList calls;
};

class CFakePlayGroupDoc : public CFakeGroupDoc, public IProjectPlayGroup {
    DECLARE_DYNCREATE(CFakePlayGroupDoc)

public:
    BOOL OnOpenDocument(const QString& path) override {
        calls << "open " + path;
        return TRUE;
    }
    // Logged as "pending <path>"; a second play-group file is expected to arrive as this call
    // followed by "load", rather than as another open.
    void SetPendingPath(const QString& path) override { calls << "pending " + path; }
    BOOL LoadPlayGroup(int) override {
        calls << "load";
        return TRUE;
    }
    // Every file fails here, as a file of no known kind does.
    BOOL AddPlaybackFromFile(const QString& path, int, int, CDocument**, CView**) override {
        calls << "add " + path;
        return FALSE;
    }
    // Also fails; it appears in the log only when AppBehave:bOpenSimilarlyNamed is on, as the
    // table test and SimilarlyNamedFilesOnlyWhenTheSettingIsOn show between them.
    BOOL OpenFileWithSimilarlyNamed(const QString& path) override {
        calls << "similar " + path;
        return FALSE;
    }
};
// The base named here is CDocument because CFakeGroupDoc declares no runtime class of its own.
IMPLEMENT_DYNCREATE(CFakePlayGroupDoc, CDocument)

class CFakeRecordGroupDoc : public CFakeGroupDoc, public IProjectRecordGroup {
    DECLARE_DYNCREATE(CFakeRecordGroupDoc)

public:
    // Only record configurations open.
    BOOL OnOpenDocument(const QString& path) override {
        // The path is logged before the suffix check, so a failed open of "/x.txt" still appears
        // in calls; only paths ending in ".cfg" succeed.
        calls << "open " + path;
        return path.endsWith(".cfg");
    }
    // Together with ReloadDeviceSet, this is how an existing record group takes a second
    // configuration: "store <path>" then "reload".
    void StoreConfigurationPath(const QString& path) override { calls << "store " + path; }
    void ReloadDeviceSet() override { calls << "reload"; }
    // Returns the embedded CRecordGroup, whose state listener the relay test expects to be the
    // project.
    CRecordGroup* GetRecordGroup() override { return &group; }
    HRESULT LinkInterfaceObject(IIdUnknown*) override {
        calls << "link";
        return S_OK;
    }
    CRecordGroup group;
};
IMPLEMENT_DYNCREATE(CFakeRecordGroupDoc, CDocument)

// A project view that answers the project messages the main frame passes on.
class CAnsweringProjectView : public CFrameParentingView {
    DECLARE_DYNCREATE(CAnsweringProjectView)
    DECLARE_MESSAGE_MAP()

public:
    // Answers wParam + lParam, so a message sent with 1 and 2 returns 3, which can be told apart
    // from the 0 the main frame gives when no project answers.
    LRESULT OnProjectMessage(WPARAM wParam, LPARAM lParam) {
        return static_cast<LRESULT>(wParam + lParam);
    }
};
IMPLEMENT_DYNCREATE(CAnsweringProjectView, CFrameParentingView)

BEGIN_MESSAGE_MAP(CAnsweringProjectView, CFrameParentingView)
ON_MESSAGE(WM_PROJECT_MESSAGE_11036, OnProjectMessage)
ON_MESSAGE(WM_PROJECT_MESSAGE_21124, OnProjectMessage)
ON_MESSAGE(WM_PROJECT_MESSAGE_21125, OnProjectMessage)
END_MESSAGE_MAP()

class CTestCmdUI : public CCmdUI {
public:
    // Keeps the last Enable value; tests reset enabled to TRUE before an update they expect to
    // disable it, so a FALSE can only come from the handler.
    void Enable(BOOL bOn) override { enabled = bOn; }
    BOOL enabled = TRUE;
};

class GeneralDocTest : public IsolatedTest {
protected:
    // The order matters: the application folder is set before the main frame loads, and the group
    // kinds are set before the "DT:Gen" template, whose view is a plain CFrameParentingView, can
    // create any project.
    void SetUp() override {
        IsolatedTest::SetUp();
        // Points the application folder at the test's own work directory; TearDown resets it to an
        // empty string.
        CDlgOptionsBase::SetApplicationFolder(WorkDir());
        m_main = new CMainFrame;
        ASSERT_TRUE(m_main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // The main frame becomes the app's main window, so SendMessage tests and MDI child counts
        // go through it.
        m_app.m_pMainWnd = m_main;
        // Hosted frames count as visible only inside a shown window.
        m_main->ShowWindow(SW_SHOW);
        CProjectGroupKinds kinds;
        kinds.playGroupView = RUNTIME_CLASS(CFakePlayGroupView);
        kinds.playGroupFrame = RUNTIME_CLASS(CFakeGroupFrame);
        kinds.recordControllerView = RUNTIME_CLASS(CFakeRecordView);
        kinds.recordControllerFrame = RUNTIME_CLASS(CFakeRecordFrame);
        kinds.playbackView = RUNTIME_CLASS(CFakePlaybackView);
        kinds.cameraView = RUNTIME_CLASS(CFakeCameraView);
        // SetGroupKinds is static, so it applies to every CGeneralDoc; TearDown restores a
        // default-constructed CProjectGroupKinds.
        CGeneralDoc::SetGroupKinds(kinds);
        AddTemplate("DT:Gen", RUNTIME_CLASS(CGeneralDoc), RUNTIME_CLASS(CProjectStandInFrame),
                    RUNTIME_CLASS(CFrameParentingView));
    }

    // Undoes SetUp's global state in reverse: the static group kinds, the static Save As path, the
    // main window and the application folder.
    void TearDown() override {
        CGeneralDoc::SetGroupKinds(CProjectGroupKinds());
        CFakeGroupDoc::s_saveAsPath.clear();
        // The window is destroyed only while it is still the app's main window, so it is not
        // destroyed twice if something else has replaced or cleared it.
        if (m_app.m_pMainWnd == m_main)
            m_main->DestroyWindow();
        CDlgOptionsBase::SetApplicationFolder(QString());
        IsolatedTest::TearDown();
    }

    void AddTemplate(const char* key, const CRuntimeClass* doc, const CRuntimeClass* frame,
                     const CRuntimeClass* view) {
        // Every template gets resource id 0; the key is what CreateDocumentByKey and
        // NotAvailableText refer to.
        m_app.AddDocTemplateWithKey(QString::fromLatin1(key),
                                    new CMultiDocTemplate(0, doc, frame, view));
    }
    // Registers the logging documents under "DT:Meas2" for the play group and "DT:Rec" for the
    // record group, with the frame and view classes that SetUp declared as group kinds.
    void UseFakeGroups() {
        AddTemplate("DT:Meas2", RUNTIME_CLASS(CFakePlayGroupDoc), RUNTIME_CLASS(CFakeGroupFrame),
                    RUNTIME_CLASS(CFakePlayGroupView));
        AddTemplate("DT:Rec", RUNTIME_CLASS(CFakeRecordGroupDoc), RUNTIME_CLASS(CFakeRecordFrame),
                    RUNTIME_CLASS(CFakeRecordView));
    }
    // Registers the CPlaceholder classes under both group keys; per
    // GroupKindsNotBuiltYetReportAsThePlaceholderSays, creating either shows its NotAvailableText
    // message box.
    void UsePlaceholderGroups() {
        for (const char* key : {"DT:Meas2", "DT:Rec"})
            AddTemplate(key, RUNTIME_CLASS(CPlaceholderDoc), RUNTIME_CLASS(CPlaceholderFrame),
                        RUNTIME_CLASS(CPlaceholderView));
    }
    void SetOpenSimilarlyNamed(LONG on) {
        // ASSERT_EQ in a void helper only returns from the helper, so a failed write does not stop
        // the calling test by itself.
        ASSERT_EQ(m_main->SetSetting("AppBehave:bOpenSimilarlyNamed", CComVariant(on), -1), S_OK);
    }

    CGeneralDoc* OpenProject(const QString& path = QString()) {
        // Creates the project through the "DT:Gen" template; the dynamic_cast gives null if
        // creation fails, which callers check with ASSERT_NE.
        return dynamic_cast<CGeneralDoc*>(m_app.CreateDocumentByKey("DT:Gen", path, TRUE));
    }

    // A visible member frame with a view of viewClass on top in the group view.
    static CView* AddMember(CView* groupView, const CRuntimeClass* viewClass) {
        // The view is created as the AFX_IDW_PANE_FIRST child of the frame and made active, so the
        // frame has a main pane. The frame is then attached to the group view and shown, because
        // visibility decides which windows save, close and title the project.
        auto* frame = new CViewChildedFrame;
        EXPECT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
        // static_cast assumes viewClass describes a CView subclass; every caller passes one.
        auto* view = static_cast<CView*>(viewClass->CreateObject());
        EXPECT_TRUE(view->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50),
                                 frame, AFX_IDW_PANE_FIRST));
        frame->SetActiveView(view, FALSE);
        CViewChildedFrame::AttachToParentView(groupView, frame);
        frame->ShowWindow(SW_SHOW);
        return view;
    }

    static void Raise(CView* groupView) {
        // Moves the group's frame to the top of the z-order without moving or sizing it; save and
        // close routing follow the frame on top.
        groupView->GetParentFrame()->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0,
                                                  SWP_NOMOVE | SWP_NOSIZE);
    }

    static int HostedCount(CGeneralDoc* project) {
        // The child-frame cursor is reset to null before each count.
        project->GetProjectView()->SetChildFrameCursor(nullptr);
        return project->GetProjectView()->CountChildFrames();
    }

    template <class Doc>
    static Doc* GroupOf(CView* view) {
        // A null view gives null, and a document of another type also gives null, so one call
        // checks both presence and kind.
        return view ? dynamic_cast<Doc*>(view->GetDocument()) : nullptr;
    }

    // A new application object for each test, so templates, open documents and the recent-file
    // list never carry over between tests.
    CVidraApp m_app{QStringLiteral("Vidra Player")};
    CMainFrame* m_main = nullptr;
};

TEST_F(GeneralDocTest, ProjectsAreNumberedInTheRunAndTitledByNumber) {
    UseFakeGroups();
    CGeneralDoc* first = OpenProject();
    CGeneralDoc* second = OpenProject();
    ASSERT_TRUE(first && second);
    // Numbers increase by one per project: if the first is n, the second is n+1 and the titles are
    // "Project Window n" and "Project Window n+1".
    EXPECT_EQ(second->GetProjectNumber(), first->GetProjectNumber() + 1);
    EXPECT_EQ(first->GetTitle(),
              QStringLiteral("Project Window %1").arg(first->GetProjectNumber()));
    EXPECT_EQ(second->GetTitle(),
              QStringLiteral("Project Window %1").arg(second->GetProjectNumber()));
    // A project opened without a path hosts no group frames.
    EXPECT_EQ(HostedCount(first), 0) << "a new project is empty";
}

TEST_F(GeneralDocTest, GroupKindsNotBuiltYetReportAsThePlaceholderSays) {
    UsePlaceholderGroups();
    // The empty record group fails, so the path goes on as a file: it is not tried as a
    // record configuration while record groups are stand-ins, and the empty play group fails
    // too.
    Prompter().ExpectMessageBox(CPlaceholderDoc::NotAvailableText("DT:Rec"), IDOK);
    Prompter().ExpectMessageBox(CPlaceholderDoc::NotAvailableText("DT:Meas2"), IDOK);
    // The message boxes are expected before the open because they appear while the project is
    // being created; the count check then rules out a third prompt.
    CGeneralDoc* project = OpenProject("__xxx1234emptyrecordgroupXXX");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(Prompter().Prompts().size(), 2u);
    EXPECT_EQ(project->GetTitle(),
              QStringLiteral("Project Window %1").arg(project->GetProjectNumber()));
    EXPECT_EQ(HostedCount(project), 0);
}

TEST_F(GeneralDocTest, EmptyRecordGroupPlaceholderGivesBothGroups) {
    UseFakeGroups();
    // With the logging groups, this path gives a project hosting both groups, titled like its play
    // group, and neither group document receives any call.
    CGeneralDoc* project = OpenProject("__xxx1234emptyrecordgroupXXX");
    ASSERT_NE(project, nullptr);
    CView* play = project->FindPlayGroupView();
    CView* record = project->FindRecordGroupView();
    ASSERT_TRUE(play && record);
    EXPECT_EQ(HostedCount(project), 2);
    EXPECT_EQ(project->GetTitle(), play->GetDocument()->GetTitle());
    EXPECT_TRUE(GroupOf<CFakePlayGroupDoc>(play)->calls.isEmpty()) << "created empty";
    EXPECT_TRUE(GroupOf<CFakeRecordGroupDoc>(record)->calls.isEmpty());
}

// Which groups a project opened with a path gets, and what its play group is asked.
struct OpenCase {
    // Given to OpenProject and expected back unchanged from GetOpenPath.
    const char* path;
    // Whether FindPlayGroupView should lead to a CFakePlayGroupDoc; recordGroup says the same for
    // CFakeRecordGroupDoc.
    bool playGroup;
    bool recordGroup;
    const char* playCalls;  // joined by "|"
    const char* title;      // null: "Project Window <n>"
};

TEST_F(GeneralDocTest, OpenPathTable) {
    UseFakeGroups();
    // With the setting on, a file that AddPlaybackFromFile rejects is then offered to
    // OpenFileWithSimilarlyNamed, so the expected logs read "add <path>|similar <path>".
    SetOpenSimilarlyNamed(1);
    const OpenCase cases[] = {
        {"_xxx3456empthplaygropXXX", true, false, "", nullptr},
        // A placeholder only at the first character makes an ordinary file path.
        {"xxx3456empthplaygropXXX.avi", true, false,
         "add xxx3456empthplaygropXXX.avi|similar xxx3456empthplaygropXXX.avi",
         "xxx3456empthplaygropXXX"},
        {"/data/rig.cfg", false, true, "", nullptr},
        // Neither a configuration nor a playable file: still an empty play group.
        {"/data/notes.txt", true, false, "add /data/notes.txt|similar /data/notes.txt", "notes"},
    };
    // Example: "/data/rig.cfg" gives only a record group and no play group, so with no title given
    // the expected title falls back to "Project Window <n>".
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.path);
        CGeneralDoc* project = OpenProject(c.path);
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(project->GetOpenPath(), QString::fromLatin1(c.path));
        auto* play = GroupOf<CFakePlayGroupDoc>(project->FindPlayGroupView());
        auto* record = GroupOf<CFakeRecordGroupDoc>(project->FindRecordGroupView());
        EXPECT_EQ(play != nullptr, c.playGroup);
        EXPECT_EQ(record != nullptr, c.recordGroup);
        if (play) {
            EXPECT_EQ(play->calls.join('|'), QString::fromLatin1(c.playCalls));
        }
        // The expected title is the case's own title if it has one, otherwise the play group's
        // title, otherwise "Project Window <number>".
        const QString title =
            c.title ? QString::fromLatin1(c.title)
                    : (play ? play->GetTitle()
                            : QStringLiteral("Project Window %1").arg(project->GetProjectNumber()));
        EXPECT_EQ(project->GetTitle(), title);
        // Each project is closed before the next case, so every case starts with no open project.
        project->OnCloseDocument();
    }
}

TEST_F(GeneralDocTest, PlaceholderPathsAreNeitherTheProjectsPathNorRecentFiles) {
    UseFakeGroups();
    // Gives the app a recent-file list holding up to four entries, so the final check can see
    // which paths were added.
    m_app.LoadStdProfileSettings(4);
    const struct {
        const char* path;
        const char* pathName;
    } cases[] = {
        {"__xxx3456empthplaygropXXX", ""},
        {"__xxx1234emptyrecordgroupXXX", ""},
        // A file that is not one of the groups' own never becomes the project's: opening
        // it leaves the recent-file list to the opener, which knows whether it opened.
        {"/data/notes.txt", ""},
        {"/data/take.avi", ""},
        {"/data/take.playgrp", "/data/take.playgrp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CGeneralDoc* project = OpenProject(c.path);
        ASSERT_NE(project, nullptr);
        // Only a ".playgrp" path becomes the project's path name; for the other paths GetPathName
        // stays empty while GetOpenPath still reports what was opened.
        EXPECT_EQ(project->GetPathName(), QString::fromLatin1(c.pathName));
        EXPECT_EQ(project->GetOpenPath(), QString::fromLatin1(c.path));
        project->OnCloseDocument();
    }
    // Of the five paths, only "/data/take.playgrp" reaches the recent-file list.
    EXPECT_EQ(m_app.GetRecentFileList()->GetPaths(), QStringList({"/data/take.playgrp"}));
}

TEST_F(GeneralDocTest, SimilarlyNamedFilesOnlyWhenTheSettingIsOn) {
    UseFakeGroups();
    // With the setting off, the play group gets only the "add" call; the title "take" is the
    // file's base name without its suffix.
    SetOpenSimilarlyNamed(0);
    CGeneralDoc* project = OpenProject("/data/take.avi");
    auto* play = GroupOf<CFakePlayGroupDoc>(project->FindPlayGroupView());
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->calls, QStringList{"add /data/take.avi"});
    EXPECT_EQ(play->GetTitle(), "take");
    // The group is untitled until saved, and opening it is no change to save.
    EXPECT_TRUE(play->GetPathName().isEmpty());
    EXPECT_FALSE(play->IsModified());
}

TEST_F(GeneralDocTest, FilesGoIntoTheExistingGroupElseANewOne) {
    UseFakeGroups();
    // A CGeneralDoc built directly, not through a template, has no project view, so both open
    // calls fail.
    CGeneralDoc loose;
    CDocument* group = &loose;
    EXPECT_FALSE(loose.OpenPlayGroupFile("/a.playgrp", &group)) << "no view";
    EXPECT_FALSE(loose.OpenRecordConfiguration("/a.cfg", &group));

    CGeneralDoc* project = OpenProject();
    // The first play-group file creates a group through OnOpenDocument and hands back the new
    // document through the out parameter.
    ASSERT_TRUE(project->OpenPlayGroupFile("/a.playgrp", &group));
    auto* play = dynamic_cast<CFakePlayGroupDoc*>(group);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->calls, QStringList{"open /a.playgrp"});
    CDocument* again = nullptr;
    // A second file goes to the same group as "pending" then "load", and the same document comes
    // back.
    ASSERT_TRUE(project->OpenPlayGroupFile("/b.playgrp", &again));
    EXPECT_EQ(again, play);
    EXPECT_EQ(play->calls, (QStringList{"open /a.playgrp", "pending /b.playgrp", "load"}));

    // The record group follows the same pattern: "open" for the first configuration, then "store"
    // and "reload" for the next one into the existing group.
    ASSERT_TRUE(project->OpenRecordConfiguration("/rig.cfg", &group));
    auto* record = dynamic_cast<CFakeRecordGroupDoc*>(group);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(project->OpenRecordConfiguration("/other.cfg", &again));
    EXPECT_EQ(again, record);
    EXPECT_EQ(record->calls, (QStringList{"open /rig.cfg", "store /other.cfg", "reload"}));
    EXPECT_EQ(HostedCount(project), 2);

    // A failing group gives no document and no frame.
    EXPECT_TRUE(project->OpenRecordConfiguration("/x.txt", &again)) << "existing group";
    CGeneralDoc* other = OpenProject();
    // On a new project, OnOpenDocument fails for "/x.txt" because it does not end in ".cfg"; the
    // call still returns TRUE, but the out parameter is null and nothing is hosted.
    ASSERT_TRUE(other->OpenRecordConfiguration("/x.txt", &again));
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(HostedCount(other), 0);
}

TEST_F(GeneralDocTest, SaveGoesToTheGroupOnTop) {
    UseFakeGroups();
    CGeneralDoc* project = OpenProject("__xxx1234emptyrecordgroupXXX");
    CFrameParentingView* view = project->GetProjectView();
    CView* playView = project->FindPlayGroupView();
    CView* recordView = project->FindRecordGroupView();
    auto* play = GroupOf<CFakePlayGroupDoc>(playView);
    auto* record = GroupOf<CFakeRecordGroupDoc>(recordView);
    ASSERT_TRUE(play && record);

    // Empty groups: nothing to save, whichever is on top.
    Prompter().ExpectMessageBox("No open files to save.", IDOK);
    // The command counts as handled, TRUE, even though there is nothing to save; the expected
    // message box shows it was answered with a prompt.
    EXPECT_TRUE(view->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr));
    CTestCmdUI ui;
    view->OnCmdMsg(ID_FILE_SAVE, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_FALSE(ui.enabled);

    // Giving each group a visible member is what makes saving possible; raising the play group
    // then decides which group the save reaches.
    AddMember(playView, RUNTIME_CLASS(CFakePlaybackView));
    AddMember(recordView, RUNTIME_CLASS(CFakeCameraView));
    Raise(playView);
    ui.enabled = TRUE;
    view->OnCmdMsg(ID_FILE_SAVE, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_TRUE(ui.enabled);
    // With the play group on top, saving a record configuration is disabled, while File Save is
    // enabled and reaches only the play group.
    view->OnCmdMsg(ID_SAVE_RECORD_CONFIGURATION, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_FALSE(ui.enabled);
    view->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(play->calls, QStringList{"save"});

    // A camera window on top: the record group saves, though a camera view is a playback view.
    Raise(recordView);
    ui.enabled = TRUE;
    // With the record group raised, both update handlers enable their commands, but File Save now
    // reaches only the record group, so play's log still holds one "save".
    view->OnCmdMsg(ID_SAVE_RECORD_CONFIGURATION, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_TRUE(ui.enabled);
    view->OnCmdMsg(ID_FILE_SAVE, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_TRUE(ui.enabled) << "the play-group condition holds for a camera view too";
    view->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(record->calls, QStringList{"save"});
    EXPECT_EQ(play->calls, QStringList{"save"});

    // Save As: the project takes the path and title the group saved under.
    CFakeGroupDoc::s_saveAsPath = WorkPath("rig2.cfg");
    view->OnCmdMsg(ID_SAVE_RECORD_CONFIGURATION_AS, CN_COMMAND, nullptr, nullptr);
    // DoSave is called with an empty path and bReplace TRUE, so the log reads "save as  1".
    EXPECT_EQ(record->calls.last(), "save as  1");
    EXPECT_EQ(project->GetPathName(), WorkPath("rig2.cfg"));
    EXPECT_EQ(project->GetTitle(), "rig2");
}

TEST_F(GeneralDocTest, SaveAsWithoutATargetSaysNothing) {
    UseFakeGroups();
    CGeneralDoc* project = OpenProject("_xxx3456empthplaygropXXX");
    const QString title = project->GetTitle();
    // With s_saveAsPath empty, the group's DoSave returns FALSE; no prompt follows and the project
    // title stays the same.
    project->GetProjectView()->OnCmdMsg(ID_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(Prompter().Prompts().empty());
    EXPECT_EQ(project->GetTitle(), title);
}

TEST_F(GeneralDocTest, TitleFollowsTheFirstVisibleGroup) {
    UseFakeGroups();
    CGeneralDoc* project = OpenProject("__xxx1234emptyrecordgroupXXX");
    CView* playView = project->FindPlayGroupView();
    CView* recordView = project->FindRecordGroupView();
    playView->GetDocument()->SetTitle("Plays");
    recordView->GetDocument()->SetTitle("Rig");

    // For this path the record group is created first, so with both visible the project takes its
    // title "Rig".
    project->UpdateProjectTitle();
    EXPECT_EQ(project->GetTitle(), "Rig") << "created first";
    Raise(playView);
    project->UpdateProjectTitle();
    EXPECT_EQ(project->GetTitle(), "Rig") << "creation order, not z-order";
    // Hiding the record group's frame moves the title to the next visible group in creation order;
    // with no visible group the title becomes empty.
    recordView->GetParentFrame()->ShowWindow(SW_HIDE);
    project->UpdateProjectTitle();
    EXPECT_EQ(project->GetTitle(), "Plays");
    playView->GetParentFrame()->ShowWindow(SW_HIDE);
    project->UpdateProjectTitle();
    EXPECT_EQ(project->GetTitle(), "");
}

TEST_F(GeneralDocTest, FileCloseClosesTheWindowOnTopNotTheProject) {
    UseFakeGroups();
    CGeneralDoc* project = OpenProject("__xxx1234emptyrecordgroupXXX");
    CFrameParentingView* view = project->GetProjectView();
    CView* playView = project->FindPlayGroupView();
    Raise(playView);
    // The playbacks inside the group on top are the windows on top; each has its document.
    CView* lower = AddMember(playView, RUNTIME_CLASS(CFakePlaybackView));
    CView* upper = AddMember(playView, RUNTIME_CLASS(CFakePlaybackView));
    (new CDocument)->AddView(lower);
    (new CDocument)->AddView(upper);
    // Life tokens are taken before closing, so the test can see whether a frame was destroyed
    // without touching a destroyed frame.
    const auto upperFrame = upper->GetParentFrame()->GetLifeToken();
    const auto lowerFrame = lower->GetParentFrame()->GetLifeToken();

    // File Close destroys only the top member frame; the lower member, the play group view and the
    // project view all remain.
    EXPECT_TRUE(view->OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(upperFrame.expired());
    EXPECT_FALSE(lowerFrame.expired());
    EXPECT_EQ(project->FindPlayGroupView(), playView);
    EXPECT_EQ(project->GetProjectView(), view) << "the project stays";

    // Close All Windows closes the visible groups through their host.
    view->CloseChildFrames();
    EXPECT_EQ(HostedCount(project), 0);
    EXPECT_EQ(project->GetProjectView(), view);
}

TEST_F(GeneralDocTest, AGroupThatCannotBeHostedIsClosedAgain) {
    // A group whose frame is an ordinary MDI window cannot go into the project view.
    AddTemplate("DT:Meas2", RUNTIME_CLASS(CFakePlayGroupDoc), RUNTIME_CLASS(CPlaceholderFrame),
                RUNTIME_CLASS(CFakePlayGroupView));
    CGeneralDoc* project = OpenProject();
    const size_t windows = m_main->GetMDIChildren().size();
    CDocument* group = project;
    // CPlaceholderFrame cannot be hosted, so CreatePlayGroup fails, sets the out parameter to
    // null, and leaves no extra MDI child and no extra open document.
    EXPECT_FALSE(project->CreatePlayGroup(QString(), &group));
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(m_main->GetMDIChildren().size(), windows);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 1);
}

TEST_F(GeneralDocTest, ProjectMessagesAtTheMainFrameReachTheActiveProject) {
    UseFakeGroups();
    AddTemplate("DT:Gen2", RUNTIME_CLASS(CGeneralDoc), RUNTIME_CLASS(CProjectStandInFrame),
                RUNTIME_CLASS(CAnsweringProjectView));
    // These are the same three message numbers that CAnsweringProjectView maps; with no project,
    // the main frame returns 0 for each.
    for (UINT message : {11036u, 21124u, 21125u})
        EXPECT_EQ(m_main->SendMessage(message, 1, 2), 0) << "no project: " << message;
    // A project whose view is CAnsweringProjectView now gets the messages from the main frame, so
    // each returns 1 + 2 = 3.
    ASSERT_NE(m_app.CreateDocumentByKey("DT:Gen2", QString(), TRUE), nullptr);
    for (UINT message : {11036u, 21124u, 21125u})
        EXPECT_EQ(m_main->SendMessage(message, 1, 2), 3) << message;
}

}  // namespace

TEST_F(GeneralDocTest, TheProjectListensToItsRecordGroupAndPassesOnTheControllersOperations) {
    UseFakeGroups();
    // Both paths give a project with a record group, so the relay is checked on a group created
    // empty and on one opened from a configuration.
    for (const char* path : {"__xxx1234emptyrecordgroupXXX", "/data/rig.cfg"}) {
        SCOPED_TRACE(path);
        CGeneralDoc* project = OpenProject(path);
        ASSERT_NE(project, nullptr);
        auto* view = dynamic_cast<CFakeRecordView*>(project->FindRecordGroupView());
        auto* record = GroupOf<CFakeRecordGroupDoc>(view);
        ASSERT_NE(record, nullptr);
        CRecordGroup& group = record->group;
        // The project registers itself as its record group's state listener.
        EXPECT_EQ(group.GetStateListener(), project);

        // What the group tells: the state change stays with the project (S_OK), the rest
        // reaches the controller's listener, whose answers the project does not pass back.
        EXPECT_EQ(project->OnStateChanged(1, 2), S_OK);
        EXPECT_EQ(project->OnRecordingEnded(1), S_OK);
        EXPECT_EQ(project->OnBeforeLive(), S_OK);
        group.NotifyListeners();
        EXPECT_EQ(view->listener.calls, (QStringList{"ended 1", "before live", "changed"}));
        // Closed before the next path, so each iteration finds its own record view.
        project->OnCloseDocument();
    }

    // A project that opened a file as a play group has no record group to listen to, and one
    // without a view answers E_FAIL to all but the state change.
    CGeneralDoc* project = OpenProject("/data/take.avi");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->FindRecordGroupView(), nullptr);
    // A project that has a view but no record group still returns S_OK.
    EXPECT_EQ(project->OnRecordingEnded(1), S_OK) << "nobody to tell, but a view";
    CGeneralDoc loose;
    // Without a view, every call except OnStateChanged returns E_FAIL, which is what the remaining
    // checks pin down.
    EXPECT_EQ(loose.AddPlayback(1), E_FAIL);
    EXPECT_EQ(loose.OnStateChanged(1, 2), S_OK);
    EXPECT_EQ(loose.OnRecordingEnded(1), E_FAIL);
    EXPECT_EQ(loose.OnBeforeLive(), E_FAIL);
    EXPECT_EQ(loose.OnGroupChanged(), E_FAIL);
}

TEST_F(GeneralDocTest, AddPlaybackAddsTheOpenDevicesMemoryToThePlayGroup) {
    UseFakeGroups();
    // OpenDevices is a shared registry; it is reset here and emptied at the end so that no device
    // carries over to other tests.
    OpenDevices::ResetForTests();
    auto* camera = new CDevice(CDeviceDescriptor(CDeviceId(3, 1, 0)), nullptr);
    OpenDevices::Add(camera);
    int handle = -1;
    // The handle starts at -1 and is filled in by GetHandle; later calls look the device up by
    // this value.
    camera->GetHandle(&handle);

    // A project with a record group only: the play group is made for the playback.
    CGeneralDoc* project = OpenProject("/data/rig.cfg");
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->FindPlayGroupView(), nullptr);
    // The project has only a record group, so AddPlayback first creates a play group and then
    // passes it a path built from the device's id; the expected path contains 3, 1 and 0, as in
    // the CDeviceId.
    EXPECT_EQ(project->AddPlayback(handle), S_OK);
    auto* play = GroupOf<CFakePlayGroupDoc>(project->FindPlayGroupView());
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->calls, QStringList{"add __addplaybackXXXdevice#3#1#0#"});

    // Through the group, which asks the project; a device that is not open adds nothing and
    // is still no failure of the project's.
    auto* record = GroupOf<CFakeRecordGroupDoc>(project->FindRecordGroupView());
    ASSERT_NE(record, nullptr);
    record->group.AddDevice(handle);
    // Through the record group: after AddDevice, PlayBackDevice reaches the project and adds the
    // same path a second time.
    EXPECT_EQ(record->group.PlayBackDevice(handle), S_OK);
    // handle + 100 matches no open device, so nothing is added, yet the project still returns
    // S_OK.
    EXPECT_EQ(project->AddPlayback(handle + 100), S_OK);
    EXPECT_EQ(play->calls, (QStringList{"add __addplaybackXXXdevice#3#1#0#",
                                        "add __addplaybackXXXdevice#3#1#0#"}));
    // The device is removed from the record group before the project closes and before
    // OpenDevices::DestroyAll runs.
    record->group.RemoveDevice(handle);
    project->OnCloseDocument();
    OpenDevices::DestroyAll();
}
