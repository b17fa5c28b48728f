/*
 * Plays one recording in a video window and ties the window's stream window, play group and
 * analysis tools together. SetCurrentFrame is the hub: it stores the frame, moves the source when
 * forced, has the stream window read the frame through the colour and black-and-white sets,
 * notifies the group and broadcasts the frame to the overlay listeners. The stream window exists
 * only from OnInitialUpdate on, so the tool-facing queries return E_FAIL before then. Three
 * adapters share the host set by SetToolContext: processed (histogram) sources, cropped zoom
 * regions and an optional third one. Their overlay listeners draw through the stream window's
 * paint callback. Commands go to the analysis object first, then to the stream window, then to the
 * playback base.
 */
#include "views/VidView.h"

#include "frames/CfgFileInfo.h"
#include "frames/ChangedFrameVidView.h"
#include "frames/IDataChannel.h"
#include "frames/IFrameWindowAdapter.h"
#include "frames/IMessagePoster.h"
#include "frames/IRegion.h"
#include "frames/IVideoTriggerSettings.h"
#include "frames/LinkedFrameSource.h"
#include "platform/com/ComCreate.h"
#include "platform/com/ComVariant.h"
#include "platform/com/DispatchCall.h"
#include "platform/com/ISettingsStore.h"
#include "platform/framework/ActionCmdUI.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/Menu.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/WinApp.h"
#include "views/AnnotateView.h"
#include "views/BackgroundMixerWnd.h"
#include "views/BayerColorDlg.h"
#include "views/DrawingOverlayListener.h"
#include "views/IVideoAnalysisOverlays.h"
#include "views/MeasurePointNote.h"
#include "views/StreamWnd.h"
#include "views/VidFrame.h"
#include "views/VidViewRegionAdapter.h"
#include "views/VidViewToolAdapter.h"
#include "views/VidViewTriggerAdapter.h"
#include "views/ZoomTransform.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

IMPLEMENT_DYNCREATE(CVidView, CPlaybackView)

const std::vector<std::pair<UINT, const char*>>& CVidView::TrackingMenuItems() {
    // A function-local static, built once on the first call. Its order is the menu's order, and
    // OnContextMenu turns each entry with id 0 into a separator.
    static const std::vector<std::pair<UINT, const char*>> items = {
        {kSetFeature, "Set Feature"},
        {kAddFeature, "Add Feature"},
        {kDeleteFeature, "Delete Feature"},
        {kAutoTrackFeature, "Auto Track This Feature"},
        {kLockFeature, "Lock Feature"},
        {0, ""},
        {kStartAutoTracking, "Start Auto Tracking"},
        {kStartAutoTrackingBackward, "Start Auto Tracking Backward"},
        {kTrackOneFrame, "Track One Frame"},
        {kStopAutoTracking, "Stop Auto Tracking"},
        {0, ""},
        {kShowWholeTrail, "Show Whole Trail"},
        {kShowTrailUpToCurrent, "Show Trail Up To Current"},
        {kShowCurrentMarkers, "Show Current Markers"},
        {kShowRegions, "Show Regions"},
        {kShowSearchWindows, "Show Search Windows"},
        {kShowLegend, "Show Legend"},
        {0, ""},
        {kMeasureLength, "Measure Length To Next Feature"},
        {kMeasureAngle, "Measure Angle At Feature"},
        {kJoinFeatures, "Join Features With A Line"},
        {kRemoveMeasureLines, "Remove Measurement Lines"},
        {kNewLinesOnEveryFrame, "New Lines On Every Frame"},
        {kNewLinesUpToThisFrame, "New Lines Up To This Frame"},
        {kHighlightNewLines, "Highlight New Lines"},
        {kNewLinesWithArrowHead, "New Lines With Arrow Head"},
        {kNewLinesWithArrowTail, "New Lines With Arrow Tail"},
        {0, ""},
        {kStoreDisplaySettings, "Store Display Settings With Feature"},
        {kShowStoredDisplaySettings, "Show Feature's Display Settings"},
        {0, ""},
        {kClearFeatureUpToHere, "Clear Feature Up To This Frame"},
        {kClearFeatureAtThisFrame, "Clear Feature At This Frame"},
        {kClearAutoTrackedPoints, "Clear Auto-Tracked Points of Feature"},
        {kClearAllTracks, "Clear All Tracks"},
        {kShowTrackPoints, "Show Track Points as Measurement Points"},
        {0, ""},
        {kOpenTrackingData, "Open Tracking Data..."},
        {kSaveTrackingData, "Save Tracking Data..."},
        {kExportAnalysisText, "Export Analysis to Text File..."},
        {kExportAnalysisWorkbook, "Export Analysis to Excel..."},
        {kExportAnalysisTemplate, "Export Analysis to Excel Template..."},
        {kCalibrationPanel, "Calibration Panel..."},
    };
    return items;
}

// Ids inside the tool range that have no entry in kToolCommands reach OnToolCommand too;
// ToolOfCommand gives -1 for them and nothing is selected.
BEGIN_MESSAGE_MAP(CVidView, CPlaybackView)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_CONTEXTMENU()
ON_COMMAND_RANGE(CVidView::kAddScaleCalibration, CVidView::kVideoInformation, OnToolCommand)
ON_COMMAND_RANGE(CVidView::kAddMeasurementPoint, CVidView::kAddMeasurementPoint, OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(CVidView::kAddScaleCalibration, CVidView::kVideoInformation,
                           OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI(CVidView::kAddMeasurementPoint, OnUpdateToolCommand)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_UPDATE_COMMAND_UI(CVidView::kCalibration, OnUpdateNotAvailable)
ON_UPDATE_COMMAND_UI(CVidView::kClearAllForward, OnUpdateNotAvailable)
ON_COMMAND(CVidView::kDebugging1, OnDebugging1)
ON_COMMAND(CVidView::kDebugging2, OnDebugging2)
ON_COMMAND(CVidView::kDebugging3, OnDebugging3)
ON_UPDATE_COMMAND_UI(CVidView::kDebugging1, OnUpdateTriggerRegion)
ON_UPDATE_COMMAND_UI(CVidView::kDebugging2, OnUpdateTriggerRegion)
ON_UPDATE_COMMAND_UI(CVidView::kDebugging3, OnUpdateDebugging3)
ON_COMMAND(CVidView::kDefineZoomRegion, OnDefineZoomRegion)
ON_COMMAND(CVidView::kSetZoomRegion, OnSetZoomRegion)
ON_COMMAND(CVidView::kShowZoomRegion, OnShowZoomRegion)
ON_COMMAND(CVidView::kRemoveZoomRegion, OnRemoveZoomRegion)
ON_UPDATE_COMMAND_UI(CVidView::kDefineZoomRegion, OnUpdateZoomRegion)
ON_UPDATE_COMMAND_UI(CVidView::kSetZoomRegion, OnUpdateZoomRegion)
ON_UPDATE_COMMAND_UI(CVidView::kRemoveZoomRegion, OnUpdateZoomRegion)
ON_UPDATE_COMMAND_UI(CVidView::kShowZoomRegion, OnUpdateZoomRegion)
ON_COMMAND(CVidView::kHistogramOutput, OnHistogramOutput)
ON_COMMAND(CVidView::kShowMeanHistogramPlot, OnShowMeanHistogramPlot)
ON_COMMAND(CVidView::kRemoveHistogramOutput, OnRemoveHistogramOutput)
ON_UPDATE_COMMAND_UI(CVidView::kHistogramOutput, OnUpdateHistogramOutput)
ON_UPDATE_COMMAND_UI(CVidView::kShowMeanHistogramPlot, OnUpdateHistogramItem)
ON_UPDATE_COMMAND_UI(CVidView::kRemoveHistogramOutput, OnUpdateHistogramItem)
ON_UPDATE_COMMAND_UI(CVidView::kDebugging4, OnUpdateNotAvailable)
ON_UPDATE_COMMAND_UI(CVidView::kDebugging5, OnUpdateNotAvailable)
ON_COMMAND(CVidView::kBackgroundImageMixer, OnBackgroundImageMixer)
ON_UPDATE_COMMAND_UI(CVidView::kBackgroundImageMixer, OnUpdateBackgroundImageMixer)
ON_COMMAND(CVidView::kColorAdjustment, OnColorAdjustment)
ON_UPDATE_COMMAND_UI(CVidView::kColorAdjustment, OnUpdateColorAdjustment)
END_MESSAGE_MAP()

namespace {

// The annotation tool each tool command selects; the tool numbers are not in command order.
struct ToolCommand {
    UINT command;
    int tool;
};
// The numbers are the tool numbers CStreamWnd::SetTool takes (15 to 21). Each command appears
// once, so the linear search in ToolOfCommand finds at most one entry.
constexpr ToolCommand kToolCommands[] = {
    {CVidView::kAddScaleCalibration, 15}, {CVidView::kAddVelocityCaliper, 17},
    {CVidView::kAddCaliper, 16},          {CVidView::kAddGotoNote, 18},
    {CVidView::kFrameSlider, 19},         {CVidView::kVideoInformation, 20},
    {CVidView::kAddMeasurementPoint, 21},
};

// The program id and dispatch id that CreateModifyState and SetModifyState use. The member is
// invoked by number, as it stands.
constexpr const char* kModifyStateProgId = "Levora.QnCBasicLutModifyState";
constexpr DISPID kDispidTakeModifyState = 17;

// The start of the frame title of a window that shows a zoom region.
constexpr char kZoomWindowLabel[] = "Zoom :";

// The stream window stands 2 pixels beyond the view on every side, hiding its own border.
constexpr int kStreamOverlap = 2;

// Resolves the program id to a class id, then creates an in-process object through IDispatch. It
// returns nullptr when the id is not registered or creation fails. On success the caller gets the
// one reference CoCreateInstance returned, and the constructor Attaches it without adding another.
IDispatch* CreateModifyState() {
    CLSID clsid;
    if (CLSIDFromProgID(QString::fromLatin1(kModifyStateProgId), &clsid) != S_OK)
        return nullptr;
    IDispatch* object = nullptr;
    if (CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                         reinterpret_cast<void**>(&object)) != S_OK)
        return nullptr;
    return object;
}

}  // namespace

// The adapters are made here and live as long as the view. Their host comes later, from
// SetToolContext. The region adapter sees this view through its IStreamDisplay face.
CVidView::CVidView()
    : m_frameChangeAdapter(std::make_unique<CChangedFrameVidView>(this)),
      m_toolAdapter(std::make_unique<CVidViewToolAdapter>()),
      m_regionAdapter(std::make_unique<CVidViewRegionAdapter>(static_cast<IStreamDisplay*>(this))) {
    // The modify-state object lives in the look-up-table editor's module; without that module
    // the view works, only the editor's live adjustments do not reach it.
    m_modifyState.Attach(CreateModifyState());
}

// OnDestroy clears m_analysis after telling it, so the analysis object hears OnViewGone once,
// whichever of the two paths runs first.
CVidView::~CVidView() {
    // A play group may still hold the adapter's notifiers for a moment: it must not reach a
    // view that is gone.
    m_frameChangeAdapter->DetachView();
    if (m_analysis)
        m_analysis->OnViewGone();
}

// Hands out the owned adapter without adding a reference; it stays valid only while the view
// lives.
HRESULT CVidView::GetFrameChangeAdapter(IIdUnknown** out) const {
    if (!out || !m_frameChangeAdapter)
        return E_POINTER;
    *out = m_frameChangeAdapter.get();
    return S_OK;
}

void CVidView::MovieSetCurrentFrame(int frame, int force) {
    SetCurrentFrame(frame, force);
}

// GetCurrentFrame is read back after the move, so the group hears the frame the base view settled
// on rather than the number asked for.
void CVidView::MovieSetFrame(int frame) {
    // As when the window's own play bar steps: the view moves and its play group hears of it.
    SetCurrentFrame(frame, 0);
    SetGroupCallback(GetCurrentFrame());
}

int CVidView::MovieGetCurrentFrame() {
    // The frame on screen: a play group asks a shorter member for frames past its end, and the
    // stream window shows (and numbers) its last frame then.
    return m_pStream ? m_pStream->GetCurrentFrame() : GetCurrentFrame();
}

int CVidView::MovieGetSourceKind() {
    return GetSourceKind();
}

CFrameSourcePtr CVidView::MovieGetFrameSource() {
    return m_source;
}

int CVidView::MovieGetInPoint(int* frame) {
    return GetInPoint(frame);
}

int CVidView::MovieGetOutPoint(int* frame) {
    return GetOutPoint(frame);
}

void CVidView::MovieGetDisplayLuts(CLutParamSet* colour, CLutParamSet* bw) {
    GetDisplayLuts(colour, bw);
}

void CVidView::MovieSetDisplayLuts(const CLutParamSet& colour, const CLutParamSet& bw) {
    SetDisplayLuts(colour, bw);
}

// SetFrameSource runs first, so the stream window already shows the source when the timing setters
// run.
void CVidView::MovieSetFrameSource(const CFrameSourcePtr& source) {
    SetFrameSource(source);
    // A window a tool opens learns the recording's timing and layout as a member the group
    // opened does; without them its times would count at one frame a second.
    if (source.IsEmpty())
        return;
    SetFrameRate(source->GetRecordedRate());
    int width = 0;
    int height = 0;
    source->GetImageSize(&width, &height);
    SetImageSize(width, height);
    SetShutter(source->GetExposure());
    SetBitDepth(source->GetBitCount());
}

// Keeps the member index and parameter the view already has; only the member type and source kind
// change.
void CVidView::MovieSetGroupMember(int memberType, int sourceKind) {
    SetGroupMember(memberType, GetMemberIndex(), sourceKind, GetMemberParam());
}

void CVidView::MovieSetFrameChangedCallback(FrameChangedFn fn, void* context) {
    SetFrameChangedCallback(fn, context);
}

void CVidView::MovieNotifyFrameChanged() {
    NotifyFrameChanged();
}

void CVidView::MovieSetFrameCount(int count) {
    SetFrameCount(count);
}

// For example, kAddCaliper gives 16 and kAddVelocityCaliper gives 17. An id missing from the table
// gives -1.
int CVidView::ToolOfCommand(UINT nID) {
    const auto* found =
        std::find_if(std::begin(kToolCommands), std::end(kToolCommands),
                     [nID](const ToolCommand& entry) { return entry.command == nID; });
    return found == std::end(kToolCommands) ? -1 : found->tool;
}

// Reads the source's configuration, changes only the first-frame number and writes the whole
// record back, so other fields keep their values. For example, frame 100 stores a first frame of
// -100. Returns FALSE without a source.
BOOL CVidView::SetZeroFrame(int frame) {
    if (m_source.IsEmpty())
        return FALSE;
    CCfgFileInfo info;
    m_source->GetCfgFileInfo(&info);
    info.m_firstFrame = -frame;
    m_source->SetCfgFileInfo(info);
    return TRUE;
}

// Callers choose force: SetFrameSource and OnInitialUpdate pass 0, which leaves the source's
// position alone. SetDisplayLuts passes 1, so the open source moves to the frame before the stream
// window reads it through the new sets.
void CVidView::SetCurrentFrame(int frame, int force) {
    CPlaybackView::SetCurrentFrame(frame, force);
    // Read back from the base, so everything below uses the frame the base view accepted.
    const int current = GetCurrentFrame();
    if (force && !m_source.IsEmpty() && m_source->IsOpen())
        m_source->MoveToFrame(current, 0, 1);
    if (m_pStream)
        m_pStream->ShowFrameWithLuts(current, m_colourSet, m_bwSet);
    NotifyFrameChanged();
    // The overlays hear of the frame shown: this view, then the frame, the frame count and
    // the image size.
    CPoint image;
    // Without a stream window the size stays (0,0), and the broadcast still goes out with that
    // size.
    if (m_pStream)
        m_pStream->GetImageSize(&image);
    // The view's own address, as an integer, goes first so that listeners can tell which view sent
    // the broadcast. The frame count is 0 without a source.
    BroadcastToOverlays(reinterpret_cast<intptr_t>(this), current,
                        m_source.IsEmpty() ? 0 : m_source->GetFrameCount(), image.x, image.y);
}

// The main window answers settings when it implements ISettingsStore. The result is nullopt when
// there is no store, the read fails, the value is empty or it does not convert to a 32-bit
// integer. A stored string "1", for example, converts to 1.
std::optional<int> CVidView::IntegerSetting(const char* key) {
    auto* store = dynamic_cast<ISettingsStore*>(AfxGetMainWnd());
    if (!store)
        return std::nullopt;
    CComVariant value;
    // A store may answer an unknown key with an empty value: that is no setting either.
    if (store->GetSetting(QString::fromLatin1(key), &value) != S_OK || value.vt == VT_EMPTY ||
        value.ChangeType(VT_I4) != S_OK)
        return std::nullopt;
    return static_cast<int>(value.lVal);
}

// FALSE while no stream window exists.
BOOL CVidView::GetReadout(Value value, CSize* size) const {
    return m_pStream && m_pStream->GetReadout(value, size);
}

void CVidView::SetGroupCallback(intptr_t value) {
    // Both the function and its context must be set: a function registered with a null context is
    // never called.
    if (m_groupCallback && m_groupCallbackContext)
        m_groupCallback(m_groupCallbackContext, value);
}

HRESULT CVidView::BroadcastToOverlays(intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,
                                      intptr_t v5) {
    return m_overlayHost.Broadcast(v1, v2, v3, v4, v5);
}

void CVidView::SetGroupCallbackFunction(GroupCallback fn, void* context) {
    m_groupCallback = fn;
    m_groupCallbackContext = context;
}

// Without a stream window the source is only stored; OnInitialUpdate hands it over once the window
// exists. The current frame is shown again without moving the source.
void CVidView::SetFrameSource(const CFrameSourcePtr& source) {
    m_source = source;
    if (m_pStream)
        m_pStream->SetFrameSource(m_source);
    SetCurrentFrame(GetCurrentFrame(), 0);
}

void CVidView::SetDisplayLuts(const CLutParamSet& colourSet, const CLutParamSet& bwSet) {
    m_colourSet = colourSet;
    m_bwSet = bwSet;
    // Force 1 rereads the current frame, so the new sets show at once.
    SetCurrentFrame(GetCurrentFrame(), 1);
}

void CVidView::GetDisplayLuts(CLutParamSet* colourSet, CLutParamSet* bwSet) const {
    if (colourSet)
        *colourSet = m_colourSet;
    if (bwSet)
        *bwSet = m_bwSet;
}

// Does nothing when either pointer is null or the modify-state object was never created. The
// invoke's result is not checked.
void CVidView::SetModifyState(IDispatch** state) {
    if (!state || !*state || !m_modifyState)
        return;
    DispatchInvoke(m_modifyState.Get(), kDispidTakeModifyState, DISPATCH_METHOD,
                   {CComVariant(*state)}, nullptr);
}

// The integer is kept, reinterpreted as the group's IFrameWindowAdapter, and given to every
// adapter. VideoViewShowing also uses it, and 0 leaves every adapter without a host.
void CVidView::SetToolContext(intptr_t value) {
    m_toolContext = value;
    auto* host = reinterpret_cast<IFrameWindowAdapter*>(value);
    m_toolAdapter->SetHost(host);
    m_regionAdapter->SetHost(host);
    if (m_thirdAdapter)
        m_thirdAdapter->SetHost(host);
}

// Replacing the adapter destroys the previous one. An adapter set after SetToolContext still
// receives the stored host here; a null adapter hides the Debugging items from the context menu.
void CVidView::SetThirdAdapter(std::unique_ptr<CVidViewTriggerAdapter> adapter) {
    m_thirdAdapter = std::move(adapter);
    if (m_thirdAdapter)
        m_thirdAdapter->SetHost(reinterpret_cast<IFrameWindowAdapter*>(m_toolContext));
}

// For example, "Zoom" in a frame titled "clip" gives "Zoom : clip"; without a parent the label
// stands alone.
QString CVidView::ToolTitle(const QString& label) const {
    CWnd* parent = GetParent();
    return parent ? label + QStringLiteral(" : ") + parent->GetWindowText() : label;
}

// The pointer is stored as given. A null pointer removes both the marker drawing and its hit test
// in OnContextMenu.
HRESULT CVidView::SetNotes(INoteMarker* notes) {
    m_notes = notes;
    return S_OK;
}

HRESULT CVidView::SetSelectionMode(bool on) {
    if (!m_pStream)
        return E_FAIL;
    m_pStream->BeginRegionSelection(on);
    return S_OK;
}

// Reports true whenever the stream window returns a selection rectangle.
HRESULT CVidView::GetSelectionMode(bool* on) {
    if (!on)
        return E_POINTER;
    if (!m_pStream)
        return E_FAIL;
    CRect selection;
    *on = m_pStream->GetSelection(&selection) != FALSE;
    return S_OK;
}

HRESULT CVidView::ShowReticle(bool show) {
    if (!m_pStream)
        return E_FAIL;
    m_pStream->ShowReticle(show);
    return S_OK;
}

HRESULT CVidView::IsReticleShown(bool* shown) {
    if (!shown)
        return E_POINTER;
    if (!m_pStream)
        return E_FAIL;
    *shown = m_pStream->IsReticleShown() != FALSE;
    return S_OK;
}

// When the stream window gives no position, the result is E_POINTER and the outputs are left
// untouched.
HRESULT CVidView::GetReticlePosition(double* x, double* y) {
    if (!x || !y)
        return E_POINTER;
    if (!m_pStream)
        return E_FAIL;
    CPoint point;
    if (!m_pStream->GetReticlePosition(&point))
        return E_POINTER;
    *x = point.x;
    *y = point.y;
    return S_OK;
}

// Without a selection, all four values are 0 and the call still returns S_OK. SelectedRegion then
// rejects that rectangle by its size.
HRESULT CVidView::GetSelection(double* left, double* top, double* right, double* bottom) {
    if (!left || !top || !right || !bottom)
        return E_POINTER;
    if (!m_pStream)
        return E_FAIL;
    CRect selection;
    if (!m_pStream->GetSelection(&selection))
        selection.SetRectEmpty();
    *left = selection.left;
    *top = selection.top;
    *right = selection.right;
    *bottom = selection.bottom;
    return S_OK;
}

HRESULT CVidView::ClientToImage(int x, int y, double* imageX, double* imageY) {
    if (!imageX || !imageY)
        return E_POINTER;
    if (!m_pStream)
        return E_FAIL;
    const CPoint image = m_pStream->ClientToImage(x, y, TRUE);
    *imageX = image.x;
    *imageY = image.y;
    return S_OK;
}

// Builds a new transform from the stream window's pan, scale, client size and image size, so later
// zooming does not change it. The caller receives the reference added here.
HRESULT CVidView::GetZoomTransform(CZoomTransform** out) {
    if (!out)
        return E_POINTER;
    if (!m_pStream)
        return E_FAIL;
    const CPanZoomView::Geometry geometry = m_pStream->GetGeometry();
    CPoint image;
    m_pStream->GetImageSize(&image);
    auto* transform = new CZoomTransform;
    transform->SetOffset(geometry.panX, geometry.panY);
    transform->SetScale(geometry.scale);
    transform->SetWindowSize(geometry.clientWidth, geometry.clientHeight);
    transform->SetImageSize(image.x, image.y);
    transform->AddRef();
    *out = transform;
    return S_OK;
}

// The order matters here. The movie view is set before the source, as the stream window requires.
// The tool adapter's listener joins before the region adapter's, which is the order PaintOverlays
// draws them. The display settings are applied before the first frame is shown. When Create fails,
// m_pStream stays null and a later initial update tries again.
void CVidView::OnInitialUpdate() {
    CPlaybackView::OnInitialUpdate();
    // A member opened while its project sets itself up hears the project's initial update
    // too: its stream window, with what the group gave it since, stays the one it has.
    if (m_pStream)
        return;
    CRect client;
    GetClientRect(&client);
    auto stream = std::make_unique<CStreamWnd>();
    // Created at the client rectangle; OnSize later widens it by kStreamOverlap.
    if (!stream->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, client, this, kStreamWndId))
        return;
    m_pStream = std::move(stream);
    m_pStream->SetMovieView(this);
    // Length calibrations read from an annotation file take the recording's own calibration.
    if (CAnnotateView* editor = m_pStream->GetAnnotateView())
        editor->SetRecordingCalibrationSource([this](CCalibrationData* calibration) {
            return m_analysis && m_analysis->GetRecordingCalibration(calibration);
        });
    // Hidden first; ApplyDisplaySettings shows the box in the upper left when the Video:ShowInfo
    // setting is non-zero.
    m_pStream->SetInfoCorner(CPanZoomView::kHidden);
    // The tools' marks are drawn over the frame and repaint the stream window when they change.
    m_pStream->SetPaintCallback(&CVidView::PaintOverlays, this, &CVidView::OverlaysStill);
    m_pStream->SetMouseCallback(this, &CVidView::OnStreamMouse);
    m_overlayHost.SetWindow(m_pStream->GetSafeHwnd());
    m_overlayHost.Add(&m_toolAdapter->GetOverlayListener());
    m_overlayHost.Add(&m_regionAdapter->GetOverlayListener());
    ApplyDisplaySettings();
    if (!m_source.IsEmpty())
        m_pStream->SetFrameSource(m_source);
    SetCurrentFrame(GetCurrentFrame(), 0);
}

// The context is the view registered in OnInitialUpdate. Only a shown reticle is followed: on a
// button press or release, or on a move while the reticle is being dragged.
void CVidView::OnStreamMouse(CWnd* context, UINT message, WPARAM, int, int) {
    auto* view = static_cast<CVidView*>(context);
    CStreamWnd* stream = view->m_pStream.get();
    if (!stream || !stream->IsReticleShown())
        return;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
        (message == WM_MOUSEMOVE && stream->IsReticleDragged()))
        view->FollowReticle();
}

// Moves the matching reticle in the paired window. A source window subtracts its region's origin:
// reticle (150,80) with origin (100,50) puts the zoom window's reticle at (50,30). A zoom window
// adds the origin back: (50,30) gives (150,80).
void CVidView::FollowReticle() {
    CPoint reticle;
    if (!m_pStream->GetReticlePosition(&reticle))
        return;
    CFrameWnd* frame = GetParentFrame();
    // ToolTitle("Zoom") in OnShowZoomRegion yields "Zoom : ...", so a region window opened from
    // this view carries that prefix.
    const bool zoomWindow =
        frame && frame->GetWindowText().startsWith(QLatin1String(kZoomWindowLabel));
    CVidView* other = nullptr;
    CPoint target;
    if (!zoomWindow) {
        CPoint origin;
        if (!RegionOrigin(&origin))
            return;
        // The zoom window is found through the group by the cropped source that the region adapter
        // made.
        other = VideoViewShowing(m_regionAdapter->GetDerivedSource());
        target = reticle - origin;
    } else {
        // A zoom-region window's recording is cut out of the recording of the window that
        // made it.
        auto* cut = m_source.IsEmpty()
                        ? nullptr
                        : dynamic_cast<CLinkedFrameSource*>(m_source->GetIdInterface());
        other = cut ? VideoViewShowing(cut->GetInner()) : nullptr;
        CPoint origin;
        if (!other || !other->RegionOrigin(&origin))
            return;
        target = reticle + origin;
    }
    // A window never moves its own reticle. RDW_UPDATENOW repaints the other window before this
    // call returns.
    if (!other || other == this || !other->m_pStream)
        return;
    other->m_pStream->SetReticlePosition(target.x, target.y);
    other->m_pStream->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Null when no group host is set, the source is empty, the group finds no window for it, or that
// window's active view is not a CVidView.
CVidView* CVidView::VideoViewShowing(const CFrameSourcePtr& source) const {
    auto* group = reinterpret_cast<IFrameWindowAdapter*>(m_toolContext);
    CFrameWnd* frame = nullptr;
    if (!group || source.IsEmpty() || group->FindVideoWindow(source, &frame) != S_OK || !frame)
        return nullptr;
    return dynamic_cast<CVidView*>(frame->GetActiveView());
}

// False while no cropped source exists. Otherwise the rectangle of the region adapter's item 0 is
// copied into out; RegionOrigin takes its first two values as the origin.
bool CVidView::GetRegionRect(int out[4]) const {
    if (m_regionAdapter->GetDerivedSource().IsEmpty())
        return false;
    IIdUnknown* item = nullptr;
    m_regionAdapter->GetSource(0, nullptr, &item);
    auto* region = QueryId<IRegion>(item);
    return region && region->GetRect(out) == S_OK;
}

bool CVidView::RegionOrigin(CPoint* origin) const {
    int rect[4] = {0, 0, 0, 0};
    if (!GetRegionRect(rect))
        return false;
    *origin = CPoint(rect[0], rect[1]);
    return true;
}

// Needs the stream window. A setting that is missing leaves the stream window's own default; any
// non-zero value counts as on.
void CVidView::ApplyDisplaySettings() {
    if (const auto reticle = IntegerSetting("Video:ShowReticle"))
        m_pStream->ShowReticle(*reticle != 0);
    if (const auto rulers = IntegerSetting("Video:ShowRulers"))
        m_pStream->ShowRulers(*rulers != 0);
    if (const auto info = IntegerSetting("Video:ShowInfo"))
        m_pStream->SetInfoCorner(*info ? CPanZoomView::kUpperLeft : CPanZoomView::kHidden);
}

// A visible stream window paints itself. Only when it is hidden does the view paint the same
// picture into its own device context.
void CVidView::OnDraw(CDC* pDC) {
    if (m_pStream && !m_pStream->IsWindowVisible())
        m_pStream->Paint(pDC, nullptr);
}

// Analysis commands belong to the analysis object while one is set. A non-null pHandlerInfo asks
// only whether a handler exists, so TRUE claims the id. Without an analysis object, kCalibration
// and kClearAllForward fall through to the message map, where OnUpdateNotAvailable disables them.
BOOL CVidView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    const bool analysisCommand = nID == kCalibration || nID == kClearAllForward ||
                                 (nID >= kFirstTrackingCommand && nID <= kLastTrackingCommand) ||
                                 (nID >= kFirstTrackEditCommand && nID <= kLastTrackEditCommand);
    if (m_analysis && analysisCommand) {
        if (pHandlerInfo)
            return TRUE;
        if (nCode == CN_COMMAND && m_analysis->OnAnalysisCommand(nID))
            return TRUE;
        if (nCode == CN_UPDATE_COMMAND_UI &&
            m_analysis->OnUpdateAnalysisCommand(static_cast<CCmdUI*>(pExtra)))
            return TRUE;
    }
    if (m_pStream && m_pStream->GetSafeHwnd() &&
        m_pStream->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CPlaybackView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Mouse messages are posted to the stream window and not handled here. Key-downs are posted and
// still reach the base. Posting means the stream window handles them after the current message
// returns.
LRESULT CVidView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pStream && m_pStream->GetSafeHwnd()) {
        if ((message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSEWHEEL) {
            m_pStream->PostMessage(message, wParam, lParam);
            return 0;
        }
        if (message == WM_KEYDOWN)
            m_pStream->PostMessage(message, wParam, lParam);
    }
    return CPlaybackView::WindowProc(message, wParam, lParam);
}

// The stream window is made larger than the view. For example, a 640x480 client becomes
// (-2,-2,642,482), which puts the stream window's border outside the view.
void CVidView::OnSize(UINT nType, int cx, int cy) {
    CPlaybackView::OnSize(nType, cx, cy);
    if (!m_pStream || !m_pStream->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    client.InflateRect(kStreamOverlap, kStreamOverlap);
    m_pStream->MoveWindow(client);
}

// The source is cleared first, while the stream window and listeners are still attached, so they
// hear a frame count of 0. The analysis pointer is cleared after OnViewGone so the destructor does
// not tell it again. The overlay host lets go of the window before the base destroys the windows.
void CVidView::OnDestroy() {
    SetFrameSource(CFrameSourcePtr());
    m_bClosing = TRUE;
    m_thirdAdapter.reset();
    if (m_analysis) {
        m_analysis->OnViewGone();
        m_analysis = nullptr;
    }
    m_overlayHost.SetWindow(nullptr);
    CPlaybackView::OnDestroy();
}

// From the keyboard the point arrives as (-1,-1). From the mouse, a right-click on the note marker
// is handled by the marker and no menu opens. The menu is rebuilt on every call; its items are
// enabled through the update handlers reached by OnCmdMsg.
void CVidView::OnContextMenu(CWnd*, CPoint point) {
    // From the keyboard the menu opens at the view's corner.
    if (point.x == -1 && point.y == -1) {
        point = CPoint(0, 0);
        ClientToScreen(&point);
    } else if (m_notes) {
        CRect window;
        GetWindowRect(&window);
        if (m_notes->HitTestMarker(point.x, point.y, window, GetCurrentFrame()))
            return;
    }
    CMenu view;
    view.CreatePopupMenu();
    if (m_pStream)
        m_pStream->AppendViewMenu(&view);
    view.AppendMenu(MF_SEPARATOR);
    view.AppendMenu(MF_STRING, kCalibration, QStringLiteral("View Calibration"));
    CMenu clear;
    clear.CreatePopupMenu();
    clear.AppendMenu(MF_STRING, kClearAllForward, QStringLiteral("Clear All Forward"));
    CMenu menu;
    menu.CreatePopupMenu();
    // The sub-menus are locals appended by address, and they stay alive until TrackPopupMenu
    // returns at the end of this function.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&view), QStringLiteral("View"));
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&clear), QStringLiteral("Clear"));
    menu.AppendMenu(MF_STRING, kColorAdjustment, QStringLiteral("Bayer Color Adjustment"));
    menu.AppendMenu(MF_STRING, kBackgroundImageMixer, QStringLiteral("Background Image Mixer"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kDefineZoomRegion, QStringLiteral("Define Zoom Region"));
    menu.AppendMenu(MF_STRING, kSetZoomRegion, QStringLiteral("Set Zoom Region"));
    menu.AppendMenu(MF_STRING, kShowZoomRegion, QStringLiteral("Show Zoom Region"));
    menu.AppendMenu(MF_STRING, kRemoveZoomRegion, QStringLiteral("Remove Zoom Region"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kHistogramOutput, QStringLiteral(" Histogram Output."));
    menu.AppendMenu(MF_STRING, kShowMeanHistogramPlot,
                    QStringLiteral(" Show Mean Histogram Plot."));
    menu.AppendMenu(MF_STRING, kRemoveHistogramOutput, QStringLiteral(" Remove Histogram Output."));
    if (m_thirdAdapter) {
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, kDebugging1, QStringLiteral("Debugging 1"));
        menu.AppendMenu(MF_STRING, kDebugging2, QStringLiteral("Debugging 2"));
        menu.AppendMenu(MF_STRING, kDebugging3, QStringLiteral("Debugging 3"));
        // Neither does anything the user could see: offered, never enabled.
        menu.AppendMenu(MF_STRING, kDebugging4, QStringLiteral("Debugging 4"));
        menu.AppendMenu(MF_STRING, kDebugging5, QStringLiteral("Debugging 5"));
    }
    CMenu tracking;
    tracking.CreatePopupMenu();
    for (const auto& [id, text] : TrackingMenuItems())
        tracking.AppendMenu(id ? MF_STRING : MF_SEPARATOR, id, QString::fromLatin1(text));
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&tracking), QStringLiteral("Tracking"));
    // The annotation editor's commands, from their pop-up resource.
    std::unique_ptr<CMenu> annotate(CMenu::LoadResourceMenu(kAnnotateMenu));
    if (annotate && annotate->GetSubMenu(0)) {
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(annotate->GetSubMenu(0)),
                        QStringLiteral("Annotate"));
    }
    std::unique_ptr<CMenu> measure(CMenu::LoadResourceMenu(kMeasureMenu));
    if (measure && measure->GetSubMenu(0))
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(measure->GetSubMenu(0)),
                        QStringLiteral("Measure"));
    // The sub-menus' items are updated as each opens, like the top level's before tracking.
    const std::function<void(CMenu&)> updateSubMenus = [&](CMenu& parent) {
        for (int i = 0; i < parent.GetMenuItemCount(); ++i) {
            if (CMenu* sub = parent.GetSubMenu(i)) {
                CActionCmdUI::UpdateBeforeShow(sub->GetQMenu(), this);
                updateSubMenus(*sub);
            }
        }
    };
    updateSubMenus(menu);
    // The view owns the popup, so the chosen command goes through this view's OnCmdMsg.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// Hands the point to the annotation editor. The result is E_FAIL without a stream window or
// editor, or when the editor does not add the point.
HRESULT CVidView::AddMeasurementPoint(double x, double y, int point, int feature,
                                      const CTrackFeature& record) {
    CAnnotateView* editor = m_pStream ? m_pStream->GetAnnotateView() : nullptr;
    if (!editor)
        return E_FAIL;
    if (!editor->AddMeasurePoint(point, {x, y}, feature, &record))
        return E_FAIL;
    return S_OK;
}

// The output is cleared first, so a failure leaves it empty. The feature is filled only for
// measure-point notes; other objects keep the entry's default. The position is the object's point
// 0.
HRESULT CVidView::GetMeasurementPoints(std::vector<MeasurementPointEntry>* out) {
    if (!out)
        return E_POINTER;
    out->clear();
    CAnnotateView* editor = m_pStream ? m_pStream->GetAnnotateView() : nullptr;
    if (!editor)
        return E_FAIL;
    std::vector<CDrawObject*> points;
    editor->GetMeasurePoints(&points);
    for (CDrawObject* object : points) {
        MeasurementPointEntry entry;
        if (auto* point = dynamic_cast<CMeasurePointNote*>(object))
            point->GetPointId(&entry.feature);
        entry.frame = object->GetFrame();
        const CDoublePoint p = object->GetPoint(0, TRUE);
        entry.x = p.x;
        entry.y = p.y;
        out->push_back(entry);
    }
    return S_OK;
}

// Goes through the frame's device question, like closing the frame itself. A parent frame that is
// not a CVidFrame makes this do nothing.
void CVidView::OnFileClose() {
    if (auto* frame = dynamic_cast<CVidFrame*>(GetParentFrame()))
        frame->CloseWithDeviceCheck();
}

// Unmapped ids (-1), or a view without a stream window, change nothing.
void CVidView::OnToolCommand(UINT nID) {
    const int tool = ToolOfCommand(nID);
    if (m_pStream && tool >= 0)
        m_pStream->SetTool(tool);
}

void CVidView::OnUpdateToolCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pStream != nullptr);
}

// Created on first use and kept afterwards; a failed Create leaves m_mixer null, so the next
// command tries again. Each later command toggles the window, refreshing it when it is shown.
void CVidView::OnBackgroundImageMixer() {
    if (!m_mixer) {
        auto mixer = std::make_unique<CBackgroundMixerWnd>(this);
        if (!mixer->Create())
            return;
        m_mixer = std::move(mixer);
    }
    if (m_mixer->IsWindowVisible()) {
        m_mixer->ShowWindow(SW_HIDE);
        return;
    }
    m_mixer->ShowWindow(SW_SHOW);
    m_mixer->Refresh();
}

void CVidView::OnUpdateBackgroundImageMixer(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pStream != nullptr);
    pCmdUI->SetCheck(m_mixer && m_mixer->IsWindowVisible() ? 1 : 0);
}

void CVidView::OnColorAdjustment() {
    // Install runs before the source opens its adjustment, which is given this view as its window.
    CBayerColorDlg::Install();
    if (!m_source.IsEmpty())
        m_source->ShowColorAdjustment(0, this);
}

void CVidView::OnUpdateColorAdjustment(CCmdUI* pCmdUI) {
    // Only a Bayer recording has colours to adjust.
    pCmdUI->Enable(!m_source.IsEmpty() && m_source->IsBayerColor());
}

void CVidView::OnUpdateNotAvailable(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FALSE);
}

// Drawn bottom to top: the drawing listeners in joining order (the tool adapter, the region
// adapter, then any others), then the analysis marks, then the note marker.
void CVidView::PaintOverlays(CWnd* context, CDC* pDC) {
    auto* view = static_cast<CVidView*>(context);
    if (!view->m_pStream)
        return;
    CRect area;
    view->m_pStream->GetClientRect(&area);
    // Every listener that draws does, in the order it joined: the view's own tools and any
    // window that marks the picture (the colour adjustment's balance region).
    for (int i = 0; i < view->m_overlayHost.GetCount(); ++i)
        if (auto* drawing = dynamic_cast<CDrawingOverlayListener*>(view->m_overlayHost.GetAt(i)))
            drawing->Draw(pDC, area);
    if (view->m_analysis)
        view->m_analysis->DrawOverlays(pDC, area);
    // The note mark sits in the corner of the view's own rectangle, where its hit test looks.
    if (view->m_notes) {
        // Undoes the overlap: a 644x484 stream client gives (2,2,642,482), which is exactly the
        // view's own client area.
        CRect client = area;
        client.DeflateRect(kStreamOverlap, kStreamOverlap);
        view->m_notes->DrawMarker(*pDC, client);
    }
}

// True only when nothing drawn over the frame can change from frame to frame: no analysis object
// and no notes, and every drawing listener is one of the two adapters reporting no mark. Listeners
// that do not draw are skipped; any other drawing listener makes a frame step repaint the whole
// window.
bool CVidView::OverlaysStill(CWnd* context) {
    auto* view = static_cast<CVidView*>(context);
    if (view->m_analysis || view->m_notes)
        return false;
    for (int i = 0; i < view->m_overlayHost.GetCount(); ++i) {
        const COverlayListener* listener = view->m_overlayHost.GetAt(i);
        if (!dynamic_cast<const CDrawingOverlayListener*>(listener))
            continue;
        // The view's own two adapters say whether they draw; any other drawing is taken to
        // follow the frame.
        const bool quietTool = view->m_toolAdapter &&
                               listener == &view->m_toolAdapter->GetOverlayListener() &&
                               !view->m_toolAdapter->DrawsMark();
        const bool quietRegion = view->m_regionAdapter &&
                                 listener == &view->m_regionAdapter->GetOverlayListener() &&
                                 !view->m_regionAdapter->DrawsMark();
        if (!quietTool && !quietRegion)
            return false;
    }
    return true;
}

// The stream window repaints without erasing, so its paint callback draws, or leaves out, the
// analysis marks.
void CVidView::SetAnalysisOverlays(IVideoAnalysisOverlays* overlays) {
    m_analysis = overlays;
    if (m_pStream && m_pStream->GetSafeHwnd())
        m_pStream->Invalidate(FALSE);
}

// True only with a stream window and an open source; the histogram and zoom-region commands depend
// on this.
bool CVidView::ShowsOpenSource() const {
    return m_pStream && !m_source.IsEmpty() && m_source->IsOpen();
}

void CVidView::OnHistogramOutput() {
    if (!ShowsOpenSource())
        return;
    // The processed channel is made once, with a history as long as the recording: a 500-frame
    // source keeps 500 values. Later commands only reopen the plot.
    if (m_toolAdapter->GetDerivedSource().IsEmpty()) {
        IIdUnknown* item = nullptr;
        m_toolAdapter->CreateProcessed(m_source, &item);
        if (auto* channel = QueryId<IDataChannel>(item))
            channel->SetHistoryLength(m_source->GetFrameCount());
    }
    OnShowMeanHistogramPlot();
    Invalidate(TRUE);
}

void CVidView::OnShowMeanHistogramPlot() {
    CFrameSourcePtr source;
    IIdUnknown* item = nullptr;
    // The source output is not used. Without an item 0 that is a data channel, nothing opens.
    m_toolAdapter->GetSource(0, &source, &item);
    if (auto* channel = QueryId<IDataChannel>(item))
        channel->Open(ToolTitle(QStringLiteral("Mean Pixel Value")));
}

void CVidView::OnRemoveHistogramOutput() {
    // Both windows are invalidated so the tool's mark disappears from the picture too.
    m_toolAdapter->Release();
    Invalidate(TRUE);
    if (m_pStream)
        m_pStream->Invalidate(FALSE);
}

void CVidView::OnUpdateHistogramOutput(CCmdUI* pCmdUI) {
    pCmdUI->Enable(ShowsOpenSource());
}

void CVidView::OnUpdateHistogramItem(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!m_toolAdapter->GetDerivedSource().IsEmpty());
}

void CVidView::OnDefineZoomRegion() {
    SetSelectionMode(true);
}

// The corners are truncated to integers. A selection of (10,10,11,40) has a width of 1 and is
// rejected, as is the all-zero rectangle GetSelection gives when nothing is selected.
bool CVidView::SelectedRegion(CRect* rect) {
    double corners[4] = {0.0, 0.0, 0.0, 0.0};
    if (!ShowsOpenSource() ||
        GetSelection(&corners[0], &corners[1], &corners[2], &corners[3]) != S_OK)
        return false;
    rect->SetRect(static_cast<int>(corners[0]), static_cast<int>(corners[1]),
                  static_cast<int>(corners[2]), static_cast<int>(corners[3]));
    // A region needs more than one pixel each way.
    return rect->Width() > 1 && rect->Height() > 1;
}

// The first region creates the cropped source; later ones reuse item 0 and only move its
// rectangle. Selection mode ends after the region is stored.
void CVidView::OnSetZoomRegion() {
    CRect selected;
    if (!SelectedRegion(&selected))
        return;
    IIdUnknown* item = nullptr;
    if (m_regionAdapter->GetDerivedSource().IsEmpty())
        m_regionAdapter->CreateCropped(m_source, 0, &item);
    else
        m_regionAdapter->GetSource(0, nullptr, &item);
    if (auto* region = QueryId<IRegion>(item))
        region->SetRect(selected.left, selected.top, selected.right, selected.bottom);
    SetSelectionMode(false);
    Invalidate(FALSE);
}

void CVidView::OnShowZoomRegion() {
    IIdUnknown* item = nullptr;
    m_regionAdapter->GetSource(0, nullptr, &item);
    // The title "Zoom : <frame title>" is what FollowReticle checks for to recognize the region
    // window.
    if (auto* region = QueryId<IRegion>(item))
        region->Open(ToolTitle(QStringLiteral("Zoom")));
}

void CVidView::OnRemoveZoomRegion() {
    m_regionAdapter->Release();
    Invalidate(TRUE);
    if (m_pStream)
        m_pStream->Invalidate(FALSE);
}

void CVidView::OnUpdateZoomRegion(CCmdUI* pCmdUI) {
    pCmdUI->Enable(ShowsOpenSource());
}

void CVidView::OnDebugging1() {
    SetSelectionMode(true);
}

// Creates item 0 from the source only when the adapter holds none, then sets its rectangle and
// title as the zoom region does.
void CVidView::OnDebugging2() {
    CRect selected;
    if (!m_thirdAdapter || !SelectedRegion(&selected))
        return;
    if (m_thirdAdapter->GetCount() < 1)
        m_thirdAdapter->CreateItem(m_source);
    IIdUnknown* item = nullptr;
    if (m_thirdAdapter->GetItem(0, &item) != S_OK)
        return;
    if (auto* region = QueryId<IRegion>(item))
        region->SetRect(selected.left, selected.top, selected.right, selected.bottom);
    if (auto* title = QueryId<IItemTitle>(item))
        title->SetTitle(ToolTitle(QStringLiteral("Zoom")));
    Invalidate(FALSE);
}

// The channel posts to the frame's parent window, or to none when there is no such window; its
// trigger settings are then reset.
void CVidView::OnDebugging3() {
    IIdUnknown* item = nullptr;
    if (!m_thirdAdapter || m_thirdAdapter->GetItem(0, &item) != S_OK)
        return;
    auto* channel = QueryId<IDataChannel>(item);
    CWnd* frame = GetParent();
    CWnd* receiver = frame ? frame->GetParent() : nullptr;
    if (auto* poster = QueryId<IMessagePoster>(channel))
        poster->SetWindow(receiver ? receiver->GetSafeHwnd() : nullptr);
    if (auto* trigger = QueryId<IVideoTriggerSettings>(channel))
        trigger->Reset();
}

void CVidView::OnUpdateTriggerRegion(CCmdUI* pCmdUI) {
    // Needs both the third adapter and an open source, as does Debugging 1.
    pCmdUI->Enable(m_thirdAdapter && ShowsOpenSource());
}

void CVidView::OnUpdateDebugging3(CCmdUI* pCmdUI) {
    // Enabled only once Debugging 2 has created an item.
    pCmdUI->Enable(m_thirdAdapter && m_thirdAdapter->GetCount() > 0);
}
