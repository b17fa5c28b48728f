#include "devices/core/RecordGroup.h"

#include "devices/core/Device.h"
#include "devices/core/IRecordGroupHost.h"
#include "devices/core/IRecordGroupListener.h"
#include "devices/core/IRecordingCompleteHandler.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/core/RecordGroupListener.h"
#include "platform/com/ISettingsStore.h"
#include "platform/framework/IPrompter.h"
#include "platform/wintypes/CLocale.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

IRecordGroupHost* s_host = nullptr;

std::vector<CRecordGroup*>& Groups() {
    // Never destroyed: an object that is itself static may leave the list after this file's
    // statics have ended.
    static auto* const groups = new std::vector<CRecordGroup*>;
    return *groups;
}

constexpr int kPauseAfterMasterMs = 100;

// The commands the group answers.
constexpr int kCmdRecordRate = 3;
constexpr int kCmdCheckTrigger = 5;
constexpr int kCmdTriggerType = 6;
constexpr int kCmdAlignToSender = 7;
constexpr int kCmdRecordDevice = 11;
constexpr int kCmdTriggerStop = 12;
constexpr int kCmdStop = 13;
constexpr int kCmdRecord = 14;
constexpr int kCmdRecordView = 15;
constexpr int kCmdAlignToFirst = 16;
constexpr int kCmdActiveArea = 18;
constexpr int kCmdMayChange = 20;
constexpr int kCmdReadRate = 23;

bool NotifiesAfter(int command) {
    switch (command) {
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 16:
        case 17:
        case 22:
            return true;
        default:
            return false;
    }
}

int CommandCode(const VARIANT& code) {
    VARIANT converted;
    if (FAILED(VariantChangeType(&converted, &code, 0, VT_I4)))
        return -1;
    return static_cast<int>(converted.lVal);
}

// The first element of a one-dimensional number array, whatever its element type.
bool FirstValue(const VARIANT& values, double* value) {
    if (!(values.vt & VT_ARRAY) || !values.parray || SafeArrayGetElementCount(values.parray) == 0)
        return false;
    LONG first = 0;
    VARTYPE vt = VT_EMPTY;
    if (FAILED(SafeArrayGetLBound(values.parray, 1, &first)) ||
        FAILED(SafeArrayGetVartype(values.parray, &vt)))
        return false;
    switch (vt) {
        case VT_R8:
            return SUCCEEDED(SafeArrayGetElement(values.parray, &first, value));
        case VT_R4: {
            float number = 0;
            if (FAILED(SafeArrayGetElement(values.parray, &first, &number)))
                return false;
            *value = number;
            return true;
        }
        case VT_I4: {
            LONG number = 0;
            if (FAILED(SafeArrayGetElement(values.parray, &first, &number)))
                return false;
            *value = number;
            return true;
        }
        case VT_I2: {
            int16_t number = 0;
            if (FAILED(SafeArrayGetElement(values.parray, &first, &number)))
                return false;
            *value = number;
            return true;
        }
        default:
            return false;
    }
}

// The status a command answers lives in the low 16 bits of the caller's VARIANT.
void SetStatus(VARIANT* status, int value) {
    if (!status)
        return;
    if (status->vt == VT_I2) {
        status->iVal = static_cast<int16_t>(value);
    } else if (status->vt == VT_I4) {
        status->lVal = static_cast<LONG>((static_cast<uint32_t>(status->lVal) & 0xFFFF0000u) |
                                         (static_cast<uint32_t>(value) & 0xFFFFu));
    } else {
        VariantClear(status);
        status->vt = VT_I4;
        status->lVal = value;
    }
}

int StateOfMode(int mode) {
    switch (mode) {
        case kModeArmed:
            return CRecordGroup::kRecord;
        case kModeLive:
            return CRecordGroup::kLive;
        case kModeIdle:
            return CRecordGroup::kIdle;
        default:
            return CRecordGroup::kUnknown;
    }
}

// The scans a data card takes for one frame of the group; 1 for any other device and for a
// card that does not say. The group's rate, frame limit and trigger position are in frames, a
// card's own in scans.
int ScansPerFrame(CDevice* device) {
    int type = 0;
    int points = 0;
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver || device->GetType(&type) != 0 || type != kDeviceTypeDataCard ||
        driver->GetPointsPerFrame(&points) != 0 || points < 1)
        return 1;
    return points;
}

// The device's record rate in frames per second.
bool ReadFrameRate(CDevice* device, double* rate) {
    if (!device || device->GetRecordRate(rate) != 0)
        return false;
    *rate /= ScansPerFrame(device);
    return true;
}

// The frame limit and trigger setting a device records with, in frames; false when it cannot
// tell.
bool ReadTrigger(CDevice* device, int* maxFrames, DriverTriggerSetting* setting) {
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver || driver->GetMaxFrames(maxFrames) != 0 || driver->GetTriggerSetting(setting) != 0)
        return false;
    const int scans = ScansPerFrame(device);
    *maxFrames /= scans;
    setting->postTriggerFrames /= scans;
    return *maxFrames > 0;
}

bool SameRate(double rate, double other) {
    return std::fabs(rate - other) <= 1e-9 * std::max(1.0, std::fabs(other));
}

// Whether the device records with the reference's frame limit and trigger setting (as
// alignment leaves it); true when the reference has none to align to.
bool TriggerAgrees(CDevice* device, CDevice* reference) {
    int maxFrames = 0;
    DriverTriggerSetting setting;
    if (!ReadTrigger(reference, &maxFrames, &setting))
        return true;
    int frames = 0;
    DriverTriggerSetting own;
    return ReadTrigger(device, &frames, &own) && frames == maxFrames && own.type == setting.type &&
           own.postTriggerFrames == setting.postTriggerFrames;
}

// The share of a recording kept before the trigger, in whole percent as the pages show it;
// -1 when the device cannot tell.
long PreTriggerPercent(CDevice* device) {
    int maxFrames = 0;
    DriverTriggerSetting setting;
    if (!ReadTrigger(device, &maxFrames, &setting))
        return -1;
    return std::lround(100.0 * (maxFrames - setting.postTriggerFrames) / maxFrames);
}

// The post-trigger count that splits a recording of frames as referencePost splits one of
// referenceFrames: the same share before the trigger, in the whole percent the record pages
// show and Record compares, so that a device whose memory holds fewer frames than the group's
// limit still records with the others. The nearest count when no count gives that percent.
int PostTriggerForShare(int frames, int referencePost, int referenceFrames) {
    if (frames == referenceFrames || frames < 1 || referenceFrames < 1)
        return std::min(referencePost, std::max(frames, 0));
    const auto percent = [](int post, int of) { return std::lround(100.0 * (of - post) / of); };
    const long wanted = percent(referencePost, referenceFrames);
    const int nearest = std::clamp(static_cast<int>(std::lround(static_cast<double>(frames) *
                                                                referencePost / referenceFrames)),
                                   std::min(referencePost, 1), frames);
    for (const int post : {nearest, nearest - 1, nearest + 1}) {
        if (post >= std::min(referencePost, 1) && post <= frames && percent(post, frames) == wanted)
            return post;
    }
    return nearest;
}

// A device's record rate and the rates it takes, for a refusal's detail.
QString RateLine(CDevice* device) {
    double rate = 0;
    QString line = device->GetName() + QStringLiteral(": ");
    line += ReadFrameRate(device, &rate) ? QFormatC("%g frames per second", rate)
                                         : QStringLiteral("no record rate");
    double minimum = 0;
    double maximum = 0;
    const int scans = ScansPerFrame(device);
    if (device->Driver() && device->Driver()->GetRateRange(&minimum, &maximum) == 0)
        line += QFormatC("; it takes %g to %g", minimum / scans, maximum / scans);
    return line + QLatin1Char('.');
}

// How a device's recording splits at the trigger and the most its memory holds, for a
// refusal's detail.
QString TriggerLine(CDevice* device) {
    int maxFrames = 0;
    DriverTriggerSetting setting;
    if (!ReadTrigger(device, &maxFrames, &setting))
        return device->GetName() + QStringLiteral(": no frame limit or trigger setting.");
    QString line = device->GetName() +
                   QFormatC(": %ld %% before the trigger, %d of %d frames after it",
                            PreTriggerPercent(device), setting.postTriggerFrames, maxFrames);
    int total = 0;
    if (device->Driver()->GetTotalFrames(&total) == 0)
        line += QFormatC("; its memory holds %d frames", total / ScansPerFrame(device));
    return line + QLatin1Char('.');
}

void Pause(int milliseconds) {
    if (s_host)
        s_host->Wait(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

CRecordGroup::CRecordGroup() {
    Groups().push_back(this);
}

CRecordGroup::~CRecordGroup() {
    // A group that took a link over from this one gives it back to the target this one had.
    for (CRecordGroup* other : Groups()) {
        for (auto& taken : other->m_takenLinks) {
            if (taken.second != this)
                continue;
            const auto mine =
                std::find_if(m_takenLinks.begin(), m_takenLinks.end(),
                             [&](const auto& own) { return own.first == taken.first; });
            taken.second = mine != m_takenLinks.end() ? mine->second : nullptr;
        }
    }
    for (int i = 0; i < GetDeviceCount(); ++i) {
        GiveBack(GetDeviceHandle(i));
        if (m_ownsDevices)
            OpenDevices::SetOwnerFlagByHandle(GetDeviceHandle(i), 0);
    }
    CRecordGroupListener::ForEach([this](CRecordGroupListener& listener) {
        if (listener.GetGroup() == this)
            listener.OnGroupClosed();
    });
    std::erase(Groups(), this);
}

CRecordGroup* CRecordGroup::FromCommandTarget(const IDeviceCommandTarget* target) {
    if (!target)
        return nullptr;
    // Compared as command interfaces, so that a pointer to a gone group is never followed.
    for (CRecordGroup* group : Groups())
        if (static_cast<const IDeviceCommandTarget*>(group) == target)
            return group;
    return nullptr;
}

void CRecordGroup::SetHost(IRecordGroupHost* host) {
    s_host = host;
}

int CRecordGroup::AddDevice(int handle) {
    const bool newcomer = FindDevice(handle) < 0;
    if (m_ownsDevices && newcomer && OpenDevices::GetOwnerFlagByHandle(handle) > 0)
        return -1;
    CDevice* joining = GetDevice(handle, 1);
    if (newcomer && !MayJoin(joining))
        return kRecordingKept;
    if (m_ownsDevices && newcomer)
        OpenDevices::SetOwnerFlagByHandle(handle, 1);
    const int index = CRecordGroupBase::AddDevice(handle);
    if (newcomer && joining) {
        Joined joined{handle};
        if (joining->Driver())
            joined.role = joining->Driver()->GetRole();
        m_joined.push_back(joined);
    }
    TakeLinks(handle);
    // A device joins on the group's terms: the rate, frame limit and trigger position of the
    // device the group records by, so that Record finds them agreeing.
    CDevice* reference = GetDeviceAt(0);
    double rate = 0;
    if (index > 0 && reference && joining && joining != reference) {
        if (ReadFrameRate(reference, &rate))
            SetRate(joining, rate);
        AlignTo(reference);
    }
    return index;
}

bool CRecordGroup::MayJoin(CDevice* joining) {
    CDevice* reference = GetDeviceAt(0);
    if (!reference || !joining)
        return true;
    // The join sets the newcomer's rate and aligns every device to the reference: a recording
    // held by one that does not agree with it already would be recorded no longer as it was.
    std::vector<CDevice*> changed;
    double rate = 0;
    double own = 0;
    if ((ReadFrameRate(reference, &rate) &&
         (!ReadFrameRate(joining, &own) || !SameRate(own, rate))) ||
        !TriggerAgrees(joining, reference))
        changed.push_back(joining);
    for (CDevice* member : GetDevices())
        if (member && member != reference && !TriggerAgrees(member, reference))
            changed.push_back(member);
    return MayLeaveRecording(changed);
}

int CRecordGroup::RemoveDevice(int handle) {
    const bool member = FindDevice(handle) >= 0;
    if (member)
        GiveBack(handle);
    if (m_ownsDevices && member)
        OpenDevices::SetOwnerFlagByHandle(handle, 0);
    return CRecordGroupBase::RemoveDevice(handle);
}

namespace {

std::vector<CDeviceLink*> LiveLinks() {
    const CDeviceLinkList list;
    std::vector<CDeviceLink*> links(static_cast<size_t>(list.GetCount()));
    links.resize(static_cast<size_t>(list.GetLinks(links.data(), static_cast<int>(links.size()))));
    return links;
}

}  // namespace

void CRecordGroup::TakeLinks(int handle) {
    for (CDeviceLink* link : LiveLinks()) {
        if (link->GetHandle() != handle || link->GetCommandTarget() == this)
            continue;
        // A link that has gone left its place to a new one at the same address.
        std::erase_if(m_takenLinks, [link](const auto& taken) { return taken.first == link; });
        m_takenLinks.emplace_back(link, link->GetCommandTarget());
        link->SetCommandTarget(this);
    }
}

void CRecordGroup::GiveBackLinks(int handle) {
    const std::vector<CDeviceLink*> links = LiveLinks();
    std::erase_if(m_takenLinks, [&](const auto& taken) {
        auto [link, previous] = taken;
        if (std::find(links.begin(), links.end(), link) == links.end())
            return true;
        if (link->GetHandle() != handle)
            return false;
        if (link->GetCommandTarget() == this)
            link->SetCommandTarget(previous);
        return true;
    });
    // Links made for the device while it was here knew no other target.
    for (CDeviceLink* link : links) {
        if (link->GetHandle() == handle && link->GetCommandTarget() == this)
            link->SetCommandTarget(nullptr);
    }
}

void CRecordGroup::GiveBack(int handle) {
    GiveBackLinks(handle);
    const Joined* joined = FindJoined(handle);
    if (!joined)
        return;
    if (CDevice* device = GetDevice(handle, 1)) {
        // A recording made as a slave left the device waiting for a master it no longer has.
        if (joined->role && device->Driver() && device->Driver()->GetRole() != *joined->role)
            device->SetRole(*joined->role);
        // The next window to record with the device shows it live as before.
        if (joined->liveWhileRecording)
            device->SetFeatureOn(CDevice::kFeatureLiveWhileRecording, *joined->liveWhileRecording);
        if (joined->liveDataFixedScale)
            device->SetLiveDataFixedScale(*joined->liveDataFixedScale);
    }
    m_joined.erase(m_joined.begin() + (joined - m_joined.data()));
}

CRecordGroup::Joined* CRecordGroup::FindJoined(int handle) {
    const auto joined =
        std::find_if(m_joined.begin(), m_joined.end(),
                     [handle](const Joined& entry) { return entry.handle == handle; });
    return joined == m_joined.end() ? nullptr : &*joined;
}

void CRecordGroup::SetState(int state) {
    const int old = m_state;
    m_state = state;
    if (m_stateListener)
        m_stateListener->OnStateChanged(old, state);
}

void CRecordGroup::NotifyListeners() {
    CRecordGroupListener::ForEach([this](CRecordGroupListener& listener) {
        if (listener.GetGroup() == this)
            listener.OnGroupChanged();
    });
    if (m_stateListener)
        m_stateListener->OnGroupChanged();
}

HRESULT CRecordGroup::PlayBackDevice(int handle) {
    if (!m_stateListener || FindDevice(handle) < 0)
        return E_FAIL;
    return m_stateListener->AddPlayback(handle);
}

int CRecordGroup::ReadOption(const char* key, int absent) const {
    if (!m_options)
        return absent;
    VARIANT value;
    if (FAILED(m_options->GetSetting(QString::fromLatin1(key), &value, -1)) || value.vt == VT_EMPTY)
        return absent;
    VARIANT number;
    const HRESULT converted = VariantChangeType(&number, &value, 0, VT_I4);
    VariantClear(&value);
    return SUCCEEDED(converted) ? static_cast<int>(number.lVal) : absent;
}

QString CRecordGroup::ApplyRecordOptions(const RecordChoices& choices) {
    // Live display while recording needs both the controller's and the program's consent.
    const int liveData = ReadOption("Record:UseLiveData", 1) && choices.liveData ? 1 : 0;
    const int liveVideo = ReadOption("Record:UseLiveVideo", 1) && choices.liveVideo ? 1 : 0;
    const auto refusal = [](CDevice* device, const char* what, int on) {
        return device->GetName() +
               QFormatC(" did not take live %s while recording: %s.", what, on ? "on" : "off");
    };
    for (int i = 0; i < GetDeviceCount(); ++i) {
        CDevice* device = GetDeviceAt(i);
        int type = 0;
        if (!device || device->GetType(&type) != 0)
            return QFormatC("Device %d of the group is not open.", i + 1);
        // What the device had before the group first changed it goes back with the device.
        if (Joined* joined = FindJoined(GetDeviceHandle(i))) {
            if (!joined->liveWhileRecording)
                joined->liveWhileRecording = device->ShowsLiveWhileRecording() ? 1 : 0;
            if (!joined->liveDataFixedScale && type == kDeviceTypeDataCard)
                joined->liveDataFixedScale = device->LiveDataFixedScale();
        }
        if (type == kDeviceTypeDataCard && device->SetFeatureOn(0, liveData) != 0)
            return refusal(device, "data", liveData);
        if (type == kDeviceTypeDataCard)
            device->SetLiveDataFixedScale(choices.liveDataFixedScale != 0);
        if (type == kDeviceTypeCamera && device->SetFeatureOn(0, liveVideo) != 0)
            return refusal(device, "video", liveVideo);
    }
    return QString();
}

bool CRecordGroup::RatesAgree() {
    double first = 0;
    if (GetDeviceCount() == 0 || !ReadFrameRate(GetDeviceAt(0), &first))
        return false;
    for (int i = 1; i < GetDeviceCount(); ++i) {
        double rate = 0;
        if (!ReadFrameRate(GetDeviceAt(i), &rate) || !SameRate(rate, first))
            return false;
    }
    return true;
}

bool CRecordGroup::TriggerPositionsAgree() {
    const long first = PreTriggerPercent(GetDeviceAt(0));
    if (first < 0)
        return false;
    for (int i = 1; i < GetDeviceCount(); ++i) {
        if (PreTriggerPercent(GetDeviceAt(i)) != first)
            return false;
    }
    return true;
}

bool CRecordGroup::MatchesReference(CDevice* reference) {
    for (int i = 0; i < GetDeviceCount(); ++i) {
        if (!TriggerAgrees(GetDeviceAt(i), reference))
            return false;
    }
    return true;
}

void CRecordGroup::AlignTo(CDevice* reference) {
    int maxFrames = 0;
    DriverTriggerSetting setting;
    if (!ReadTrigger(reference, &maxFrames, &setting))
        return;
    for (int i = 0; i < GetDeviceCount(); ++i) {
        CDevice* device = GetDeviceAt(i);
        if (!device || device == reference || !device->Driver())
            continue;
        IDriverDevice* driver = device->Driver();
        // A device whose memory holds fewer frames keeps what it holds, split at the trigger
        // as the reference splits its own.
        const int scans = ScansPerFrame(device);
        driver->SetMaxFrames(maxFrames * scans);
        int frames = 0;
        DriverTriggerSetting own;
        if (!ReadTrigger(device, &frames, &own) || driver->GetTriggerSetting(&own) != 0)
            continue;
        DriverTriggerSetting wanted = own;
        wanted.type = setting.type;
        wanted.postTriggerFrames =
            PostTriggerForShare(frames, setting.postTriggerFrames, maxFrames) * scans;
        if (driver->SetTriggerSetting(wanted) != 0 && wanted.type != own.type) {
            wanted.type = own.type;
            driver->SetTriggerSetting(wanted);
        }
    }
}

void CRecordGroup::SetRate(CDevice* device, double frameRate) {
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    const double rate = frameRate * ScansPerFrame(device);
    if (!driver || driver->SetRecordRate(rate) == 0)
        return;
    // The nearest rate the device offers, else the rate brought into its range.
    std::vector<double> rates;
    double nearest = rate;
    if (driver->GetRateList(&rates) == 0 && !rates.empty()) {
        nearest = *std::min_element(rates.begin(), rates.end(), [rate](double a, double b) {
            return std::fabs(a - rate) < std::fabs(b - rate);
        });
    } else {
        double minimum = 0;
        double maximum = 0;
        if (driver->GetRateRange(&minimum, &maximum) != 0 || minimum > maximum)
            return;
        nearest = std::clamp(rate, minimum, maximum);
    }
    if (nearest != rate)
        driver->SetRecordRate(nearest);
}

void CRecordGroup::SetTriggerType(int type) {
    for (int i = 0; i < GetDeviceCount(); ++i) {
        CDevice* device = GetDeviceAt(i);
        IDriverDevice* driver = device ? device->Driver() : nullptr;
        DriverTriggerSetting setting;
        if (!driver || driver->GetTriggerSetting(&setting) != 0)
            continue;
        setting.type = type;
        driver->SetTriggerSetting(setting);
    }
}

HRESULT CRecordGroup::RecordAllDevices() {
    if (GetDeviceCount() == 0)
        return E_FAIL;
    if (!MayEraseMemory(GetDevices()))
        return E_ABORT;
    const RecordChoices choices = s_host ? s_host->ReadRecordChoices() : RecordChoices();
    if (const QString refused = ApplyRecordOptions(choices); !refused.isEmpty()) {
        AfxMessageBox(QStringLiteral("Unable to set record options for all devices."),
                      MB_OK | MB_ICONWARNING, refused);
        return E_FAIL;
    }
    // The details list every device, so the one that differs shows against the others.
    QStringList lines;
    if (!RatesAgree()) {
        for (CDevice* device : GetDevices())
            if (device)
                lines << RateLine(device);
        AfxMessageBox(QStringLiteral("Inconsistent record rates detected."),
                      MB_OK | MB_ICONINFORMATION, lines.join(QLatin1Char('\n')));
        return E_FAIL;
    }
    if (!TriggerPositionsAgree()) {
        for (CDevice* device : GetDevices())
            if (device)
                lines << TriggerLine(device);
        AfxMessageBox(QStringLiteral("Inconsistent trigger percentages detected."),
                      MB_OK | MB_ICONINFORMATION, lines.join(QLatin1Char('\n')));
        return E_FAIL;
    }
    CDevice* master = GetDeviceAt(0);
    AlignTo(master);
    // A slaved first device waits for its timing from outside the group; without synchronised
    // recording every device keeps its own timing.
    const bool firstSlave = choices.firstSlave || ReadOption("Record:FirstDeviceSlave", 0);
    const int followerRole = ReadOption("Record:SyncRecord", 1) ? kRoleSlave : kRoleMaster;
    int result = master->SetRole(firstSlave ? kRoleSlave : kRoleMaster);
    if (result == 0)
        result = master->SetMode(kModeArmed);
    m_masterArmed = result == 0;
    if (result == 0)
        Pause(kPauseAfterMasterMs);
    int armed = result == 0 ? 1 : 0;
    for (int i = 1; i < GetDeviceCount() && result == 0; ++i) {
        CDevice* slave = GetDeviceAt(i);
        result = slave->SetRole(followerRole);
        if (result == 0)
            result = slave->SetMode(kModeArmed);
        if (result == 0)
            ++armed;
    }
    if (result != 0) {
        // The group records all together or not at all: those already armed go back to live,
        // and the user learns which device refused.
        m_masterArmed = false;
        for (int i = 0; i < armed; ++i) {
            CDevice* device = GetDeviceAt(i);
            device->SetMode(kModeIdle);
            device->SetRole(kRoleMaster);
            device->SetMode(kModeLive);
        }
        CDevice* refused = GetDeviceAt(armed);
        AfxMessageBox(QStringLiteral("Unable to arm %1 for recording.").arg(refused->GetName()),
                      MB_OK | MB_ICONWARNING, TriggerLine(refused));
    }
    SetState(result == 0 ? kRecord : kUnknown);
    m_stopRequested = 0;
    return result;
}

bool CRecordGroup::MayEraseMemory(const std::vector<CDevice*>& devices) {
    bool mayOverwrite = true;
    for (CDevice* device : devices) {
        // A recording not yet saved is lost as much as one a window still plays.
        if (device && (!device->MayOverwriteMemory() || device->HoldsUnsavedRecording()))
            mayOverwrite = false;
    }
    if (!mayOverwrite &&
        AfxMessageBox(QStringLiteral("Erase device memory?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // No window may go on showing frames the devices no longer hold (a card's playback holds a
    // copy, which asks no question, but shows what is about to go all the same).
    if (s_host && !s_host->ClosePlaybacksOf(devices))
        return false;
    if (mayOverwrite)
        return true;
    // What the user gave up goes; a playback on its way out keeps its own share of the frames.
    for (CDevice* device : devices) {
        if (device) {
            device->SetRecordingKept();
            device->SetRecordingSourceRef(nullptr);
        }
    }
    return true;
}

bool CRecordGroup::HoldsRecording(CDevice* device) {
    int frames = 0;
    return device && device->Driver() && device->GetMode() == kModeStopped &&
           device->Driver()->GetRecordedFrames(&frames) == 0 && frames > 0;
}

bool CRecordGroup::MayLeaveRecording(const std::vector<CDevice*>& devices) {
    std::vector<CDevice*> holding;
    for (CDevice* device : devices)
        if (HoldsRecording(device))
            holding.push_back(device);
    if (holding.empty())
        return true;
    if (!MayEraseMemory(holding))
        return false;
    for (CDevice* device : holding) {
        device->SetMode(kModeIdle);
        device->SetRole(kRoleMaster);
        device->SetMode(kModeLive);
    }
    return true;
}

std::vector<CDevice*> CRecordGroup::GetDevices() {
    std::vector<CDevice*> devices;
    for (int i = 0; i < GetDeviceCount(); ++i)
        devices.push_back(GetDeviceAt(i));
    return devices;
}

HRESULT CRecordGroup::GoLive() {
    if (!MayEraseMemory(GetDevices()))
        return E_ABORT;
    m_masterArmed = false;
    if (m_stateListener)
        m_stateListener->OnBeforeLive();
    for (int i = 0; i < GetDeviceCount(); ++i) {
        if (CDevice* device = GetDeviceAt(i)) {
            device->SetMode(kModeIdle);
            device->SetRole(kRoleMaster);
            device->SetMode(kModeLive);
        }
    }
    SetState(kLive);
    return S_OK;
}

void CRecordGroup::GoIdle() {
    if (s_host && s_host->IsClosing())
        return;
    m_masterArmed = false;
    for (int i = 0; i < GetDeviceCount(); ++i) {
        if (CDevice* device = GetDeviceAt(i)) {
            device->SetMode(kModeIdle);
            device->SetRole(kRoleMaster);
            device->SetMode(kModeIdle);
        }
    }
    SetState(kIdle);
}

void CRecordGroup::Stop() {
    m_stopRequested = 1;
    CDevice* master = GetDeviceAt(0);
    if (!master)
        return;
    if (master->GetStopSupport() == kNoSoftwareStop) {
        AfxMessageBox(QStringLiteral("Software Stop is not supported by the current device.\n"
                                     "You must Trigger the device to complete the recording."),
                      MB_OK | MB_ICONINFORMATION,
                      master->GetName() + QStringLiteral(" stops only on a trigger."));
        return;
    }
    master->Stop();
}

int CRecordGroup::Trigger() {
    CDevice* master = GetDeviceAt(0);
    return master ? master->Trigger() : 1;
}

QString CRecordGroup::GetStateName(int state) {
    switch (state) {
        case kIdle:
            return QStringLiteral("Idle");
        case kLive:
            return QStringLiteral("Live");
        case kPlayback:
            return QStringLiteral("Playback");
        case kRecord:
            return QStringLiteral("Record");
        default:
            return QStringLiteral("Unknown");
    }
}

QString CRecordGroup::GetStateText() {
    if (m_state == kRecord) {
        CDevice* master = GetDeviceAt(0);
        if (master && master->IsTriggered())
            return QStringLiteral("Triggered");
    }
    return GetStateName(m_state);
}

int CRecordGroup::GetMasterRecordState() {
    CDevice* master = GetDeviceAt(0);
    if (!master)
        return kUnknown;
    int mode = master->GetMode();
    if (mode == kModeArmed) {
        m_masterArmed = true;
    } else if (m_masterArmed) {
        int frames = 0;
        const bool holding = mode == kModeStopped && master->Driver() &&
                             master->Driver()->GetRecordedFrames(&frames) == 0 && frames > 0;
        // A slave ends its recording a little after its master; until it has, its recording
        // cannot be read.
        if (holding && SlaveStillArmed())
            return StateOfMode(mode);
        m_masterArmed = false;
        if (holding) {
            EndRecording(mode);
            // Those told may have armed the group again.
            mode = master->GetMode();
        }
    }
    return StateOfMode(mode);
}

bool CRecordGroup::SlaveStillArmed() {
    for (int i = 1; i < GetDeviceCount(); ++i) {
        if (CDevice* device = GetDeviceAt(i); device && device->GetMode() == kModeArmed)
            return true;
    }
    return false;
}

void CRecordGroup::EndRecording(int masterMode) {
    if (m_state == kRecord)
        SetState(StateOfMode(masterMode));
    if (m_stateListener)
        m_stateListener->OnRecordingEnded(m_state);
    NotifyListeners();
    // The record pages show what the devices now hold, and take their settings again.
    NotifyDeviceLinks();
    if (m_completeHandler)
        m_completeHandler->OnRecordingComplete();
}

int CRecordGroup::RecordSingle(CDevice* device) {
    if (!device)
        return 1;
    m_stopRequested = 0;
    int result = device->SetRole(kRoleMaster);
    if (result == 0)
        result = device->SetMode(kModeArmed);
    if (result == 0 && device == GetDeviceAt(0))
        m_masterArmed = true;
    return result;
}

int CRecordGroup::HandleDeviceCommand(int handle, int, const VARIANT& code, const VARIANT& values,
                                      VARIANT* status, VARIANT* result) {
    const int command = CommandCode(code);
    CDevice* sender = GetDevice(handle, 1);
    const bool enabled = m_commandsEnabled != 0;
    int answer = 1;
    double value = 0;
    switch (command) {
        case kCmdRecordRate:
            if (enabled && sender && FirstValue(values, &value)) {
                SetRate(sender, value);
                for (int i = 0; i < GetDeviceCount(); ++i) {
                    if (GetDeviceAt(i) != sender)
                        SetRate(GetDeviceAt(i), value);
                }
                AlignTo(sender);
            }
            break;
        case kCmdCheckTrigger:
            if (sender && !MatchesReference(sender))
                AlignTo(sender);
            break;
        case kCmdTriggerType:
            if (enabled && FirstValue(values, &value))
                SetTriggerType(static_cast<int>(value));
            break;
        case kCmdAlignToSender:
            if (enabled && sender)
                AlignTo(sender);
            break;
        case kCmdRecordDevice:
        case kCmdRecordView:
            if (enabled && MayEraseMemory({sender})) {
                answer = 0;
                RecordSingle(sender);
            }
            break;
        case kCmdTriggerStop:
        case kCmdStop:
        case kCmdRecord:
            answer = enabled ? 0 : 1;
            break;
        case kCmdAlignToFirst:
            AlignTo(GetDeviceAt(0));
            break;
        case kCmdActiveArea:
            if (sender && s_host)
                s_host->ShowActiveArea(*sender);
            break;
        case kCmdMayChange: {
            // A setting that changes one device changes the group's: while any device holds
            // its recording, the change waits for the question, and a Yes takes the whole
            // group live.
            const std::vector<CDevice*> devices = GetDevices();
            const bool holding = std::any_of(devices.begin(), devices.end(), HoldsRecording);
            const bool allowed = !holding || GoLive() == S_OK;
            answer = 0;
            if (result) {
                VariantClear(result);
                result->vt = VT_I4;
                result->lVal = allowed ? 1 : 0;
            }
            break;
        }
        case kCmdReadRate:
            if (sender && result && ReadFrameRate(sender, &value)) {
                VariantClear(result);
                result->vt = VT_R8;
                result->dblVal = value;
            }
            break;
        default:
            break;
    }
    SetStatus(status, answer);
    if (NotifiesAfter(command)) {
        NotifyDeviceLinks();
        NotifyListeners();
    }
    return 0;
}
