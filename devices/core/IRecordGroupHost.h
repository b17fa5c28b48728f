#pragma once

// IRecordGroupHost: what the record groups need of the program around them. The program installs
// one (CRecordGroup::SetHost); tests put their own in its place.

#include <vector>

class CDevice;

// The program's own recording choices, which every group consults as it records all its
// devices: live video and live data graphing while recording, a live data graph that keeps
// its scale while recording, and a first device in the chain that takes its timing from
// outside.
struct RecordChoices {
    int liveVideo = 1;
    int liveData = 1;
    int firstSlave = 0;
    int liveDataFixedScale = 1;
};

class IRecordGroupHost {
public:
    // Whether the main window has begun to close.
    virtual bool IsClosing() = 0;
    // Runs the modal active-area dialog on the device's live video.
    virtual void ShowActiveArea(CDevice& device) = 0;
    // Waits milliseconds on the program's clock without handling messages (the pause between
    // arming the master and the slaves).
    virtual void Wait(int milliseconds) = 0;
    // The program's recording choices as they stand now.
    virtual RecordChoices ReadRecordChoices() { return {}; }
    // Closes every playback of the devices' memory, each after the questions its own close
    // asks; false, with all of them left open, when the user cancels one.
    virtual bool ClosePlaybacksOf(const std::vector<CDevice*>&) { return true; }

protected:
    ~IRecordGroupHost() = default;
};
