#pragma once

// CRecordGroupHost: the program's services to the record groups: whether the main window is
// closing, the active-area dialog, the pause between master and slaves on the program's
// clock, the program's recording choices, and the closing of the playbacks of what a device
// is about to erase. The application installs one for its run.

#include "devices/core/IRecordGroupHost.h"

class CRecordGroupHost : public IRecordGroupHost {
public:
    bool IsClosing() override;
    void ShowActiveArea(CDevice& device) override;
    void Wait(int milliseconds) override;
    // What the program's "Record Options" dialog last saved.
    RecordChoices ReadRecordChoices() override;
    // Every play group's playbacks of the devices' memory: all their questions first, then
    // the closes.
    bool ClosePlaybacksOf(const std::vector<CDevice*>& devices) override;
};
