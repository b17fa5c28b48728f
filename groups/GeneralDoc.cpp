/*
 * A project document whose first view is a CFrameParentingView hosting the frames of a play group
 * and a record group. CreateGroup makes each group with the project view as its pending parent,
 * attaches its frame to that view, updates it, then hides it. InitializeProject picks the groups
 * from the path recorded by OnOpenDocument. The project listens to the record group's device state
 * and passes most events to the record controller's listener. Save commands go to whichever group
 * owns the view on top. Two static handlers, registered with the main frame, reach the active
 * project's view and close hosted frames.
 */
#include "groups/GeneralDoc.h"

#include "devices/core/Device.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/core/RecordGroup.h"
#include "frames/FileNames.h"
#include "groups/ChildWindowList.h"
#include "groups/FrameParentingView.h"
#include "groups/GeneralFrame.h"
#include "groups/GeneralView.h"
#include "groups/GroupSettings.h"
#include "groups/IProjectPlayGroup.h"
#include "groups/IProjectRecordGroup.h"
#include "groups/IProjectRecordState.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/PlayGroupAdapter.h"
#include "platform/com/ISettingsStore.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/WinApp.h"
#include "shell/PlaceholderDoc.h"
#include "shell/VidraApp.h"
#include "shell/VidraFrameWnd.h"
#include "shell/ViewChildedFrame.h"
#include "views/VidView.h"
#include "views/panels/ControlPanelBar.h"

IMPLEMENT_DYNCREATE(CGeneralDoc, CDocument)

// clang-format off
BEGIN_MESSAGE_MAP(CGeneralDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, SaveAll)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateSavePlayGroup)
    ON_COMMAND(ID_FILE_SAVE_AS, SaveAllAs)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateSavePlayGroup)
    ON_COMMAND(ID_SAVE_RECORD_CONFIGURATION, SaveAll)
    ON_UPDATE_COMMAND_UI(ID_SAVE_RECORD_CONFIGURATION, OnUpdateSaveRecordGroup)
    ON_COMMAND(ID_SAVE_RECORD_CONFIGURATION_AS, SaveAllAs)
    ON_UPDATE_COMMAND_UI(ID_SAVE_RECORD_CONFIGURATION_AS, OnUpdateSaveRecordGroup)
END_MESSAGE_MAP()
// clang-format on

namespace {

// Function-local static, so every project shares one set of group kinds. It is built on first use,
// and SetGroupKinds replaces it by assignment.
CProjectGroupKinds& Kinds() {
    static CProjectGroupKinds kinds;
    return kinds;
}

// The search starts at index 1, so a placeholder at the very start of the path does not count.
// Only one found at index 1 or later makes this true.
bool HasPlaceholder(const QString& path, const char* placeholder) {
    return path.indexOf(QLatin1String(placeholder), 1) >= 1;
}

}  // namespace

// Counts every project ever constructed and never goes down, so project numbers are not reused
// after a project closes.
int CGeneralDoc::s_projectCount = 0;

// The first project is numbered 1. Each construction registers the same two static handlers again,
// so the main frame holds them whichever project is made first.
CGeneralDoc::CGeneralDoc() : m_projectNumber(++s_projectCount) {
    CVidraFrameWnd::SetProjectMessageHandler(&CGeneralDoc::HandleProjectMessage);
    CVidraFrameWnd::SetHostedFramesCloser(&CGeneralDoc::CloseHostedFrames);
}

// FALSE only means the view is not a frame-parenting view. TRUE is returned both when the frames
// were asked to close and when the play group's save prompt was cancelled, so the caller cannot
// tell those apart.
BOOL CGeneralDoc::CloseHostedFrames(CView* view) {
    auto* parenting = dynamic_cast<CFrameParentingView*>(view);
    if (!parenting)
        return FALSE;
    // A project's play group and its playbacks ask all their questions before any of their
    // windows closes: a Cancel keeps them all.
    if (auto* project = dynamic_cast<CGeneralDoc*>(view->GetDocument())) {
        CView* groupView = project->FindPlayGroupView();
        auto* group =
            groupView ? dynamic_cast<CMeasurementFormDoc*>(groupView->GetDocument()) : nullptr;
        if (group && !group->SaveGroupAndPlaybacksModified())
            return TRUE;
    }
    parenting->CloseChildFrames();
    return TRUE;
}

// Routes to the view of the project in the active MDI child. With no main MDI frame, no active
// child, or an active child that is not a project, nothing is sent and 0 is returned.
LRESULT CGeneralDoc::HandleProjectMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* mainFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* active = mainFrame ? mainFrame->MDIGetActive() : nullptr;
    auto* project = active ? dynamic_cast<CGeneralDoc*>(active->GetActiveDocument()) : nullptr;
    CFrameParentingView* view = project ? project->GetProjectView() : nullptr;
    return view ? view->SendMessage(message, wParam, lParam) : 0;
}

void CGeneralDoc::SetGroupKinds(const CProjectGroupKinds& kinds) {
    Kinds() = kinds;
}

const CProjectGroupKinds& CGeneralDoc::GetGroupKinds() {
    return Kinds();
}

// Null on either side gives FALSE, so kinds that are not configured match nothing.
BOOL CGeneralDoc::IsOfKind(const CObject* object, const CRuntimeClass* kind) {
    return object && kind && object->IsKindOf(kind);
}

// Opening only records the path and then does what a new document does. InitializeProject reads
// m_strOpenPath later to decide which groups to create.
BOOL CGeneralDoc::OnOpenDocument(const QString& pathName) {
    m_strOpenPath = pathName;
    return OnNewDocument();
}

// Placeholder paths and anything that is not a play-group path are dropped silently. In those
// cases the project keeps its previous path.
void CGeneralDoc::SetPathName(const QString& pathName, BOOL bAddToMRU) {
    if (HasPlaceholder(pathName, kEmptyRecordGroupPlaceholder) ||
        HasPlaceholder(pathName, kEmptyPlayGroupPlaceholder) ||
        !CMeasurementFormDoc::IsPlayGroupPath(pathName))
        return;
    CDocument::SetPathName(pathName, bAddToMRU);
}

// The project view is taken to be the document's first view. If that view is not frame-parenting,
// or the document has no view, the result is nullptr.
CFrameParentingView* CGeneralDoc::GetProjectView() const {
    POSITION pos = GetFirstViewPosition();
    return pos ? dynamic_cast<CFrameParentingView*>(GetNextView(pos)) : nullptr;
}

// When the group is found, FindChildViewOfClass leaves the project view's child-frame cursor at
// the group's frame.
CView* CGeneralDoc::FindPlayGroupView() const {
    CFrameParentingView* view = GetProjectView();
    const CRuntimeClass* kind = Kinds().playGroupView;
    return view && kind ? view->FindChildViewOfClass(kind) : nullptr;
}

CView* CGeneralDoc::FindRecordGroupView() const {
    CFrameParentingView* view = GetProjectView();
    const CRuntimeClass* kind = Kinds().recordControllerView;
    return view && kind ? view->FindChildViewOfClass(kind) : nullptr;
}

// Any record group counts as holding members. A play group is asked directly.
bool CGeneralDoc::HoldsMembers() const {
    if (FindRecordGroupView())
        return true;
    CView* groupView = FindPlayGroupView();
    CDocument* group = groupView ? groupView->GetDocument() : nullptr;
    if (!group)
        return false;
    // A group of a kind that cannot tell counts as holding something: nothing is closed blind.
    auto* playGroup = dynamic_cast<CMeasurementFormDoc*>(group);
    return !playGroup || playGroup->HoldsMembers();
}

BOOL CGeneralDoc::CreateGroup(const char* key, LPARAM hint, const QString& path,
                              CDocument** ppGroup) {
    // The output is cleared first, so every FALSE return leaves *ppGroup null.
    CFrameParentingView* projectView = GetProjectView();
    if (ppGroup)
        *ppGroup = nullptr;
    CVidraApp* app = AfxGetVidraApp();
    if (!projectView || !app)
        return FALSE;
    // The group's frame is made for the project's view, and may dock its bars in the project's
    // frame.
    app->SetPendingCreateParent(projectView);
    CDocument* group = app->CreateDocumentByKey(QString::fromLatin1(key), path, FALSE, 0, 0, 0, 0);
    app->SetPendingCreateParent(nullptr);
    if (!group)
        return FALSE;
    POSITION pos = group->GetFirstViewPosition();
    CView* groupView = pos ? group->GetNextView(pos) : nullptr;
    // A group without a view has nothing to host, so the new document is closed again rather than
    // left open.
    if (!groupView) {
        group->OnCloseDocument();
        return FALSE;
    }
    auto* frame = dynamic_cast<CViewChildedFrame*>(groupView->GetParent());
    if (!frame) {
        // A group that cannot be hosted would stay behind as an invisible window.
        group->OnCloseDocument();
        return FALSE;
    }
    // The group lives in the project before its first update: a group opened from a path
    // reads its members then, and they join the project beside it.
    CViewChildedFrame::AttachToParentView(projectView, frame);
    groupView->OnInitialUpdate();
    frame->ShowWindow(SW_SHOW);
    frame->SetMenu(nullptr);
    groupView->ShowWindow(SW_SHOW);
    projectView->SetFocus();
    CRect client;
    projectView->GetClientRect(&client);
    // A synthetic WM_SIZE with the current client size makes the project view lay out its frames
    // again, now including the new one. The width goes in the low word and the height in the high
    // word.
    projectView->SendMessage(WM_SIZE, SIZE_RESTORED,
                             static_cast<LPARAM>(MAKELONG(client.Width(), client.Height())));

    // *ppGroup is set before UpdateAllViews, so a caller gets the group even though hint handling
    // may still be in progress when it returns.
    if (ppGroup)
        *ppGroup = group;
    group->UpdateAllViews(nullptr, hint);
    // The project decides which groups to show.
    frame->ShowWindow(SW_HIDE);
    groupView->ShowWindow(SW_HIDE);
    // Only a project frame of the CGeneralFrame kind takes the group's pages. Otherwise that step
    // is skipped.
    if (auto* projectFrame = dynamic_cast<CGeneralFrame*>(projectView->GetParentFrame()))
        projectFrame->AttachGroupPages(frame);
    return TRUE;
}

BOOL CGeneralDoc::CreatePlayGroup(const QString& path, CDocument** ppGroup) {
    return CreateGroup("DT:Meas2", kPlayGroupHint, path, ppGroup);
}

BOOL CGeneralDoc::CreateRecordGroup(const QString& path, CDocument** ppGroup) {
    return CreateGroup("DT:Rec", kRecordGroupHint, path, ppGroup);
}

// The title is set from the project number before any group exists. Later steps replace it with
// the group's title when a group is created.
void CGeneralDoc::InitializeProject() {
    const bool openSimilarlyNamed =
        GroupFlagSetting(QStringLiteral("AppBehave:bOpenSimilarlyNamed"));
    SetTitle(QStringLiteral("Project Window %1").arg(m_projectNumber));
    if (m_strOpenPath.isEmpty())
        return;

    CDocument* group = nullptr;
    // If creating the record group fails, control falls through to the play-group placeholder test
    // and then to the file handling below, still using the placeholder path.
    if (HasPlaceholder(m_strOpenPath, kEmptyRecordGroupPlaceholder) &&
        CreateRecordGroup(QString(), &group)) {
        ListenToRecordGroup(group);
        if (CreatePlayGroup(QString(), &group))
            SetTitle(group->GetTitle());
        return;
    }
    if (HasPlaceholder(m_strOpenPath, kEmptyPlayGroupPlaceholder) &&
        CreatePlayGroup(QString(), &group)) {
        SetTitle(group->GetTitle());
        return;
    }
    // A file is tried as a record configuration first. While the record group is a window
    // kind the program does not have, that try could only tell the user so on every file.
    if (!CPlaceholderDoc::IsPlaceholderKind(QStringLiteral("DT:Rec")) &&
        CreateRecordGroup(m_strOpenPath, &group)) {
        ListenToRecordGroup(group);
        return;
    }
    if (!CreatePlayGroup(QString(), &group))
        return;
    // Only a group file becomes the group's path; a group made for a recording stays untitled
    // until the user saves it under a name of its own. The path is the group's before its
    // members join: it is the one synchronisation key they all share.
    if (CMeasurementFormDoc::IsPlayGroupPath(m_strOpenPath))
        group->SetPathName(m_strOpenPath);
    if (auto* playGroup = dynamic_cast<IProjectPlayGroup*>(group)) {
        // m_openFailed records whether the file itself could be added. The group is kept either
        // way.
        m_openFailed = !playGroup->AddPlaybackFromFile(m_strOpenPath, 0, 0, nullptr, nullptr);
        if (openSimilarlyNamed)
            playGroup->OpenFileWithSimilarlyNamed(m_strOpenPath);
    }
    group->SetTitle(GetFileTitle(m_strOpenPath, false));
    // Opening is no change of the user's: closing right away asks nothing.
    group->SetModifiedFlag(FALSE);
    SetTitle(group->GetTitle());
}

// An existing play group reloads from the new path instead of a second group being created. The
// creation path returns TRUE whatever CreatePlayGroup returns.
BOOL CGeneralDoc::OpenPlayGroupFile(const QString& path, CDocument** ppGroup) {
    if (!GetProjectView())
        return FALSE;
    CView* groupView = FindPlayGroupView();
    CDocument* group = groupView ? groupView->GetDocument() : nullptr;
    if (!group) {
        CreatePlayGroup(path, ppGroup);
        return TRUE;
    }
    if (ppGroup)
        *ppGroup = group;
    if (auto* playGroup = dynamic_cast<IProjectPlayGroup*>(group)) {
        playGroup->SetPendingPath(path);
        return playGroup->LoadPlayGroup(0);
    }
    return TRUE;
}

// Like OpenPlayGroupFile, but an existing record group stores the path and reloads its devices
// instead of loading a file.
BOOL CGeneralDoc::OpenRecordConfiguration(const QString& path, CDocument** ppGroup) {
    if (!GetProjectView())
        return FALSE;
    CView* groupView = FindRecordGroupView();
    CDocument* group = groupView ? groupView->GetDocument() : nullptr;
    if (!group) {
        CreateRecordGroup(path, ppGroup);
        return TRUE;
    }
    if (ppGroup)
        *ppGroup = group;
    if (auto* recordGroup = dynamic_cast<IProjectRecordGroup*>(group)) {
        recordGroup->StoreConfigurationPath(path);
        recordGroup->ReloadDeviceSet();
    }
    return TRUE;
}

// The record group's listener is only handed back when it is still this project. That way a
// listener set by someone else is left alone.
void CGeneralDoc::OnCloseDocument() {
    // The record group may outlast the project for a moment while its windows close: it must
    // not report to a project that is gone.
    CView* groupView = FindRecordGroupView();
    auto* recordGroup =
        groupView ? dynamic_cast<IProjectRecordGroup*>(groupView->GetDocument()) : nullptr;
    CRecordGroup* devices = recordGroup ? recordGroup->GetRecordGroup() : nullptr;
    if (devices && devices->GetStateListener() == this)
        devices->SetStateListener(ControllerListener());
    CDocument::OnCloseDocument();
}

// Does nothing unless the document is an IProjectRecordGroup that has a device group.
void CGeneralDoc::ListenToRecordGroup(CDocument* group) {
    auto* recordGroup = dynamic_cast<IProjectRecordGroup*>(group);
    if (CRecordGroup* devices = recordGroup ? recordGroup->GetRecordGroup() : nullptr)
        devices->SetStateListener(this);
}

// Returns nullptr when there is no record view or it is not an IProjectRecordState. Callers then
// skip forwarding.
IRecordGroupListener* CGeneralDoc::ControllerListener() const {
    auto* controller = dynamic_cast<IProjectRecordState*>(FindRecordGroupView());
    return controller ? controller->GetGroupListener() : nullptr;
}

// E_FAIL means there is no project view. Every other early stop, such as a closed device or
// nothing added, still returns S_OK.
HRESULT CGeneralDoc::AddPlayback(int deviceHandle) {
    CFrameParentingView* projectView = GetProjectView();
    if (!projectView)
        return E_FAIL;
    // A device that is not open holds nothing to play.
    CDevice* device = OpenDevices::FindOpenDeviceByHandle(deviceHandle);
    if (!device)
        return S_OK;
    CView* recordView = FindRecordGroupView();
    CView* deviceView = nullptr;
    if (auto* controller = dynamic_cast<IProjectRecordState*>(recordView)) {
        int type = 0;
        device->GetType(&type);
        deviceView = controller->FindDeviceWindow(deviceHandle, type);
    }
    CFrameWnd* deviceFrame = deviceView ? deviceView->GetParentFrame() : nullptr;
    CWnd* deviceHost = deviceFrame ? deviceFrame->GetParent() : nullptr;
    CRect place;
    // place is only filled, and only used later, when the device frame has a parent window. It is
    // converted from screen coordinates to that parent's client coordinates.
    if (deviceHost) {
        deviceFrame->GetWindowRect(&place);
        deviceHost->ScreenToClient(&place);
    }

    CView* groupView = FindPlayGroupView();
    CDocument* group = groupView ? groupView->GetDocument() : nullptr;
    // A missing play group is created on demand. If that fails too, playGroup stays null and no
    // playback is added.
    if (!group)
        CreatePlayGroup(QString(), &group);
    auto* playGroup = dynamic_cast<IProjectPlayGroup*>(group);
    CView* playback = nullptr;
    if (playGroup)
        playGroup->AddPlaybackFromFile(CMeasurementFormDoc::DeviceMarkerPath(device->GetId()), 0, 0,
                                       nullptr, &playback);
    if (!playback)
        return S_OK;
    if (auto* form = dynamic_cast<CMeasurementFormDoc*>(group)) {
        int type = CMeasurementFormDoc::kTypeNone;
        form->GetLastAdded(&type, nullptr, nullptr, nullptr, nullptr);
        // kTypeNone after adding means the device gave the group nothing. The new playback window
        // is closed at once.
        if (type == CMeasurementFormDoc::kTypeNone) {
            // The device gave nothing to show: no empty window stays behind.
            if (CFrameWnd* frame = playback->GetParentFrame())
                frame->SendMessage(WM_CLOSE);
            return S_OK;
        }
        CPlayGroupAdapter* adapter = form->GetPlayGroupAdapter();
        if (auto* recordGroup = recordView
                                    ? dynamic_cast<IProjectRecordGroup*>(recordView->GetDocument())
                                    : nullptr) {
            recordGroup->LinkInterfaceObject(adapter);
            recordGroup->OnDevicePlaybackOpened(deviceHandle, playback);
        }
        // The playback takes the place of the device's window.
        if (deviceHost)
            adapter->PlaceMemberWindow(0, deviceHandle, place.left, place.top, place.right,
                                       place.bottom);
    }
    // The display look-up tables are copied only when the device window is a camera view and the
    // new playback is a video view.
    auto* camera =
        IsOfKind(deviceView, Kinds().cameraView) ? dynamic_cast<CVidView*>(deviceView) : nullptr;
    if (auto* video = dynamic_cast<CVidView*>(playback); camera && video) {
        CLutParamSet colour;
        CLutParamSet blackAndWhite;
        camera->GetDisplayLuts(&colour, &blackAndWhite);
        video->SetDisplayLuts(colour, blackAndWhite);
    }
    // Only a CGeneralView project selects the Playback tab. The Playback tab is only selected when
    // the control panel bar has a window, but the image-process page is reloaded in both cases.
    if (dynamic_cast<CGeneralView*>(projectView))
        if (auto* projectFrame = dynamic_cast<CGeneralFrame*>(projectView->GetParentFrame())) {
            if (projectFrame->GetControlPanelBar().GetSafeHwnd())
                projectFrame->GetControlPanelBar().SelectTabByName(QStringLiteral("Playback"));
            projectFrame->ReloadImageProcessPage();
        }
    UpdateAllViews(nullptr, kPlayGroupHint);
    return S_OK;
}

// State changes are accepted and ignored. Only recording end, going live and group changes are
// forwarded.
HRESULT CGeneralDoc::OnStateChanged(int, int) {
    return S_OK;
}

// Forwarded to the record controller's listener, which this project replaced when it began
// listening.
HRESULT CGeneralDoc::OnRecordingEnded(int state) {
    if (!GetProjectView())
        return E_FAIL;
    if (IRecordGroupListener* controller = ControllerListener())
        controller->OnRecordingEnded(state);
    return S_OK;
}

HRESULT CGeneralDoc::OnBeforeLive() {
    if (!GetProjectView())
        return E_FAIL;
    if (IRecordGroupListener* controller = ControllerListener())
        controller->OnBeforeLive();
    return S_OK;
}

HRESULT CGeneralDoc::OnGroupChanged() {
    if (!GetProjectView())
        return E_FAIL;
    if (IRecordGroupListener* controller = ControllerListener())
        controller->OnGroupChanged();
    return S_OK;
}

// The title becomes the group's title only when the first listed frame is a play-group or
// record-controller frame. Any other frame, or none, leaves the title empty.
void CGeneralDoc::UpdateProjectTitle() {
    CFrameParentingView* view = GetProjectView();
    if (!view)
        return;
    CChildWindowList list(view);
    list.CollectFiltered(nullptr, FALSE, TRUE, FALSE);
    CViewChildedFrame* first = list.GetFrame(0);
    const CProjectGroupKinds& kinds = Kinds();
    CView* groupView = first ? first->GetActiveView() : nullptr;
    CDocument* group = groupView ? groupView->GetDocument() : nullptr;
    const bool isGroup =
        IsOfKind(first, kinds.playGroupFrame) || IsOfKind(first, kinds.recordControllerFrame);
    SetTitle(isGroup && group ? group->GetTitle() : QString());
}

// Walks down through nested hosts. At each level it takes the first listed frame's active view,
// and continues only while that view is itself frame-parenting. The deepest view found is
// returned, or nullptr if the project view hosts nothing.
CView* CGeneralDoc::TopMostView() const {
    CView* top = nullptr;
    for (CFrameParentingView* host = GetProjectView(); host;
         host = dynamic_cast<CFrameParentingView*>(top)) {
        CChildWindowList list(host);
        list.CollectPlain(TRUE);
        CViewChildedFrame* frame = list.GetFrame(0);
        CView* view = frame ? frame->GetActiveView() : nullptr;
        if (!view)
            break;
        top = view;
    }
    return top;
}

// A playback view on top selects the play group. A camera or sensor-data view selects the record
// group. Anything else, or nothing on top, gives nullptr.
CView* CGeneralDoc::SaveTarget() const {
    const CView* top = TopMostView();
    const CProjectGroupKinds& kinds = Kinds();
    CView* target = nullptr;
    if (IsOfKind(top, kinds.playbackView))
        target = FindPlayGroupView();
    // A camera view is a playback view as well: the record group owns it.
    if (IsOfKind(top, kinds.cameraView) || IsOfKind(top, kinds.sensorDataView))
        target = FindRecordGroupView();
    return target;
}

void CGeneralDoc::SaveAll() {
    if (!GetProjectView())
        return;
    CView* target = SaveTarget();
    if (!target) {
        AfxMessageBox(QStringLiteral("No open files to save."), MB_ICONINFORMATION);
        return;
    }
    // A target whose window is gone saves nothing, and no message is shown in that case.
    if (CDocument* group = target->GetSafeHwnd() ? target->GetDocument() : nullptr)
        group->DoFileSave();
}

void CGeneralDoc::SaveAllAs() {
    if (!GetProjectView())
        return;
    CView* target = SaveTarget();
    CDocument* group = target && target->GetSafeHwnd() ? target->GetDocument() : nullptr;
    // Nothing changes on the project when the save fails or is cancelled.
    if (!group || !group->DoSave(QString(), TRUE))
        return;
    // The group saved under a file of its own kind: that file is the project's too.
    const QString path = group->GetPathName();
    // Calls the base SetPathName on purpose, skipping this class's filter, so a record
    // configuration's path is taken as well.
    CDocument::SetPathName(path);
    SetTitle(GetFileTitle(path, false));
}

// Only ever disables the command. When a playback view is on top and a play group exists, the
// state is left as the framework set it.
void CGeneralDoc::OnUpdateSavePlayGroup(CCmdUI* pCmdUI) {
    if (!IsOfKind(TopMostView(), Kinds().playbackView) || !FindPlayGroupView())
        pCmdUI->Enable(FALSE);
}

// Same rule for record configurations: a camera or sensor-data view must be on top and a record
// group must exist.
void CGeneralDoc::OnUpdateSaveRecordGroup(CCmdUI* pCmdUI) {
    const CView* top = TopMostView();
    const bool deviceOnTop =
        IsOfKind(top, Kinds().cameraView) || IsOfKind(top, Kinds().sensorDataView);
    if (!deviceOnTop || !FindRecordGroupView())
        pCmdUI->Enable(FALSE);
}
