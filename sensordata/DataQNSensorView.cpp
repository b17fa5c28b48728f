/*
 * Opens the document's device by id, gives its handle to a device link whose provider is the
 * view's own manager, and lays a state control strip kStateHeight pixels tall above a graph widget
 * that fills the rest of the client area. After binding the document's settings sheet to that
 * link, it creates the card's hidden window and starts an acquisition if none is running. It then
 * redraws on a timer. OnDestroy stops only an acquisition this view started, and unbinds the sheet
 * only while it is still bound to this link.
 */
#include "sensordata/DataQNSensorView.h"

#include "devices/core/DriverLoader.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/WinApp.h"
#include "sensordata/DataAcqWnd.h"
#include "sensordata/DataQNSensorDoc.h"
#include "sensordata/IDeviceSettingsSheet.h"
#include "sensordata/model/VidraData.h"

#include <QWidget>

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CDataQNSensorView, CMView)

BEGIN_MESSAGE_MAP(CDataQNSensorView, CMView)
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDataQNSensorView::CDataQNSensorView() {
    // The provider is set here, before OnInitialUpdate gives the link a handle.
    m_link.SetProvider(&m_manager);
}

CDataQNSensorView::~CDataQNSensorView() = default;

CDataQNSensorDoc* CDataQNSensorView::GetSensorDocument() const {
    return dynamic_cast<CDataQNSensorDoc*>(GetDocument());
}

CDataAcqWnd* CDataQNSensorView::GetCard() const {
    return dynamic_cast<CDataAcqWnd*>(m_link.GetDevice());
}

void CDataQNSensorView::OnInitialUpdate() {
    CMView::OnInitialUpdate();
    CRect client;
    GetClientRect(&client);
    // Both creations are guarded, so a second OnInitialUpdate does not make a control twice.
    if (!m_sensor.GetSafeHwnd())
        m_sensor.CreateIn(this, CRect(0, 0, client.Width(), kStateHeight), kSensorControlId);
    if (m_graph.IsEmpty())
        m_graph.Create(GetQWidget(),
                       QRect(0, kStateHeight, client.Width(), client.Height() - kStateHeight),
                       kGraphControlId);
    CDataQNSensorDoc* doc = GetSensorDocument();
    // A missing document or a device that fails to open leaves the handle at -1, and the link
    // still receives it.
    CDevice* device = doc ? DriverLoader::OpenById(doc->GetDeviceId()) : nullptr;
    int handle = -1;
    if (device)
        device->GetHandle(&handle);
    m_link.SetHandle(handle);
    if (IDeviceSettingsSheet* sheet = doc ? doc->GetDeviceSettings() : nullptr)
        sheet->Bind(&m_link);
    // The acquisition runs on the card's window, which stays hidden: this view shows the data.
    if (CDataAcqWnd* card = GetCard();
        card && card->CreateHidden(AfxGetMainWnd()) && !card->IsAcquiring())
        m_startedAcquisition = card->StartAcquisitionAsking() == 0;
    // By here m_startedAcquisition is true only if the hidden window was created, the card was
    // idle and the start returned 0; a card already acquiring is left running by OnDestroy.
    m_graph.SetXCaption(QStringLiteral("Time (seconds)"));
    // The first picture is drawn now instead of after the first 100 ms tick.
    Redraw();
    SetTimer(kRedrawTimer, kRedrawMs);
}

void CDataQNSensorView::Redraw() {
    CDataAcqWnd* card = GetCard();
    // The state control is updated even when there is no card, with a null device.
    m_sensor.ShowDevice(card);
    if (!card || m_graph.IsEmpty())
        return;
    const CVidraData& data = card->GetLiveData();
    // The time axis sets the plot length: one x value per plotted scan.
    std::vector<float> x(data.GetPlottedScans());
    data.GetTimeAxis(x);
    LONG plot = 0;
    for (int c = 0; c < CVidraData::kChannelSlots; ++c) {
        const std::vector<float>* samples = data.ChannelSamples(c);
        if (!samples)
            continue;
        // Each channel's samples are fitted to the axis length: shorter ones are padded with zeros
        // and longer ones are cut.
        std::vector<float> y(*samples);
        y.resize(x.size(), 0.0f);
        // Plot ids count only the channels present, starting at 1, so with channels 0 and 2
        // present their plots are 1 and 2.
        m_graph.PlotXY(++plot, x, y, static_cast<COLORREF>(data.m_colors[c]));
    }
}

// Nothing is painted here; the two child controls cover the client area.
void CDataQNSensorView::OnDraw(CDC*) {}

void CDataQNSensorView::LayOut(int cx, int cy) {
    if (m_sensor.GetSafeHwnd())
        m_sensor.MoveWindow(0, 0, cx, kStateHeight);
    if (QWidget* graph = m_graph.GetWidget())
        graph->setGeometry(0, kStateHeight, cx, std::max(0, cy - kStateHeight));
}

void CDataQNSensorView::OnSize(UINT, int cx, int cy) {
    Default();
    LayOut(cx, cy);
}

void CDataQNSensorView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kRedrawTimer)
        Redraw();
}

void CDataQNSensorView::OnDestroy() {
    // The timer is killed first, so no Redraw runs while the card and controls are being let go.
    KillTimer(kRedrawTimer);
    // The next window to take the card starts an acquisition of its own.
    if (CDataAcqWnd* card = GetCard(); card && m_startedAcquisition)
        card->StopAcquisition();
    m_startedAcquisition = false;
    if (CDataQNSensorDoc* doc = GetSensorDocument())
        if (IDeviceSettingsSheet* sheet = doc->GetDeviceSettings();
            sheet && sheet->GetLink() == &m_link)
            sheet->Bind(nullptr);
    CMView::OnDestroy();
}
