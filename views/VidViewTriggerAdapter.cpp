/*
 * Builds one item over a frame source by chaining two derived sources: the region adapter crops
 * the source, and the tool adapter processes the cropped result. CreateItem always lets both go
 * before rebuilding, and Release lets the trigger go before the region, because the trigger reads
 * the region's output. The item is an interface object: it answers the region and data-channel ids
 * by forwarding them to those two sources, and its SetTitle restarts the channel under the new
 * title.
 */
#include "views/VidViewTriggerAdapter.h"

#include "frames/IDataChannel.h"

CVidViewTriggerAdapter::CVidViewTriggerAdapter(IStreamDisplay* view)
    : m_region(view), m_item(*this) {}

CVidViewTriggerAdapter::~CVidViewTriggerAdapter() {
    // The measuring source listens to the cut-out: it goes first.
    Release();
}

void CVidViewTriggerAdapter::SetHost(IFrameWindowAdapter* host) {
    m_region.SetHost(host);
    m_trigger.SetHost(host);
}

int CVidViewTriggerAdapter::GetCount() const {
    // The item counts as present only when the processing step produced a source; a crop without a
    // processed result gives 0.
    return m_trigger.GetDerivedSource().IsEmpty() ? 0 : 1;
}

HRESULT CVidViewTriggerAdapter::CreateItem(const CFrameSourcePtr& inner) {
    Release();
    m_region.CreateCropped(inner, 0, nullptr);
    // The trigger is built on the region's cropped output, not on inner, and only the processing
    // step's result reaches the caller.
    return m_trigger.CreateProcessedEx(m_region.GetDerivedSource(), nullptr, nullptr);
}

HRESULT CVidViewTriggerAdapter::GetItem(int index, IIdUnknown** out) {
    if (!out)
        return E_POINTER;
    if (index != 0 || GetCount() == 0)
        return E_FAIL;
    *out = static_cast<IIdUnknown*>(&m_item);
    return S_OK;
}

void CVidViewTriggerAdapter::Release() {
    // The trigger goes first because its source was derived from the region's.
    m_trigger.Release();
    m_region.Release();
}

IIdUnknown* CVidViewTriggerAdapter::Region() {
    IIdUnknown* region = nullptr;
    m_region.GetSource(0, nullptr, &region);
    return region;
}

IIdUnknown* CVidViewTriggerAdapter::Channel() {
    CFrameSourcePtr source;
    IIdUnknown* channel = nullptr;
    m_trigger.GetSource(0, &source, &channel);
    return channel;
}

HRESULT CVidViewTriggerAdapter::Item::QueryInterfaceById(int id, void** out) {
    if (!out)
        return E_POINTER;
    switch (id) {
        case kIdUnknown:
            *out = static_cast<IIdUnknown*>(this);
            return S_OK;
        case kIdItemTitle:
            *out = static_cast<IItemTitle*>(this);
            return S_OK;
        case kIdRegion:
            // The same id is passed on, so the region object answers for itself.
            if (IIdUnknown* region = m_adapter.Region())
                return region->QueryInterfaceById(id, out);
            return E_FAIL;
        case kIdDataChannel:
            if (IIdUnknown* channel = m_adapter.Channel())
                return channel->QueryInterfaceById(id, out);
            return E_FAIL;
        default:
            return E_FAIL;
    }
}

HRESULT CVidViewTriggerAdapter::Item::SetTitle(const QString& title) {
    auto* channel = QueryId<IDataChannel>(m_adapter.Channel());
    if (!channel)
        return E_FAIL;
    channel->ClearHistory();
    return channel->Open(title);
}
