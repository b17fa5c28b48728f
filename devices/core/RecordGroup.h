#pragma once

// CRecordGroup: the devices a record controller records together. It moves them between idle,
// live and record, checks before recording that their record rates and trigger positions agree,
// keeps their frame limits and trigger settings alike when one of them changes, and is the
// command target of the device links bound to its devices, so that the record pages' commands
// reach it.
//
// User-interface thread only. The group learns that a recording has ended when its owner polls
// GetMasterRecordState; it then tells its state listener, its group listeners, every device link
// (the record pages) and the automatic download.

#include "devices/core/DeviceLink.h"
#include "devices/core/RecordGroupBase.h"
#include "platform/wintypes/WinTypes.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class ISettingsStore;
class IRecordGroupHost;
struct RecordChoices;
class IRecordGroupListener;
class IRecordGroupOwner;
class IRecordingCompleteHandler;

class CRecordGroup : public CRecordGroupBase, public IDeviceCommandTarget {
public:
    // Record states.
    static constexpr int kUnknown = 0;
    static constexpr int kIdle = 1;
    static constexpr int kLive = 2;
    static constexpr int kPlayback = 3;
    static constexpr int kRecord = 4;

    CRecordGroup();
    ~CRecordGroup() override;

    // The program's services for every group (null: none; the pause is then a plain sleep).
    static void SetHost(IRecordGroupHost* host);
    // The living group whose command interface target is, else null. Every group is on a
    // process-wide list while it lives, so a provider that still names a group that has gone
    // yields none.
    static CRecordGroup* FromCommandTarget(const IDeviceCommandTarget* target);

    // None of these objects is owned; each must outlive the group or be unset first.
    void SetStateListener(IRecordGroupListener* listener) { m_stateListener = listener; }
    IRecordGroupListener* GetStateListener() const { return m_stateListener; }
    // The controller's record options: "Record:UseLiveVideo", "Record:UseLiveData" and
    // "Record:SyncRecord" (absent: 1), "Record:FirstDeviceSlave" (absent: 0).
    void SetRecordOptions(ISettingsStore* options) { m_options = options; }
    void SetRecordingCompleteHandler(IRecordingCompleteHandler* handler) {
        m_completeHandler = handler;
    }
    // The window that holds the group (null: none).
    void SetOwner(IRecordGroupOwner* owner) { m_owner = owner; }
    IRecordGroupOwner* GetOwner() const { return m_owner; }

    // Adding a device makes the group the command target of the links bound to it; removing it
    // gives each link back the target it had before (the window that answered it alone) and the
    // device back its role and the live display and graph scale it had while recording, so that
    // the next window to take the device finds it as this group found it. A group that owns its
    // devices (the default) marks each one attached while it holds it, and refuses (-1, nothing
    // changes) a device another group or window has attached: one device, one owner. A group that
    // only borrows devices for a while (the auto-record run) takes any open device and marks none.
    // A device joins on the group's terms (the first device's rate, frame limit and trigger
    // setting). When that would change a device that holds a recording, the join asks first
    // as MayLeaveRecording does; No: kRecordingKept, and nothing changes (the device does not
    // join).
    static constexpr int kRecordingKept = -2;
    int AddDevice(int handle) override;
    int RemoveDevice(int handle) override;
    void SetOwnsDevices(bool owns) { m_ownsDevices = owns; }

    // Applies the record options (the controller's and the host's choices), checks that rates
    // and trigger positions agree (saying so when they do not: E_FAIL), aligns the frame limits
    // to the first device and arms it as master (slave when the first device is slaved), then,
    // after a pause, the others as slaves (masters without synchronised recording) while every
    // call succeeds. The state becomes Record when all succeeded; else Unknown, with the devices
    // already armed back in live and a message naming the one that refused. The result of the
    // last device call comes back (E_FAIL for an empty group).
    // Asks first as MayEraseMemory does (No: E_ABORT, nothing changes).
    HRESULT RecordAllDevices();
    // Asks first as MayEraseMemory does (No: E_ABORT, nothing changes). Then every device goes
    // idle, master, live; state Live.
    HRESULT GoLive();
    // Before what devices hold is erased (live) or replaced (armed): when one of them still
    // plays a recording from its memory or holds one not yet saved, asks "Erase device
    // memory?" (Escape answers No). Then every playback of those devices' memory closes, after
    // the questions its own close asks, and what the user was asked about is let go. false when
    // the memory stays: No, or a playback's question cancelled.
    static bool MayEraseMemory(const std::vector<CDevice*>& devices);
    // Whether the device holds a recording in its memory (stopped, with frames): any change of
    // its settings or mode leaves that recording.
    static bool HoldsRecording(CDevice* device);
    // Before a setting changes on devices: those that hold a recording leave it only after
    // MayEraseMemory's question; then they go idle, master, live, so that they take the
    // change. false (nothing changed) when the user keeps the recording.
    static bool MayLeaveRecording(const std::vector<CDevice*>& devices);
    // The group's devices in group order.
    std::vector<CDevice*> GetDevices();
    // Every device idle, master, idle; state Idle. Nothing while the main window closes.
    void GoIdle();
    // Software stop of the first device, or the message that it has none.
    void Stop();
    // Software trigger of the first device: its answer (1 without a device).
    int Trigger();

    int GetState() const { return m_state; }
    // "Unknown", "Idle", "Live", "Playback", "Record"; "Triggered" while recording once the first
    // device reports its trigger.
    QString GetStateText();
    static QString GetStateName(int state);
    // The first device's mode as a record state: armed 4, live 2, idle 1, else 0 (0 without a
    // device). Once the first device has left arming holding a recording and no other device
    // is still armed, the group's recording has ended: the state (when Record) follows the first
    // device, and the state listener, the group listeners, the device links and the automatic
    // download hear of it before the answer comes back.
    int GetMasterRecordState();

    int GetCommandsEnabled() const { return m_commandsEnabled; }
    void SetCommandsEnabled(int enabled) { m_commandsEnabled = enabled; }
    // 0 while an automatic download cycle drives the group.
    int GetManualControl() const { return m_manualControl; }
    void SetManualControl(int manual) { m_manualControl = manual; }
    // Whether the record page chains its recordings (its buttons need it).
    int GetChainSetting() const { return m_chain; }
    void SetChainSetting(int chain) { m_chain = chain; }
    // Set by Stop, cleared by a new recording.
    int GetStopRequested() const { return m_stopRequested; }

    // The record pages' commands: code VT_I4; values a one-dimensional array of VT_R8 or VT_I4
    // whose first element is the value; status gets 1 unless the table says otherwise. Always 0.
    //   3  record rate: set on the sender and every device (each as near as it accepts), then
    //      frame limits and trigger settings aligned to the sender
    //   5  when a device's frame limit or trigger setting differs from the sender's: aligned
    //   6  trigger type: set on every device that accepts it
    //   7  frame limits and trigger settings aligned to the sender
    //   11, 15  the sender armed as master; status 0
    //   12, 13, 14  status 0 (the page goes on)
    //   16 frame limits and trigger settings aligned to the first device
    //   18 the active-area dialog on the sender
    //   20 may a setting change? While a device of the group holds a recording, asks as
    //      GoLive does and, on Yes, goes live; status 0, VT_I4 result 1 (go on) or 0 (No)
    //   23 the sender's record rate as a VT_R8 result
    // Commands 3, 6, 7, 11 to 15 act (and answer 0) only while commands are enabled. After 3,
    // 4, 5, 6, 7, 16, 17 and 22 every device link and this group's listeners are told.
    int HandleDeviceCommand(int handle, int subtype, const VARIANT& code, const VARIANT& values,
                            VARIANT* status, VARIANT* result) override;

    // Tells this group's listeners, and its state listener, that it changed.
    void NotifyListeners();

    // Asks the state listener to open the recording of the group's device with that handle as
    // a playback: its answer; E_FAIL without a listener or for a device outside the group.
    HRESULT PlayBackDevice(int handle);

private:
    // What a device had when it joined and what the record options have changed on it since,
    // so that the next window to take the device finds it as this group found it.
    struct Joined {
        int handle = -1;
        std::optional<int> role;
        std::optional<int> liveWhileRecording;
        std::optional<bool> liveDataFixedScale;
    };

    void SetState(int state);
    void TakeLinks(int handle);
    void GiveBackLinks(int handle);
    // The device's role, live display while recording, fixed graph scale and its links'
    // targets as they were before it joined.
    void GiveBack(int handle);
    // The entry of a device of the group; null for none.
    Joined* FindJoined(int handle);
    // Empty when every device took the options, else which device refused what.
    QString ApplyRecordOptions(const RecordChoices& choices);
    // The store's value of key; absent without a store or the key.
    int ReadOption(const char* key, int absent) const;
    bool RatesAgree();
    bool TriggerPositionsAgree();
    bool MatchesReference(CDevice* reference);
    // Before joining takes a device to the group's terms: asks when that changes a recording.
    bool MayJoin(CDevice* joining);
    void AlignTo(CDevice* reference);
    // Sets the rate in frames per second on the device (a card takes it in scans).
    void SetRate(CDevice* device, double frameRate);
    void SetTriggerType(int type);
    int RecordSingle(CDevice* device);
    bool SlaveStillArmed();
    void EndRecording(int masterMode);

    IRecordGroupListener* m_stateListener = nullptr;
    ISettingsStore* m_options = nullptr;
    IRecordingCompleteHandler* m_completeHandler = nullptr;
    IRecordGroupOwner* m_owner = nullptr;
    int m_state = kUnknown;
    int m_commandsEnabled = 1;
    int m_manualControl = 1;
    int m_chain = 1;
    int m_stopRequested = 0;
    // The first device was armed and has not been seen to finish since.
    bool m_masterArmed = false;
    bool m_ownsDevices = true;
    // The links this group answers for, each with the target it had before.
    std::vector<std::pair<CDeviceLink*, IDeviceCommandTarget*>> m_takenLinks;
    std::vector<Joined> m_joined;
};
