/*
 * Gives the play groups a way to reach the open devices. Each call looks the device up by id in
 * the open-device list, then passes it to the device layer's frame-source or data-set helpers, or
 * asks the device directly. The saved flag is tied to one recording: setting and reading it take
 * an optional recording, and a recording that is no longer the device's latest is ignored or reads
 * as not saved.
 */
#include "app/DeviceMemory.h"

#include "devices/core/Device.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/sources/DeviceDataSets.h"
#include "devices/sources/DeviceFrameSources.h"
#include "sensordata/model/SensorDataSet.h"

// Returns false when no open device has the id. The handle and the name are each filled only when
// a pointer is given, and the name is empty when the descriptor call does not return 0.
bool CDeviceMemory::FindDevice(const CDeviceId& id, int* handle, QString* name) {
    CDevice* device = OpenDevices::FindOpenDeviceById(id);
    if (!device)
        return false;
    if (handle)
        device->GetHandle(handle);
    if (name) {
        CDeviceDescriptor descriptor;
        *name = device->GetDescriptor(&descriptor) == 0 ? descriptor.m_name : QString();
    }
    return true;
}

CFrameSourcePtr CDeviceMemory::GetLatestRecording(const CDeviceId& id) {
    // The lookup result is passed on unchecked, so a closed or unknown id reaches the helper as a
    // null device.
    return DeviceFrameSources::GetLatestRecording(OpenDevices::FindOpenDeviceById(id));
}

CSharedRef<CSensorDataSet> CDeviceMemory::CopyMemory(const CDeviceId& id) {
    return DeviceDataSets::CopyMemory(OpenDevices::FindOpenDeviceById(id));
}

void CDeviceMemory::SetRecordingSaved(const CDeviceId& id, const CFrameSource* recording) {
    CDevice* device = OpenDevices::FindOpenDeviceById(id);
    // When a recording is given, the flag is set only if that recording is still the device's
    // latest, so saving an older recording does not mark a newer one as saved. A null recording
    // sets the flag on any open device.
    if (!device || (recording && DeviceFrameSources::GetLatestRecording(device).Get() != recording))
        return;
    device->SetRecordingSaved();
}

bool CDeviceMemory::IsRecordingSaved(const CDeviceId& id, const CFrameSource* recording) {
    CDevice* device = OpenDevices::FindOpenDeviceById(id);
    // True only for an open device whose flag is set and, when a recording is given, whose latest
    // recording is that same object.
    return device && device->IsRecordingSaved() &&
           (!recording || DeviceFrameSources::GetLatestRecording(device).Get() == recording);
}

CDeviceMemory& CDeviceMemory::Instance() {
    // A function-local static, built on the first call and shared by every caller for the rest of
    // the run.
    static CDeviceMemory s_memory;
    return s_memory;
}
