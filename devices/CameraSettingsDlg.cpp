/*
 * Shows a camera's settings and gives them back to it. ShowDeviceValues reads the camera into
 * m_values, asks the driver for its rate and resolution lists, and fills the controls; the list
 * vectors and the combo rows share one order, so a combo index is also a vector index. OK copies
 * m_values, lays the edited fields over it, and asks before leaving a recording. It then applies
 * the values, reads the camera back and compares. Any value the camera did not keep is reported,
 * and the controls are filled again from the camera.
 */
#include "devices/CameraSettingsDlg.h"

#include "devices/core/Device.h"
#include "devices/core/RecordGroup.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/IPrompter.h"
#include "platform/wintypes/CLocale.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CCameraSettingsDlg, CDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CCameraSettingsDlg, CDialog)
    ON_CBN_SELCHANGE(CCameraSettingsDlg::kResolution, OnResolutionChosen)
END_MESSAGE_MAP()
// clang-format on

namespace {

// The trigger types in the order of the trigger list.
const char* const kTriggerNames[] = {"Software", "DIO Input", "Video Trigger"};
// A second of exposure: no camera of ours exposes longer.
constexpr double kMaxExposureUs = 1e6;

// Index of value in list, appended when the camera's list lacks it.
template <class T>
int IndexIn(std::vector<T>& list, const T& value) {
    // Appending makes sure the camera's present value always has a row, so the selection is never
    // left empty. For example, rates {30, 60} with a present rate of 50 become {30, 60, 50}, and
    // 50 gets index 2. With no driver the list starts empty, and the present value becomes row 0.
    const auto found = std::find(list.begin(), list.end(), value);
    if (found != list.end())
        return static_cast<int>(found - list.begin());
    list.push_back(value);
    return static_cast<int>(list.size()) - 1;
}

// A type outside the three names is shown as its number; for example, 5 gives "5".
QString TriggerName(int type) {
    return type >= 0 && type < int(std::size(kTriggerNames))
               ? QString::fromLatin1(kTriggerNames[type])
               : QString::number(type);
}

QString SizeText(int width, int height) {
    return QFormatC("%d x %d", width, height);
}

// The end of a refusal's line: what the camera offers, when it says.
QString Offered(const QStringList& entries) {
    // {"30", "60"} gives "; it offers 30, 60."; an empty list gives just ".".
    return (entries.isEmpty() ? QString() : QStringLiteral("; it offers ") + entries.join(", ")) +
           QLatin1Char('.');
}

}  // namespace

CCameraSettingsDlg::CCameraSettingsDlg(CDevice& device, CWnd* pParentWnd)
    : CDialog(kTemplate, pParentWnd), m_device(device) {}

void CCameraSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kRate, m_rateList);
    DDX_Control(pDX, kResolution, m_sizeList);
    DDX_Control(pDX, kTrigger, m_triggerList);
    // The indices go both ways between the combos and m_rateIndex/m_sizeIndex. These index m_rates
    // and m_sizes, because ShowDeviceValues fills each combo in vector order.
    DDX_CBIndex(pDX, kRate, m_rateIndex);
    DDX_CBIndex(pDX, kResolution, m_sizeIndex);
    DDX_CBIndex(pDX, kTrigger, m_trigger);
    DDX_Text(pDX, kExposure, m_exposureUs);
    // The dialog works in microseconds, while the camera values hold nanoseconds.
    DDV_MinMaxDouble(pDX, m_exposureUs, 0.0, kMaxExposureUs);
    DDX_Text(pDX, kPostTrigger, m_postTrigger);
    // No more frames after the trigger than a recording holds at the chosen resolution: the
    // camera could not arm.
    const int frames = FramesAt(m_sizeIndex);
    // A count of 0 or less means there is no known limit, so INT_MAX lifts the upper bound. The
    // resolution index is exchanged above this line, so in the save direction FramesAt sees the
    // row just chosen.
    DDV_MinMaxInt(pDX, m_postTrigger, 0, frames > 0 ? frames : INT_MAX);
}

// The driver's answer for that width and height counts only when the call returns 0. A missing
// driver, an index outside the list or a failed call all fall back to the camera's m_maxFrames.
int CCameraSettingsDlg::FramesAt(int sizeIndex) const {
    int frames = 0;
    IDriverDevice* driver = m_device.Driver();
    if (driver && sizeIndex >= 0 && sizeIndex < static_cast<int>(m_sizes.size()) &&
        driver->GetMaxFramesAt(m_sizes[static_cast<size_t>(sizeIndex)].first,
                               m_sizes[static_cast<size_t>(sizeIndex)].second, &frames) == 0)
        return frames;
    return m_values.m_maxFrames;
}

void CCameraSettingsDlg::OnResolutionChosen() {
    // This reads the combo's live selection, not m_sizeIndex, which only changes on UpdateData.
    SetDlgItemText(kMemory, QFormatC("Frames in memory: %d", FramesAt(m_sizeList.GetCurSel())));
}

BOOL CCameraSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The trigger rows are added once here. ShowDeviceValues resets only the rate and size lists,
    // so running it again adds no duplicate trigger rows.
    for (const char* name : kTriggerNames)
        m_triggerList.AddString(QString::fromLatin1(name));
    ShowDeviceValues();
    return TRUE;
}

void CCameraSettingsDlg::ShowDeviceValues() {
    // Reading first lets IndexIn find, or add, the camera's present rate and size.
    m_values.ReadFrom(m_device);
    m_rates.clear();
    m_sizes.clear();
    if (IDriverDevice* driver = m_device.Driver()) {
        driver->GetRateList(&m_rates);
        driver->GetResolutionList(&m_sizes);
    }
    m_rateIndex = IndexIn(m_rates, m_values.m_recordRate);
    m_sizeIndex = IndexIn(m_sizes, std::make_pair(m_values.m_width, m_values.m_height));
    m_rateList.ResetContent();
    for (double rate : m_rates)
        m_rateList.AddString(QFormatC("%g", rate));
    m_sizeList.ResetContent();
    for (const auto& [width, height] : m_sizes)
        m_sizeList.AddString(SizeText(width, height));
    // A stored trigger type outside the rows is shown as the nearest row; for example, 7 shows as
    // row 2 and -1 as row 0.
    m_trigger = std::clamp(m_values.m_triggerType, 0, int(std::size(kTriggerNames)) - 1);
    // For example, 2500000 ns is shown as 2500 us.
    m_exposureUs = static_cast<double>(m_values.m_exposureNs) / 1000.0;
    m_postTrigger = m_values.m_postTriggerFrames;
    // This must come after the lists are filled, or the combos would have no rows for the indices
    // to select.
    UpdateData(FALSE);
    OnResolutionChosen();
}

void CCameraSettingsDlg::OnOK() {
    // If a range check fails, for example an exposure above 1e6 us, the exchange stops and the
    // dialog stays open unchanged.
    if (!UpdateData(TRUE))
        return;
    CDlgOptionsBaseTab_Camera wanted;
    // Copying first keeps every field the dialog does not edit at the camera's value.
    wanted.CopyFrom(m_values);
    // An index of -1 means nothing is selected, so the camera's value is kept.
    if (m_rateIndex >= 0)
        wanted.m_recordRate = m_rates[static_cast<size_t>(m_rateIndex)];
    if (m_sizeIndex >= 0) {
        wanted.m_width = m_sizes[static_cast<size_t>(m_sizeIndex)].first;
        wanted.m_height = m_sizes[static_cast<size_t>(m_sizeIndex)].second;
    }
    // For example, 2.5 us becomes 2500 ns.
    wanted.m_exposureNs = std::llround(m_exposureUs * 1000.0);
    wanted.m_triggerType = m_trigger;
    wanted.m_postTriggerFrames = m_postTrigger;
    // An exposure difference under 1000 ns is not a change; this is the same threshold the refusal
    // test below uses.
    const bool changed = wanted.m_recordRate != m_values.m_recordRate ||
                         wanted.m_width != m_values.m_width ||
                         wanted.m_height != m_values.m_height ||
                         std::llabs(wanted.m_exposureNs - m_values.m_exposureNs) >= 1000 ||
                         wanted.m_triggerType != m_values.m_triggerType ||
                         wanted.m_postTriggerFrames != m_values.m_postTriggerFrames;
    // New settings take the camera out of the recording it holds: not without the question.
    // No keeps the recording and shows the camera's own values again.
    if (changed && !CRecordGroup::MayLeaveRecording({&m_device})) {
        ShowDeviceValues();
        return;
    }
    // After applying, the camera is read back so each value can be compared with what was asked.
    wanted.ApplyTo(m_device);

    CDlgOptionsBaseTab_Camera taken;
    taken.ReadFrom(m_device);
    // Each refused setting is named in the message; the detail gives, per setting, what was
    // asked, what the camera kept and what it allows.
    IDriverDevice* driver = m_device.Driver();
    const QString camera = m_device.GetName();
    QStringList refused;
    QStringList detail;
    if (taken.m_recordRate != wanted.m_recordRate) {
        refused << QStringLiteral("record rate");
        std::vector<double> rates;
        QStringList offered;
        // The offered lists are asked for after applying, so they are what the camera offers now.
        // A missing driver or a non-zero return leaves the list empty, and the line ends with just
        // ".".
        if (driver && driver->GetRateList(&rates) == 0)
            for (double rate : rates)
                offered << QFormatC("%g", rate);
        detail << camera +
                      QFormatC(" did not take the record rate %g and keeps %g", wanted.m_recordRate,
                               taken.m_recordRate) +
                      Offered(offered);
    }
    if (taken.m_width != wanted.m_width || taken.m_height != wanted.m_height) {
        refused << QStringLiteral("resolution");
        std::vector<std::pair<int, int>> sizes;
        QStringList offered;
        if (driver && driver->GetResolutionList(&sizes) == 0)
            for (const auto& [width, height] : sizes)
                offered << SizeText(width, height);
        detail << camera +
                      QStringLiteral(" did not take the resolution %1 and keeps %2")
                          .arg(SizeText(wanted.m_width, wanted.m_height),
                               SizeText(taken.m_width, taken.m_height)) +
                      Offered(offered);
    }
    // Cameras keep exposures to their own step; within a microsecond it is taken.
    if (std::llabs(taken.m_exposureNs - wanted.m_exposureNs) >= 1000) {
        refused << QStringLiteral("exposure");
        double shortest = 0;
        double longest = 0;
        QString line = camera + QFormatC(" did not take an exposure of %g us and keeps %g us",
                                         wanted.m_exposureNs / 1000.0, taken.m_exposureNs / 1000.0);
        if (driver && driver->GetExposureRange(&shortest, &longest) == 0)
            line += QFormatC("; it takes %g to %g us", shortest * 1e6, longest * 1e6);
        detail << line + QLatin1Char('.');
    }
    // The trigger type and the frames after it are reported as one refused setting.
    if (taken.m_triggerType != wanted.m_triggerType ||
        taken.m_postTriggerFrames != wanted.m_postTriggerFrames) {
        refused << QStringLiteral("trigger");
        detail << camera + QStringLiteral(
                               " did not take the trigger %1 with %2 frames after it and "
                               "keeps %3 with %4; it records at most %5 frames.")
                               .arg(TriggerName(wanted.m_triggerType))
                               .arg(wanted.m_postTriggerFrames)
                               .arg(TriggerName(taken.m_triggerType))
                               .arg(taken.m_postTriggerFrames)
                               .arg(taken.m_maxFrames);
    }
    if (!refused.isEmpty()) {
        AfxMessageBox(QStringLiteral("The camera did not take these settings: %1.\nIt keeps the "
                                     "values shown now.")
                          .arg(refused.join(QStringLiteral(", "))),
                      MB_OK | MB_ICONWARNING, detail.join(QLatin1Char('\n')));
        // The controls are filled again from the camera, so the user sees the values it kept, and
        // the dialog stays open.
        ShowDeviceValues();
        return;
    }
    // The dialog closes only when every setting was taken.
    EndDialog(IDOK);
}
