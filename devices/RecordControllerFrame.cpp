/*
 * Implements the frame window of a record controller. On creation it makes the optional tool bars,
 * the control bar, the simple play bar, the busy box and a three-pane status bar, and it remembers
 * where the play controls dock: in the project's frame when it is made for a project's view. The
 * frame serves the record tabs and the control panel's Record, Smart Trigger and Auto-Record pages
 * as group, target, view-finder and options provider. It answers them through the
 * CRecordControllerDoc of its active view and the device windows embedded in the
 * CRecordControllerView. Updates of the state pane drive the busy box. Closing is refused while
 * the group records, and OnDestroy takes back bars and pages it lent to other windows.
 */
#include "devices/RecordControllerFrame.h"

#include "devices/AutoDownloadWnd.h"
#include "devices/CamFrmSimple.h"
#include "devices/CamView.h"
#include "devices/DataSetLink.h"
#include "devices/RecordControllerDoc.h"
#include "devices/RecordControllerView.h"
#include "devices/core/Device.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/core/RecordGroup.h"
#include "groups/GroupSettings.h"
#include "groups/MeasurementView.h"
#include "platform/com/Variant.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/ResourceChain.h"
#include "sensordata/DataPlayView.h"
#include "shell/VidraApp.h"
#include "views/panels/ControlPanelBar.h"

IMPLEMENT_DYNCREATE(CRecordControllerFrame, CViewChildedFrame)

BEGIN_MESSAGE_MAP(CRecordControllerFrame, CViewChildedFrame)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_COMMAND(CRecordControllerFrame::kToggleControlBar, OnToggleControlBar)
ON_UPDATE_COMMAND_UI(CRecordControllerFrame::kToggleControlBar, OnUpdateControlBar)
ON_COMMAND(CRecordControllerFrame::kToggleControlPanel, OnToggleControlPanel)
ON_UPDATE_COMMAND_UI(CRecordControllerFrame::kToggleControlPanel, OnUpdateControlPanel)
ON_COMMAND(CRecordControllerFrame::kTogglePlayControls, OnTogglePlayControls)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(CRecordControllerFrame::kSpacerPane, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(CRecordControllerFrame::kModePane, OnUpdateModePane)
ON_UPDATE_COMMAND_UI(CRecordControllerFrame::kStatePane, OnUpdateStatePane)
END_MESSAGE_MAP()

namespace {

// Both tool bars are created with this id.
constexpr UINT kToolBarId = 0xE800;
constexpr UINT kStatusBarId = 0xE801;
// kFlatButtons and kStatusToolTips share a value but go to different CreateEx calls.
constexpr DWORD kFlatButtons = 0x0800;
constexpr DWORD kStatusToolTips = 0x0800;

}  // namespace

// Counts the frames that finished OnCreate; each takes the new count as m_instance, and its
// destructor gives it back.
int CRecordControllerFrame::s_frameCount = 0;

CRecordControllerFrame::CRecordControllerFrame() = default;

CRecordControllerFrame::~CRecordControllerFrame() {
    // Only a frame that was counted in OnCreate lowers the count.
    if (m_instance > 0)
        --s_frameCount;
}

CRecordControllerDoc* CRecordControllerFrame::GetControllerDocument() {
    CView* view = GetActiveView();
    // Null without an active view or when that view's document is no record controller; every
    // group and document lookup below goes through this.
    return view ? dynamic_cast<CRecordControllerDoc*>(view->GetDocument()) : nullptr;
}

CRecordGroup* CRecordControllerFrame::GetRecordGroup() {
    CRecordControllerDoc* doc = GetControllerDocument();
    return doc ? doc->GetRecordGroup() : nullptr;
}

CRecordControllerView* CRecordControllerFrame::GetControllerView() {
    return dynamic_cast<CRecordControllerView*>(GetActiveView());
}

int CRecordControllerFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CViewChildedFrame::OnCreate(lpCreateStruct) == -1)
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    const DWORD toolStyle =
        WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    // Each tool bar is made only when its group flag setting is on.
    if (GroupFlagSetting(QStringLiteral("View:RecProjTBinProj")) &&
        m_recordToolBar.CreateEx(this, kFlatButtons, toolStyle, kToolBarId))
        m_recordToolBar.LoadToolBar(kRecordToolBar);
    if (GroupFlagSetting(QStringLiteral("View:VideoViewTBinProj")) &&
        m_viewToolBar.CreateEx(this, kFlatButtons, toolStyle, kToolBarId))
        m_viewToolBar.LoadToolBar(kViewToolBar);
    // Mode 1 stores the dock site but creates no play bar, because only state 0 builds one; the
    // first play-controls toggle then shows it.
    SetupPlayControls(1, TRUE);
    // The bar that View/Control Bar shows and hides, with the group's record buttons; it starts
    // hidden.
    if (m_controlBar.Create(this, CRecordDialogBar::kTemplate, CBRS_TOP, kControlBarId)) {
        m_controlBar.EnableDocking(CBRS_ALIGN_TOP);
        DockControlBar(&m_controlBar);
        CreateRecordTab(m_controlBar, m_controlBarTab);
        ShowControlBar(&m_controlBar, FALSE, FALSE);
    }
    // The slide over the project's playback; shown while there is one to follow.
    if (m_simplePlayBar.Create(this, CSimplePlayBar::kTemplate, CBRS_BOTTOM, kSimplePlayBarId)) {
        m_simplePlayBar.EnableDocking(CBRS_ALIGN_BOTTOM);
        DockControlBar(&m_simplePlayBar);
        ShowControlBar(&m_simplePlayBar, FALSE, FALSE);
    }
    // The busy box has no parent and stays hidden until UpdateBusyBox shows it during a recording.
    m_busy.Create(kBusyTemplate, nullptr);
    m_busy.ShowWindow(SW_HIDE);
    static const UINT indicators[] = {kModePane, kSpacerPane, kStatePane};
    if (m_statusBar.CreateEx(this, kStatusToolTips, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                             kStatusBarId) &&
        m_statusBar.SetIndicators(indicators, 3)) {
        // Pane widths from left to right are mode, spacer and state; each pane starts with the
        // string resource of its id, when that resource loads.
        const int widths[] = {400, 100, 400};
        for (int i = 0; i < 3; ++i) {
            UINT id = 0;
            UINT style = 0;
            int width = 0;
            m_statusBar.GetPaneInfo(i, id, style, width);
            m_statusBar.SetPaneInfo(i, id, style, widths[i]);
            QString text;
            if (LoadString(id, text))
                m_statusBar.SetPaneText(i, text);
        }
    }
    // m_maximizeOnCreate also decides in ActivateFrame whether the control bar comes back.
    if (m_maximizeOnCreate)
        ShowWindow(SW_SHOWMAXIMIZED);
    // For example, the second frame created takes m_instance 2.
    m_instance = ++s_frameCount;
    return 0;
}

CWnd* CRecordControllerFrame::FindDockSite() {
    // A frame made for a project's view docks the play controls in the project's frame.
    CVidraApp* app = AfxGetVidraApp();
    // The parent of the window being created, when the app has one pending; its own parent serves
    // as dock site only when it is a CFrameWnd.
    CWnd* parent = app ? app->GetPendingCreateParent() : nullptr;
    CWnd* site = parent ? parent->GetParent() : nullptr;
    return dynamic_cast<CFrameWnd*>(site) ? site : this;
}

void CRecordControllerFrame::SetupPlayControls(int mode, BOOL findDockSite) {
    if (findDockSite) {
        CWnd* found = FindDockSite();
        // Only a site that is another window is kept, and it is kept as a handle, so a site that
        // is gone shows up as null below.
        m_dockSite = found != this ? found->GetSafeHwnd() : nullptr;
    }
    // The dock site is another window, which may be gone by now.
    auto* site = dynamic_cast<CFrameWnd*>(m_dockSite ? CWnd::FromHandle(m_dockSite) : nullptr);
    if (!site)
        site = this;
    // Any play bar that exists is hidden and destroyed together with its tab, so every call builds
    // anew.
    if (m_playBar.GetSafeHwnd()) {
        site->ShowControlBar(&m_playBar, FALSE, FALSE);
        if (m_playBarTab.GetSafeHwnd())
            m_playBarTab.DestroyWindow();
        m_playBar.DestroyWindow();
    }
    // -1 steps the state: 0 goes to 1, and 1 goes to 2, which wraps to 0. Any out-of-range mode
    // also falls to 0. Only state 0 has a play bar, so -1 toggles it.
    int state = mode == -1 ? m_playControlState + 1 : mode;
    if (state > 1 || state < 0)
        state = 0;
    m_playControlState = state;
    if (state != 0)
        return;
    // Created in the dock site, which may be the project's frame.
    if (!m_playBar.Create(site, CRecordDialogBar::kTemplate, CBRS_BOTTOM, kPlayBarId))
        return;
    m_playBar.SetBarStyle(CBRS_ALIGN_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    m_playBar.EnableDocking(CBRS_ALIGN_BOTTOM);
    site->DockControlBar(&m_playBar);
    CreateRecordTab(m_playBar, m_playBarTab);
    site->ShowControlBar(&m_playBar, TRUE, FALSE);
}

void CRecordControllerFrame::FollowPlayGroup() {
    if (!m_simplePlayBar.GetSafeHwnd())
        return;
    // The play group the simple bar follows; without that view, a play control window or any
    // frames, the bar is hidden.
    CMeasurementView* group = m_simplePlayBar.FindMeasurementView();
    CPlayControlWnd* control =
        group && group->GetPlayControl().GetSafeHwnd() ? &group->GetPlayControl() : nullptr;
    const int count = control ? control->QueryFrameCount() : -1;
    const bool follow = count > 0;
    // Compared as booleans, so the bar is shown or hidden only when its visibility has to change.
    if (!m_simplePlayBar.IsVisible() != !follow)
        ShowControlBar(&m_simplePlayBar, follow, FALSE);
    if (!follow)
        return;
    // A limit the control cannot give falls back to the whole range: 100 frames give markers 0 and
    // 99.
    int in = 0;
    int out = count - 1;
    if (!control->GetInLimit(&in))
        in = 0;
    if (!control->GetOutLimit(&out))
        out = count - 1;
    m_simplePlayBar.SetFrameCount(count);
    m_simplePlayBar.SetMarkers(in, out);
    m_simplePlayBar.SetPosition(control->GetCurrentFrame());
}

void CRecordControllerFrame::CreateRecordTab(CRecordDialogBar& bar, CRecordTab& tab) {
    // The tab lives in the bar's page item; when that item is missing or creation fails, the bar
    // has no tab.
    CWnd* host = bar.GetDlgItem(CRecordDialogBar::kPageItem);
    if (!host || !tab.Create(host))
        return;
    tab.ShowWindow(SW_SHOW);
    // The frame gives the tab its group.
    tab.SetGroupProvider(this);
    tab.Refresh();
}

void CRecordControllerFrame::OnTogglePlayControls() {
    // FALSE keeps the dock site found when the frame was made.
    SetupPlayControls(-1, FALSE);
}

void CRecordControllerFrame::ActivateFrame(int nCmdShow) {
    // barB is the play controls bar, and hasBarA tells whether the control bar exists.
    CRecordDialogBar* barB = GetPlayControlBar();
    const bool hasBarA = m_controlBar.GetSafeHwnd() != nullptr;
    // -1 is also the framework's plain activation: a frame standing alone is shown as usual.
    if (nCmdShow == kShowBars && !GetParent()) {
        CViewChildedFrame::ActivateFrame(nCmdShow);
        return;
    }
    // Bars stay docked in their frame here: none floats, so "when floating" never applies.
    switch (nCmdShow) {
        case kShowBars:
            // The control bar comes back only for a frame created maximized.
            if (hasBarA)
                ShowControlBar(&m_controlBar, m_maximizeOnCreate, TRUE);
            if (barB)
                ShowControlBar(barB, TRUE, TRUE);
            break;
        case kHideDocked:
            if (hasBarA)
                ShowControlBar(&m_controlBar, FALSE, TRUE);
            break;
        case kHideBoth:
            if (hasBarA)
                ShowControlBar(&m_controlBar, FALSE, TRUE);
            if (barB)
                ShowControlBar(barB, FALSE, TRUE);
            break;
        // No bar floats, so there is nothing to hide.
        case kHideFloating:
            break;
        default:
            // Any other show code is the framework's own activation.
            CViewChildedFrame::ActivateFrame(nCmdShow);
            break;
    }
}

void CRecordControllerFrame::AttachToControlPanel(CControlPanelBar* bar) {
    // Null: the panel goes away before this frame does.
    if (!bar || !bar->GetSafeHwnd()) {
        m_controlPanel = nullptr;
        return;
    }
    // The same panel given again changes nothing.
    if (bar != m_controlPanel)
        SetupRecordPages(bar);
}

void CRecordControllerFrame::SetupRecordPages(CControlPanelBar* bar) {
    m_controlPanel = bar;
    // The widget is kept so that OnDestroy can tell whether the panel's window still exists.
    m_controlPanelWidget = bar->GetQWidget();
    // The pages are made once, in the first panel the frame is given.
    if (m_recordPage.GetSafeHwnd())
        return;
    // The Record page asks the group for devices and asks the frame for targets and views; a page
    // is added only when its window is created.
    m_recordPage.SetDeviceProvider(GetRecordGroup());
    m_recordPage.SetTargetProvider(this);
    m_recordPage.SetViewFinder(this);
    if (m_recordPage.Create(bar))
        bar->AddPage(&m_recordPage, QStringLiteral("Record"), 0);
    m_smartTriggerPage.SetViewFinder(this);
    if (m_smartTriggerPage.Create(bar))
        bar->AddPage(&m_smartTriggerPage, QStringLiteral("Smart Trigger"), 0);
    m_autoRecordPage.SetOptionsProvider(this);
    if (m_autoRecordPage.Create(bar))
        bar->AddPage(&m_autoRecordPage, QStringLiteral("Auto-Record"), 0);
    // Record is the tab in front.
    bar->SelectTabByName(QStringLiteral("Record"));
}

IAutoDownloadOptions* CRecordControllerFrame::GetAutoDownloadOptions() {
    CRecordControllerDoc* doc = GetControllerDocument();
    // The document's automatic download window serves as the options object; null without a
    // controller document.
    return doc ? doc->GetAutoDownload() : nullptr;
}

IDeviceCommandTarget* CRecordControllerFrame::GetCommandTarget() {
    // Device commands go to the group itself.
    return GetRecordGroup();
}

CView* CRecordControllerFrame::FindDeviceWindow(int handle, int kind) {
    CRecordControllerView* view = GetControllerView();
    return view ? view->FindDeviceWindow(handle, kind) : nullptr;
}

CCamView* CRecordControllerFrame::FindCameraViewForDataView(CView* dataView) {
    // Only a data playback view has a data set to match.
    auto* playback = dynamic_cast<CDataPlayView*>(dataView);
    const CSensorDataSet* dataSet = playback ? playback->GetDataSet().Get() : nullptr;
    CRecordControllerDoc* doc = GetControllerDocument();
    if (!dataSet || !doc)
        return nullptr;
    for (CViewChildedFrame* frame : doc->DeviceFrames()) {
        // Searches only cameras in simple camera frames and returns the first whose device holds a
        // CDataSetLink to this same data set.
        auto* camera = dynamic_cast<CCamFrmSimple*>(frame)
                           ? dynamic_cast<CCamView*>(frame->GetActiveView())
                           : nullptr;
        CDevice* device = camera ? camera->GetDevice() : nullptr;
        for (int i = 0; device && i < device->GetLinkedDataCount(); ++i) {
            const auto* link = dynamic_cast<const CDataSetLink*>(device->GetLinkedDataObject(i));
            if (link && link->GetDataSet().Get() == dataSet)
                return camera;
        }
    }
    return nullptr;
}

bool CRecordControllerFrame::IsLeaving(CView* view) {
    CDevice* device = CRecordControllerDoc::DeviceOfView(view);
    CRecordGroup* group = GetRecordGroup();
    int handle = -1;
    // A view is leaving when its device reports a handle (GetHandle returns 0) that the group no
    // longer finds.
    return device && group && device->GetHandle(&handle) == 0 && group->FindDevice(handle) < 0;
}

CView* CRecordControllerFrame::GetActiveDeviceView(int* kind, CDevice** device) {
    // The outputs are cleared first, so every early return leaves them empty.
    if (kind)
        *kind = 0;
    if (device)
        *device = nullptr;
    CRecordControllerView* host = GetControllerView();
    CView* view = host ? dynamic_cast<CView*>(host->GetFirstChildView()) : nullptr;
    // A device that has left the group keeps its window until the close ends: the pages go
    // by the window under it.
    if (host && IsLeaving(view)) {
        // The host's child-frame cursor is set aside for the walk and put back afterwards.
        CFrameWnd* saved = host->SetChildFrameCursor(nullptr);
        view = nullptr;
        // Walks the frames until one whose view is not leaving; when every frame is leaving, view
        // stays null.
        while (CFrameWnd* frame = host->GetNextChildFrame()) {
            view = frame->GetActiveView();
            if (!IsLeaving(view))
                break;
            view = nullptr;
        }
        host->SetChildFrameCursor(saved);
    }
    const int found = CRecordControllerDoc::DeviceKindOfView(view);
    // A view that shows no device gives null, with the outputs left cleared.
    if (!view || found == 0)
        return nullptr;
    if (kind)
        *kind = found;
    if (device)
        *device = CRecordControllerDoc::DeviceOfView(view);
    return view;
}

void CRecordControllerFrame::OnClose() {
    CRecordGroup* group = GetRecordGroup();
    // Only the record state stops the close; the user is told and the frame stays open.
    if (group && group->GetState() == CRecordGroup::kRecord) {
        MessageBoxPrompt prompt;
        prompt.text = QStringLiteral("Please complete the recording before closing.");
        prompt.caption = QStringLiteral("Unable to Close");
        prompt.type = MB_OK | MB_ICONINFORMATION;
        AfxPrompter().MessageBox(prompt);
        return;
    }
    CViewChildedFrame::OnClose();
}

void CRecordControllerFrame::OnFileClose() {
    // File/Close goes through OnClose, so the recording check applies to it too.
    SendMessage(WM_CLOSE, 0, 0);
}

void CRecordControllerFrame::OnDestroy() {
    // The busy box and the Auto-Record page let go of the group and this frame before any window
    // is torn down.
    m_busy.SetRecordGroup(nullptr);
    m_autoRecordPage.SetOptionsProvider(nullptr);
    if (m_busy.GetSafeHwnd())
        m_busy.DestroyWindow();
    // A bar docked elsewhere (in the frame that holds this one) comes back first, so that it
    // goes with this frame and the other frame neither keeps it nor lists it.
    m_controlBar.ReturnToFrame(this);
    m_playBar.ReturnToFrame(this);
    // The pages go with this frame, tabs and all: a panel that stays (the project's) no longer
    // lists them, and the next controller's pages stand there once. A panel that went first
    // has let its window go.
    if (m_controlPanel && dynamic_cast<CControlPanelBar*>(
                              CWnd::FromWidgetPermanent(m_controlPanelWidget)) == m_controlPanel) {
        const CDialog* const pages[] = {&m_recordPage, &m_smartTriggerPage, &m_autoRecordPage};
        for (const CDialog* page : pages)
            m_controlPanel->RemovePage(page);
    }
    m_controlPanel = nullptr;
    CViewChildedFrame::OnDestroy();
}

void CRecordControllerFrame::OnToggleControlBar() {
    if (m_controlBar.GetSafeHwnd())
        ShowControlBar(&m_controlBar, !m_controlBar.IsVisible(), FALSE);
}

void CRecordControllerFrame::OnUpdateControlBar(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_controlBar.GetSafeHwnd() && m_controlBar.IsVisible() ? 1 : 0);
}

void CRecordControllerFrame::OnToggleControlPanel() {
    if (m_controlPanel && m_controlPanel->GetSafeHwnd())
        if (CFrameWnd* site = m_controlPanel->GetParentFrame())
            site->ShowControlBar(m_controlPanel, !m_controlPanel->IsVisible(), FALSE);
}

void CRecordControllerFrame::OnUpdateControlPanel(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(
        m_controlPanel && m_controlPanel->GetSafeHwnd() && m_controlPanel->IsVisible() ? 1 : 0);
}

void CRecordControllerFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

QString CRecordControllerFrame::ModeText() {
    CDevice* device = nullptr;
    GetActiveDeviceView(nullptr, &device);
    // Gives "Mode - " followed by the active device's mode text, or "Mode - " alone when no device
    // is active.
    return QStringLiteral("Mode - ") + (device ? device->GetModeText() : QString());
}

QString CRecordControllerFrame::StateText() {
    CRecordGroup* group = GetRecordGroup();
    // "Unknown" without a group.
    return group ? group->GetStateText() : QStringLiteral("Unknown");
}

void CRecordControllerFrame::OnUpdateModePane(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(ModeText());
}

void CRecordControllerFrame::OnUpdateStatePane(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    // The state pane's update also drives the busy box, so the box follows the group at the pace
    // of the status-bar updates.
    m_lastStatus = StateText();
    pCmdUI->SetText(m_lastStatus);
    UpdateBusyBox();
}

bool CRecordControllerFrame::BusyBoxWanted() {
    CRecordControllerDoc* doc = GetControllerDocument();
    if (!doc)
        return false;
    VARIANT value;
    // A Record:RecordBusyDlg setting that cannot be read, or is empty, counts as on.
    if (FAILED(doc->GetRecordOptions().GetSetting(QStringLiteral("Record:RecordBusyDlg"), &value,
                                                  -1)) ||
        value.vt == VT_EMPTY)
        return true;
    VARIANT number;
    // Converted to a 32-bit integer; a value that does not convert counts as on, and only zero
    // turns the box off.
    const bool read = SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4));
    VariantClear(&value);
    return !read || number.lVal != 0;
}

void CRecordControllerFrame::UpdateBusyBox() {
    CRecordGroup* group = GetRecordGroup();
    if (!m_busy.GetSafeHwnd() || !group || !BusyBoxWanted())
        return;
    m_busy.SetRecordGroup(group);
    // Recording means the record state with at least one open device.
    const bool recording =
        group->GetState() == CRecordGroup::kRecord && OpenDevices::GetCount() > 0;
    if (!recording) {
        m_busy.ShowWindow(SW_HIDE);
        return;
    }
    m_busy.ShowText(group->GetStateText(), TRUE);
    // Shown without taking focus, and only when it is not visible already.
    if (!m_busy.IsWindowVisible())
        m_busy.ShowWindow(SW_SHOWNOACTIVATE);
}
