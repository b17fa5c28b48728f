/*
 * Shows a data card's live data in a sensor panel and holds the device through a CSensorLink. The
 * link closes the frame when the device closes and renames the document and frame when the device
 * updates. The panel reads the card through LiveSource, which asks the view for the card on every
 * call. GetDevice accepts only a device that reports kDeviceTypeDataCard, so every card path goes
 * through that check. Commands are offered to the panel's data display before the view's own map.
 * OnDestroy hands the card its own display back, stops an acquisition this view started and
 * unbinds the settings sheet.
 */
#include "sensordata/DataSensorView.h"

#include "devices/core/Device.h"
#include "devices/core/DriverLoader.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/Menu.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/WinApp.h"
#include "sensordata/DataAcqWnd.h"
#include "sensordata/DataDeviceRegistry.h"
#include "sensordata/DataDisplayDlg.h"
#include "sensordata/DataSensorDoc.h"
#include "sensordata/IDeviceSettingsSheet.h"
#include "sensordata/SensorPanel.h"
#include "shell/DlgDeviceInformation.h"
#include "shell/DlgTextInput.h"

IMPLEMENT_DYNCREATE(CDataSensorView, CMView)

BEGIN_MESSAGE_MAP(CDataSensorView, CMView)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_CONTEXTMENU()
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(CDataSensorView::kChangeDeviceName, OnChangeDeviceName)
ON_COMMAND(CDataSensorView::kDeviceInformation, OnDeviceInformation)
ON_COMMAND(CDataSensorView::kShowTestTrigger, OnShowTestTrigger)
END_MESSAGE_MAP()

class CDataSensorView::LiveSource : public ISensorDataSource {
public:
    // Each method looks the card up again through the view, so it returns null, or does nothing,
    // while the link holds no data card.
    explicit LiveSource(CDataSensorView& view) : m_view(view) {}
    CFormatSettingsDlg* GetFormatSettings() override {
        CDataAcqWnd* card = m_view.GetCard();
        return card ? &card->GetFormatSettings() : nullptr;
    }
    CVidraData* GetData() override {
        CDataAcqWnd* card = m_view.GetCard();
        return card ? &card->GetLiveData() : nullptr;
    }
    void SetDataDisplay(CDataDisplayDlg* display) override {
        if (CDataAcqWnd* card = m_view.GetCard())
            card->SetDataDisplay(display);
    }

private:
    CDataSensorView& m_view;
};

// m_link gets the view before the body runs, and its provider is set before any handle is given to
// it.
CDataSensorView::CDataSensorView() : m_link(*this) {
    m_link.SetProvider(&m_manager);
    // The panel owns its data source from construction, before any card exists.
    m_panelHost.SetDataSource(std::make_unique<LiveSource>(*this));
}

CDataSensorView::~CDataSensorView() = default;

CDataSensorDoc* CDataSensorView::GetSensorDocument() const {
    return dynamic_cast<CDataSensorDoc*>(GetDocument());
}

CDevice* CDataSensorView::GetDevice() const {
    CDevice* device = m_link.GetDevice();
    int type = 0;
    // A device is returned only when GetType succeeds with 0 and reports kDeviceTypeDataCard; an
    // open device of any other type gives null.
    return device && device->GetType(&type) == 0 && type == kDeviceTypeDataCard ? device : nullptr;
}

CDataAcqWnd* CDataSensorView::GetCard() const {
    return dynamic_cast<CDataAcqWnd*>(GetDevice());
}

void CDataSensorView::CSensorLink::OnDeviceClosed() {
    // PostMessage queues the close, so the frame closes after this callback has returned.
    if (CWnd* frame = m_view.GetParentFrame())
        frame->PostMessage(WM_CLOSE, 0, 0);
}

// The device's descriptor name becomes both the document title and the frame caption;
// OnInitialUpdate calls this directly as well.
void CDataSensorView::CSensorLink::OnDeviceUpdate() {
    CDevice* device = m_view.GetDevice();
    if (!device)
        return;
    CDeviceDescriptor descriptor;
    device->GetDescriptor(&descriptor);
    if (CDataSensorDoc* doc = m_view.GetSensorDocument())
        doc->SetTitle(descriptor.m_name);
    if (CFrameWnd* frame = m_view.GetParentFrame())
        frame->SetWindowText(descriptor.m_name);
}

void CDataSensorView::BuildContextMenu(CMenu& menu) {
    // The menu is built from nothing on each call; the three ids reach the handlers through the
    // message map.
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kChangeDeviceName, QStringLiteral("Change Device Name"));
    menu.AppendMenu(MF_STRING, kDeviceInformation, QStringLiteral("Device Information"));
    menu.AppendMenu(MF_STRING, kShowTestTrigger, QStringLiteral("Show Test Trigger Dialog"));
}

void CDataSensorView::OnInitialUpdate() {
    CMView::OnInitialUpdate();
    CDataSensorDoc* doc = GetSensorDocument();
    // Without a sensor document nothing is opened and the panel is never attached.
    if (!doc)
        return;
    CDevice* device = DriverLoader::OpenById(doc->GetDeviceId());
    int handle = -1;
    if (device)
        device->GetHandle(&handle);
    m_link.SetHandle(handle);
    if (IDeviceSettingsSheet* sheet = doc->GetDeviceSettings())
        sheet->Bind(&m_link);
    CDataAcqWnd* card = GetCard();
    // The acquisition runs on the card's window, which stays hidden: this view shows the data.
    if (card && card->CreateHidden(AfxGetMainWnd())) {
        // The panel and its display exist only when the card's hidden window was created.
        m_panelHost.Attach(this);
        // A right-click on the display shows the device's commands.
        if (CDataDisplayDlg* display = m_panelHost.GetDataDisplay())
            display->SetContextMenuTarget(this);
        CRect client;
        GetClientRect(&client);
        // The new panel is given the whole current client area.
        m_panelHost.Resize(client.Width(), client.Height());
        if (!card->IsAcquiring())
            m_startedAcquisition = card->StartAcquisitionAsking() == 0;
    }
    // The window takes the device's name at once, by the same path that later device updates use.
    m_link.OnDeviceUpdate();
}

void CDataSensorView::OnDraw(CDC*) {}

void CDataSensorView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    CMView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // An inactive view, or one without a data card, passes -1.
    int handle = -1;
    if (CDevice* device = bActivate ? GetDevice() : nullptr) {
        // A data card without a linked data device is its own.
        if (device->GetLinkedDataHandle(&handle) != 0)
            device->GetHandle(&handle);
    }
    SetCurrentDataDevice(handle);
}

BOOL CDataSensorView::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                               AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Commands the data display handles stop there and do not reach the view's map.
    if (CDataDisplayDlg* display = m_panelHost.GetDataDisplay();
        display && display->CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CMView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDataSensorView::OnSize(UINT, int cx, int cy) {
    Default();
    m_panelHost.Resize(cx, cy);
}

void CDataSensorView::ReleaseCardDisplay() {
    CDataAcqWnd* card = GetCard();
    CDataDisplayDlg* mine = m_panelHost.GetDataDisplay();
    // The card is pointed back at its own panel's display only while it draws in this view's; a
    // display belonging to another window is left alone.
    if (card && mine && card->GetDataDisplay() == mine)
        card->SetDataDisplay(card->GetPanelHost().GetDataDisplay());
}

void CDataSensorView::OnDestroy() {
    // This runs first, so the card no longer draws in this view's display when the view goes.
    ReleaseCardDisplay();
    // The next window to take the card starts an acquisition of its own.
    if (CDataAcqWnd* card = GetCard(); card && m_startedAcquisition)
        card->StopAcquisition();
    m_startedAcquisition = false;
    if (CDataSensorDoc* doc = GetSensorDocument())
        if (IDeviceSettingsSheet* sheet = doc->GetDeviceSettings();
            sheet && sheet->GetLink() == &m_link)
            sheet->Bind(nullptr);
    CMView::OnDestroy();
}

void CDataSensorView::OnContextMenu(CWnd*, CPoint point) {
    // A menu opened from the keyboard gives (-1, -1), so it is placed at the client area's
    // top-left corner in screen coordinates.
    if (point.x == -1 && point.y == -1) {
        point = CPoint(0, 0);
        ClientToScreen(&point);
    }
    CMenu menu;
    BuildContextMenu(menu);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CDataSensorView::OnFileClose() {
    // SendMessage closes the frame before this handler returns.
    if (CFrameWnd* frame = GetParentFrame())
        frame->SendMessage(WM_CLOSE, 0, 0);
}

void CDataSensorView::OnChangeDeviceName() {
    CDevice* device = GetDevice();
    if (!device)
        return;
    CDeviceDescriptor descriptor;
    device->GetDescriptor(&descriptor);
    CDlgTextInput dialog(this);
    dialog.SetPrompt(QStringLiteral("Device Name"),
                     QStringLiteral("Please enter the device name."));
    dialog.SetText(descriptor.m_name);
    // Cancelling the box, or a nonzero return from SetName, leaves every window as it was.
    if (dialog.DoModal() != IDOK || device->SetName(dialog.GetText()) != 0)
        return;
    // Every window of the device shows its new name.
    NotifyDeviceLinks();
}

void CDataSensorView::OnDeviceInformation() {
    if (CDevice* device = GetDevice()) {
        CDlgDeviceInformation dialog(this);
        // The dialog shows whatever text the device reports, and is not shown at all without a
        // data device.
        dialog.m_strText = device->GetInfoText();
        dialog.DoModal();
    }
}

void CDataSensorView::OnShowTestTrigger() {
    // Without a data card the command does nothing.
    if (CDataAcqWnd* card = GetCard())
        card->GetDisplayLink().ShowTestTrigger();
}
