/*
 * Runs the record controller document, which owns a record group, its record options, an
 * auto-download window, a region tool and a tool-window titler. Each successful new or open binds
 * the group to this document, the options and the download window. Device windows open as child
 * frames inside the controller view, and they stay only if the group accepts their device. Saving
 * writes each device's settings to its own file beside the marker-only controller file, and
 * loading opens those devices again. Commands cover record options, connections, device playback
 * and auto record, and playback views are linked to the controller's notifier and data sets.
 */
#include "devices/RecordControllerDoc.h"

#include "devices/AutoDownloadWnd.h"
#include "devices/AutoRecordDlg.h"
#include "devices/CamDoc.h"
#include "devices/CamView.h"
#include "devices/ConnectionAssistantDlg.h"
#include "devices/DataSetLink.h"
#include "devices/DeviceMemoryGuard.h"
#include "devices/DeviceSelectionDlg.h"
#include "devices/DeviceSetFiles.h"
#include "devices/DevicesTab.h"
#include "devices/DlgCameraOptions.h"
#include "devices/RecordControllerView.h"
#include "devices/ToolWindowTitler.h"
#include "devices/core/Device.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/OpenDeviceList.h"
#include "frames/FileNames.h"
#include "frames/IDataPlayView.h"
#include "frames/Notifier.h"
#include "frames/RecordFrameAdapter.h"
#include "groups/ChildWindowList.h"
#include "groups/GeneralDoc.h"
#include "groups/GroupSettings.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/PlayGroupAdapter.h"
#include "platform/framework/Archive.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/WinApp.h"
#include "sensordata/DataPlayView.h"
#include "sensordata/DataSensorView.h"
#include "shell/DlgSystemConfiguration.h"
#include "shell/VidraApp.h"
#include "shell/VidraFrameWnd.h"
#include "shell/ViewChildedFrame.h"
#include "views/RegionToolWnd.h"
#include "views/VidView.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CRecordControllerDoc, CDocument)

namespace {

// Template keys for the two kinds of device window: cameras and data cards.
constexpr const char* kCameraTemplate = "DT:Cam2";
constexpr const char* kSensorTemplate = "DT:PmoSensVCF";

// Returns nullptr for a null document or a document with no views.
CView* FirstViewOf(CDocument* doc) {
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    return pos ? doc->GetNextView(pos) : nullptr;
}

// The path under which a device window is opened for a device the user chose.
QString DevicePath(const CDeviceId& id) {
    // The path is the camera marker, then "__", then the id's text form.
    return QString::fromLatin1(CCamDoc::kDeviceMarker) + QStringLiteral("__") + id.ToString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CRecordControllerDoc, CDocument)
ON_COMMAND(CRecordControllerDoc::kRecordOptionsCommand, OnRecordOptions)
ON_COMMAND(CRecordControllerDoc::kConnectionsCommand, OnConnections)
ON_COMMAND(CRecordControllerDoc::kDevicePlaybackCommand, OnDevicePlayback)
ON_UPDATE_COMMAND_UI(CRecordControllerDoc::kDevicePlaybackCommand, OnUpdateDevicePlayback)
ON_COMMAND(CRecordControllerDoc::kAutoRecordCommand, OnAutoRecord)
END_MESSAGE_MAP()

CRecordControllerDoc::CRecordControllerDoc()
    : m_interfaceObject(std::make_unique<CNotifier>()),
      m_frameAdapter(std::make_unique<CRecordFrameAdapter>(this)),
      m_regionTool(std::make_unique<CRegionToolWnd>()),
      m_titler(std::make_unique<CToolWindowTitler>(this)) {
    // The titler's windows belong to the region tool.
    m_titler->SetOwner(m_regionTool.get());
    m_recordOptions.LoadAllFromRegistry();
    // The download window keeps a pointer to m_group; the destructor resets it before clearing the
    // group's pointer to the options.
    m_download = std::make_unique<CAutoDownloadWnd>(&m_group);
    // The callback lists the documents in use when it is called: this controller first, then the
    // document of the active view of each device frame, in creation order.
    m_download->SetDocumentsInUse([this] {
        std::vector<CDocument*> documents{this};
        for (CViewChildedFrame* frame : DeviceFrames())
            if (CView* view = frame->GetActiveView())
                documents.push_back(view->GetDocument());
        return documents;
    });
    m_download->LoadOptionFile();
    m_download->LoadSettings();
}

// The group's listener and handler pointers are cleared before the download window they point to
// is destroyed.
CRecordControllerDoc::~CRecordControllerDoc() {
    m_group.SetStateListener(nullptr);
    m_group.SetRecordingCompleteHandler(nullptr);
    m_download.reset();
    m_group.SetRecordOptions(nullptr);
}

// Any path that contains kLaunchMarker anywhere counts as a launch path.
bool CRecordControllerDoc::IsLaunchPath(const QString& path) {
    return path.contains(QLatin1String(kLaunchMarker));
}

// The filter comes from the template settings under kTemplateKey and falls back to ".recc" when
// empty; with no stored filter, a path ending in .recc passes.
bool CRecordControllerDoc::HasControllerExtension(const QString& path) {
    QString filter =
        CMeasurementFormDoc::TemplateFilterExtension(QString::fromLatin1(kTemplateKey));
    if (filter.isEmpty())
        filter = QStringLiteral(".recc");
    return CMeasurementFormDoc::FilterContainsExtension(filter, GetFileExtension(path));
}

// Called after each successful new or open, so an opened controller reacts to group events just as
// a new one does.
void CRecordControllerDoc::BindGroup() {
    m_group.SetStateListener(this);
    m_group.SetRecordOptions(&m_recordOptions);
    m_group.SetRecordingCompleteHandler(m_download.get());
}

BOOL CRecordControllerDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle(QStringLiteral("Record Group"));
    BindGroup();
    return TRUE;
}

BOOL CRecordControllerDoc::OnOpenDocument(const QString& pathName) {
    // Clearing first keeps an earlier launch path out of a normal open.
    m_launchPath.clear();
    // A launch path is not a file: it is kept and the document starts as new; LoadDeviceSet later
    // adds its device.
    if (IsLaunchPath(pathName)) {
        m_launchPath = pathName;
        return OnNewDocument();
    }
    // A path without the controller extension is refused before the framework reads it.
    if (!HasControllerExtension(pathName) || !CDocument::OnOpenDocument(pathName))
        return FALSE;
    BindGroup();
    return TRUE;
}

void CRecordControllerDoc::Serialize(CArchive& ar) {
    // The devices live in their own files; this one only marks the controller.
    if (ar.IsStoring())
        ar << kFileMarker1 << kFileMarker2;
}

// Launch paths never become the document path and never reach the recent-file list.
void CRecordControllerDoc::SetPathName(const QString& pathName, BOOL bAddToMRU) {
    if (IsLaunchPath(pathName))
        return;
    CDocument::SetPathName(pathName, bAddToMRU);
}

void CRecordControllerDoc::StorePathName(const QString& path) {
    // The configuration handed over replaces the device the controller was launched for: the
    // next reload reads its device files.
    m_launchPath.clear();
    // The member is written directly, which skips SetPathName's launch check and the base class's
    // handling.
    m_strPathName = path;
}

// Returns the device frames, or an empty list when there is no controller view.
std::vector<CViewChildedFrame*> CRecordControllerDoc::DeviceFrames() const {
    std::vector<CViewChildedFrame*> frames;
    CRecordControllerView* view = GetControllerView();
    if (!view)
        return frames;
    // Creation order: the order in which the devices were added, whichever window is on top.
    CChildWindowList list(view);
    list.CollectFiltered(nullptr, FALSE, FALSE, FALSE);
    for (int i = 0; i < list.GetCount(); ++i) {
        CViewChildedFrame* frame = list.GetFrame(i);
        // Only frames whose active view is a camera or data-sensor view count, so any other child
        // window in the controller is skipped.
        if (frame && DeviceKindOfView(frame->GetActiveView()) != 0)
            frames.push_back(frame);
    }
    return frames;
}

BOOL CRecordControllerDoc::OnSaveDocument(const QString& pathName) {
    // Device files are written first, and both results must succeed for the save to report
    // success.
    const bool devicesSaved =
        CDeviceSetFiles(pathName, CDeviceSetFiles::kDeviceSets).SaveDocuments(DeviceFrames());
    // A device that could not be saved stops neither the others nor the controller file.
    const BOOL controllerSaved = CDocument::OnSaveDocument(pathName);
    return devicesSaved && controllerSaved;
}

// The launch path takes priority over the document's own path.
int CRecordControllerDoc::LoadDeviceSet() {
    return LoadDeviceSet(m_launchPath.isEmpty() ? GetPathName() : m_launchPath);
}

// Returns how many devices were added, which is 0 for an empty path.
int CRecordControllerDoc::LoadDeviceSet(const QString& path) {
    if (path.isEmpty())
        return 0;
    if (IsLaunchPath(path)) {
        CDeviceId id;
        // The id text starts at the first '#' after the marker, with the '#' included, and runs to
        // the end. With no '#' the id stays none and nothing is added.
        const int text = path.indexOf(QLatin1Char('#'), path.indexOf(QLatin1String(kLaunchMarker)));
        if (text >= 0)
            id.FromString(path.mid(text));
        const int added = !id.IsNone() && AddDevice(id) ? 1 : 0;
        // A launched controller keeps no file path, so its later save needs a new name.
        SetTitle(QStringLiteral("New Record Controller"));
        m_strPathName.clear();
        return added;
    }
    int added = 0;
    // A device-set file that fails to load, or whose device the driver cannot open, is skipped
    // without telling the user.
    for (const QString& file : CDeviceSetFiles(path, CDeviceSetFiles::kDeviceSets).FindExisting()) {
        // The file says which device it belongs to; the window of that kind reads it again.
        CDlgCameraOptions sheet;
        if (sheet.Load(file) != S_OK)
            continue;
        const CDeviceId id = sheet.GetDeviceSettings();
        if (!DriverLoader::OpenById(id))
            continue;
        if (AdoptDeviceWindow(OpenDeviceWindow(id, file)))
            ++added;
    }
    return added;
}

CView* CRecordControllerDoc::AddDevice(const CDeviceId& id) {
    // A device the driver cannot open gets no window.
    if (id.IsNone() || !DriverLoader::OpenById(id))
        return nullptr;
    return AdoptDeviceWindow(OpenDeviceWindow(id, DevicePath(id)));
}

// Adds the device of a freshly opened window to the group and shows the window. Returns nullptr,
// after closing the window's document, when there is no view, device or frame, or when the group
// gives a negative result.
CView* CRecordControllerDoc::AdoptDeviceWindow(CView* view) {
    CDevice* device = DeviceOfView(view);
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    int handle = -1;
    if (device)
        device->GetHandle(&handle);
    // A device another window has attached gets no second window, nor one whose recording the
    // user kept from the group's settings.
    const int joined = device && frame ? m_group.AddDevice(handle) : -1;
    const bool refused = device && frame && joined == -1;
    // Only a group refusal (AddDevice returning -1 with device and frame present) is reported to
    // the user; every other failure closes the window silently.
    if (!device || !frame || joined < 0) {
        // The name is read before the document closes; the view and device are not used after
        // that.
        const QString name = device ? device->GetName() : QString();
        if (CDocument* doc = view ? view->GetDocument() : nullptr)
            doc->OnCloseDocument();
        if (refused)
            CDeviceSelectionDlg::RefuseAttached(name);
        return nullptr;
    }
    // Both the frame and its document take the device's descriptor name as their title.
    CDeviceDescriptor descriptor;
    device->GetDescriptor(&descriptor);
    frame->SetWindowText(descriptor.m_name);
    view->GetDocument()->SetTitle(descriptor.m_name);
    view->ShowWindow(SW_SHOW);
    frame->ShowWindow(SW_SHOW);
    // Listeners are told only after the device's windows are shown.
    m_group.NotifyListeners();
    if (CRecordControllerView* host = GetControllerView()) {
        ShowController(host);
        host->ActivateDeviceFrame(frame);
    }
    return view;
}

void CRecordControllerDoc::ShowController(CRecordControllerView* host) {
    // A project keeps a new controller out of sight; once it holds a device the user works in
    // it, so it shows, and it comes in front of the project's other windows with each device
    // it takes, as a click would bring it.
    CFrameWnd* own = host->GetParentFrame();
    if (!own)
        return;
    CWnd* project = own->GetParent();
    if (!own->IsWindowVisible()) {
        own->ShowWindow(SW_SHOW);
        host->ShowWindow(SW_SHOW);
        if (project) {
            CRect client;
            project->GetClientRect(&client);
            // Sending WM_SIZE with the project's current client size makes it lay out again with
            // the controller now visible.
            project->SendMessage(WM_SIZE, SIZE_RESTORED,
                                 static_cast<LPARAM>(MAKELONG(client.Width(), client.Height())));
        }
    }
    host->ComeForwardInProject();
}

// The device type picks the template. Any other type returns nullptr, which AdoptDeviceWindow
// treats as a failure.
CView* CRecordControllerDoc::OpenDeviceWindow(const CDeviceId& id, const QString& path) {
    if (id.m_type == kDeviceTypeCamera)
        return OpenDeviceVideoWindow(path);
    if (id.m_type == kDeviceTypeDataCard)
        return WithIcon(OpenVideoWindow(QString::fromLatin1(kSensorTemplate), path),
                        kDataWindowIcon);
    return nullptr;
}

CView* CRecordControllerDoc::OpenDeviceVideoWindow(const QString& path) {
    return WithIcon(OpenVideoWindow(QString::fromLatin1(kCameraTemplate), path), kCameraWindowIcon);
}

// The icon is set only when the frame has a widget. The view passes through unchanged, including
// nullptr.
CView* CRecordControllerDoc::WithIcon(CView* view, UINT icon) {
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (frame && frame->GetQWidget())
        frame->GetQWidget()->setWindowIcon(
            QIcon(QPixmap::fromImage(CResourceChain::LoadIcon(icon))));
    return view;
}

CView* CRecordControllerDoc::OpenVideoWindow(const QString& templateKey, const QString& path) {
    CRecordControllerView* host = GetControllerView();
    CVidraApp* app = AfxGetVidraApp();
    CDocTemplate* docTemplate = app ? app->GetTemplateByKey(templateKey) : nullptr;
    if (!host || !docTemplate)
        return nullptr;
    // The document opens with FALSE, and the callers show its windows later.
    CDocument* doc = docTemplate->OpenDocumentFile(path, FALSE);
    CView* view = FirstViewOf(doc);
    auto* frame = view ? dynamic_cast<CViewChildedFrame*>(view->GetParentFrame()) : nullptr;
    // The view must sit in a CViewChildedFrame to be attached to the controller; otherwise the
    // document just opened is closed again.
    if (!frame) {
        if (doc)
            doc->OnCloseDocument();
        return nullptr;
    }
    CViewChildedFrame::AttachToParentView(host, frame);
    frame->SetMenu(nullptr);
    // Derived sources of the controller's videos (zoom regions, measured levels) open their
    // windows in the controller too.
    if (auto* video = dynamic_cast<CVidView*>(view))
        video->SetToolContext(
            reinterpret_cast<intptr_t>(static_cast<IFrameWindowAdapter*>(m_frameAdapter.get())));
    // The device frames are tiled again after each new frame is attached.
    host->TileDeviceFrames();
    return view;
}

// Frames of members open inside the controller view, or without a parent when there is none.
CWnd* CRecordControllerDoc::GetMemberFrameParent() {
    return GetControllerView();
}

// Opens an empty video window inside the controller and shows it; returns nullptr when opening
// fails.
CFrameWnd* CRecordControllerDoc::ParentNewVideoFrame() {
    return ShowNewWindow(OpenVideoWindow(QStringLiteral("DT:Vid"), QString()));
}

// Opens an empty data playback window the same way.
CFrameWnd* CRecordControllerDoc::ParentNewDataFrame() {
    return ShowNewWindow(OpenVideoWindow(QStringLiteral("DT:PmoPlayVCF"), QString()));
}

CFrameWnd* CRecordControllerDoc::ShowNewWindow(CView* view) {
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (!frame)
        return nullptr;
    view->ShowWindow(SW_SHOW);
    frame->ShowWindow(SW_SHOW);
    return frame;
}

void CRecordControllerDoc::CloseDeviceWindows() {
    // The frame list is taken once, before any frame closes.
    for (CViewChildedFrame* frame : DeviceFrames())
        frame->SendMessage(WM_CLOSE, 0, 0);
}

// The base class prompt comes first, and cancelling there stops the close. The guard then decides
// whether the recordings of the group's devices may be dropped.
BOOL CRecordControllerDoc::SaveModified() {
    if (!CDocument::SaveModified())
        return FALSE;
    std::vector<CDevice*> devices;
    for (int i = 0; i < m_group.GetDeviceCount(); ++i)
        devices.push_back(m_group.GetDeviceAt(i));
    return DeviceMemoryGuard::MayDropRecordings(devices) ? TRUE : FALSE;
}

void CRecordControllerDoc::OnCloseDocument() {
    CloseDeviceWindows();
    // Removing the handle at index 0 on each pass empties the group whatever its size.
    while (m_group.GetDeviceCount() > 0)
        m_group.RemoveDevice(m_group.GetDeviceHandle(0));
    CDocument::OnCloseDocument();
}

BOOL CRecordControllerDoc::IsRecording() const {
    // Only the kRecord state counts; every other state reads as not recording.
    return m_group.GetState() == CRecordGroup::kRecord;
}

HRESULT CRecordControllerDoc::AddPlayback(int deviceHandle) {
    // Turns the view returned by OpenDevicePlayback into an HRESULT.
    return OpenDevicePlayback(deviceHandle) ? S_OK : E_FAIL;
}

// Each group event simply refreshes every view of this document; the arguments are ignored.
HRESULT CRecordControllerDoc::OnStateChanged(int, int) {
    UpdateAllViews(nullptr);
    return S_OK;
}

HRESULT CRecordControllerDoc::OnRecordingEnded(int) {
    UpdateAllViews(nullptr);
    return S_OK;
}

HRESULT CRecordControllerDoc::OnGroupChanged() {
    UpdateAllViews(nullptr);
    return S_OK;
}

// Returns the first view that is a controller view, or nullptr.
CRecordControllerView* CRecordControllerDoc::GetControllerView() const {
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (auto* view = dynamic_cast<CRecordControllerView*>(GetNextView(pos)))
            return view;
    return nullptr;
}

// Returns the kind code of a device window, or 0 for any other view.
int CRecordControllerDoc::DeviceKindOfView(const CView* view) {
    if (dynamic_cast<const CCamView*>(view))
        return kDeviceTypeCamera;
    if (dynamic_cast<const CDataSensorView*>(view))
        return kDeviceTypeDataCard;
    return 0;
}

CDevice* CRecordControllerDoc::DeviceOfView(CView* view) {
    if (auto* camera = dynamic_cast<CCamView*>(view))
        return camera->GetDevice();
    if (auto* sensor = dynamic_cast<CDataSensorView*>(view))
        return sensor->GetDevice();
    return nullptr;
}

void CRecordControllerDoc::ShowRecordOptions() {
    // The dialog edits its own pages; OK alone commits them to the values the group reads.
    m_recordOptions.SetTitle(QStringLiteral("Record Options"));
    if (m_recordOptions.DoModal() == IDOK)
        m_recordOptions.SaveAllToRegistry();
}

void CRecordControllerDoc::OnRecordOptions() {
    ShowRecordOptions();
}

void CRecordControllerDoc::ShowConnections() {
    // The devices to cable are those a window or controller uses: a device that stays open
    // after its window or controller closed is cabled to none of them.
    std::vector<CDevice*> used;
    for (int i = 0; i < OpenDevices::GetCount(); ++i) {
        CDevice* device = OpenDevices::GetAt(i);
        int handle = -1;
        // Only devices whose handle lookup succeeds and whose owner flag is above 0 count as used.
        if (device && device->GetHandle(&handle) == 0 &&
            OpenDevices::GetOwnerFlagByHandle(handle) > 0)
            used.push_back(device);
    }
    if (used.empty()) {
        // With nothing used, the user gets a warning and no dialog opens.
        MessageBoxPrompt prompt;
        prompt.text = QStringLiteral(
            "No devices are currently open to show connections.  Please open a device first.");
        prompt.caption = QString::fromLatin1(kMainTitle);
        prompt.type = MB_OK | MB_ICONWARNING;
        AfxPrompter().MessageBox(prompt);
        return;
    }
    CConnectionAssistantDlg dialog(AfxGetMainWnd());
    // Devices of type 1, then data cards, then cameras.
    for (int type = 1; type <= kDeviceTypeCamera; ++type) {
        for (CDevice* device : used) {
            CDeviceDescriptor descriptor;
            // A device whose descriptor cannot be read is left out.
            if (device->GetDescriptor(&descriptor) != 0 || descriptor.m_type != type)
                continue;
            CConnectionAssistantDlg::Row row;
            // Kinds count from 0: type 1 becomes kind 0. Only cameras carry a subtype; all other
            // rows use 0.
            row.kind = type - 1;
            row.subtype = type == kDeviceTypeCamera ? descriptor.m_subtype : 0;
            row.label = descriptor.m_name;
            dialog.m_rows.push_back(row);
        }
    }
    auto* mainFrame = dynamic_cast<CVidraFrameWnd*>(AfxGetMainWnd());
    const QString option = QStringLiteral("Auto Show Connect Asst");
    // The dialog's disable box is the inverse of the stored flag: with the flag set it starts at
    // 0, and ticking it writes 0 back.
    const int disabled = mainFrame && mainFrame->GetSystemConfiguration().GetFlag(option) ? 0 : 1;
    dialog.m_disable = disabled;
    dialog.DoModal();
    // The configuration is saved only when the user changed the box and a main frame exists.
    if (mainFrame && dialog.m_disable != disabled) {
        CDlgSystemConfiguration& config = mainFrame->GetSystemConfiguration();
        config.SetFlag(option, dialog.m_disable ? 0 : 1);
        config.Save();
    }
}

void CRecordControllerDoc::OnConnections() {
    ShowConnections();
}

// A device holds a recording only when it is stopped and reports at least one recorded frame; a
// failed frame query counts as none.
bool CRecordControllerDoc::HoldsRecording(CDevice* device) {
    IDriverDevice* driver = device ? device->Driver() : nullptr;
    int frames = 0;
    return driver && device->GetMode() == kModeStopped && driver->GetRecordedFrames(&frames) == 0 &&
           frames > 0;
}

// A device belongs to the group only if its handle can be read and the group finds that handle.
bool CRecordControllerDoc::IsGroupDevice(CDevice* device) const {
    int handle = -1;
    return device && device->GetHandle(&handle) == 0 && m_group.FindDevice(handle) >= 0;
}

CDevice* CRecordControllerDoc::FindPlaybackDevice() {
    // The device the user chose in the group's device list, then the one whose window is in
    // front, then any that holds a recording.
    CDevice* chosen = nullptr;
    CRecordGroupListener::ForEach([this, &chosen](CRecordGroupListener& listener) {
        auto* list = dynamic_cast<CDevicesTab*>(&listener);
        // Only the first devices tab bound to this group gives its selection; later ones are
        // ignored.
        if (!chosen && list && listener.GetGroup() == &m_group)
            chosen = list->GetSelectedDevice();
    });
    if (IsGroupDevice(chosen) && HoldsRecording(chosen))
        return chosen;
    CRecordControllerView* host = GetControllerView();
    // The device in front is the one of the controller view's first child view.
    CDevice* front = host ? DeviceOfView(dynamic_cast<CView*>(host->GetFirstChildView())) : nullptr;
    if (IsGroupDevice(front) && HoldsRecording(front))
        return front;
    for (int i = 0; i < m_group.GetDeviceCount(); ++i) {
        CDevice* device = m_group.GetDeviceAt(i);
        if (HoldsRecording(device))
            return device;
    }
    return nullptr;
}

// Walks from the controller view to its frame, the project view holding it, the project document
// and its play group view; nullptr at any break.
CMeasurementFormDoc* CRecordControllerDoc::ProjectPlayGroup() const {
    CRecordControllerView* host = GetControllerView();
    auto* frame = host ? dynamic_cast<CViewChildedFrame*>(host->GetParentFrame()) : nullptr;
    auto* projectView = frame ? dynamic_cast<CView*>(frame->GetParentView()) : nullptr;
    auto* project = projectView ? dynamic_cast<CGeneralDoc*>(projectView->GetDocument()) : nullptr;
    CView* groupView = project ? project->FindPlayGroupView() : nullptr;
    return groupView ? dynamic_cast<CMeasurementFormDoc*>(groupView->GetDocument()) : nullptr;
}

CMeasurementFormDoc* CRecordControllerDoc::PlaybackGroup() const {
    CVidraApp* app = AfxGetVidraApp();
    if (!app)
        return nullptr;
    // The setting defaults to 1. When it is on, the project's play group comes first, then the
    // first DT:Meas2 document that still has a view.
    if (GroupIntegerSetting(QStringLiteral("AppBehave:bOpenDevPlayInExisting"), 1) != 0) {
        if (CMeasurementFormDoc* group = ProjectPlayGroup())
            return group;
        if (CDocTemplate* groups = app->GetTemplateByKey(QStringLiteral("DT:Meas2")))
            for (POSITION pos = groups->GetFirstDocPosition(); pos;)
                if (auto* group = dynamic_cast<CMeasurementFormDoc*>(groups->GetNextDoc(pos));
                    group && group->GetFirstViewPosition())
                    return group;
    }
    // When the setting is off or no group was found, a new DT:Gen project is created and its play
    // group is used.
    CDocument* project = app->CreateDocumentByKey(
        QStringLiteral("DT:Gen"), QStringLiteral("__") + kEmptyPlayGroupPlaceholder, TRUE);
    auto* general = dynamic_cast<CGeneralDoc*>(project);
    CView* groupView = general ? general->FindPlayGroupView() : nullptr;
    return groupView ? dynamic_cast<CMeasurementFormDoc*>(groupView->GetDocument()) : nullptr;
}

CView* CRecordControllerDoc::OpenDevicePlayback(int deviceHandle) {
    CDevice* device = OpenDevices::FindOpenDeviceByHandle(deviceHandle);
    // Only devices of this group are played back.
    if (!IsGroupDevice(device))
        return nullptr;
    CMeasurementFormDoc* group = PlaybackGroup();
    if (!group)
        return nullptr;
    CView* view = nullptr;
    group->AddPlaybackFromFile(CMeasurementFormDoc::DeviceMarkerPath(device->GetId()), 0, 0,
                               nullptr, &view);
    int type = 0;
    // The type of the last added item tells whether the device gave anything to show.
    group->GetLastAdded(&type, nullptr, nullptr, nullptr, nullptr);
    if (!view || type == CMeasurementFormDoc::kTypeNone) {
        // The device gave nothing to show: no empty window stays behind.
        if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr)
            frame->SendMessage(WM_CLOSE);
        return nullptr;
    }
    // Beside the controller the playback takes the place of the device's window.
    CRecordControllerView* host = GetControllerView();
    // Only when the playback joins the project's play group does it take the device window's
    // place. The rectangle is converted to the parent's client coordinates before it is passed on.
    if (host && group == ProjectPlayGroup())
        for (CViewChildedFrame* frame : DeviceFrames())
            if (DeviceOfView(frame->GetActiveView()) == device) {
                CRect rect;
                frame->GetWindowRect(&rect);
                frame->GetParent()->ScreenToClient(&rect);
                group->GetPlayGroupAdapter()->PlaceMemberWindow(0, deviceHandle, rect.left,
                                                                rect.top, rect.right, rect.bottom);
            }
    group->UpdateAllViews(nullptr);
    // Recorded data is linked first, then the view's frame-change adapter is joined to the
    // controller's notifier.
    LinkRecordedData(device, view);
    IIdUnknown* listener = nullptr;
    if (auto* video = dynamic_cast<CVidView*>(view))
        video->GetFrameChangeAdapter(&listener);
    else if (auto* data = dynamic_cast<IDataPlayView*>(view))
        listener = data->DataGetFrameChangeAdapter();
    if (listener)
        LinkInterfaceObject(listener);
    return view;
}

void CRecordControllerDoc::OnDevicePlaybackOpened(int deviceHandle, CView* playback) {
    CDevice* device = OpenDevices::FindOpenDeviceByHandle(deviceHandle);
    // Playbacks opened elsewhere are linked only when their device belongs to this group.
    if (IsGroupDevice(device))
        LinkRecordedData(device, playback);
}

void CRecordControllerDoc::LinkRecordedData(CDevice* device, CView* view) {
    int type = 0;
    auto* data = dynamic_cast<CDataPlayView*>(view);
    // Only data playback views of data-card devices link anything; type is reused for each camera
    // below.
    if (!data || device->GetType(&type) != 0 || type != kDeviceTypeDataCard)
        return;
    // The group's cameras recorded together with the card: each holds a share of its data,
    // by which the data's playback finds them.
    for (int i = 0; i < m_group.GetDeviceCount(); ++i) {
        CDevice* camera = m_group.GetDeviceAt(i);
        // Each camera of the group gets its own CDataSetLink over the card's data set.
        if (camera && camera->GetType(&type) == 0 && type == kDeviceTypeCamera)
            camera->LinkDataObject(std::make_shared<CDataSetLink>(data->GetDataSet()));
    }
}

void CRecordControllerDoc::OnDevicePlayback() {
    CDevice* device = FindPlaybackDevice();
    // With no device holding a recording, the command does nothing.
    if (!device)
        return;
    int handle = -1;
    device->GetHandle(&handle);
    // In a project the project listens to the group and the playback joins its play group.
    m_group.PlayBackDevice(handle);
}

void CRecordControllerDoc::OnUpdateDevicePlayback(CCmdUI* pCmdUI) {
    // Enabled exactly when the same search the command uses finds a device.
    pCmdUI->Enable(FindPlaybackDevice() != nullptr);
}

// Returns E_FAIL when the own notifier is missing, E_POINTER when the object is not a notifier,
// S_OK when it is already connected, and otherwise Connect's result.
HRESULT CRecordControllerDoc::LinkInterfaceObject(IIdUnknown* object) {
    INotifier* own = QueryId<INotifier>(m_interfaceObject.get());
    if (!own)
        return E_FAIL;
    INotifier* other = object ? QueryId<INotifier>(object) : nullptr;
    if (!other)
        return E_POINTER;
    // The same object linked again (a second playback in one play group) is told once.
    int count = 0;
    // The count is read again on each pass, and a failed count read ends the search.
    for (int i = 0; own->GetCount(&count) == S_OK && i < count; ++i) {
        IIdUnknown* item = nullptr;
        int cookie = 0;
        if (own->GetItem(i, &item, &cookie) == S_OK && item && QueryId<INotifier>(item) == other)
            return S_OK;
    }
    return own->Connect(other);
}

// Finds the controller hosting a view whose frame is a child of a controller view; nullptr
// otherwise.
CRecordControllerDoc* CRecordControllerDoc::OfEmbeddedView(CView* view) {
    auto* frame = view ? dynamic_cast<CViewChildedFrame*>(view->GetParentFrame()) : nullptr;
    auto* host = frame ? dynamic_cast<CRecordControllerView*>(frame->GetParentView()) : nullptr;
    return host ? host->GetControllerDocument() : nullptr;
}

HRESULT CRecordControllerDoc::ShowVideoTriggerRegion(CVidView* camera, const CRect& region) {
    const CFrameSourcePtr picture = camera ? camera->GetFrameSource() : CFrameSourcePtr();
    if (picture.IsEmpty())
        return E_FAIL;
    // The region source is rebuilt only when the camera's picture changed; m_regionPicture
    // remembers the last one.
    if (picture.Get() != m_regionPicture.Get()) {
        m_regionTool->CreateRegionSource(picture);
        m_regionPicture = picture;
    }
    m_regionTool->SetRect(region.left, region.top, region.right, region.bottom);
    CVidView* settings = m_titler->GetSettingsView();
    CVidView* zoom = m_titler->GetZoomView();
    if (!settings || !zoom) {
        // One of the pair was closed: both open again, the other one closes first.
        for (CVidView* left : {settings, zoom})
            if (CFrameWnd* frame = left ? left->GetParentFrame() : nullptr)
                frame->SendMessage(WM_CLOSE);
        // The tool is detached from the old settings view before the windows open again.
        m_regionTool->SetHost(nullptr);
        if (m_titler->OpenToolWindows() != S_OK)
            return E_FAIL;
        settings = m_titler->GetSettingsView();
        zoom = m_titler->GetZoomView();
    }
    // Sources are replaced only when they differ, so an unchanged view keeps its source.
    if (settings->GetFrameSource().Get() != picture.Get())
        settings->SetFrameSource(picture);
    m_regionTool->SetHost(settings);
    m_regionTool->SetListener(&settings->GetOverlayHost());
    CFrameSourcePtr cutOut;
    // The zoom view shows the tool's cut-out of the region, not the whole picture.
    m_regionTool->GetSource(&cutOut);
    if (zoom->GetFrameSource().Get() != cutOut.Get())
        zoom->SetFrameSource(cutOut);
    // Both show the frame the camera shows now, the new region with it.
    for (CVidView* view : {settings, zoom}) {
        view->SetCurrentFrame(0, 1);
        view->Invalidate(FALSE);
    }
    return S_OK;
}

INT_PTR CRecordControllerDoc::RunAutoRecord() {
    // Returns -1 without a dialog when the group holds no devices; otherwise it returns the
    // dialog's result.
    if (m_group.GetDeviceCount() == 0) {
        AfxMessageBox(QStringLiteral("No devices are currently open to record.  Please open a "
                                     "camera or a data card first."),
                      MB_OK | MB_ICONINFORMATION);
        return -1;
    }
    // The Auto-Record Control Panel may have changed the options since the controller opened.
    m_download->LoadOptionFile();
    m_download->LoadSettings();
    CAutoRecordDlg dialog(AfxGetMainWnd());
    dialog.SetController(m_download.get());
    return dialog.DoModal();
}

void CRecordControllerDoc::OnAutoRecord() {
    RunAutoRecord();
}
