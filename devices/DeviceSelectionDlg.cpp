/*
 * A dialog that lists the driver families. A scan fills a second list with the selected family's
 * devices, and OK accepts a selected device that no other window has attached. Each list row's
 * item data points at a CDeviceId owned by m_familyIds or m_deviceIds. Each list is cleared
 * together with its vector, so no row outlives the id it points at. The scan observer is one
 * static shared by every instance. The open-playback check's default comes from the settings
 * store, and the store is updated only when "remember" is ticked.
 */
#include "devices/DeviceSelectionDlg.h"

#include "devices/DeviceScan.h"
#include "devices/core/Device.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/OpenDeviceList.h"
#include "platform/com/ComVariant.h"
#include "platform/com/ISettingsStore.h"
#include "platform/framework/Button.h"
#include "platform/framework/ControlWidgets.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/WinApp.h"
#include "shell/DlgOptionsBaseTab_Cameras.h"

IMPLEMENT_DYNAMIC(CDeviceSelectionDlg, CDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CDeviceSelectionDlg, CDialog)
    ON_BN_CLICKED(CDeviceSelectionDlg::kScan, OnScan)
    ON_LBN_DBLCLK(CDeviceSelectionDlg::kFamilyList, OnScan)
    ON_LBN_DBLCLK(CDeviceSelectionDlg::kDeviceList, OnOK)
    ON_BN_CLICKED(CDeviceSelectionDlg::kOpenPlayback, OnCheckClicked)
    ON_BN_CLICKED(CDeviceSelectionDlg::kRemember, OnCheckClicked)
    ON_BN_CLICKED(CDeviceSelectionDlg::kButton1, OnButton1)
END_MESSAGE_MAP()
// clang-format on

namespace {

// Per-family switches of the settings; the program's own drivers are listed whatever they say.
constexpr auto& kFamilyCheckKeys = CDlgOptionsBaseTab_Cameras::kFamilyCheckKeys;
constexpr const char* kOpenPlaybackKey = CDlgOptionsBaseTab_Cameras::kOpenPlaybackKey;

// Because this is a function-local static, SetScanObserver changes the observer for every later
// scan in every dialog.
CDeviceSelectionDlg::ScanObserver& Observer() {
    static CDeviceSelectionDlg::ScanObserver observer;
    return observer;
}

// Settings are read or written only when the main window implements ISettingsStore. Otherwise the
// store is null and the settings steps are skipped.
ISettingsStore* Store() {
    return dynamic_cast<ISettingsStore*>(AfxGetMainWnd());
}

void Inform(const char* text, UINT icon) {
    AfxMessageBox(QString::fromLatin1(text), MB_OK | icon);
}

}  // namespace

CDeviceSelectionDlg::CDeviceSelectionDlg(CWnd* pParentWnd)
    : CDialog(IDD_DEVICE_SELECTION, pParentWnd) {}

CDeviceSelectionDlg::~CDeviceSelectionDlg() = default;

void CDeviceSelectionDlg::SetScanObserver(ScanObserver observer) {
    Observer() = std::move(observer);
}

void CDeviceSelectionDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kFamilyList, m_familyList);
    DDX_Control(pDX, kDeviceList, m_deviceList);
    DDX_Check(pDX, kOpenPlayback, m_openPlayback);
    DDX_Check(pDX, kRemember, m_remember);
}

BOOL CDeviceSelectionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (ISettingsStore* store = Store()) {
        for (const char* key : kFamilyCheckKeys) {
            CComVariant answer;
            store->GetSetting(QString::fromLatin1(key), &answer, -1);
        }
        CComVariant openPlayback;
        store->GetSetting(QString::fromLatin1(kOpenPlaybackKey), &openPlayback, -1);
        // The default changes only when a stored value exists and converts to an integer;
        // otherwise it stays 1.
        if (openPlayback.vt != VT_EMPTY && openPlayback.ChangeType(VT_I4) == S_OK)
            m_openPlaybackDefault = openPlayback.lVal;
    }
    // Clearing first keeps a second initialization from leaving rows whose ids were freed.
    ClearFamilies();
    for (const DriverFamilyInfo& family : DriverLoader::ListFamilies()) {
        const int row = m_familyList.AddString(family.name);
        // Each id lives in its own heap object, so its address, stored as item data, survives the
        // vector's growth.
        m_familyIds.push_back(std::make_unique<CDeviceId>(family.type, family.subtype, -1));
        m_familyList.SetItemData(row, reinterpret_cast<uintptr_t>(m_familyIds.back().get()));
    }
    // The list keeps the drivers' order; a caller that wants one kind finds its first family
    // chosen.
    int first = 0;
    // For example, with kind 3 and families of types 2 and 3 in rows 0 and 1, row 1 is selected. A
    // kind of 0 skips the search and selects row 0.
    for (int row = 0; m_deviceKind > 0 && row < m_familyList.GetCount(); ++row) {
        const auto* family = reinterpret_cast<const CDeviceId*>(m_familyList.GetItemData(row));
        if (family && family->m_type == m_deviceKind) {
            first = row;
            break;
        }
    }
    if (m_familyList.GetCount() > 0)
        m_familyList.SetCurSel(first);
    return TRUE;
}

void CDeviceSelectionDlg::ClearFamilies() {
    // The window check lets this run before the list exists; the ids are freed only after the rows
    // that point at them are gone.
    if (m_familyList.GetSafeHwnd())
        m_familyList.ResetContent();
    m_familyIds.clear();
}

void CDeviceSelectionDlg::ClearDevices() {
    if (m_deviceList.GetSafeHwnd())
        m_deviceList.ResetContent();
    m_deviceIds.clear();
    m_rowValues.clear();
}

// Copies the two check boxes into m_openPlayback and m_remember as soon as either is clicked.
void CDeviceSelectionDlg::OnCheckClicked() {
    UpdateData(TRUE);
}

void CDeviceSelectionDlg::OnScan() {
    // Each scan starts from an empty device list, including the ids and row values that belong to
    // it.
    ClearDevices();
    const int familyRow = m_familyList.GetCurSel();
    if (familyRow < 0) {
        // Without a driver no family is listed, and so no device can be found.
        if (m_familyList.GetCount() == 0)
            Inform("No available devices found.", MB_ICONINFORMATION);
        return;
    }
    const auto* family = reinterpret_cast<const CDeviceId*>(m_familyList.GetItemData(familyRow));
    // The observer is called after each scanned device and can cancel the scan between devices.
    for (const ScannedDevice& device : DeviceScan::ScanFamily(*family, Observer())) {
        const int row = m_deviceList.AddString(device.text);
        // m_rowValues gets one entry per added row, kept in step with m_deviceIds.
        m_rowValues.push_back(-1);
        m_deviceIds.push_back(std::make_unique<CDeviceId>(device.id));
        m_deviceList.SetItemData(row, reinterpret_cast<uintptr_t>(m_deviceIds.back().get()));
    }
    if (m_deviceList.GetCount() == 0) {
        Inform("No available devices found.", MB_ICONINFORMATION);
        return;
    }
    // Only families of subtype 19 or 21 enable the two check boxes and take the stored default.
    // Every other family clears both boxes and disables them.
    const bool playbackFamily = family->m_subtype == 19 || family->m_subtype == 21;
    if (playbackFamily) {
        m_openPlayback = m_openPlaybackDefault;
    } else {
        m_openPlayback = 0;
        m_remember = 0;
    }
    for (int id : {kOpenPlayback, kRemember})
        if (CWnd* check = GetDlgItem(id))
            check->EnableWindow(playbackFamily);
    UpdateData(FALSE);
}

void CDeviceSelectionDlg::RefuseAttached(const QString& deviceName) {
    AfxMessageBox(QString::fromLatin1(kDeviceInUse), MB_OK | MB_ICONWARNING,
                  deviceName + QStringLiteral(" is attached to another window; a device has one "
                                              "window at a time."));
}

void CDeviceSelectionDlg::OnOK() {
    // Reset first, so a refused attempt does not leave an earlier row as the choice.
    m_chosenRow = -1;
    const int row = m_deviceList.GetCurSel();
    if (row < 0) {
        Inform("You must select a hardware family and available device before proceeding.",
               MB_ICONINFORMATION);
        return;
    }
    // The id is copied by value here, because the ClearDevices call below frees the object that
    // the item data points at.
    m_chosenRow = m_rowValues[static_cast<size_t>(row)];
    m_chosen = *reinterpret_cast<const CDeviceId*>(m_deviceList.GetItemData(row));
    // A positive owner flag means another window holds the device. The refusal names the open
    // device if it is found, and otherwise uses the row's text.
    if (OpenDevices::GetOwnerFlagById(m_chosen) > 0) {
        const CDevice* attached = OpenDevices::FindOpenDeviceById(m_chosen);
        RefuseAttached(attached ? attached->GetName() : m_deviceList.GetText(row));
        return;
    }
    // The check boxes are read before the lists are cleared, so m_openPlayback and m_remember hold
    // the user's final state.
    UpdateData(TRUE);
    ClearDevices();
    ClearFamilies();
    // Only the open-playback choice is stored. The next OnInitDialog reads it back as the default.
    if (m_remember)
        if (ISettingsStore* store = Store())
            store->SetSetting(QString::fromLatin1(kOpenPlaybackKey),
                              CComVariant(LONG(m_openPlayback)), -1);
    // m_result is the value GetResult reports; it stays -1 until OK or Cancel ends the dialog.
    m_result = IDOK;
    EndDialog(IDOK);
}

void CDeviceSelectionDlg::OnCancel() {
    ClearDevices();
    ClearFamilies();
    m_result = IDCANCEL;
    EndDialog(IDCANCEL);
}
