/*
 * Drives the record-settings page for the camera whose view is active. Each drop-down list is
 * filled by FillList when it opens and acted on when it closes; buttons open entry dialogs or send
 * mode commands. A change first asks MayLeaveRecording, then writes to the driver. On success it
 * tells the group through Send and NotifyDeviceLinks; on refusal OnDeviceUpdate shows the camera's
 * values again. Refresh reads everything back and enables controls by mode and features, and while
 * the camera is armed a timer repeats it. Helpers such as ShutterEntries and CountsAt keep the
 * arithmetic apart from the windows.
 */
#include "devices/RecordControlPage.h"

#include "devices/CamView.h"
#include "devices/DeviceCommand.h"
#include "devices/IDeviceViewFinder.h"
#include "devices/core/Device.h"
#include "devices/core/DeviceManager.h"
#include "devices/core/RecordGroup.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComVariant.h"
#include "platform/com/ISettingsStore.h"
#include "platform/com/SafeArray.h"
#include "platform/controls/SlideControl.h"
#include "platform/framework/Button.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/WinApp.h"
#include "platform/wintypes/CLocale.h"
#include "shell/DlgTextInput.h"
#include "shell/NumberEntryDlg.h"
#include "shell/SliderLabelsDlg.h"
#include "shell/SliderNumberDlg.h"

#include <algorithm>
#include <cmath>

// Commands() reads this map, so a WM_COMMAND entry added here is disabled while armed unless
// ActsWhileArmed names its control.
IMPLEMENT_DYNAMIC(CRecordControlPage, CTabDlg)

BEGIN_MESSAGE_MAP(CRecordControlPage, CTabDlg)
ON_WM_DESTROY()
ON_CBN_DROPDOWN(CRecordControlPage::kClockSource, OnClockSourceDropDown)
ON_CBN_CLOSEUP(CRecordControlPage::kClockSource, OnClockSourceCloseUp)
ON_BN_CLICKED(CRecordControlPage::kCounter1, OnCounter1Edit)
ON_BN_CLICKED(CRecordControlPage::kCounter2, OnCounter2Edit)
ON_BN_CLICKED(CRecordControlPage::kExposureTicks, OnExposureTicksEdit)
ON_BN_CLICKED(CRecordControlPage::kCounter1Up, OnCounter1Up)
ON_BN_CLICKED(CRecordControlPage::kCounter1Down, OnCounter1Down)
ON_BN_CLICKED(CRecordControlPage::kCounter2Up, OnCounter2Up)
ON_BN_CLICKED(CRecordControlPage::kCounter2Down, OnCounter2Down)
ON_BN_CLICKED(CRecordControlPage::kTicksUp, OnTicksUp)
ON_BN_CLICKED(CRecordControlPage::kTicksDown, OnTicksDown)
ON_CBN_DROPDOWN(CRecordControlPage::kFrameRate, OnFrameRateDropDown)
ON_CBN_CLOSEUP(CRecordControlPage::kFrameRate, OnFrameRateCloseUp)
ON_CBN_DROPDOWN(CRecordControlPage::kResolution, OnResolutionDropDown)
ON_CBN_CLOSEUP(CRecordControlPage::kResolution, OnResolutionCloseUp)
ON_BN_CLICKED(CRecordControlPage::kCustomResolution, OnCustomResolution)
ON_CBN_DROPDOWN(CRecordControlPage::kShutter, OnShutterDropDown)
ON_CBN_CLOSEUP(CRecordControlPage::kShutter, OnShutterCloseUp)
ON_BN_CLICKED(CRecordControlPage::kMaxFrames, OnMaxFrames)
ON_BN_CLICKED(CRecordControlPage::kPreTrigger, OnPreTrigger)
ON_CBN_DROPDOWN(CRecordControlPage::kTriggerType, OnTriggerTypeDropDown)
ON_CBN_CLOSEUP(CRecordControlPage::kTriggerType, OnTriggerTypeCloseUp)
ON_CBN_DROPDOWN(CRecordControlPage::kRecordMode, OnRecordModeDropDown)
ON_CBN_CLOSEUP(CRecordControlPage::kRecordMode, OnRecordModeCloseUp)
ON_BN_CLICKED(CRecordControlPage::kLive, OnLive)
ON_BN_CLICKED(CRecordControlPage::kRecord, OnRecord)
ON_BN_CLICKED(CRecordControlPage::kTriggerStop, OnTriggerStop)
ON_BN_CLICKED(CRecordControlPage::kStop, OnStop)
ON_BN_CLICKED(CRecordControlPage::kTrig, OnTrig)
ON_BN_CLICKED(CRecordControlPage::kAbortRecord, OnAbortRecord)
ON_BN_CLICKED(CRecordControlPage::kDeviceName, OnDeviceName)
END_MESSAGE_MAP()

namespace {

// Text of the entry that opens a number dialog. It comes last in the frame-rate list when that
// feature is on, and last in the fixed shutter list.
constexpr const char* kUserEntry = "User...";
constexpr const char* kVidraPlayer = "Vidra Player";
// The fixed shutter list: the exposure as a fraction of the frame time.
constexpr int kFixedRatios[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,   12,
                                13, 14, 15, 16, 17, 18, 19, 20, 50, 100, 1000, 10000};
// What a device answers when it could not do what was asked.
constexpr int kDeviceError = 2;

// Subtypes whose trigger names tell the input rather than the edge. Any other subtype, including
// the -1 that SubtypeOf gives without a device, gets the plain names.
bool NamesEdgesByInput(int subtype) {
    return subtype == 3 || subtype == 14 || subtype == 15;
}

// True only when the query returns 0 and reports the feature on; a null device or a failed query
// counts as off.
bool FeatureOn(CDevice* device, int feature) {
    int on = 0;
    return device && device->GetFeatureOn(feature, &on) == 0 && on != 0;
}

// Gives -1 when there is no device, or when GetSubtype leaves the value unwritten.
int SubtypeOf(CDevice* device) {
    int subtype = -1;
    if (device)
        device->GetSubtype(&subtype);
    return subtype;
}

}  // namespace

// Builds the rates as integer texts in the driver's order, with the user entry last when allowed.
// For example, {30, 60} with userRate gives "30", "60" and then the user entry.
QStringList CRecordControlPage::FrameRateTexts(const std::vector<int>& rates, bool userRate) {
    QStringList texts;
    for (int rate : rates)
        texts << QFormatC("%d", rate);
    if (userRate)
        texts << QString::fromLatin1(kUserEntry);
    return texts;
}

// Builds one of two forms. With more than one device exposure and a positive rate, each entry
// carries its index in that list. Otherwise the fixed ratios each carry the ratio itself, and the
// user entry carries kUserShutter.
std::vector<CRecordControlPage::ShutterEntry> CRecordControlPage::ShutterEntries(
    const std::vector<double>& exposuresNs, double rate) {
    std::vector<ShutterEntry> entries;
    // The ratio form divides by the rate: without one the fixed list serves.
    if (exposuresNs.size() > 1 && rate > 0) {
        for (size_t i = 0; i < exposuresNs.size(); ++i) {
            const double e = exposuresNs[i];
            // The ratio is the frame time in ns over the exposure. At 100 fps (10,000,000 ns), an
            // exposure of 2,000,000 ns shows " 5.0 x"; a non-positive exposure shows 0.
            const double ratio = e > 0 ? (1000000000.0 / rate) / e : 0.0;
            entries.push_back({QFormatC("%4.1f x", ratio), static_cast<int>(i)});
        }
        return entries;
    }
    for (int ratio : kFixedRatios)
        entries.push_back({QFormatC("%d x", ratio), ratio});
    entries.push_back({QString::fromLatin1(kUserEntry), kUserShutter});
    return entries;
}

// Edge codes win when both features are on. A device reporting neither feature gets the edge codes
// as well.
std::vector<int> CRecordControlPage::TriggerCodes(bool queryAnswered, bool edgeFeature,
                                                  bool levelFeature) {
    if (queryAnswered)
        return {1, 2};
    if (edgeFeature)
        return {1, 2, 3};
    if (levelFeature)
        return {4, 5};
    return {1, 2, 3};
}

// Code 0 is the software trigger and codes 1 to 5 index the name tables; any other code gives an
// empty string.
QString CRecordControlPage::TriggerTypeText(int code, int subtype) {
    static const char* const kPlain[] = {"Rising Edge", "Falling Edge", "Rising Or Falling",
                                         "Record On High", "Record On Low"};
    static const char* const kByInput[] = {"TTL Logic - Rising", "Hand Switch - Falling", "Default",
                                           "Record On High", "Record On Low"};
    // What the camera's settings call the trigger it takes from the program.
    if (code == 0)
        return QStringLiteral("Software");
    if (code < 1 || code > 5)
        return QString();
    // Here code - 1 lies in 0..4, within both five-entry tables.
    return QString::fromLatin1((NamesEdgesByInput(subtype) ? kByInput : kPlain)[code - 1]);
}

// Splits m frames at slide position v: post = m - v frames after, pre = v - 1 before. The times
// are frames over the rate r, and stay 0 when r is not positive. For example, m 1000, v 250 and r
// 500 give post 750 (1.50 s) and pre 249 (0.50 s).
CRecordControlPage::SlideCounts CRecordControlPage::CountsAt(int m, int v, double r) {
    // Held to the slide's range 1..m, and to 1 when m is 0 or less, so for m of at least 1 neither
    // count goes negative.
    v = std::clamp(v, 1, std::max(m, 1));
    SlideCounts counts;
    counts.post = m - v;
    counts.pre = v - 1;
    if (r > 0) {
        counts.postTime = counts.post / r;
        counts.preTime = counts.pre / r;
    }
    return counts;
}

std::vector<PageCommand> CRecordControlPage::Commands() {
    return PageCommandsOf(GetThisMessageMap());
}

// Leaves enabled while armed the controls that leave, stop or trigger the recording, plus the
// device name and the record-mode list.
bool CRecordControlPage::ActsWhileArmed(int id) {
    switch (id) {
        case kLive:
        case kAbortRecord:
        case kTriggerStop:
        case kStop:
        case kTrig:
        case kDeviceName:
        case kRecordMode:
            return true;
        default:
            return false;
    }
}

// Gives the post-trigger frames for slide position v, kept within 1..m-1. With m 1000, v 250 gives
// 751; v 1 would give 1000, cut to 999; v 1000 gives 1. For m under 2 the result is always 1.
int CRecordControlPage::PostTriggerAt(int m, int v) {
    return std::max(1, std::min(m - v + 1, m - 1));
}

// Raises the entry to at least 3, then caps it at what memory holds. With 500 available, entered 1
// gives 3 and entered 800 gives 500; with only 2 available, the cap wins and gives 2.
int CRecordControlPage::FramesToRecord(int entered, int available) {
    return std::min(std::max(entered, 3), available);
}

CRecordControlPage::CRecordControlPage(UINT nIDTemplate, CWnd* pParentWnd)
    : CTabDlg(nIDTemplate, pParentWnd) {
    // Refresh starts this timer only while the camera is armed and stops it otherwise; each tick
    // refreshes the page.
    m_armedWatch.setInterval(kArmedWatchMs);
    // Another window in front (a playback of the camera's memory) leaves the page as it is
    // until the camera is in front again.
    QObject::connect(&m_armedWatch, &QTimer::timeout, [this] {
        if (ActiveCamera())
            OnDeviceUpdate();
    });
}

CRecordControlPage::~CRecordControlPage() {
    // The slide's callback captures this, so it is dropped before the page goes.
    m_slideEvents.Disconnect();
}

void CRecordControlPage::SetDeviceProvider(CDeviceManager* provider) {
    m_link.SetProvider(provider);
}

void CRecordControlPage::SetTargetProvider(IDeviceCommandTargetProvider* provider) {
    m_link.SetCommandTargetProvider(provider);
}

void CRecordControlPage::SetViewFinder(IDeviceViewFinder* finder) {
    m_link.SetViewFinder(finder);
}

// A store set on the page wins. Otherwise the main window is used when it implements
// ISettingsStore, and null when it does not.
ISettingsStore* CRecordControlPage::SettingsStore() const {
    return m_settings ? m_settings : dynamic_cast<ISettingsStore*>(AfxGetMainWnd());
}

// The boxes and the slide must be bound here before FillList, ComboSelection or OnCommand can find
// them by window.
void CRecordControlPage::DoDataExchange(CDataExchange* pDX) {
    CTabDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kClockSource, m_clockSources);
    DDX_Control(pDX, kFrameRate, m_frameRates);
    DDX_Control(pDX, kResolution, m_resolutions);
    DDX_Control(pDX, kShutter, m_shutters);
    DDX_Control(pDX, kTriggerType, m_triggerTypes);
    DDX_Control(pDX, kRecordMode, m_recordModes);
    DDX_Control(pDX, kSlide, m_slide);
}

BOOL CRecordControlPage::OnInitDialog() {
    CTabDlg::OnInitDialog();
    // Tooltips are added only when the control can be made; ids missing from the template are
    // skipped.
    if (m_toolTips.Create(this)) {
        const std::pair<int, const char*> tips[] = {
            {kCustomResolution, "Set Custom Resolution and Origin"},
            {kMaxFrames, "Set Maximum Frames to Record"},
            {kBufferOptions, "Multiple Buffer / Record Mode Options"},
            {kCounter1, "Set Record Clock Devisor One"},
            {kCounter2, "Set Record Clock Devisor Two"},
            {kExposureTicks, "Set Exposure Clock Devisor"},
            {kCounter1Up, "Increase Clock Devisor"},
            {kCounter2Up, "Increase Clock Devisor"},
            {kTicksUp, "Increase Clock Devisor"},
            {kCounter1Down, "Decrease Clock Devisor"},
            {kCounter2Down, "Decrease Clock Devisor"},
            {kTicksDown, "Decrease Clock Devisor"},
        };
        for (const auto& [id, text] : tips) {
            if (CWnd* item = GetDlgItem(id))
                m_toolTips.AddTool(item, QString::fromLatin1(text));
        }
        m_toolTips.Activate(TRUE);
    }
    // The gauge is subclassed only when the template has it; Refresh checks for its window before
    // drawing.
    if (GetDlgItem(kGauge))
        m_gauge.SubclassDlgItem(kGauge, this);
    // The slide reports value changes while dragging, and mouse down and up. The lambda captures
    // this, which is why both OnDestroy and the destructor disconnect it.
    m_slideEvents.Connect(m_slide, [this](DISPID event, int, double value) {
        if (event == CSlideControl::kEventValueChanged)
            OnSlideChanged(value);
        else if (event == CSlideControl::kEventMouseDown)
            OnSlideMouseDown();
        else if (event == CSlideControl::kEventMouseUp)
            OnSlideMouseUp();
    });
    // Fills every field from the active camera, or turns the settings off when there is none.
    Refresh();
    return TRUE;
}

void CRecordControlPage::OnDestroy() {
    // The timer and the slide callback are stopped first, so neither reaches a page whose window
    // is gone.
    m_armedWatch.stop();
    m_slideEvents.Disconnect();
    m_lastList.clear();
    CTabDlg::OnDestroy();
}

// Looked up anew on each call: the device behind the active view, or null when there is no finder,
// the view is not a camera view, or the cast fails.
CDevice* CRecordControlPage::ActiveCamera() const {
    IDeviceViewFinder* finder = m_link.GetViewFinder();
    if (!finder)
        return nullptr;
    int kind = 0;
    CView* view = finder->GetActiveDeviceView(&kind, nullptr);
    auto* camera = kind == IDeviceViewFinder::kCameraView ? dynamic_cast<CCamView*>(view) : nullptr;
    return camera ? camera->GetDevice() : nullptr;
}

// Returns -1 for a box with no window, the same as for a box with no selection.
int CRecordControlPage::ComboSelection(const CComboBox& combo) {
    return combo.GetSafeHwnd() ? combo.GetCurSel() : -1;
}

// Handle and subtype stay -1 when device is null. The value goes with type VT_R8 only when
// withValue is set. The result is true when SendDeviceCommand returns 0.
bool CRecordControlPage::Send(CDevice* device, int code, bool withValue, double value, int* status,
                              VARIANT* result) {
    int handle = -1;
    int subtype = -1;
    if (device) {
        device->GetHandle(&handle);
        device->GetSubtype(&subtype);
    }
    return SendDeviceCommand(m_link, handle, subtype, code, withValue ? VT_R8 : VT_EMPTY, value,
                             status, result) == 0;
}

// Returns whether the change may go on. A mode change asks CRecordGroup::MayEraseMemory about this
// camera. A setting asks the group with kCmdMayChange, and falls back to
// CRecordGroup::MayLeaveRecording when there is no usable answer.
bool CRecordControlPage::MayLeaveRecording(CDevice* device, Leave leave) {
    if (!device)
        return false;
    bool allowed = true;
    if (leave == Leave::kMode) {
        // The camera alone changes its mode: the question is about what it holds, and about
        // the playbacks that show it.
        allowed = CRecordGroup::MayEraseMemory({device});
    } else {
        // A setting is the group's: it decides for all its devices.
        int status = 0;
        VARIANT answer{};
        // Sent with no device, so handle and subtype go as -1.
        const bool sent = Send(nullptr, kCmdMayChange, false, 0, &status, &answer);
        VARIANT converted{};
        // Counts as decided only when the send worked, status is 0, and a non-empty answer
        // converts to a 4-byte integer.
        const bool decided = sent && status == 0 && answer.vt != VT_EMPTY &&
                             SUCCEEDED(VariantChangeType(&converted, &answer, 0, VT_I4));
        // The raw answer is freed in every case; converted holds only an integer.
        VariantClear(&answer);
        if (decided) {
            // Only the low 16 bits count: any nonzero value allows the change.
            allowed = (converted.lVal & 0xFFFF) != 0;
        } else {
            // Without the group's decision the page asks for its own camera. A group without
            // an opinion takes the change with the camera live.
            allowed = CRecordGroup::MayLeaveRecording({device});
            if (allowed && sent)
                device->SetMode(kModeLive);
        }
    }
    // The control the user changed shows the camera's value again.
    if (!allowed)
        OnDeviceUpdate();
    return allowed;
}

// Reads back the rate the driver now has, so the group hears the value the camera took.
void CRecordControlPage::AnnounceRate(CDevice* device, IDriverDevice* driver) {
    double rate = 0;
    driver->GetRecordRate(&rate);
    Send(device, kCmdRecordRate, true, rate);
    NotifyDeviceLinks();
}

// Fills the list with the driver's clock source names when it opens; without a camera or a bound
// box nothing happens.
void CRecordControlPage::OnClockSourceDropDown() {
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver || !m_clockSources.GetSafeHwnd())
        return;
    std::vector<std::string> sources;
    driver->GetClockSources(&sources);
    QStringList texts;
    for (const std::string& source : sources)
        texts << QString::fromStdString(source);
    FillList(m_clockSources, texts);
}

void CRecordControlPage::FillList(CComboBox& combo, const QStringList& texts) {
    // The list opens on the value the box shows, or on no entry when it holds none, so that a
    // list closed without a pick changes nothing.
    const QString shown = combo.GetWindowText();
    m_lastList = texts;
    combo.ResetContent();
    for (const QString& text : texts)
        combo.AddString(text);
    // FindStringExact gives -1 when the shown text is not in the new list, which leaves the list
    // with no selection.
    combo.SetCurSel(combo.FindStringExact(-1, shown));
    // ResetContent empties the box's text, so the camera's value is put back.
    combo.SetWindowText(shown);
}

// Routes notifications of the six boxes. A selection change on a closed box becomes a close-up,
// and each close-up's box and index are kept in m_closedUp for the check above it.
BOOL CRecordControlPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const CComboBox* list = nullptr;
    // Finds by control id which bound box sent the command.
    for (const CComboBox* combo : {&m_clockSources, &m_frameRates, &m_resolutions, &m_shutters,
                                   &m_triggerTypes, &m_recordModes}) {
        if (combo->GetSafeHwnd() && combo->GetDlgCtrlID() == id)
            list = combo;
    }
    if (list && code == CBN_SELCHANGE && !list->GetDroppedState()) {
        // The box takes the pick of its open list once more after the close-up, when the
        // close-up's question ran an event loop of its own: that pick was answered already, and
        // the text the box took back from the list is the camera's again. A key on the closed
        // box always steps to another entry than the one last closed up on.
        if (id == m_closedUp.id && list->GetCurSel() == m_closedUp.index) {
            OnDeviceUpdate();
            return TRUE;
        }
        // Keys that step a closed list pick an entry as much as a click in the open list does.
        wParam = MAKEWPARAM(id, CBN_CLOSEUP);
    }
    // Recorded for both real and rewritten close-ups, before the handler runs and may open a
    // dialog.
    if (list && HIWORD(wParam) == CBN_CLOSEUP)
        m_closedUp = {id, list->GetCurSel()};
    // The base sends the command, possibly rewritten, through the message map to the close-up
    // handler.
    return CTabDlg::OnCommand(wParam, lParam);
}

void CRecordControlPage::OnClockSourceCloseUp() {
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver)
        return;
    // The pick is read before the question: the answer may refresh the page.
    const int selection = ComboSelection(m_clockSources);
    std::vector<double> frequencies;
    driver->GetClockFrequencies(&frequencies);
    DriverRecordParams params;
    driver->GetRecordParams(&params);
    // A pick outside the frequency list, a pick equal to the current source, or a refusal ends
    // here without a write.
    if (selection < 0 || selection >= static_cast<int>(frequencies.size()) ||
        selection == params.ClockSource() || !MayLeaveRecording(device, Leave::kSetting))
        return;
    // Params are read again after the question, so the write starts from the camera's values as
    // they are now.
    driver->GetRecordParams(&params);
    const int kept = params.ClockSource();
    const double frequency = frequencies[static_cast<size_t>(selection)];
    params.SetClockFrequency(frequency);
    params.SetClockSource(selection);
    // A nonzero result means the camera refused; the prompt names the picked source and the source
    // kept.
    if (driver->SetRecordParams(params, m_fromClock, m_recordModeOption) != 0) {
        std::vector<std::string> sources;
        driver->GetClockSources(&sources);
        // Names a source from the driver's list, or by its 1-based number when the list has no
        // such index.
        const auto name = [&sources](int index) {
            return index >= 0 && index < static_cast<int>(sources.size())
                       ? QString::fromStdString(sources[static_cast<size_t>(index)])
                       : QString::number(index + 1);
        };
        MessageBoxPrompt prompt{QStringLiteral("Unable to change Clock Source"),
                                QStringLiteral("Camera Must be in Advance Record Mode."), MB_OK,
                                GetQWidget()};
        prompt.detail = device->GetName() +
                        QStringLiteral(" did not take the clock source %1 (%2 Hz); it keeps %3.")
                            .arg(name(selection), QFormatC("%.0f", frequency), name(kept));
        AfxPrompter().MessageBox(prompt);
        OnDeviceUpdate();
        return;
    }
    AnnounceRate(device, driver);
}

// The counter is 1 or 2. A nonzero step from an arrow is clamped into the driver's range; a step
// of 0 opens a slider dialog. Focus goes to kFocusSink first.
void CRecordControlPage::ChangeCounter(int counter, int step) {
    if (CWnd* sink = GetDlgItem(kFocusSink))
        sink->SetFocus();
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver)
        return;
    DriverRecordParams params;
    int minimum = 0;
    int maximum = 0;
    if (driver->GetRecordParams(&params) != 0 ||
        driver->GetCounterRange(counter, &minimum, &maximum) != 0)
        return;
    int value = params.Counter(counter);
    if (step != 0) {
        value = std::clamp(value + step, minimum, maximum);
    } else {
        // 3 - counter picks the other counter, so the dialog can show the rate both counters make.
        const int other = params.Counter(3 - counter);
        const double clock = params.ClockFrequency();
        CSliderLabelsDlg dialog(this);
        dialog.SetParameters(QStringLiteral("Clock Ticks"),
                             counter == 1
                                 ? QStringLiteral("Enter the value for the first counter")
                                 : QStringLiteral("Enter the value for the second counter"),
                             minimum, maximum, value, 0);
        dialog.SetLabels(QStringLiteral("Frame Rate"), QStringLiteral("Frame Time"), QString(),
                         QStringLiteral("usec"));
        dialog.SetModes(0, 1);
        // The rate and period the two counters make together.
        dialog.SetFormatter([clock, other](int ticks, int mode) {
            // The frame period in ticks is the sum of both counters. For example, a 1,000,000 Hz
            // clock with 600 and 400 ticks shows 1000.00 fps and 1000.00 usec.
            const double period = static_cast<double>(ticks + other);
            // Shows "-" for an unknown clock or a zero period instead of dividing by zero.
            if (!(clock > 0) || !(period > 0))
                return QStringLiteral("-");
            return mode == 0 ? QFormatC("%.2f", clock / period)
                             : QFormatC("%.2f", period / clock * 1e6);
        });
        if (dialog.DoModal() != IDOK)
            return;
        value = dialog.GetValue();
    }
    // The question comes once the new value is known, and only for a change.
    if (value == params.Counter(counter) || !MayLeaveRecording(device, Leave::kSetting))
        return;
    // Re-read after the question, so only the chosen counter differs from the camera's current
    // params.
    driver->GetRecordParams(&params);
    params.SetCounter(counter, value);
    // Counters are written with 0 where the other writes pass m_fromClock.
    if (driver->SetRecordParams(params, 0, m_recordModeOption) != 0) {
        AfxMessageBox(
            QStringLiteral(
                "The camera must be in advanced mode to set the Record Rate counters directly"),
            MB_OK,
            device->GetName() + QFormatC(" did not take %d for counter %d; it takes %d to %d.",
                                         value, counter, minimum, maximum));
        OnDeviceUpdate();
        return;
    }
    AnnounceRate(device, driver);
}

// Follows the same flow as ChangeCounter for the exposure tick count. An arrow steps by one, and a
// driver refusal reports its range; a step of 0 opens a dialog bounded by that range.
void CRecordControlPage::ChangeExposureTicks(int step) {
    if (CWnd* sink = GetDlgItem(kFocusSink))
        sink->SetFocus();
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver)
        return;
    int64_t ticks = 0;
    if (driver->GetExposureTicks(&ticks) != 0)
        return;
    const int64_t shown = ticks;
    if (step != 0) {
        ticks += step;
    } else {
        int64_t minimum = 0;
        int64_t maximum = 0;
        if (driver->GetExposureTickRange(&minimum, &maximum) != 0)
            return;
        DriverRecordParams params;
        driver->GetRecordParams(&params);
        const double clock = params.ClockFrequency();
        CSliderLabelsDlg dialog(this);
        dialog.SetParameters(
            QStringLiteral("Shutter Speed"), QStringLiteral("Enter the desired Exposure Ticks."),
            static_cast<int>(minimum), static_cast<int>(maximum), static_cast<int>(ticks), 0);
        dialog.SetLabels(QStringLiteral("Exposure Time"), QStringLiteral("Clock Ticks"),
                         QStringLiteral("usec"), QString());
        dialog.SetModes(0, 1);
        dialog.SetFormatter([clock](int value, int mode) {
            if (mode == 1)
                return QFormatC("%d", value);
            // Shows ticks over the clock in microseconds: 500 ticks at 1,000,000 Hz is 500.00
            // usec.
            return clock > 0 ? QFormatC("%.2f", value / clock * 1e6) : QStringLiteral("-");
        });
        if (dialog.DoModal() != IDOK)
            return;
        ticks = dialog.GetValue();
    }
    if (ticks == shown || !MayLeaveRecording(device, Leave::kSetting))
        return;
    if (driver->SetExposureTicks(ticks) != 0) {
        int64_t minimum = 0;
        int64_t maximum = 0;
        QString detail = device->GetName() + QFormatC(" did not take %lld exposure ticks",
                                                      static_cast<long long>(ticks));
        // The range is added to the message only when it can be read.
        if (driver->GetExposureTickRange(&minimum, &maximum) == 0)
            detail += QFormatC("; it takes %lld to %lld", static_cast<long long>(minimum),
                               static_cast<long long>(maximum));
        AfxMessageBox(QStringLiteral("Error setting exposure ticks."), MB_OK,
                      detail + QLatin1Char('.'));
        OnDeviceUpdate();
        return;
    }
    // Unlike a counter change, no rate is sent to the group; only the links are told.
    NotifyDeviceLinks();
}

// Rates are truncated to integers both here and in the list texts.
void CRecordControlPage::OnFrameRateDropDown() {
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver || !m_frameRates.GetSafeHwnd())
        return;
    std::vector<double> rates;
    driver->GetRateList(&rates);
    m_rates.clear();
    for (double rate : rates)
        m_rates.push_back(static_cast<int>(rate));
    FillList(m_frameRates,
             FrameRateTexts(m_rates, FeatureOn(device, CDevice::kFeatureUserFrameRate)));
}

// Acts on the text of the picked entry. It returns early when that text equals the camera's rate
// in the same %d format that Refresh shows.
void CRecordControlPage::OnFrameRateCloseUp() {
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver)
        return;
    const int selection = ComboSelection(m_frameRates);
    if (selection < 0)
        return;
    // The rate the user picked is the entry's own, whatever list the device gives now.
    const QString picked = m_frameRates.GetLBText(selection);
    double shown = 0;
    driver->GetRecordRate(&shown);
    // A list closed on the rate the camera has changes nothing and asks nothing.
    if (picked == QFormatC("%d", static_cast<int>(shown)))
        return;
    double rate = 0;
    // The user entry counts only while the feature is on; otherwise its text fails toInt below and
    // nothing changes.
    if (FeatureOn(device, CDevice::kFeatureUserFrameRate) && picked == kUserEntry) {
        double minimum = 0;
        double maximum = 0;
        double current = 0;
        driver->GetRateRange(&minimum, &maximum);
        driver->GetRecordRate(&current);
        CNumberEntryDlg dialog(this);
        dialog.SetParameters(QStringLiteral("Frame Rate Select"), QStringLiteral("Desired FPS :"),
                             static_cast<int>(minimum), static_cast<int>(maximum),
                             static_cast<int>(current), 1);
        if (dialog.DoModal() != IDOK)
            return;
        rate = dialog.m_nValue;
    } else {
        bool number = false;
        // Entries are whole numbers from FrameRateTexts, and any other text is rejected here.
        rate = picked.toInt(&number);
        if (!number || rate <= 0)
            return;
    }
    // Asked once the rate is known: a cancelled entry erases nothing.
    if (!MayLeaveRecording(device, Leave::kSetting))
        return;
    // The rate is set first. The params are then read back and written with m_fromClock and the
    // record-mode option, and a refusal at either step refreshes the page.
    if (driver->SetRecordRate(rate) != 0) {
        OnDeviceUpdate();
        return;
    }
    DriverRecordParams params;
    driver->GetRecordParams(&params);
    if (driver->SetRecordParams(params, m_fromClock, m_recordModeOption) != 0) {
        OnDeviceUpdate();
        return;
    }
    AnnounceRate(device, driver);
}

// The sizes are kept in m_resolutionList so the close-up can map the picked index back to a width
// and height.
void CRecordControlPage::OnResolutionDropDown() {
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver || !m_resolutions.GetSafeHwnd())
        return;
    m_resolutionList.clear();
    driver->GetResolutionList(&m_resolutionList);
    QStringList texts;
    for (const auto& [width, height] : m_resolutionList)
        texts << QFormatC("%dx%d", width, height);
    FillList(m_resolutions, texts);
}

void CRecordControlPage::OnResolutionCloseUp() {
    CDevice* device = ActiveCamera();
    if (!device)
        return;
    const int selection = ComboSelection(m_resolutions);
    // An index past the list kept at drop-down time is dropped.
    if (selection < 0 || selection >= static_cast<int>(m_resolutionList.size()))
        return;
    const auto [width, height] = m_resolutionList[static_cast<size_t>(selection)];
    int oldWidth = 0;
    int oldHeight = 0;
    // No question comes when the camera reports that it already has this size. A failed read of
    // the current size still goes on to ask.
    if ((device->GetResolution(&oldWidth, &oldHeight) == 0 && oldWidth == width &&
         oldHeight == height) ||
        !MayLeaveRecording(device, Leave::kSetting))
        return;
    if (device->SetResolution(width, height) != 0) {
        OnDeviceUpdate();
        return;
    }
    // Larger frames leave room for fewer of them.
    if (IDriverDevice* driver = device->Driver())
        KeepTriggerWithinLimit(driver);
    // The group hears of the new size only after the trigger has been pulled within the limit.
    Send(device, kCmdResolution);
    NotifyDeviceLinks();
}

// The question comes before any mode change, so a No leaves the camera's mode as it was.
void CRecordControlPage::OnCustomResolution() {
    CDevice* device = ActiveCamera();
    if (!device || !MayLeaveRecording(device, Leave::kSetting))
        return;
    // The active area is chosen on the live picture; the group opens its dialog.
    if (device->GetMode() != kModeLive)
        device->SetMode(kModeLive);
    Send(device, kCmdCustomResolution);
}

void CRecordControlPage::OnShutterDropDown() {
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver || !m_shutters.GetSafeHwnd())
        return;
    // A failed list read leaves no exposures, so ShutterEntries falls back to the fixed ratios.
    m_exposuresNs.clear();
    if (driver->GetExposureList(&m_exposuresNs) != 0)
        m_exposuresNs.clear();
    double rate = 0;
    driver->GetRecordRate(&rate);
    m_shutterEntries = ShutterEntries(m_exposuresNs, rate);
    QStringList texts;
    for (const ShutterEntry& entry : m_shutterEntries)
        texts << entry.text;
    FillList(m_shutters, texts);
    // Item data mirrors each entry's data, in the same order as m_shutterEntries.
    for (size_t i = 0; i < m_shutterEntries.size(); ++i)
        m_shutters.SetItemData(
            static_cast<int>(i),
            static_cast<uintptr_t>(static_cast<intptr_t>(m_shutterEntries[i].data)));
}

// The exposure comes from one of three sources: an index into the device's list, the user dialog,
// or the frame time over a fixed ratio.
void CRecordControlPage::OnShutterCloseUp() {
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver)
        return;
    const int selection = ComboSelection(m_shutters);
    if (selection < 0 || selection >= static_cast<int>(m_shutterEntries.size()))
        return;
    const int data = m_shutterEntries[static_cast<size_t>(selection)].data;
    double rate = 0;
    driver->GetRecordRate(&rate);
    double exposureNs = 0;
    // The same test as in ShutterEntries, so data is read as an index into m_exposuresNs.
    if (m_exposuresNs.size() > 1 && rate > 0) {
        if (data < 0 || data >= static_cast<int>(m_exposuresNs.size()))
            return;
        exposureNs = m_exposuresNs[static_cast<size_t>(data)];
    } else if (data == kUserShutter) {
        double minimum = 0;
        double maximum = 0;
        double current = 0;
        driver->GetExposureRange(&minimum, &maximum);
        driver->GetExposure(&current);
        // Nanoseconds shown as microseconds.
        const auto micro = [](double seconds) {
            // The driver's range is in seconds and is shown in microseconds: 0.000125 s gives 125.
            return static_cast<int>(std::lround(seconds * 1e9 * 0.001));
        };
        CNumberEntryDlg dialog(this);
        dialog.SetParameters(QStringLiteral("Exposure Time"),
                             QStringLiteral("Desired Microseconds :"), micro(minimum),
                             micro(maximum), micro(current), 1);
        if (dialog.DoModal() != IDOK)
            return;
        // Microseconds from the dialog go back to nanoseconds.
        exposureNs = dialog.m_nValue * 1000.0;
    } else {
        if (!(rate > 0) || data <= 0)
            return;
        // Frame time over the ratio: 50 fps and 4 x give 20,000,000 / 4 = 5,000,000 ns.
        exposureNs = (1000000000.0 / rate) / data;
    }
    if (!MayLeaveRecording(device, Leave::kSetting))
        return;
    // The driver takes seconds, so the nanoseconds are scaled by 1e-9.
    if (driver->SetExposure(exposureNs * 1e-9) != 0) {
        OnDeviceUpdate();
        return;
    }
    NotifyDeviceLinks();
}

void CRecordControlPage::OnMaxFrames() {
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver)
        return;
    int total = 0;
    // Only kDeviceError answers are reported; any other nonzero answer returns silently.
    if (const int answer = driver->GetTotalFrames(&total); answer != 0) {
        if (answer == kDeviceError)
            AfxMessageBox(QStringLiteral("Error requesting total frames from camera."));
        return;
    }
    int current = 0;
    if (const int answer = driver->GetMaxFrames(&current); answer != 0) {
        if (answer == kDeviceError)
            AfxMessageBox(QStringLiteral("Error requesting maximum frames setting from camera."));
        return;
    }
    // The dialog's upper bound is every frame the memory holds.
    const int available = total;
    if (available <= 0) {
        MessageBoxPrompt prompt{
            QStringLiteral("Camera memory is full.  You must clear at least one buffer in "
                           "order to set a valid record duration."),
            QString::fromLatin1(kVidraPlayer), MB_OK, GetQWidget()};
        prompt.detail = device->GetName() + QStringLiteral(" has room for no more frames.");
        AfxPrompter().MessageBox(prompt);
        return;
    }
    CSliderNumberDlg dialog(IDD_JPEG_QUALITY, this);
    dialog.SetParameters(QStringLiteral("Frames to Record"),
                         QStringLiteral("Enter Maximum Frames to Record"), 1, available, current,
                         0);
    if (dialog.DoModal() != IDOK)
        return;
    // Held to 3..available by FramesToRecord, so the write may differ from what was typed.
    const int frames = FramesToRecord(dialog.GetValue(), available);
    if (frames == current || !MayLeaveRecording(device, Leave::kSetting))
        return;
    if (const int answer = driver->SetMaxFrames(frames); answer != 0) {
        if (answer == kDeviceError)
            AfxMessageBox(
                QStringLiteral("Error setting maximum frames for camera."), MB_OK,
                device->GetName() + QFormatC(" did not take %d frames; its memory holds %d frames.",
                                             frames, available));
        OnDeviceUpdate();
        return;
    }
    // A smaller limit can leave too many post-trigger frames, so the trigger is pulled in before
    // the group hears the new limit and trigger position.
    KeepTriggerWithinLimit(driver);
    Send(device, kCmdFrameLimit);
    Send(device, kCmdTriggerPosition);
    NotifyDeviceLinks();
}

void CRecordControlPage::KeepTriggerWithinLimit(IDriverDevice* driver) {
    // Frames after the trigger beyond the limit would leave fewer than none before it: the
    // trigger moves to the first frame the limit keeps.
    int frames = 0;
    // With a limit of 500 and 600 post-trigger frames, the post count becomes 499. Nothing changes
    // when either read fails.
    DriverTriggerSetting setting;
    if (driver->GetMaxFrames(&frames) == 0 && driver->GetTriggerSetting(&setting) == 0 &&
        setting.postTriggerFrames > frames - 1)
        driver->SetTriggerSetting({setting.type, frames - 1, setting.third});
}

void CRecordControlPage::ApplyPostTrigger(CDevice* device, IDriverDevice* driver, int post) {
    DriverTriggerSetting setting;
    driver->GetTriggerSetting(&setting);
    // The third field goes as -1 here, while the other trigger writes carry it over.
    driver->SetTriggerSetting({setting.type, post, -1});
    Send(device, kCmdTriggerPosition);
    // Lets the slide follow the device again on the next Refresh.
    m_slideReleased = 1;
    NotifyDeviceLinks();
}

// Edits the pre-trigger frames within 0..m-1. The camera stores post-trigger frames, so post = m -
// pre - 1.
void CRecordControlPage::OnPreTrigger() {
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver)
        return;
    int m = 0;
    if (const int answer = driver->GetMaxFrames(&m); answer != 0) {
        if (answer == kDeviceError)
            AfxMessageBox(QStringLiteral("Error requesting maximum frames setting from camera."));
        return;
    }
    DriverTriggerSetting setting;
    driver->GetTriggerSetting(&setting);
    CSliderNumberDlg dialog(IDD_JPEG_QUALITY, this);
    dialog.SetParameters(
        QStringLiteral("Pre-Trigger Frames"),
        QStringLiteral("Enter desired Pre-Trigger Frames (including Trigger Frame)"), 0, m - 1,
        m - setting.postTriggerFrames - 1, 0);
    if (dialog.DoModal() != IDOK)
        return;
    // The dialog opens on the frames the page shows before the trigger and writes what it
    // reads back as the entry, so that OK alone changes nothing.
    const int post = std::max(1, m - dialog.GetValue() - 1);
    if (post == setting.postTriggerFrames || !MayLeaveRecording(device, Leave::kSetting))
        return;
    ApplyPostTrigger(device, driver, post);
}

// Runs while the slide is dragged. v is the pointer position in the 1..m range that Refresh gave
// the slide, and kPercent shows it as Refresh does.
void CRecordControlPage::OnSlideChanged(double value) {
    const int v = static_cast<int>(value);
    SetFieldInt(this, kPercent, v, true);
    // Only shown while the slide moves: the question comes when it is let go.
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver)
        return;
    int m = 0;
    double r = 0;
    driver->GetMaxFrames(&m);
    driver->GetRecordRate(&r);
    // Shows the same split that Refresh shows, reading the limit and rate afresh.
    const SlideCounts counts = CountsAt(m, v, r);
    SetFieldInt(this, kPostFrames, counts.post, true);
    SetFieldInt(this, kPreFrames, counts.pre, true);
    SetFieldDouble(this, kPostTime, counts.postTime, "%6.2f", true);
    SetFieldDouble(this, kPreTime, counts.preTime, "%6.2f", true);
}

void CRecordControlPage::OnSlideMouseDown() {
    // While the flag is cleared, Refresh leaves the slide and its fields alone, so a refresh
    // during the drag does not move the pointer.
    m_slideReleased = 0;
}

void CRecordControlPage::OnSlideMouseUp() {
    // Released whatever happens below: a flag left cleared would keep the slide from following
    // the device for good.
    m_slideReleased = 1;
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    double value = 0;
    // Pointer 1 is the one Refresh sets.
    if (!driver || FAILED(m_slide.GetPointerValue(1, &value)))
        return;
    int m = 0;
    driver->GetMaxFrames(&m);
    // The pointer position becomes post-trigger frames through PostTriggerAt.
    const int post = PostTriggerAt(m, static_cast<int>(value));
    DriverTriggerSetting setting;
    driver->GetTriggerSetting(&setting);
    // Read before the question, whose answer may move the slide back.
    if (post == setting.postTriggerFrames || !MayLeaveRecording(device, Leave::kSetting))
        return;
    ApplyPostTrigger(device, driver, post);
}

void CRecordControlPage::OnTriggerTypeDropDown() {
    CDevice* device = ActiveCamera();
    if (!device || !m_triggerTypes.GetSafeHwnd())
        return;
    // Only whether the group answered the trigger query matters; the answer's value is freed
    // unread.
    VARIANT answer{};
    const bool answered =
        Send(device, kCmdTriggerQuery, false, 0, nullptr, &answer) && answer.vt != VT_EMPTY;
    VariantClear(&answer);
    // m_triggerCodes maps each list index to its trigger code for the close-up.
    m_triggerCodes = TriggerCodes(answered, FeatureOn(device, CDevice::kFeatureEdgeTrigger),
                                  FeatureOn(device, CDevice::kFeatureLevelTrigger));
    const int subtype = SubtypeOf(device);
    QStringList texts;
    for (int code : m_triggerCodes)
        texts << TriggerTypeText(code, subtype);
    FillList(m_triggerTypes, texts);
}

void CRecordControlPage::OnTriggerTypeCloseUp() {
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver)
        return;
    const int selection = ComboSelection(m_triggerTypes);
    if (selection < 0 || selection >= static_cast<int>(m_triggerCodes.size()))
        return;
    const int code = m_triggerCodes[static_cast<size_t>(selection)];
    DriverTriggerSetting setting;
    driver->GetTriggerSetting(&setting);
    // Compared with the camera's current type, then re-read after the question. The post-trigger
    // frames and third field are kept in the write.
    if (code == setting.type || !MayLeaveRecording(device, Leave::kSetting))
        return;
    driver->GetTriggerSetting(&setting);
    if (driver->SetTriggerSetting({code, setting.postTriggerFrames, setting.third}) != 0) {
        OnDeviceUpdate();
        return;
    }
    // The group hears the new type as its numeric code.
    Send(device, kCmdTriggerType, true, code);
    NotifyDeviceLinks();
}

// The record mode is a page option: the list opens on m_recordModeOption instead of FillList's
// match by text.
void CRecordControlPage::OnRecordModeDropDown() {
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver || !m_recordModes.GetSafeHwnd())
        return;
    std::vector<std::string> modes;
    driver->GetRecordModes(&modes);
    QStringList texts;
    for (const std::string& mode : modes)
        texts << QString::fromStdString(mode);
    FillList(m_recordModes, texts);
    m_recordModes.SetCurSel(m_recordModeOption);
}

// Asks no question and makes no driver call: the option goes only with later params writes.
void CRecordControlPage::OnRecordModeCloseUp() {
    const int selection = ComboSelection(m_recordModes);
    if (selection >= 0)
        m_recordModeOption = selection;
    OnDeviceUpdate();
}

// Asks about the camera's memory first, then the group must accept kCmdLive. The camera then goes
// idle, becomes master and goes live.
void CRecordControlPage::OnLive() {
    CDevice* device = ActiveCamera();
    if (!device || !MayLeaveRecording(device, Leave::kMode) || !Send(device, kCmdLive))
        return;
    device->SetMode(kModeIdle);
    device->SetRole(kRoleMaster);
    device->SetMode(kModeLive);
    OnDeviceUpdate();
}

void CRecordControlPage::OnRecord() {
    CDevice* device = ActiveCamera();
    if (!device)
        return;
    // The question comes before the page touches the camera: No leaves it as it was.
    if (!MayLeaveRecording(device, Leave::kMode))
        return;
    // Master is set before the record command. Only a camera the group accepted, and that went
    // armed, makes the group read its master record state.
    device->SetRole(kRoleMaster);
    if (Send(device, kCmdRecord) && device->SetMode(kModeArmed) == 0) {
        // The group sees its device armed now and so hears when the recording ends, as do the
        // pages that show it.
        IDeviceCommandTarget* target = m_link.GetCommandTarget();
        // Uses the link's own target, or else one from the provider.
        if (!target && m_link.GetCommandTargetProvider())
            target = m_link.GetCommandTargetProvider()->GetCommandTarget();
        if (CRecordGroup* group = CRecordGroup::FromCommandTarget(target))
            group->GetMasterRecordState();
    }
    // The links are told whether or not arming worked, so the pages show the camera's real mode.
    NotifyDeviceLinks();
}

void CRecordControlPage::OnTriggerStop() {
    CDevice* device = ActiveCamera();
    // Sent with no device; when the group accepts, the active camera is triggered as Trig does.
    if (device && Send(nullptr, kCmdTriggerStop))
        OnTrig();
}

void CRecordControlPage::OnStop() {
    CDevice* device = ActiveCamera();
    // The group is told first; the camera stops and takes stopped mode only when the group
    // accepts.
    if (!device || !Send(nullptr, kCmdStop))
        return;
    device->Stop();
    device->SetMode(kModeStopped);
    OnDeviceUpdate();
}

void CRecordControlPage::OnTrig() {
    // Triggers without asking, then refreshes to show the camera's new state.
    if (CDevice* device = ActiveCamera()) {
        device->Trigger();
        OnDeviceUpdate();
    }
}

void CRecordControlPage::OnAbortRecord() {
    CDevice* device = ActiveCamera();
    // Live by another name: a recording the camera holds goes only with the user's Yes.
    if (!device || !MayLeaveRecording(device, Leave::kMode))
        return;
    device->SetRole(kRoleMaster);
    device->SetMode(kModeLive);
    OnDeviceUpdate();
}

// Renames through a dialog filled with the descriptor's name. On success the links update first,
// then the group hears kCmdRenamed.
void CRecordControlPage::OnDeviceName() {
    CDevice* device = ActiveCamera();
    if (!device)
        return;
    CDeviceDescriptor descriptor;
    device->GetDescriptor(&descriptor);
    CDlgTextInput dialog(this);
    dialog.SetPrompt(QStringLiteral("Device Name"),
                     QStringLiteral("Please enter the device name."));
    dialog.SetText(descriptor.m_name);
    if (dialog.DoModal() != IDOK || device->SetName(dialog.GetText()) != 0)
        return;
    NotifyDeviceLinks();
    Send(device, kCmdRenamed);
}

void CRecordControlPage::DisableAllControls() {
    static constexpr int kAll[] = {kClockSource,
                                   kFrameRate,
                                   1534,
                                   1009,
                                   1528,
                                   kCounter1,
                                   kCounter2,
                                   kResolution,
                                   kCustomResolution,
                                   kShutter,
                                   kCounter1Up,
                                   kCounter1Down,
                                   kCounter2Up,
                                   kCounter2Down,
                                   kTicksUp,
                                   kTicksDown,
                                   kFrameTime,
                                   kMaxFramesText,
                                   kExposureTicks,
                                   kTotalFramesText,
                                   1032,
                                   kMaxFrames,
                                   kBufferPosition,
                                   kBufferOptions,
                                   kTriggerType,
                                   kPreTrigger,
                                   kLive,
                                   kRecord,
                                   kTriggerStop,
                                   kStop,
                                   kSlide};
    // Used when there is no camera.
    for (int id : kAll)
        EnableItem(this, id, false);
}

// One path back to the camera's values, taken by handlers after a refusal or failure and by the
// timer.
void CRecordControlPage::OnDeviceUpdate() {
    Refresh();
}

void CRecordControlPage::UpdatePage() {
    OnDeviceUpdate();
}

// Reads every value from the camera and shows it, enabling each control by camera, mode and
// features. It returns at once while the page has no window.
void CRecordControlPage::Refresh() {
    if (!GetSafeHwnd())
        return;
    CDevice* device = ActiveCamera();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    const bool camera = driver != nullptr;
    // The mode buttons depend only on whether there is a camera.
    for (int id : {int(kLive), int(kRecord), int(kTriggerStop), int(kStop)})
        EnableItem(this, id, camera);
    if (!camera) {
        DisableAllControls();
        return;
    }
    const int mode = device->GetMode();
    // Armed means recording: the timer runs only then, so the page keeps following the camera.
    const bool recording = mode == kModeArmed;
    if (!recording)
        m_armedWatch.stop();
    else if (!m_armedWatch.isActive())
        m_armedWatch.start();
    const bool settable = !recording;

    // The clock and its counters.
    DriverRecordParams params;
    const bool haveParams = driver->GetRecordParams(&params) == 0;
    std::vector<std::string> sources;
    driver->GetClockSources(&sources);
    const int source = haveParams ? params.ClockSource() : -1;
    // The source name is shown only when its index lies in the source list.
    if (source >= 0 && source < static_cast<int>(sources.size()))
        SetFieldTextIfChanged(this, kClockSource, QString::fromStdString(sources[size_t(source)]),
                              true);
    SetFieldDouble(this, 1528, haveParams ? params.ClockFrequency() : 0, "%.0f", haveParams);
    SetFieldInt(this, kCounter1, haveParams ? params.Counter(1) : 0, haveParams);
    SetFieldInt(this, kCounter2, haveParams ? params.Counter(2) : 0, haveParams);
    int64_t ticks = 0;
    const bool haveTicks = driver->GetExposureTicks(&ticks) == 0;
    SetFieldTextIfChanged(this, kExposureTicks, QFormatC("%lld", static_cast<long long>(ticks)),
                          haveTicks);
    // Clock controls need a settable mode and the clock-source feature. Counters need the
    // record-counters feature, and the tick controls also need a successful tick read.
    const bool clockOn = settable && FeatureOn(device, CDevice::kFeatureClockSource);
    for (int id : {int(kClockSource), 1527, 1534, 1009, 1528})
        EnableItem(this, id, clockOn);
    const bool countersOn = settable && FeatureOn(device, CDevice::kFeatureRecordCounters);
    for (int id : {int(kCounter1), int(kCounter2), int(kCounter1Up), int(kCounter1Down),
                   int(kCounter2Up), int(kCounter2Down)})
        EnableItem(this, id, countersOn);
    for (int id : {int(kExposureTicks), int(kTicksUp), int(kTicksDown)})
        EnableItem(this, id, countersOn && haveTicks);

    // Rate, resolution, shutter and frames.
    double rate = 0;
    device->GetRecordRate(&rate);
    // Uses the same integer format as the rate list, so OnFrameRateCloseUp can compare texts.
    SetFieldTextIfChanged(this, kFrameRate, QFormatC("%d", static_cast<int>(rate)), true);
    int width = 0;
    int height = 0;
    const bool haveSize = device->GetResolution(&width, &height) == 0;
    SetFieldTextIfChanged(this, kResolution, QFormatC("%dx%d", width, height), haveSize);
    double exposure = 0;
    const bool haveExposure = driver->GetExposure(&exposure) == 0;
    SetFieldDouble(this, kShutter, exposure * 1000.0, "%4.3f", haveExposure);
    // Frame time is 1000 over the rate: 250 fps gives 4.000; without a rate it shows 0.
    SetFieldDouble(this, kFrameTime, rate > 0 ? 1000.0 / rate : 0.0, "%6.3f", rate > 0);
    int maxFrames = 0;
    const bool haveMax = driver->GetMaxFrames(&maxFrames) == 0;
    SetFieldInt(this, kMaxFramesText, maxFrames, haveMax);
    int total = 0;
    const bool haveTotal = driver->GetTotalFrames(&total) == 0;
    SetFieldInt(this, kTotalFramesText, total, haveTotal);
    int recorded = 0;
    const bool haveRecorded = driver->GetRecordedFrames(&recorded) == 0;
    SetFieldInt(this, 1032, recorded, haveRecorded);
    // The buffer position always shows 1/1.
    SetFieldTextIfChanged(this, kBufferPosition, QFormatC("%d/%d", 1, 1),
                          FeatureOn(device, CDevice::kFeatureBuffers));
    for (int id : {int(kFrameRate), int(kResolution), int(kCustomResolution), int(kShutter),
                   int(kFrameTime), int(kMaxFramesText), 1569, 1032, int(kBufferPosition),
                   int(kTotalFramesText), int(kMaxFrames)})
        EnableItem(this, id, settable);
    EnableItem(this, kBufferOptions, settable && FeatureOn(device, CDevice::kFeatureBuffers));

    // The trigger.
    DriverTriggerSetting trigger;
    driver->GetTriggerSetting(&trigger);
    const int m = maxFrames;
    // The slide position comes from the post-trigger frames: m 1000 with post 750 gives v 250 and
    // 25 %.
    const int v = m - trigger.postTriggerFrames;
    const double percent = m > 0 ? 100.0 * v / m : 0.0;
    SetFieldTextIfChanged(this, kPreTrigger, QFormatC("%.0f %%", percent), true);
    // Skipped while the user drags, so the drag is not overwritten.
    if (m_slideReleased) {
        if (!m_slide.IsEmpty()) {
            m_slide.SetStep(1);
            // The range is 1..m, and at least 1..1 when m is 0.
            m_slide.SetRange(1, std::max(m, 1));
            m_slide.SetPointerValue(1, v);
        }
        SetFieldDouble(this, kPercent, v, "%.0f", true);
        const SlideCounts counts = CountsAt(m, v, rate);
        SetFieldInt(this, kPostFrames, counts.post, true);
        SetFieldInt(this, kPreFrames, counts.pre, true);
        SetFieldDouble(this, kPostTime, counts.postTime, "%6.2f", true);
        SetFieldDouble(this, kPreTime, counts.preTime, "%6.2f", true);
    }
    SetFieldTextIfChanged(this, kTriggerType, TriggerTypeText(trigger.type, SubtypeOf(device)),
                          true);
    for (int id : {int(kPostTime), int(kPostFrames), int(kPreTime), int(kPreFrames), int(kPercent),
                   int(kPreTrigger), int(kTriggerType), int(kSlide)})
        EnableItem(this, id, settable);

    // Armed, the camera records with the settings it was armed with: every control of the
    // page's commands that would change them waits, a control added later as much.
    if (recording) {
        // Applied after every enable above, so it overrides them for each command that
        // ActsWhileArmed does not name.
        for (const PageCommand& command : Commands()) {
            if (!ActsWhileArmed(command.id))
                EnableItem(this, command.id, false);
        }
    }

    // The device's name and the frame time against the exposure.
    CDeviceDescriptor descriptor;
    device->GetDescriptor(&descriptor);
    SetFieldTextIfChanged(this, kDeviceName, descriptor.m_name, true);
    // Both values go in microseconds: 1e6 over the rate, and the exposure in seconds times 1e6.
    if (m_gauge.GetSafeHwnd() && rate > 0)
        m_gauge.SetValues(1e6 / rate, exposure * 1e6);
}
