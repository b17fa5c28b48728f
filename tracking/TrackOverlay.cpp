/*
 * Draws a feature set's tracking data over a stream display: marker trails, the markers on the
 * current frame, measuring lines that join features, a legend for the selected feature, and the
 * current frame's regions with their search windows. Lines live in two sectioned lists: "LC" holds
 * one style per line in a single frame, and "LG" holds each line's feature indices down its
 * frames, ending at the first -1. Draw needs a feature set and a display host, and lines also need
 * a calibration. It paints trails, then lines, then the legend, then regions, so later layers lie
 * on top. Whole trails are cached in m_trailLayer and rebuilt only when the values they depend on
 * change.
 */
#include "tracking/TrackOverlay.h"

#include "platform/framework/DC.h"
#include "platform/framework/File.h"
#include "platform/framework/FileException.h"
#include "platform/framework/GdiConstants.h"
#include "platform/framework/Pen.h"
#include "sensordata/model/SafeSave.h"
#include "tracking/AnalysisSettings.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/sectioned/CheckedFile.h"
#include "views/DrawLine.h"
#include "views/DrawMarker.h"
#include "views/IStreamDisplay.h"
#include "views/ZoomTransform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// The size the arrows of a line are drawn at, as an unzoomed drawn line's.
constexpr double kArrowSize = 6.0;

// A line's reading to four significant digits, as "%.4g" writes it; formatted at every paint.
QString FourDigits(double value) {
    // Infinities and NaN go to QString::number; finite values go through std::to_chars, whose
    // output does not depend on the locale.
    if (!std::isfinite(value))
        return QString::number(value, 'g', 4);
    char text[32];
    // The general format with precision 4 writes at most about a dozen characters (for example
    // "-1.235e+308"), well inside the 32-byte buffer.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 4);
    return QString::fromLatin1(text, end.ptr - text);
}

// The drawing attributes of one feature's marker, read from its record by LookOf.
struct MarkerLook {
    int shape = 0;
    int halfSize = 3;
    int penWidth = 1;
    COLORREF colour = 0;
    bool shown = false;
};

// Reads Param1 as the shape, Param2 as the half size, Param5 as the pen width, Param4 as the
// colour and Flag1 as whether the feature is shown. Both sizes are held to ±kMaxMarkerSize, so a
// stored half size of 500 draws at kMaxMarkerSize, and negative values keep their sign.
MarkerLook LookOf(const CTrackFeature& feature) {
    LONG shape = 0, half = 0, pen = 0, colour = 0, shown = 0;
    feature.GetParam1(&shape);
    feature.GetParam2(&half);
    feature.GetParam5(&pen);
    feature.GetParam4(&colour);
    feature.GetFlag1(&shown);
    // The sizes come from the file; the current feature's marker is drawn three times as big.
    return {static_cast<int>(shape),
            static_cast<int>(std::clamp<LONG>(half, -kMaxMarkerSize, kMaxMarkerSize)),
            static_cast<int>(std::clamp<LONG>(pen, -kMaxMarkerSize, kMaxMarkerSize)),
            static_cast<COLORREF>(colour), shown != 0};
}

// Splits the COLORREF into its red, green and blue bytes for DrawMarker; the last argument is
// always 0 here.
void Marker(CDC* dc, const CPoint& p, COLORREF colour, int shape, int half, int pen) {
    DrawMarker(dc, p.x, p.y, GetRValue(colour), GetGValue(colour), GetBValue(colour), shape, half,
               pen, 0);
}

// Which window pixels got a marker already, over the box where a marker can still show: many
// points of a long trail fall on one pixel, and drawing it again changes nothing. Pixels
// outside the box show nothing drawn there and are left out.
class PixelsDrawn {
public:
    // An empty box leaves the bit vector empty. PtInRect then rejects every point, so First never
    // indexes into it.
    PixelsDrawn(const CRect& box) : m_box(box) {
        if (!m_box.IsRectEmpty())
            m_bits.assign(static_cast<size_t>(m_box.Width()) * static_cast<size_t>(m_box.Height()),
                          false);
    }
    // True the first time p is given, when p lies in the box.
    bool First(const CPoint& p) {
        if (!m_box.PtInRect(p))
            return false;
        // Row-major bit index. For a box with left 10, top 5 and width 100, the point (12, 7) maps
        // to 2 * 100 + 2 = 202.
        const size_t at =
            static_cast<size_t>(p.y - m_box.top) * static_cast<size_t>(m_box.Width()) +
            static_cast<size_t>(p.x - m_box.left);
        if (m_bits[at])
            return false;
        m_bits[at] = true;
        return true;
    }

private:
    CRect m_box;
    std::vector<bool> m_bits;
};

// Draws the polyline segments between the window points. A thin solid pen sets the same
// pixels either way and strokes them at once; a wide pen's segments each keep their own ends,
// and a dashed one starts its dashes again on each.
void Segments(CDC* dc, const std::vector<CPoint>& points) {
    // Reads the pen already selected into the DC, so callers must select their pen before calling
    // Segments.
    const CPen& pen = *dc->GetCurrentPen();
    if (pen.GetWidth() <= 1 && (pen.GetStyle() & PS_STYLE_MASK) == PS_SOLID) {
        dc->Polyline(points.data(), static_cast<int>(points.size()));
        return;
    }
    for (size_t i = 1; i < points.size(); ++i) {
        dc->MoveTo(points[i - 1]);
        dc->LineTo(points[i]);
    }
}

}  // namespace

// "LC" starts flat with one frame and no lines. "LG" starts per-frame with two frames, no lines
// and -1 as the fill value, which GetLineMembers reads as the end of a line's members.
CTrackOverlay::CTrackOverlay() : m_listener(this) {
    m_lines.SetName(QStringLiteral("LC"));
    m_lines.SetHeaderValue(0);
    m_lines.Init(CSectionedList<CFeatureStyle>::kFlat, 1, 0, CFeatureStyle());
    m_members.SetName(QStringLiteral("LG"));
    m_members.SetHeaderValue(0);
    m_members.Init(CSectionedList<int32_t>::kPerFrame, 2, 0, -1);
}

HRESULT CTrackOverlay::GetListener(CDrawingOverlayListener** out) {
    if (!out)
        return E_POINTER;
    *out = &m_listener;
    return S_OK;
}

HRESULT CTrackOverlay::GetFeatureSet(CTrackFeatureSet** out) const {
    if (!out)
        return E_POINTER;
    *out = m_featureSet;
    return S_OK;
}

HRESULT CTrackOverlay::SetFeatureSet(CTrackFeatureSet* set) {
    m_featureSet = set;
    return S_OK;
}

HRESULT CTrackOverlay::SetDisplayHost(IStreamDisplay* host) {
    m_host = host;
    return S_OK;
}

HRESULT CTrackOverlay::SetCalibration(CAnalysisSettings* calibration) {
    m_calibration = calibration;
    return S_OK;
}

namespace {

HRESULT Give(BYTE value, BYTE* out) {
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

}  // namespace

HRESULT CTrackOverlay::SetShowLegend(BYTE on) {
    m_legend = on;
    return S_OK;
}
HRESULT CTrackOverlay::GetShowLegend(BYTE* out) const {
    return Give(m_legend, out);
}
HRESULT CTrackOverlay::SetShowCurrentMarkers(BYTE on) {
    m_currentMarkers = on;
    return S_OK;
}
HRESULT CTrackOverlay::GetShowCurrentMarkers(BYTE* out) const {
    return Give(m_currentMarkers, out);
}
// Whole trail and trail up to current exclude each other. Switching the whole trail off drops the
// cached layer so no stale image is kept.
HRESULT CTrackOverlay::SetShowWholeTrail(BYTE on) {
    m_wholeTrail = on;
    if (on)
        m_trailUpToCurrent = 0;
    else
        m_trailLayer = {};
    return S_OK;
}
HRESULT CTrackOverlay::GetShowWholeTrail(BYTE* out) const {
    return Give(m_wholeTrail, out);
}
HRESULT CTrackOverlay::SetShowRegions(BYTE on) {
    m_regions = on;
    return S_OK;
}
HRESULT CTrackOverlay::GetShowRegions(BYTE* out) const {
    return Give(m_regions, out);
}
// P1 and P2 exclude each other: setting one on clears the other. Q1 and Q2 below work the same
// way.
HRESULT CTrackOverlay::SetSwitchP1(BYTE on) {
    m_p1 = on;
    if (on)
        m_p2 = 0;
    return S_OK;
}
HRESULT CTrackOverlay::GetSwitchP1(BYTE* out) const {
    return Give(m_p1, out);
}
// Switching this on turns the whole trail off and drops its cached layer.
HRESULT CTrackOverlay::SetShowTrailUpToCurrent(BYTE on) {
    m_trailUpToCurrent = on;
    if (on) {
        m_wholeTrail = 0;
        m_trailLayer = {};
    }
    return S_OK;
}
HRESULT CTrackOverlay::GetShowTrailUpToCurrent(BYTE* out) const {
    return Give(m_trailUpToCurrent, out);
}
HRESULT CTrackOverlay::SetSwitchP2(BYTE on) {
    m_p2 = on;
    if (on)
        m_p1 = 0;
    return S_OK;
}
HRESULT CTrackOverlay::GetSwitchP2(BYTE* out) const {
    return Give(m_p2, out);
}
HRESULT CTrackOverlay::SetShowSearchWindows(BYTE on) {
    m_searchWindows = on;
    return S_OK;
}
HRESULT CTrackOverlay::GetShowSearchWindows(BYTE* out) const {
    return Give(m_searchWindows, out);
}
// Gives -1 while no calibration is set, whatever units were stored, so length labels fall back to
// the calibration's default units.
HRESULT CTrackOverlay::GetReadoutUnits(int* out) const {
    if (!out)
        return E_POINTER;
    *out = m_calibration ? m_readoutUnits : -1;
    return S_OK;
}
HRESULT CTrackOverlay::SetReadoutUnits(int units) {
    m_readoutUnits = units;
    return S_OK;
}
HRESULT CTrackOverlay::GetSwitchS(BYTE* out) const {
    return Give(m_s, out);
}
HRESULT CTrackOverlay::SetSwitchS(BYTE on) {
    m_s = on;
    return S_OK;
}
HRESULT CTrackOverlay::GetSwitchQ1(BYTE* out) const {
    return Give(m_q1, out);
}
HRESULT CTrackOverlay::SetSwitchQ1(BYTE on) {
    m_q1 = on;
    if (on)
        m_q2 = 0;
    return S_OK;
}
HRESULT CTrackOverlay::GetSwitchQ2(BYTE* out) const {
    return Give(m_q2, out);
}
HRESULT CTrackOverlay::SetSwitchQ2(BYTE on) {
    m_q2 = on;
    if (on)
        m_q1 = 0;
    return S_OK;
}

// Returns one member list per styled line. A line with no list in "LG" comes back empty, because
// GetLineMembers range-checks the line.
std::vector<std::vector<int>> CTrackOverlay::AllMembers() const {
    std::vector<std::vector<int>> all;
    for (int line = 0; line < m_lines.GetNumLists(); ++line)
        all.push_back(GetLineMembers(line));
    return all;
}

// Rebuilds "LG" from scratch with as many frames as the longest line, but never fewer than two.
// The -1 fill ends each shorter line. For lines {0,1} and {2,3,4} this gives three frames, and the
// first line holds -1 in frame 2.
void CTrackOverlay::StoreMembers(const std::vector<std::vector<int>>& members) {
    size_t longest = 2;
    for (const auto& line : members)
        longest = std::max(longest, line.size());
    m_members.Init(CSectionedList<int32_t>::kPerFrame, static_cast<int>(longest),
                   static_cast<int>(members.size()), -1);
    for (size_t line = 0; line < members.size(); ++line)
        for (size_t k = 0; k < members[line].size(); ++k)
            m_members.SetItem(static_cast<int>(k), static_cast<int>(line), members[line][k]);
}

// Leaves no lines: an empty "LC" and an empty two-frame "LG".
void CTrackOverlay::ClearLines() {
    m_lines.Init(CSectionedList<CFeatureStyle>::kFlat, 1, 0, CFeatureStyle());
    StoreMembers({});
}

// Follows the deletion of a feature index. Lines that join the removed feature are dropped, and
// members above it shift down by one. Removing feature 2 turns line {1,3} into {1,2} and drops
// line {2,4}. Styles and members are rebuilt together so line numbers stay paired.
void CTrackOverlay::RemoveFeature(int feature) {
    std::vector<std::vector<int>> members;
    std::vector<CFeatureStyle> styles;
    for (int line = 0; line < GetLineCount(); ++line) {
        std::vector<int> joined = GetLineMembers(line);
        if (std::find(joined.begin(), joined.end(), feature) != joined.end())
            continue;
        for (int& member : joined)
            if (member > feature)
                --member;
        members.push_back(std::move(joined));
        styles.push_back(GetLineStyle(line));
    }
    m_lines.Init(CSectionedList<CFeatureStyle>::kFlat, 1, static_cast<int>(styles.size()),
                 CFeatureStyle());
    for (size_t line = 0; line < styles.size(); ++line)
        m_lines.SetItem(0, static_cast<int>(line), styles[line]);
    StoreMembers(members);
}

// The members are read before "LC" grows, so the new line's list lands at index count - 1,
// matching the style written there. Only the new style is set, and "LG" is rebuilt whole.
void CTrackOverlay::AddLine(const CFeatureStyle& style, const std::vector<int>& features) {
    auto members = AllMembers();
    members.push_back(features);
    const int count = m_lines.GetNumLists() + 1;
    m_lines.Resize(CSectionedList<CFeatureStyle>::kFlat, 1, count, CFeatureStyle());
    m_lines.SetItem(0, count - 1, style);
    StoreMembers(members);
}

// Members are read down the frames until the first negative entry or the last frame. A line
// outside "LG" yields an empty list.
std::vector<int> CTrackOverlay::GetLineMembers(int line) const {
    std::vector<int> members;
    if (line < 0 || line >= m_members.GetNumLists())
        return members;
    for (int k = 0; k < m_members.GetNumFrames(); ++k) {
        const int32_t feature = m_members.GetItem(k, line);
        if (feature < 0)
            break;
        members.push_back(feature);
    }
    return members;
}

// True when no line names a feature index at or above count, and also true when there are no lines
// at all.
bool CTrackOverlay::JoinsOnlyFeaturesBelow(int count) const {
    for (int line = 0; line < GetLineCount(); ++line)
        for (const int feature : GetLineMembers(line))
            if (feature >= count)
                return false;
    return true;
}

CFeatureStyle CTrackOverlay::GetLineStyle(int line) const {
    return line >= 0 && line < m_lines.GetNumLists() ? m_lines.GetItem(0, line) : CFeatureStyle();
}

// Appends "LC" (frame 0 only) and then every frame of "LG" at the file's end. File and
// invalid-argument exceptions become E_FAIL; other exceptions pass through to the caller.
HRESULT CTrackOverlay::WriteLines(CFile& file) {
    try {
        file.SeekToEnd();
        m_lines.WriteToFile(file, 0, 0, 0);
        m_members.WriteToFile(file, 0, std::max(m_members.GetNumFrames() - 1, 0), 0);
    } catch (const CFileException&) {
        return E_FAIL;
    } catch (const CInvalidArgException&) {
        return E_FAIL;
    }
    return S_OK;
}

// S_OK only when the temporary-file save reports Saved, which needs WriteLines to return exactly
// S_OK.
HRESULT CTrackOverlay::Save(const QString& path) {
    return SaveThroughTemporaryFile(path,
                                    [this](CFile& file) { return WriteLines(file) == S_OK; }) ==
                   TemporarySave::Saved
               ? S_OK
               : E_FAIL;
}

// Both lists are read into locals, so m_lines and m_members change only when every check below
// passes; the one exception is the S_FALSE case, which clears them. Abort closes the file on each
// path that reaches it.
HRESULT CTrackOverlay::Load(const QString& path) {
    CCheckedFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return E_FAIL;
    CSectionedList<CFeatureStyle> lines;
    CSectionedList<int32_t> members;
    lines.SetName(QStringLiteral("LC"));
    members.SetName(QStringLiteral("LG"));
    DWORD linesRead = kSectionFailed;
    DWORD membersRead = kSectionFailed;
    try {
        linesRead = lines.ReadFromFile(file);
        membersRead = members.ReadFromFile(file);
    } catch (const CFileException&) {
        file.Abort();
        return E_FAIL;
    }
    file.Abort();
    // Neither list there at all: a file of features alone, which joins none of them.
    if (linesRead == kSectionFailed && membersRead == kSectionFailed) {
        ClearLines();
        return S_FALSE;
    }
    // A failure bit in either result rejects the file. This covers a file holding one list but not
    // the other.
    const bool ok = (linesRead & kSectionFailed) == 0 && (membersRead & kSectionFailed) == 0;
    // The members must name a list for each line, or drawing would join the wrong features.
    // Lines without a style or member entry (a per-frame section without frames) are damaged.
    if (!ok || members.GetNumLists() != lines.GetNumLists() ||
        members.GetNumFrames() > kMaxLineMembers ||
        (lines.GetNumLists() > 0 && (lines.GetNumFrames() < 1 || members.GetNumFrames() < 1)))
        return E_FAIL;
    m_lines.CopyFrom(lines);
    m_members.CopyFrom(members);
    return S_OK;
}

// Copies both lists as they are, with no check that they match in count.
void CTrackOverlay::CopyLinesFrom(const CTrackOverlay& other) {
    m_lines.CopyFrom(other.m_lines);
    m_members.CopyFrom(other.m_members);
}

// E_POINTER without a feature set or host. S_OK with nothing drawn when the host has no zoom
// transform. Each path that obtained a transform, including the one with a null dc, reaches
// Release.
HRESULT CTrackOverlay::Draw(CDC* dc, const CRect&) {
    if (!m_featureSet || !m_host)
        return E_POINTER;
    CZoomTransform* transform = nullptr;
    if (m_host->GetZoomTransform(&transform) != S_OK || !transform)
        return S_OK;
    int current = -1;
    m_featureSet->GetCurrentFrame(&current);
    if (dc) {
        DrawTrail(dc, *transform, current);
        DrawLines(dc, *transform, current);
        if (m_legend)
            DrawLegend(dc);
        // Regions are drawn only when both current markers and regions are switched on.
        if (m_currentMarkers && m_regions)
            DrawRegions(dc, *transform, current);
    }
    transform->Release();
    return S_OK;
}

// Draws nothing when the feature has no point on that frame. The emphasised marker is shape 4 in
// kCurrentColour with pen 1 and no name. Points are stored in tenths of a pixel, so 1234 becomes
// image x 123.4 before it is mapped to the window.
void CTrackOverlay::DrawFeatureMarker(CDC* dc, const CZoomTransform& t, int frame, int feature,
                                      bool emphasised) {
    bool found = false;
    CTrackPoint point;
    m_featureSet->GetPoint(frame, feature, &found, &point);
    if (!found)
        return;
    bool defined = false;
    CTrackFeature record;
    m_featureSet->GetFeature(feature, &defined, &record);
    const MarkerLook look = LookOf(record);
    double x10 = 0;
    double y10 = 0;
    point.GetPosition(&x10, &y10);
    const CPoint p = t.ImageToWindowPixel(x10 * 0.1, y10 * 0.1);
    if (emphasised)
        Marker(dc, p, kCurrentColour, 4, look.halfSize * 3, 1);
    else
        Marker(dc, p, look.colour, look.shape, look.halfSize, look.penWidth);
    QString name;
    record.GetName(&name);
    if (emphasised || name.isEmpty())
        return;
    // The name is drawn 20 pixels above the marker on a transparent background, and the DC's mode
    // and colour are put back afterwards.
    const int mode = dc->SetBkMode(TRANSPARENT);
    const COLORREF colour = dc->SetTextColor(look.colour);
    dc->TextOut(p.x, p.y - 20, name);
    dc->SetTextColor(colour);
    dc->SetBkMode(mode);
}

// Defined, shown features are collected once and used for both the trail and the current markers.
void CTrackOverlay::DrawTrail(CDC* dc, const CZoomTransform& t, int current) {
    int features = 0;
    int frames = 0;
    m_featureSet->GetFeatureCount(&features);
    m_featureSet->GetFrameCount(&frames);
    const bool trail = m_wholeTrail || m_trailUpToCurrent;
    std::vector<std::pair<int, CTrackFeature>> shown;
    for (int i = 0; i < features; ++i) {
        bool defined = false;
        CTrackFeature record;
        m_featureSet->GetFeature(i, &defined, &record);
        if (defined && LookOf(record).shown)
            shown.emplace_back(i, record);
    }
    // The last trail frame. With the whole trail it is frames - 1, so with no frame source (frames
    // -1) it is -2 and no trail is drawn. Up to current it is the current frame. Otherwise it is
    // -1, which means no trail.
    const int last = m_wholeTrail ? frames - 1 : (m_trailUpToCurrent ? current : -1);
    // A trail up to the current frame changes with every step; the whole trail does not, and
    // the features' whole trails are kept together, under the current markers.
    const bool kept = last >= 0 && m_wholeTrail && dc->GetROP2() == R2_COPYPEN;
    if (kept)
        DrawKeptTrails(dc, t, shown, last);
    for (const auto& [i, record] : shown) {
        if (!kept && last >= 0)
            DrawTrailMarkers(dc, t, i, record, last);
        // With a trail showing, the emphasised marker is drawn over the feature's normal current
        // marker.
        if (m_currentMarkers) {
            DrawFeatureMarker(dc, t, current, i, false);
            if (trail)
                DrawFeatureMarker(dc, t, current, i, true);
        }
    }
}

namespace {

// Where a feature's trail markers reach beyond their pixels: the marker's half size and pen,
// and the name, which starts at the pixel and stands 20 pixels above it.
struct TrailReach {
    // marker is the reach in pixels around a trail pixel; text is the name's extent, or zero when
    // the feature has no name.
    int marker = 0;
    CSize text;
};

// The marker reaches its half size plus its pen width plus two pixels, taken as absolute values
// because both may be negative.
TrailReach ReachOf(CDC* dc, const MarkerLook& look, const QString& name) {
    return {std::abs(look.halfSize) + std::abs(look.penWidth) + 2,
            name.isEmpty() ? CSize(0, 0) : dc->GetTextExtent(name)};
}

// Draws the markers (and names) at the pixels, moved by shift.
void PaintTrail(CDC* dc, const MarkerLook& look, const QString& name,
                const std::vector<CPoint>& pixels, const CPoint& shift) {
    // The pen is held to kMaxMarkerSize. DrawMarkerStrokes draws with the selected pen, and the
    // pen, mode and text colour are restored in reverse order.
    CPen pen(PS_SOLID, std::min(look.penWidth, kMaxMarkerSize), look.colour);
    CPen* previous = dc->SelectObject(&pen);
    const int mode = dc->SetBkMode(TRANSPARENT);
    const COLORREF colour = dc->SetTextColor(look.colour);
    for (const CPoint& at : pixels) {
        const CPoint p(at.x + shift.x, at.y + shift.y);
        DrawMarkerStrokes(dc, p.x, p.y, look.shape, look.halfSize);
        if (!name.isEmpty())
            dc->TextOut(p.x, p.y - 20, name);
    }
    dc->SetTextColor(colour);
    dc->SetBkMode(mode);
    dc->SelectObject(previous);
}

}  // namespace

// Visits only frames 0..last that may hold a point for the feature, in frame order. Frames without
// a point, pixels that repeat and pixels outside box are skipped.
std::vector<CPoint> CTrackOverlay::TrailPixels(const CZoomTransform& t, int feature, int last,
                                               const CRect& box) const {
    PixelsDrawn drawn(box);
    std::vector<CPoint> pixels;
    for (const int f : m_featureSet->FramesWithEntries(feature, 0, last, false)) {
        bool found = false;
        CTrackPoint point;
        m_featureSet->GetPoint(f, feature, &found, &point);
        if (!found)
            continue;
        double x10 = 0;
        double y10 = 0;
        point.GetPosition(&x10, &y10);
        const CPoint p = t.ImageToWindowPixel(x10 * 0.1, y10 * 0.1);
        if (drawn.First(p))
            pixels.push_back(p);
    }
    return pixels;
}

void CTrackOverlay::DrawTrailMarkers(CDC* dc, const CZoomTransform& t, int feature,
                                     const CTrackFeature& record, int last) {
    const MarkerLook look = LookOf(record);
    QString name;
    record.GetName(&name);
    const TrailReach reach = ReachOf(dc, look, name);
    CRect box;
    // The clip is widened by the reach, so markers whose centre lies outside it but whose strokes
    // or name reach into it are still drawn. Horizontally that is the marker plus the text width;
    // vertically it is the marker, the 20-pixel rise of the name and the text height.
    dc->GetClipBox(&box);
    box.InflateRect(reach.marker + reach.text.cx, reach.marker + 20 + reach.text.cy);
    PaintTrail(dc, look, name, TrailPixels(t, feature, last, box), CPoint(0, 0));
}

// The cache key covers everything the layer's pixels depend on: the points revision, the last
// frame, the frame list count, the transform, the clip, the font, and for each feature its index,
// look and name.
void CTrackOverlay::DrawKeptTrails(CDC* dc, const CZoomTransform& t,
                                   const std::vector<std::pair<int, CTrackFeature>>& features,
                                   int last) {
    CRect clip;
    dc->GetClipBox(&clip);
    double offsetX = 0, offsetY = 0, scale = 0, windowW = 0, windowH = 0, imageW = 0, imageH = 0;
    t.GetOffset(&offsetX, &offsetY);
    t.GetScale(&scale);
    t.GetWindowSize(&windowW, &windowH);
    t.GetImageSize(&imageW, &imageH);
    const LOGFONT& font = dc->GetCurrentFont()->GetLogFontRef();
    std::vector<double> numbers{double(m_featureSet->GetPointsRevision()),
                                double(last),
                                double(m_featureSet->GetFrameListCount()),
                                offsetX,
                                offsetY,
                                scale,
                                windowW,
                                windowH,
                                imageW,
                                imageH,
                                double(clip.left),
                                double(clip.top),
                                double(clip.right),
                                double(clip.bottom),
                                double(font.lfHeight),
                                double(font.lfWidth),
                                double(font.lfEscapement),
                                double(font.lfWeight),
                                double(font.lfItalic),
                                double(font.lfUnderline),
                                double(font.lfStrikeOut),
                                double(font.lfQuality)};
    QStringList texts{font.lfFaceName};
    for (const auto& [feature, record] : features) {
        const MarkerLook look = LookOf(record);
        numbers.insert(numbers.end(), {double(feature), double(look.shape), double(look.halfSize),
                                       double(look.penWidth), double(look.colour)});
        QString name;
        record.GetName(&name);
        texts.append(name);
    }
    TrailLayer& layer = m_trailLayer;
    // The key vectors are compared exactly, so any change in offset or scale, however small,
    // rebuilds the layer.
    if (layer.numbers != numbers || layer.texts != texts) {
        struct Drawn {
            MarkerLook look;
            QString name;
            std::vector<CPoint> pixels;
        };
        std::vector<Drawn> drawn;
        // The layer covers what the markers and names reach inside the clip, with a margin.
        CRect reached;
        for (const auto& [feature, record] : features) {
            Drawn d{LookOf(record), {}, {}};
            record.GetName(&d.name);
            const TrailReach reach = ReachOf(dc, d.look, d.name);
            CRect box = clip;
            box.InflateRect(reach.marker + reach.text.cx, reach.marker + 20 + reach.text.cy);
            d.pixels = TrailPixels(t, feature, last, box);
            for (const CPoint& p : d.pixels) {
                // The box one trail pixel can paint, with margins. With marker reach 7, text 30 by
                // 12 and pixel (100, 50), it is (91, 21, 140, 72); the top allows for the name
                // standing 20 pixels up.
                const CRect around(p.x - reach.marker - 2, p.y - reach.marker - 22,
                                   p.x + reach.marker + reach.text.cx + 3,
                                   p.y + reach.marker + reach.text.cy + 3);
                reached.UnionRect(reached, around);
            }
            drawn.push_back(std::move(d));
        }
        // With no trail pixels, reached stays empty and the image stays null, so nothing is drawn.
        // The key is still stored, so the empty layer is not rebuilt at the next paint.
        CRect area;
        area.IntersectRect(reached, clip);
        layer.numbers = std::move(numbers);
        layer.texts = texts;
        layer.origin = area.TopLeft();
        layer.image = QImage();
        if (!area.IsRectEmpty()) {
            // The layer is a premultiplied ARGB image cleared to transparent, so only the strokes
            // cover what lies beneath when it is composited.
            layer.image = QImage(area.Width(), area.Height(), QImage::Format_ARGB32_Premultiplied);
            layer.image.fill(Qt::transparent);
            CDC layerDc(&layer.image);
            // A copy of the current font goes into the layer DC, so the painted names match the
            // extents used for the reach.
            CFont selected = *dc->GetCurrentFont();
            layerDc.SelectObject(&selected);
            for (const Drawn& d : drawn)
                PaintTrail(&layerDc, d.look, d.name, d.pixels, CPoint(-area.left, -area.top));
        }
    }
    if (!layer.image.isNull())
        dc->DrawIcon(layer.origin.x, layer.origin.y, layer.image);
}

// Draws nothing with fewer than two features, without a calibration, or without a line.
void CTrackOverlay::DrawLines(CDC* dc, const CZoomTransform& t, int current) {
    int features = 0;
    m_featureSet->GetFeatureCount(&features);
    if (features < 2 || !m_calibration || m_lines.GetNumLists() < 1)
        return;
    int frames = 0;
    m_featureSet->GetFrameCount(&frames);
    // The frames other than the current one that some line shows on: most lines show on the
    // current frame alone, and then no other frame is looked at.
    int last = -1;
    // Works out the furthest frame any line shows on. Up-to-current lines reach the current frame,
    // and any visibility other than never shown or current frame only reaches frames - 1.
    for (int line = 0; line < m_lines.GetNumLists(); ++line) {
        LONG visibility = 0;
        m_lines.GetItem(0, line).GetStyle2(&visibility);
        if (visibility == kUpToCurrent)
            last = std::max(last, current);
        else if (visibility != kNeverShown && visibility != kCurrentFrameOnly)
            last = frames - 1;
    }
    // A line stands only where its features have points.
    if (last >= 0)
        for (const int f : m_featureSet->FramesWithEntries(-1, 0, last, false))
            if (f != current)
                DrawLinesAt(dc, t, f, current);
    // The current frame is drawn last, so its lines, including highlighted ones, lie over those of
    // other frames.
    DrawLinesAt(dc, t, current, current);
}

// Each line is filtered by visibility for this frame. It is skipped unless every member has a
// point on the frame.
void CTrackOverlay::DrawLinesAt(CDC* dc, const CZoomTransform& t, int frame, int current) {
    for (int line = 0; line < m_lines.GetNumLists(); ++line) {
        const CFeatureStyle style = m_lines.GetItem(0, line);
        LONG kind = 0, visibility = 0, highlight = 0, width = 1, penStyle = PS_SOLID;
        style.GetStyle1(&kind);
        style.GetStyle2(&visibility);
        style.GetStyle3(&highlight);
        style.GetWidth(&width);
        style.GetStyle4(&penStyle);
        if (visibility == kNeverShown || (visibility == kCurrentFrameOnly && frame != current) ||
            (visibility == kUpToCurrent && frame > current))
            continue;
        const std::vector<int> members = GetLineMembers(line);
        std::vector<CPoint> points;
        std::vector<std::pair<double, double>> image;
        bool complete = true;
        for (int feature : members) {
            bool found = false;
            CTrackPoint point;
            m_featureSet->GetPoint(frame, feature, &found, &point);
            if (!found) {
                complete = false;
                break;
            }
            double x10 = 0, y10 = 0;
            point.GetPosition(&x10, &y10);
            image.emplace_back(x10, y10);
            points.push_back(t.ImageToWindowPixel(x10 * 0.1, y10 * 0.1));
        }
        // The angle bit wins over the length bit. An angle needs three members and uses the first
        // three; every other kind needs two.
        const bool angle = (kind & kAngleLine) != 0;
        const bool length = !angle && (kind & kLengthLine) != 0;
        const size_t needed = angle ? 3 : 2;
        if (!complete || points.size() < needed)
            continue;
        COLORREF colour = 0;
        COLORREF textColour = 0;
        style.GetColour(&colour);
        style.GetTextColour(&textColour);
        // A highlighted line is one pixel wider, but only on the current frame.
        const bool selected = frame == current && highlight != 0;
        const int penWidth = static_cast<int>(std::clamp<LONG>(width, 0, kMaxMarkerSize));
        CPen pen(static_cast<int>(penStyle), penWidth + (selected ? 1 : 0), colour);
        CPen* previous = dc->SelectObject(&pen);
        QString label;
        if (angle) {
            points.resize(3);
            Segments(dc, {points[0], points[1], points[2]});
            // The angle at the middle member, from the rounded window pixels rather than the image
            // positions. The difference is folded into 0..180: a1 = 170° and a2 = -170° give 340°,
            // which becomes 20°.
            const double a1 = std::atan2(points[0].y - points[1].y, points[0].x - points[1].x);
            const double a2 = std::atan2(points[2].y - points[1].y, points[2].x - points[1].x);
            double degrees = std::fabs(a1 - a2) * 180.0 / std::numbers::pi;
            if (degrees > 180.0)
                degrees = 360.0 - degrees;
            label = FourDigits(degrees) + QChar(0xB0);
        } else if (length) {
            Segments(dc, {points.front(), points.back()});
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            // ToCalibrated receives the stored positions in tenths of a pixel. The distance runs
            // from the first member to the last, and any members between them are ignored.
            m_calibration->ToCalibrated(image.front().first, image.front().second, &x1, &y1);
            m_calibration->ToCalibrated(image.back().first, image.back().second, &x2, &y2);
            double value = std::hypot(x2 - x1, y2 - y1);
            int units = -1;
            GetReadoutUnits(&units);
            double converted = value;
            // When the conversion fails, the label keeps the calibrated distance and names the
            // units for -1.
            if (m_calibration->PixelsToUnits(value, &converted, units) == S_OK)
                value = converted;
            else
                units = -1;
            QString unitsName;
            m_calibration->GetUnitsName(units, &unitsName, false);
            label = FourDigits(value) + QLatin1Char(' ') + unitsName;
        } else {
            // A polyline: the arrow head at its first member, the tail at its last.
            LONG head = 0, tail = 0;
            style.GetStyle5(&head);
            style.GetStyle6(&tail);
            const size_t last = points.size() - 1;
            for (size_t i = 1; i <= last; ++i)
                CDrawLine::DrawArrowLine(dc, CDoublePoint(points[i - 1].x, points[i - 1].y),
                                         CDoublePoint(points[i].x, points[i].y),
                                         static_cast<int>(penStyle), penWidth + (selected ? 1 : 0),
                                         colour, i == 1 && head != 0, i == last && tail != 0,
                                         kArrowSize);
        }
        // The pen is restored before the label, which is drawn with the DC's font and the style's
        // text colour.
        dc->SelectObject(previous);
        if (!label.isEmpty()) {
            const int mode = dc->SetBkMode(TRANSPARENT);
            const COLORREF old = dc->SetTextColor(textColour);
            // An angle's reading sits by its vertex and a length's by its last member. Polylines
            // leave the label empty and get none.
            const CPoint at = angle ? points[1] : points.back();
            dc->TextOut(at.x + 4, at.y + 4, label);
            dc->SetTextColor(old);
            dc->SetBkMode(mode);
        }
    }
}

// A grey 100 by 20 box at the window's top-left corner shows the selected feature's number,
// counted from one, and its marker at (90, 10). An undefined feature draws with the look of a
// default record.
void CTrackOverlay::DrawLegend(CDC* dc) {
    constexpr COLORREF kGrey = 0x00C0C0C0;
    int selected = 0;
    m_featureSet->GetSelectedFeature(&selected);
    // The selected feature by its number, as the regions are labelled, and its marker: the
    // features' markers alone look alike.
    dc->FillSolidRect(CRect(0, 0, 100, 20), kGrey);
    const COLORREF background = dc->SetBkColor(kGrey);
    dc->TextOut(2, 2, QStringLiteral(" Feature %1: ").arg(selected + 1));
    dc->SetBkColor(background);
    bool defined = false;
    CTrackFeature record;
    m_featureSet->GetFeature(selected, &defined, &record);
    const MarkerLook look = LookOf(record);
    Marker(dc, CPoint(90, 10), look.colour, look.shape, look.halfSize, look.penWidth);
}

// Only features with a region on the current frame whose Flag1 is set are drawn. Regions hold
// whole image pixels, unlike the tenths of a pixel in points.
void CTrackOverlay::DrawRegions(CDC* dc, const CZoomTransform& t, int current) {
    int features = 0;
    m_featureSet->GetFeatureCount(&features);
    for (int i = 0; i < features; ++i) {
        bool found = false;
        CTrackRegion region;
        m_featureSet->GetRegion(current, i, &found, &region);
        bool defined = false;
        CTrackFeature record;
        m_featureSet->GetFeature(i, &defined, &record);
        const MarkerLook look = LookOf(record);
        if (!found || !look.shown)
            continue;
        double l = 0, tp = 0, r = 0, b = 0;
        region.GetRect(&l, &tp, &r, &b);
        const CPoint topLeft = t.ImageToWindowPixel(l, tp);
        const CPoint bottomRight = t.ImageToWindowPixel(r, b);
        CPen cyan(PS_SOLID, 0, RGB(0, 255, 255));
        CPen* previous = dc->SelectObject(&cyan);
        // Five points close the cyan rectangle back at its top-left corner.
        Segments(dc, {topLeft, CPoint(bottomRight.x, topLeft.y), bottomRight,
                      CPoint(topLeft.x, bottomRight.y), topLeft});
        if (m_searchWindows) {
            CTrackSample sample;
            m_featureSet->GetSample(i, &sample);
            double m = 1.0;
            sample.GetValue3(&m);
            // The growth comes from the file: the window is worked out in floating point and
            // held to drawing pixels.
            const double gx = std::round((bottomRight.x - topLeft.x) * (m - 1.0));
            const double gy = std::round((bottomRight.y - topLeft.y) * (m - 1.0));
            const CRect s(CZoomTransform::DrawingPixel(topLeft.x - gx),
                          CZoomTransform::DrawingPixel(topLeft.y - gy),
                          CZoomTransform::DrawingPixel(bottomRight.x + gx),
                          CZoomTransform::DrawingPixel(bottomRight.y + gy));
            const int ax = s.Width() / 8;
            const int ay = s.Height() / 8;
            Segments(dc, {CPoint(s.left, s.top + ay), CPoint(s.left, s.top),
                          CPoint(s.left + ax, s.top)});
            Segments(dc, {CPoint(s.right - ax, s.top), CPoint(s.right, s.top),
                          CPoint(s.right, s.top + ay)});
            Segments(dc, {CPoint(s.right, s.bottom - ay), CPoint(s.right, s.bottom),
                          CPoint(s.right - ax, s.bottom)});
            Segments(dc, {CPoint(s.left + ax, s.bottom), CPoint(s.left, s.bottom),
                          CPoint(s.left, s.bottom - ay)});
        }
        dc->SelectObject(previous);
        BYTE editable = 1;
        record.GetFlag2(&editable);
        LONG predicted = 0;
        record.GetParam7(&predicted);
        // The number is suffixed "L" when Flag2 is zero, or "*" when Flag2 is non-zero and Param7
        // is non-zero; "L" takes precedence.
        const QString number = editable == 0    ? QStringLiteral("%1L").arg(i + 1)
                               : predicted != 0 ? QStringLiteral("%1*").arg(i + 1)
                                                : QString::number(i + 1);
        const int mode = dc->SetBkMode(TRANSPARENT);
        const COLORREF old = dc->SetTextColor(kRegionColour);
        // The number sits in a 47 by 16 box to the right of the bottom-right corner, aligned to
        // its bottom. The name sits in a 16-pixel-high band above the top-left corner, with
        // DT_NOPREFIX so an ampersand shows as written.
        CRect numberBox(bottomRight.x + 3, bottomRight.y - 16, bottomRight.x + 50, bottomRight.y);
        dc->DrawText(number, &numberBox, DT_SINGLELINE | DT_BOTTOM);
        QString name;
        record.GetName(&name);
        if (!name.isEmpty()) {
            dc->SetTextColor(look.colour);
            CRect nameBox(topLeft.x, topLeft.y - 16, topLeft.x + 1000, topLeft.y);
            dc->DrawText(name, &nameBox, DT_SINGLELINE | DT_NOPREFIX);
        }
        dc->SetTextColor(old);
        dc->SetBkMode(mode);
    }
}
