/*
 * Builds the record control-panel bar. CreateIn makes the bar in a frame, lets it dock left or
 * right, docks it, adds the "Record" tab with the bar as that tab's group provider, and then hides
 * the bar. When the tab asks for a command target, the bar calls the groupOf callback each time.
 * The destructor clears the tab's provider pointer before the bar is torn down.
 */
#include "devices/RecordControlPanelBar.h"

#include "devices/core/RecordGroup.h"
#include "platform/framework/DC.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/MessageMap.h"

IMPLEMENT_DYNAMIC(CRecordControlPanelBar, CPlayGroupControlPanelBar)

BEGIN_MESSAGE_MAP(CRecordControlPanelBar, CPlayGroupControlPanelBar)
ON_MESSAGE(WM_CTLCOLOR, OnCtlColor)
END_MESSAGE_MAP()

CRecordControlPanelBar::CRecordControlPanelBar(std::function<CRecordGroup*()> groupOf)
    : m_groupOf(std::move(groupOf)) {}

// The tab is a member, so it outlives this body; clearing its provider first stops it from
// reaching the bar while the bar is being torn down.
CRecordControlPanelBar::~CRecordControlPanelBar() {
    m_recordTab.SetGroupProvider(nullptr);
}

BOOL CRecordControlPanelBar::CreateIn(CFrameWnd* frame) {
    if (!frame || !Create(frame, kControlPanelBarTemplate, WS_CHILD | CBRS_LEFT, kBarId))
        return FALSE;
    AttachTabControl(TRUE);
    EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    frame->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    frame->DockControlBar(this);
    // If the tab cannot be created, the bar still docks and CreateIn returns TRUE, only without a
    // page.
    if (m_recordTab.Create(this)) {
        AddPage(&m_recordTab, QStringLiteral("Record"), 0);
        // The provider is set before Refresh so that the refresh already sees the group.
        m_recordTab.SetGroupProvider(this);
        SelectTab(0, 0);
        m_recordTab.Refresh();
    }
    frame->ShowControlBar(this, FALSE, FALSE);
    return TRUE;
}

IDeviceCommandTarget* CRecordControlPanelBar::GetCommandTarget() {
    return m_groupOf ? m_groupOf() : nullptr;
}

// wParam carries the device context and lParam the control. Only the control with id kRedStaticId
// gets red text, and 0 is returned for every control.
LRESULT CRecordControlPanelBar::OnCtlColor(WPARAM dc, LPARAM control) {
    auto* colours = reinterpret_cast<CDC*>(dc);
    const auto* label = reinterpret_cast<CWnd*>(control);
    if (colours && label && label->GetDlgCtrlID() == kRedStaticId)
        colours->SetTextColor(kRedText);
    return 0;
}
