// A tracking file opened into the analysis objects of a real video member, as "Open Tracking
// Data..." opens one: a RAW recording is opened through the program's open router into a new
// project, the input is opened as the tracking data of its video, and the video is painted with
// every overlay switched on and given the tracking commands on its first and its last frame,
// then the project is closed. The first four bytes (little-endian, top bit dropped) give the
// frames the RAW claims; it holds one, so that the tracking data may name frames far beyond what
// the file holds.

#include "app/SpanrecApp.h"
#include "fuzz/FuzzProgram.h"
#include "fuzz/FuzzSupport.h"
#include "platform/framework/FrameWnd.h"
#include "tracking/VideoAnalysis.h"
#include "views/VidView.h"

#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSide = 16;
constexpr int kHeaderSize = 72;

// An 8-bit RAW recording of kSide x kSide frames that claims frames and holds the first.
QByteArray RawRecording(int32_t frames) {
    QByteArray bytes(kHeaderSize + kSide * kSide, '\0');
    std::memcpy(bytes.data(), "OP05", 4);
    const int32_t fields[] = {frames, kSide, kSide, 0, kHeaderSize, 8};
    for (int i = 0; i < 6; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[8 + 4 * i + b] = static_cast<char>(static_cast<uint32_t>(fields[i]) >> (8 * b));
    return bytes;
}

// Every display switch of the tracking overlay; each is given once, turning it on.
constexpr UINT kSwitches[] = {
    CVidView::kShowWholeTrail,
    CVidView::kShowSearchWindows,
    CVidView::kShowLegend,
    CVidView::kNewLinesOnEveryFrame,
    CVidView::kHighlightNewLines,
    CVidView::kNewLinesWithArrowHead,
    CVidView::kNewLinesWithArrowTail,
};

// The commands that edit the tracking data in place: no file, no run over the recording.
constexpr UINT kCommands[] = {
    CVidView::kSetFeature,
    CVidView::kAddFeature,
    CVidView::kMeasureLength,
    CVidView::kMeasureAngle,
    CVidView::kJoinFeatures,
    CVidView::kTrackOneFrame,
    CVidView::kAutoTrackFeature,
    CVidView::kLockFeature,
    CVidView::kClearFeatureUpToHere,
    CVidView::kLockFeature,
    CVidView::kClearFeatureAtThisFrame,
    CVidView::kClearAutoTrackedPoints,
    CVidView::kStoreDisplaySettings,
    CVidView::kShowStoredDisplaySettings,
    CVidView::kClearAllForward,
    CVidView::kDeleteFeature,
    CVidView::kRemoveMeasureLines,
    CVidView::kClearAllTracks,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSpanrecApp& app = FuzzProgram();
    if (size < 4)
        return 0;
    uint32_t claim = 0;
    std::memcpy(&claim, data, 4);
    const int32_t frames = std::max<int32_t>(static_cast<int32_t>(claim & 0x7FFFFFFFu), 1);
    const QString tracking = FuzzFile(data + 4, size - 4, QStringLiteral("input.trk"));
    const QByteArray raw = RawRecording(frames);
    const QString recording =
        FuzzFile(reinterpret_cast<const uint8_t*>(raw.constData()), static_cast<size_t>(raw.size()),
                 QStringLiteral("member.raw"));
    CDocument* project = app.OpenDocumentFile(recording);
    CVidView* view = project ? FuzzShownView<CVidView>() : nullptr;
    auto* analysis = view ? dynamic_cast<CVideoAnalysis*>(view->GetAnalysisOverlays()) : nullptr;
    if (analysis && analysis->OpenTrackingData(tracking) == S_OK) {
        CWnd* frame = view->GetParentFrame();
        for (const UINT id : kSwitches)
            frame->SendMessage(WM_COMMAND, id, 0);
        for (const int at : {0, frames - 1}) {
            analysis->GoToFrame(at);
            frame->GetQWidget()->grab();
            for (const UINT id : kCommands) {
                frame->SendMessage(WM_COMMAND, id, 0);
                frame->GetQWidget()->grab();
            }
        }
    }
    FuzzCloseInput(project, {QStringLiteral("member.*"), QStringLiteral("input.*")});
    return 0;
}
