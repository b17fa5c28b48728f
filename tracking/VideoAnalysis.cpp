/*
 * Connects a video view and its frame source to feature tracking: the feature set, the calibration
 * settings, the track overlay with its measurement lines, the calibration axes and any extra
 * overlays. The constructor makes this object the frame, size and position source and host of
 * those parts, and registers their listeners with the view's overlay host. Commands from the view
 * arrive in OnAnalysisCommand, which passes display switches on to ToggleSwitch;
 * OnUpdateAnalysisCommand enables them and disables most while auto-tracking runs. Features and
 * line lists are saved and opened together. Unsaved changes are found by comparing a SHA-1 digest
 * of the serialised work with m_settledWork, which is refreshed after construction, each save or
 * open, and a declined save.
 */
#include "tracking/VideoAnalysis.h"

#include "frames/FileInUse.h"
#include "frames/FileNames.h"
#include "frames/FrameSource.h"
#include "groups/MeasurementFormFrame.h"
#include "groups/MeasurementView.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/Document.h"
#include "platform/framework/File.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/GdiConstants.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/RunningOperation.h"
#include "sensordata/model/SafeSave.h"
#include "tracking/CalibrationPanel.h"
#include "tracking/sectioned/MemoryFile.h"
#include "views/VidView.h"

#include <QCryptographicHash>

#include <algorithm>
#include <climits>
#include <cmath>

#include <vector>

namespace {

// The feature set's initial count and its count for recording both start from this one feature.
constexpr int kInitialFeatures = 1;
// StartAutoTracking's modes and the ClearByKind kind of what runs set.
constexpr int kRunToEnd = 0;
constexpr int kRunOneFrame = 1;
// ClearByKind with this kind removes only the selected feature's points that an auto-tracking run
// set.
constexpr int kSetByRun = 4;
// Pairs of description and pattern separated by '|', ended by "||"; the save and open dialogs
// share it.
constexpr const char* kTrackingFilter = "Tracking Data (*.trk)|*.trk|All Files (*.*)|*.*||";

}  // namespace

// Works with or without a view: Create passes null when the view is not a CVidView, and then only
// the view-free parts are wired. The digest is taken last, once everything is in place, so a new
// analysis starts unmodified.
CVideoAnalysis::CVideoAnalysis(const CFrameSourcePtr& source, CVidView* view)
    : m_source(source), m_view(view), m_trackerSource(source) {
    // The settings load from the registry only after their sources are set, so the loaded values
    // have a place to read positions and sizes from.
    m_settings.SetPositionSource(this);
    m_settings.SetSizeSource(this);
    m_settings.SetRegistryBase(QString::fromLatin1(kRegistryBase));
    m_settings.LoadFromRegistry();

    // The feature set reads frames and positions through this object and reports back to it as its
    // host.
    m_features.SetFrameSource(this);
    m_features.SetPositionSource(this);
    m_features.SetHost(this);
    m_features.SetFeatureLimits(kMaxFeatures, kInitialFeatures);
    m_features.SetFeatureCountForRecording(kInitialFeatures);
    // The picking tool is allowed for every video member.
    m_features.GetIndexValues().SetAt(CTrackFeatureSet::kToolKey, 1);
    m_features.SetToolEnabled(true);
    // A feature set moves on to the next frame after the last feature of a frame.
    m_features.SetAutoNextFeature(true);

    m_export.SetRecordingInfo(this);
    m_export.SetFeatureSet(&m_features);
    m_export.SetSettings(&m_settings);

    // Current markers and regions show from the start; the legend stays off until a second feature
    // is added.
    m_trackOverlay.SetFeatureSet(&m_features);
    m_trackOverlay.SetCalibration(&m_settings);
    m_trackOverlay.SetShowCurrentMarkers(1);
    m_trackOverlay.SetShowRegions(1);
    m_axes.SetCalibration(&m_settings);
    m_axes.SetSizeSource(this);
    // The same local listener pointers are reused for each Get call, and each result is added
    // before the next call overwrites it.
    if (m_view) {
        m_trackOverlay.SetDisplayHost(m_view);
        m_axes.SetDisplayHost(m_view);
        COverlayHost& host = m_view->GetOverlayHost();
        COverlayListener* listener = nullptr;
        m_settings.GetListener(&listener);
        host.Add(listener);
        m_features.GetListener(&listener);
        host.Add(listener);
        CDrawingOverlayListener* drawing = nullptr;
        m_trackOverlay.GetListener(&drawing);
        host.Add(drawing);
        m_axes.GetListener(&drawing);
        host.Add(drawing);
        // The view keeps this pointer until the destructor or OnViewGone clears it.
        m_view->SetAnalysisOverlays(this);
    }
    m_settledWork = TrackingWorkDigest();
}

// Any run is stopped before the members it works on are destroyed, and the calibration panels and
// view drop their pointers to this object.
CVideoAnalysis::~CVideoAnalysis() {
    m_features.StopAutoTracking();
    CCalibrationPanel::DetachFromAll(this);
    if (m_view)
        m_view->SetAnalysisOverlays(nullptr);
}

// A pointer already in the list is not added again; the repaint happens either way.
void CVideoAnalysis::AddExtraOverlay(IOverlayDraw* drawing) {
    if (std::find(m_extraOverlays.begin(), m_extraOverlays.end(), drawing) == m_extraOverlays.end())
        m_extraOverlays.push_back(drawing);
    Repaint();
}

// Removes every copy of the pointer; an absent one leaves the list unchanged.
void CVideoAnalysis::RemoveExtraOverlay(IOverlayDraw* drawing) {
    std::erase(m_extraOverlays, drawing);
    Repaint();
}

// The caller owns the returned analysis.
IVideoAnalysis* CVideoAnalysis::Create(const CFrameSourcePtr& source, CView* view) {
    return new CVideoAnalysis(source, dynamic_cast<CVidView*>(view));
}

CVidView* CVideoAnalysis::GetView() const {
    return m_view;
}

// Must be called before the view goes, because every view pointer here is borrowed; after it,
// view-based calls return E_FAIL or do nothing.
void CVideoAnalysis::OnViewGone() {
    m_features.StopAutoTracking();
    m_trackOverlay.SetDisplayHost(nullptr);
    m_axes.SetDisplayHost(nullptr);
    m_view = nullptr;
}

// Returns false, leaving the output untouched, when the recording is not calibrated or the output
// is null.
bool CVideoAnalysis::GetRecordingCalibration(CCalibrationData* calibration) {
    BYTE calibrated = 0;
    m_settings.IsCalibrated(&calibrated);
    if (!calibrated || !calibration)
        return false;
    m_settings.GetCalibration(calibration);
    return true;
}

// Returns the first CMeasurementView among the group document's views; null without a view, a
// group document or such a view.
CMeasurementView* CVideoAnalysis::GroupView() const {
    CDocument* doc = m_view ? m_view->GetGroupDocument() : nullptr;
    if (!doc)
        return nullptr;
    POSITION at = doc->GetFirstViewPosition();
    while (at)
        if (auto* view = dynamic_cast<CMeasurementView*>(doc->GetNextView(at)))
            return view;
    return nullptr;
}

CMeasurementFormFrame* CVideoAnalysis::GroupFrame() const {
    CMeasurementView* group = GroupView();
    return group ? dynamic_cast<CMeasurementFormFrame*>(group->GetParentFrame()) : nullptr;
}

// Every redraw request goes through the track overlay's drawing listener, even for the axes and
// extra overlays, since DrawOverlays paints them all in one pass.
void CVideoAnalysis::Repaint() {
    CDrawingOverlayListener* drawing = nullptr;
    m_trackOverlay.GetListener(&drawing);
    drawing->Invalidate();
}

// Paint order sets which overlay lies on top: track overlay, then axes, then extra overlays in the
// order they were added.
void CVideoAnalysis::DrawOverlays(CDC* dc, const CRect& area) {
    // Lengths read in the units the recording is calibrated in.
    m_trackOverlay.SetReadoutUnits(CalibratedUnits());
    m_trackOverlay.Draw(dc, area);
    m_axes.Draw(dc, area);
    for (IOverlayDraw* drawing : m_extraOverlays)
        drawing->Draw(dc, area);
}

// An id with no switch leaves on at 0 and reads as off.
bool CVideoAnalysis::SwitchState(UINT id) const {
    BYTE on = 0;
    switch (id) {
        case CVidView::kShowWholeTrail:
            m_trackOverlay.GetShowWholeTrail(&on);
            break;
        case CVidView::kShowTrailUpToCurrent:
            m_trackOverlay.GetShowTrailUpToCurrent(&on);
            break;
        case CVidView::kShowCurrentMarkers:
            m_trackOverlay.GetShowCurrentMarkers(&on);
            break;
        case CVidView::kShowRegions:
            m_trackOverlay.GetShowRegions(&on);
            break;
        case CVidView::kShowSearchWindows:
            m_trackOverlay.GetShowSearchWindows(&on);
            break;
        case CVidView::kShowLegend:
            m_trackOverlay.GetShowLegend(&on);
            break;
        case CVidView::kCalibration:
            m_axes.GetVisible(&on);
            break;
        case CVidView::kNewLinesOnEveryFrame:
            m_trackOverlay.GetSwitchP1(&on);
            break;
        case CVidView::kNewLinesUpToThisFrame:
            m_trackOverlay.GetSwitchP2(&on);
            break;
        case CVidView::kHighlightNewLines:
            m_trackOverlay.GetSwitchS(&on);
            break;
        case CVidView::kNewLinesWithArrowHead:
            m_trackOverlay.GetSwitchQ1(&on);
            break;
        case CVidView::kNewLinesWithArrowTail:
            m_trackOverlay.GetSwitchQ2(&on);
            break;
        default:
            break;
    }
    return on != 0;
}

bool CVideoAnalysis::ToggleSwitch(UINT id) {
    // The new state is the opposite of SwitchState's answer. For an id with no switch SwitchState
    // gives off, so on is 1, but the default case returns false before anything is set.
    const BYTE on = SwitchState(id) ? 0 : 1;
    switch (id) {
        case CVidView::kShowWholeTrail:
            m_trackOverlay.SetShowWholeTrail(on);
            break;
        case CVidView::kShowTrailUpToCurrent:
            m_trackOverlay.SetShowTrailUpToCurrent(on);
            break;
        case CVidView::kShowCurrentMarkers:
            m_trackOverlay.SetShowCurrentMarkers(on);
            break;
        case CVidView::kShowRegions:
            m_trackOverlay.SetShowRegions(on);
            break;
        case CVidView::kShowSearchWindows:
            m_trackOverlay.SetShowSearchWindows(on);
            break;
        case CVidView::kShowLegend:
            m_trackOverlay.SetShowLegend(on);
            break;
        // The axes switch and the new-line switches return before Repaint. The new-line switches
        // only change what AddMeasureLine reads for the next line it builds.
        case CVidView::kCalibration:
            m_axes.SetVisible(on);
            return true;
        // How the next measurement line shows; the overlay keeps the choice for its host.
        case CVidView::kNewLinesOnEveryFrame:
            m_trackOverlay.SetSwitchP1(on);
            return true;
        case CVidView::kNewLinesUpToThisFrame:
            m_trackOverlay.SetSwitchP2(on);
            return true;
        case CVidView::kHighlightNewLines:
            m_trackOverlay.SetSwitchS(on);
            return true;
        case CVidView::kNewLinesWithArrowHead:
            m_trackOverlay.SetSwitchQ1(on);
            return true;
        case CVidView::kNewLinesWithArrowTail:
            m_trackOverlay.SetSwitchQ2(on);
            return true;
        default:
            return false;
    }
    // Reached only by the overlay display switches, whose change shows at once.
    Repaint();
    return true;
}

// The selected feature is read once, before the switch, and every feature command acts on it.
// Handled ids return true even when the user cancels or nothing can be done, so only ids unknown
// to ToggleSwitch give false.
bool CVideoAnalysis::OnAnalysisCommand(UINT id) {
    int selected = 0;
    m_features.GetSelectedFeature(&selected);
    switch (id) {
        case CVidView::kClearAllForward: {
            int frame = -1;
            // Without a view the frame stays -1 and nothing is cleared.
            GetCurrentFrame(&frame);
            if (frame >= 0)
                m_features.ClearFromAll(frame);
            return true;
        }
        case CVidView::kSetFeature:
            SetFeature(selected);
            return true;
        case CVidView::kAddFeature: {
            // The newly added feature is selected as the last one in use: with three in use
            // afterwards, index 2.
            m_features.AddFeature();
            int count = 0;
            m_features.GetFeaturesInUse(&count);
            // With a second feature the commands act on one of several: the legend shows which
            // (Show Legend hides it again).
            if (count == 2)
                m_trackOverlay.SetShowLegend(1);
            m_features.SetSelectedFeature(count - 1, true);
            return true;
        }
        case CVidView::kDeleteFeature: {
            // A refused question still counts as handled.
            if (!ConfirmDeleteFeature(selected))
                return true;
            int before = 0;
            m_features.GetFeatureCount(&before);
            // One flag per feature up to the selected one, with only the last set: selected 2
            // gives {0, 0, 1}.
            std::vector<BYTE> flags(static_cast<size_t>(selected) + 1, 0);
            flags.back() = 1;
            m_features.DeleteFeatures(&flags);
            // The lines are renumbered only when the set really shrank, so a delete the set
            // refuses leaves the lines as they were.
            int after = 0;
            m_features.GetFeatureCount(&after);
            // The later features moved down a number: the lines naming them follow.
            if (after < before) {
                m_trackOverlay.RemoveFeature(selected);
                Repaint();
            }
            return true;
        }
        case CVidView::kAutoTrackFeature:
            m_features.SwitchAutoTrackedFeature(selected, true);
            return true;
        case CVidView::kStartAutoTracking:
            // Mode kRunToEnd with direction 1 runs forward and with -1 backward; kRunOneFrame
            // steps one frame forward.
            RunAutoTracking(kRunToEnd, 1);
            return true;
        case CVidView::kStartAutoTrackingBackward:
            RunAutoTracking(kRunToEnd, -1);
            return true;
        case CVidView::kTrackOneFrame:
            RunAutoTracking(kRunOneFrame, 1);
            return true;
        case CVidView::kClearFeatureUpToHere:
        case CVidView::kClearFeatureAtThisFrame: {
            int frame = -1;
            GetCurrentFrame(&frame);
            // Without a view frame is -1 and neither clear runs.
            if (frame >= 0 && id == CVidView::kClearFeatureUpToHere)
                m_features.ClearUpTo(frame, selected);
            else if (frame >= 0)
                m_features.ClearAt(selected, frame);
            return true;
        }
        case CVidView::kClearAutoTrackedPoints:
            m_features.ClearByKind(selected, kSetByRun);
            return true;
        // Flag2 nonzero means editable: the command flips it, so an editable feature becomes
        // locked (0) and a locked one editable. An undefined feature is left alone.
        case CVidView::kLockFeature: {
            bool defined = false;
            CTrackFeature feature;
            if (m_features.GetFeature(selected, &defined, &feature) == S_OK && defined) {
                BYTE editable = 1;
                feature.GetFlag2(&editable);
                feature.SetFlag2(editable ? 0 : 1);
                m_features.SetFeature(selected, nullptr, &feature);
            }
            return true;
        }
        case CVidView::kStopAutoTracking:
            m_features.StopAutoTracking();
            return true;
        case CVidView::kClearAllTracks:
            m_features.ClearAllTracks();
            return true;
        case CVidView::kCalibrationPanel:
            // The panel is attached only when the group frame exists and ShowCalibrationPanel
            // reports it shown.
            if (CMeasurementFormFrame* frame = GroupFrame(); frame && frame->ShowCalibrationPanel())
                frame->GetCalibrationPanel()->AttachAnalysis(this);
            return true;
        case CVidView::kShowTrackPoints:
            if (CMeasurementView* group = GroupView())
                if (IPlayDataGatherer* gatherer = group->GetPlayDataGatherer())
                    gatherer->PullTrackPoints(nullptr);
            return true;
        case CVidView::kExportAnalysisText:
            ExportAnalysis(CAnalysisExport::kTextFile);
            return true;
        case CVidView::kExportAnalysisWorkbook:
            ExportAnalysis(CAnalysisExport::kWorkbook);
            return true;
        case CVidView::kExportAnalysisTemplate:
            ExportAnalysis(CAnalysisExport::kWorkbookFromTemplate);
            return true;
        // Style1 kinds: kLengthLine joins two features, kAngleLine three, and 0 joins every
        // defined feature.
        case CVidView::kMeasureLength:
            AddMeasureLine(CTrackOverlay::kLengthLine, selected);
            return true;
        case CVidView::kMeasureAngle:
            AddMeasureLine(CTrackOverlay::kAngleLine, selected);
            return true;
        case CVidView::kJoinFeatures:
            AddMeasureLine(0, selected);
            return true;
        case CVidView::kRemoveMeasureLines:
            m_trackOverlay.ClearLines();
            Repaint();
            return true;
        case CVidView::kStoreDisplaySettings:
            StoreDisplaySettings(selected);
            return true;
        case CVidView::kShowStoredDisplaySettings:
            ShowStoredDisplaySettings(selected);
            return true;
        case CVidView::kSaveTrackingData:
            PromptSaveTrackingData();
            return true;
        case CVidView::kOpenTrackingData:
            PromptOpenTrackingData();
            return true;
        default:
            // Everything else is treated as a display switch.
            return ToggleSwitch(id);
    }
}

void CVideoAnalysis::RunAutoTracking(int mode, int direction) {
    // The run lets messages through: a close of its window, group or project stops it first,
    // as Stop Auto Tracking does.
    const CRunningOperation running(
        {m_view ? m_view->GetDocument() : nullptr, m_view ? m_view->GetGroupDocument() : nullptr},
        [this] { m_features.StopAutoTracking(); });
    // The stop hook lives only for the duration of this call, through the const local above.
    m_features.StartAutoTracking(mode, direction);
}

// Returns false for a null cmdUI or an id it does not handle. The tracking state is read once for
// all cases.
bool CVideoAnalysis::OnUpdateAnalysisCommand(CCmdUI* cmdUI) {
    if (!cmdUI)
        return false;
    bool tracking = false;
    m_features.IsTracking(&tracking);
    switch (cmdUI->m_nID) {
        case CVidView::kStopAutoTracking:
            cmdUI->Enable(tracking);
            return true;
        case CVidView::kLockFeature: {
            int selected = 0;
            m_features.GetSelectedFeature(&selected);
            bool defined = false;
            CTrackFeature feature;
            BYTE editable = 1;
            // Without a defined feature editable stays 1, so the item shows unchecked as well as
            // disabled.
            if (m_features.GetFeature(selected, &defined, &feature) == S_OK && defined)
                feature.GetFlag2(&editable);
            cmdUI->Enable(defined && !tracking);
            cmdUI->SetCheck(defined && editable == 0 ? 1 : 0);
            return true;
        }
        case CVidView::kSetFeature:
        case CVidView::kAddFeature:
        case CVidView::kDeleteFeature:
        case CVidView::kAutoTrackFeature:
        case CVidView::kStartAutoTracking:
        case CVidView::kStartAutoTrackingBackward:
        case CVidView::kTrackOneFrame:
        case CVidView::kClearFeatureUpToHere:
        case CVidView::kClearFeatureAtThisFrame:
        case CVidView::kClearAutoTrackedPoints:
        case CVidView::kClearAllTracks:
        case CVidView::kClearAllForward:
        case CVidView::kCalibrationPanel:
        case CVidView::kShowTrackPoints:
        case CVidView::kExportAnalysisText:
        case CVidView::kExportAnalysisWorkbook:
        case CVidView::kExportAnalysisTemplate:
        case CVidView::kMeasureLength:
        case CVidView::kMeasureAngle:
        case CVidView::kJoinFeatures:
        case CVidView::kStoreDisplaySettings:
        case CVidView::kShowStoredDisplaySettings:
        case CVidView::kSaveTrackingData:
        case CVidView::kOpenTrackingData:
            // Commands that change or read tracking data are disabled while a run is going on.
            cmdUI->Enable(!tracking);
            return true;
        case CVidView::kRemoveMeasureLines:
            // Removing lines also needs at least one line.
            cmdUI->Enable(!tracking && m_trackOverlay.GetLineCount() > 0);
            return true;
        case CVidView::kShowWholeTrail:
        case CVidView::kShowTrailUpToCurrent:
        case CVidView::kShowCurrentMarkers:
        case CVidView::kShowRegions:
        case CVidView::kShowSearchWindows:
        case CVidView::kShowLegend:
        case CVidView::kCalibration:
        case CVidView::kNewLinesOnEveryFrame:
        case CVidView::kNewLinesUpToThisFrame:
        case CVidView::kHighlightNewLines:
        case CVidView::kNewLinesWithArrowHead:
        case CVidView::kNewLinesWithArrowTail:
            // The display switches stay enabled even during a run; their check mark follows
            // SwitchState.
            cmdUI->Enable(TRUE);
            cmdUI->SetCheck(SwitchState(cmdUI->m_nID) ? 1 : 0);
            return true;
        default:
            return false;
    }
}

// Accepts any argument and changes nothing.
HRESULT CVideoAnalysis::Reset(int) {
    return S_OK;
}

// Switching this tool on or off shows or hides the view's reticle.
HRESULT CVideoAnalysis::Switch(int on) {
    return m_view ? m_view->ShowReticle(on != 0) : E_FAIL;
}

HRESULT CVideoAnalysis::IsActive(bool* active) {
    return m_view ? m_view->IsReticleShown(active) : E_FAIL;
}

HRESULT CVideoAnalysis::GetPickedPosition(double* x, double* y) {
    return m_view ? m_view->GetReticlePosition(x, y) : E_FAIL;
}

// A drawn selection counts only when it has positive width and height. Otherwise a region of half
// size h is built round the reticle's pixel: a reticle at (10.7, 20.2) gives left 10-h, right
// 11+h, top 20-h, bottom 21+h, a box 2h+1 pixels wide centred on pixel (10, 20).
HRESULT CVideoAnalysis::GetDrawnRegion(double* left, double* top, double* right, double* bottom) {
    if (!m_view || !left || !top || !right || !bottom)
        return E_FAIL;
    if (m_view->GetSelection(left, top, right, bottom) != S_OK)
        return E_FAIL;
    if (*right > *left && *bottom > *top)
        return S_OK;
    // Without a drawn selection a click defines the feature with a region of the usual size
    // round the reticle, so that it can be tracked.
    double x = 0;
    double y = 0;
    if (m_view->GetReticlePosition(&x, &y) != S_OK)
        return E_FAIL;
    *left = std::trunc(x) - kDefaultRegionHalfSize;
    *top = std::trunc(y) - kDefaultRegionHalfSize;
    *right = std::trunc(x) + kDefaultRegionHalfSize + 1;
    *bottom = std::trunc(y) + kDefaultRegionHalfSize + 1;
    return S_OK;
}

// E_POINTER for null outputs; E_FAIL without an open source, or when the image reports a width or
// height of zero or less.
HRESULT CVideoAnalysis::GetSize(int* width, int* height) {
    if (!width || !height)
        return E_POINTER;
    if (m_source.IsEmpty() || !m_source->IsOpen())
        return E_FAIL;
    m_source->GetImageSize(width, height);
    return *width > 0 && *height > 0 ? S_OK : E_FAIL;
}

// E_FAIL without an open source, so a count of zero from an open source is still S_OK.
HRESULT CVideoAnalysis::GetFrameCount(int* count) {
    if (!count)
        return E_POINTER;
    if (m_source.IsEmpty() || !m_source->IsOpen())
        return E_FAIL;
    *count = m_source->GetFrameCount();
    return S_OK;
}

// The frame comes from the view, not the source, so it is the frame the view shows.
HRESULT CVideoAnalysis::GetCurrentFrame(int* frame) {
    if (!frame)
        return E_POINTER;
    if (!m_view)
        return E_FAIL;
    *frame = m_view->GetCurrentFrame();
    return S_OK;
}

HRESULT CVideoAnalysis::GoToFrame(int frame) {
    if (!m_view)
        return E_FAIL;
    // The tracking tools (a run's steps among them) move the video as its play bar does: the
    // play group moves its other members and its idea of the frame shown with it, so a data
    // cursor or Rewind starts from this frame.
    m_view->MovieSetFrame(frame);
    return S_OK;
}

HRESULT CVideoAnalysis::GetDisplaySettings(CLutParamSet* colour, CLutParamSet* grey) {
    if (!m_view)
        return E_FAIL;
    m_view->GetDisplayLuts(colour, grey);
    return S_OK;
}

HRESULT CVideoAnalysis::ApplyDisplaySettings(const CLutParamSet& colour, const CLutParamSet& grey) {
    if (!m_view)
        return E_FAIL;
    m_view->SetDisplayLuts(colour, grey);
    return S_OK;
}

// The index is not used; the overlays are drawn again with the new selection.
void CVideoAnalysis::OnFeatureSelected(int) {
    Repaint();
}

// Points are counted only on frames where GetPoint finds one among the frames holding entries for
// the feature. Each line that names the feature counts once. The message numbers features from 1:
// feature index 2 with one point and three lines asks "Delete feature 3 with its 1 point and 3
// lines?".
bool CVideoAnalysis::ConfirmDeleteFeature(int feature) {
    const int frames = m_features.GetFrameListCount();
    int points = 0;
    for (int frame : m_features.FramesWithEntries(feature, 0, frames - 1, false)) {
        bool found = false;
        CTrackPoint point;
        m_features.GetPoint(frame, feature, &found, &point);
        points += found ? 1 : 0;
    }
    int lines = 0;
    for (int line = 0; line < m_trackOverlay.GetLineCount(); ++line) {
        const std::vector<int> members = m_trackOverlay.GetLineMembers(line);
        lines += std::find(members.begin(), members.end(), feature) != members.end() ? 1 : 0;
    }
    // A feature that holds nothing of the user's goes without a question.
    if (points == 0 && lines == 0)
        return true;
    const auto counted = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    return AfxMessageBox(
               QStringLiteral("Delete feature %1 with its %2 and %3?")
                   .arg(feature + 1)
                   .arg(counted(points, "point", "points"), counted(lines, "line", "lines")),
               MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Pixels when the recording is not calibrated, otherwise the calibration's own units.
int CVideoAnalysis::CalibratedUnits() {
    BYTE calibrated = 0;
    m_settings.IsCalibrated(&calibrated);
    int units = CCalibrationData::kUnitsPixels;
    if (calibrated) {
        CCalibrationData calibration;
        m_settings.GetCalibration(&calibration);
        calibration.GetUnits(&units);
    }
    return units;
}

// Both flags follow the calibration state, so an uncalibrated export uses image pixels throughout.
void CVideoAnalysis::ExportAnalysis(int kind) {
    // A calibrated recording is exported in its coordinate system and units, any other in
    // image pixels.
    BYTE calibrated = 0;
    m_settings.IsCalibrated(&calibrated);
    m_export.Export(kind, CalibratedUnits(), calibrated != 0, calibrated != 0);
}

// A shown reticle wins: SetFeatureHere places the feature even when a region is drawn. With no
// reticle and no region the user is told what to do first; a region alone is handled below.
void CVideoAnalysis::SetFeature(int selected) {
    bool reticle = false;
    if (m_view)
        m_view->IsReticleShown(&reticle);
    double left = 0, top = 0, right = 0, bottom = 0;
    const bool region = m_view && m_view->GetSelection(&left, &top, &right, &bottom) == S_OK &&
                        right > left && bottom > top;
    if (reticle || !region) {
        if (!reticle)
            AfxMessageBox(
                QStringLiteral("Show the reticle on the feature, or draw its region, first."),
                MB_OK | MB_ICONINFORMATION);
        else
            m_features.SetFeatureHere();
        return;
    }
    // Without the reticle the drawn region alone places the feature, at its centre.
    int frame = -1;
    // A region implies a view, so the current frame is valid here.
    GetCurrentFrame(&frame);
    if (!m_features.AcceptsRegion(frame, CRect(static_cast<int>(left), static_cast<int>(top),
                                               static_cast<int>(right), static_cast<int>(bottom))))
        return;
    // The centre is truncated to whole pixels: a region from (10.5, 20) to (31, 40) gives (20,
    // 30).
    m_features.SetPointAndRegion(frame, selected, static_cast<int>((left + right) / 2),
                                 static_cast<int>((top + bottom) / 2), static_cast<int>(left),
                                 static_cast<int>(top), static_cast<int>(right),
                                 static_cast<int>(bottom));
}

// Collects the defined features among those in use, in ascending order, and builds the members
// from the selected one's place among them. With defined {0, 2, 3}: selecting 2 gives length {2,
// 3} and angle {0, 2, 3}; selecting 3 gives neither, since no defined feature follows. A plain
// join takes every defined feature, whichever is selected.
void CVideoAnalysis::AddMeasureLine(LONG kind, int selected) {
    std::vector<int> defined;
    int count = 0;
    m_features.GetFeaturesInUse(&count);
    for (int i = 0; i < count; ++i) {
        bool isDefined = false;
        CTrackFeature feature;
        if (m_features.GetFeature(i, &isDefined, &feature) == S_OK && isDefined)
            defined.push_back(i);
    }
    const auto at = std::find(defined.begin(), defined.end(), selected);
    std::vector<int> members;
    QString missing;
    if (kind == CTrackOverlay::kLengthLine) {
        if (at != defined.end() && at + 1 != defined.end())
            members = {*at, *(at + 1)};
        else
            missing = QStringLiteral("A length needs a defined feature after the selected one.");
    } else if (kind == CTrackOverlay::kAngleLine) {
        // The selected feature is the vertex: its arms go to the features before and after it.
        if (at != defined.end() && at != defined.begin() && at + 1 != defined.end())
            members = {*(at - 1), *at, *(at + 1)};
        else
            missing = QStringLiteral(
                "An angle needs a defined feature before and after the selected one.");
    } else if (defined.size() >= 2) {
        members = defined;
    } else {
        missing = QStringLiteral("A line needs at least two defined features.");
    }
    // Reached with no members only after a failed case has set its message.
    if (members.empty()) {
        AfxMessageBox(missing, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // In the colour of the feature the line starts from; on the frame shown unless the user
    // chose every frame or the frames up to the one shown.
    bool isDefined = false;
    CTrackFeature first;
    // The first member is always a defined feature, so its record is filled in.
    m_features.GetFeature(members.front(), &isDefined, &first);
    LONG colour = 0;
    first.GetParam4(&colour);
    CFeatureStyle style;
    style.SetStyle1(kind);
    // When both are on, every frame takes priority over up to this frame.
    style.SetStyle2(SwitchState(CVidView::kNewLinesOnEveryFrame) ? CTrackOverlay::kEveryFrame
                    : SwitchState(CVidView::kNewLinesUpToThisFrame)
                        ? CTrackOverlay::kUpToCurrent
                        : CTrackOverlay::kCurrentFrameOnly);
    style.SetStyle3(SwitchState(CVidView::kHighlightNewLines) ? 1 : 0);
    style.SetStyle5(SwitchState(CVidView::kNewLinesWithArrowHead) ? 1 : 0);
    style.SetStyle6(SwitchState(CVidView::kNewLinesWithArrowTail) ? 1 : 0);
    style.SetColour(static_cast<COLORREF>(colour));
    style.SetTextColour(static_cast<COLORREF>(colour));
    // New lines are drawn one pixel wide and solid; the line and its text share the feature's
    // colour.
    style.SetWidth(1);
    style.SetStyle4(PS_SOLID);
    m_trackOverlay.AddLine(style, members);
    Repaint();
}

void CVideoAnalysis::StoreDisplaySettings(int selected) {
    // Any result other than S_OK is reported as no region on this frame; the feature is numbered
    // from 1 in the message.
    if (m_features.StoreDisplaySettingsHere(selected) != S_OK)
        AfxMessageBox(QStringLiteral("Feature %1 has no region on this frame.").arg(selected + 1),
                      MB_OK | MB_ICONINFORMATION);
}

void CVideoAnalysis::ShowStoredDisplaySettings(int selected) {
    int frame = -1;
    GetCurrentFrame(&frame);
    bool found = false;
    CTrackRegion region;
    m_features.GetRegion(frame, selected, &found, &region);
    LONG entry = -1;
    // Value3 of the region is the stored entry the settings are applied from; it stays -1 when the
    // region gives none.
    region.GetValue3(&entry);
    if (!found || m_features.ApplyMovieSettings(static_cast<int>(entry)) != S_OK)
        AfxMessageBox(QStringLiteral("Feature %1 has no display settings stored on this frame.")
                          .arg(selected + 1),
                      MB_OK | MB_ICONINFORMATION);
}

// The && skips the lines when the features fail to write, so a partial write reports false. An
// exception from either part also gives false.
bool CVideoAnalysis::WriteTrackingData(CFile& file) {
    try {
        return m_features.Save(file) == S_OK && m_trackOverlay.WriteLines(file) == S_OK;
    } catch (const CException&) {
        // A list that lacks an entry its section needs: nothing whole can be written.
        return false;
    }
}

// m_settledWork moves only after a complete save, so a failed one keeps the work counted as
// modified.
HRESULT CVideoAnalysis::SaveTrackingData(const QString& path) {
    const auto write = [this](CFile& file) { return WriteTrackingData(file); };
    if (SaveThroughTemporaryFile(path, write) != TemporarySave::Saved)
        return E_FAIL;
    m_settledWork = TrackingWorkDigest();
    return S_OK;
}

HRESULT CVideoAnalysis::OpenTrackingData(const QString& path) {
    // The file's lines join the file's features by number: both are taken, or neither. Lines
    // are read first, so that damaged ones leave the features too; a file without lines takes
    // the video's away, which would join the wrong features. A line naming a feature the file
    // does not hold damages its line lists as a cut would.
    CTrackOverlay lines;
    // Handed to the feature load, which can call it with the number of features the file holds to
    // refuse lines naming any other.
    const auto linesJoinFeatures = [&lines](int features) {
        return lines.JoinsOnlyFeaturesBelow(features);
    };
    // The lines load into a scratch overlay and are copied only when the features load too, so any
    // failure leaves this overlay's lines untouched. FAILED lets S_FALSE through, so a file
    // without lines replaces the video's lines with none.
    if (FAILED(lines.Load(path)) || m_features.Load(path, true, linesJoinFeatures) != S_OK)
        return E_FAIL;
    m_trackOverlay.CopyLinesFrom(lines);
    m_settledWork = TrackingWorkDigest();
    Repaint();
    return S_OK;
}

// Returns true only when the data was saved; cancel, a refused destination or a failed save all
// return false, and PromptSaveModified passes that on as whether closing may go on. The suggested
// name is the video's title with ".trk".
bool CVideoAnalysis::PromptSaveTrackingData() {
    CFileDialog dialog(
        FALSE, QStringLiteral("trk"), GetFileTitle(GetFileName(), true) + QStringLiteral(".trk"),
        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, QString::fromLatin1(kTrackingFilter));
    dialog.m_ofn.lpstrTitle = QStringLiteral("Save Tracking Data");
    if (dialog.DoModal() != IDOK)
        return false;
    const QString path = dialog.GetPathName();
    if (!CheckWriteDestination(path, {GetFileName()}))
        return false;
    if (SaveTrackingData(path) == S_OK)
        return true;
    AfxMessageBox(QStringLiteral("The tracking data could not be saved to %1.").arg(path),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Serialises the work into memory exactly as a save would and hashes the bytes. When writing fails
// the digest is empty; if that also held at the last settle, the work counts as unmodified.
QByteArray CVideoAnalysis::TrackingWorkDigest() {
    CMemoryFile file;
    if (!WriteTrackingData(file))
        return QByteArray();
    return QCryptographicHash::hash(file.GetBytes(), QCryptographicHash::Sha1);
}

bool CVideoAnalysis::IsTrackingModified() {
    return TrackingWorkDigest() != m_settledWork;
}

// True means the caller may go on closing. Answering No settles the current work, so the question
// is not asked again for these changes.
bool CVideoAnalysis::PromptSaveModified() {
    if (!IsTrackingModified())
        return true;
    // A video without a file path is named "this video".
    const QString name = GetFileName().isEmpty() ? QStringLiteral("this video") : GetFileName();
    switch (AfxMessageBox(QStringLiteral("The tracking points or measurement lines of %1 have "
                                         "changed since they were last saved.\nSave the tracking "
                                         "data before closing?")
                              .arg(name),
                          MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDCANCEL:
            return false;
        case IDYES:
            return PromptSaveTrackingData();
        default:
            m_settledWork = TrackingWorkDigest();
            return true;
    }
}

// Any line counts as work; otherwise it looks for a frame with points over the whole frame range.
bool CVideoAnalysis::HasTrackingWork() const {
    if (m_trackOverlay.GetLineCount() > 0)
        return true;
    for (const int frame : m_features.FramesWithEntries(-1, 0, INT_MAX, false)) {
        bool points = false;
        m_features.HasPointsAt(frame, &points);
        if (points)
            return true;
    }
    return false;
}

void CVideoAnalysis::PromptOpenTrackingData() {
    CFileDialog dialog(TRUE, QStringLiteral("trk"), QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       QString::fromLatin1(kTrackingFilter));
    dialog.m_ofn.lpstrTitle = QStringLiteral("Open Tracking Data");
    if (dialog.DoModal() != IDOK)
        return;
    const QString path = dialog.GetPathName();
    // The user is asked only when there is work that the open would replace.
    if (HasTrackingWork() &&
        AfxMessageBox(QStringLiteral("The features, points and measurement lines of this video "
                                     "will be replaced by those in %1. Continue?")
                          .arg(path),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // One message covers every failure, including a file whose lines or features are damaged.
    if (OpenTrackingData(path) != S_OK)
        AfxMessageBox(QStringLiteral("%1 holds no tracking data that can be read.").arg(path),
                      MB_OK | MB_ICONEXCLAMATION);
}

// The negative of the first frame number, so that number maps to zero: a recording whose first
// frame is 100 gives -100. Zero without an open source.
int CVideoAnalysis::GetTriggerFrameIndex() {
    // The exported numbering is the one the view shows: the first frame keeps its number.
    return m_source.Get() && m_source->IsOpen() ? -m_source->GetFirstFrameNumber() : 0;
}

// The view's rate comes first, then the source's recorded rate, and 1.0 when there is neither.
double CVideoAnalysis::GetFrameRate() {
    if (m_view)
        return m_view->GetFrameRate();
    return m_source.Get() ? m_source->GetRecordedRate() : 1.0;
}

// Empty without a source; PromptSaveModified names the video "this video" in that case.
QString CVideoAnalysis::GetFileName() {
    return m_source.Get() ? m_source->GetFilePath() : QString();
}
