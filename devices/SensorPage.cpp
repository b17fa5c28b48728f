/*
 * Connects a sensor's record page to the data card that the sensor is linked to. On creation the
 * page builds its record host and registers SendRecordRequest as the host's request handler. Each
 * request is resolved from the sensor's handle to the open data card whose linked data handle
 * matches, then sent as a command through the page's link. OnDeviceUpdate points the link at the
 * data sensor view in front and tells the host whether a sensor is available.
 */
#include "devices/SensorPage.h"

#include "devices/IDeviceViewFinder.h"
#include "devices/core/Device.h"
#include "devices/core/OpenDeviceList.h"
#include "platform/com/ComVariant.h"
#include "platform/framework/MessageMap.h"
#include "platform/wintypes/WinError.h"

IMPLEMENT_DYNAMIC(CSensorPage, CTabDlg)

BEGIN_MESSAGE_MAP(CSensorPage, CTabDlg)
ON_WM_CREATE()
END_MESSAGE_MAP()

CSensorPage::CSensorPage(CWnd* pParentWnd) : CTabDlg(kTemplate, pParentWnd) {}

CSensorPage::~CSensorPage() = default;

int CSensorPage::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CTabDlg::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The host gets 1 when m_mode is 1 and 2 for any other mode.
    m_recordHost.Create(this, m_mode == 1 ? 1 : 2);
    m_recordHost.SetRequestHandler(&SendRecordRequest, this);
    return 0;
}

int CSensorPage::SendRecordRequest(void* context, int code, const VARIANT& values, VARIANT* status,
                                   VARIANT* result) {
    auto* page = static_cast<CSensorPage*>(context);
    // Stays -1 when the record page, its link or its device is missing.
    int sensorHandle = -1;
    CSensorRecordDlg* window = page ? page->m_recordHost.GetPage() : nullptr;
    if (CDevice* sensor = window ? window->GetLink().GetDevice() : nullptr)
        sensor->GetHandle(&sensorHandle);
    return RecordCallback(context, sensorHandle, code, values, status, result);
}

HRESULT CSensorPage::RecordCallback(void* context, int sensorHandle, int code,
                                    const VARIANT& values, VARIANT* status, VARIANT* result) {
    auto* page = static_cast<CSensorPage*>(context);
    if (!page || OpenDevices::GetCount() == 0)
        return E_FAIL;
    int handle = -1;
    int secondId = -1;
    bool found = false;
    // Every open device is scanned with no early exit, so when several data cards are linked to
    // the same sensor, the last one's handle and second id are used.
    for (int i = 0; i < OpenDevices::GetCount(); ++i) {
        CDevice* device = OpenDevices::GetAt(i);
        int type = 0;
        int linked = -1;
        if (!device || device->GetType(&type) != 0 || type != kDeviceTypeDataCard ||
            device->GetLinkedDataHandle(&linked) != 0 || linked != sensorHandle)
            continue;
        device->GetHandle(&handle);
        device->GetSecondDeviceId(&secondId);
        found = true;
    }
    if (!found)
        return E_FAIL;
    // The request code travels as a LONG variant command; values, status and result are passed
    // through as given.
    CComVariant command(static_cast<LONG>(code));
    return page->m_link.SendCommand(handle, secondId, command, values, status, result);
}

void CSensorPage::OnDeviceUpdate() {
    CDevice* viewDevice = nullptr;
    int kind = 0;
    if (m_viewFinder)
        m_viewFinder->GetActiveDeviceView(&kind, &viewDevice);
    const bool sensorView = kind == IDeviceViewFinder::kDataSensorView && viewDevice;
    // The page follows the card in front: the link's provider is asked for that card, so that
    // the page is live exactly while the card is open.
    if (sensorView) {
        int handle = -1;
        viewDevice->GetHandle(&handle);
        // The handle is set only when it changes, so repeated updates with the same view leave the
        // link alone.
        if (handle != m_link.GetHandle())
            m_link.SetHandle(handle);
    }
    CDevice* current = m_link.GetDevice();
    // The record host exists only after OnCreate, so availability is pushed only once the page has
    // a window.
    if (GetSafeHwnd())
        m_recordHost.SetSensorAvailable(sensorView && current);
}
