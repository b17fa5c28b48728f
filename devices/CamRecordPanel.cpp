/*
 * Builds and runs the record pages docked in a stand-alone camera window. The panel owns a record
 * group and acts as that group's owner and state listener. It is also the provider the tabs ask
 * for devices, views and targets. Create makes the bar and its pages and starts the poll timer;
 * AttachCamera then puts the window's camera into the group. Device lookups answer only for the
 * frame's active camera view, and only for a camera.
 */
#include "devices/CamRecordPanel.h"

#include "devices/CamView.h"
#include "devices/DeviceSelectionDlg.h"
#include "devices/core/Device.h"
#include "devices/core/DriverLoader.h"
#include "groups/GeneralFrame.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/IPrompter.h"

#include <QWidget>

#include <algorithm>

namespace {

constexpr UINT kControlPanelStyle = 0x50401452;

}  // namespace

CCamRecordPanel::CCamRecordPanel() {
    // The tabs get their providers here, before Create makes them.
    m_group.SetOwner(this);
    m_group.SetStateListener(this);
    m_devicesTab.SetProvider(this);
    m_triggerAdjustTab.SetGroupProvider(this);
    m_triggerAdjustTab.SetViewFinder(this);
    m_videoTriggerTab.SetViewFinder(this);
    m_recordPage.SetDeviceProvider(&m_group);
    m_recordPage.SetTargetProvider(this);
    m_recordPage.SetViewFinder(this);
    // The group hears that a recording has ended only when asked.
    m_poll.setInterval(kPollPeriodMs);
    // The timer does not run until Create starts it, so a panel whose bar failed to be made never
    // polls.
    QObject::connect(&m_poll, &QTimer::timeout, [this] { m_group.GetMasterRecordState(); });
}

CCamRecordPanel::~CCamRecordPanel() {
    // The timer is stopped before the listener and owner are cleared, so no timeout reaches the
    // group mid-teardown. Clearing them keeps the group from calling back into a panel being
    // destroyed.
    m_poll.stop();
    m_group.SetStateListener(nullptr);
    m_group.SetOwner(nullptr);
}

BOOL CCamRecordPanel::Create(CFrameWnd* frame) {
    // The frame is kept even if the bar then fails, because GetCameraView looks up the view
    // through it.
    m_frame = frame;
    // The tabs down the side, as in a project's control panel: the pages stand beside them,
    // where tabs along the top would lie under the pages.
    if (!frame || !m_bar.Create(frame, kProjectControlPanelTemplate, kControlPanelStyle, kBarId))
        return FALSE;
    // The bar and the frame both allow only left and right docking, and the bar starts on the
    // right.
    m_bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    frame->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    frame->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_RIGHT);
    m_bar.AttachTabControl(TRUE);
    const std::pair<CTabDlg*, const char*> pages[] = {{&m_recordPage, "Record"},
                                                      {&m_triggerAdjustTab, "Trigger Adjust"},
                                                      {&m_videoTriggerTab, "Smart Trigger"},
                                                      {&m_devicesTab, "Devices"},
                                                      {&m_dataTriggerTab, "Data Trigger"},
                                                      {&m_analysisTab, "Analysis"}};
    for (const auto& [page, name] : pages) {
        // A page that fails to be made gets no tab, so the tabs after it move up one place.
        if (page->Create(&m_bar))
            m_bar.AddPage(page, QString::fromLatin1(name), 0);
    }
    m_bar.SelectTab(0, 0);
    // A camera window is shorter than a project: the tabs take the height their names need,
    // so that none lies below the window's edge.
    if (QWidget* tabs = m_bar.GetTabCtrl().GetQWidget())
        tabs->resize(tabs->width(), std::min(tabs->height(), tabs->sizeHint().height()));
    // Polling starts only after the bar and its pages exist.
    m_poll.start();
    return TRUE;
}

bool CCamRecordPanel::AttachCamera(CCamView* view) {
    CDevice* device = view ? view->GetDevice() : nullptr;
    if (!device)
        return false;
    int handle = -1;
    device->GetHandle(&handle);
    // A negative answer makes CCamFrm refuse the camera and close the window.
    if (m_group.AddDevice(handle) < 0)
        return false;
    // Listeners hear about the new member, so the pages show it.
    m_group.NotifyListeners();
    return true;
}

CCamView* CCamRecordPanel::GetCameraView() const {
    return m_frame ? dynamic_cast<CCamView*>(m_frame->GetActiveView()) : nullptr;
}

CView* CCamRecordPanel::GetActiveDeviceView(int* kind, CDevice** device) {
    CCamView* view = GetCameraView();
    if (kind)
        *kind = view ? kCameraView : kOtherView;
    if (device)
        *device = view ? view->GetDevice() : nullptr;
    return view;
}

CView* CCamRecordPanel::FindDeviceWindow(int handle, int kind) {
    CCamView* view = GetCameraView();
    // The lookup matches only a camera-view request whose handle equals the active view's link
    // handle; anything else gives null.
    if (!view || kind != kCameraView || view->GetLink().GetHandle() != handle)
        return nullptr;
    return view;
}

CCamView* CCamRecordPanel::FindCameraViewForDataView(CView*) {
    // The window holds no data playback.
    return nullptr;
}

void CCamRecordPanel::AddDeviceOfKind(int kind) {
    CDeviceSelectionDlg dialog(m_frame);
    dialog.SetDeviceKind(kind);
    if (dialog.DoModal() != IDOK)
        return;
    CDeviceId id;
    dialog.GetDeviceId(&id);
    if (id.IsNone())
        return;
    CDevice* device = DriverLoader::OpenById(id);
    if (!device) {
        AfxMessageBox(QStringLiteral("The device could not be opened."), MB_OK | MB_ICONWARNING);
        return;
    }
    int handle = -1;
    device->GetHandle(&handle);
    const int joined = m_group.AddDevice(handle);
    // An answer of -1 tells the user the device is attached elsewhere; any other negative answer
    // returns without a message.
    if (joined == -1)
        CDeviceSelectionDlg::RefuseAttached(device->GetName());
    if (joined < 0)
        return;
    // The device windows' links are told first, then the group's listeners.
    NotifyDeviceLinks();
    m_group.NotifyListeners();
}

HRESULT CCamRecordPanel::OnStateChanged(int, int) {
    // Every state change is passed on to the listeners, whatever its two values, and the answer is
    // always S_OK.
    m_group.NotifyListeners();
    return S_OK;
}
