/*
 * Implements the second-generation record controller document, a play-group form document that
 * asks its record group for its master state every 250 ms and embeds one camera window per camera
 * it adds. A launch name opens an empty controller, and any other path must carry the controller's
 * extension. AddDevice opens the camera's document through the camera template, joins the device
 * to the group, then embeds, titles and arranges the frame in the container view; when any step
 * fails it closes the document it just opened. Saving writes every embedded camera window's
 * document before the controller file's two marker integers. Closing and destruction both empty
 * the group.
 */
#include "devices/RecordControllerDoc2.h"

#include "devices/CamDoc.h"
#include "devices/CamView.h"
#include "devices/DeviceSelectionDlg.h"
#include "devices/DeviceSetFiles.h"
#include "devices/RecordControllerDoc.h"
#include "devices/core/Device.h"
#include "devices/core/DeviceLink.h"
#include "devices/core/DriverLoader.h"
#include "groups/ChildWindowList.h"
#include "groups/FrameParentingView.h"
#include "platform/framework/Archive.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "shell/VidraApp.h"
#include "shell/ViewChildedFrame.h"

#include <QStringList>
#include <QWidget>

IMPLEMENT_DYNCREATE(CRecordControllerDoc2, CMeasurementFormDoc)

BEGIN_MESSAGE_MAP(CRecordControllerDoc2, CMeasurementFormDoc)
ON_COMMAND(CRecordControllerDoc2::kAddDeviceCommand, OnAddDevice)
ON_UPDATE_COMMAND_UI(CRecordControllerDoc2::kAddDeviceCommand, OnUpdateAddDevice)
END_MESSAGE_MAP()

namespace {

constexpr int kPollPeriodMs = 250;

}  // namespace

CRecordControllerDoc2::CRecordControllerDoc2() {
    m_poll.setInterval(kPollPeriodMs);
    // The state that comes back is discarded; asking is what lets the group hear that a recording
    // has ended.
    QObject::connect(&m_poll, &QTimer::timeout, [this] { m_group.GetMasterRecordState(); });
    m_poll.start();
}

CRecordControllerDoc2::~CRecordControllerDoc2() {
    m_poll.stop();
    // Always removes the device at index 0 until the count reaches zero; once OnCloseDocument has
    // emptied the group, this loop does nothing.
    while (m_group.GetDeviceCount() > 0)
        m_group.RemoveDevice(m_group.GetDeviceHandle(0));
}

BOOL CRecordControllerDoc2::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle(QStringLiteral("Empty Record Controller"));
    return TRUE;
}

BOOL CRecordControllerDoc2::OnOpenDocument(const QString& pathName) {
    // Cleared first, so a file opened later is not taken for a launched controller; SetPathName
    // reads m_launchName.
    m_launchName.clear();
    if (CRecordControllerDoc::IsLaunchPath(pathName)) {
        m_launchName = pathName;
        // No file is read: the launch name gives an empty controller titled as a new one.
        return OnNewDocument();
    }
    // A path of another type is refused before the framework reads it.
    if (!CRecordControllerDoc::HasControllerExtension(pathName))
        return FALSE;
    return CDocument::OnOpenDocument(pathName);
}

void CRecordControllerDoc2::SetPathName(const QString& pathName, BOOL bAddToMRU) {
    // The launch name never becomes the document's path.
    if (CRecordControllerDoc::IsLaunchPath(pathName))
        return;
    // Once started from a launch name, the controller keeps every later path (for example a Save
    // As) out of the recent-file list.
    CDocument::SetPathName(pathName,
                           CRecordControllerDoc::IsLaunchPath(m_launchName) ? FALSE : bAddToMRU);
}

// Calls CDocument directly and passes over CMeasurementFormDoc, so the save runs through
// OnSaveDocument and Serialize here.
BOOL CRecordControllerDoc2::DoSave(const QString& pathName, BOOL bReplace) {
    return CDocument::DoSave(pathName, bReplace);
}

// Same as DoSave: File/Save writes the controller's files.
BOOL CRecordControllerDoc2::DoFileSave() {
    return CDocument::DoFileSave();
}

void CRecordControllerDoc2::Serialize(CArchive& ar) {
    // Loading reads nothing, so any file that passed the extension check opens.
    if (ar.IsStoring())
        ar << CRecordControllerDoc::kFileMarker1 << CRecordControllerDoc::kFileMarker2;
}

std::vector<CViewChildedFrame*> CRecordControllerDoc2::CameraFrames() const {
    std::vector<CViewChildedFrame*> frames;
    // The container is the view the camera frames are embedded in; without one there are no
    // frames.
    auto* container = dynamic_cast<CView*>(GetContainer());
    if (!container)
        return frames;
    CChildWindowList list(container);
    // Collects the container's child frames; the CCamView test below keeps only the camera
    // windows.
    list.CollectFiltered(nullptr, FALSE, FALSE, FALSE);
    for (int i = 0; i < list.GetCount(); ++i) {
        CViewChildedFrame* frame = list.GetFrame(i);
        if (frame && dynamic_cast<CCamView*>(frame->GetActiveView()))
            frames.push_back(frame);
    }
    return frames;
}

BOOL CRecordControllerDoc2::OnSaveDocument(const QString& pathName) {
    // The camera documents are saved first, into the numbered camera set files taken from
    // pathName.
    const bool camerasSaved =
        CDeviceSetFiles(pathName, CDeviceSetFiles::kCameraSets).SaveDocuments(CameraFrames());
    // A camera that could not be saved stops neither the others nor the controller file.
    const BOOL controllerSaved = CDocument::OnSaveDocument(pathName);
    return camerasSaved && controllerSaved;
}

CView* CRecordControllerDoc2::AddDevice(const CDeviceId& id) {
    auto* container = dynamic_cast<CView*>(GetContainer());
    CVidraApp* app = AfxGetVidraApp();
    CDocTemplate* cameras = app ? app->GetTemplateByKey(QStringLiteral("DT:Cam2")) : nullptr;
    // Only a camera whose driver opens by id gets past this line; anything else returns null
    // before any document is made.
    if (id.m_type != kDeviceTypeCamera || !container || !cameras || !DriverLoader::OpenById(id))
        return nullptr;
    // The camera template opens a device path: the camera document's device marker, two
    // underscores, then the id text.
    CDocument* doc = cameras->OpenDocumentFile(
        QString::fromLatin1(CCamDoc::kDeviceMarker) + QStringLiteral("__") + id.ToString(), FALSE);
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    auto* view = pos ? dynamic_cast<CCamView*>(doc->GetNextView(pos)) : nullptr;
    auto* frame = view ? dynamic_cast<CViewChildedFrame*>(view->GetParentFrame()) : nullptr;
    CDevice* device = view ? view->GetDevice() : nullptr;
    // Stays -1 unless GetHandle fills it; without a device the group is never asked.
    int handle = -1;
    if (device)
        device->GetHandle(&handle);
    // A camera another window has attached gets no second window, nor one whose recording the
    // user kept from the group's settings.
    const int joined = frame && device ? m_group.AddDevice(handle) : -1;
    // Only the group's -1 answer, for a camera that did open, tells the user why it failed; a
    // missing frame or device fails without a message.
    const bool refused = frame && device && joined == -1;
    if (!frame || !device || joined < 0) {
        // The name is read before the document closes.
        const QString name = device ? device->GetName() : QString();
        // Any failure closes the camera document that was just opened, so no window is left
        // outside the controller.
        if (doc)
            doc->OnCloseDocument();
        if (refused)
            CDeviceSelectionDlg::RefuseAttached(name);
        return nullptr;
    }
    // Embeds the frame in the container view; the embedded frame then loses its own menu.
    CViewChildedFrame::AttachToParentView(container, frame);
    frame->SetMenu(nullptr);
    CDeviceDescriptor descriptor;
    device->GetDescriptor(&descriptor);
    // The frame caption and the camera document's title both take the descriptor's name.
    frame->SetWindowText(descriptor.m_name);
    doc->SetTitle(descriptor.m_name);
    // Empty no longer: the controller is named after the cameras it records.
    QStringList names;
    // Every member is listed by name: two cameras A and B give "Record Controller: A, B".
    for (CDevice* member : m_group.GetDevices())
        if (member)
            names << member->GetName();
    SetTitle(QStringLiteral("Record Controller: ") + names.join(QStringLiteral(", ")));
    view->ShowWindow(SW_SHOW);
    frame->ShowWindow(SW_SHOW);
    // Listeners hear of the new member only after its window is shown.
    m_group.NotifyListeners();
    // The record panel follows the camera now in front.
    NotifyDeviceLinks();
    // The camera windows share the controller's client area side by side.
    if (auto* host = dynamic_cast<CFrameParentingView*>(container)) {
        const CRuntimeClass* hosted = RUNTIME_CLASS(CViewChildedFrame);
        host->ArrangeChildFrames(hosted, hosted, FALSE, TRUE);
    }
    // Puts the new frame above its siblings without moving or resizing it.
    frame->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return view;
}

void CRecordControllerDoc2::OnAddDevice() {
    // Over the controller's own window, which comes back to the front when the dialog ends.
    POSITION pos = GetFirstViewPosition();
    // The dialog's owner is the controller's frame, or the main window when the document has no
    // view.
    CView* view = pos ? GetNextView(pos) : nullptr;
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    CDeviceSelectionDlg dialog(frame ? static_cast<CWnd*>(frame) : AfxGetMainWnd());
    dialog.SetDeviceKind(kDeviceTypeCamera);
    // Cancel leaves the group as it is.
    if (dialog.DoModal() != IDOK)
        return;
    CDeviceId id;
    dialog.GetDeviceId(&id);
    if (id.IsNone())
        return;
    // Its panel drives cameras only: a card chosen here would be dropped without a word.
    if (id.m_type != kDeviceTypeCamera) {
        AfxMessageBox(QString::fromLatin1(kCamerasOnly), MB_OK | MB_ICONINFORMATION);
        return;
    }
    AddDevice(id);
    // Only a top-level window is raised and activated again; an embedded frame is left where it
    // is.
    if (QWidget* window = frame ? frame->GetQWidget() : nullptr; window && window->isWindow()) {
        window->raise();
        window->activateWindow();
    }
}

void CRecordControllerDoc2::OnUpdateAddDevice(CCmdUI* pCmdUI) {
    // The controller takes cameras itself, whether or not a first-generation one is open.
    pCmdUI->Enable(TRUE);
}

void CRecordControllerDoc2::OnCloseDocument() {
    // The group goes idle before its devices are removed; the form document closes last.
    m_group.GoIdle();
    while (m_group.GetDeviceCount() > 0)
        m_group.RemoveDevice(m_group.GetDeviceHandle(0));
    CMeasurementFormDoc::OnCloseDocument();
}
