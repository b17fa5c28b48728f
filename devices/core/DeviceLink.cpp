/*
 * Keeps a process-wide registry of every live CDeviceLink: constructing a link adds it, destroying
 * it removes it, and NotifyDeviceLinks walks the registry to tell each link of a device change, in
 * the regular or the alternate form that SetAlternateNotification chooses. Each link finds its
 * device through its provider by handle. It sends commands to its own target, or else to its
 * target provider's, and answers failure when there is neither. CDeviceLinkList reads the same
 * registry.
 */
#include "devices/core/DeviceLink.h"

#include "devices/core/DeviceManager.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CDeviceLink*>& Links() {
    // Never destroyed: an object that is itself static may leave the list after this file's
    // statics have ended.
    static auto* const links = new std::vector<CDeviceLink*>;
    return *links;
}

int s_alternate = 0;

}  // namespace

CDeviceLink::CDeviceLink() {
    Links().push_back(this);
}

CDeviceLink::~CDeviceLink() {
    auto& links = Links();
    // Erases every entry equal to this, so the registry never keeps a pointer to a link that has
    // ended.
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
}

void CDeviceLink::SetHandle(int handle) {
    // A new handle clears m_useDefault, which GetDevice passes to the provider along with the
    // handle.
    m_handle = handle;
    m_useDefault = 0;
}

CDevice* CDeviceLink::GetDevice() const {
    return m_provider ? m_provider->GetDevice(m_handle, m_useDefault) : nullptr;
}

int CDeviceLink::SendCommand(int handle, int subtype, const VARIANT& code, const VARIANT& values,
                             VARIANT* status, VARIANT* result) {
    // A target set on the link wins; the target provider is asked only when no target is set.
    IDeviceCommandTarget* target = m_target;
    if (!target && m_targetProvider)
        target = m_targetProvider->GetCommandTarget();
    if (target)
        return target->HandleDeviceCommand(handle, subtype, code, values, status, result);
    // With no target the command fails with 1. An empty status becomes a VT_I4 of 1; otherwise
    // only the low 16 bits are replaced, so an lVal of 0x00020000 becomes 0x00020001.
    if (status && status->vt == VT_EMPTY) {
        status->vt = VT_I4;
        status->lVal = 1;
    } else if (status) {
        status->lVal = static_cast<LONG>((static_cast<uint32_t>(status->lVal) & 0xFFFF0000u) | 1u);
    }
    return 1;
}

void NotifyDeviceLinks() {
    // A link may go away while it is told; work on a copy and skip links gone meanwhile.
    const std::vector<CDeviceLink*> links = Links();
    for (CDeviceLink* link : links) {
        if (std::find(Links().begin(), Links().end(), link) == Links().end())
            continue;
        if (s_alternate)
            link->OnDeviceUpdateAlt();
        else
            link->OnDeviceUpdate();
    }
}

void SetAlternateNotification(int flag) {
    s_alternate = flag;
    NotifyDeviceLinks();
}

int GetAlternateNotification() {
    return s_alternate;
}

int CDeviceLinkList::GetCount() const {
    return static_cast<int>(Links().size());
}

int CDeviceLinkList::GetLinks(CDeviceLink** links, int capacity) const {
    int stored = 0;
    // Copies only links whose handle is 0 or more, stopping at capacity, so the count can be below
    // GetCount, which counts every link.
    for (CDeviceLink* link : Links()) {
        if (stored >= capacity)
            break;
        if (link->GetHandle() >= 0)
            links[stored++] = link;
    }
    return stored;
}

void CDeviceLinkList::ResetForTests() {
    Links().clear();
    s_alternate = 0;
}
