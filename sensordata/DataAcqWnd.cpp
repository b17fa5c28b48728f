/*
 * Implements a data card's live acquisition window, which also serves as the card's device. The
 * constructor reads the card's channel count, rate range and frame memory, sets the acquisition
 * settings, applies the first parameters and registers the device. Every parameter change goes
 * through ApplyParams, which clamps it against the standard rate table, the buffer and the counter
 * range, stores it and pushes it to the card; TakeCardParams reads the card's values back.
 * StartAcquisition starts the card, sizes the live data and starts the timer, and each Tick copies
 * the newly made scans of the channels that are on into the live data set and redraws the display
 * and record page. StopAcquisition, OnCancel and Destroy undo this, while the window handlers keep
 * the current data device and the layout up to date.
 */
#include "sensordata/DataAcqWnd.h"

#include "devices/core/DriverLoader.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/core/RecordGroup.h"
#include "devices/sources/DeviceDataSets.h"
#include "platform/com/ComVariant.h"
#include "platform/framework/Button.h"
#include "platform/framework/ResourceModuleScope.h"
#include "sensordata/DataDeviceRegistry.h"
#include "sensordata/SensorPanel.h"
#include "sensordata/StandardRates.h"
#include "sensordata/TestTriggerDlg.h"
#include "sensordata/model/VidraData.h"
#include "sensorres/SensorResourceIds.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

// The message map routes the acquisition timer to Tick, resizing to LayOut and activation to the
// current-device update, and sends the three Control button IDs to Start, Stop and Test Trigger.
IMPLEMENT_DYNAMIC(CDataAcqWnd, CDialog)

BEGIN_MESSAGE_MAP(CDataAcqWnd, CDialog)
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_ACTIVATE()
ON_WM_DESTROY()
ON_BN_CLICKED(CDataAcqWnd::kStart, OnStart)
ON_BN_CLICKED(CDataAcqWnd::kStop, OnStop)
ON_BN_CLICKED(CDataAcqWnd::kTestTrigger, OnTestTrigger)
END_MESSAGE_MAP()

namespace {

// The ticks of a 24-bit counter.
constexpr double kCounterTicks = 16777215.0;
// The rate a counter clock is taken to run at when no rate is given.
constexpr double kDefaultCounterRate = 1500000.0;

// The source that shows the window's own live data in its panel.
class LiveSource : public ISensorDataSource {
public:
    // Keeps a reference rather than a copy; the source is handed to the window's own panel host
    // member.
    explicit LiveSource(CDataAcqWnd& window) : m_window(window) {}
    CFormatSettingsDlg* GetFormatSettings() override { return &m_window.GetFormatSettings(); }
    CVidraData* GetData() override { return &m_window.GetLiveData(); }
    // The panel's display becomes the window's, so RefreshDisplay redraws it on each tick.
    void SetDataDisplay(CDataDisplayDlg* display) override { m_window.SetDataDisplay(display); }

private:
    CDataAcqWnd& m_window;
};

}  // namespace

CDataAcqWnd::CDataAcqWnd(const CDeviceDescriptor& descriptor, std::unique_ptr<IDriverDevice> driver)
    : CDialog(kTemplateId, nullptr), CDevice(descriptor, std::move(driver)) {
    // Each driver query returns 0 on success; when a query fails, the member it feeds keeps the
    // value it had.
    IDriverDevice* card = Driver();
    int channels = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    int scans = 0;
    // The clamp keeps the count inside the m_on array the loop below writes.
    if (card && card->GetChannelCount(&channels) == 0)
        m_nCardChannels = std::clamp(channels, 0, CAcqSettings::kMaxChannelNumbers);
    // The settings offer channel numbers in pairs; every channel of the card starts on.
    m_settings.SetChannelCount((m_nCardChannels + 1) / 2);
    for (int c = 0; c < m_nCardChannels; ++c)
        m_settings.m_on[c] = 1;
    // Aggregate rate = per-channel maximum × channels (at least 1), capped at 2e9 so the int cast
    // cannot overflow; for example, a maximum of 100000 with 8 channels gives 800000.
    if (card && card->GetRateRange(&minimum, &maximum) == 0 && maximum > 0)
        m_settings.m_nMaxAggregateRate =
            static_cast<int>(std::min(maximum * std::max(m_nCardChannels, 1), 2e9));
    m_settings.UpdateMaxChannelRate();
    // Capacity = frames × channels, computed in 64 bits and capped at the int maximum; for
    // example, 1000000 frames × 16 channels gives 16000000.
    if (card && card->GetMaxFrames(&scans) == 0 && scans > 0)
        m_nBufferCapacity = static_cast<int>(std::min<int64_t>(
            int64_t(scans) * std::max(m_nCardChannels, 1), std::numeric_limits<int>::max()));
    m_format.SetData(&GetLiveData());
    // Asks for 1000 samples at 10 per frame with 500 post-trigger: the post-trigger count rounds
    // down to 490, is stored as 491, and the pre-trigger percent becomes 100 + trunc((100 − 49100)
    // / 999) = 51. The status is ignored. Nothing is acquiring yet, so ApplyParams does not size
    // the live data; the next line does.
    ApplyParams(1000, 10, 1000, 500, 1);
    PrepareLiveData();
    m_displayLink.SetDisplay(this);
    int handle = -1;
    GetHandle(&handle);
    m_commandLink.SetHandle(handle);
    // The handle and the target let commands sent on this link reach HandleDeviceCommand.
    m_commandLink.SetCommandTarget(this);
    // The card is its own data channel: the record panels find it by the sensor's handle.
    SetLinkedData(this);
    m_panelHost.SetDataSource(std::make_unique<LiveSource>(*this));
    // The record page's requests come back through SendPageCommand, with this window as the
    // context.
    m_recordHost.SetRequestHandler(&SendPageCommand, this);
    // Registered last, once every member it might be asked about is set.
    RegisterDataDevice(this);
}

CDataAcqWnd::~CDataAcqWnd() {
    UnregisterDataDevice(this);
    // When the current data device was this one and can no longer be found, it is reset to -1 so
    // nothing keeps pointing at it.
    if (GetCurrentDataDevice() >= 0 && FindDataDevice(GetCurrentDataDevice(), nullptr) < 0)
        SetCurrentDataDevice(-1);
    m_displayLink.SetDisplay(nullptr);
}

void CDataAcqWnd::Destroy(int deleteFlag) {
    // Stops first: StopAcquisition needs the window to kill the timer, and the test-trigger
    // window, a child, goes before its parent.
    StopAcquisition();
    m_testTrigger.reset();
    if (GetSafeHwnd())
        DestroyWindow();
    UnregisterDataDevice(this);
    CDevice::Destroy(deleteFlag);
}

// Parameters.

void CDataAcqWnd::GetFrameParams(int* frameRate, int* samplesPerFrame, int* frameCount,
                                 int* postTriggerFrames, int* edge) const {
    // With d below 1, the rate and the post-trigger samples are reported undivided. For example,
    // rate 1000, d 10 and 491 post-trigger samples give frame rate 100 and 49 post-trigger frames.
    const int d = m_nSamplesPerFrame;
    if (frameRate)
        *frameRate = d > 0 ? m_nRate / d : m_nRate;
    if (samplesPerFrame)
        *samplesPerFrame = d;
    if (frameCount)
        *frameCount = m_nFrameCount;
    if (postTriggerFrames)
        *postTriggerFrames = d > 0 ? m_nPostTriggerSamples / d : m_nPostTriggerSamples;
    if (edge)
        *edge = m_nEdge;
}

void CDataAcqWnd::GetSampleParams(int* rate, int* samplesPerFrame, int* samples,
                                  int* postTriggerSamples, int* edge) const {
    if (rate)
        *rate = m_nRate;
    if (samplesPerFrame)
        *samplesPerFrame = m_nSamplesPerFrame;
    // For example, 100 frames × 10 gives 1000 samples per channel.
    if (samples)
        *samples = m_nFrameCount * m_nSamplesPerFrame;
    if (postTriggerSamples)
        *postTriggerSamples = m_nPostTriggerSamples;
    if (edge)
        *edge = m_nEdge;
}

int CDataAcqWnd::GetFrameRate() const {
    return m_nSamplesPerFrame < 1 ? m_nRate : m_nRate / m_nSamplesPerFrame;
}

int CDataAcqWnd::CanTrigger() const {
    return m_nTriggerMode == 1 ? m_nTriggerAllowed : 1;
}

int CDataAcqWnd::GetMaxSamplesPerChannel() const {
    const int on = m_settings.ChannelsOn();
    // For example, a capacity of 16000000 with 4 channels on gives 4000000.
    return on > 0 ? m_nBufferCapacity / on : -1;
}

double CDataAcqWnd::GetMaxChannelRate() const {
    const int on = m_settings.ChannelsOn();
    const double aggregate = m_settings.m_nMaxAggregateRate;
    // ApplyParams compares the requested rate with this value to decide whether to choose the
    // samples per frame again; for example, 800000 shared by 8 channels gives 100000.
    return on > 0 ? aggregate / on : aggregate;
}

int CDataAcqWnd::GetRecordState() const {
    if (!m_nAcquiring)
        return 1;
    const int mode = GetMode();
    return mode == kModeArmed || mode == kModeStopped ? 4 : 2;
}

void CDataAcqWnd::SetRecordRequest(int a, int b, int c) {
    m_recordRequest[0] = a;
    m_recordRequest[1] = b;
    m_recordRequest[2] = c;
}

void CDataAcqWnd::GetRecordRequest(int* a, int* b, int* c) const {
    if (a)
        *a = m_recordRequest[0];
    if (b)
        *b = m_recordRequest[1];
    if (c)
        *c = m_recordRequest[2];
}

// The standard-rate arithmetic.

void CDataAcqWnd::ListSamplesPerFrame(int frameRate, int channelsOn, int* out, int* count) const {
    // A frame rate below 1 (a rate below its samples per frame) counts as 1.
    const double f = std::max(frameRate, 1);
    const double aggregate = m_settings.m_nMaxAggregateRate;
    // Each channel that is on gets an equal share of the aggregate; with none on, the whole
    // aggregate applies.
    const double limit = channelsOn > 0 ? aggregate / channelsOn : aggregate;
    int found = 0;
    for (int i = 0; i < kStandardRateCount; ++i) {
        const int rate = StandardRate(i);
        // Stops at the first table rate above the share, so later entries are never looked at.
        if (rate > limit)
            break;
        const double q = rate / f;
        // Only table rates that are a whole multiple of the frame rate count. At frame rate 100, a
        // rate of 1500 yields 15 and a rate of 250 (2.5) is skipped.
        if (std::floor(q) != std::ceil(q))
            continue;
        // With a null out the call only counts; ApplyParams calls it once to size a vector and
        // again to fill it.
        if (out)
            out[found] = static_cast<int>(q);
        ++found;
    }
    if (count)
        *count = found;
}

int CDataAcqWnd::FindNearestRate(int rate, int samplesPerFrame, int* outRate,
                                 int* outSamplesPerFrame) const {
    const int dq = std::max(samplesPerFrame, 1);
    const int maximum = m_settings.m_nMaxChannelRate;
    // The requested frame rate; below 1 it counts as 1.
    const int t = std::max(rate / dq, 1);
    // The search starts at the first table rate at or above the request or the channel maximum; if
    // no rate qualifies, it starts at the last entry.
    int start = kStandardRateCount - 1;
    for (int i = 0; i < kStandardRateCount; ++i) {
        if (StandardRate(i) >= rate || StandardRate(i) >= maximum) {
            start = i;
            break;
        }
    }
    // This fallback is returned when no rate from the start onward lies between t and the maximum.
    int chosenRate = StandardRate(start);
    int chosenSamples = StandardRate(start);
    for (int i = start; i < kStandardRateCount; ++i) {
        const int r = StandardRate(i);
        if (r < t || r > maximum)
            continue;
        // The smallest divisor of r not below t: every k from r down to t that divides r is
        // a candidate and the last one is kept.
        int k = t;
        // The loop stops at k = r at the latest, because r ≥ t. For example, with r = 1000 and t =
        // 30, k runs to 40, so the samples per frame are 25.
        while (r % k != 0)
            ++k;
        chosenRate = r;
        chosenSamples = r / k;
        break;
    }
    if (outRate)
        *outRate = chosenRate;
    if (outSamplesPerFrame)
        *outSamplesPerFrame = chosenSamples;
    // Returns 1 only when neither value had to move.
    return chosenSamples == dq && chosenRate == rate ? 1 : 0;
}

double CDataAcqWnd::GetMaxCounterSeconds(int rate) const {
    if (rate < 0)
        rate = m_nRate;
    const int d = std::max(m_nSamplesPerFrame, 1);
    // Frames per second at the rate; below 1 it falls back to the default counter rate divided by
    // d.
    const auto frames = [&] {
        int n = rate / d;
        if (n <= 0)
            n = static_cast<int>(kDefaultCounterRate) / d;
        return static_cast<double>(n);
    };
    switch (m_nCounterKind) {
        case kFixedCounter:
            // This kind ignores the rate.
            return 167.0;
        case kRateCounter:
            // For example, at 1000 scans/s: 16777215 / 1000 ≈ 16777 s.
            return kCounterTicks / (rate > 0 ? rate : kDefaultCounterRate);
        case kFrameCounter:
            // For example, at r 1000 and d 10 (100 frames/s): 16777215 / 100 ≈ 167772 s, and half
            // that for the half-frame kind.
            return kCounterTicks / frames();
        case kHalfFrameCounter:
            return kCounterTicks / (2 * frames());
        default:
            return -1.0;
    }
}

int CDataAcqWnd::ApplyParams(int rate, int samplesPerFrame, int samples, int postTriggerSamples,
                             int edge) {
    // Status starts at 1 while acquiring; each later cut overwrites it.
    int status = m_nAcquiring ? 1 : 0;
    int r = rate;
    int d = std::max(samplesPerFrame, 1);
    const int frameRate = r / d;
    const int on = m_settings.ChannelsOn();
    // When the rate exceeds the per-channel share, the frame rate is kept and d becomes the last
    // value listed, taken from the highest fitting table rate. With none listed, r drops to a
    // multiple of d: 1005 at d 10 gives 1000.
    if (GetMaxChannelRate() < r) {
        int count = 0;
        ListSamplesPerFrame(frameRate, on, nullptr, &count);
        if (count > 0) {
            std::vector<int> values(static_cast<size_t>(count));
            ListSamplesPerFrame(frameRate, on, values.data(), &count);
            d = values.back();
        }
        r = d * frameRate;
    }
    d = std::max(d, 1);
    // At least d + 1 samples means at least two frames; for example, 5 samples at d 10 become 11,
    // which is 2 frames.
    int s = std::max(samples, d + 1);
    if (!IsStandardRate(r))
        status = 3;
    // The product is taken in 64 bits; when it exceeds the buffer, samples per channel become
    // capacity / on.
    if (int64_t(on) * s > m_nBufferCapacity) {
        s = on < 1 ? m_nBufferCapacity : m_nBufferCapacity / on;
        status = 4;
    }
    const double dd = d;
    // Rounds the post-trigger count down to whole frames, starting from one less than asked: 500
    // at d 10 gives 490, which is stored below as 491.
    double post = std::floor((postTriggerSamples - 1) / dd) * d;
    // The counter range is that of the samples per frame stored before this apply.
    const double counterSamples = std::trunc(GetMaxCounterSeconds(r) * r);
    // For example, 167 s at 1000 scans/s gives 167000 counter samples, so maxPost = 166990.
    const double maxPost = std::floor((counterSamples - 1) / dd) * d;
    if (post > maxPost) {
        post = maxPost;
        status = 5;
    }
    // The bounds are at least 2, at least one frame, and at most one frame less than the total.
    // The upper bound is applied last and wins: s 11 at d 10 gives 10.
    post = std::max(post, 2.0);
    post = std::max(post, dd);
    post = std::min(post, (std::ceil(s / dd) - 1) * d);
    m_nRate = r;
    m_nSamplesPerFrame = d;
    m_nFrameCount = static_cast<int>(std::ceil(s / dd));
    m_nPostTriggerSamples = static_cast<int>(post) + 1;
    m_nEdge = edge;
    m_nPreTriggerPercent =
        s > 1 ? 100 + static_cast<int>(std::trunc((100.0 - 100.0 * (post + 1)) / (s - 1))) : 100;
    // The values reach the card whatever the status is; the live data is resized here only while
    // acquiring, because StartAcquisition sizes it otherwise.
    PushToCard();
    if (m_nAcquiring)
        PrepareLiveData();
    return status;
}

bool CDataAcqWnd::TakeCardParams() {
    IDriverDevice* card = Driver();
    double rate = 0;
    int points = 0;
    int scans = 0;
    DriverTriggerSetting trigger;
    // Any failed query, fewer than 1 point per frame, or a rate outside 1 to the int maximum
    // leaves everything unchanged and returns false.
    if (!card || card->GetRecordRate(&rate) != 0 || card->GetPointsPerFrame(&points) != 0 ||
        card->GetMaxFrames(&scans) != 0 || card->GetTriggerSetting(&trigger) != 0 || points < 1 ||
        !(rate >= 1 && rate <= std::numeric_limits<int>::max()))
        return false;
    const int r = static_cast<int>(std::lround(rate));
    // Frames come from integer division, so a partial frame is dropped.
    const int frames = scans / points;
    if (r == m_nRate && points == m_nSamplesPerFrame && frames == m_nFrameCount &&
        trigger.postTriggerFrames == m_nPostTriggerSamples)
        return false;
    m_nRate = r;
    m_nSamplesPerFrame = points;
    m_nFrameCount = frames;
    m_nPostTriggerSamples = trigger.postTriggerFrames;
    const double s = double(frames) * points;
    // This is the ApplyParams formula written with the stored post-trigger samples, which already
    // include the +1.
    m_nPreTriggerPercent =
        s > 1
            ? 100 + static_cast<int>(std::trunc((100.0 - 100.0 * m_nPostTriggerSamples) / (s - 1)))
            : 100;
    if (m_nAcquiring)
        PrepareLiveData();
    return true;
}

int CDataAcqWnd::ReapplyParams() {
    // The stored post-trigger count maps back to itself: 491 at d 10 becomes floor(490 / 10) × 10
    // + 1 = 491, so repeated reapplies are stable.
    return ApplyParams(m_nRate, m_nSamplesPerFrame, m_nFrameCount * m_nSamplesPerFrame,
                       m_nPostTriggerSamples, m_nEdge);
}

int CDataAcqWnd::ApplyFrameParams(int frameRate, int samplesPerFrame, int frameCount,
                                  int postTriggerFrames, int edge) {
    // Products beyond an int are cut to the largest one; the apply then cuts them to the card.
    const auto product = [samplesPerFrame](int frames, int extra) {
        const int64_t value = int64_t(frames) * samplesPerFrame + extra;
        return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
    };
    // For example, 49 post-trigger frames at d 10 give 491 samples, which GetFrameParams reports
    // again as 49 frames.
    return ApplyParams(product(frameRate, 0), samplesPerFrame, product(frameCount, 0),
                       product(postTriggerFrames, 1), edge);
}

void CDataAcqWnd::PushToCard() {
    IDriverDevice* card = Driver();
    if (!card)
        return;
    const int samples = m_nFrameCount * m_nSamplesPerFrame;
    // A card that is armed or busy keeps what it has; the next apply tries again.
    card->SetAcquisitionParams(m_nRate, samples);
    card->SetPointsPerFrame(std::max(m_nSamplesPerFrame, 1));
    DriverTriggerSetting trigger;
    // The current setting is read first so that fields other than type and post-trigger count keep
    // the card's values.
    card->GetTriggerSetting(&trigger);
    trigger.type = 1;
    trigger.postTriggerFrames = m_nPostTriggerSamples;
    card->SetTriggerSetting(trigger);
}

// The acquisition.

void CDataAcqWnd::PrepareLiveData() {
    CVidraData& data = GetLiveData();
    const int window = std::max(1, m_nFrameCount * m_nSamplesPerFrame);
    int on = 0;
    for (int c = 0; c < CVidraData::kChannelSlots; ++c) {
        // Slots past the settings' channel numbers are always off.
        const bool channelOn = c < m_settings.ChannelNumbers() && m_settings.m_on[c] == 1;
        // A channel that comes on is shown; one the user hid stays hidden.
        if (channelOn && !data.m_onFlags[c])
            m_format.m_displayed[c] = true;
        data.m_onFlags[c] = channelOn ? 1 : 0;
        on += channelOn ? 1 : 0;
        // The format's scaling, labels, units and colors are copied again on every prepare.
        data.m_factors[c] = m_format.m_factors[c];
        data.m_offsets[c] = m_format.m_offsets[c];
        data.m_labels[c] = m_format.m_labels[c];
        data.m_units[c] = m_format.m_units[c];
        data.m_colors[c] = static_cast<int32_t>(m_format.m_colors[c]);
    }
    // One zeroed vector per channel that is on, each a full window long.
    data.m_channels.assign(static_cast<size_t>(on), std::vector<float>(size_t(window), 0.0f));
    data.m_nTotalScans = window;
    data.m_nScanRate = m_nRate;
    data.m_nScansPerFrame = std::max(1, m_nSamplesPerFrame);
    // For example, a window of 1000 scans at 10 scans per frame holds 100 frames.
    data.m_nFrameCount = window / data.m_nScansPerFrame;
    // The remaining fields start at 0 for the new window.
    data.m_nTP = 0;
    data.m_nZP = 0;
    data.m_nSecondOrigin = 0;
    data.m_nScaled = 0;
}

int64_t CDataAcqWnd::ScansMade(int64_t from, int64_t guess) const {
    IDriverDevice* card = Driver();
    if (!card)
        return from;
    // A read of no scans from n succeeds exactly when the card has made n scans.
    std::vector<double> none;
    const auto made = [&](int64_t n) { return card->ReadSamples(n, 0, &none) == 0; };
    if (!made(from))
        return from;
    // Doubles the step from the guess until a read fails, then bisects between the last success
    // and the first failure to find the largest n made. For example, from 0 with guess 101 and 350
    // scans made: 101 and 303 succeed, 707 fails, and the bisection finds 350.
    int64_t low = from;
    int64_t step = std::max<int64_t>(guess, 1);
    int64_t high = low + step;
    while (made(high)) {
        low = high;
        step *= 2;
        high = low + step;
    }
    while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        (made(middle) ? low : high) = middle;
    }
    return low;
}

int CDataAcqWnd::StartAcquisition() {
    IDriverDevice* card = Driver();
    if (!card)
        return 1;
    if (m_nAcquiring)
        return 1;
    // The driver's refusal code is passed back unchanged and nothing else is touched.
    if (const int refused = card->StartAcquisition())
        return refused;
    m_nAcquiring = 1;
    PushToCard();
    PrepareLiveData();
    // Scans made before the start are skipped. The guess, a tenth of a second's scans plus 1,
    // matches one tick.
    m_nextScan = ScansMade(0, m_nRate / 10 + 1);
    m_lastTickScans = m_nRate / 10 + 1;
    // The timer runs only once the window exists, which is why CreateHidden is offered.
    if (GetSafeHwnd())
        SetTimer(kAcquisitionTimer, kTickMs);
    RefreshDisplay();
    RefreshPage();
    return 0;
}

int CDataAcqWnd::StartAcquisitionAsking() {
    // Asks only when the acquisition is not already running and the card holds a recording.
    if (!m_nAcquiring && CRecordGroup::HoldsRecording(this) &&
        !CRecordGroup::MayEraseMemory({this}))
        return E_ABORT;
    return StartAcquisition();
}

int CDataAcqWnd::StopAcquisition() {
    if (GetSafeHwnd())
        KillTimer(kAcquisitionTimer);
    // The card is stopped only while acquiring, so calling this when idle leaves the card alone.
    if (IDriverDevice* card = Driver(); card && m_nAcquiring)
        card->StopAcquisition();
    m_nAcquiring = 0;
    // A recording the page asked for ends with the acquisition.
    SetRecordRequest(0, 0, 0);
    RefreshPage();
    return 0;
}

void CDataAcqWnd::Tick() {
    IDriverDevice* card = Driver();
    if (!m_nAcquiring || !card)
        return;
    // A card holding a recording reads its held scans, and one recording without live data
    // graphing shows none: the live view waits.
    const int mode = card->GetMode();
    // A held recording that the page asked for is handed over first; this tick still returns
    // below, using the mode read before the handover.
    if (mode == kModeStopped && m_recordRequest[0] == 1)
        FinishRecording();
    if (mode == kModeStopped || (mode == kModeArmed && !ShowsLiveWhileRecording())) {
        RefreshPage();
        return;
    }
    // The last tick's scan count serves as the search guess.
    const int64_t made = ScansMade(m_nextScan, m_lastTickScans);
    CVidraData& data = GetLiveData();
    const int64_t window = data.m_nTotalScans;
    int64_t fresh = made - m_nextScan;
    if (fresh <= 0 || window < 1)
        return;
    int64_t first = m_nextScan;
    // When more scans arrived than the window holds, only the newest window's worth is read; for
    // example, a window of 1000 with 2500 new scans starts at made − 1000.
    if (fresh > window) {
        first = made - window;
        fresh = window;
    }
    const int scans = static_cast<int>(fresh);
    // The read must hold two doubles per card channel per scan; otherwise the tick ends with
    // m_nextScan unchanged, so the next tick reads from the same scan.
    if (card->ReadSamples(first, scans, &m_read) != 0 ||
        m_read.size() != size_t(scans) * size_t(m_nCardChannels) * 2) {
        return;
    }
    const size_t on = data.m_channels.size();
    // The block is laid out scan by scan, with each scan holding the channels that are on in slot
    // order.
    m_block.resize(size_t(scans) * on);
    float* out = m_block.data();
    const size_t stride = size_t(m_nCardChannels) * 2;
    for (int i = 0; i < scans; ++i) {
        const double* scan = m_read.data() + size_t(i) * stride;
        for (int c = 0; c < CVidraData::kChannelSlots; ++c) {
            if (!data.m_onFlags[c])
                continue;
            // A channel the card does not have reads 0.
            *out++ = c < m_nCardChannels ? static_cast<float>(scan[size_t(c) * 2 + 1]) : 0.0f;
        }
    }
    // Nothing is added when no channel is on.
    if (on > 0)
        m_live.SetLastScans(m_block.data(), scans, static_cast<int>(m_block.size()));
    // The counters advance only after a successful read.
    m_lastTickScans = made - m_nextScan;
    m_nextScan = made;
    RefreshDisplay();
    RefreshPage();
}

void CDataAcqWnd::FinishRecording() {
    // Asked once: a taker that fails leaves the recording in the card, where the user's next
    // Record or a record controller finds it.
    SetRecordRequest(0, 0, 0);
    // The card goes live again only when a taker exists, returns true, and the card is still there
    // and acquiring.
    if (m_takeRecording && m_takeRecording(*this) && Driver() && m_nAcquiring)
        SetMode(kModeLive);
}

void CDataAcqWnd::RefreshDisplay() {
    if (!m_pDataDisplay)
        return;
    // Every tick: the user's zoom, pan and cursor stay where they were. While the card records
    // its graph keeps its vertical scale when the record options ask for a fixed one.
    IDriverDevice* card = Driver();
    m_pDataDisplay->HoldVerticalScale(card && card->GetMode() == kModeArmed &&
                                      LiveDataFixedScale());
    m_pDataDisplay->SetData(&GetLiveData());
    m_pDataDisplay->UpdatePlot();
    m_pDataDisplay->UpdateReadout();
}

void CDataAcqWnd::RefreshPage() {
    if (CSensorRecordDlg* page = m_recordHost.GetPage())
        page->Refresh();
}

CSharedRef<CSensorDataSet> CDataAcqWnd::CopyMemory() {
    return DeviceDataSets::CopyMemory(this);
}

// Commands.

int CDataAcqWnd::HandleDeviceCommand(int, int, const VARIANT&, const VARIANT&, VARIANT* status,
                                     VARIANT*) {
    if (status) {
        // The status becomes an int 1, which lets the page's command go on; the result is left as
        // it is.
        VariantClear(status);
        status->vt = VT_I4;
        status->lVal = 1;
    }
    return 0;
}

int CDataAcqWnd::SendPageCommand(void* context, int code, const VARIANT& values, VARIANT* status,
                                 VARIANT* result) {
    // The context is the window given to SetRequestHandler in the constructor. The code is sent as
    // a LONG variant under this card's handle and subtype.
    auto* window = static_cast<CDataAcqWnd*>(context);
    int handle = -1;
    int subtype = -1;
    window->GetHandle(&handle);
    window->GetSubtype(&subtype);
    CComVariant command(static_cast<LONG>(code));
    return window->m_commandLink.SendCommand(handle, subtype, command, values, status, result);
}

// The window.

BOOL CDataAcqWnd::CreateHidden(CWnd* parent) {
    // An existing window counts as success and is not made again.
    if (GetSafeHwnd())
        return TRUE;
    m_pParentWnd = parent;
    return Create(kTemplateId, parent);
}

BOOL CDataAcqWnd::ShowWindowFor(CWnd* parent) {
    if (!CreateHidden(parent))
        return FALSE;
    ShowWindow(SW_SHOW);
    int handle = -1;
    GetHandle(&handle);
    // While it shows, the window owns its card: no record group or other window takes it.
    OpenDevices::SetOwnerFlagByHandle(handle, 1);
    // A shown window makes its card the current data device.
    SetCurrentDataDevice(handle);
    RefreshPage();
    return TRUE;
}

BOOL CDataAcqWnd::OnInitDialog() {
    CDialog::OnInitDialog();
    CDeviceDescriptor descriptor;
    GetDescriptor(&descriptor);
    SetWindowText(QStringLiteral("Data Acquisition - ") + descriptor.m_name);
    int handle = -1;
    GetHandle(&handle);
    SetCurrentDataDevice(handle);
    // The record page exists before LayOut, which places the display to the right of the page.
    m_recordHost.Create(this, 0);
    m_panelHost.Attach(this);
    m_displayLink.AttachViewDisplay(&m_panelHost);
    LayOut();
    RefreshDisplay();
    return TRUE;
}

void CDataAcqWnd::LayOut() {
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    CRect place;
    if (CWnd* marker = GetDlgItem(kRecordPlace)) {
        marker->GetWindowRect(&place);
        ScreenToClient(&place);
    }
    int right = place.left;
    if (CSensorRecordDlg* page = m_recordHost.GetPage(); page && page->GetSafeHwnd()) {
        CRect pageRect;
        page->GetWindowRect(&pageRect);
        // The page keeps its own size and moves to the marker's corner.
        page->MoveWindow(place.left, place.top, pageRect.Width(), pageRect.Height());
        right = place.left + pageRect.Width();
    }
    // The display fills the rest, 4 pixels to the right of the page and at least 50 × 50; for
    // example, a client right of 800 with the page ending at 300 gives a width of 492.
    if (CDataDisplayDlg* display = m_panelHost.GetDataDisplay(); display && display->GetSafeHwnd())
        display->MoveWindow(right + 4, place.top, std::max(50, client.right - right - 8),
                            std::max(50, client.bottom - place.top - 4));
}

void CDataAcqWnd::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    LayOut();
}

void CDataAcqWnd::OnTimer(UINT_PTR nIDEvent) {
    // Timers other than the acquisition timer go to the dialog.
    if (nIDEvent == kAcquisitionTimer)
        Tick();
    else
        CDialog::OnTimer(nIDEvent);
}

void CDataAcqWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    // Only activation, not deactivation, makes this card the current data device.
    if (nState != WA_INACTIVE) {
        int handle = -1;
        GetHandle(&handle);
        SetCurrentDataDevice(handle);
    }
}

void CDataAcqWnd::OnDestroy() {
    StopAcquisition();
    // With the display pointer cleared, RefreshDisplay does nothing once the window is gone.
    m_pDataDisplay = nullptr;
    CDialog::OnDestroy();
}

// Closing the window stops the acquisition and lets the card go; the window is kept for the
// next show. What it opens a recording in goes with it: in a record controller the card's
// recordings are the group's.
void CDataAcqWnd::OnCancel() {
    StopAcquisition();
    SetRecordingTaker(nullptr);
    // Hides instead of ending the dialog, so the same object serves the next ShowWindowFor; the
    // ownership flag cleared below undoes ShowWindowFor's.
    ShowWindow(SW_HIDE);
    int handle = -1;
    GetHandle(&handle);
    OpenDevices::SetOwnerFlagByHandle(handle, 0);
}

void CDataAcqWnd::OnStart() {
    StartAcquisitionAsking();
}

void CDataAcqWnd::OnStop() {
    StopAcquisition();
}

// As a data view's context menu does: through the card's display link.
void CDataAcqWnd::OnTestTrigger() {
    m_displayLink.ShowTestTrigger();
}

int CDataAcqWnd::ShowTestTrigger() {
    if (!GetSafeHwnd())
        return 0;
    // For as long as the scope lasts, the dialog template loads from the sensor resource module.
    CResourceModuleScope scope(SensorRes::kModuleName);
    // The window is made again when it was never made or when its window has since been closed.
    if (!m_testTrigger || !m_testTrigger->GetSafeHwnd()) {
        m_testTrigger = std::make_unique<CTestTriggerDlg>(this);
        if (!m_testTrigger->Create(SensorRes::kTestTriggerTemplate, this)) {
            // A window that fails to create is dropped, so the next call tries again.
            m_testTrigger.reset();
            return 0;
        }
    }
    m_testTrigger->ShowWindow(SW_SHOW);
    m_testTrigger->SetOwner(this);
    return 1;
}

void InstallDataCardFactory() {
    DriverLoader::SetDeviceFactory(kDeviceTypeDataCard, [](const CDeviceId& id) -> CDevice* {
        CDeviceDescriptor descriptor(id);
        // The driver call fills the descriptor before the window is built from it.
        std::unique_ptr<IDriverDevice> driver = DriverLoader::OpenDriverDevice(id, &descriptor);
        if (!driver)
            return nullptr;
        return new CDataAcqWnd(descriptor, std::move(driver));
    });
}
