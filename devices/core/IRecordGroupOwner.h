#pragma once

// IRecordGroupOwner: the window that holds a record group (its record controller), as the
// group's pages ask it for more devices.

class CDevice;

class IRecordGroupOwner {
public:
    // Lets the user choose a device of that kind (3 camera, 2 data card) and adds it to the
    // group.
    virtual void AddDeviceOfKind(int kind) = 0;
    // The user chose device in the group's device list: an owner that shows each device in a
    // window of its own brings that window to the front, so that the pages act on it.
    virtual void ShowDevice(CDevice* device) { static_cast<void>(device); }

protected:
    ~IRecordGroupOwner() = default;
};
