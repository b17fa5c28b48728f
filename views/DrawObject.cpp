/*
 * Implements the shared base of drawn annotations. Each object keeps a frame rule, line, fill and
 * text colours, a pen style, and points stored in image or window space, with one mark per point
 * that hit testing sets on the handle it finds. Serialize writes and checks the shared record, and
 * MapPoint and MapPointEx convert between window and image through a CZoomTransform. The drawing
 * helpers render handles, centre marks, outlines and translucent shapes for derived classes. A
 * process-wide counter moves on frame changes, loads and copies, and an owned properties handler
 * opens after a hit when asked.
 */
#include "views/DrawObject.h"

#include "platform/framework/Archive.h"
#include "platform/framework/DC.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/InvalidArgException.h"
#include "views/DrawGeometry.h"
#include "views/DrawPropsDlg.h"
#include "views/PropsDialogHandler.h"
#include "views/ZoomTransform.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

IMPLEMENT_DYNAMIC(CDrawObject, CObject)

namespace {

// Handles are hit within 4 units, strictly: the squared distance must be below 16.
constexpr double kHandleHitDistanceSq = 16.0;
// A schema equal to this skips the version check.
constexpr UINT kNoSchema = 0xFFFFFFFF;
// Schemas up to this one stored points as integers; later ones store doubles.
constexpr UINT kLastIntegerPointSchema = 2;

// One counter for all objects; relaxed order makes it a bare count that orders no other memory.
std::atomic<uint64_t> g_placementRevision{0};

// Negative indices throw instead of wrapping when cast to size_t by the callers.
void RequireIndex(int index) {
    if (index < 0)
        AfxThrowInvalidArgException();
}

}  // namespace

// Every object can be edited: the kinds with dialogs of their own replace this one.
CDrawObject::CDrawObject()
    : m_propertiesHandler(std::make_unique<CPropsDialogHandler<CDrawPropsDlg>>()) {}

CDrawObject::~CDrawObject() = default;

// Truncates toward zero to a tenth: 3.27 gives 3.2 and -3.27 gives -3.2.
double CDrawObject::Snap(double v) {
    return std::trunc(v * 10.0) * 0.1;
}

// NaN becomes 0; infinities and huge values clamp to ±kMaxStoredCoordinate.
double CDrawObject::StoredCoordinate(double v) {
    return std::isnan(v) ? 0.0 : std::clamp(v, -kMaxStoredCoordinate, kMaxStoredCoordinate);
}

int CDrawObject::StoredExtent(int v) {
    return std::clamp(v, -kMaxStoredExtent, kMaxStoredExtent);
}

uint64_t CDrawObject::PlacementRevision() {
    return g_placementRevision.load(std::memory_order_relaxed);
}

void CDrawObject::NotePlacementChange() {
    g_placementRevision.fetch_add(1, std::memory_order_relaxed);
}

// -1 shows on every frame, and 0 or above on that frame only. Any other negative m shows from
// frame -2 - m on, so -5 shows from frame 3. The sum is taken in long long.
bool CDrawObject::ShowsOnFrame(int frame) const {
    if (m_frame == -1)
        return true;
    if (m_frame >= 0)
        return m_frame == frame;
    return frame >= -2 - static_cast<long long>(m_frame);
}

void CDrawObject::Serialize(CArchive& ar) {
    // Storing and loading both leave the object unmodified.
    SetModified(FALSE);
    if (ar.IsStoring()) {
        // Colours are written as DWORDs, followed by the point count and each point as two
        // doubles.
        ar << m_frame << static_cast<DWORD>(m_lineColor) << static_cast<DWORD>(m_fillColor)
           << static_cast<DWORD>(m_textColor) << m_lineThickness << m_lineStyle << m_filled;
        ar.WriteCount(static_cast<DWORD>(m_points.size()));
        for (const CDoublePoint& p : m_points)
            ar << p.x << p.y;
        return;
    }

    // Taken and put back, so that the shape's own Serialize can ask for it again.
    const UINT schema = ar.GetObjectSchema();
    ar.SetObjectSchema(schema);
    // A schema newer than kSchema shows an error box and throws CArchiveException before any field
    // of the record is read.
    if (schema != kNoSchema && schema > kSchema) {
        MessageBoxPrompt prompt;
        prompt.text = QStringLiteral(
                          "The annotations file contains objects from a newer version "
                          "of software.\nUnable to load objects from file %1.\n")
                          .arg(ar.m_strFileName);
        prompt.caption = QStringLiteral("Error");
        prompt.type = MB_OK | MB_ICONEXCLAMATION;
        AfxPrompter().MessageBox(prompt);
        throw CArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    }

    DWORD line = 0, fill = 0, text = 0;
    // Loading may change the frame, so the placement revision moves.
    NotePlacementChange();
    ar >> m_frame >> line >> fill >> text >> m_lineThickness >> m_lineStyle >> m_filled;
    m_lineColor = line;
    m_fillColor = fill;
    m_textColor = text;
    // Only the thickness is brought into range here; the style and the filled flag are kept as
    // read.
    m_lineThickness = StoredExtent(m_lineThickness);

    const DWORD count = ar.ReadCount();
    m_points.clear();
    // Points are added as they are read, so a count larger than the data fails at the end of
    // the file instead of reserving memory for it.
    for (DWORD i = 0; i < count; ++i) {
        // Old records hold int points; both forms are clamped through StoredCoordinate.
        if (schema <= kLastIntegerPointSchema) {
            int x = 0, y = 0;
            ar >> x >> y;
            m_points.emplace_back(StoredCoordinate(x), StoredCoordinate(y));
        } else {
            double x = 0.0, y = 0.0;
            ar >> x >> y;
            m_points.emplace_back(StoredCoordinate(x), StoredCoordinate(y));
        }
    }
    // One mark per point; marks already present keep their value.
    m_marks.resize(m_points.size(), 0);
}

void CDrawObject::SetFrame(int frame) {
    m_frame = frame;
    NotePlacementChange();
    SetModified(TRUE);
}

// Unlike MovePoint, this grows the list to reach index and keeps the marks as long as the points;
// the return value echoes markModified.
BOOL CDrawObject::SetPoint(int index, CDoublePoint p, BOOL markModified, BOOL snap) {
    RequireIndex(index);
    if (snap)
        p = Snap(p);
    const size_t at = static_cast<size_t>(index);
    if (at >= m_points.size())
        m_points.resize(at + 1);
    m_points[at] = p;
    if (m_marks.size() < m_points.size())
        m_marks.resize(m_points.size(), 0);
    if (markModified)
        SetModified(TRUE);
    return markModified;
}

// Returns -1 for an index past the end, else the new point count; the mark at the index goes with
// its point.
int CDrawObject::RemovePoint(int index) {
    RequireIndex(index);
    const size_t at = static_cast<size_t>(index);
    if (at >= m_points.size())
        return -1;
    m_points.erase(m_points.begin() + index);
    if (at < m_marks.size())
        m_marks.erase(m_marks.begin() + index);
    SetModified(TRUE);
    return static_cast<int>(m_points.size());
}

int CDrawObject::RemoveAllPoints() {
    m_points.clear();
    m_marks.clear();
    SetModified(TRUE);
    return 0;
}

// Any negative index makes GetIndex report -1.
void CDrawObject::SetIndex(int index) {
    m_index = index;
    m_indexValid = index >= 0;
}

int CDrawObject::GetIndex() const {
    return m_indexValid ? m_index : -1;
}

void CDrawObject::MovePointInSpace(int index, CDoublePoint imagePoint, CDoublePoint windowPoint,
                                   BOOL snap) {
    MovePoint(index, m_imageSpace ? imagePoint : windowPoint, snap);
}

// Snaps before checking; an index outside the list is ignored rather than growing it.
void CDrawObject::MovePoint(int index, CDoublePoint p, BOOL snap) {
    if (snap)
        p = Snap(p);
    if (index < 0 || static_cast<size_t>(index) >= m_points.size())
        return;
    m_points[static_cast<size_t>(index)] = p;
    SetModified(TRUE);
}

void CDrawObject::OffsetPointsInSpace(CDoublePoint imageOffset, CDoublePoint windowOffset,
                                      BOOL snap) {
    OffsetPoints(m_imageSpace ? imageOffset : windowOffset, snap);
}

// The offset moves in whole units, truncated toward zero after any snap: (2.7, -1.9) moves every
// point by (2, -1).
void CDrawObject::OffsetPoints(CDoublePoint offset, BOOL snap) {
    if (snap)
        offset = Snap(offset);
    const double dx = std::trunc(offset.x);
    const double dy = std::trunc(offset.y);
    for (CDoublePoint& p : m_points) {
        p.x += dx;
        p.y += dy;
    }
    SetModified(TRUE);
}

COLORREF CDrawObject::SetLineColor(COLORREF color) {
    return ReplaceAttribute(m_lineColor, color);
}

COLORREF CDrawObject::SetFillColor(COLORREF color) {
    return ReplaceAttribute(m_fillColor, color);
}

COLORREF CDrawObject::SetTextColor(COLORREF color) {
    return ReplaceAttribute(m_textColor, color);
}

int CDrawObject::SetLineThickness(int thickness) {
    return ReplaceAttribute(m_lineThickness, thickness);
}

int CDrawObject::SetLineStyle(int style) {
    return ReplaceAttribute(m_lineStyle, style);
}

BOOL CDrawObject::SetFilled(BOOL filled) {
    return ReplaceAttribute(m_filled, filled);
}

// Out of range gives (-1, -1); the handle drawers below skip points with both coordinates
// negative.
CDoublePoint CDrawObject::GetPoint(int index, BOOL snap) const {
    if (index < 0 || static_cast<size_t>(index) >= m_points.size())
        return {-1.0, -1.0};
    const CDoublePoint& p = m_points[static_cast<size_t>(index)];
    return snap ? Snap(p) : p;
}

// Window-space points are returned as stored. Image-space points go through the transform to
// window coordinates in kCorner mode, truncated when round is set.
CDoublePoint CDrawObject::GetDisplayPoint(int index, const CZoomTransform* t, BOOL round) const {
    if (index < 0 || static_cast<size_t>(index) >= m_points.size())
        return {-1.0, -1.0};
    const CDoublePoint& p = m_points[static_cast<size_t>(index)];
    if (!m_imageSpace)
        return p;
    return round ? MapPointExRounded(p, t, CZoomTransform::kCorner)
                 : MapPointEx(p, t, CZoomTransform::kCorner);
}

CDoublePoint CDrawObject::MapPointRounded(CDoublePoint p, const CZoomTransform* t) {
    const CDoublePoint mapped = MapPoint(p, t);
    return {std::trunc(mapped.x), std::trunc(mapped.y)};
}

// Maps a window point to image coordinates; a null transform leaves it unchanged. MapPointEx maps
// the other way, image to window.
CDoublePoint CDrawObject::MapPoint(CDoublePoint p, const CZoomTransform* t) {
    if (!t)
        return p;
    CDoublePoint out;
    t->WindowToImageExact(p.x, p.y, &out.x, &out.y);
    return out;
}

CDoublePoint CDrawObject::MapPointExRounded(CDoublePoint p, const CZoomTransform* t, int mode) {
    const CDoublePoint mapped = MapPointEx(p, t, mode);
    return {std::trunc(mapped.x), std::trunc(mapped.y)};
}

CDoublePoint CDrawObject::MapPointEx(CDoublePoint p, const CZoomTransform* t, int mode) {
    if (!t)
        return p;
    CDoublePoint out;
    t->ImageToWindowExact(p.x, p.y, mode, &out.x, &out.y);
    return out;
}

// Records the query, then tests in the object's own space. Properties open only on a hit when
// asked and not suppressed, and the suppression lasts for this one call.
BOOL CDrawObject::HitTestEx(CDoublePoint imagePoint, CDoublePoint windowPoint, int* hitPart,
                            BOOL openProperties, int word2, int word3) {
    m_lastHitImage = imagePoint;
    m_lastHitWindow = windowPoint;
    m_lastHitWords[0] = openProperties;
    m_lastHitWords[1] = word2;
    m_lastHitWords[2] = word3;
    const BOOL hit = HitTest(m_imageSpace ? imagePoint : windowPoint, hitPart);
    if (hit && openProperties && m_propertiesSuppressed == 0)
        ShowProperties();
    m_propertiesSuppressed = 0;
    return hit;
}

void CDrawObject::SetPointInSpace(int index, CDoublePoint imagePoint, CDoublePoint windowPoint,
                                  BOOL markModified, BOOL snap) {
    SetPoint(index, m_imageSpace ? imagePoint : windowPoint, markModified, snap);
}

int CDrawObject::SetOwnerPointer(void* owner) {
    m_owner = owner;
    return 0;
}

// The object owns the handler: the previous one is deleted, and a null pointer leaves none, so
// ShowProperties then does nothing.
int CDrawObject::SetPropertiesHandler(CDrawPropertiesHandler* handler) {
    m_propertiesHandler.reset(handler);
    return 0;
}

int CDrawObject::ShowProperties() {
    if (m_propertiesHandler)
        m_propertiesHandler->ShowProperties(this);
    return 0;
}

// For direction 0 or above, when all three channels exceed 200 each drops by 128; otherwise each
// rises by 128, saturating at 255. So (240, 240, 240) gives (112, 112, 112) and (10, 20, 200)
// gives (138, 148, 255).
COLORREF CDrawObject::ContrastColor(COLORREF c, int direction) {
    const int d = direction >= 0 ? 128 : -128;
    int channels[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    const bool light = channels[0] > 200 && channels[1] > 200 && channels[2] > 200;
    for (int& v : channels) {
        if (light)
            v -= d;
        else
            v = v > 255 - d ? 255 : v + d;
    }
    return RGB(channels[0], channels[1], channels[2]);
}

BOOL CDrawObject::HasMarkedPoint() const {
    return std::any_of(m_marks.begin(), m_marks.end(), [](DWORD m) { return m != 0; });
}

// Returns whether any point was marked before clearing.
BOOL CDrawObject::ClearPointMarks() {
    const BOOL any = HasMarkedPoint();
    std::fill(m_marks.begin(), m_marks.end(), 0);
    return any;
}

// Returns the previous state.
BOOL CDrawObject::SetSelected(BOOL selected) {
    const BOOL old = m_selected;
    m_selected = selected;
    return old;
}

BOOL CDrawObject::SetDisplayFlag(BOOL display) {
    const BOOL old = m_displayFlag;
    m_displayFlag = display;
    return old;
}

// Copies the shared settings and, except for a self-copy, the points and marks. Image space, unit
// scale, owner and properties handler stay as they are.
void CDrawObject::CopyFrom(const CDrawObject& other) {
    m_type = other.m_type;
    m_frame = other.m_frame;
    NotePlacementChange();
    m_lineColor = other.m_lineColor;
    m_fillColor = other.m_fillColor;
    m_textColor = other.m_textColor;
    m_lineThickness = other.m_lineThickness;
    m_lineStyle = other.m_lineStyle;
    m_filled = other.m_filled;
    m_selected = other.m_selected;
    m_index = other.m_index;
    m_indexValid = other.m_indexValid;
    m_displayFlag = other.m_displayFlag;
    if (&other != this) {
        m_points = other.m_points;
        m_marks = other.m_marks;
    }
    SetModified(TRUE);
}

void CDrawObject::SetDrawStatePair(int first, int second) {
    m_drawStatePair[0] = first;
    m_drawStatePair[1] = second;
}

// Needs two points; both ends are display points truncated to whole units.
BOOL CDrawObject::GetDisplayEnds(CDoublePoint* first, CDoublePoint* second,
                                 const CZoomTransform* t) const {
    if (m_points.size() < 2)
        return FALSE;
    if (first)
        *first = GetDisplayPoint(0, t, TRUE);
    if (second)
        *second = GetDisplayPoint(1, t, TRUE);
    return TRUE;
}

// The rectangle runs from point 0 to point 1 as they are, not normalised.
BOOL CDrawObject::GetDisplayRect(CRect* r, const CZoomTransform* t) const {
    CDoublePoint a, b;
    if (!GetDisplayEnds(&a, &b, t))
        return FALSE;
    if (r)
        *r = CRect(a.ToPoint(), b.ToPoint());
    return TRUE;
}

// Uses the stored points snapped, without any transform.
BOOL CDrawObject::GetPointRect(CRect* r) const {
    if (m_points.size() < 2)
        return FALSE;
    if (r)
        *r = CRect(GetPoint(0, TRUE).ToPoint(), GetPoint(1, TRUE).ToPoint());
    return TRUE;
}

void CDrawObject::ResetHit(int* hitPart) {
    ClearPointMarks();
    if (hitPart)
        *hitPart = kHitNone;
}

// Searches from the last point back, so where handles overlap the later point wins. A caller's
// list may be longer than the marks, so only indices that have a mark are marked.
bool CDrawObject::HitVertex(const CDoublePoint& p, int* hitPart,
                            const std::vector<CDoublePoint>* points) {
    const std::vector<CDoublePoint>& list = points ? *points : m_points;
    for (size_t i = list.size(); i-- > 0;) {
        const double dx = list[i].x - p.x;
        const double dy = list[i].y - p.y;
        if (dx * dx + dy * dy < kHandleHitDistanceSq) {
            if (hitPart)
                *hitPart = static_cast<int>(i);
            if (i < m_marks.size())
                m_marks[i] = 1;
            return true;
        }
    }
    return false;
}

// The index is clamped to the range 0 to the point count. The marks are first fitted to the old
// count, so the new zero mark lines up with the new point.
void CDrawObject::InsertPointAt(int index, const CDoublePoint& p) {
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), m_points.size());
    m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(at), p);
    m_marks.resize(m_points.size() - 1, 0);
    m_marks.insert(m_marks.begin() + static_cast<std::ptrdiff_t>(at), 0);
}

// Window-space objects, a null transform and a transform reporting -1 all draw at scale 1.
double CDrawObject::DrawScale(const CZoomTransform* t) const {
    if (!m_imageSpace || !t)
        return 1.0;
    double scale = -1.0;
    t->GetScale(&scale);
    return scale == -1.0 ? 1.0 : scale;
}

double CDrawObject::HandleScale(const CZoomTransform* t) const {
    return m_unitScale ? 1.0 : DrawScale(t);
}

// Bounds of the display points, padded for everything drawn around them: thickness 2 at scale 1
// pads by 21.5 + kHaloExtraWidth units. Any NaN point gives FALSE.
BOOL CDrawObject::PointDrawnBounds(const CZoomTransform* t, CRect* bounds) const {
    if (m_points.empty() || !bounds)
        return FALSE;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    for (int i = 0; i < GetPointCount(); ++i) {
        const CDoublePoint p = GetDisplayPoint(i, t, FALSE);
        if (std::isnan(p.x) || std::isnan(p.y))
            return FALSE;
        left = i == 0 ? p.x : std::min(left, p.x);
        top = i == 0 ? p.y : std::min(top, p.y);
        right = i == 0 ? p.x : std::max(right, p.x);
        bottom = i == 0 ? p.y : std::max(bottom, p.y);
    }
    // Generous: a handle (half of 2.5 x the thickness) or the halo's pen whole (half its width
    // and its end), arrow barbs (1.5 x 6 per zoom) and the centre mark (8 and its pen), and
    // rounding. DrawTranslucent's margin changes no pixel.
    const double scale = std::max(DrawScale(t), 1.0);
    const double width = std::abs(static_cast<double>(m_lineThickness)) * scale;
    const double pad = 1.25 * width + kHaloExtraWidth + 9.0 * scale + 10.0;
    // Edges are clamped before the int cast, so huge zooms cannot overflow.
    const auto edge = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    *bounds = CRect(edge(std::floor(left - pad)), edge(std::floor(top - pad)),
                    edge(std::ceil(right + pad)), edge(std::ceil(bottom + pad)));
    return TRUE;
}

void CDrawObject::DrawPointHandle(CDC* dc, int index, int width, const CZoomTransform* t) {
    if (!dc || index < 0 || static_cast<size_t>(index) >= m_points.size())
        return;
    // The square's side is 2.5 times the width per zoom, at least 2; width 2 at scale 1 gives a
    // 5-unit square centred on the point.
    const double half = std::max(width * HandleScale(t) * 2.5, 2.0);
    const CDoublePoint p = GetDisplayPoint(index, t, FALSE);
    // Skips the (-1, -1) that an invalid index gives, and any point left of and above the window
    // origin.
    if (p.x < 0.0 && p.y < 0.0)
        return;
    const int side = std::max(1, TruncToInt(half));
    const COLORREF color = m_marks[static_cast<size_t>(index)] ? kMarkedColor : kHandleColor;
    // The fill leaves its colour as the background colour and changes nothing else: keeping
    // that one is cheaper than saving the whole state for every handle.
    const COLORREF background = dc->GetBkColor();
    dc->FillSolidRect(TruncToInt(p.x - half / 2.0), TruncToInt(p.y - half / 2.0), side, side,
                      color);
    dc->SetBkColor(background);
}

void CDrawObject::DrawPointMarker(CDC* dc, int index, int width, const CZoomTransform* t) {
    if (!dc || index < 0 || static_cast<size_t>(index) >= m_points.size())
        return;
    const double half = std::max(width * HandleScale(t) * 2.5, 2.0);
    const CDoublePoint p = GetDisplayPoint(index, t, FALSE);
    if (p.x < 0.0 && p.y < 0.0)
        return;
    // A plus whose arms are as long as the handle square's side, in the mark colour or the handle
    // colour.
    const CPoint c = p.ToPoint();
    const int h = TruncToInt(half);
    CPen pen(PS_SOLID, width, m_marks[static_cast<size_t>(index)] ? kMarkedColor : kHandleColor);
    CPen* old = dc->SelectObject(&pen);
    const CPoint ends[] = {{c.x + h, c.y}, {c.x - h, c.y}, {c.x, c.y + h}, {c.x, c.y - h}};
    for (const CPoint& end : ends) {
        dc->MoveTo(c);
        dc->LineTo(end);
    }
    dc->SelectObject(old);
}

void CDrawObject::DrawPointHandles(CDC* dc, int width, const CZoomTransform* t) {
    if (!m_displayFlag)
        return;
    for (int i = 0; i < GetPointCount(); ++i)
        DrawPointHandle(dc, i, width, t);
}

void CDrawObject::DrawPointMarkers(CDC* dc, int width, const CZoomTransform* t) {
    if (!m_displayFlag)
        return;
    for (int i = 0; i < GetPointCount(); ++i)
        DrawPointMarker(dc, i, width, t);
}

void CDrawObject::DrawCentreMark(CDC* dc, int, const CZoomTransform* t, const CDoublePoint* at) {
    if (!dc || !m_displayFlag)
        return;
    // Unlike DrawScale, the transform's scale applies here even to window-space objects.
    double scale = 1.0;
    if (t) {
        t->GetScale(&scale);
        if (scale == -1.0)
            scale = 1.0;
    }
    CDoublePoint centre;
    // Without an explicit position, the centre is the mean of the display points.
    if (at) {
        centre = *at;
    } else {
        if (m_points.empty())
            return;
        for (int i = 0; i < GetPointCount(); ++i) {
            const CDoublePoint p = GetDisplayPoint(i, t, FALSE);
            centre.x += p.x;
            centre.y += p.y;
        }
        const double inverse = 1.0 / static_cast<double>(m_points.size());
        centre = {centre.x * inverse, centre.y * inverse};
    }
    const CPoint c = centre.ToPoint();
    // Arm length is 2.5 per zoom, kept between 2 and 8. The +1 below adds the end pixel that
    // LineTo leaves out, so both arms match.
    const int s = std::clamp(TruncToInt(scale * 2.5), 2, 8);
    CPen pen(PS_SOLID, std::max(0, TruncToInt(scale)), kHandleColor);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(c.x - s, c.y);
    dc->LineTo(c.x + s + 1, c.y);
    dc->MoveTo(c.x, c.y - s);
    dc->LineTo(c.x, c.y + s + 1);
    dc->SelectObject(old);
}

// A geometric pen built from a solid brush allows dashed styles at any width; width is at least 1.
void CDrawObject::CreateGeometricPen(CPen& pen, int style, int width, COLORREF color) {
    CBrush brush(color);
    LOGBRUSH logBrush;
    brush.GetLogBrush(&logBrush);
    pen.CreatePen(PS_GEOMETRIC | style, std::max(1, width), &logBrush);
}

void CDrawObject::DrawRectOutline(CDC* dc, const CRect* r, BOOL filled, int style, int width,
                                  COLORREF line, COLORREF fill) {
    if (!dc || !r)
        return;
    // The fill uses a normalised copy, while the outline follows the corners as given and closes
    // back at the start.
    if (filled) {
        CRect area = *r;
        area.NormalizeRect();
        dc->FillSolidRect(area, fill);
    }
    CPen pen;
    CreateGeometricPen(pen, style, width, line);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(r->left, r->top);
    dc->LineTo(r->right, r->top);
    dc->LineTo(r->right, r->bottom);
    dc->LineTo(r->left, r->bottom);
    dc->LineTo(r->left, r->top);
    dc->SelectObject(old);
}

void CDrawObject::DrawEllipseShape(CDC* dc, const CRect* r, BOOL filled, int style, int width,
                                   COLORREF line, COLORREF fill) {
    if (!dc || !r)
        return;
    CPen pen;
    CreateGeometricPen(pen, style, width, line);
    CPen* oldPen = dc->SelectObject(&pen);
    // Unfilled, Arc with equal start and end points draws the whole outline without touching the
    // inside, which Ellipse would fill with the current brush.
    if (filled) {
        CBrush brush(fill);
        CBrush* oldBrush = dc->SelectObject(&brush);
        dc->Ellipse(*r);
        dc->SelectObject(oldBrush);
    } else {
        dc->Arc(*r, r->TopLeft(), r->TopLeft());
    }
    dc->SelectObject(oldPen);
}

// Blends a shape at alpha over what the target already shows. The visible part of the box, grown
// by kTranslucentMargin, is copied into a memory bitmap, and draw paints onto that copy with
// coordinates moved by shift. The result is blended back with constant alpha, clamped to 0..255.
void CDrawObject::DrawTranslucent(CDC* dc, const CRect& box, int alpha,
                                  const std::function<void(CDC& memory, CPoint shift)>& draw) {
    if (!dc)
        return;
    CRect shape = box;
    shape.NormalizeRect();
    // The margin is added in long long and clamped, so boxes near the int limits do not overflow.
    const auto widen = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    };
    const CRect widened(widen(static_cast<long long>(shape.left) - kTranslucentMargin),
                        widen(static_cast<long long>(shape.top) - kTranslucentMargin),
                        widen(static_cast<long long>(shape.right) + kTranslucentMargin),
                        widen(static_cast<long long>(shape.bottom) + kTranslucentMargin));
    // Only the part inside the target can show; a shape zoomed far beyond the window must not
    // cost a bitmap of its full size.
    CRect visible;
    CRect target;
    dc->GetClipBox(&target);
    if (!visible.IntersectRect(widened, target))
        return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, visible.Width(), visible.Height());
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    memory.BitBlt(0, 0, visible.Width(), visible.Height(), dc, visible.left, visible.top, SRCCOPY);
    // shift maps target coordinates into the bitmap: with visible starting at (100, 50), shift is
    // (-100, -50), and a point at (120, 60) lands at (20, 10).
    draw(memory, CPoint(-visible.left, -visible.top));
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    blend.BlendFlags = 0;
    blend.SourceConstantAlpha = static_cast<BYTE>(std::clamp(alpha, 0, 255));
    blend.AlphaFormat = 0;
    dc->AlphaBlend(visible.left, visible.top, visible.Width(), visible.Height(), &memory, 0, 0,
                   visible.Width(), visible.Height(), blend);
    memory.SelectObject(oldBitmap);
}

// Returns TRUE only with two or more points; the list is filled either way.
BOOL CDrawObject::GetPoints(std::vector<CDoublePoint>* out) const {
    if (!out)
        return FALSE;
    out->clear();
    for (int i = 0; i < GetPointCount(); ++i)
        out->push_back(GetPoint(i, FALSE));
    return out->size() > 1;
}

// Returns TRUE only with two or more points; the list holds display points and is filled either
// way.
BOOL CDrawObject::GetMappedPoints(std::vector<CDoublePoint>* out, const CZoomTransform* t) const {
    if (!out)
        return FALSE;
    out->clear();
    for (int i = 0; i < GetPointCount(); ++i)
        out->push_back(GetDisplayPoint(i, t, FALSE));
    return out->size() > 1;
}

// Three or more points enclose a body. Two or more can still hit a handle, which wins over the
// body.
BOOL CDrawObject::HitPointOutline(const CDoublePoint& p, int* hitPart) {
    ResetHit(hitPart);
    if (GetPointCount() < 2)
        return FALSE;
    bool hit = false;
    if (GetPointCount() > 2 && DrawGeometry::PixelInsideOutline(m_points, p)) {
        hit = true;
        if (hitPart)
            *hitPart = kHitBody;
    }
    if (HitVertex(p, hitPart))
        hit = true;
    return hit;
}
