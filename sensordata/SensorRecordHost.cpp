/*
 * Hosts one record page for a record controller. Create builds a page for mode 0, 1 or 2 from the
 * matching template. It wires the page's callback link to the host's static request and device
 * callbacks, the settings button to OpenAcquisitionSettings and Record to the saved record
 * callback. SendRequest forwards each page command to the handler set by SetRequestHandler, which
 * is read at call time, so it can be set before or after Create. The record callback is stored
 * too, so a page created later still gets it.
 */
#include "sensordata/SensorRecordHost.h"

#include "platform/framework/ResourceModuleScope.h"
#include "platform/wintypes/WinError.h"
#include "sensordata/AcquisitionSettingsDlg.h"
#include "sensordata/DataAcqWnd.h"
#include "sensordata/DataDeviceRegistry.h"
#include "sensordata/SensorResourceRef.h"
#include "sensorres/SensorResourceIds.h"

CSensorRecordHost::CSensorRecordHost() : m_resource(std::make_unique<CSensorResourceRef>()) {}

CSensorRecordHost::~CSensorRecordHost() {
    // The page is released before the resource reference, in this explicit order.
    m_page.reset();
    m_resource.reset();
}

int CSensorRecordHost::Create(CWnd* parent, int mode) {
    static constexpr UINT kTemplates[] = {SensorRes::kSensorRecordMode0Template,
                                          SensorRes::kSensorRecordMode1Template,
                                          SensorRes::kSensorRecordMode2Template};
    // A mode outside 0 to 2, or a page that already exists, creates nothing.
    if (mode < 0 || mode > 2 || m_page)
        return 0;
    auto page = std::make_unique<CSensorRecordDlg>(parent);
    page->GetLink().SetSendCommand(&SendRequest, this);
    page->GetLink().SetGetDevice(&GetDataDeviceCallback, this);
    page->SetSettingsHandler(&OpenAcquisitionSettings, this);
    page->SetRecordCallback(m_pfnStartRecord, m_pStartRecordContext);
    BOOL made = FALSE;
    {
        // The template is looked up with the sensor resource module in scope.
        CResourceModuleScope scope(SensorRes::kModuleName);
        made = page->Create(kTemplates[mode], parent);
    }
    // On failure the local unique_ptr destroys the page, so m_page only ever holds a created
    // window.
    if (!made)
        return 0;
    page->ShowWindow(SW_SHOW);
    m_page = std::move(page);
    return 0;
}

void CSensorRecordHost::SetRequestHandler(CDeviceCallbackLink::SendCommandFunction handler,
                                          void* context) {
    m_requestHandler = handler;
    m_requestContext = context;
}

void CSensorRecordHost::SetRecordCallback(CSensorRecordDlg::StartRecordCallback callback,
                                          void* context) {
    m_pfnStartRecord = callback;
    m_pStartRecordContext = context;
    if (m_page)
        m_page->SetRecordCallback(callback, context);
}

void CSensorRecordHost::SetSensorAvailable(bool available) {
    if (!m_page)
        return;
    m_page->SetSensorAvailable(available);
    m_page->Refresh();
}

int CSensorRecordHost::SendRequest(void* context, int code, const VARIANT& values, VARIANT* status,
                                   VARIANT* result) {
    auto* host = static_cast<CSensorRecordHost*>(context);
    // With no handler the request fails with E_FAIL, a nonzero result that the page's checks treat
    // as not sent.
    if (!host->m_requestHandler)
        return E_FAIL;
    return host->m_requestHandler(host->m_requestContext, code, values, status, result);
}

void CSensorRecordHost::OpenAcquisitionSettings(void*, CDataAcqWnd* device) {
    if (!device)
        return;
    // The device becomes the dialog's parent only when it has a window.
    CAcquisitionSettingsDlg dialog(device->GetSafeHwnd() ? device : nullptr);
    dialog.SetAcqSettings(&device->GetAcqSettings());
    dialog.SetFormatSettings(&device->GetFormatSettings());
    {
        CResourceModuleScope scope(SensorRes::kModuleName);
        dialog.DoModal();
    }
}
