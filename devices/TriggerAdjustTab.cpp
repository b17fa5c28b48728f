/*
 * Shows and edits the trigger of the camera in front: the frames recorded before and after the
 * trigger, their times, and the trigger type. A poll timer, the group callbacks and the command UI
 * update all run Refresh. Refresh reads the device into a Reading and fills the fields, the slide
 * and the percentage button. A mouse-down on the slide stops refreshes for the length of a drag,
 * during which tracking shows the counts the drag would give. Release writes the new post-trigger
 * count to the driver and the device. The type combo is rebuilt from the device's features on each
 * drop-down and writes the chosen type on close-up.
 */
#include "devices/TriggerAdjustTab.h"

#include "devices/CamView.h"
#include "devices/DeviceCommand.h"
#include "devices/IDeviceViewFinder.h"
#include "devices/core/Device.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComVariant.h"
#include "platform/controls/SlideControl.h"
#include "platform/framework/Button.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/IPrompter.h"
#include "platform/wintypes/CLocale.h"
#include "shell/SliderNumberDlg.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CTriggerAdjustTab, CTabDlg)

BEGIN_MESSAGE_MAP(CTriggerAdjustTab, CTabDlg)
ON_WM_DESTROY()
ON_CONTROL(CBN_DROPDOWN, CTriggerAdjustTab::kTriggerType, OnTriggerTypeDropDown)
ON_CONTROL(CBN_CLOSEUP, CTriggerAdjustTab::kTriggerType, OnTriggerTypeCloseUp)
ON_BN_CLICKED(CTriggerAdjustTab::kPreTriggerButton, OnPreTriggerCount)
ON_UPDATE_COMMAND_UI(CTriggerAdjustTab::kFirstDeviceText, OnUpdateFirstDevice)
END_MESSAGE_MAP()

namespace {

// Cameras of these subtypes name their trigger edges after their inputs.
bool NamesEdgesByInput(int subtype) {
    // Only these three subtypes get the input names; any other subtype, including -1, gets the
    // plain names.
    return subtype == 3 || subtype == 14 || subtype == 15;
}

constexpr const char* kPreTriggerTitle = "Pre-Trigger";
constexpr const char* kPreTriggerPrompt =
    "Enter desired Pre-Trigger Count\n(including Trigger Frame)";

}  // namespace

// The timer runs Refresh every kPollPeriod once OnInitDialog gives it the widget to watch.
CTriggerAdjustTab::CTriggerAdjustTab(CWnd* pParentWnd)
    : CTabDlg(kTriggerAdjustTabTemplate, pParentWnd),
      m_events(kPollPeriod, [this] { Refresh(); }) {}

CTriggerAdjustTab::~CTriggerAdjustTab() {
    m_slideEvents.Disconnect();
}

void CTriggerAdjustTab::SetGroupProvider(IDeviceCommandTargetProvider* provider) {
    SetProvider(provider);
    m_link.SetCommandTargetProvider(provider);
}

void CTriggerAdjustTab::DoDataExchange(CDataExchange* pDX) {
    CTabDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kSlide, m_slide);
    DDX_Control(pDX, kTriggerType, m_triggerType);
}

BOOL CTriggerAdjustTab::OnInitDialog() {
    CTabDlg::OnInitDialog();
    m_slideEvents.Connect(m_slide, [this](DISPID event, int, double value) {
        if (event == CSlideControl::kEventValueChanging)
            OnSlideTracking(value);
        else if (event == CSlideControl::kEventMouseDown)
            OnSlideMouseDown();
        else if (event == CSlideControl::kEventMouseUp)
            OnSlideMouseUp();
    });
    m_events.Watch(GetQWidget());
    Refresh();
    return TRUE;
}

void CTriggerAdjustTab::OnDestroy() {
    m_slideEvents.Disconnect();
    CTabDlg::OnDestroy();
}

QString CTriggerAdjustTab::TriggerTypeText(int code, int subtype, const QString& unchanged) {
    static const char* const kPlain[] = {"Rising Edge", "Falling Edge", "Rising Or Falling",
                                         "Record On High", "Record On Low"};
    static const char* const kByInput[] = {"TTL Logic - Rising", "Hand Switch - Falling", "Default",
                                           "Record On High", "Record On Low"};
    // Codes 1 to 5 index the tables, and any other code keeps the text already shown. For example,
    // code 2 with subtype 14 gives "Hand Switch - Falling".
    if (code < 1 || code > 5)
        return unchanged;
    return QString::fromLatin1((NamesEdgesByInput(subtype) ? kByInput : kPlain)[code - 1]);
}

CDevice* CTriggerAdjustTab::FindDevice() const {
    if (!GetGroup() || !m_finder)
        return nullptr;
    int kind = IDeviceViewFinder::kOtherView;
    CView* view = m_finder->GetActiveDeviceView(&kind, nullptr);
    // Only a camera view yields a device; with any other view in front, Refresh leaves everything
    // as it is.
    auto* camera = kind == IDeviceViewFinder::kCameraView ? dynamic_cast<CCamView*>(view) : nullptr;
    return camera ? camera->GetDevice() : nullptr;
}

bool CTriggerAdjustTab::Read(CDevice* device, Reading* reading) const {
    if (!device)
        return false;
    device->GetType(&reading->type);
    device->GetSubtype(&reading->subtype);
    reading->mode = device->GetMode();
    device->GetRecordRate(&reading->rate);
    if (IDriverDevice* driver = device->Driver()) {
        int divisor = 1;
        if (driver->GetPointsPerFrame(&divisor) == 0)
            reading->divisor = divisor;
        driver->GetMaxFrames(&reading->maxFrames);
        driver->GetTriggerSetting(&reading->trigger);
    }
    // A divisor below 1 becomes 1, so the divisions by k in ShowCounts never divide by zero.
    if (reading->divisor < 1)
        reading->divisor = 1;
    return true;
}

// p counts the frames from the trigger frame to the end, so pre-trigger is m - p and post-trigger
// is p - 1. With m = 1000 and p = 100 that gives 900 and 99; a data card with k = 10 shows 90 and
// 9.
void CTriggerAdjustTab::ShowCounts(const Reading& reading, int p) {
    const int m = reading.maxFrames;
    const int k = reading.divisor;
    int pre = m - p;
    int post = p - 1;
    const bool dataDevice = reading.type == kDeviceTypeDataCard;
    if (dataDevice) {
        pre /= k;
        post /= k;
    }
    SetFieldInt(this, kPreFrames, pre, true);
    SetFieldInt(this, kPostFrames, post, true);
    if (dataDevice) {
        SetFieldInt(this, kPreSamples, (m - p) - (m - p) / k + 1, true);
        SetFieldInt(this, kPostSamples, p - 1, true);
    } else {
        // Cameras have no samples, so both sample fields show a dash.
        SetFieldTextIfChanged(this, kPreSamples, QStringLiteral("-"), true);
        SetFieldTextIfChanged(this, kPostSamples, QStringLiteral("-"), true);
    }
    const double r = reading.rate;
    // At a rate of 500 the same example gives 1.80 s and 0.20 s; a rate of zero shows 0.00.
    SetFieldDouble(this, kPreTime, r > 0 ? (m - p) / r : 0.0, "%6.2f", true);
    SetFieldDouble(this, kPostTime, r > 0 ? (p - 1) / r : 0.0, "%6.2f", true);
}

void CTriggerAdjustTab::Refresh() {
    Reading reading;
    if (!Read(FindDevice(), &reading))
        return;
    // While the slide is held its drag shows the counts; disabling it then would lose the
    // release that ends the drag.
    if (!m_released)
        return;
    // Only an armed or live device shows its trigger. In any other mode the type, the button and
    // the slide are disabled and the fields are left untouched.
    const bool running = reading.mode == kModeArmed || reading.mode == kModeLive;
    const int controls[] = {kTriggerType, kPreTriggerButton, kSlide};
    if (!running) {
        for (int id : controls)
            EnableItem(this, id, false);
        return;
    }
    const int m = reading.maxFrames;
    const int p = reading.trigger.postTriggerFrames;
    ShowCounts(reading, p);
    // The pre-trigger share of the memory: m = 1000 and p = 100 give 90; with m = 0 it reads 100.
    const double percent = m > 0 ? 100.0 - 100.0 * p / m : 100.0;
    SetFieldDouble(this, kPercent, percent, "%.0f", true);
    SetFieldTextIfChanged(this, kPreTriggerButton, QFormatC("%.0f %%", percent), true);
    if (!m_slide.IsEmpty()) {
        m_slide.SetStep(1);
        m_slide.SetRange(1, m);
        // The pointer stands at the trigger frame counted from the start, 901 in the example.
        // Tracking and release turn it back into p = m - value + 1.
        m_slide.SetPointerValue(1, m - p + 1);
    }
    if (CWnd* combo = GetDlgItem(kTriggerType)) {
        // The current text is the fallback, so an unknown trigger code leaves the box as it is.
        const QString text = combo->GetWindowText();
        SetFieldTextIfChanged(this, kTriggerType,
                              TriggerTypeText(reading.trigger.type, reading.subtype, text), true);
    }
    // Armed, the camera records with the trigger it was armed with: the fields show it, the
    // controls wait.
    for (int id : controls)
        EnableItem(this, id, reading.mode == kModeLive);
}

void CTriggerAdjustTab::OnGroupClosed() {
    for (int id : {int(kTriggerType), int(kPreTriggerButton), int(kSlide)})
        EnableItem(this, id, false);
}

void CTriggerAdjustTab::OnGroupChanged() {
    Refresh();
}

void CTriggerAdjustTab::OnUpdateFirstDevice(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    Refresh();
}

int CTriggerAdjustTab::BuildTriggerTypeList(int* codes, int capacity) {
    CDevice* device = FindDevice();
    if (!device || !codes || capacity <= 0)
        return 0;
    int handle = -1;
    int subtype = -1;
    device->GetHandle(&handle);
    device->GetSubtype(&subtype);
    VARIANT answer{};
    int queried = 0;
    // A non-empty answer that converts to a nonzero integer selects the edge-only list. A failed
    // command, an empty answer or a failed conversion all count as 0.
    if (SendDeviceCommand(m_link, handle, subtype, kCmdTriggerChanged, VT_R8, 0.0, nullptr,
                          &answer) == 0 &&
        answer.vt != VT_EMPTY) {
        VARIANT converted{};
        if (SUCCEEDED(VariantChangeType(&converted, &answer, 0, VT_I4)))
            queried = static_cast<int>(converted.lVal);
    }
    VariantClear(&answer);
    const auto on = [device](int feature) {
        int value = 0;
        device->GetFeatureOn(feature, &value);
        return value != 0;
    };
    int count = 0;
    const auto add = [&](int code) {
        // Codes beyond capacity are dropped, so the count never exceeds capacity.
        if (count < capacity)
            codes[count++] = code;
    };
    if (queried) {
        if (on(CDevice::kFeatureRisingEdge))
            add(kTriggerRisingEdge);
        if (on(CDevice::kFeatureFallingEdge))
            add(kTriggerFallingEdge);
    } else if (!on(CDevice::kFeatureEdgeTrigger) && on(CDevice::kFeatureLevelTrigger)) {
        // A device with level triggering but no edge triggering gets the two record-on-level types
        // instead of the edges.
        add(kTriggerRecordOnHigh);
        add(kTriggerRecordOnLow);
    } else {
        if (on(CDevice::kFeatureRisingEdge))
            add(kTriggerRisingEdge);
        if (on(CDevice::kFeatureFallingEdge))
            add(kTriggerFallingEdge);
        if (on(CDevice::kFeatureEitherEdge))
            add(kTriggerEitherEdge);
    }
    return count;
}

void CTriggerAdjustTab::OnTriggerTypeDropDown() {
    CComboBox* combo = &m_triggerType;
    if (!combo->GetSafeHwnd())
        return;
    m_codeCount = BuildTriggerTypeList(m_codes.data(), kMaxTriggerTypes);
    // The box keeps naming the device's type until the user chooses one of the list.
    const QString shown = combo->GetWindowText();
    combo->ResetContent();
    for (int i = 0; i < m_codeCount; ++i)
        combo->AddString(TriggerTypeText(m_codes[static_cast<size_t>(i)], -1, QString()));
    // The entries use subtype -1, so they carry the plain names. Clearing the selection and
    // restoring the old text keeps the box naming the device's current type.
    combo->SetCurSel(-1);
    combo->SetWindowText(shown);
}

void CTriggerAdjustTab::OnTriggerTypeCloseUp() {
    const int selection = m_triggerType.GetSafeHwnd() ? m_triggerType.GetCurSel() : -1;
    // Nothing chosen, or a choice the last list did not hold.
    if (selection < 0 || selection >= m_codeCount)
        return;
    CDevice* device = FindDevice();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver)
        return;
    const int code = m_codes[static_cast<size_t>(selection)];
    DriverTriggerSetting setting;
    driver->GetTriggerSetting(&setting);
    // Only the type changes; the post-trigger count is kept, and the third field is -1 as in every
    // write of this tab.
    driver->SetTriggerSetting({code, setting.postTriggerFrames, -1});
    int handle = -1;
    int subtype = -1;
    device->GetHandle(&handle);
    device->GetSubtype(&subtype);
    SendDeviceCommand(m_link, handle, subtype, kCmdTriggerType, VT_I4, code);
    Refresh();
}

void CTriggerAdjustTab::WriteTrigger(CDevice* device, const DriverTriggerSetting& setting,
                                     int code) {
    device->Driver()->SetTriggerSetting(setting);
    int handle = -1;
    int subtype = -1;
    device->GetHandle(&handle);
    device->GetSubtype(&subtype);
    SendDeviceCommand(m_link, handle, subtype, code, VT_R8, 0.0);
}

void CTriggerAdjustTab::OnSlideTracking(double value) {
    Reading reading;
    if (!Read(FindDevice(), &reading))
        return;
    const int m = reading.maxFrames;
    // Inverts the slide's pointer mapping: value 901 with m = 1000 gives p = 100.
    const int p = m - static_cast<int>(value) + 1;
    ShowCounts(reading, p);
    // During the drag the percentage field shows a dash, while the button shows the drag's share.
    SetFieldTextIfChanged(this, kPercent, QStringLiteral("-"), true);
    const double percent = m > 0 ? 100.0 - 100.0 * p / m : 100.0;
    SetFieldTextIfChanged(this, kPreTriggerButton, QFormatC("%.0f %%", percent), true);
}

void CTriggerAdjustTab::OnSlideMouseDown() {
    // While this is 0, Refresh returns before touching any field or control.
    m_released = 0;
}

void CTriggerAdjustTab::OnSlideMouseUp() {
    // Released whatever happens below: a held flag would stop every refresh for good.
    m_released = 1;
    CDevice* device = FindDevice();
    Reading reading;
    double value = 0.0;
    if (!Read(device, &reading) || !device->Driver() || FAILED(m_slide.GetPointerValue(1, &value)))
        return;
    const int m = reading.maxFrames;
    const int p = reading.trigger.postTriggerFrames;
    int wanted = m - static_cast<int>(value) + 1;
    // A single step of the slide moves the trigger by about a hundredth of the memory.
    const int jump = static_cast<int>(0.01 * m + 0.99);
    // A move of exactly one frame becomes a jump. From p = 100 with m = 1000, wanted 101 becomes
    // 110 and wanted 99 becomes 91.
    if (wanted - p == 1)
        wanted = p + jump;
    else if (p - wanted == 1)
        wanted = p - jump + 1;
    // The step can jump past either end; the device takes at most the m frames the page counts
    // (no frame before the trigger) and at least the trigger frame.
    wanted = std::clamp(wanted, 1, std::max(m, 1));
    WriteTrigger(device, {reading.trigger.type, wanted, -1}, kCmdCheckTrigger);
    Refresh();
}

void CTriggerAdjustTab::OnPreTriggerCount() {
    CDevice* device = FindDevice();
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    if (!driver)
        return;
    int m = 0;
    // A nonzero return leaves the memory size unknown, so the user is told and nothing is written.
    if (driver->GetMaxFrames(&m) != 0) {
        AfxMessageBox(QString::fromLatin1(kMaxFramesError));
        return;
    }
    DriverTriggerSetting setting;
    driver->GetTriggerSetting(&setting);
    CSliderNumberDlg dialog(IDD_JPEG_QUALITY, this);
    dialog.SetParameters(QString::fromLatin1(kPreTriggerTitle),
                         QString::fromLatin1(kPreTriggerPrompt), 0, m - 1, -1, 1);
    // The dialog edits the pre-trigger count m - p within 0 to m - 1. Entering 900 with m = 1000
    // writes p = 100.
    dialog.SetValue(m - setting.postTriggerFrames);
    if (dialog.DoModal() != IDOK)
        return;
    WriteTrigger(device, {setting.type, m - dialog.GetValue(), -1}, kCmdTriggerChanged);
    // Set here as well, so a slide press whose release never arrived stops holding back the
    // refreshes.
    m_released = 1;
    Refresh();
}
