/*
 * Drives the record page's five group buttons and its hidden chain check box. Refresh takes the
 * group from the listener and asks the group's first device two queries through the page's device
 * link. It then hands everything to EnablingFor, which depends only on its arguments. Clicks run
 * their group command through RunCommand, which refreshes afterwards. Refresh is also reached from
 * the listener's change callback, UpdatePage, OnInitDialog and the event counter.
 */
#include "devices/RecordTab.h"

#include "devices/DeviceCommand.h"
#include "devices/core/Device.h"
#include "devices/core/RecordGroup.h"
#include "platform/framework/Button.h"
#include "platform/framework/ResourceChain.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>

IMPLEMENT_DYNAMIC(CRecordTab, CTabDlg)

BEGIN_MESSAGE_MAP(CRecordTab, CTabDlg)
ON_BN_CLICKED(CRecordTab::kLive, OnLive)
ON_BN_CLICKED(CRecordTab::kRecord, OnRecord)
ON_BN_CLICKED(CRecordTab::kTrigger, OnTrigger)
ON_BN_CLICKED(CRecordTab::kStop, OnStop)
ON_BN_CLICKED(CRecordTab::kIdle, OnIdle)
ON_BN_CLICKED(CRecordTab::kChain, OnChainRecording)
END_MESSAGE_MAP()

CRecordTab::CRecordTab(UINT nIDTemplate, CWnd* pParentWnd)
    : CTabDlg(nIDTemplate, pParentWnd),
      m_listener(*this),
      m_events(kPollPeriod, [this] { Refresh(); }) {}

std::vector<PageCommand> CRecordTab::Commands() {
    return PageCommandsOf(GetThisMessageMap());
}

void CRecordTab::SetGroupProvider(IDeviceCommandTargetProvider* provider) {
    m_listener.SetProvider(provider);
    m_link.SetCommandTargetProvider(provider);
}

CRecordTab::Enabling CRecordTab::EnablingFor(int chain, bool deviceOpen, int state, int first,
                                             int second, int mayRecord) {
    // Example: with chain 1, a device open, state kRecord, first 1, second 0 and mayRecord 1,
    // record is off while trigger, stop and idle are on. With chain 0 or no open device, every
    // button is off.
    const bool base = chain != 0 && deviceOpen;
    const bool recording = state == CRecordGroup::kRecord;
    Enabling enabling;
    enabling.live = base;
    enabling.record = base && !recording && mayRecord;
    enabling.trigger = base && recording && first && !second && mayRecord;
    // While recording, stop needs the second query's answer to be 0; outside recording, it is
    // allowed only from live.
    enabling.stop = base && (recording ? !second : state == CRecordGroup::kLive);
    enabling.idle = base && (state == CRecordGroup::kLive || recording);
    return enabling;
}

BOOL CRecordTab::OnInitDialog() {
    CTabDlg::OnInitDialog();
    const std::pair<int, UINT> icons[] = {{kLive, kLiveIcon},
                                          {kRecord, kRecordIcon},
                                          {kTrigger, kTriggerIcon},
                                          {kStop, kStopIcon},
                                          {kIdle, kIdleIcon}};
    for (const auto& [id, icon] : icons) {
        CWnd* item = GetDlgItem(id);
        auto* button = item ? qobject_cast<QAbstractButton*>(item->GetQWidget()) : nullptr;
        const QImage image = CResourceChain::LoadIcon(icon);
        // A button keeps its old look when the icon fails to load or the control is not a Qt
        // button.
        if (button && !image.isNull())
            button->setIcon(QIcon(QPixmap::fromImage(image)));
    }
    // From here the counter calls Refresh on every kPollPeriod-th event of the page's widget.
    m_events.Watch(GetQWidget());
    Refresh();
    return TRUE;
}

int CRecordTab::Query(CRecordGroup& group, int code) {
    int subtype = -1;
    // Subtype stays -1 when the group has no first device, and status starts at 0 before the
    // command may fill it.
    if (CDevice* first = group.GetDeviceAt(0))
        first->GetSubtype(&subtype);
    int status = 0;
    SendDeviceCommand(m_link, group.GetDeviceHandle(0), subtype, code, VT_R8, 0.0, &status);
    return status;
}

void CRecordTab::Refresh() {
    // Refresh can be reached before the dialog window exists, and without a window handle it
    // stops.
    if (!GetSafeHwnd())
        return;
    CRecordGroup* group = GetGroup();
    Enabling enabling;
    if (group) {
        const int chain = group->GetChainSetting();
        SetCheckIfChanged(this, kChain, chain != 0);
        // The chain check box mirrors the group's setting but is hidden again on every refresh.
        ShowItem(this, kChain, SW_HIDE);
        bool deviceOpen = false;
        for (int i = 0; i < group->GetDeviceCount() && !deviceOpen; ++i)
            deviceOpen = group->GetDeviceAt(i) != nullptr;
        enabling = EnablingFor(chain, deviceOpen, group->GetState(), Query(*group, kQueryFirst),
                               Query(*group, kQuerySecond), group->GetManualControl());
    }
    EnableItem(this, kLive, enabling.live);
    EnableItem(this, kRecord, enabling.record);
    EnableItem(this, kTrigger, enabling.trigger);
    EnableItem(this, kStop, enabling.stop);
    EnableItem(this, kIdle, enabling.idle);
}

void CRecordTab::UpdatePage() {
    Refresh();
}

void CRecordTab::RunCommand(const std::function<void(CRecordGroup&)>& command) {
    CRecordGroup* group = GetGroup();
    if (!group)
        return;
    // Alternate notification is on only while the command runs and is switched off before the
    // refresh.
    SetAlternateNotification(1);
    command(*group);
    SetAlternateNotification(0);
    Refresh();
}

void CRecordTab::OnLive() {
    RunCommand([](CRecordGroup& group) { group.GoLive(); });
}

void CRecordTab::OnRecord() {
    RunCommand([](CRecordGroup& group) { group.RecordAllDevices(); });
}

void CRecordTab::OnTrigger() {
    RunCommand([](CRecordGroup& group) { group.Trigger(); });
}

void CRecordTab::OnStop() {
    RunCommand([](CRecordGroup& group) { group.Stop(); });
}

void CRecordTab::OnIdle() {
    // Idle leaves the recordings the devices hold as much as Live does: not without the question.
    RunCommand([](CRecordGroup& group) {
        // GoIdle runs only when MayEraseMemory agrees for the group's devices; otherwise the state
        // stays, but the page still refreshes.
        if (CRecordGroup::MayEraseMemory(group.GetDevices()))
            group.GoIdle();
    });
}

void CRecordTab::OnChainRecording() {
    // Toggles between 0 and 1, so any nonzero setting becomes 0.
    if (CRecordGroup* group = GetGroup())
        group->SetChainSetting(group->GetChainSetting() == 0 ? 1 : 0);
}
