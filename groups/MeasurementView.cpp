#include "groups/MeasurementView.h"

#include "frames/CfgFileInfo.h"
#include "frames/ChangedFrameMeasView.h"
#include "frames/FileNames.h"
#include "frames/FrameSource.h"
#include "frames/IDataPlayView.h"
#include "frames/IListenerList.h"
#include "frames/SaveVideoParams.h"
#include "groups/GeneralDoc.h"
#include "groups/GroupSettings.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/MeasurementFormFrame.h"
#include "groups/NoteItem.h"
#include "groups/NotesBasicView.h"
#include "groups/PlayStepTargets.h"
#include "groups/RecordingNotes.h"
#include "platform/com/ISettingsStore.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/RedrawBatch.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/WinApp.h"
#include "sensordata/model/VidraData.h"
#include "shell/DlgEditParameters.h"
#include "shell/SaveSettings.h"
#include "shell/VidraFrameWnd.h"
#include "shell/ViewChildedFrame.h"
#include "views/IPlayBar.h"
#include "views/PlaybackView.h"
#include "views/VidFrame.h"
#include "views/VidView.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace {

// A function-local static, so one factory is shared by every view and is built on first use; while
// it is empty, OnInitialUpdate leaves m_playData null.
CMeasurementView::PlayDataFactory& PlayDataFactoryRef() {
    static CMeasurementView::PlayDataFactory s_factory;
    return s_factory;
}

// Command ids of the group's menus and toolbar.
constexpr UINT kCmdAddVideo = 32802;
constexpr UINT kCmdAddData = 32805;
constexpr UINT kCmdImportPlayGroup = 32807;
constexpr UINT kCmdSaveActivePlayback = 32808;
constexpr UINT kCmdSaveActiveDataPlayback = 32824;
constexpr UINT kCmdSaveFromDeviceMemory = 32825;
constexpr UINT kCmdSaveProjectSession = 32841;
constexpr UINT kCmdExportDataText = 32832;
constexpr UINT kCmdExportDataExcel = 32833;
// "Would you like to Export the data using real units?"
constexpr UINT kIdsExportRealUnits = 16390;
constexpr UINT kCmdEditRecordParameters = 32834;
constexpr UINT kCmdSaveRecordParameters = 32835;
constexpr UINT kCmdSnapkeepActive = 32860;
constexpr UINT kCmdArrangeWindows = 32891;
constexpr UINT kCmdAutoArrange = 32892;
constexpr UINT kCmdArrangeIfAuto = 32952;
constexpr UINT kCmdCascade = 32868;
constexpr UINT kCmdCascadeToo = 32870;
constexpr UINT kCmdTileHorizontally = 32871;
constexpr UINT kCmdTileVertically = 32968;
constexpr UINT kCmdSettingsFromActive = 32946;
constexpr UINT kCmdSettingsFromSlowest = 32947;
// Taken from CRecordingNotes so that this map and that class use the same command id.
constexpr UINT kCmdToolsNotes = CRecordingNotes::kToolsNotesCommand;
constexpr UINT kCmdDataCentricGraph = 32846;
constexpr UINT kCmdVideoCentricGraph = 32847;
// Handled here so that they stay enabled; the view has nothing to do for them.
constexpr UINT kCmdCloseAllPlaybacks = 32848;
constexpr UINT kCmdLinkedSnapkeepFromDevice = 32863;
constexpr UINT kCmdLinkedSnapkeepFromFile = 32864;
// Checked from the play-data gatherer's two counters.
constexpr UINT kCmdGathererMarkFirst = 32957;
constexpr UINT kCmdGathererMarkSecond = 32958;

// One synchronisation at a time in the whole program: moving a member reports back through
// its callbacks, which would otherwise start another.
bool g_synchronizing = false;

// A null frame gives null, and so does a frame whose active view is no playback, so member walks
// pass over other windows.
CPlaybackView* PlaybackOf(CFrameWnd* frame) {
    return frame ? dynamic_cast<CPlaybackView*>(frame->GetActiveView()) : nullptr;
}

// A frame number scaled by the time since an origin: trunc(rate * seconds) + origin.
// The frame source a video member shows; null for other members and a video without one.
CFrameSource* VideoSourceOf(const CPlaybackView* playback) {
    // Only a CVidView carries a frame source; any other playback, or null, gives null here.
    const auto* video = dynamic_cast<const CVidView*>(playback);
    if (!video)
        return nullptr;
    const CFrameSourcePtr source = video->GetFrameSource();
    // The view keeps its own reference, so the pointer outlives this copy.
    return source.IsEmpty() ? nullptr : source.operator->();
}

// The data set a data member on top shows; empty for any other top.
CSharedRef<CSensorDataSet> DataSetOf(CPlaybackView* playback) {
    // Only a data member is cast to IDataPlayView; one that does not implement it gives an empty
    // reference, which callers test with IsEmpty.
    auto* data = playback && playback->GetSourceType() == CPlaybackView::kDataMember
                     ? dynamic_cast<IDataPlayView*>(playback)
                     : nullptr;
    return data ? data->DataGetDataSet() : CSharedRef<CSensorDataSet>();
}

// Past the int range the frame stands at the range's end; an undefined time gives -1 (none).
// The time is a frame count divided by a rate: multiplied by a rate again it may fall a rounding
// error short of a whole frame (29 / 30 * 30), which must not truncate to the frame before.
int TimedFrame(double rate, double seconds, int origin) {
    // The correction is relative to the frame count, so it stays a rounding error at any size.
    // Example: rate 30 and 29 / 30 seconds make 28.999...96 frames; the added 1e-12 of that lifts
    // it past 29, trunc gives 29, and an origin of -10 returns 19. A negative time truncates
    // toward zero, so -1.5 frames becomes -1 before the origin is added.
    const double frames = rate * seconds;
    const double frame = std::trunc(frames + frames * 1e-12) + origin;
    // A time computed with a zero rate can be 0 / 0, and NaN survives every step up to here.
    if (std::isnan(frame))
        return -1;
    // The clamp comes before the cast because converting a double outside the int range is
    // undefined behaviour; an infinite time ends up at INT_MIN or INT_MAX.
    return static_cast<int>(
        std::clamp(frame, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

// Lets the framework create the view from its runtime class when a group document opens.
IMPLEMENT_DYNCREATE(CMeasurementView, CFrameParentingView)

BEGIN_MESSAGE_MAP(CMeasurementView, CFrameParentingView)
ON_WM_SIZE()
ON_WM_PAINT()
ON_COMMAND(kCmdAddVideo, OnAddVideo)
ON_COMMAND(kCmdAddData, OnAddData)
ON_COMMAND(kCmdImportPlayGroup, OnImportPlayGroup)
ON_COMMAND(kCmdSaveActivePlayback, OnSaveActivePlayback)
ON_COMMAND(kCmdSaveActiveDataPlayback, OnSaveActivePlayback)
ON_UPDATE_COMMAND_UI(kCmdSaveActivePlayback, OnUpdateSaveActivePlayback)
ON_UPDATE_COMMAND_UI(kCmdSaveActiveDataPlayback, OnUpdateTopIsData)
ON_COMMAND(kCmdExportDataText, OnExportDataText)
ON_UPDATE_COMMAND_UI(kCmdExportDataText, OnUpdateTopIsData)
ON_COMMAND(kCmdExportDataExcel, OnExportDataExcel)
ON_UPDATE_COMMAND_UI(kCmdExportDataExcel, OnUpdateTopIsData)
ON_COMMAND(kCmdSaveFromDeviceMemory, OnSaveFromDeviceMemory)
ON_UPDATE_COMMAND_UI(kCmdSaveFromDeviceMemory, OnUpdateSaveFromDeviceMemory)
ON_COMMAND(kCmdSaveProjectSession, OnSaveProjectSession)
ON_COMMAND(kCmdEditRecordParameters, OnEditRecordParameters)
ON_UPDATE_COMMAND_UI(kCmdEditRecordParameters, OnUpdateTopIsVideo)
ON_COMMAND(kCmdSaveRecordParameters, OnSaveRecordParameters)
ON_UPDATE_COMMAND_UI(kCmdSaveRecordParameters, OnUpdateTopIsVideo)
ON_COMMAND(kCmdArrangeWindows, OnArrangeWindows)
ON_COMMAND(kCmdAutoArrange, OnAutoArrange)
ON_UPDATE_COMMAND_UI(kCmdAutoArrange, OnUpdateAutoArrange)
ON_COMMAND(kCmdArrangeIfAuto, OnArrangeIfAuto)
ON_COMMAND(kCmdCascade, OnCascade)
ON_COMMAND(kCmdCascadeToo, OnCascade)
ON_COMMAND(kCmdTileHorizontally, OnTileHorizontally)
ON_COMMAND(kCmdTileVertically, OnTileVertically)
ON_COMMAND(kCmdSettingsFromActive, OnSettingsFromActive)
ON_COMMAND(kCmdSettingsFromSlowest, OnSettingsFromSlowest)
ON_COMMAND(kCmdToolsNotes, OnToolsNotes)
ON_COMMAND(kCmdVideoCentricGraph, OnVideoCentricGraph)
ON_COMMAND(kCmdDataCentricGraph, OnDataCentricGraph)
ON_UPDATE_COMMAND_UI(kCmdVideoCentricGraph, OnUpdateVideoCentricGraph)
ON_UPDATE_COMMAND_UI(kCmdDataCentricGraph, OnUpdateDataCentricGraph)
ON_UPDATE_COMMAND_UI(kCmdToolsNotes, OnUpdateToolsNotes)
ON_UPDATE_COMMAND_UI(kCmdSettingsFromActive, OnUpdateSettingsFromActive)
ON_UPDATE_COMMAND_UI(kCmdSettingsFromSlowest, OnUpdateSettingsFromSlowest)
// The one-step save has nothing to save yet.
ON_UPDATE_COMMAND_UI(kCmdSnapkeepActive, OnUpdateDisabled)
ON_COMMAND(kCmdCloseAllPlaybacks, OnNoAction)
ON_COMMAND(kCmdLinkedSnapkeepFromDevice, OnNoAction)
ON_COMMAND(kCmdLinkedSnapkeepFromFile, OnNoAction)
ON_COMMAND_RANGE(kCmdGathererMarkFirst, kCmdGathererMarkSecond, OnGathererMark)
ON_UPDATE_COMMAND_UI_RANGE(kCmdGathererMarkFirst, kCmdGathererMarkSecond, OnUpdateGathererMark)
END_MESSAGE_MAP()

void CMeasurementView::SetPlayDataFactory(PlayDataFactory factory) {
    // Replaces the shared factory. Views that are already initialised keep the play data they
    // made; only views whose OnInitialUpdate runs afterwards use the new one.
    PlayDataFactoryRef() = std::move(factory);
}

// The frame listener is built with this view, so notifications from the video frame-change
// adapters advised in AttachPlayback reach the group.
CMeasurementView::CMeasurementView()
    : m_frameListener(std::make_unique<CChangedFrameMeasView>(this)) {
    // The member frames keep the places arrangement gives them; OnSize decides.
    m_bLayOutOnSize = FALSE;
    // The background bitmap is loaded through the resource chain and kept for the view's lifetime.
    m_backgroundPicture.Attach(CResourceChain::LoadBitmap(kBackgroundBitmap));
    // A play group of its own in the main window closes its members on Close All Windows.
    CVidraFrameWnd::SetHostedFramesCloser(&CGeneralDoc::CloseHostedFrames);
}

CMeasurementView::~CMeasurementView() {
    // A link whose member frame's life token has expired is skipped: the frame, and with it the
    // notifier, is gone.
    for (const ListenerLink& link : m_listenerLinks)
        if (!link.memberLife.expired())
            link.notifier->Unadvise(link.cookie);
    // Released only after every live notifier has dropped it.
    m_frameListener.reset();
    // The play control exists only once OnInitialUpdate has created it.
    if (m_playControl.GetSafeHwnd())
        m_playControl.DestroyWindow();
}

void CMeasurementView::OnInitialUpdate() {
    // The framework may call this more than once; a second pass would create a second play control
    // and register everything again.
    if (m_initialized)
        return;
    CFrameParentingView::OnInitialUpdate();
    CFrameWnd* frame = GetParentFrame();
    // Parented to the frame when there is one, so the play control sits beside the member frames
    // rather than inside the area they tile.
    m_playControl.Create(nullptr, QStringLiteral("play controller"), WS_CHILD, CRect(),
                         frame ? static_cast<CWnd*>(frame) : this, 0);
    // Every callback receives this view as its context, and each static callback casts it back
    // after checking it for null.
    m_playControl.SetRewindCallback(RewindCallback, this);
    m_playControl.SetFastForwardCallback(FastForwardCallback, this);
    m_playControl.SetGetFrameNumberCallback(FrameNumberCallback, this);
    m_playControl.SetGetFrameCountCallback(FrameCountCallback, this);
    m_playControl.SetGetCurrentFrameCallback(CurrentFrameCallback, this);
    m_playControl.SetGetTimeCallback(TimeCallback, this);
    m_playControl.SetFrameChangedCallback(FrameChangedCallback, this);
    m_playControl.SetZeroCallback(ZeroCallback, this);
    m_playControl.SetSynchronizeCallback(SynchronizeCallback, this);
    m_playControl.SetBaseSyncCallback(BaseSyncCallback, this);
    m_playControl.SetContinuousCallback(ContinuousCallback, this);
    m_playControl.SetSkipChangedCallback(SkipChangedCallback, this);
    // The factory receives the group document (null when the document is not a form document) and
    // this view; m_playData owns whatever it returns.
    if (const PlayDataFactory& factory = PlayDataFactoryRef())
        m_playData.reset(factory(dynamic_cast<CMeasurementFormDoc*>(GetDocument()), this));
    // OnCmdMsg and WindowProc forward to the play control only after this is set.
    m_initialized = TRUE;
    // The document reads its pending path once the view is ready. That waits for the event
    // loop: whoever created the group (a project) places its frame first, and the members
    // join the group where it lives. A group that has members by then was filled already.
    if (QWidget* widget = GetQWidget()) {
        // Passing the widget as context makes Qt drop the call if the widget is deleted before the
        // event loop runs it.
        QTimer::singleShot(0, widget, [widget] {
            // A view destroyed meanwhile (its group failed to open) is gone while its widget
            // still waits for deletion: only a widget that is still the view's counts.
            auto* view = dynamic_cast<CMeasurementView*>(CWnd::FromWidgetPermanent(widget));
            auto* doc = view ? dynamic_cast<CMeasurementFormDoc*>(view->GetDocument()) : nullptr;
            // Loads only when a path is pending and the group is still empty; a group that already
            // has members is left as it is.
            if (doc && !doc->GetPendingPath().isEmpty() && doc->GetVideoCount() == 0 &&
                doc->GetDataCount() == 0)
                doc->LoadPlayGroup(0);
        });
    }
    Invalidate();
    // The flag is honoured only when a parent frame exists.
    if (m_maximizeOnFirstUpdate && frame)
        frame->ShowWindow(SW_SHOWMAXIMIZED);
}

BOOL CMeasurementView::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                                AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The play control has first say on every command; only what it leaves unhandled reaches this
    // view's message map, so it wins a command id that both handle.
    if (m_initialized && m_playControl.GetSafeHwnd() &&
        m_playControl.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameParentingView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CMeasurementView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The simple play bar reports to the view's frame as it would to its own play control.
    if (m_initialized && m_playControl.GetSafeHwnd() &&
        (message == kPlayBarTracking || message == kPlayBarReleased ||
         message == kPlayBarResetLimits) &&
        m_playControl.SendMessage(message, wParam, lParam) != 0)
        return 1;
    // Other messages, and play bar messages the play control answers with 0, go on to the base
    // class.
    return CFrameParentingView::WindowProc(message, wParam, lParam);
}

void CMeasurementView::OnDraw(CDC*) {}

// Default runs the ordinary paint handling; OnDraw adds nothing.
void CMeasurementView::OnPaint() {
    // The member frames paint themselves; the background is the erase pass's.
    Default();
}

void CMeasurementView::OnSize(UINT, int, int) {
    // Default runs first so the window has its new size before the members are arranged in it.
    Default();
    if (m_autoArrange)
        ArrangeMembers();
}

CMeasurementFormDoc* CMeasurementView::GetGroupDoc() const {
    // Null when there is no document or it is not a form document; every caller checks.
    return dynamic_cast<CMeasurementFormDoc*>(m_pDocument);
}

int CMeasurementView::GetMemberCount() {
    const CMeasurementFormDoc* doc = GetGroupDoc();
    // -1 means no group document, which keeps it apart from an empty group (0).
    return doc ? doc->GetVideoCount() + doc->GetDataCount() : -1;
}

// Indexes put the videos first, then the data files. Example: with 2 videos and 3 data files,
// index 3 is data file 1. Null when the index is out of range or the member has no window.
CPlaybackView* CMeasurementView::GetMemberPlayback(int index) {
    const CMeasurementFormDoc* doc = GetGroupDoc();
    if (!doc || index < 0)
        return nullptr;
    const int videos = doc->GetVideoCount();
    if (index < videos)
        return FindPlayback(CPlaybackView::kVideoMember, doc->GetVideoSourceId(index));
    if (index - videos < doc->GetDataCount())
        return FindPlayback(CPlaybackView::kDataMember, doc->GetDataSourceId(index - videos));
    return nullptr;
}

// Same order and windows as calling GetMemberPlayback for each index, but with one walk instead of
// one per member.
std::vector<CPlaybackView*> CMeasurementView::GetMemberPlaybacks() {
    const CMeasurementFormDoc* doc = GetGroupDoc();
    if (!doc)
        return {};
    // Each member's window is the first of its source in the walk, as FindPlayback finds it.
    std::map<std::pair<int, int>, CPlaybackView*> windows;
    ForEachPlayback([&](CPlaybackView* playback) {
        // try_emplace keeps the first window met for a key, which is the one FindPlayback would
        // return.
        windows.try_emplace({playback->GetSourceType(), SourceIdOf(playback)}, playback);
    });
    const auto windowOf = [&windows](int type, int id) {
        const auto found = windows.find({type, id});
        return found == windows.end() ? nullptr : found->second;
    };
    // A member without a window contributes null, so the vector's size always equals the member
    // count.
    std::vector<CPlaybackView*> members;
    for (int i = 0; i < doc->GetVideoCount(); ++i)
        members.push_back(windowOf(CPlaybackView::kVideoMember, doc->GetVideoSourceId(i)));
    for (int i = 0; i < doc->GetDataCount(); ++i)
        members.push_back(windowOf(CPlaybackView::kDataMember, doc->GetDataSourceId(i)));
    return members;
}

// Any other type is ignored.
void CMeasurementView::AddMember(int type) {
    if (type == CPlaybackView::kVideoMember)
        OnAddVideo();
    else if (type == CPlaybackView::kDataMember)
        OnAddData();
}

int CMeasurementView::GetActiveVideoSourceId() {
    CPlaybackView* top = GetActivePlaybackView();
    // -1 when nothing is on top or the top is not a video.
    return top && top->GetSourceType() == CPlaybackView::kVideoMember ? SourceIdOf(top) : -1;
}

// Binds a newly created member window to the group. Returns 1 when bound, and 0 without a group
// document, for a view that is no playback, or for a last-added type that is neither member kind
// (including a video entry whose view is not a CVidView).
int CMeasurementView::AttachPlayback(CView* memberView, int markAtZero) {
    CMeasurementFormDoc* doc = GetGroupDoc();
    auto* playback = dynamic_cast<CPlaybackView*>(memberView);
    if (!doc || !playback)
        return 0;
    int type = 0;
    int index = -1;
    int id = -1;
    int kind = 0;
    int handle = 0;
    // The document's last-added entry must describe this very window, so this runs right after the
    // document has added the member.
    doc->GetLastAdded(&type, &index, &id, &kind, &handle);
    auto* video = dynamic_cast<CVidView*>(playback);
    int zero = 0;
    if (type == CPlaybackView::kVideoMember && video) {
        // The source comes from the document by index; its properties are copied only when the
        // source is not null.
        video->SetFrameSource(doc->GetVideoSourcePtr(index));
        video->SetGroupMember(type, index, kind, handle);
        if (const CFrameSource* source = VideoSourceOf(video)) {
            video->SetFrameRate(source->GetRecordedRate());
            video->SetFrameCount(source->GetFrameCount());
            int width = 0;
            int height = 0;
            source->GetImageSize(&width, &height);
            video->SetImageSize(width, height);
            video->SetShutter(source->GetExposure());
            video->SetBitDepth(source->GetBitCount());
        }
        // Computed after the source is set, because ZeroFrameOf reads the first frame number from
        // that source.
        zero = ZeroFrameOf(video);
    } else if (type == CPlaybackView::kDataMember) {
        // The member is known by its data set's id; rate and frames are the data view's own.
        // The scan its user moves to moves the group.
        playback->SetGroupMember(type, id, kind, handle);
        zero = ZeroFrameOf(playback);
        // The data view reports moves in time through DataTimeCallback, with this view as the
        // context.
        if (auto* data = dynamic_cast<IDataMemberView*>(playback))
            data->SetTimeRange(DataTimeCallback, this);
    } else {
        return 0;
    }
    playback->SetGroupDocument(doc);
    // A device recording starts with its mark off but placed on its zero frame; the markAtZero
    // step comes after, so it can switch the mark on at the same frame.
    if (kind == CPlaybackView::kDeviceRecording)
        playback->SetFrameNumberOrigin(0, zero);
    if (markAtZero == 1)
        playback->SetFrameNumberOrigin(1, zero);
    // Every bound member starts base-synchronised with the others of the same source name.
    playback->SetBaseSync(1);

    const QString groupPath = doc->GetPathName();
    const QString memberPath = doc->GetPathFor(type, id);
    // The source name decides which members base sync joins. In a .playgrp group all members share
    // the group's path, device recordings share one literal, and any other member carries its own
    // file path, so it syncs only with windows of the same file.
    if (groupPath.endsWith(QLatin1String(".playgrp"), Qt::CaseInsensitive)) {
        playback->SetSourceName(groupPath);
    } else if (kind == CPlaybackView::kDeviceRecording) {
        playback->SetSourceName(QStringLiteral("--- Latest Recording ---"));
    } else {
        playback->SetSourceName(memberPath);
        playback->SetSourcePath(memberPath);
    }

    // Reset with each member added.
    m_playControl.ResetRange();
    playback->SetFrameChangedCallback(MemberFrameChangedCallback, this);
    // Sent after the callback is set, so the group hears about the new member at once and
    // refreshes the play control through MemberFrameChangedCallback.
    playback->NotifyFrameChanged();
    if (video) {
        video->SetGroupCallbackFunction(VideoGroupCallback, this);
        // Changes that reach the video from its source come on to the group with its ids.
        IIdUnknown* adapter = nullptr;
        CFrameWnd* frame = video->GetParentFrame();
        // Advised only when the video has a frame, yields an adapter, and that adapter answers as
        // a notifier. The link keeps the frame's life token, so the destructor can tell whether
        // the notifier still exists.
        if (frame && SUCCEEDED(video->GetFrameChangeAdapter(&adapter)))
            if (auto* notifier = QueryId<INotifier>(adapter, kIdNotifier2)) {
                int cookie = 0;
                if (SUCCEEDED(notifier->Advise(m_frameListener.get(), &cookie)))
                    m_listenerLinks.push_back({frame->GetLifeToken(), notifier, cookie});
            }
    }
    // The member's frame may live in a project's view rather than in this one: its going is
    // heard from its window, as long as this view is there to hear it.
    if (CFrameWnd* frame = playback->GetParentFrame()) {
        QWidget* widget = frame->GetQWidget();
        QObject::connect(
            widget, &QObject::destroyed, widget,
            [this, alive = std::weak_ptr<bool>(m_alive), type, id = SourceIdOf(playback)] {
                if (!alive.expired())
                    OnMemberGone(type, id);
            });
    }
    // Marks the list of playbacks as changed for whoever reads it.
    m_playbackList.SetChanged(1);
    return 1;
}

// Removes a member whose window has been destroyed. Its notes windows close first. Members are
// looked up by source id because indexes shift as members are removed, and a member that is not
// found anymore is left alone.
void CMeasurementView::OnMemberGone(int type, int id) {
    CMeasurementFormDoc* doc = GetGroupDoc();
    if (!doc)
        return;
    CloseNotesWindowsOf(type, id);
    if (type == CPlaybackView::kVideoMember) {
        const int i = doc->FindVideoBySourceId(id);
        // Its changed notes are offered for saving beside its recording before they go.
        if (i >= 0) {
            // Offered before removal, because removal drops the notes. MB_YESNO gives no cancel,
            // so the member is removed whatever the answer.
            doc->SaveMemberNotesModified(CMeasurementFormDoc::kTypeVideo, i, MB_YESNO);
            doc->RemoveVideo(i);
            doc->RemoveVideoNotes(i);
            doc->RemoveVideoAnalysisObjects(i);
        }
    } else if (type == CPlaybackView::kDataMember) {
        const int i = doc->FindDataById(id);
        if (i >= 0) {
            doc->SaveMemberNotesModified(CMeasurementFormDoc::kTypeData, i, MB_YESNO);
            doc->RemoveData(i);
            doc->RemoveDataNotes(i);
        }
    }
    // Set at once and again in the deferred step, when the window has left.
    m_playbackList.SetChanged(1);
    // The member's window is still among the container's children while it is destroyed: the
    // range and the lists follow the members that stay once it has left.
    QTimer::singleShot(0, GetQWidget(), [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.expired())
            return;
        m_playbackList.SetChanged(1);
        m_playControl.ResetRange();
        // The counter and the slide show the frame of the member now in front.
        if (CPlaybackView* front = GetControllingPlayback())
            m_playControl.GotoFrame(front->GetCurrentFrame(), FALSE);
    });
}

// Returns the value it stores.
int CMeasurementView::SetExtraValue(int value) {
    m_extraValue = value;
    return value;
}

int CMeasurementView::GetExtraValue() {
    return m_extraValue;
}

// The project view when this view's frame is a CViewChildedFrame inside a frame-parenting view,
// otherwise this view itself. The const_cast lets const lookups walk a container.
CFrameParentingView* CMeasurementView::GetContainer() const {
    if (const auto* frame = dynamic_cast<const CViewChildedFrame*>(GetParentFrame()))
        if (auto* parent = dynamic_cast<CFrameParentingView*>(frame->GetParentView()))
            return parent;
    return const_cast<CMeasurementView*>(this);
}

// The walk moves the container's shared child-frame cursor. Saving it and putting it back lets a
// walk run inside another walk, or during a caller's own walk, without losing that walk's place.
template <typename Fn>
void CMeasurementView::ForEachPlayback(Fn fn) const {
    CFrameParentingView* container = GetContainer();
    CFrameWnd* saved = container->SetChildFrameCursor(nullptr);
    while (CFrameWnd* frame = container->GetNextChildFrame())
        if (CPlaybackView* playback = PlaybackOf(frame))
            fn(playback);
    container->SetChildFrameCursor(saved);
}

CPlaybackView* CMeasurementView::GetActivePlaybackView() const {
    // The member in front of the others: in a project another window (a record controller)
    // may stand before it.
    CFrameParentingView* container = GetContainer();
    CFrameWnd* saved = container->SetChildFrameCursor(nullptr);
    CPlaybackView* front = nullptr;
    // The condition yields null as soon as a playback is found, which stops at the first playback
    // frame and passes over frames that show none.
    while (CFrameWnd* frame = front ? nullptr : container->GetNextChildFrame())
        front = PlaybackOf(frame);
    container->SetChildFrameCursor(saved);
    return front;
}

CPlaybackView* CMeasurementView::GetControllingPlayback() const {
    CPlaybackView* active = GetActivePlaybackView();
    // The slowest member counts only in slowest mode and when the front member is base-synced; the
    // front member itself is a candidate, so the result is not null then.
    if (active && m_settingsSource == kSettingsFromSlowest && active->GetBaseSync())
        return FindSlowestSynced(active->GetSourceName());
    return active;
}

// Among base-synced members with the given name, the lowest rate wins, and a tie keeps the first
// met in the walk. Example: rates 30 and 1000 pick the 30. Null when none matches.
CPlaybackView* CMeasurementView::FindSlowestSynced(const QString& name) const {
    CPlaybackView* slowest = nullptr;
    ForEachPlayback([&](CPlaybackView* playback) {
        if (playback->GetBaseSync() && playback->GetSourceName() == name &&
            (!slowest || playback->GetFrameRate() < slowest->GetFrameRate()))
            slowest = playback;
    });
    return slowest;
}

// With several windows on one source, the first met in the walk is returned.
CPlaybackView* CMeasurementView::FindPlayback(int type, int id) const {
    CPlaybackView* found = nullptr;
    ForEachPlayback([&](CPlaybackView* playback) {
        if (!found && playback->GetSourceType() == type && SourceIdOf(playback) == id)
            found = playback;
    });
    return found;
}

// Like FindPlayback, but the first window met that satisfies the predicate wins.
CPlaybackView* CMeasurementView::FindTopPlayback(
    const std::function<bool(const CPlaybackView*)>& match) const {
    CPlaybackView* found = nullptr;
    ForEachPlayback([&](CPlaybackView* playback) {
        if (!found && match(playback))
            found = playback;
    });
    return found;
}

// Notes windows are playbacks too, so the member walk finds them.
std::vector<CNotesBasicView*> CMeasurementView::NotesWindows() const {
    std::vector<CNotesBasicView*> windows;
    ForEachPlayback([&](CPlaybackView* playback) {
        if (auto* notes = dynamic_cast<CNotesBasicView*>(playback))
            windows.push_back(notes);
    });
    return windows;
}

CNotesBasicView* CMeasurementView::OpenNotesWindow() {
    CMeasurementFormDoc* doc = GetGroupDoc();
    // The notes follow the first real member met in the walk, never another notes window.
    CPlaybackView* reference = FindTopPlayback([](const CPlaybackView* playback) {
        return !dynamic_cast<const CNotesBasicView*>(playback);
    });
    if (!doc || !reference)
        return nullptr;
    const int type = reference->GetSourceType();
    const int id = SourceIdOf(reference);
    CDocument* notesDoc = nullptr;
    CView* view = nullptr;
    if (!doc->ParentNotesFrame(QString(), &notesDoc, &view, nullptr))
        return nullptr;
    auto* notes = dynamic_cast<CNotesBasicView*>(view);
    if (!notes)
        return nullptr;
    // Both items show the member's file name: item 0 its global notes, item 1 the notes on its
    // current frame.
    const QString title = GetFileNameFromPath(doc->GetPathFor(type, id));
    notes->SetMode(2);
    notes->SetItem(0, type, id, CNoteItem::kGlobal, title);
    notes->SetItem(1, type, id, CNoteItem::kCurrent, title);
    notes->SetGroupView(this);
    notes->Refresh();
    notes->UpdateCaption();
    m_playControl.ResetRange();
    // A captureless lambda converts to the plain function pointer the callback needs. A notes
    // window's moves refresh the play control directly, not through the deferral in
    // MemberFrameChangedCallback.
    notes->SetFrameChangedCallback(
        [](void* context, int) { static_cast<CMeasurementView*>(context)->RefreshPlayControl(); },
        this);
    return notes;
}

void CMeasurementView::OnToolsNotes() {
    OpenNotesWindow();
}

void CMeasurementView::OnUpdateToolsNotes(CCmdUI* pCmdUI) {
    // GetMemberCount gives -1 without a document, which also disables the command.
    pCmdUI->Enable(GetGroupDoc() && GetMemberCount() > 0);
}

bool CMeasurementView::EditNote(int type, int id, int scope, const QString& text) {
    CMeasurementFormDoc* doc = GetGroupDoc();
    // Ids below 1 are rejected before any notes are looked up.
    CRecordingNotes* notes = doc && id >= 1 ? doc->GetNotesFor(type, id) : nullptr;
    if (!notes)
        return false;
    bool set = false;
    // A global note needs no window; a frame or data note is keyed by the member's current frame,
    // so it fails when the member has no window.
    if (scope == CNoteItem::kGlobal) {
        set = notes->SetGlobalNote(text);
    } else if (CPlaybackView* member = FindPlayback(type, id)) {
        set = type == CPlaybackView::kDataMember
                  ? notes->SetDataNote(member->GetCurrentFrame(), text)
                  : notes->SetFrameNote(member->GetCurrentFrame(), text);
    }
    return set;
}

// Moves the group to the nearest note among the listed members, with every listed member stepping
// the same time. Example: a video at frame 100 at 30/s with its next note at 160 is 2 s away, and
// a data file at 500 at 1000/s with its next note at 1500 is 1 s away. dt becomes 1 s, so the
// video goes to 130 and the data to 1500.
bool CMeasurementView::StepToNote(const std::vector<CNoteItem>& items, bool backwards) {
    CMeasurementFormDoc* doc = GetGroupDoc();
    if (!doc)
        return false;
    struct Step {
        int type, id, current;
        double rate;
    };
    std::vector<Step> steps;
    // A bound larger than any real gap, so the first found note sets dt.
    double dt = 1e15;
    for (const CNoteItem& item : items) {
        if (item.GetScope() != CNoteItem::kCurrent)
            continue;
        CRecordingNotes* notes = doc->GetNotesFor(item.GetType(), item.GetId());
        CPlaybackView* member = FindPlayback(item.GetType(), item.GetId());
        if (!notes || !member)
            continue;
        const int c = member->GetCurrentFrame();
        // Rates below 1 count as 1, which keeps the division finite.
        const double r = std::max(member->GetFrameRate(), 1.0);
        const int n = item.GetType() == CPlaybackView::kDataMember
                          ? notes->FindDataNote(c, backwards)
                          : notes->FindFrameNote(c, backwards);
        // A note on the current frame is skipped, so stepping moves past the note the member
        // already stands on.
        if (n < 0 || n == c)
            continue;
        dt = std::min(dt, std::abs(n - c) / r);
        steps.push_back({item.GetType(), item.GetId(), c, r});
    }
    if (steps.empty())
        return false;
    // Videos are moved before data files. Each move propagates, so later moves can shift members
    // already stepped.
    for (int type : {CPlaybackView::kVideoMember, CPlaybackView::kDataMember}) {
        for (const Step& step : steps) {
            if (step.type != type)
                continue;
            const int delta = static_cast<int>(std::trunc(step.rate * dt));
            SynchronizeToFrame(backwards ? step.current - delta : step.current + delta, step.type,
                               step.id, 1);
            RefreshNotesWindows();
        }
    }
    return true;
}

void CMeasurementView::RefreshNotesWindows() {
    for (CNotesBasicView* notes : NotesWindows())
        notes->Refresh();
}

void CMeasurementView::CloseNotesWindowsOf(int type, int id) {
    // The windows are collected before any is closed, so closing does not disturb the walk.
    for (CNotesBasicView* notes : NotesWindows()) {
        const auto& items = notes->GetItems();
        const bool linked = std::any_of(items.begin(), items.end(), [&](const CNoteItem& item) {
            return item.GetType() == type && item.GetId() == id;
        });
        if (CFrameWnd* frame = notes->GetParentFrame(); linked && frame)
            frame->PostMessage(WM_CLOSE);
    }
}

// A video is known by its source's id, cast from unsigned; any other member, or a video without a
// source, by its member index. Null gives -1.
int CMeasurementView::SourceIdOf(const CPlaybackView* playback) {
    if (const CFrameSource* source = VideoSourceOf(playback)) {
        unsigned id = 0;
        source->GetSourceId(&id);
        return static_cast<int>(id);
    }
    return playback ? playback->GetMemberIndex() : -1;
}

int CMeasurementView::ZeroFrameOf(const CPlaybackView* playback) {
    // The Notes window steps the member it shows the notes of, and numbers its frames alike.
    if (const auto* notes = dynamic_cast<const CNotesBasicView*>(playback))
        if (CPlaybackView* linked = notes->FindLinkedView())
            playback = linked;
    if (!playback)
        return -1;
    // A recording numbers its frames from its trigger: frame 0 carries the number -zero.
    if (const CFrameSource* source = VideoSourceOf(playback)) {
        // An empty source counts as first frame 1, so it returns -1, the same value as no zero.
        const int first = source->GetFrameCount() > 0 ? source->GetFirstFrameNumber() : 1;
        // Example: a first frame number of -250 gives zero 250, so frame 250 carries the number 0.
        return -first;
    }
    int zero = -1;
    // -1 when the member reports no first frame number.
    return playback->GetFirstFrameNumber(&zero) ? zero : -1;
}

// Moves the group to a frame: a negative frame means the play control's current one, and an id
// above 0 picks the reference member, otherwise the front one. The early return comes before any
// state is touched; from here on nothing returns before the flags are cleared.
void CMeasurementView::SynchronizeToFrame(int frame, int type, int id, int propagate) {
    if (g_synchronizing)
        return;
    // Every member moved paints at the end, together with the others: the step reaches the
    // screen once, not once per member.
    const CRedrawBatch redraw;
    g_synchronizing = true;
    m_synchronizing = true;
    if (frame < 0)
        frame = m_playControl.GetCurrentFrame();

    // In slowest mode a base-synced reference hands over to the slowest member with its source
    // name.
    CPlaybackView* reference = id > 0 ? FindPlayback(type, id) : GetActivePlaybackView();
    if (reference && m_settingsSource == kSettingsFromSlowest && reference->GetBaseSync())
        if (CPlaybackView* slowest = FindSlowestSynced(reference->GetSourceName()))
            reference = slowest;

    // A member may have moved without the group (a tracking run steps its video): the picture
    // goes where the counter goes, whatever the group asked for last.
    if (frame != m_lastSyncFrame || (reference && reference->GetCurrentFrame() != frame)) {
        m_lastSyncFrame = frame;
        if (reference)
            reference->SetCurrentFrame(frame, 0);
    }

    // The play control's limits go to the reference; with no out limit, or one at 0, the out point
    // is switched off and set to the last frame.
    if (reference) {
        int in = 0;
        if (m_playControl.GetInLimit(&in))
            reference->SetInPoint(1, in);
        else
            reference->SetInPoint(0, 0);
        int out = 0;
        if (m_playControl.GetOutLimit(&out) && out > 0)
            reference->SetOutPoint(1, out);
        else
            reference->SetOutPoint(0, reference->GetFrameCount() - 1);
    }

    // Each other member gets the frame at the same time since its own zero (base sync) or its own
    // mark, and the mark wins when the member has one. Example: a reference at frame 600, 30/s,
    // zero 300 is 10 s past zero; a member at 1000/s with zero 2000 goes to 12000, or to 4999 if
    // it has 5000 frames.
    if (propagate && reference) {
        int markFrame = 0;
        const int markOn = reference->GetFrameNumberOrigin(&markFrame);
        const double rate = reference->GetFrameRate();
        const int zero = ZeroFrameOf(reference);
        const QString name = reference->GetSourceName();
        const bool baseSync = reference->GetBaseSync() && !name.isEmpty();
        if (markOn || baseSync) {
            const double sinceMark = (static_cast<double>(frame) - markFrame) / rate;
            const double sinceZero = (static_cast<double>(frame) - zero) / rate;
            ForEachPlayback([&](CPlaybackView* member) {
                if (member == reference)
                    return;
                // A member with neither base sync on the same name nor a mark keeps -1 and is not
                // moved.
                int target = -1;
                const double r = member->GetFrameRate();
                if (baseSync && member->GetBaseSync() && member->GetSourceName() == name)
                    target = TimedFrame(r, sinceZero, ZeroFrameOf(member));
                int memberMark = 0;
                if (member->GetFrameNumberOrigin(&memberMark))
                    target = TimedFrame(r, sinceMark, memberMark);
                // A recording that ends before the time reached stays on its last frame.
                if (const int count = member->GetFrameCount(); count > 0)
                    target = std::min(target, count - 1);
                // A member already on its frame is left as it is: nothing to read or paint.
                if (target < 0 || target == member->GetCurrentFrame())
                    return;
                member->SetCurrentFrame(target, 0);
                const int memberType = member->GetSourceType();
                // SendMessage delivers the move to the member's frame before the walk goes on,
                // with this view and the target.
                if (memberType == CPlaybackView::kVideoMember ||
                    memberType == CPlaybackView::kDataMember)
                    if (CFrameWnd* memberFrame = member->GetParentFrame())
                        memberFrame->SendMessage(kMemberFrameMovedMessage,
                                                 reinterpret_cast<WPARAM>(this), target);
            });
        }
    }

    // Moved last, and only when it is not on the frame already.
    if (m_playControl.GetCurrentFrame() != frame)
        m_playControl.GotoFrame(frame, FALSE);
    // Cleared before the replay, so OnMemberFrameChanged refreshes once for every member report
    // held back during the move.
    g_synchronizing = false;
    m_synchronizing = false;
    if (m_memberMovedMeanwhile) {
        m_memberMovedMeanwhile = false;
        OnMemberFrameChanged();
    }
    RefreshNotesWindows();
}

// Sends the play control's frame to the front member's frame; nothing is sent when no member is in
// front.
void CMeasurementView::NotifyTopFrame() {
    CPlaybackView* top = GetActivePlaybackView();
    if (CFrameWnd* frame = top ? top->GetParentFrame() : nullptr)
        frame->SendMessage(kMemberFrameMovedMessage, reinterpret_cast<WPARAM>(this),
                           m_playControl.GetCurrentFrame());
}

// Copies the controlling member's sync, continuous, range and limits into the play control and
// moves the control to the member's frame. The skip goes the other way, from the control to the
// member.
void CMeasurementView::RefreshPlayControl() {
    CPlaybackView* playback = GetControllingPlayback();
    if (!playback)
        return;
    m_playControl.SetSynchronize(playback->GetFrameNumberOrigin(nullptr));
    m_playControl.ShowSynchronize();
    m_playControl.SetBaseSync(playback->GetBaseSync());
    m_playControl.ShowBaseSync();
    m_playControl.SetContinuous(playback->GetContinuous());
    m_playControl.ShowContinuous();
    // The skip is the play control's, as the user set it: the member mirrors it.
    playback->SetSkipFrames(m_playControl.GetSkip());
    // A member with no frames gives the range 0 to -1.
    m_playControl.SetSliderRange(0, playback->GetFrameCount() - 1);
    int in = 0;
    const int inOn = playback->GetInPoint(&in);
    m_playControl.SetInLimit(inOn, in);
    int out = 0;
    const int outOn = playback->GetOutPoint(&out);
    m_playControl.SetOutLimit(outOn, out);
    m_playControl.UpdateReadout();
    m_playControl.GotoFrame(playback->GetCurrentFrame(), FALSE);
}

// Trampoline from the data view's time callback to its view.
int CMeasurementView::DataTimeCallback(void* context, int frame, int convert, double rate,
                                       const QString& name) {
    return static_cast<CMeasurementView*>(context)->OnDataTimeChanged(frame, convert, rate, name);
}

int CMeasurementView::OnDataTimeChanged(int frame, int convert, double rate, const QString& name) {
    // In slowest mode a frame counted at the data view's rate is recounted in the slowest member's
    // frames. Example: frame 2500 at 1000/s with a slowest member at 30/s becomes 75. Rates of 0
    // or below count as 1.
    if (m_settingsSource == kSettingsFromSlowest && convert) {
        if (CPlaybackView* slowest = FindSlowestSynced(name)) {
            double slowestRate = slowest->GetFrameRate();
            if (slowestRate <= 0)
                slowestRate = 1.0;
            if (rate <= 0)
                rate = 1.0;
            frame = TimedFrame(1.0, frame * slowestRate / rate, 0);
        }
    }
    // Synchronises with the front member as the reference; the result is always 1.
    SynchronizeToFrame(frame, 0, -1, 1);
    return 1;
}

// Sets in and out points at zero ± halfWidth, clamped into the member's frames. Example: zero 100,
// half width 15, 110 frames gives 85 to 109. A member without a zero (-1) gets 0 to 14.
void CMeasurementView::AutoBracket(int halfWidth) {
    CPlaybackView* reference = GetActivePlaybackView();
    if (!reference)
        return;
    const bool referenceMarked = reference->GetFrameNumberOrigin(nullptr) != 0;
    auto bracket = [halfWidth](CPlaybackView* member) {
        const int zero = ZeroFrameOf(member);
        const int last = std::max(member->GetFrameCount() - 1, 0);
        member->SetInPoint(1, std::clamp(zero - halfWidth, 0, last));
        member->SetOutPoint(1, std::clamp(zero + halfWidth, 0, last));
    };
    bracket(reference);
    // Other members are bracketed only when the reference has a mark, and then only the ones that
    // have a mark as well.
    if (referenceMarked)
        ForEachPlayback([&](CPlaybackView* member) {
            if (member != reference && member->GetFrameNumberOrigin(nullptr))
                bracket(member);
        });
    // Setting the frame it already has, then notifying, makes the group refresh the play control
    // with the new points.
    reference->SetCurrentFrame(reference->GetCurrentFrame(), 0);
    reference->NotifyFrameChanged();
}

void CMeasurementView::OnZero() {
    if (CPlaybackView* reference = GetActivePlaybackView()) {
        const QString name = reference->GetSourceName();
        const bool baseSync = reference->GetBaseSync() != 0;
        // Videos keep the zero in their source, data files in their data set.
        auto zeroHere = [](CPlaybackView* member) {
            member->SetZeroFrame(member->GetCurrentFrame());
        };
        // The reference is zeroed at its current frame, and when it is base-synced so is each
        // base-synced member with the same source name.
        zeroHere(reference);
        if (baseSync)
            ForEachPlayback([&](CPlaybackView* member) {
                if (member != reference && member->GetBaseSync() && member->GetSourceName() == name)
                    zeroHere(member);
            });
        reference->SetCurrentFrame(reference->GetCurrentFrame(), 0);
        reference->NotifyFrameChanged();
    }
    // The settings are read on each zero, so a change applies at the next one; the defaults are
    // off and 15.
    if (GroupIntegerSetting(QStringLiteral("AppBehave:bAutoBracket"), 0))
        AutoBracket(GroupIntegerSetting(QStringLiteral("AppBehave:lAutoBrackHalfWidth"), 15));
    // The recordings of the devices' memory are saved right after zeroing when the user chose
    // so, asked for one by one only when that is chosen too.
    if (SaveAfterZeroSetting().value_or(0) != 0)
        if (CMeasurementFormDoc* doc = GetGroupDoc())
            doc->SaveGroupFromDeviceMemory(
                0, 1, 0, 0, GroupIntegerSetting(QStringLiteral("AppBehave:bSaveWithUserQuery"), 1),
                1);
}

// The target comes from PlayStepTargets, with the controlling member's source (null for data), its
// zero, its frame count (0 without a member) and the last synchronised frame. Returns FALSE only
// when target is null.
BOOL CMeasurementView::RewindTarget(int frame, int* target) {
    if (!target)
        return FALSE;
    const CPlaybackView* playback = GetControllingPlayback();
    *target = PlayStepTargets::Rewind(VideoSourceOf(playback), frame, ZeroFrameOf(playback),
                                      playback ? playback->GetFrameCount() : 0, m_lastSyncFrame);
    return TRUE;
}

BOOL CMeasurementView::FastForwardTarget(int frame, int* target) {
    if (!target)
        return FALSE;
    const CPlaybackView* playback = GetControllingPlayback();
    *target =
        PlayStepTargets::FastForward(VideoSourceOf(playback), frame, ZeroFrameOf(playback),
                                     playback ? playback->GetFrameCount() : 0, m_lastSyncFrame);
    return TRUE;
}

void CMeasurementView::ArrangeMembers() {
    // Videos across the top, data playback frames below them (no band without that kind).
    const CRuntimeClass* data = CGeneralDoc::GetGroupKinds().dataPlayFrame;
    // When no data play frame kind is registered, CPlaybackView stands for the lower band.
    GetContainer()->ArrangeChildFrames(RUNTIME_CLASS(CVidFrame),
                                       data ? data : RUNTIME_CLASS(CPlaybackView), FALSE, FALSE);
}

void CMeasurementView::OnAddVideo() {
    // The filter lists description and pattern pairs separated by |, ending with ||.
    CFileDialog dialog(TRUE, QStringLiteral("avi"), QString(), OFN_HIDEREADONLY,
                       QStringLiteral("Recognized File Types (*.avi;*.raw;*.bmp;*.tif;*.jpg)|"
                                      "*.avi;*.raw;*.bmp;*.tif;*.jpg|AVI Files (*.avi)|*.avi|"
                                      "RAW Files (*.raw)|*.raw|Image Sequences "
                                      "(*.bmp;*.tif;*.jpg)|*.bmp;*.tif;*.jpg|All Files "
                                      "(*.*)|*.*||"),
                       this);
    // Nothing is added when the dialog is cancelled or there is no group document.
    if (dialog.DoModal() == IDOK)
        if (CMeasurementFormDoc* doc = GetGroupDoc())
            doc->AddPlaybackFromFile(dialog.GetPathName(), 0, 1, nullptr, nullptr);
}

void CMeasurementView::OnAddData() {
    CFileDialog dialog(TRUE, QStringLiteral("mdat"), QString(), OFN_HIDEREADONLY,
                       QStringLiteral(" (*.mdat;*.au2;*.vidatqn)|*.mdat;*.au2;*.vidatqn| All "
                                      "Files (*.*)|*.*||"),
                       this);
    dialog.m_ofn.lpstrTitle = QStringLiteral("Load Data File");
    if (dialog.DoModal() == IDOK)
        if (CMeasurementFormDoc* doc = GetGroupDoc())
            doc->AddPlaybackFromFile(dialog.GetPathName(), 0, 1, nullptr, nullptr);
}

// The chosen file becomes the pending path before it is read, and its members open only when the
// read succeeds.
void CMeasurementView::OnImportPlayGroup() {
    CFileDialog dialog(TRUE, QStringLiteral("playgrp"), QString(), OFN_HIDEREADONLY,
                       QStringLiteral("Play Group Files (*.playgrp)|*.playgrp| All Files "
                                      "(*.*)|*.*||"),
                       this);
    dialog.m_ofn.lpstrTitle = QStringLiteral("Import Play Group File");
    CMeasurementFormDoc* doc = GetGroupDoc();
    if (dialog.DoModal() != IDOK || !doc)
        return;
    doc->SetPendingPath(dialog.GetPathName());
    if (doc->ReadPlayGroupFile(dialog.GetPathName(), 0))
        doc->OpenPendingFiles();
}

// The dialog shows the shutter in microseconds; the source keeps nanoseconds. A value the user
// left as shown keeps what the source had, so an unknown rate or exposure stays unknown. The
// zero frame is the trigger: frame 0 carries the number -zero.
void CMeasurementView::OnEditRecordParameters() {
    CPlaybackView* video = GetActivePlaybackView();
    CFrameSource* source = VideoSourceOf(video);
    if (!source)
        return;
    CCfgFileInfo info;
    source->GetCfgFileInfo(&info);
    // Negative values show as 0. Example: 2,500,000 ns shows as 2500 µs and stays 2,500,000 when
    // left at 2500.
    const int shownRate = std::max(info.m_rate, 0);
    const int shownShutter = std::max(info.m_exposureNs, 0) / 1000;
    CDlgEditParameters dialog(this);
    // A first frame of INT_MIN stands for no zero and shows as 0.
    const int shownZero =
        info.m_firstFrame == std::numeric_limits<int>::min() ? 0 : -info.m_firstFrame;
    dialog.SetValues(shownRate, shownShutter, shownZero);
    if (dialog.DoModal() != IDOK)
        return;
    int rate = 0, shutter = 0, zeroFrame = 0;
    dialog.GetValues(&rate, &shutter, &zeroFrame);
    if (rate != shownRate) {
        info.m_rate = rate;
        info.m_rateHz = rate;
    }
    if (shutter != shownShutter)
        info.m_exposureNs = std::min(shutter, std::numeric_limits<int>::max() / 1000) * 1000;
    if (zeroFrame != shownZero)
        info.m_firstFrame = -std::max(zeroFrame, -std::numeric_limits<int>::max());
    source->SetCfgFileInfo(info);
    // The view takes its rate and shutter back from the source, so it shows what the source made
    // of the edit.
    video->SetFrameRate(source->GetRecordedRate());
    video->SetShutter(source->GetExposure());
    video->NotifyFrameChanged();
    video->Invalidate();
}

void CMeasurementView::OnSaveRecordParameters() {
    // Works only for a video on top that has a source; otherwise nothing happens.
    const CFrameSource* source = VideoSourceOf(GetActivePlaybackView());
    if (!source)
        return;
    if (source->SaveCfgFile())
        AfxMessageBox(QStringLiteral("Recorded parameters saved successfully."));
    else
        AfxMessageBox(QStringLiteral(
            "An error occurred while trying to save recorded parameters.  Unable to save."));
}

// The playback on top is saved alone, through the group's own save steps: its in and out
// points are the range, its zero frame numbers the frames.
void CMeasurementView::OnSaveActivePlayback() {
    CMeasurementFormDoc* doc = GetGroupDoc();
    CPlaybackView* top = GetActivePlaybackView();
    if (!doc || !top)
        return;
    const int type = top->GetSourceType();
    if (type != CPlaybackView::kVideoMember && type != CPlaybackView::kDataMember)
        return;
    const int id = SourceIdOf(top);
    // The group's defaults are set up first, then the title, the zero and the range overwrite
    // theirs.
    CSaveVideoParams params;
    doc->InitSaveRequest(id, type, &params);
    params.m_sourcePath = top->GetDocumentTitle();
    // A member without a zero (-1) saves with offset 0.
    params.m_zeroOffset = std::max(ZeroFrameOf(top), 0);
    int in = -1;
    int out = -1;
    top->GetInPoint(&in);
    top->GetOutPoint(&out);
    doc->SetSaveRequestRange(id, type, &params, in, out);
    // Saving happens only when the preparation succeeds.
    if (doc->PreparePlaybackSave(id, type, &params))
        doc->SavePlayback(id, type, &params);
}

// Enabled only for a video or data member on top; a notes window or an empty group disables it.
void CMeasurementView::OnUpdateSaveActivePlayback(CCmdUI* pCmdUI) {
    const CPlaybackView* top = GetActivePlaybackView();
    const int type = top ? top->GetSourceType() : 0;
    pCmdUI->Enable(type == CPlaybackView::kVideoMember || type == CPlaybackView::kDataMember);
}

void CMeasurementView::OnUpdateTopIsData(CCmdUI* pCmdUI) {
    const CPlaybackView* top = GetActivePlaybackView();
    pCmdUI->Enable(top && top->GetSourceType() == CPlaybackView::kDataMember);
}

// A copy is exported, so that the playback may go on changing its data while the file is
// written.
void CMeasurementView::OnExportDataText() {
    const CSharedRef<CSensorDataSet> data = DataSetOf(GetActivePlaybackView());
    // Needs a data set on top that holds data.
    if (data.IsEmpty() || !data->GetData())
        return;
    CSensorDataSet copy;
    copy.GetData()->Copy(*data->GetData());
    copy.ExportTextPrompt();
}

void CMeasurementView::OnExportDataExcel() {
    CPlaybackView* top = GetActivePlaybackView();
    const CSharedRef<CSensorDataSet> data = DataSetOf(top);
    CFrameWnd* frame = top ? top->GetParentFrame() : nullptr;
    if (data.IsEmpty() || !frame)
        return;
    QString question;
    LoadString(kIdsExportRealUnits, question);
    // Yes exports in real units (1), No in raw units (0), and Cancel exports nothing.
    const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return;
    // The file title comes from the member frame's caption.
    data->ExportToExcel(GetFileTitle(frame->GetWindowText(), false), answer == IDYES ? 1 : 0);
}

void CMeasurementView::OnSaveFromDeviceMemory() {
    if (CMeasurementFormDoc* doc = GetGroupDoc())
        doc->SaveGroupFromDeviceMemory(0, 1, 1, 1, 1, 1);
}

// Enabled only when the group document has a device memory entry.
void CMeasurementView::OnUpdateSaveFromDeviceMemory(CCmdUI* pCmdUI) {
    const CMeasurementFormDoc* doc = GetGroupDoc();
    pCmdUI->Enable(doc && doc->HasDeviceMemoryEntry());
}

void CMeasurementView::OnSaveProjectSession() {
    // The second argument is set from whether a device memory entry exists.
    if (CMeasurementFormDoc* doc = GetGroupDoc())
        doc->SaveGroupFromDeviceMemory(0, doc->HasDeviceMemoryEntry() ? 1 : 0, 1, 1, 1, 1);
}

void CMeasurementView::OnUpdateTopIsVideo(CCmdUI* pCmdUI) {
    const CPlaybackView* top = GetActivePlaybackView();
    pCmdUI->Enable(top && top->GetSourceType() == CPlaybackView::kVideoMember);
}

// Mode 0 is the video-centric numbering and 1 the data-centric one, as the two handlers below
// choose. The notify lets the group hear of the change.
void CMeasurementView::SetTopGraphNumbering(int mode) {
    CPlaybackView* top = GetActivePlaybackView();
    if (!top)
        return;
    top->SetGraphNumberingMode(mode);
    top->NotifyFrameChanged();
}

void CMeasurementView::OnVideoCentricGraph() {
    SetTopGraphNumbering(0);
}

void CMeasurementView::OnDataCentricGraph() {
    SetTopGraphNumbering(1);
}

// Only a data playback draws a graph; a video on top has none to number.
void CMeasurementView::OnUpdateVideoCentricGraph(CCmdUI* pCmdUI) {
    const CPlaybackView* top = GetActivePlaybackView();
    const bool data = top && top->GetSourceType() == CPlaybackView::kDataMember;
    pCmdUI->Enable(data);
    pCmdUI->SetCheck(data && top->GetGraphNumberingMode() == 0 ? 1 : 0);
}

void CMeasurementView::OnUpdateDataCentricGraph(CCmdUI* pCmdUI) {
    const CPlaybackView* top = GetActivePlaybackView();
    const bool data = top && top->GetSourceType() == CPlaybackView::kDataMember;
    pCmdUI->Enable(data);
    pCmdUI->SetCheck(data && top->GetGraphNumberingMode() == 1 ? 1 : 0);
}

void CMeasurementView::OnArrangeWindows() {
    ArrangeMembers();
}

// Turning it on arranges at once; turning it off leaves the windows where they are.
void CMeasurementView::OnAutoArrange() {
    m_autoArrange = !m_autoArrange;
    if (m_autoArrange)
        ArrangeMembers();
}

void CMeasurementView::OnUpdateAutoArrange(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_autoArrange ? 1 : 0);
}

void CMeasurementView::OnArrangeIfAuto() {
    // The document is told the request was handled whether or not auto arrange is on.
    if (CMeasurementFormDoc* doc = GetGroupDoc())
        doc->ArrangeRequestHandled();
    if (m_autoArrange)
        ArrangeMembers();
}

void CMeasurementView::OnCascade() {
    GetContainer()->CascadeChildFrames();
}

void CMeasurementView::OnTileHorizontally() {
    GetContainer()->TileChildFramesHorizontally();
}

void CMeasurementView::OnTileVertically() {
    GetContainer()->TileChildFramesVertically();
}

// The settings source decides the controlling member, the reference in SynchronizeToFrame and the
// recount in OnDataTimeChanged.
void CMeasurementView::OnSettingsFromActive() {
    m_settingsSource = kSettingsFromActive;
}

void CMeasurementView::OnSettingsFromSlowest() {
    m_settingsSource = kSettingsFromSlowest;
}

void CMeasurementView::OnUpdateSettingsFromActive(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_settingsSource == kSettingsFromActive ? 1 : 0);
}

void CMeasurementView::OnUpdateSettingsFromSlowest(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_settingsSource == kSettingsFromSlowest ? 1 : 0);
}

void CMeasurementView::OnUpdateDisabled(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FALSE);
}

void CMeasurementView::OnNoAction() {}

// The mark commands do nothing here; their checks come from the play data's counters.
void CMeasurementView::OnGathererMark(UINT) {}

void CMeasurementView::OnUpdateGathererMark(CCmdUI* pCmdUI) {
    // The id range gives counter 0 or 1; without play data both stay unchecked.
    const int index = static_cast<int>(pCmdUI->m_nID - kCmdGathererMarkFirst);
    pCmdUI->SetCheck(m_playData && m_playData->GetCounter(index) != 0 ? 1 : 0);
}

// A null context gives 0, as if there were no target.
BOOL CMeasurementView::RewindCallback(void* context, int frame, int* target) {
    return context ? static_cast<CMeasurementView*>(context)->RewindTarget(frame, target) : 0;
}

BOOL CMeasurementView::FastForwardCallback(void* context, int frame, int* target) {
    return context ? static_cast<CMeasurementView*>(context)->FastForwardTarget(frame, target) : 0;
}

// Reports the controlling member's zero frame, or -1 without one.
void CMeasurementView::FrameNumberCallback(void* context, int, int* value) {
    if (!context || !value)
        return;
    *value = ZeroFrameOf(static_cast<CMeasurementView*>(context)->GetControllingPlayback());
}

void CMeasurementView::FrameCountCallback(void* context, int, int* value) {
    if (!context || !value)
        return;
    const CPlaybackView* playback =
        static_cast<CMeasurementView*>(context)->GetControllingPlayback();
    *value = playback ? playback->GetFrameCount() : -1;
}

void CMeasurementView::CurrentFrameCallback(void* context, int, int* value) {
    if (!context || !value)
        return;
    const CPlaybackView* playback =
        static_cast<CMeasurementView*>(context)->GetControllingPlayback();
    *value = playback ? playback->GetCurrentFrame() : -1;
}

// True only when a controlling member exists; the rate is -1 otherwise.
BOOL CMeasurementView::TimeCallback(void* context, double* rate) {
    if (!context || !rate)
        return 0;
    const CPlaybackView* playback =
        static_cast<CMeasurementView*>(context)->GetControllingPlayback();
    *rate = playback ? playback->GetFrameRate() : -1.0;
    return playback != nullptr;
}

// Hands out the member callback with this view as context, so other code can report member moves
// as a member would.
bool CMeasurementView::GetMemberFrameChangedCallback(FrameChangedFn* fn, void** context) {
    if (!fn || !context)
        return false;
    *fn = MemberFrameChangedCallback;
    *context = this;
    return true;
}

void CMeasurementView::MemberFrameChangedCallback(void* context, int) {
    if (!context)
        return;
    auto* view = static_cast<CMeasurementView*>(context);
    // Every member the group moves tells it so: the play control follows once the whole
    // group has moved, not once per member.
    if (view->m_synchronizing) {
        view->m_memberMovedMeanwhile = true;
        return;
    }
    view->OnMemberFrameChanged();
}

// The play control is refreshed first, then the frame moves the calibration panel to the active
// video.
void CMeasurementView::OnMemberFrameChanged() {
    RefreshPlayControl();
    // A member tells the group when it comes forward, too: the calibration panel follows.
    if (auto* frame = dynamic_cast<CMeasurementFormFrame*>(GetParentFrame()))
        frame->AttachCalibrationToActiveVideo();
}

void CMeasurementView::VideoGroupCallback(void* context, intptr_t frame) {
    // The group callback's intptr_t frame is narrowed to int.
    FrameChangedCallback(context, static_cast<int>(frame));
}

// The play control moved: the members follow the front one, and the front member's frame then
// hears the frame the control ended on.
void CMeasurementView::FrameChangedCallback(void* context, int frame) {
    if (!context)
        return;
    auto* view = static_cast<CMeasurementView*>(context);
    // Measurement points moved on the frame being left go into the tracks before it changes.
    if (view->m_playData)
        view->m_playData->PushMeasurementPointsToTracks();
    view->SynchronizeToFrame(frame, 0, -1, 1);
    view->NotifyTopFrame();
}

void CMeasurementView::ZeroCallback(void* context, int) {
    if (context)
        static_cast<CMeasurementView*>(context)->OnZero();
}

void CMeasurementView::SynchronizeCallback(void* context, int frame, int on) {
    if (!context)
        return;
    auto* view = static_cast<CMeasurementView*>(context);
    // The front member gets the mark at the given frame, and the play control mirrors the switch;
    // the three handlers below follow the same pattern.
    if (CPlaybackView* top = view->GetActivePlaybackView())
        top->SetFrameNumberOrigin(on, frame);
    view->m_playControl.SetSynchronize(on);
    view->m_playControl.ShowSynchronize();
    view->NotifyTopFrame();
}

void CMeasurementView::BaseSyncCallback(void* context, int on) {
    if (!context)
        return;
    auto* view = static_cast<CMeasurementView*>(context);
    if (CPlaybackView* top = view->GetActivePlaybackView())
        top->SetBaseSync(on);
    view->m_playControl.SetBaseSync(on);
    view->m_playControl.ShowBaseSync();
    view->NotifyTopFrame();
}

void CMeasurementView::ContinuousCallback(void* context, int on) {
    if (!context)
        return;
    auto* view = static_cast<CMeasurementView*>(context);
    if (CPlaybackView* top = view->GetActivePlaybackView())
        top->SetContinuous(on);
    view->m_playControl.SetContinuous(on);
    view->m_playControl.ShowContinuous();
    view->NotifyTopFrame();
}

void CMeasurementView::SkipChangedCallback(void* context, int skip) {
    if (!context)
        return;
    auto* view = static_cast<CMeasurementView*>(context);
    if (CPlaybackView* top = view->GetActivePlaybackView())
        top->SetSkipFrames(skip);
    // The control both stores and shows the skip, which RefreshPlayControl later pushes onto the
    // controlling member.
    view->m_playControl.SetSkipAndShow(skip);
    view->NotifyTopFrame();
}
