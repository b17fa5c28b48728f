/*
 * Hosts the embedded device windows of a record controller and routes the controller's commands,
 * timer ticks and child-frame notifications to its document, its record group and its parent
 * frame. OnInitialUpdate makes the view the group's owner, reloads the document's device set and
 * starts a 100 ms timer. Each tick, like the poll message, makes the group read its master's
 * record state and the frame follow its play group. Embedded frames ask CanCloseChildFrame before
 * closing and pass through OnChildFrameActivated when brought forward, and both paths end by
 * updating the frame's Record page. Methods that need the document or the group stop early when it
 * is missing.
 */
#include "devices/RecordControllerView.h"

#include "devices/AutoDownloadWnd.h"
#include "devices/CamFrmSimple.h"
#include "devices/DeviceMemoryGuard.h"
#include "devices/DeviceSelectionDlg.h"
#include "devices/RecordControllerDoc.h"
#include "devices/RecordControllerFrame.h"
#include "devices/ToolWindowTitler.h"
#include "devices/core/Device.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/core/RecordGroup.h"
#include "frames/IVideoTriggerSettings.h"
#include "groups/ChildWindowList.h"
#include "platform/framework/ActionCmdUI.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/Menu.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/WinApp.h"
#include "sensordata/DataQNSensorFrameVCF.h"
#include "shell/DlgSystemConfiguration.h"
#include "shell/VidraFrameWnd.h"
#include "shell/ViewChildedFrame.h"
#include "views/panels/ControlPanelBar.h"

// Dynamic creation lets a document template build this view from its runtime class.
IMPLEMENT_DYNCREATE(CRecordControllerView, CFrameParentingView)

BEGIN_MESSAGE_MAP(CRecordControllerView, CFrameParentingView)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_MESSAGE(CRecordControllerView::kPollMessage, OnPoll)
ON_COMMAND(CRecordControllerView::kArrangeWindows, OnArrangeWindows)
ON_COMMAND(CRecordControllerView::kAutoArrangeWindows, OnAutoArrangeWindows)
ON_UPDATE_COMMAND_UI(CRecordControllerView::kAutoArrangeWindows, OnUpdateAutoArrangeWindows)
ON_COMMAND(CRecordControllerView::kArrangeIfAuto, OnArrangeIfAuto)
ON_COMMAND(CRecordControllerView::kAddDevice, OnAddDevice)
ON_COMMAND(CRecordControllerView::kOpenCamera, OnOpenCamera)
ON_COMMAND(CRecordControllerView::kOpenDataCard, OnOpenDataCard)
ON_COMMAND(CRecordControllerView::kOneStepSaveOptions, OnOneStepSaveOptions)
ON_COMMAND_RANGE(CRecordControllerView::kQuickDeviceFirst, CRecordControllerView::kQuickDeviceLast,
                 OnQuickDevice)
ON_COMMAND(CRecordControllerView::kNoAction, OnNoAction)
ON_COMMAND(CRecordControllerView::kNewEmbeddedWindow, OnNewEmbeddedWindow)
ON_COMMAND(CRecordControllerView::kNewPanelWindow, OnNewPanelWindow)
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

// Shows an OK-only informational message through the application's prompter, so CanCloseChildFrame
// can tell the user why a close was refused.
void Inform(const QString& text, const QString& caption) {
    MessageBoxPrompt prompt;
    prompt.text = text;
    prompt.caption = caption;
    prompt.type = MB_OK | MB_ICONINFORMATION;
    AfxPrompter().MessageBox(prompt);
}

}  // namespace

CRecordControllerView::CRecordControllerView() {
    // The controller arranges its device windows itself.
    m_bLayOutOnSize = FALSE;
    // Loads bitmap kBackgroundBitmap through the resource chain and attaches it as the picture
    // behind the device windows.
    m_backgroundPicture.Attach(CResourceChain::LoadBitmap(kBackgroundBitmap));
}

CRecordControllerView::~CRecordControllerView() = default;

CRecordControllerDoc* CRecordControllerView::GetControllerDocument() const {
    // The cast yields null when the view has no document or one of another class, and callers
    // treat that as no controller.
    return dynamic_cast<CRecordControllerDoc*>(GetDocument());
}

CRecordGroup* CRecordControllerView::GetRecordGroup() const {
    CRecordControllerDoc* doc = GetControllerDocument();
    return doc ? doc->GetRecordGroup() : nullptr;
}

int CRecordControllerView::GetRecordGroupState() const {
    const CRecordGroup* group = GetRecordGroup();
    // With no group this reports kUnknown, so project-level state queries still get an answer.
    return group ? group->GetState() : CRecordGroup::kUnknown;
}

IRecordGroupListener* CRecordControllerView::GetGroupListener() {
    // The document converts to its IRecordGroupListener base, and a missing controller document
    // gives null.
    return GetControllerDocument();
}

void CRecordControllerView::OnDraw(CDC* pDC) {
    CFrameParentingView::OnDraw(pDC);
}

void CRecordControllerView::OnInitialUpdate() {
    // The guard turns a repeated initial update into a no-op, so ownership, the device reload and
    // the timer are set up once.
    if (m_initialUpdateDone)
        return;
    m_initialUpdateDone = TRUE;
    CFrameParentingView::OnInitialUpdate();
    Invalidate();
    // Taking ownership here pairs with OnDestroy, which releases the group only while this view
    // still owns it.
    if (CRecordGroup* group = GetRecordGroup())
        group->SetOwner(this);
    if (CRecordControllerDoc* doc = GetControllerDocument())
        doc->ReloadDeviceSet();
    // The timer fires every kPollMs, 100 ms, until OnDestroy kills it.
    SetTimer(kPollTimer, kPollMs);
    if (m_maximizeParent)
        if (CWnd* parent = GetParent())
            parent->ShowWindow(SW_SHOWMAXIMIZED);
}

void CRecordControllerView::OnTimer(UINT_PTR nIDEvent) {
    // Ids other than kPollTimer go to the default handling instead of being swallowed here.
    if (nIDEvent == kPollTimer)
        PollRecordState();
    else
        Default();
}

LRESULT CRecordControllerView::OnPoll(WPARAM, LPARAM) {
    PollRecordState();
    // The timer polls without the message, so the message here may be the trigger's: the
    // trigger's own latch tells.
    FollowVideoTrigger();
    return 1;
}

void CRecordControllerView::PollRecordState() {
    // A recording that has ended reaches the group's listeners and the automatic download.
    if (CRecordGroup* group = GetRecordGroup())
        group->GetMasterRecordState();
    // The play bar follows only when the parent frame is a CRecordControllerFrame, and in any
    // other frame this step is skipped.
    if (auto* frame = dynamic_cast<CRecordControllerFrame*>(GetParentFrame()))
        frame->FollowPlayGroup();
}

void CRecordControllerView::FollowVideoTrigger() {
    CRecordControllerDoc* doc = GetControllerDocument();
    IVideoTriggerSettings* trigger = doc ? doc->GetToolWindowTitler().GetVideoTrigger() : nullptr;
    int fired = 0;
    // When IsTriggered does not return S_OK or leaves fired at 0, the method returns before Reset,
    // so a trigger that has not fired keeps its state.
    if (!trigger || trigger->IsTriggered(&fired) != S_OK || !fired)
        return;
    CRecordGroup* group = GetRecordGroup();
    // The group's device at index 0 acts as master, and it must be armed and not yet triggered, so
    // repeated fires start the group's recording once.
    CDevice* master = group ? group->GetDeviceAt(0) : nullptr;
    if (master && master->GetMode() == kModeArmed && !master->IsTriggered())
        group->Trigger();
    // Reset runs whether or not the group was triggered, so a fire that arrives while the master
    // is not armed is dropped rather than kept for later.
    trigger->Reset();
}

void CRecordControllerView::OnDestroy() {
    // The timer is killed first so no poll tick reaches the view while it is being torn down.
    KillTimer(kPollTimer);
    // The owner is cleared only while it is still this view, so a view that took the group over
    // keeps it.
    if (CRecordGroup* group = GetRecordGroup(); group && group->GetOwner() == this)
        group->SetOwner(nullptr);
    CFrameParentingView::OnDestroy();
    // After the base teardown, each pass removes the device at index 0 until the group's count
    // reaches 0.
    if (CRecordGroup* group = GetRecordGroup())
        while (group->GetDeviceCount() > 0)
            group->RemoveDevice(group->GetDeviceHandle(0));
}

void CRecordControllerView::OnSize(UINT nType, int cx, int cy) {
    CFrameParentingView::OnSize(nType, cx, cy);
    // Resizes re-lay the device windows only with auto-arrange on; the base's own layout on size
    // was switched off in the constructor.
    if (m_autoArrange)
        ArrangeDeviceFrames();
}

void CRecordControllerView::ArrangeDeviceFrames() {
    // Both class filters are CViewChildedFrame, so only embedded device frames take part in the
    // layout.
    const CRuntimeClass* hosted = RUNTIME_CLASS(CViewChildedFrame);
    ArrangeChildFrames(hosted, hosted, FALSE, TRUE);
}

void CRecordControllerView::TileDeviceFrames() {
    if (m_autoArrange)
        ArrangeDeviceFrames();
}

void CRecordControllerView::ActivateDeviceFrame(CWnd* pFrame) {
    if (!pFrame)
        return;
    // The frame is raised without moving or resizing it, then its handle goes through
    // OnChildFrameActivate, the same path as a user activation, including the control panel's tab
    // selection.
    pFrame->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    OnChildFrameActivate(reinterpret_cast<WPARAM>(pFrame->GetSafeHwnd()), 0);
}

void CRecordControllerView::OnArrangeWindows() {
    ArrangeDeviceFrames();
}

void CRecordControllerView::OnAutoArrangeWindows() {
    // Turning the flag on lays the windows out at once, while turning it off leaves them where
    // they are.
    m_autoArrange = !m_autoArrange;
    if (m_autoArrange)
        ArrangeDeviceFrames();
}

void CRecordControllerView::OnUpdateAutoArrangeWindows(CCmdUI* pCmdUI) {
    // The menu entry shows checked while auto-arrange is on.
    pCmdUI->SetCheck(m_autoArrange ? 1 : 0);
}

void CRecordControllerView::OnArrangeIfAuto() {
    // While auto-arrange is off, this command does nothing.
    TileDeviceFrames();
}

void CRecordControllerView::ShowDevice(CDevice* device) {
    CRecordControllerDoc* doc = GetControllerDocument();
    if (!doc || !device)
        return;
    // Only the first frame whose active view shows device is raised, and nothing happens when no
    // frame shows it.
    for (CViewChildedFrame* frame : doc->DeviceFrames()) {
        if (CRecordControllerDoc::DeviceOfView(frame->GetActiveView()) == device) {
            // The list stands on the Record page: the page stays and shows the device.
            frame->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            // FollowFrontFrame is used rather than OnChildFrameActivated, so the control panel's
            // tab selection stays as it is.
            FollowFrontFrame(frame, 0);
            ComeForwardInProject();
            return;
        }
    }
}

void CRecordControllerView::ComeForwardInProject() {
    CFrameWnd* own = GetParentFrame();
    CWnd* project = own ? own->GetParent() : nullptr;
    // The message goes to the frame's parent as a mouse activation would send it, and a hidden
    // frame is left where it is.
    if (project && own->IsWindowVisible())
        project->SendMessage(WM_CHILDED_ACTIVATED, reinterpret_cast<WPARAM>(own->GetSafeHwnd()),
                             kChildedActivatedByMouse);
}

void CRecordControllerView::AddDeviceOfKind(int kind) {
    CRecordControllerDoc* doc = GetControllerDocument();
    if (!doc)
        return;
    // Kind 0, as OnAddDevice passes it, leaves the choice of kind open in the dialog.
    CDeviceSelectionDlg dialog(AfxGetMainWnd());
    dialog.SetDeviceKind(kind);
    if (dialog.DoModal() != IDOK)
        return;
    CDeviceId id;
    dialog.GetDeviceId(&id);
    // A cancelled dialog or a failing AddDevice ends here without showing the connections.
    if (!doc->AddDevice(id))
        return;
    // The connection assistant opens only when the main window is a CVidraFrameWnd whose system
    // configuration has the "Auto Show Connect Asst" flag set.
    auto* mainFrame = dynamic_cast<CVidraFrameWnd*>(AfxGetMainWnd());
    if (mainFrame &&
        mainFrame->GetSystemConfiguration().GetFlag(QStringLiteral("Auto Show Connect Asst")))
        doc->ShowConnections();
}

void CRecordControllerView::OnAddDevice() {
    AddDeviceOfKind(0);
}

void CRecordControllerView::OnOpenCamera() {
    AddDeviceOfKind(kDeviceTypeCamera);
}

void CRecordControllerView::OnOpenDataCard() {
    AddDeviceOfKind(kDeviceTypeDataCard);
}

void CRecordControllerView::OnOneStepSaveOptions() {
    CRecordControllerDoc* doc = GetControllerDocument();
    // Without a document or an automatic download window, the command does nothing.
    if (CAutoDownloadWnd* download = doc ? doc->GetAutoDownload() : nullptr)
        download->EditOptions();
}

int CRecordControllerView::QuickDeviceIndex(UINT nID) {
    // Example: id 1130 is in the first row and gives index 5, and id 1146 is at or past
    // kQuickDeviceSecondRow and gives 1146 - 1141 = 5, the same device. Ids 1124 and 1157 give -1.
    if (nID < kQuickDeviceFirst || nID > kQuickDeviceLast)
        return -1;
    return static_cast<int>(nID >= kQuickDeviceSecondRow ? nID - kQuickDeviceSecondRow
                                                         : nID - kQuickDeviceFirst);
}

void CRecordControllerView::OnQuickDevice(UINT nID) {
    CRecordControllerDoc* doc = GetControllerDocument();
    const int index = QuickDeviceIndex(nID);
    // A button beyond the open devices names none.
    CDevice* device =
        index >= 0 && index < OpenDevices::GetCount() ? OpenDevices::GetAt(index) : nullptr;
    // The chosen open device is added by its id to this controller's document.
    if (doc && device)
        doc->AddDevice(device->GetId());
}

void CRecordControllerView::RefreshGroup() {
    CRecordGroup* group = GetRecordGroup();
    if (!group)
        return;
    // The walk runs backwards so removing an entry does not shift indices still to be visited, and
    // only entries whose device is null are removed.
    for (int i = group->GetDeviceCount() - 1; i >= 0; --i)
        if (!group->GetDeviceAt(i))
            group->RemoveDevice(group->GetDeviceHandle(i));
    // The group goes idle when it has no member left or no device is open anywhere.
    if (group->GetDeviceCount() == 0 || OpenDevices::GetCount() == 0)
        group->GoIdle();
}

BOOL CRecordControllerView::CanCloseChildFrame(CWnd* pFrame) {
    CDevice* device = nullptr;
    if (auto* frame = dynamic_cast<CViewChildedFrame*>(pFrame)) {
        // Focus moves to the view first, and frames of other classes still face the group checks
        // but remove no device.
        SetFocus();
        device = CRecordControllerDoc::DeviceOfView(frame->GetActiveView());
    }
    CRecordGroup* group = GetRecordGroup();
    // Without a group nothing holds the frame back and it closes.
    if (!group)
        return TRUE;
    for (int i = 0; i < group->GetDeviceCount(); ++i) {
        CDevice* member = group->GetDeviceAt(i);
        // Any member that may not overwrite its memory blocks the close, even when it is not the
        // device being closed.
        if (member && !member->MayOverwriteMemory()) {
            Inform(QStringLiteral("Please close all open playbacks from device memory."),
                   QStringLiteral("Unable to Free Memory"));
            return FALSE;
        }
    }
    if (group->GetState() == CRecordGroup::kRecord) {
        Inform(QStringLiteral("Please complete the recording before closing."),
               QStringLiteral("Unable to Close Device"));
        return FALSE;
    }
    // Only after the playback and recording checks pass is the user asked, through
    // DeviceMemoryGuard, whether the closing device's recordings may go.
    if (device && !DeviceMemoryGuard::MayDropRecordings({device}))
        return FALSE;
    if (device) {
        int handle = -1;
        device->GetHandle(&handle);
        group->RemoveDevice(handle);
    }
    // This drops any members whose device is gone and idles the group if none remain.
    RefreshGroup();
    // No other window need come to the front: the Record page drops the leaving device's part
    // now.
    if (auto* controller = dynamic_cast<CRecordControllerFrame*>(GetParentFrame()))
        controller->GetRecordPage().OnDeviceUpdate();
    return TRUE;
}

LRESULT CRecordControllerView::OnChildFrameClose(WPARAM wParam, LPARAM) {
    // Nonzero lets the frame close and zero keeps it open.
    return CanCloseChildFrame(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))) ? 1 : 0;
}

LRESULT CRecordControllerView::OnChildFrameActivate(WPARAM wParam, LPARAM lParam) {
    // Takes the full activation path, including the control panel's tab selection.
    return OnChildFrameActivated(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), lParam);
}

LRESULT CRecordControllerView::FollowFrontFrame(CWnd* pFrame, LPARAM lParam) {
    // The call names the base class explicitly because this class's OnChildFrameActivate leads
    // back here through OnChildFrameActivated, so an unqualified call would recurse without end.
    const LRESULT result = CFrameParentingView::OnChildFrameActivate(
        reinterpret_cast<WPARAM>(pFrame ? pFrame->GetSafeHwnd() : nullptr), lParam);
    // The Record page works on the camera of the window in front and shows the controls of
    // its kind: it follows every change of that window.
    if (auto* controller = dynamic_cast<CRecordControllerFrame*>(GetParentFrame()))
        controller->GetRecordPage().OnDeviceUpdate();
    return result;
}

LRESULT CRecordControllerView::OnChildFrameActivated(CWnd* pFrame, LPARAM lParam) {
    const LRESULT result = FollowFrontFrame(pFrame, lParam);
    auto* controller = dynamic_cast<CRecordControllerFrame*>(GetParentFrame());
    CControlPanelBar* bar = controller ? controller->GetRecordControlPanel() : nullptr;
    // Tabs change only with m_singleRecord on, a control panel present and a frame given, and the
    // base activation's result is returned in every case.
    if (!m_singleRecord || !bar || !pFrame)
        return result;
    // The record page first, then the device's own page of the third tab.
    if (dynamic_cast<CDataQNSensorFrameVCF*>(pFrame)) {
        // A sensor frame gets SelectTab(2, 1) and a camera frame gets SelectTab(2, 0), while any
        // other frame leaves the tabs as they were.
        bar->SelectTab(0, 0);
        bar->SelectTab(2, 1);
    } else if (dynamic_cast<CCamFrmSimple*>(pFrame)) {
        bar->SelectTab(0, 0);
        bar->SelectTab(2, 0);
    }
    return result;
}

CView* CRecordControllerView::FindDeviceWindow(int handle, int kind) {
    CChildWindowList list(this);
    // The list gathers the view's embedded frames, and they are searched in list order, so the
    // first match is returned.
    list.CollectPlain(FALSE);
    for (int i = 0; i < list.GetCount(); ++i) {
        CViewChildedFrame* frame = list.GetFrame(i);
        CView* view = frame ? frame->GetActiveView() : nullptr;
        // A frame's view must be of kind before its device is asked anything.
        if (!view || CRecordControllerDoc::DeviceKindOfView(view) != kind)
            continue;
        CDevice* device = CRecordControllerDoc::DeviceOfView(view);
        int type = 0;
        int deviceHandle = -1;
        // The device must also report kind as its type and handle as its handle, and a nonzero
        // return from GetType or GetHandle skips the frame.
        if (device && device->GetType(&type) == 0 && type == kind &&
            device->GetHandle(&deviceHandle) == 0 && deviceHandle == handle)
            return view;
    }
    return nullptr;
}

void CRecordControllerView::BuildContextMenu(CMenu& menu) {
    // The menu is built fresh on each call, and its ids are the ones the message map routes to
    // this view.
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kAddDevice, QStringLiteral("Add Device..."));
    menu.AppendMenu(MF_STRING, kOpenCamera, QStringLiteral("Open Camera..."));
    menu.AppendMenu(MF_STRING, kOpenDataCard, QStringLiteral("Open Data Card..."));
    menu.AppendMenu(MF_SEPARATOR, 0, QString());
    menu.AppendMenu(MF_STRING, kArrangeWindows, QStringLiteral("Arrange Windows"));
    menu.AppendMenu(MF_STRING, kAutoArrangeWindows, QStringLiteral("Auto-Arrange Windows"));
    menu.AppendMenu(MF_STRING, kArrangeIfAuto, QStringLiteral("Rearrange If Auto-Arranged"));
    menu.AppendMenu(MF_SEPARATOR, 0, QString());
    menu.AppendMenu(MF_STRING, kNewEmbeddedWindow, QStringLiteral("New Window"));
    menu.AppendMenu(MF_STRING, kNewPanelWindow, QStringLiteral("New Panel Window"));
}

void CRecordControllerView::OnContextMenu(CWnd*, CPoint point) {
    // A keyboard-invoked context menu arrives at (-1, -1), so the menu is placed at the view's
    // client origin converted to screen coordinates.
    if (point.x == -1 && point.y == -1) {
        point = CPoint(0, 0);
        ClientToScreen(&point);
    }
    CMenu menu;
    BuildContextMenu(menu);
    // Updating command UI before tracking lets OnUpdateAutoArrangeWindows set the auto-arrange
    // check mark.
    CActionCmdUI::UpdateBeforeShow(menu.GetQMenu(), this);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CRecordControllerView::OnNewEmbeddedWindow() {
    CWinApp* app = AfxGetApp();
    POSITION pos = app ? app->GetFirstDocTemplatePosition() : nullptr;
    // Only the application's first document template is used, and without an app or a template
    // nothing happens.
    CDocTemplate* first = pos ? app->GetNextDocTemplate(pos) : nullptr;
    if (!first)
        return;
    // While a window of another kind lives in it, the controller's own title bar offers no
    // system menu and no buttons.
    if (auto* own = dynamic_cast<CViewChildedFrame*>(GetParent()))
        own->SetSystemMenu(FALSE);
    // A new window of that kind, in its own frame as the template makes it...
    CDocument* doc = first->OpenDocumentFile(QString(), TRUE);
    POSITION viewPos = doc ? doc->GetFirstViewPosition() : nullptr;
    CView* view = viewPos ? doc->GetNextView(viewPos) : nullptr;
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (!frame)
        return;
    // ...moves into this view as a plain child window: no title bar, border or menu.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(frame))
        child->LeaveMDIClient(this);
    else
        frame->SetParent(this);
    frame->ShowWindow(SW_SHOW);
    frame->SetMenu(nullptr);
    CRect client;
    GetClientRect(&client);
    // The frame takes the upper-left quarter of the client area, so a 1000 x 700 client gives a
    // 500 x 350 window at (0, 0).
    frame->MoveWindow(CRect(0, 0, client.Width() / 2, client.Height() / 2), TRUE);
}

void CRecordControllerView::OnNewPanelWindow() {
    if (CRecordControllerDoc* doc = GetControllerDocument())
        for (CViewChildedFrame* frame : doc->DeviceFrames())
            if (CView* view = frame->GetActiveView())
                view->GetDocument()->UpdateAllViews(nullptr);
    CRect client;
    GetClientRect(&client);
    auto* panel = new CViewChildedFrame;
    const DWORD style =
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX;
    // The panel covers the upper-left quarter of the client area, with a caption, a sizing border
    // and a maximize box.
    if (!panel->Create(nullptr, QStringLiteral("Panel"), style,
                       CRect(0, 0, client.Width() / 2, client.Height() / 2), this, 0)) {
        // A failed Create deletes the object and returns, and only a created window is attached to
        // the view.
        delete panel;
        return;
    }
    CViewChildedFrame::AttachToParentView(this, panel);
    panel->ShowWindow(SW_SHOW);
}
