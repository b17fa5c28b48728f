/*
 * Opens two video windows in a record controller document, titles them, and keeps their views
 * along with life tokens of their frames. The settings view gets a trigger adapter and the zoom
 * view gets the owner's frame source. GetVideoTrigger later reads the trigger back from that
 * adapter.
 */
#include "devices/ToolWindowTitler.h"

#include "devices/RecordControllerDoc.h"
#include "frames/IDataChannel.h"
#include "frames/IVideoTriggerSettings.h"
#include "platform/framework/FrameWnd.h"
#include "views/RegionToolWnd.h"
#include "views/VidView.h"
#include "views/VidViewTriggerAdapter.h"

HRESULT CToolWindowTitler::SetOwner(CRegionToolWnd* owner) {
    m_owner = owner;
    return S_OK;
}

CVidView* CToolWindowTitler::OpenWindow(const char* title, std::weak_ptr<bool>* alive) {
    auto* view =
        dynamic_cast<CVidView*>(m_document->OpenVideoWindow(QStringLiteral("DT:Vid"), QString()));
    CFrameWnd* frame = CRecordControllerDoc::ShowNewWindow(view);
    if (!frame)
        return nullptr;
    frame->SetWindowText(QString::fromLatin1(title));
    view->GetDocument()->SetTitle(QString::fromLatin1(title));
    *alive = frame->GetLifeToken();
    // The token stored in alive expires with the frame, which lets the getters return null instead
    // of a view that is gone.
    return view;
}

HRESULT CToolWindowTitler::OpenToolWindows() {
    if (!m_owner || !m_document)
        return E_FAIL;
    m_settings = OpenWindow(kSettingsTitle, &m_settingsAlive);
    m_zoom = OpenWindow(kZoomTitle, &m_zoomAlive);
    // The settings window opens first, so a failure on the zoom window leaves the settings window
    // open and its view stored.
    if (!m_settings || !m_zoom)
        return E_FAIL;
    // The settings window carries the software video trigger on a region of the picture.
    m_settings->SetThirdAdapter(std::make_unique<CVidViewTriggerAdapter>(m_settings));
    CFrameSourcePtr source;
    m_owner->GetSource(&source);
    m_zoom->SetFrameSource(source);
    return S_OK;
}

IVideoTriggerSettings* CToolWindowTitler::GetVideoTrigger() const {
    CVidView* settings = GetSettingsView();
    CVidViewTriggerAdapter* adapter = settings ? settings->GetThirdAdapter() : nullptr;
    IIdUnknown* item = nullptr;
    if (!adapter || adapter->GetItem(0, &item) != S_OK)
        return nullptr;
    // Item 0 of the adapter is asked for its data channel, and the channel for the trigger
    // settings.
    return QueryId<IVideoTriggerSettings>(QueryId<IDataChannel>(item));
}
