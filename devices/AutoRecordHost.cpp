/*
 * Hosts an auto-record run. The constructor builds a record group that borrows its devices, an
 * auto-download controller over that group and a busy box. Run fills the group from the open
 * cameras and data cards, shows the modal auto-record dialog with the controller, and polls the
 * group's state on a timer while the dialog is up. Each poll refreshes the master record state and
 * shows the busy box only while the group records and the RecordBusyDlg option allows it.
 */
#include "devices/AutoRecordHost.h"

#include "devices/AutoRecordDlg.h"
#include "devices/RecordControllerDoc.h"
#include "devices/core/Device.h"
#include "devices/core/OpenDeviceList.h"
#include "platform/com/Variant.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/RunningOperation.h"
#include "platform/framework/View.h"

#include <QStringList>

#include <vector>

BEGIN_MESSAGE_MAP(CAutoRecordHost, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

CAutoRecordHost::CAutoRecordHost() {
    m_recordOptions.LoadAllFromRegistry();
    // The run borrows the devices of the windows that own them.
    m_group.SetOwnsDevices(false);
    m_group.SetRecordOptions(&m_recordOptions);
    m_download = std::make_unique<CAutoDownloadWnd>(&m_group);
    // The download reads the devices of the windows that show them.
    m_download->SetDocumentsInUse([this] {
        std::vector<CDocument*> documents;
        for (CDocument* document : CRunningOperation::AllDocuments()) {
            for (POSITION pos = document->GetFirstViewPosition(); pos;) {
                CDevice* device = CRecordControllerDoc::DeviceOfView(document->GetNextView(pos));
                bool member = false;
                for (int i = 0; device && !member && i < m_group.GetDeviceCount(); ++i)
                    member = m_group.GetDeviceAt(i) == device;
                if (member) {
                    documents.push_back(document);
                    break;
                }
            }
        }
        return documents;
    });
    // The option file is loaded before LoadSettings reads from it.
    m_download->LoadOptionFile();
    m_download->LoadSettings();
    m_busy.Create(kBusyTemplate, nullptr);
    m_busy.SetRecordGroup(&m_group);
    // A hidden window that exists to receive the poll timer.
    Create(nullptr, QStringLiteral("Auto-Record"), 0, CRect(0, 0, 0, 0), nullptr, 0);
}

CAutoRecordHost::~CAutoRecordHost() {
    // The timer's window goes first, so no poll runs while the group is taken apart.
    if (GetSafeHwnd())
        DestroyWindow();
    ReleaseDevices();
    m_busy.SetRecordGroup(nullptr);
    if (m_busy.GetSafeHwnd())
        m_busy.DestroyWindow();
    m_download.reset();
    m_group.SetRecordOptions(nullptr);
}

int CAutoRecordHost::GatherOpenDevices() {
    QStringList keptOut;
    for (int i = 0; i < OpenDevices::GetCount(); ++i) {
        CDevice* device = OpenDevices::GetAt(i);
        int type = 0;
        int handle = -1;
        // Only cameras and data cards join; other devices, and those whose type cannot be read,
        // are skipped.
        if (!device || device->GetType(&type) != 0 ||
            (type != kDeviceTypeCamera && type != kDeviceTypeDataCard))
            continue;
        device->GetHandle(&handle);
        // A device for which AddDevice answers kRecordingKept stays out; its name is collected for
        // a single message after the loop.
        if (m_group.AddDevice(handle) == CRecordGroup::kRecordingKept)
            keptOut << device->GetName();
    }
    // The user kept these devices' recordings from the run's settings: the run goes on without
    // them, and the user must not take them for part of it.
    if (!keptOut.isEmpty())
        AfxMessageBox(QStringLiteral("Left out of this auto-record run, each keeping the "
                                     "recording it holds:\n%1")
                          .arg(keptOut.join(QLatin1Char('\n'))),
                      MB_OK | MB_ICONINFORMATION);
    // The number of devices that joined; Run stops when it is zero.
    return m_group.GetDeviceCount();
}

void CAutoRecordHost::ReleaseDevices() {
    // Always removing the first device empties the group whatever its size.
    while (m_group.GetDeviceCount() > 0)
        m_group.RemoveDevice(m_group.GetDeviceHandle(0));
}

INT_PTR CAutoRecordHost::Run(CWnd* pParentWnd) {
    if (GatherOpenDevices() == 0) {
        AfxMessageBox(QStringLiteral("No devices are currently open to record.  Please open a "
                                     "camera or a data card first."),
                      MB_OK | MB_ICONINFORMATION);
        // -1 tells the caller that no dialog was shown.
        return -1;
    }
    SetTimer(kPollTimer, kPollMs);
    CAutoRecordDlg dialog(pParentWnd);
    dialog.SetController(m_download.get());
    const INT_PTR answer = dialog.DoModal();
    KillTimer(kPollTimer);
    // One last poll after the dialog closes, so the busy box matches the group's final state.
    Poll();
    return answer;
}

void CAutoRecordHost::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kPollTimer)
        Poll();
    else
        Default();
}

bool CAutoRecordHost::BusyBoxWanted() {
    VARIANT value;
    // A missing setting shows the box, and so does one that will not convert; only a stored 0
    // hides it.
    if (FAILED(m_recordOptions.GetSetting(QStringLiteral("Record:RecordBusyDlg"), &value, -1)) ||
        value.vt == VT_EMPTY)
        return true;
    VARIANT number;
    const bool read = SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4));
    VariantClear(&value);
    return !read || number.lVal != 0;
}

void CAutoRecordHost::Poll() {
    m_group.GetMasterRecordState();
    if (!m_busy.GetSafeHwnd())
        return;
    const bool recording =
        m_group.GetState() == CRecordGroup::kRecord && OpenDevices::GetCount() > 0;
    if (!recording || !BusyBoxWanted()) {
        m_busy.ShowWindow(SW_HIDE);
        return;
    }
    m_busy.ShowText(m_group.GetStateText(), TRUE);
    // The box is shown without activation so the dialog keeps focus, and ShowWindow is skipped
    // when it is already visible.
    if (!m_busy.IsWindowVisible())
        m_busy.ShowWindow(SW_SHOWNOACTIVATE);
}
