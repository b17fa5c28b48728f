/*
 * Builds a project's MDI child frame with its group bar and docked control panel, places it in a
 * cascade, and handles the frame's commands. The group bar's selected tab is the group mode. The
 * Record and Play buttons set it through SetGroupMode, which posts kGroupModeChanged so that the
 * project view later retitles the project and shows that group's tools. Closing the frame asks the
 * project's record group and play group first. The control-panel commands share ControlPanelShown,
 * and every project frame of the run shares s_cascadeIndex.
 */
#include "groups/GeneralFrame.h"

#include "groups/GeneralDoc.h"
#include "groups/GeneralView.h"
#include "groups/GroupSettings.h"
#include "groups/IControlPanelPages.h"
#include "groups/IProjectRecordState.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/WinApp.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

IMPLEMENT_DYNCREATE(CGeneralFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CGeneralFrame, CMDIChildWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_COMMAND(kFirstTabButton, OnRecordButton)
ON_COMMAND(kSecondTabButton, OnPlayButton)
ON_MESSAGE(kGroupModeChanged, OnGroupModeChanged)
ON_MESSAGE(kProjectFrameQuery, OnAnswerOne)
ON_COMMAND(ID_VIEW_CONTROL_PANEL, OnToggleControlPanel)
ON_UPDATE_COMMAND_UI(ID_VIEW_CONTROL_PANEL, OnUpdateToggleControlPanel)
ON_COMMAND(ID_SHOW_CONTROL_PANEL, OnShowControlPanel)
ON_UPDATE_COMMAND_UI(ID_SHOW_CONTROL_PANEL, OnUpdateShowControlPanel)
ON_COMMAND(ID_HIDE_CONTROL_PANEL, OnHideControlPanel)
ON_UPDATE_COMMAND_UI(ID_HIDE_CONTROL_PANEL, OnUpdateHideControlPanel)
END_MESSAGE_MAP()

namespace {

// Dialog frame, system menu and sizing border: what a frame without caption buttons lacks.
constexpr DWORD kCaptionButtonStyles = 0x4C0000;
constexpr UINT kGroupBarStyle = 0x50008252;
constexpr UINT kControlPanelStyle = 0x50401452;
constexpr UINT kGroupBarId = 0xE810;
constexpr UINT kControlPanelBarId = 0xE811;
constexpr int kImageProcessColourCode = 2;
// Below this width the group bar's picture would cover its tabs.
constexpr int kPictureMinWidth = 370;

}  // namespace

// Cascade position of the next frame, shared by all project frames. PlaceInCascade puts it back to
// 0 when a frame would leave the client area.
int CGeneralFrame::s_cascadeIndex = 0;

// The setting is read once per frame here, so a change to it affects only frames made afterwards.
CGeneralFrame::CGeneralFrame()
    : m_bRemoveCaptionButtons(GroupFlagSetting(QStringLiteral("AppBehave:bPR_RemoveMaxMinClose"))) {
}

BOOL CGeneralFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                              CCreateContext* pContext) {
    // The caption-button bits are cleared from the style before the base creates the window with
    // it.
    if (m_bRemoveCaptionButtons)
        dwDefaultStyle &= ~kCaptionButtonStyles;
    return CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

int CGeneralFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    CMDIFrameWnd* mdiFrame = GetMDIFrame();
    QWidget* client =
        mdiFrame && mdiFrame->GetMDIArea() ? mdiFrame->GetMDIArea()->viewport() : nullptr;
    // The client would show every step of building the frame.
    if (client)
        client->setUpdatesEnabled(false);
    // Updates are turned on again even when creation failed, so a failed frame does not leave the
    // client unpainted.
    const int created = CMDIChildWnd::OnCreate(lpCreateStruct);
    if (client)
        client->setUpdatesEnabled(true);
    if (created == -1)
        return -1;

    // Docking must be enabled on the frame before DockControlBar can dock the control panel into
    // it.
    EnableDocking(CBRS_ALIGN_ANY);

    // A bar that fails to create is simply left out and the frame still opens. The handlers below
    // check GetSafeHwnd for this case.
    if (m_groupBar.Create(this, kGroupBarTemplate, kGroupBarStyle, kGroupBarId)) {
        m_groupBar.AttachTabControl(FALSE);
        CTabCtrl& tabs = m_groupBar.GetTabCtrl();
        if (tabs.GetSafeHwnd()) {
            tabs.InsertItem(0, QStringLiteral("Record Group"));
            tabs.InsertItem(1, QStringLiteral("Play Group"));
        }
        // The group bar starts hidden.
        ShowControlBar(&m_groupBar, FALSE, FALSE);
    }

    if (m_controlPanelBar.Create(this, kProjectControlPanelTemplate, kControlPanelStyle,
                                 kControlPanelBarId)) {
        m_controlPanelBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
        DockControlBar(&m_controlPanelBar);
        m_controlPanelBar.AttachTabControl(TRUE);
        m_controlPanelBar.LoadButtonBitmap();
    }

    // The frame is placed at the current index, and the index then moves on so the next frame
    // stands one step further.
    PlaceInCascade();
    ++s_cascadeIndex;
    DragAcceptFiles(TRUE);
    return 0;
}

void CGeneralFrame::PlaceInCascade() {
    CMDIFrameWnd* mdiFrame = GetMDIFrame();
    QMdiSubWindow* sub = GetSubWindow();
    if (!mdiFrame || !mdiFrame->GetMDIArea() || !sub)
        return;
    const QStyle* style = QApplication::style();
    // Worked example with a step of 24 and a 1000x800 viewport: each frame is (4*1000-8)/5 = 798
    // wide and (4*800-8)/5 = 638 high. Index 5 puts it at 120,120. Index 7 would put its bottom at
    // 168+638 = 806 > 800, so the index and the offset fall back to 0.
    const int step = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                     style->pixelMetric(QStyle::PM_TitleBarHeight);
    const QSize area = mdiFrame->GetMDIArea()->viewport()->size();
    const int width = (4 * area.width() - 8) / 5;
    const int height = (4 * area.height() - 8) / 5;
    int offset = s_cascadeIndex * step;
    if (offset + width > area.width() || offset + height > area.height()) {
        s_cascadeIndex = 0;
        offset = 0;
    }
    sub->setGeometry(offset, offset, width, height);
}

void CGeneralFrame::SetGroupMode(int mode) {
    CTabCtrl& tabs = m_groupBar.GetTabCtrl();
    if (tabs.GetSafeHwnd())
        tabs.SetCurSel(mode);
    // The message is posted rather than sent, so OnGroupModeChanged runs after the current
    // message, when the tab already holds the new selection.
    PostMessage(kGroupModeChanged, static_cast<WPARAM>(mode), 0);
}

int CGeneralFrame::GetGroupMode() {
    CTabCtrl& tabs = m_groupBar.GetTabCtrl();
    return tabs.GetSafeHwnd() ? tabs.GetCurSel() : -1;
}

void CGeneralFrame::ShowImageProcessPage(CControlPanelBar* bar) {
    // Returning when the page already has a window means the page is made only once per frame.
    // SetFrame must come before Create.
    if (!bar || !bar->GetSafeHwnd() || m_imageProcessPage.GetSafeHwnd())
        return;
    m_imageProcessPage.SetFrame(this);
    if (!m_imageProcessPage.Create(bar))
        return;
    m_imageProcessPage.ShowWindow(SW_SHOW);
    bar->AddPage(&m_imageProcessPage, QStringLiteral("Image Process"), kImageProcessColourCode);
    bar->SelectTab(0, 0);
}

void CGeneralFrame::ReloadImageProcessPage() {
    if (m_imageProcessPage.GetSafeHwnd())
        m_imageProcessPage.LoadFromView();
}

void CGeneralFrame::AttachGroupPages(CFrameWnd* groupFrame) {
    if (auto* pages = dynamic_cast<IControlPanelPages*>(groupFrame);
        pages && m_controlPanelBar.GetSafeHwnd())
        pages->AttachToControlPanel(&m_controlPanelBar);
}

void CGeneralFrame::OnSize(UINT nType, int cx, int cy) {
    CMDIChildWnd::OnSize(nType, cx, cy);
    // The tab control is stretched to the new frame width at its own height. The picture keeps 4
    // pixels from the right edge: at cx = 500 it spans x 390 to 496 and is 41 high. Below
    // kPictureMinWidth it is hidden.
    if (!m_groupBar.GetSafeHwnd())
        return;
    CTabCtrl& tabs = m_groupBar.GetTabCtrl();
    if (tabs.GetSafeHwnd()) {
        CRect rect;
        tabs.GetWindowRect(&rect);
        m_groupBar.ScreenToClient(&rect);
        tabs.MoveWindow(rect.left, rect.top, cx, rect.Height());
    }
    if (CWnd* picture = m_groupBar.GetDlgItem(kGroupBarPicture)) {
        if (cx < kPictureMinWidth) {
            picture->ShowWindow(SW_HIDE);
        } else {
            picture->MoveWindow(cx - 110, 4, 106, 41);
            picture->ShowWindow(SW_SHOW);
        }
    }
}

void CGeneralFrame::OnClose() {
    auto* project = dynamic_cast<CGeneralDoc*>(GetActiveDocument());
    // Only a project's frame asks these questions; a frame of another document closes directly.
    if (project) {
        if (auto* state = dynamic_cast<IProjectRecordState*>(project->FindRecordGroupView());
            state && state->GetRecordGroupState() == kRecordGroupRecording) {
            MessageBox(QStringLiteral("Please complete the recording before closing."),
                       QStringLiteral("Unable to Close"), MB_ICONINFORMATION);
            return;
        }
        // Cancel in the play group's save question, or in one of its playbacks', keeps the
        // project open.
        CView* playGroup = project->FindPlayGroupView();
        CDocument* group = playGroup ? playGroup->GetDocument() : nullptr;
        auto* form = dynamic_cast<CMeasurementFormDoc*>(group);
        // A play group that is a measurement form also asks about its playbacks. Any other group
        // asks only about itself. A false answer means Cancel.
        if (group && !(form ? form->SaveGroupAndPlaybacksModified() : group->SaveModified()))
            return;
    }
    // The main window is fetched before the base close, which may destroy this frame. It then has
    // an activation posted to it.
    CWnd* mainWnd = AfxGetMainWnd();
    CMDIChildWnd::OnClose();
    if (mainWnd && mainWnd->GetSafeHwnd())
        mainWnd->PostMessage(WM_ACTIVATE, WA_ACTIVE, 0);
}

void CGeneralFrame::OnRecordButton() {
    SetGroupMode(kRecordGroupMode);
}

void CGeneralFrame::OnPlayButton() {
    SetGroupMode(kPlayGroupMode);
}

// Runs the posted kGroupModeChanged message. The title and the shown group tools follow the tab
// that is now selected.
LRESULT CGeneralFrame::OnGroupModeChanged(WPARAM, LPARAM) {
    if (auto* view = dynamic_cast<CGeneralView*>(GetActiveView())) {
        if (auto* project = dynamic_cast<CGeneralDoc*>(view->GetDocument()))
            project->UpdateProjectTitle();
        view->ShowGroupFramesForMode(TRUE);
    }
    return 1;
}

// Any sender of kProjectFrameQuery gets 1 back from a project frame.
LRESULT CGeneralFrame::OnAnswerOne(WPARAM, LPARAM) {
    return 1;
}

BOOL CGeneralFrame::ControlPanelShown() const {
    return m_controlPanelBar.GetSafeHwnd() && m_controlPanelBar.IsVisible();
}

void CGeneralFrame::OnToggleControlPanel() {
    // Flips the bar between shown and hidden. Nothing happens when the bar failed to create.
    if (m_controlPanelBar.GetSafeHwnd())
        ShowControlBar(&m_controlPanelBar, !ControlPanelShown(), TRUE);
}

void CGeneralFrame::OnUpdateToggleControlPanel(CCmdUI* pCmdUI) {
    // The toggle stays enabled even without a bar, and it is then unchecked.
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(ControlPanelShown() ? 1 : 0);
}

void CGeneralFrame::OnShowControlPanel() {
    if (m_controlPanelBar.GetSafeHwnd())
        ShowControlBar(&m_controlPanelBar, TRUE, TRUE);
}

void CGeneralFrame::OnUpdateShowControlPanel(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(ControlPanelShown() ? 1 : 0);
}

void CGeneralFrame::OnHideControlPanel() {
    if (m_controlPanelBar.GetSafeHwnd())
        ShowControlBar(&m_controlPanelBar, FALSE, TRUE);
}

void CGeneralFrame::OnUpdateHideControlPanel(CCmdUI* pCmdUI) {
    // Checked only when the bar exists and is hidden. With no bar, neither Show nor Hide is
    // checked.
    pCmdUI->SetCheck(m_controlPanelBar.GetSafeHwnd() && !m_controlPanelBar.IsVisible() ? 1 : 0);
}
