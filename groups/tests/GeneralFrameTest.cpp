/*
 * Exercises the project frame, view and document against fake group frames and views registered as
 * the project's group kinds, and, in a derived fixture, against the real measurement-form play
 * group. Each test opens a project through the "DT:Gen" template, which builds its groups from the
 * kinds set in SetUp. It then drives the frame through commands, messages and settings, checking
 * tabs, visibility, group mode and close answers. The fakes record what reaches them (activation
 * codes, close requests, group commands) so the tests can see what the project passed on. SetUp
 * registers resources and the extra dialog module before the main frame loads, and TearDown resets
 * the group kinds.
 */
#include "groups/GeneralFrame.h"

#include "devices/core/DeviceLink.h"
#include "devices/core/RecordGroupListener.h"
#include "groups/GeneralDoc.h"
#include "groups/GeneralView.h"
#include "groups/IControlPanelPages.h"
#include "groups/IProjectRecordState.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/MeasurementFormFrame.h"
#include "groups/MeasurementView.h"
#include "platform/com/ComVariant.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/RunningOperation.h"
#include "resources/ProgramResources.h"
#include "shell/DlgOptionsBase.h"
#include "shell/MainFrame.h"
#include "shell/VidraApp.h"
#include "shell/ViewChildedFrame.h"
#include "testsupport/IsolatedTest.h"
#include "views/PlaybackView.h"
#include "views/VidFrame.h"
#include "views/panels/TabDlg.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <memory>
#include <vector>

namespace {

// Dialog id the fake frames build their control-panel page from; PageModule is what supplies a
// template under this id.
constexpr UINT kPageTemplate = 9901;
constexpr UINT kGroupCommand = 2001;  // a play-control command

// Builds the module SetUp adds to the resource chain: one child-style dialog template, 100 by 60,
// under kPageTemplate.
CResourceModule PageModule() {
    CResourceModule module;
    module.name = QStringLiteral("project frame tests");
    DialogTemplate page;
    page.id = kPageTemplate;
    page.style = WS_CHILD;
    page.cx = 100;
    page.cy = 60;
    module.dialogs = {page};
    return module;
}

// A group frame as the project sees it: it records the tool codes it is given and, like the
// play-group frame, puts a page of its own into the project's control panel.
class CFakeGroupFrame : public CViewChildedFrame, public IControlPanelPages {
    // Dynamic creation lets the document templates and the group kinds make this frame from its
    // runtime class.
    DECLARE_DYNCREATE(CFakeGroupFrame)
    DECLARE_MESSAGE_MAP()

public:
    // Codes of -1 or below are recorded and not passed on to the base, so a test sees exactly
    // which tool code each group got; zero and above activate the frame as usual.
    void ActivateFrame(int nCmdShow) override {
        if (nCmdShow <= -1) {
            codes.push_back(nCmdShow);
            return;
        }
        CViewChildedFrame::ActivateFrame(nCmdShow);
    }
    // Makes the page from the test module's template and adds it under pageName only if Create
    // succeeds; the unique_ptr keeps the page alive as long as the frame.
    void AttachToControlPanel(CControlPanelBar* bar) override {
        page = std::make_unique<CTabDlg>(kPageTemplate);
        if (page->Create(bar))
            bar->AddPage(page.get(), pageName, 0);
    }

    // Each negative activation code received, in order; tests clear it before acting and read its
    // last entry.
    std::vector<int> codes;
    std::unique_ptr<CTabDlg> page;
    // CFakeRecordFrame replaces this with "Devices", so the two groups' tabs can be told apart.
    QString pageName = QStringLiteral("Playback");
    // Counts kGroupCommand commands that reach this frame through its message map.
    int groupCommands = 0;

protected:
    void OnGroupCommand() { ++groupCommands; }
};
IMPLEMENT_DYNCREATE(CFakeGroupFrame, CViewChildedFrame)
BEGIN_MESSAGE_MAP(CFakeGroupFrame, CViewChildedFrame)
ON_COMMAND(kGroupCommand, OnGroupCommand)
END_MESSAGE_MAP()

class CFakeRecordFrame : public CFakeGroupFrame {
    DECLARE_DYNCREATE(CFakeRecordFrame)

public:
    CFakeRecordFrame() { pageName = QStringLiteral("Devices"); }
};
IMPLEMENT_DYNCREATE(CFakeRecordFrame, CFakeGroupFrame)

// The play-group view records the closes it hears of.
class CFakePlayGroupView : public CFrameParentingView {
    DECLARE_DYNCREATE(CFakePlayGroupView)

public:
    // Answers 1 to every close it hears of and keeps each WPARAM, which tests compare with the
    // closing frame's window handle.
    LRESULT OnChildFrameClose(WPARAM wParam, LPARAM) override {
        closes.push_back(wParam);
        return 1;
    }
    std::vector<WPARAM> closes;
};
IMPLEMENT_DYNCREATE(CFakePlayGroupView, CFrameParentingView)

class CFakeRecordView : public CFrameParentingView, public IProjectRecordState {
    DECLARE_DYNCREATE(CFakeRecordView)

public:
    // Set by the tests; kRecordGroupRecording makes the project refuse to close.
    int GetRecordGroupState() const override { return state; }
    CView* FindDeviceWindow(int, int) override { return nullptr; }
    IRecordGroupListener* GetGroupListener() override { return nullptr; }
    // Counts each time the project asks about a child close and answers closeAnswer, so a test can
    // make it refuse (0) or allow (1).
    LRESULT OnChildFrameClose(WPARAM, LPARAM) override {
        ++asked;
        return closeAnswer;
    }
    int state = 0;
    LRESULT closeAnswer = 1;
    int asked = 0;
};
IMPLEMENT_DYNCREATE(CFakeRecordView, CFrameParentingView)

class CFakeMemberView : public CView {
    DECLARE_DYNCREATE(CFakeMemberView)

public:
    // Draws nothing; these views only need a runtime class so the group kinds and AddMember can
    // create them.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CFakeMemberView, CView)

class CFakePlaybackView : public CFakeMemberView {
    DECLARE_DYNCREATE(CFakePlaybackView)
};
IMPLEMENT_DYNCREATE(CFakePlaybackView, CFakeMemberView)

class CFakeCameraView : public CFakePlaybackView {
    // Derives from CFakePlaybackView, so each view of the camera kind is also of the playback
    // kind.
    DECLARE_DYNCREATE(CFakeCameraView)
};
IMPLEMENT_DYNCREATE(CFakeCameraView, CFakePlaybackView)

// A real playback view, as the play group's members and the camera windows have.
class CFakeGroupPlayback : public CPlaybackView {
    // Unlike CFakePlaybackView this derives from the real CPlaybackView, so SetGroupDocument and
    // the project's playback handling apply to it.
    DECLARE_DYNCREATE(CFakeGroupPlayback)

public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CFakeGroupPlayback, CPlaybackView)

// A member window that, as the video and data windows do, closes at once when its group
// closes its playbacks.
class CFakeMemberFrame : public CViewChildedFrame {
    DECLARE_DYNCREATE(CFakeMemberFrame)
    DECLARE_MESSAGE_MAP()

protected:
    // Closes the frame at once on kClosePlaybackMessage and returns 0; the rearm test watches for
    // that close through a QPointer.
    LRESULT OnClosePlayback(WPARAM, LPARAM) {
        OnClose();
        return 0;
    }
};
IMPLEMENT_DYNCREATE(CFakeMemberFrame, CViewChildedFrame)
BEGIN_MESSAGE_MAP(CFakeMemberFrame, CViewChildedFrame)
ON_MESSAGE(kClosePlaybackMessage, OnClosePlayback)
END_MESSAGE_MAP()

class CFakeGroupDoc : public CDocument {
    // Plain document behind the fake group templates; the close tests set its title and modified
    // flag.
    DECLARE_DYNCREATE(CFakeGroupDoc)
};
IMPLEMENT_DYNCREATE(CFakeGroupDoc, CDocument)

class CTestCmdUI : public CCmdUI {
public:
    // Both overrides only record their argument. The defaults TRUE and -1 mean an unchanged value
    // shows the handler never set it, and -1 matches none of the 0 or 1 checks below.
    void Enable(BOOL bOn) override { enabled = bOn; }
    void SetCheck(int nCheck) override { checked = nCheck; }
    BOOL enabled = TRUE;
    int checked = -1;
};

// Builds a main frame, registers the project's group kinds and three keyed document templates, and
// gives each test its own application object.
class GeneralFrameTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        // Points the application folder at this test's work directory; TearDown clears it again.
        CDlgOptionsBase::SetApplicationFolder(WorkDir());
        CProgramResources::Register();
        // The module must be in the chain before any fake frame makes its page from kPageTemplate.
        CResourceChain::AddModule(&m_module);
        m_main = new CMainFrame;
        ASSERT_TRUE(m_main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // The main window is set before any document opens; TearDown destroys the frame only while
        // it is still the main window.
        m_app.m_pMainWnd = m_main;
        m_main->ShowWindow(SW_SHOW);
        m_main->MoveWindow(0, 0, 1200, 900);
        // The kinds tell the project which classes make each group; the real play-group classes
        // are used only when m_realPlayGroup was set before SetUp.
        CProjectGroupKinds kinds;
        kinds.playGroupView =
            m_realPlayGroup ? RUNTIME_CLASS(CMeasurementView) : RUNTIME_CLASS(CFakePlayGroupView);
        kinds.playGroupFrame =
            m_realPlayGroup ? RUNTIME_CLASS(CMeasurementFormFrame) : RUNTIME_CLASS(CFakeGroupFrame);
        kinds.recordControllerView = RUNTIME_CLASS(CFakeRecordView);
        kinds.recordControllerFrame = RUNTIME_CLASS(CFakeRecordFrame);
        kinds.playbackView = RUNTIME_CLASS(CFakePlaybackView);
        kinds.cameraView = RUNTIME_CLASS(CFakeCameraView);
        CGeneralDoc::SetGroupKinds(kinds);
        // The project template; "DT:Meas2" and "DT:Rec" below back the play and record groups with
        // the same classes given in the kinds.
        AddTemplate("DT:Gen", RUNTIME_CLASS(CGeneralDoc), RUNTIME_CLASS(CGeneralFrame),
                    RUNTIME_CLASS(CGeneralView));
        if (m_realPlayGroup)
            AddTemplate("DT:Meas2", RUNTIME_CLASS(CMeasurementFormDoc),
                        RUNTIME_CLASS(CMeasurementFormFrame), RUNTIME_CLASS(CMeasurementView));
        else
            AddTemplate("DT:Meas2", RUNTIME_CLASS(CFakeGroupDoc), RUNTIME_CLASS(CFakeGroupFrame),
                        RUNTIME_CLASS(CFakePlayGroupView));
        AddTemplate("DT:Rec", RUNTIME_CLASS(CFakeGroupDoc), RUNTIME_CLASS(CFakeRecordFrame),
                    RUNTIME_CLASS(CFakeRecordView));
    }

    void TearDown() override {
        // Reset first, so no later test builds groups from these fakes.
        CGeneralDoc::SetGroupKinds(CProjectGroupKinds());
        if (m_app.m_pMainWnd == m_main)
            m_main->DestroyWindow();
        // Removed only after the windows that used its template are gone.
        CResourceChain::RemoveModule(&m_module);
        CDlgOptionsBase::SetApplicationFolder(QString());
        IsolatedTest::TearDown();
    }

    void AddTemplate(const char* key, const CRuntimeClass* doc, const CRuntimeClass* frame,
                     const CRuntimeClass* view) {
        // Each template gets resource id 0 and the three classes; the key is how
        // CreateDocumentByKey finds it.
        m_app.AddDocTemplateWithKey(QString::fromLatin1(key),
                                    new CMultiDocTemplate(0, doc, frame, view));
    }

    // A project with both groups (the empty record group placeholder), or with only the
    // record group.
    CGeneralDoc* OpenProject(bool withPlayGroup = true) {
        return OpenProjectAt(withPlayGroup ? "__xxx1234emptyrecordgroupXXX" : "", withPlayGroup);
    }
    CGeneralDoc* OpenProjectAt(const char* path, bool withPlayGroup) {
        // Opens through "DT:Gen" with TRUE as the third argument; the cast yields null if no
        // CGeneralDoc came back, which callers check.
        auto* project = dynamic_cast<CGeneralDoc*>(
            m_app.CreateDocumentByKey("DT:Gen", QString::fromLatin1(path), TRUE));
        // Without a play group the record group is added by hand, and OpenProject(false) callers
        // then find FindPlayGroupView null.
        if (project && !withPlayGroup)
            project->CreateRecordGroup(QString(), nullptr);
        // Runs queued events so work posted while the project was made has happened before the
        // caller inspects it.
        QCoreApplication::processEvents();
        return project;
    }

    void SetSetting(const char* key, LONG on) {
        // Stores the value through the main frame with -1 as the third argument; a failure stops
        // the test, since later checks would rest on the wrong setting.
        ASSERT_EQ(m_main->SetSetting(QString::fromLatin1(key), CComVariant(on), -1), S_OK);
    }

    static CGeneralFrame* FrameOf(CGeneralDoc* project) {
        // Expects the project to have a view; its parent frame is the project frame, or null if
        // that frame is of another class.
        return dynamic_cast<CGeneralFrame*>(project->GetProjectView()->GetParentFrame());
    }
    static CGeneralView* ViewOf(CGeneralDoc* project) {
        return dynamic_cast<CGeneralView*>(project->GetProjectView());
    }
    static CFakeGroupFrame* GroupFrame(CView* groupView) {
        // Null for a null view, and also null when the group frame is no CFakeGroupFrame, as with
        // the real play group.
        return groupView ? dynamic_cast<CFakeGroupFrame*>(groupView->GetParentFrame()) : nullptr;
    }
    static QStringList TabNames(CControlPanelBar& bar) {
        QStringList names;
        // Names are read in tab order, so comparisons check both names and order.
        for (int tab = 0; tab < bar.GetTabCtrl().GetItemCount(); ++tab)
            names << bar.GetTabCtrl().GetItemText(tab);
        return names;
    }

    // A visible member frame with a view of viewClass hosted in the group view.
    static CFrameWnd* AddMember(CView* groupView, const CRuntimeClass* viewClass,
                                CViewChildedFrame* frame = new CViewChildedFrame) {
        // The default argument makes a new frame on each call; the rearm test passes a
        // CFakeMemberFrame instead.
        EXPECT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
        auto* view = static_cast<CView*>(viewClass->CreateObject());
        EXPECT_TRUE(view->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50),
                                 frame, AFX_IDW_PANE_FIRST));
        frame->SetActiveView(view, FALSE);
        // Hosts the frame in groupView; the tests then close or activate it through the project
        // view.
        CViewChildedFrame::AttachToParentView(groupView, frame);
        frame->ShowWindow(SW_SHOW);
        return frame;
    }

    // The play group is the real one: its document, frame and view.
    bool m_realPlayGroup = false;
    // Made by PageModule when the fixture is constructed; SetUp adds its address to the resource
    // chain, so it must outlive that registration.
    CResourceModule m_module = PageModule();
    // Each fixture has its own application, which the templates from SetUp are added to.
    CVidraApp m_app{QStringLiteral("Vidra Player")};
    CMainFrame* m_main = nullptr;
};

TEST_F(GeneralFrameTest, ShowsBarsAndTheGroupsPagesMoveIntoItsControlPanel) {
    CGeneralDoc* project = OpenProject();
    ASSERT_NE(project, nullptr);
    CGeneralFrame* frame = FrameOf(project);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(ViewOf(project), nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());

    CControlPanelBar& panel = frame->GetControlPanelBar();
    ASSERT_NE(panel.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(panel.IsVisible());
    EXPECT_EQ(TabNames(panel), QStringList({"Devices", "Playback", "Image Process"}))
        << "each hosted group put its page into the project's control panel, beside the "
           "project's own image page";
    // The first tab, "Devices" here, is the selected one.
    EXPECT_EQ(panel.GetCurTab(), 0);

    CTabCtrl& groupTabs = frame->GetGroupBar().GetTabCtrl();
    ASSERT_NE(groupTabs.GetSafeHwnd(), nullptr);
    // The record group comes first, matching kFirstTabButton selecting record mode in the next
    // test.
    EXPECT_EQ(TabNames(frame->GetGroupBar()), QStringList({"Record Group", "Play Group"}));

    // Both groups are shown inside the project.
    for (CView* group : {project->FindPlayGroupView(), project->FindRecordGroupView()}) {
        ASSERT_NE(group, nullptr);
        // Each group frame must be visible, not only created.
        EXPECT_TRUE(group->GetParentFrame()->IsWindowVisible());
    }
}

TEST_F(GeneralFrameTest, GroupsMadeAfterTheProjectFilledPutTheirPagesIntoItsControlPanel) {
    CGeneralDoc* project = OpenProjectAt("", true);  // an empty project
    ASSERT_NE(project, nullptr);
    CControlPanelBar& panel = FrameOf(project)->GetControlPanelBar();
    const QStringList before = TabNames(panel);
    // As a dropped file or a record configuration makes them later.
    ASSERT_TRUE(project->CreatePlayGroup(QString(), nullptr));
    // Each group's page is appended after the tabs the project already had, in the order the
    // groups are made.
    EXPECT_EQ(TabNames(panel), before + QStringList({"Playback"}));
    ASSERT_TRUE(project->CreateRecordGroup(QString(), nullptr));
    EXPECT_EQ(TabNames(panel), before + QStringList({"Playback", "Devices"}));
}

TEST_F(GeneralFrameTest, GroupButtonsSelectWhichGroupShowsItsTools) {
    CGeneralDoc* project = OpenProject();
    ASSERT_NE(project, nullptr);
    CGeneralFrame* frame = FrameOf(project);
    CFakeGroupFrame* play = GroupFrame(project->FindPlayGroupView());
    CFakeGroupFrame* record = GroupFrame(project->FindRecordGroupView());
    ASSERT_TRUE(frame && play && record);
    // The project view is the frame's active view, as when the user works in it.
    frame->SetActiveView(ViewOf(project), FALSE);

    // Each button is expected to set its mode, send the chosen group -1 and the other group -3.
    const struct {
        UINT button;
        int mode;
        int playCode;
        int recordCode;
    } cases[] = {
        {kSecondTabButton, kPlayGroupMode, -1, -3},
        {kFirstTabButton, kRecordGroupMode, -3, -1},
    };
    for (const auto& c : cases) {
        // Cleared for each case so codes from opening or from an earlier case cannot satisfy the
        // checks.
        play->codes.clear();
        record->codes.clear();
        EXPECT_TRUE(frame->OnCmdMsg(c.button, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(frame->GetGroupMode(), c.mode);
        // Codes are checked after queued events run, and only the last one counts, since more than
        // one may arrive.
        QCoreApplication::processEvents();
        ASSERT_FALSE(play->codes.empty()) << c.button;
        EXPECT_EQ(play->codes.back(), c.playCode) << c.button;
        ASSERT_FALSE(record->codes.empty()) << c.button;
        EXPECT_EQ(record->codes.back(), c.recordCode) << c.button;
    }

    // Updating the project's views with a hint selects that mode.
    project->UpdateAllViews(nullptr, kPlayGroupHint);
    EXPECT_EQ(frame->GetGroupMode(), kPlayGroupMode);

    // Leaving the project hides both groups' tools: docked panels too when the project takes
    // them in.
    for (const LONG dock : {0, 1}) {
        // Set before the other project opens. Each of its groups must then get exactly one code:
        // -2 when docked panels go with the project, -4 otherwise.
        SetSetting("AppBehave:bPR_DockPanelToPR", dock);
        CGeneralDoc* other = OpenProject();
        ASSERT_NE(other, nullptr);
        CFakeGroupFrame* otherPlay = GroupFrame(other->FindPlayGroupView());
        CFakeGroupFrame* otherRecord = GroupFrame(other->FindRecordGroupView());
        otherPlay->codes.clear();
        otherRecord->codes.clear();
        // FALSE means leaving the project; the first project is left untouched.
        ViewOf(other)->ShowGroupFramesForMode(FALSE);
        const std::vector<int> expected = {dock ? -2 : -4};
        EXPECT_EQ(otherPlay->codes, expected) << dock;
        EXPECT_EQ(otherRecord->codes, expected) << dock;
    }
}

TEST_F(GeneralFrameTest, GroupButtonsAreEnabledOnlyForGroupsTheProjectHas) {
    CGeneralDoc* project = OpenProject(false);
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->FindPlayGroupView(), nullptr);
    CGeneralView* view = ViewOf(project);
    CTestCmdUI play;
    // enabled starts TRUE, so FALSE here proves the handler disabled the play button while the
    // project has no play group.
    view->OnCmdMsg(kSecondTabButton, CN_UPDATE_COMMAND_UI, &play, nullptr);
    EXPECT_FALSE(play.enabled);
    CTestCmdUI record;
    view->OnCmdMsg(kFirstTabButton, CN_UPDATE_COMMAND_UI, &record, nullptr);
    EXPECT_TRUE(record.enabled);

    // "Add something" gives the project its play group.
    EXPECT_TRUE(view->OnCmdMsg(ID_ADD_PLAY_GROUP, CN_COMMAND, nullptr, nullptr));
    EXPECT_NE(project->FindPlayGroupView(), nullptr);
    // The same CTestCmdUI is reused with enabled still FALSE, so TRUE now proves the handler
    // enabled it.
    view->OnCmdMsg(kSecondTabButton, CN_UPDATE_COMMAND_UI, &play, nullptr);
    EXPECT_TRUE(play.enabled);
}

TEST_F(GeneralFrameTest, ControlPanelCommandsShowAndHideTheBar) {
    CGeneralDoc* project = OpenProject();
    ASSERT_NE(project, nullptr);
    CGeneralFrame* frame = FrameOf(project);
    CControlPanelBar& panel = frame->GetControlPanelBar();
    // Hide twice stays hidden, the view command toggles, and show twice stays shown; each step
    // gives the bar's expected visibility.
    const struct {
        UINT command;
        bool visibleAfter;
    } steps[] = {
        {ID_HIDE_CONTROL_PANEL, false}, {ID_HIDE_CONTROL_PANEL, false},
        {ID_VIEW_CONTROL_PANEL, true},  {ID_VIEW_CONTROL_PANEL, false},
        {ID_SHOW_CONTROL_PANEL, true},  {ID_SHOW_CONTROL_PANEL, true},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(frame->OnCmdMsg(step.command, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(bool(panel.IsVisible()), step.visibleAfter) << step.command;
        CTestCmdUI toggle;
        // Toggle and show items carry a check while the bar shows, and hide while it is hidden;
        // each must be set, since checked starts at -1.
        frame->OnCmdMsg(ID_VIEW_CONTROL_PANEL, CN_UPDATE_COMMAND_UI, &toggle, nullptr);
        EXPECT_EQ(toggle.checked, step.visibleAfter ? 1 : 0);
        CTestCmdUI show;
        frame->OnCmdMsg(ID_SHOW_CONTROL_PANEL, CN_UPDATE_COMMAND_UI, &show, nullptr);
        EXPECT_EQ(show.checked, step.visibleAfter ? 1 : 0);
        CTestCmdUI hide;
        frame->OnCmdMsg(ID_HIDE_CONTROL_PANEL, CN_UPDATE_COMMAND_UI, &hide, nullptr);
        EXPECT_EQ(hide.checked, step.visibleAfter ? 0 : 1);
    }
}

TEST_F(GeneralFrameTest, NarrowFrameHidesTheGroupBarPicture) {
    CGeneralDoc* project = OpenProject();
    ASSERT_NE(project, nullptr);
    CGeneralFrame* frame = FrameOf(project);
    CWnd* picture = frame->GetGroupBar().GetDlgItem(kGroupBarPicture);
    ASSERT_NE(picture, nullptr);
    // The group bar is shown first; a picture in a hidden bar is never visible, and the second
    // check could not pass.
    frame->ShowControlBar(&frame->GetGroupBar(), TRUE, FALSE);
    // MAKELONG puts the width in the low word: 369 wide hides the picture, 500 wide shows it
    // again.
    frame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELONG(369, 400));
    EXPECT_FALSE(picture->IsWindowVisible());
    frame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELONG(500, 400));
    EXPECT_TRUE(picture->IsWindowVisible());
    CRect rect;
    picture->GetWindowRect(&rect);
    frame->GetGroupBar().ScreenToClient(&rect);
    // At 500 wide the picture spans x 390 to 496 and y 4 to 45 in the bar's client area, 106 by
    // 41.
    EXPECT_EQ(rect, CRect(390, 4, 496, 45));
}

TEST_F(GeneralFrameTest, NewFramesCascadeOverFourFifthsOfTheClient) {
    // Maximised start is off, so each frame keeps its cascade geometry.
    SetSetting("AppBehave:bPR_StartMax", 0);
    const QSize area = m_main->GetMDIArea()->viewport()->size();
    QRect previous;
    for (int i = 0; i < 12; ++i) {
        CGeneralDoc* project = OpenProject(false);
        ASSERT_NE(project, nullptr);
        const QRect placed = FrameOf(project)->GetSubWindow()->geometry();
        // Each frame is four fifths of the viewport, less a little: a 1000 by 800 viewport gives
        // (4000-8)/5 = 798 by (3200-8)/5 = 638.
        EXPECT_EQ(placed.size(), QSize((4 * area.width() - 8) / 5, (4 * area.height() - 8) / 5));
        // Cascade steps run down the diagonal.
        EXPECT_EQ(placed.x(), placed.y());
        // A frame back at the origin has wrapped round, so the step checks apply only to frames
        // placed further in.
        if (i > 0 && placed.topLeft() != QPoint(0, 0)) {
            EXPECT_GT(placed.x(), previous.x()) << "one step further in";
            EXPECT_LE(placed.right(), area.width());
        }
        previous = placed;
    }
    // The last frame's x plus width must not pass the viewport width.
    EXPECT_LT(previous.x() + previous.width(), area.width() + 1);
}

TEST_F(GeneralFrameTest, SettingsChooseMaximisedStartAndCaptionButtons) {
    for (const LONG on : {0, 1}) {
        SetSetting("AppBehave:bPR_StartMax", on);
        // Both settings change together: at 1 the frame starts maximised and drops its caption
        // buttons, so its style has neither WS_SYSMENU nor WS_THICKFRAME.
        SetSetting("AppBehave:bPR_RemoveMaxMinClose", on);
        CGeneralDoc* project = OpenProject(false);
        ASSERT_NE(project, nullptr);
        CGeneralFrame* frame = FrameOf(project);
        EXPECT_EQ(frame->GetSubWindow()->isMaximized(), on == 1);
        EXPECT_EQ(bool(frame->RemovesCaptionButtons()), on == 1);
        EXPECT_EQ((frame->GetStyle() & (WS_SYSMENU | WS_THICKFRAME)) == 0, on == 1);
    }
}

// How the project frame's close ends.
struct CloseCase {
    const char* name;
    bool playGroup;
    // kRecordGroupRecording or 0, given to the fake record view.
    int recordState;
    // Whether the play group's document is marked modified before the close.
    bool modified;
    int answer;  // to the play group's save question, 0: not asked
    // Whether the frame is expected to be gone once the close and the queued events are done.
    bool closes;
};

TEST_F(GeneralFrameTest, CloseTable) {
    // In "recording refuses" the play group is modified, yet only the recording message shows: the
    // record state refuses before any save question. IDCANCEL to the save question keeps the
    // frame, and IDNO discards and closes.
    const CloseCase cases[] = {
        {"recording refuses", true, kRecordGroupRecording, true, 0, false},
        {"cancel keeps the project", true, 0, true, IDCANCEL, false},
        {"no closes", true, 0, true, IDNO, true},
        {"unmodified group closes", true, 0, false, 0, true},
        {"no play group, no question", false, 0, false, 0, true},
    };
    for (const CloseCase& c : cases) {
        CGeneralDoc* project = OpenProject(c.playGroup);
        ASSERT_NE(project, nullptr) << c.name;
        CGeneralFrame* frame = FrameOf(project);
        auto* record = dynamic_cast<CFakeRecordView*>(project->FindRecordGroupView());
        ASSERT_NE(record, nullptr) << c.name;
        record->state = c.recordState;
        CView* play = project->FindPlayGroupView();
        if (play && c.modified) {
            // The title gives the save question its text, "Save changes to Group?".
            play->GetDocument()->SetTitle(QStringLiteral("Group"));
            play->GetDocument()->SetModifiedFlag(TRUE);
        }
        // Counted before the close, so each case checks only the prompts it caused: one when
        // refused for recording or asked to save, none otherwise.
        const size_t prompts = Prompter().Prompts().size();
        if (c.recordState == kRecordGroupRecording)
            Prompter().ExpectMessageBox(
                QStringLiteral("Please complete the recording before closing."), IDOK);
        else if (c.answer)
            Prompter().ExpectMessageBox(QStringLiteral("Save changes to Group?"), c.answer);
        // The weak life token expires once the frame is destroyed, so a close is observed without
        // touching a deleted frame.
        const std::weak_ptr<bool> alive = frame->GetLifeToken();
        frame->SendMessage(WM_CLOSE);
        // Queued events run so that a close which completes later is counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(alive.expired(), c.closes) << c.name;
        const bool asked = c.recordState == kRecordGroupRecording || c.answer;
        ASSERT_EQ(Prompter().Prompts().size(), prompts + (asked ? 1 : 0)) << c.name;
        if (c.recordState == kRecordGroupRecording) {
            EXPECT_EQ(Prompter().Prompts().back().caption, QStringLiteral("Unable to Close"));
            EXPECT_EQ(Prompter().Prompts().back().type & MB_ICONMASK, MB_ICONINFORMATION);
        }
        // A surviving frame is closed with the record state cleared and the modified flag dropped,
        // so the next case does not start with this project still open.
        if (!alive.expired()) {
            record->state = 0;
            if (play)
                play->GetDocument()->SetModifiedFlag(FALSE);
            frame->SendMessage(WM_CLOSE);
            QCoreApplication::processEvents();
            EXPECT_TRUE(alive.expired()) << c.name;
        }
    }
}

TEST_F(GeneralFrameTest, RecordControllerDecidesHostedClosesBeforeThePlayGroupHearsOfThem) {
    CGeneralDoc* project = OpenProject();
    ASSERT_NE(project, nullptr);
    auto* record = dynamic_cast<CFakeRecordView*>(project->FindRecordGroupView());
    auto* play = dynamic_cast<CFakePlayGroupView*>(project->FindPlayGroupView());
    ASSERT_TRUE(record && play);
    // The play group's own frame handle, passed as WPARAM the way a child frame's close is
    // reported.
    const WPARAM closing = reinterpret_cast<WPARAM>(play->GetParentFrame()->GetSafeHwnd());

    // While the controller refuses, the project view returns 0 and the play group is never told.
    record->closeAnswer = 0;
    EXPECT_EQ(ViewOf(project)->OnChildFrameClose(closing, 0), 0);
    EXPECT_EQ(record->asked, 1);
    EXPECT_TRUE(play->closes.empty()) << "a refused close removes nothing";

    // Once it allows, the same handle goes on to the play group view, which answers 1.
    record->closeAnswer = 1;
    EXPECT_EQ(ViewOf(project)->OnChildFrameClose(closing, 0), 1);
    EXPECT_EQ(play->closes, std::vector<WPARAM>({closing}));
}

TEST_F(GeneralFrameTest, ThePlayGroupsPlaybacksCloseWhateverTheRecordControllerGuards) {
    CGeneralDoc* project = OpenProject();
    ASSERT_NE(project, nullptr);
    auto* record = dynamic_cast<CFakeRecordView*>(project->FindRecordGroupView());
    auto* play = dynamic_cast<CFakePlayGroupView*>(project->FindPlayGroupView());
    ASSERT_TRUE(record && play);
    // Say the controller refuses every close while a device's memory plays.
    record->closeAnswer = 0;
    struct Case {
        const char* name;
        bool groupMember;
        LRESULT answer;
    };
    for (const Case& c :
         {Case{"member of the play group", true, 1}, Case{"playback of no group", false, 0}}) {
        SCOPED_TRACE(c.name);
        // Each case adds a fresh member hosted in the project view itself, not in a group.
        CFrameWnd* member = AddMember(ViewOf(project), RUNTIME_CLASS(CFakeGroupPlayback));
        auto* playback = dynamic_cast<CPlaybackView*>(member->GetActiveView());
        ASSERT_NE(playback, nullptr);
        // Only the first case ties the playback to the play group's document.
        if (c.groupMember)
            playback->SetGroupDocument(play->GetDocument());
        const int asked = record->asked;
        const WPARAM closing = reinterpret_cast<WPARAM>(member->GetSafeHwnd());
        // A play-group member closes with 1 without asking the controller and reaches the play
        // group. A playback of no group asks the controller, whose 0 is returned, and the play
        // group hears nothing.
        EXPECT_EQ(ViewOf(project)->OnChildFrameClose(closing, 0), c.answer);
        EXPECT_EQ(record->asked, asked + (c.groupMember ? 0 : 1));
        EXPECT_EQ(!play->closes.empty() && play->closes.back() == closing, c.groupMember);
        // Destroyed so the second case starts with only its own member.
        member->DestroyWindow();
    }
}

TEST_F(GeneralFrameTest, ActivatingAWindowSelectsItsGroup) {
    CGeneralDoc* project = OpenProject();
    ASSERT_NE(project, nullptr);
    CGeneralFrame* frame = FrameOf(project);
    CView* play = project->FindPlayGroupView();
    CView* record = project->FindRecordGroupView();
    ASSERT_TRUE(play && record);
    // Each group gets a member window: a playback view in the play group, a camera view in the
    // record group.
    AddMember(play, RUNTIME_CLASS(CFakePlaybackView));
    AddMember(record, RUNTIME_CLASS(CFakeCameraView));
    // Reports an activation of the group's own frame as coming through a nested view; the handler
    // is expected to answer 1 for either group.
    const auto activate = [&](CView* group) {
        return ViewOf(project)->OnChildFrameActivate(
            reinterpret_cast<WPARAM>(group->GetParentFrame()->GetSafeHwnd()),
            kChildedActivatedByNestedView);
    };
    // The record pages hear of every activation, through their device links and as listeners.
    struct CountingLink : CDeviceLink {
        void OnDeviceUpdate() override { ++heard; }
        int heard = 0;
    } link;
    struct CountingListener : CRecordGroupListener {
        void OnGroupChanged() override { ++heard; }
        int heard = 0;
    } listener;
    EXPECT_EQ(activate(play), 1);
    EXPECT_EQ(frame->GetGroupMode(), kPlayGroupMode) << "a video window is the play group's";
    EXPECT_EQ(activate(record), 1);
    EXPECT_EQ(frame->GetGroupMode(), kRecordGroupMode) << "a camera window is the record group's";
    EXPECT_EQ(link.heard, 2);
    EXPECT_EQ(listener.heard, 2);
}

TEST_F(GeneralFrameTest, PlayControlCommandsGoToTheGroupsFirst) {
    CGeneralDoc* project = OpenProject();
    ASSERT_NE(project, nullptr);
    CFakeGroupFrame* play = GroupFrame(project->FindPlayGroupView());
    ASSERT_NE(play, nullptr);
    // Sent to the project view, the command is expected to reach the fake play frame's message
    // map, which counts it.
    EXPECT_TRUE(ViewOf(project)->OnCmdMsg(kGroupCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(play->groupCommands, 1);
    // The project view and the project frame are each expected to answer its query message with 1.
    EXPECT_EQ(ViewOf(project)->SendMessage(kProjectViewQuery), 1);
    EXPECT_EQ(FrameOf(project)->SendMessage(kProjectFrameQuery), 1);
}

TEST_F(GeneralFrameTest, GroupsStayWhereTheUserLeftThemUnlessAutoArranged) {
    CGeneralDoc* project = OpenProject();
    ASSERT_NE(project, nullptr);
    CGeneralView* view = ViewOf(project);
    CFrameWnd* play = project->FindPlayGroupView()->GetParentFrame();
    // A group frame placed by hand at (7, 9), 120 by 80.
    play->MoveWindow(7, 9, 120, 80);
    // Resizing the view without auto arrange must leave the frame in place: (7, 9) to (7+120,
    // 9+80) = (127, 89).
    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELONG(640, 480));
    CRect rect;
    play->GetWindowRect(&rect);
    view->ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(7, 9, 127, 89));

    // The command turns auto arrange on, the update check then reads 1, and the groups are laid
    // out afresh.
    EXPECT_TRUE(view->OnCmdMsg(ID_WINDOW_AUTO_ARRANGE, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(view->IsAutoArrange());
    CTestCmdUI check;
    view->OnCmdMsg(ID_WINDOW_AUTO_ARRANGE, CN_UPDATE_COMMAND_UI, &check, nullptr);
    EXPECT_EQ(check.checked, 1);
    play->GetWindowRect(&rect);
    view->ScreenToClient(&rect);
    EXPECT_EQ(rect.top, 0) << "the groups stand side by side from the top";
    EXPECT_NE(rect, CRect(7, 9, 127, 89));
}

class MeasurementFormFrameTest : public GeneralFrameTest {
protected:
    // Set in the constructor because the fixture is constructed before SetUp runs, and SetUp reads
    // the flag to pick the real play-group classes.
    MeasurementFormFrameTest() { m_realPlayGroup = true; }

    // Null when the project has no play group or its frame is of another class.
    static CMeasurementFormFrame* PlayFrame(CGeneralDoc* project) {
        CView* view = project->FindPlayGroupView();
        return view ? dynamic_cast<CMeasurementFormFrame*>(view->GetParentFrame()) : nullptr;
    }
};

TEST_F(MeasurementFormFrameTest, PlayControlPageMovesIntoTheProjectsControlPanel) {
    CGeneralDoc* project = OpenProjectAt("_xxx3456empthplaygropXXX", true);
    ASSERT_NE(project, nullptr);
    CMeasurementFormFrame* play = PlayFrame(project);
    ASSERT_NE(play, nullptr);
    CControlPanelBar& panel = FrameOf(project)->GetControlPanelBar();
    // The real play group adds four pages ahead of the project's image page: play control and
    // playback pages both named "Playback", then Measurement and Analysis; no Devices tab appears
    // in this project's panel.
    EXPECT_EQ(TabNames(panel),
              QStringList({"Playback", "Playback", "Measurement", "Analysis", "Image Process"}));
    // Tab 0 holds the play control page, tab 2 the measure palette and tab 3 the analysis page.
    EXPECT_EQ(panel.GetTabPage(3, 0), &play->GetAnalysisTab());
    EXPECT_EQ(play->GetAnalysisTab().GetParent(), &panel);
    CPlayControlTab& page = play->GetPlayControlTab();
    ASSERT_NE(page.GetSafeHwnd(), nullptr);
    EXPECT_EQ(page.GetParent(), &panel) << "the page lives in the project's panel";
    EXPECT_EQ(panel.GetTabPage(0, 0), &page);
    EXPECT_TRUE(page.IsWindowVisible());
    EXPECT_EQ(page.GetOwnerLink(),
              dynamic_cast<IPlaybackSourceOwner*>(project->FindPlayGroupView()))
        << "the page reaches the group's playbacks through the group view";
    EXPECT_EQ(play->GetGroupMembers(),
              dynamic_cast<IPlayGroupMembers*>(project->FindPlayGroupView()));
    CDlgMeasure& palette = play->GetMeasurePalette();
    EXPECT_EQ(palette.GetParent(), &panel);
    EXPECT_EQ(panel.GetTabPage(2, 0), &palette);
    EXPECT_FALSE(palette.IsWindowVisible()) << "the first tab is the one shown";
    // Selecting tab 2 shows the palette and hides the play control page.
    panel.SelectTab(2, 0);
    EXPECT_TRUE(palette.IsWindowVisible());
    EXPECT_FALSE(page.IsWindowVisible());

    // Closing the project takes the page down with its frame, not with the panel.
    const std::weak_ptr<bool> alive = FrameOf(project)->GetLifeToken();
    FrameOf(project)->SendMessage(WM_CLOSE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(alive.expired());
}

TEST_F(MeasurementFormFrameTest, APlayGroupMadeLaterPutsItsPageIntoTheProjectsControlPanel) {
    CGeneralDoc* project = OpenProjectAt("", true);  // an empty project
    ASSERT_NE(project, nullptr);
    CControlPanelBar& panel = FrameOf(project)->GetControlPanelBar();
    const QStringList before = TabNames(panel);
    ASSERT_TRUE(project->CreatePlayGroup(QString(), nullptr));
    CMeasurementFormFrame* play = PlayFrame(project);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(TabNames(panel),
              before + QStringList({"Playback", "Playback", "Measurement", "Analysis"}));
    // Index of the first group page, just past the tabs the project had before the group came.
    const int first = static_cast<int>(before.size());
    // Expected order: play control, playback, measure palette, analysis.
    const CDialog* pages[] = {&play->GetPlayControlTab(), &play->GetPlaybackTab(),
                              &play->GetMeasurePalette(), &play->GetAnalysisTab()};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(panel.GetTabPage(first + i, 0), pages[i]) << i;

    // A group that goes while its project stays takes its pages out of the project's panel.
    play->DestroyWindow();
    // Deferred deletes run so the destroyed frame is truly gone before the slots are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < 4; ++i) {
        // Each slot's page must be null; selecting each emptied slot is also exercised.
        EXPECT_EQ(panel.GetTabPage(first + i, 0), nullptr) << i;
        panel.SelectTab(first + i, 0);
    }
}

// Adding a playback brings the group's "Playback" tab forward in the panel that shows the
// group's pages (the project's here).
TEST_F(MeasurementFormFrameTest, AnAddedPlaybackBringsThePlaybackTabForward) {
    CGeneralDoc* project = OpenProjectAt("", true);  // an empty project
    ASSERT_NE(project, nullptr);
    CControlPanelBar& panel = FrameOf(project)->GetControlPanelBar();
    ASSERT_TRUE(project->CreatePlayGroup(QString(), nullptr));
    CMeasurementFormFrame* play = PlayFrame(project);
    ASSERT_NE(play, nullptr);
    // The group's pages are expected in the project's panel, not in the group's own.
    ASSERT_EQ(play->GetPagesControlPanel(), &panel);
    auto* group = dynamic_cast<CMeasurementFormDoc*>(project->FindPlayGroupView()->GetDocument());
    ASSERT_NE(group, nullptr);
    // indexOf finds the first of the two "Playback" tabs, the play control page, which the loop
    // expects visible.
    const int playback = static_cast<int>(TabNames(panel).indexOf("Playback"));
    const int measurement = static_cast<int>(TabNames(panel).indexOf("Measurement"));
    ASSERT_GT(playback, 0);
    ASSERT_GT(measurement, playback);
    // Starting from tab 0, from Measurement and from the Playback tab itself, each add must end on
    // the Playback tab.
    for (const int before : {0, measurement, playback}) {
        panel.SelectTab(before, 0);
        // A file of no kind the group knows adds nothing, yet the tab comes forward.
        ASSERT_TRUE(group->AddPlaybackFromFile(WorkPath("notes.txt"), 0, 0, nullptr, nullptr));
        EXPECT_EQ(panel.GetCurTab(), playback) << before;
        EXPECT_TRUE(play->GetPlayControlTab().IsWindowVisible()) << before;
    }
}

TEST_F(MeasurementFormFrameTest, InsideARecordControllersProjectThePageStaysHidden) {
    CGeneralDoc* project = OpenProject();
    ASSERT_NE(project, nullptr);
    ASSERT_NE(project->FindRecordGroupView(), nullptr);
    CMeasurementFormFrame* play = PlayFrame(project);
    ASSERT_NE(play, nullptr);
    // With a record group present, the play group's pages stay out of the project's panel, leaving
    // Devices and the image page.
    EXPECT_EQ(TabNames(FrameOf(project)->GetControlPanelBar()),
              QStringList({"Devices", "Image Process"}));
    // Each of the four pages still has a window, yet stays hidden.
    for (CWnd* page : {static_cast<CWnd*>(&play->GetPlayControlTab()),
                       static_cast<CWnd*>(&play->GetPlaybackTab()),
                       static_cast<CWnd*>(&play->GetMeasurePalette()),
                       static_cast<CWnd*>(&play->GetAnalysisTab())}) {
        ASSERT_NE(page->GetSafeHwnd(), nullptr) << "made all the same";
        EXPECT_FALSE(page->IsWindowVisible());
    }
}

TEST_F(MeasurementFormFrameTest, ToolBarsFollowTheirSettings) {
    const struct {
        LONG group;
        LONG view;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& c : cases) {
        // Both flags are set before a new project opens, so each toolbar exists only when its
        // setting is 1.
        SetSetting("View:PlayProjTBinProj", c.group);
        SetSetting("View:VideoViewTBinProj", c.view);
        CGeneralDoc* project = OpenProjectAt("_xxx3456empthplaygropXXX", true);
        ASSERT_NE(project, nullptr);
        CMeasurementFormFrame* play = PlayFrame(project);
        ASSERT_NE(play, nullptr);
        CToolBar& group = play->GetGroupToolBar();
        CToolBar& view = play->GetViewToolBar();
        EXPECT_EQ(group.GetSafeHwnd() != nullptr, c.group == 1);
        EXPECT_EQ(view.GetSafeHwnd() != nullptr, c.view == 1);
        if (c.group) {
            // When made, the group toolbar has three items and the view toolbar eight.
            ASSERT_EQ(group.GetCount(), 3);
            EXPECT_EQ(group.GetItemID(0), 32802u);
            EXPECT_EQ(group.GetItemID(2), 32807u);
        }
        if (c.view) {
            ASSERT_EQ(view.GetCount(), 8);
            EXPECT_EQ(view.GetItemID(2), 0u) << "a separator";
            EXPECT_EQ(view.GetItemID(7), 32780u);
        }
    }
}

TEST_F(MeasurementFormFrameTest, NegativeActivationsShowAndHideTheControlPanelBar) {
    CGeneralDoc* project = OpenProjectAt("_xxx3456empthplaygropXXX", true);
    ASSERT_NE(project, nullptr);
    CMeasurementFormFrame* play = PlayFrame(project);
    ASSERT_NE(play, nullptr);
    CControlPanelBar& bar = play->GetControlPanelBar();
    ASSERT_NE(bar.GetSafeHwnd(), nullptr) << "the group builds its own control panel";
    // Traced: -2 and -3 hide the bar, -1 shows it only while showBar is TRUE, and -4 leaves it as
    // it was: shown after a -1 with showBar TRUE, hidden after a -1 with showBar FALSE.
    const struct {
        BOOL showBar;
        int code;
        bool visibleAfter;
    } steps[] = {
        {TRUE, -2, false}, {TRUE, -1, true},   {TRUE, -3, false},  {TRUE, -1, true},
        {TRUE, -4, true},  {FALSE, -1, false}, {FALSE, -4, false},
    };
    // Hosted in the project, the frame itself stays hidden: the project speaks of the bar only,
    // and the group's empty frame never comes in front of its members.
    play->ShowWindow(SW_HIDE);
    for (const auto& step : steps) {
        // Set before each code, since -1 shows the bar only while it is TRUE.
        play->SetShowBar(step.showBar);
        play->ActivateFrame(step.code);
        EXPECT_EQ(bool(bar.IsVisible()), step.visibleAfter) << step.code;
        EXPECT_FALSE(play->GetQWidget()->isVisible()) << step.code;
    }
}

TEST_F(MeasurementFormFrameTest, ThePlaybackPageLeavesTheGroupsHiddenPanelForTheProjects) {
    CGeneralDoc* project = OpenProjectAt("_xxx3456empthplaygropXXX", true);
    ASSERT_NE(project, nullptr);
    CMeasurementFormFrame* play = PlayFrame(project);
    ASSERT_NE(play, nullptr);
    CControlPanelBar& own = play->GetControlPanelBar();
    ASSERT_NE(own.GetSafeHwnd(), nullptr);
    // The group's own panel keeps its four tab names even though, inside a project, it is never
    // shown.
    EXPECT_EQ(TabNames(own),
              QStringList({"Playback", "Play Control", "Image Process", "Analysis"}));
    // The group's own panel is never on screen inside a project: each page that moved is no
    // longer the group's.
    for (int tab : {0, 1, 3})
        EXPECT_EQ(own.GetTabPage(tab, 0), nullptr) << tab;
    CControlPanelBar& panel = FrameOf(project)->GetControlPanelBar();
    CPlaybackTab& playback = play->GetPlaybackTab();
    ASSERT_NE(playback.GetSafeHwnd(), nullptr);
    EXPECT_EQ(playback.GetParent(), &panel);
    // In the project's panel the playback page is tab 1, after the play control page at tab 0.
    EXPECT_EQ(panel.GetTabPage(1, 0), &playback);
    EXPECT_EQ(playback.GetOwnerLink(),
              dynamic_cast<IPlaybackSourceOwner*>(project->FindPlayGroupView()));
    EXPECT_EQ(play->GetPlayControlTab().GetParent(), &panel);
    // Selecting tab 1 swaps which of the two pages is visible.
    panel.SelectTab(1, 0);
    EXPECT_TRUE(playback.IsWindowVisible());
    EXPECT_FALSE(play->GetPlayControlTab().IsWindowVisible());
    // Its play buttons reach the group's play control through the frame.
    auto* view = dynamic_cast<CMeasurementView*>(project->FindPlayGroupView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPlayControl().GetPlayBar(), &play->GetPlayControlTab());

    // A group closed while its project stays takes the page back with it.
    play->DestroyWindow();
    // Deferred deletes run so the group's frame is gone before the panel slot is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel.GetTabPage(1, 0), nullptr);
}

TEST_F(MeasurementFormFrameTest, SerialNumbersCountTheFramesAlive) {
    CGeneralDoc* first = OpenProjectAt("_xxx3456empthplaygropXXX", true);
    CGeneralDoc* second = OpenProjectAt("_xxx3456empthplaygropXXX", true);
    ASSERT_TRUE(first && second);
    const int firstSerial = PlayFrame(first)->GetFrameSerial();
    const int secondSerial = PlayFrame(second)->GetFrameSerial();
    // Serials count the live frames: if the first is 1 the second is 2, and once the first project
    // closes the third project's frame gets 2 again, not 3.
    EXPECT_EQ(secondSerial, firstSerial + 1);
    FrameOf(first)->SendMessage(WM_CLOSE);
    QCoreApplication::processEvents();
    CGeneralDoc* third = OpenProjectAt("_xxx3456empthplaygropXXX", true);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(PlayFrame(third)->GetFrameSerial(), secondSerial);
}

TEST_F(MeasurementFormFrameTest, RearmCommandsTurnTheProjectBackToItsRecordGroup) {
    const struct {
        UINT command;
        LONG recordAfterSave;
        int modeAfter;
    } cases[] = {
        {ID_ZERO_BRACKET_SAVE_REARM, 1, kRecordGroupMode},
        {ID_ZERO_BRACKET_SAVE_REARM, 0, kPlayGroupMode},
        {ID_CLOSE_PLAYBACKS_REARM, 1, kRecordGroupMode},
        {ID_CLOSE_PLAYBACKS_REARM, 0, kPlayGroupMode},
    };
    CGeneralDoc* project = OpenProject();
    ASSERT_NE(project, nullptr);
    CGeneralFrame* frame = FrameOf(project);
    auto* group = dynamic_cast<CMeasurementView*>(project->FindPlayGroupView());
    ASSERT_NE(group, nullptr);
    CPlayControlWnd& playControl = group->GetPlayControl();
    for (const auto& c : cases) {
        SetSetting("AppBehave:bRecordAfterSave", c.recordAfterSave);
        // One project serves all four cases, so each case first restores play mode and frame 50.
        frame->SetGroupMode(kPlayGroupMode);
        // The slider goes to frame 50 of 0..100, so a re-arm shows as a return to 0.
        playControl.SetSliderRange(0, 100);
        playControl.GotoFrame(50, FALSE);
        // With bRecordAfterSave 1 the command switches to record mode and empties the play
        // controls; with 0 it stays in play mode at frame 50.
        EXPECT_TRUE(ViewOf(project)->OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(frame->GetGroupMode(), c.modeAfter) << c.command << " " << c.recordAfterSave;
        // Re-arming empties the group's play controls for the next recording.
        EXPECT_EQ(playControl.GetCurrentFrame(), c.recordAfterSave ? 0 : 50) << c.command;
        QCoreApplication::processEvents();
    }
}

// A save or tracking run in the play group lets messages through; re-arming from its message
// loop would close the playbacks it reads. The command cancels it and waits for it to end.
TEST_F(MeasurementFormFrameTest, RearmCommandsCancelAnOperationInThePlaybacksAndWaitForIt) {
    // Record-after-save is on, so once the re-arm is done the project ends in record mode.
    SetSetting("AppBehave:bRecordAfterSave", 1);
    for (const UINT command : {ID_ZERO_BRACKET_SAVE_REARM, ID_CLOSE_PLAYBACKS_REARM}) {
        SCOPED_TRACE(command);
        CGeneralDoc* project = OpenProject();
        ASSERT_NE(project, nullptr);
        CGeneralFrame* frame = FrameOf(project);
        CView* groupView = project->FindPlayGroupView();
        ASSERT_NE(groupView, nullptr);
        // The member is a CFakeMemberFrame, which closes on the close-playback message; the
        // QPointer turns null once its widget is deleted.
        const QPointer<QWidget> member =
            AddMember(ViewOf(project), RUNTIME_CLASS(CFakeGroupPlayback), new CFakeMemberFrame)
                ->GetQWidget();
        frame->SetGroupMode(kPlayGroupMode);
        int cancels = 0;
        {
            // The running operation covers the play group's document and counts calls to its
            // cancel callback; it stays in force until the block ends.
            const CRunningOperation save({groupView->GetDocument()}, [&cancels] { ++cancels; });
            // From the operation's message loop.
            EXPECT_TRUE(ViewOf(project)->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr));
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Inside the operation the command has cancelled once, left the member open and kept
            // the mode unchanged.
            EXPECT_EQ(cancels, 1);
            EXPECT_FALSE(member.isNull()) << "a playback closed under the operation";
            EXPECT_EQ(frame->GetGroupMode(), kPlayGroupMode);
        }
        // After the operation ends, queued work runs: the member closes, the mode turns to record,
        // and the cancel count stays 1.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(cancels, 1);
        EXPECT_TRUE(member.isNull()) << "the playbacks close once the operation has ended";
        EXPECT_EQ(frame->GetGroupMode(), kRecordGroupMode);
        // The project is closed before the next command's round opens a new one.
        project->OnCloseDocument();
        QCoreApplication::processEvents();
    }
}

}  // namespace
