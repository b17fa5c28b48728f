/*
 * Builds the record controller's second-generation frame and finds camera windows for its pages.
 * On creation it docks a side bar holding the record panel, then a top-or-bottom bar holding the
 * record tab, and sizes a top-level window to the screen. The panel gets its group from the
 * document and uses the frame as command target and view finder; the tab asks the frame for its
 * group until OnDestroy clears that link. Device lookups go through the frame's document: the
 * front camera via the member frame parent's child windows, a camera by handle via the document's
 * camera frames.
 */
#include "devices/RecordControllerFrame2.h"

#include "devices/CamView.h"
#include "devices/RecordControllerDoc2.h"
#include "devices/core/Device.h"
#include "devices/core/RecordGroup.h"
#include "groups/ChildWindowList.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CreateContext.h"
#include "platform/framework/MessageMap.h"
#include "shell/ViewChildedFrame.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNCREATE(CRecordControllerFrame2, CMeasurementFormFrame)
IMPLEMENT_DYNCREATE(CRecordControllerView2, CMeasurementView)

namespace {

constexpr UINT kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_FLYBY;
constexpr UINT kSideBarId = 0xE812;
constexpr UINT kButtonBarId = 0xE813;

}  // namespace

BEGIN_MESSAGE_MAP(CRecordControllerFrame2, CMeasurementFormFrame)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_COMMAND(CRecordControllerFrame2::kToggleSideBar, OnToggleSideBar)
ON_UPDATE_COMMAND_UI(CRecordControllerFrame2::kToggleSideBar, OnUpdateSideBar)
ON_COMMAND(CRecordControllerFrame2::kToggleButtonBar, OnToggleButtonBar)
ON_UPDATE_COMMAND_UI(CRecordControllerFrame2::kToggleButtonBar, OnUpdateButtonBar)
END_MESSAGE_MAP()

CRecordControllerFrame2::CRecordControllerFrame2() = default;

CRecordControllerFrame2::~CRecordControllerFrame2() = default;

int CRecordControllerFrame2::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMeasurementFormFrame::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Only left and right docking is enabled when the side bar docks; top and bottom are added
    // later for the button bar.
    EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    if (m_sideBar.Create(this, kSideBarTemplate, kBarStyle | CBRS_LEFT, kSideBarId)) {
        m_sideBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
        DockControlBar(&m_sideBar);
        m_sideBar.AttachTabControl(TRUE);
        // The frame's view is not active yet: the group comes from the document it is made for.
        auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
        auto* doc =
            context ? dynamic_cast<CRecordControllerDoc2*>(context->m_pCurrentDoc) : nullptr;
        // The fallback goes through the active view, which may not exist yet and then gives null.
        m_recordPanel.SetDeviceProvider(doc ? doc->GetRecordGroup() : GetRecordGroup());
        m_recordPanel.SetTargetProvider(this);
        m_recordPanel.SetViewFinder(this);
        if (m_recordPanel.Create(&m_sideBar)) {
            m_recordPanel.ShowWindow(SW_SHOW);
            m_recordPanel.CenterInHost(0, 0, 0, 0);
            // Centring a panel taller than its bar would push it down by half the difference,
            // out of sight: it stands at the top instead and scrolls.
            CRect bar;
            m_sideBar.GetClientRect(&bar);
            CRect panel;
            m_recordPanel.GetWindowRect(&panel);
            m_sideBar.ScreenToClient(&panel);
            // Only the top moves to 0; left, width and height keep what centring gave, so a panel
            // that fits stays centred.
            if (panel.Height() > bar.Height())
                m_recordPanel.MoveWindow(panel.left, 0, panel.Width(), panel.Height(), TRUE);
            // The scroller exists only when the panel has a Qt widget; the QPointer reads null
            // once the scroller is destroyed.
            if (QWidget* widget = m_recordPanel.GetQWidget())
                m_panelScroller = new CPageScroller(widget);
        }
    }
    EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    if (m_buttonBar.Create(this, kButtonBarTemplate, kBarStyle | CBRS_BOTTOM, kButtonBarId)) {
        m_buttonBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
        DockControlBar(&m_buttonBar);
        m_buttonBar.AttachTabControl(TRUE);
        if (m_recordTab.Create(&m_buttonBar)) {
            m_recordTab.ShowWindow(SW_SHOW);
            m_recordTab.CenterInHost(0, 0, 0, 0);
            // The tab asks the frame for its group from now on; OnDestroy clears this first.
            m_recordTab.SetGroupProvider(this);
        }
    }
    // A window of its own: room for the panel, the cameras beside it and the whole row of
    // buttons, within the screen.
    if (QWidget* window = GetQWidget(); window && window->isWindow()) {
        // Example: 1920x1040 available gives min(1728, 1200) by min(936, 860), so 1200x860;
        // 1280x720 gives 1152x648. Frames embedded in another window keep their size.
        const QRect room = window->screen()->availableGeometry();
        window->resize(std::min(room.width() * 9 / 10, kRoomWidth),
                       std::min(room.height() * 9 / 10, kRoomHeight));
    }
    // Centred in a bar not laid out yet, the buttons would start left of it, Live and Record
    // out of sight: they start at its left edge.
    CRect buttons;
    m_recordTab.GetWindowRect(&buttons);
    m_buttonBar.ScreenToClient(&buttons);
    // Example: a 900-wide tab centred in a 600-wide bar has left -150 and moves to 0, keeping its
    // top and size.
    if (m_recordTab.GetSafeHwnd() && buttons.left < 0)
        m_recordTab.MoveWindow(0, buttons.top, buttons.Width(), buttons.Height(), TRUE);
    return 0;
}

void CRecordControllerFrame2::OnDestroy() {
    // Unhooked before the base class tears the frame down, so the tab holds no pointer to a
    // destroyed frame.
    m_recordTab.SetGroupProvider(nullptr);
    CMeasurementFormFrame::OnDestroy();
}

CRecordControllerDoc2* CRecordControllerFrame2::GetControllerDocument() {
    CView* view = GetActiveView();
    // Null when there is no active view or its document is of another type; GetRecordGroup and
    // GetCommandTarget pass that null on.
    return view ? dynamic_cast<CRecordControllerDoc2*>(view->GetDocument()) : nullptr;
}

CRecordGroup* CRecordControllerFrame2::GetRecordGroup() {
    CRecordControllerDoc2* doc = GetControllerDocument();
    return doc ? doc->GetRecordGroup() : nullptr;
}

IDeviceCommandTarget* CRecordControllerFrame2::GetCommandTarget() {
    return GetRecordGroup();
}

CView* CRecordControllerFrame2::GetActiveDeviceView(int* kind, CDevice** device) {
    // The outputs are reset first, so a caller sees kOtherView and null whenever no camera is
    // found.
    if (kind)
        *kind = kOtherView;
    if (device)
        *device = nullptr;
    CRecordControllerDoc2* doc = GetControllerDocument();
    auto* container = doc ? dynamic_cast<CView*>(doc->GetMemberFrameParent()) : nullptr;
    if (!container)
        return nullptr;
    // The camera window in front.
    CChildWindowList list(container);
    list.CollectPlain(TRUE);
    // The first frame in list order whose active view is a camera wins; frames showing anything
    // else are skipped.
    for (int i = 0; i < list.GetCount(); ++i) {
        CViewChildedFrame* frame = list.GetFrame(i);
        auto* camera = frame ? dynamic_cast<CCamView*>(frame->GetActiveView()) : nullptr;
        if (!camera)
            continue;
        if (kind)
            *kind = kCameraView;
        if (device)
            *device = camera->GetDevice();
        return camera;
    }
    return nullptr;
}

CView* CRecordControllerFrame2::FindDeviceWindow(int handle, int kind) {
    CRecordControllerDoc2* doc = GetControllerDocument();
    // Only camera windows are searched; every other kind gives null.
    if (!doc || kind != kCameraView)
        return nullptr;
    for (CViewChildedFrame* frame : doc->CameraFrames()) {
        auto* camera = dynamic_cast<CCamView*>(frame->GetActiveView());
        int cameraHandle = -1;
        // A camera matches only when GetHandle returns 0 and reports the wanted handle; cameras
        // without a device, or whose GetHandle fails, are skipped.
        if (camera && camera->GetDevice() && camera->GetDevice()->GetHandle(&cameraHandle) == 0 &&
            cameraHandle == handle)
            return camera;
    }
    return nullptr;
}

void CRecordControllerFrame2::Toggle(CControlPanelBar& bar) {
    // Nothing happens for a bar whose creation failed; FALSE makes the frame re-lay out at once
    // instead of delaying.
    if (bar.GetSafeHwnd())
        ShowControlBar(&bar, !bar.IsVisible(), FALSE);
}

void CRecordControllerFrame2::OnToggleSideBar() {
    Toggle(m_sideBar);
}

void CRecordControllerFrame2::OnUpdateSideBar(CCmdUI* pCmdUI) {
    // Unchecked also when the bar was never created.
    pCmdUI->SetCheck(m_sideBar.GetSafeHwnd() && m_sideBar.IsVisible() ? 1 : 0);
}

void CRecordControllerFrame2::OnToggleButtonBar() {
    Toggle(m_buttonBar);
}

void CRecordControllerFrame2::OnUpdateButtonBar(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_buttonBar.GetSafeHwnd() && m_buttonBar.IsVisible() ? 1 : 0);
}
