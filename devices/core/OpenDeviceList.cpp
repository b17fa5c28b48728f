/*
 * Keeps the process-wide list of open devices: two vectors, one of device pointers and one of
 * owner flags, indexed together, plus one default handle. Lookups by id or by handle scan the list
 * in order. Closing a device removes both of its entries before the device is destroyed. Indices
 * shift down after each close, so an index from a lookup holds only until the next close. Lookups
 * that find nothing answer -1, and setters, descriptor reads and closes answer 1.
 */
#include "devices/core/OpenDeviceList.h"

#include "devices/core/Device.h"

#include <vector>

namespace {

struct List {
    std::vector<CDevice*> devices;
    // ownerFlags[i] belongs to devices[i]; Add, CloseAt, DestroyAll and ResetForTests keep both
    // vectors the same length.
    std::vector<int> ownerFlags;
    // Stays -1 until SetDefaultDeviceHandle stores a handle; nothing here checks that handle
    // against the list.
    int defaultHandle = -1;
};

List& TheList() {
    // Never destroyed: a device manager that is itself a static object may end after this
    // file's statics and must still find the list whole.
    static List* const list = new List;
    return *list;
}

bool Valid(int index) {
    return index >= 0 && index < static_cast<int>(TheList().devices.size());
}

}  // namespace

namespace OpenDevices {

int Add(CDevice* device, int ownerFlag) {
    List& list = TheList();
    list.devices.push_back(device);
    list.ownerFlags.push_back(ownerFlag);
    // The returned index is the new device's position (0 for the first add), and it shifts down
    // when an earlier device closes.
    return static_cast<int>(list.devices.size()) - 1;
}

int GetCount() {
    return static_cast<int>(TheList().devices.size());
}

CDevice* GetAt(int index) {
    return Valid(index) ? TheList().devices[index] : nullptr;
}

// The first match in list order wins, so a later device with an equal id is never found; handle is
// written only on a match.
int FindById(const CDeviceId& id, int* handle) {
    const List& list = TheList();
    for (size_t i = 0; i < list.devices.size(); ++i) {
        if (list.devices[i]->GetId() == id) {
            if (handle)
                list.devices[i]->GetHandle(handle);
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Each device is asked for its handle; when two devices share a handle, the first in list order
// answers.
int FindByHandle(int handle, CDeviceId* id) {
    const List& list = TheList();
    for (size_t i = 0; i < list.devices.size(); ++i) {
        int own = 0;
        list.devices[i]->GetHandle(&own);
        if (own == handle) {
            if (id)
                *id = list.devices[i]->GetId();
            return static_cast<int>(i);
        }
    }
    return -1;
}

CDevice* FindOpenDeviceByHandle(int handle) {
    // FindByHandle gives -1 on no match, which GetAt turns into null.
    return GetAt(FindByHandle(handle));
}

CDevice* FindOpenDeviceById(const CDeviceId& id) {
    return GetAt(FindById(id));
}

int GetOwnerFlagById(const CDeviceId& id) {
    const int index = FindById(id);
    return Valid(index) ? TheList().ownerFlags[index] : -1;
}

int GetOwnerFlagByHandle(int handle) {
    const int index = FindByHandle(handle);
    return Valid(index) ? TheList().ownerFlags[index] : -1;
}

int SetOwnerFlagById(const CDeviceId& id, int flag) {
    const int index = FindById(id);
    if (!Valid(index))
        return 1;
    TheList().ownerFlags[index] = flag;
    return 0;
}

int SetOwnerFlagByHandle(int handle, int flag) {
    const int index = FindByHandle(handle);
    if (!Valid(index))
        return 1;
    TheList().ownerFlags[index] = flag;
    return 0;
}

int GetDescriptorAt(int index, CDeviceDescriptor* descriptor) {
    if (!Valid(index))
        return 1;
    return TheList().devices[index]->GetDescriptor(descriptor);
}

int CloseAt(int index) {
    if (!Valid(index))
        return 1;
    List& list = TheList();
    CDevice* device = list.devices[index];
    // The entries leave the list before Destroy runs, so the device's own destruction cannot find
    // itself here.
    list.devices.erase(list.devices.begin() + index);
    list.ownerFlags.erase(list.ownerFlags.begin() + index);
    device->Destroy(1);
    return 0;
}

int CloseById(const CDeviceId& id) {
    return CloseAt(FindById(id));
}

void DestroyAll() {
    List& list = TheList();
    // Taken out first, so that a device whose destruction asks the list sees it empty.
    std::vector<CDevice*> devices;
    devices.swap(list.devices);
    list.ownerFlags.clear();
    for (CDevice* device : devices)
        device->Destroy(1);
}

// Opens nothing: it only attaches the window to a device that is already open, and returns null
// otherwise.
CDevice* OpenDevice(const CDeviceId& id, QWidget* window) {
    CDevice* device = FindOpenDeviceById(id);
    if (device)
        device->AttachWindow(window);
    return device;
}

// Returns the old handle so that a caller can put it back.
int SetDefaultDeviceHandle(int handle) {
    const int previous = TheList().defaultHandle;
    TheList().defaultHandle = handle;
    return previous;
}

int GetDefaultDeviceHandle() {
    return TheList().defaultHandle;
}

// Empties the list without destroying any device.
void ResetForTests() {
    List& list = TheList();
    list.devices.clear();
    list.ownerFlags.clear();
    list.defaultHandle = -1;
}

}  // namespace OpenDevices
