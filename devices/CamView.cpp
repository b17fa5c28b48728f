/*
 * Shows one camera's live video and carries its right-click commands. On first update the view
 * opens the document's device, binds the settings sheet to its link, and plays a live stream. The
 * nested link reacts when the device closes, refreshes or updates. The view follows format changes
 * by comparing the stream's image size with the device's format and replaying the stream when they
 * differ. Commands go to the device either directly or through SendDeviceCommand, which packs a
 * code into variants for the link.
 */
#include "devices/CamView.h"

#include "devices/CamDoc.h"
#include "devices/CamFrm.h"
#include "devices/CamFrmSimple.h"
#include "devices/ICameraDialogs.h"
#include "devices/core/Device.h"
#include "devices/core/DeviceManager.h"
#include "devices/core/DeviceVideoStream.h"
#include "devices/core/OpenDeviceList.h"
#include "frames/FrameSource.h"
#include "frames/IColorAdjustment.h"
#include "platform/com/SafeArray.h"
#include "platform/framework/ActionCmdUI.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/Menu.h"
#include "views/StreamWnd.h"

#include <QMdiSubWindow>

#include <functional>

IMPLEMENT_DYNCREATE(CCamView, CCXView)

BEGIN_MESSAGE_MAP(CCamView, CCXView)
ON_WM_CONTEXTMENU()
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(CCamView::kChangeCameraName, OnChangeCameraName)
ON_COMMAND(CCamView::kReduceLiveResolution, OnReduceLiveResolution)
ON_UPDATE_COMMAND_UI(CCamView::kReduceLiveResolution, OnUpdateReduceLiveResolution)
ON_COMMAND(CCamView::kForceSoftwareTrigger, OnForceSoftwareTrigger)
ON_COMMAND(CCamView::kCameraColorAdjustment, OnCameraColorAdjustment)
ON_UPDATE_COMMAND_UI(CCamView::kCameraColorAdjustment, OnUpdateCameraColorAdjustment)
ON_COMMAND(CCamView::kCameraSettings, OnCameraSettings)
ON_COMMAND(CCamView::kSetActiveArea, OnSetActiveArea)
ON_UPDATE_COMMAND_UI(CCamView::kSetActiveArea, OnUpdateSetActiveArea)
ON_UPDATE_COMMAND_UI(CCamView::kCameraSettings, OnUpdateCameraSettings)
ON_COMMAND(CCamView::kCameraInformation, OnCameraInformation)
ON_COMMAND(CCamView::kCameraReset, OnCameraReset)
ON_COMMAND(CCamView::kCameraSelfTest, OnCameraSelfTest)
END_MESSAGE_MAP()

CCamView::CCamView() : m_link(*this) {
    // The link is given the view's manager as its provider before any handle is set.
    m_link.SetProvider(&m_manager);
}

CCamView::~CCamView() = default;

CCamDoc* CCamView::GetCamDocument() const {
    return dynamic_cast<CCamDoc*>(GetDocument());
}

void CCamView::CCamLink::OnDeviceClosed() {
    // PostMessage queues the close, so the frame closes after this device callback has returned.
    if (CWnd* parent = m_view.GetParentFrame())
        parent->PostMessage(WM_CLOSE, 0, 0);
}

void CCamView::CCamLink::OnDeviceRefresh() {
    if (CCamDoc* doc = m_view.GetCamDocument()) {
        // Pending page edits are committed before the sheet re-reads the device's values.
        doc->GetSettingsSheet()->Commit();
        doc->GetSettingsSheet()->ReadFromDevice();
    }
}

void CCamView::CCamLink::OnDeviceUpdate() {
    CDevice* device = GetDevice();
    CCamDoc* doc = m_view.GetCamDocument();
    if (!device || !doc)
        return;
    CDeviceDescriptor descriptor;
    device->GetDescriptor(&descriptor);
    // The device name becomes both the document title and the parent window's caption.
    // FollowDeviceFormat then replays the stream if the image size changed.
    doc->SetTitle(descriptor.m_name);
    if (CWnd* parent = m_view.GetParent())
        parent->SetWindowText(descriptor.m_name);
    m_view.FollowDeviceFormat();
}

int CCamView::SendDeviceCommand(int code) {
    CDevice* device = GetDevice();
    int subtype = -1;
    if (device)
        device->GetSubtype(&subtype);
    // The link receives the code as an I4, a one-element double array with lower bound 0, and
    // empty status and result. Subtype stays -1 when there is no device.
    VARIANT codeValue{};
    codeValue.vt = VT_I4;
    codeValue.lVal = code;
    VARIANT values{};
    values.vt = VT_ARRAY | VT_R8;
    values.parray = SafeArrayCreateVector(VT_R8, 0, 1);
    VARIANT status{};
    VARIANT result{};
    const int answer =
        m_link.SendCommand(m_link.GetHandle(), subtype, codeValue, values, &status, &result);
    // Clearing the three variants frees the array and anything the link put into status and
    // result.
    VariantClear(&values);
    VariantClear(&status);
    VariantClear(&result);
    return answer;
}

void CCamView::OnInitialUpdate() {
    CCXView::OnInitialUpdate();
    CCamDoc* doc = GetCamDocument();
    if (!doc)
        return;
    CDevice* device = OpenDevices::OpenDevice(doc->GetDeviceId(), GetQWidget());
    // If the device cannot be opened, the view keeps no link handle and plays nothing.
    if (!device)
        return;
    int handle = -1;
    device->GetHandle(&handle);
    // The handle is set before Bind, so the sheet works through a link that already names this
    // device.
    m_link.SetHandle(handle);
    doc->GetSettingsSheet()->Bind(&m_link);
    ShowWindow(SW_SHOW);
    // A stand-alone camera window opens at a size that shows the live video.
    if (auto* frame = dynamic_cast<CCamFrm*>(GetParentFrame()))
        if (QWidget* window = frame->GetSubWindow())
            window->resize(kStandAloneWidth, kStandAloneHeight);
    // Playing comes after the resize, and OnDeviceUpdate then sets the title and caption from the
    // device's name.
    PlayDevice(*device);
    m_link.OnDeviceUpdate();
}

void CCamView::PlayDevice(CDevice& device) {
    CDeviceVideoStream* stream = device.CreateLiveStream();
    // Each call makes a new stream. Failing at any step returns before PlayLive, so the frame
    // source already playing stays.
    if (!stream)
        return;
    CDeviceDescriptor descriptor;
    device.GetDescriptor(&descriptor);
    CFrameSourcePtr source(new CFrameSource);
    const int opened = source->OpenStream(stream, descriptor.m_name);
    // The stream is released right after OpenStream, whether or not it opened.
    stream->Release();
    if (!opened)
        return;
    double rate = 0;
    // The rate stays 0 if the device gives none, and PlayLive then uses 30 Hz capped at the
    // display rate. For example, on a 60 Hz display that gives a timer period of ceil(1000/30) =
    // 34 ms.
    device.GetRecordRate(&rate);
    PlayLive(source, rate);
    // An armed camera that shows no live video is not failing to read: the window says why.
    if (CStreamWnd* stream = GetStreamWnd())
        stream->SetUnreadNote([this] {
            // The note is worked out each time it is asked for. It gives the text only while the
            // shown device is armed and shows no live video during recording; otherwise it is
            // empty.
            const CDevice* shown = GetDevice();
            return shown && shown->GetMode() == kModeArmed && !shown->ShowsLiveWhileRecording()
                       ? QStringLiteral("Live video is off while recording.")
                       : QString();
        });
}

void CCamView::FollowDeviceFormat() {
    CDevice* device = GetDevice();
    CFrameSourcePtr source = GetFrameSource();
    DriverImageFormat format;
    // A nonzero GetImageFormat answer counts as failure and changes nothing.
    if (!device || source.IsEmpty() || device->GetImageFormat(&format) != 0)
        return;
    int width = 0;
    int height = 0;
    source->GetImageSize(&width, &height);
    // For example, a 640×480 stream against a 320×240 format is replayed, while equal sizes keep
    // the stream as it is.
    if (width != format.width || height != format.height)
        PlayDevice(*device);
}

void CCamView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    CCXView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // The active view makes its handle the default device; deactivating sets the default to -1.
    // The device links are told either way.
    OpenDevices::SetDefaultDeviceHandle(bActivate ? m_link.GetHandle() : -1);
    NotifyDeviceLinks();
}

LRESULT CCamView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // This message becomes the kCommandFromMessage command and returns 0 without reaching the base
    // handler.
    if (message == kDeviceCommandMessage) {
        SendDeviceCommand(kCommandFromMessage);
        return 0;
    }
    // The colour window draws over this view: it goes first.
    if (message == WM_DESTROY)
        m_colourDialog.reset();
    const LRESULT result = CCXView::WindowProc(message, wParam, lParam);
    // The destroy command goes out after the base handles WM_DESTROY, which includes
    // CCXView::OnDestroy stopping the live timer.
    if (message == WM_DESTROY)
        SendDeviceCommand(kCommandOnDestroy);
    return result;
}

bool CCamView::FeatureUsable(int index) const {
    CDevice* device = GetDevice();
    int usable = 0;
    // A feature is usable only when there is a device, the query answers 0, and the flag is
    // nonzero.
    return device && device->IsFeatureUsable(index, &usable) == 0 && usable;
}

// Submenus are attached by address, which is why OnContextMenu keeps all four menus as locals
// until tracking ends.
void CCamView::BuildContextMenu(CMenu& menu, CMenu& view, CMenu& cameraView, CMenu& override) {
    view.CreatePopupMenu();
    if (CStreamWnd* stream = GetStreamWnd())
        stream->AppendViewMenu(&view);
    override.CreatePopupMenu();
    override.AppendMenu(MF_STRING, kForceSoftwareTrigger,
                        QStringLiteral("Force Software Trigger post Synchronized Data Recording"));
    cameraView.CreatePopupMenu();
    cameraView.AppendMenu(MF_STRING, kReduceLiveResolution,
                          QStringLiteral("Reduce Live Resolution"));
    cameraView.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&override),
                          QStringLiteral("Camera Override"));
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kChangeCameraName, QStringLiteral("Change Camera Name"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&view), QStringLiteral("View"));
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&cameraView),
                    QStringLiteral("Camera View"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kCameraColorAdjustment, QStringLiteral("Camera Color Adjustment"));
    menu.AppendMenu(MF_STRING, kCameraInformation, QStringLiteral("Camera Information"));
    menu.AppendMenu(MF_STRING, kCameraSettings, QStringLiteral("Camera Settings"));
    menu.AppendMenu(MF_STRING, kCameraReset, QStringLiteral("Camera Reset"));
    menu.AppendMenu(MF_STRING, kSetActiveArea, QStringLiteral("Set Active Area..."));
}

void CCamView::OnContextMenu(CWnd*, CPoint point) {
    // (-1, -1) is the position given when the menu is opened from the keyboard; the menu then
    // opens at the view's top-left corner in screen coordinates.
    if (point.x == -1 && point.y == -1) {
        point = CPoint(0, 0);
        ClientToScreen(&point);
    }
    CMenu menu;
    CMenu view;
    CMenu cameraView;
    CMenu override;
    BuildContextMenu(menu, view, cameraView, override);
    // The lambda is held in a std::function so it can call itself. It updates the items of each
    // submenu at any depth before showing; the top menu itself is never passed to
    // UpdateBeforeShow.
    const std::function<void(CMenu&)> updateSubMenus = [&](CMenu& parent) {
        for (int i = 0; i < parent.GetMenuItemCount(); ++i) {
            if (CMenu* sub = parent.GetSubMenu(i)) {
                CActionCmdUI::UpdateBeforeShow(sub->GetQMenu(), this);
                updateSubMenus(*sub);
            }
        }
    };
    updateSubMenus(menu);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CCamView::OnFileClose() {
    // Only a simple frame closes this way; in any other frame the command does nothing.
    if (auto* frame = dynamic_cast<CCamFrmSimple*>(GetParentFrame()))
        frame->CloseFrame();
}

void CCamView::OnChangeCameraName() {
    CDevice* device = GetDevice();
    if (!device)
        return;
    CDeviceDescriptor descriptor;
    device->GetDescriptor(&descriptor);
    const std::optional<QString> name = ICameraDialogs::Get().AskText(
        QStringLiteral("Device Name"), QStringLiteral("Please enter the device name."),
        descriptor.m_name, this);
    // If the user cancels or SetName answers nonzero, nothing is told to the links or the device.
    if (!name || device->SetName(*name) != 0)
        return;
    NotifyDeviceLinks();
    SendDeviceCommand(kCommandRenamed);
}

void CCamView::OnReduceLiveResolution() {
    CDevice* device = GetDevice();
    if (!device)
        return;
    int on = 0;
    // The feature is flipped, then the resolution the device reports is set back on it.
    // FollowDeviceFormat replays the stream if the image size changed.
    device->GetFeatureOn(CDevice::kFeatureReducedLive, &on);
    device->SetFeatureOn(CDevice::kFeatureReducedLive, on ? 0 : 1);
    int width = 0;
    int height = 0;
    if (device->GetResolution(&width, &height) == 0)
        device->SetResolution(width, height);
    FollowDeviceFormat();
}

void CCamView::OnUpdateReduceLiveResolution(CCmdUI* pCmdUI) {
    CDevice* device = GetDevice();
    int active = 0;
    if (device)
        device->IsFeatureActive(CDevice::kFeatureReducedLive, &active);
    // The menu item is enabled only when the feature is usable, and checked only when the device
    // reports it active, which can differ from whether it is switched on.
    pCmdUI->Enable(FeatureUsable(CDevice::kFeatureReducedLive));
    pCmdUI->SetCheck(active ? 1 : 0);
}

void CCamView::OnForceSoftwareTrigger() {
    if (CDevice* device = GetDevice())
        device->Trigger();
}

void CCamView::OnCameraColorAdjustment() {
    if (!GetDevice())
        return;
    // The dialog is made once and reused; WindowProc drops it on WM_DESTROY.
    if (!m_colourDialog)
        m_colourDialog = ICameraDialogs::Get().MakeColourAdjustment(m_link, this);
    if (m_colourDialog)
        m_colourDialog->ShowFor(1, this);
}

void CCamView::OnUpdateCameraColorAdjustment(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FeatureUsable(CDevice::kFeatureColourAdjustment));
}

void CCamView::OnCameraSettings() {
    CDevice* device = GetDevice();
    if (!device || !ICameraDialogs::Get().ShowCameraSettings(*device, this))
        return;
    // Every window of the device shows its new settings, this one at its new size.
    NotifyDeviceLinks();
}

void CCamView::OnSetActiveArea() {
    if (CDevice* device = GetDevice())
        ICameraDialogs::Get().ShowActiveArea(*device, this);
    // This runs even with no device, and FollowDeviceFormat then returns at once.
    FollowDeviceFormat();
}

// Only a camera tells its active area.
void CCamView::OnUpdateSetActiveArea(CCmdUI* pCmdUI) {
    CDevice* device = GetDevice();
    int w = 0, h = 0, mw = 0, mh = 0, ws = 0, hs = 0, os = 0;
    // The seven limits are thrown away; only a 0 answer matters.
    pCmdUI->Enable(device && device->GetActiveAreaLimits(&w, &h, &mw, &mh, &ws, &hs, &os) == 0);
}

void CCamView::OnUpdateCameraSettings(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FeatureUsable(CDevice::kFeatureCameraSettings));
}

void CCamView::OnCameraInformation() {
    if (CDevice* device = GetDevice())
        ICameraDialogs::Get().ShowDeviceInformation(device->GetInfoText(), this);
}

void CCamView::OnCameraReset() {
    if (CDevice* device = GetDevice())
        device->Reset();
}

void CCamView::OnCameraSelfTest() {
    if (CDevice* device = GetDevice())
        device->SelfTest();
}
