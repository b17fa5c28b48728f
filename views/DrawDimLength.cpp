/*
 * Implements a length dimension. Points 0 and 1 are the measured ends, and an optional point 2 is
 * a handle that sets how far the dimension line stands off them. Construct turns the ends, side,
 * zoom and offset into nine construction points. GetGeometry feeds it display points for drawing,
 * and GetOutline feeds it stored points for hit testing. Draw and RenderLabel refresh the value
 * text, draw or measure the label at construction point 4, and store the label's share of the line
 * length in m_labelPosition, which the next Construct uses to centre the label.
 */
#include "views/DrawDimLength.h"

#include "platform/framework/Archive.h"
#include "platform/framework/Bitmap.h"
#include "platform/framework/DC.h"
#include "platform/wintypes/CLocale.h"
#include "views/DrawGeometry.h"
#include "views/DrawLine.h"
#include "views/DrawText.h"
#include "views/ZoomTransform.h"

#include <cmath>

IMPLEMENT_SERIAL(CDrawDimLength, CDrawObject, VERSIONABLE_SCHEMA | CDrawObject::kSchema)

namespace {

// Label share used when a loaded value is not finite or too large; it starts the label at 0.45 of
// the line.
constexpr double kDefaultLabelPosition = 0.1;
// Side in pixels of the scratch bitmap that RenderLabel draws the label into only to measure it.
constexpr int kMeasureBitmapSide = 10;

double Distance(const CDoublePoint& a, const CDoublePoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

CDrawDimLength::CDrawDimLength() {
    m_type = kType;
    // Unfilled by default, so GetFilled passes FALSE to the label drawing.
    SetFilled(FALSE);
}

// After the shared record come the label text, height, angle, the three style flags, face name,
// label position and offset. Loading reads them in this same order and then brings each numeric
// value into range, because it comes from a file.
void CDrawDimLength::Serialize(CArchive& ar) {
    CDrawObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_labelText << m_labelHeight << m_textAngle << m_bold << m_italic << m_underline
           << m_faceName << m_labelPosition << m_offset;
        return;
    }
    ar >> m_labelText >> m_labelHeight >> m_textAngle >> m_bold >> m_italic >> m_underline >>
        m_faceName >> m_labelPosition >> m_offset;
    m_labelHeight = StoredExtent(m_labelHeight);
    // The angle is in tenths of a degree; % keeps the sign, so 4000 becomes 400 and -4000 becomes
    // -400.
    m_textAngle %= 3600;
    if (!std::isfinite(m_labelPosition) || std::fabs(m_labelPosition) > kMaxStoredCoordinate)
        m_labelPosition = kDefaultLabelPosition;
    // A non-finite offset becomes 0; any other offset is clamped to the stored coordinate range.
    m_offset = std::isfinite(m_offset) ? StoredCoordinate(m_offset) : 0.0;
    // Setting the fields above is no edit, so a freshly loaded object reports itself unmodified.
    SetModified(FALSE);
}

void CDrawDimLength::MovePoint(int index, CDoublePoint p, BOOL snap) {
    // Snapping happens before the range check, and the base call below is told not to snap again.
    if (snap)
        p = Snap(p);
    if (index < 0 || index >= GetPointCount())
        return;
    CDrawObject::MovePoint(index, p, FALSE);
    // Any move keeps the label angle equal to the direction from point 0 to point 1, scaled to
    // tenths of a degree by kTenthDegreesPerRadianDown and truncated toward zero.
    if (GetPointCount() >= 2) {
        const CDoublePoint a = GetPoint(0, FALSE);
        const CDoublePoint b = GetPoint(1, FALSE);
        m_textAngle =
            TruncToInt(std::atan2(b.y - a.y, b.x - a.x) * DrawGeometry::kTenthDegreesPerRadianDown);
    }
    // Dragging the third handle sets the offset to its straight distance from point 0, not its
    // distance across the line: point 0 at (0, 0) and the handle at (3, 4) give 5.
    if (index == 2)
        m_offset = Distance(GetPoint(0, FALSE), p);
    SetModified(TRUE);
}

// The value is the length between points 0 and 1 times m_scaleFactor, or 0 with fewer than two
// points; length 200 and factor 0.5 give 100. A generated label shows four significant digits, so
// 1234.56 becomes "1235".
void CDrawDimLength::UpdateValue() {
    m_value = GetPointCount() >= 2
                  ? m_scaleFactor * Distance(GetPoint(0, FALSE), GetPoint(1, FALSE))
                  : 0.0;
    if (!m_customLabel)
        m_labelText = QFormatC("%.4g", m_value);
}

void CDrawDimLength::SetLabel(BOOL custom, const QString& text) {
    m_customLabel = custom;
    // Refreshing first means that turning the custom label off regenerates the text at once, while
    // a custom text set next is not overwritten.
    UpdateValue();
    if (custom)
        m_labelText = text;
}

void CDrawDimLength::SetFont(const QString& face, int height, BOOL bold, BOOL italic,
                             BOOL underline) {
    // Only a real change stores the font and marks the object modified.
    if (m_faceName == face && m_labelHeight == height && m_bold == bold && m_italic == italic &&
        m_underline == underline)
        return;
    m_faceName = face;
    m_labelHeight = height;
    m_bold = bold;
    m_italic = italic;
    m_underline = underline;
    SetModified(TRUE);
}

CDrawDimLength::Construction CDrawDimLength::Construct(const CDoublePoint& p0,
                                                       const CDoublePoint& p1,
                                                       const CDoublePoint& p2, bool hasThird,
                                                       double z, double offset, BOOL flag) const {
    // All distances across the line are scaled by z; p2 counts only when hasThird is true.
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    const double length = std::hypot(dx, dy);
    // Coincident ends have no direction; the dimension then lies along x so that nothing
    // divides by zero.
    const CDoublePoint u =
        length > 0.0 ? CDoublePoint(dx / length, dy / length) : CDoublePoint(1.0, 0.0);
    // n is u turned a quarter: for p0 (0, 0) to p1 (100, 0), u is (1, 0) and n is (0, 1).
    const CDoublePoint n(-u.y, u.x);
    // s stays +1 unless a third point lies on the negative side of the line, that is when the
    // signed cross product over the length is below zero; then every offset and the label move to
    // the other side.
    double s = 1.0;
    if (hasThird && length > 0.0 && (dx * (p2.y - p0.y) - (p2.x - p0.x) * dy) / length < 0.0)
        s = -1.0;
    // at(t, d) is the point a fraction t along the line and d across it. Each part is truncated on
    // its own, so results fall on whole units relative to p0.
    const auto at = [&](double t, double d) {
        return CDoublePoint(p0.x + std::trunc(t * dx) + std::trunc(d * n.x),
                            p0.y + std::trunc(t * dy) + std::trunc(d * n.y));
    };
    // m_labelPosition is the label's length as a share of the line, so starting at (1 - share) / 2
    // centres it: share 0.2 gives 0.4, and the label spans 0.4 to 0.6.
    const double labelAt = (1.0 - m_labelPosition) / 2.0;
    Construction c;
    c[0] = p0;
    c[8] = p1;
    c[1] = at(0.0, 6.0 * s * z);
    c[7] = at(1.0, 6.0 * s * z);
    c[2] = at(0.0, s * z * offset);
    c[6] = at(1.0, s * z * offset);
    c[3] = at(0.0, (offset + 8.0) * s * z);
    c[5] = at(1.0, (offset + 8.0) * s * z);
    // Point 4 anchors the label 2 units past the line on the positive side. On the negative side
    // it sits 5 units past the line, plus the label height when flag is set. With the example and
    // share 0.1 it is (45, 22).
    if (s > 0.0)
        c[4] = at(labelAt, (offset + 2.0) * z);
    else if (flag)
        c[4] = at(labelAt, -(m_labelHeight + offset + 5.0) * z);
    else
        c[4] = at(labelAt, -(offset + 5.0) * z);
    return c;
}

BOOL CDrawDimLength::GetGeometry(Construction* out, const CZoomTransform* t, double offset,
                                 BOOL flag) const {
    if (!out || GetPointCount() < 1)
        return FALSE;
    // Offsets follow the zoom unless the object keeps its size on the screen.
    double z = 1.0;
    // The zoom comes from the transform unless the object keeps unit scale; a scale of -1 from the
    // transform counts as 1.
    if (t && !IsUnitScale()) {
        t->GetScale(&z);
        if (z == -1.0)
            z = 1.0;
    }
    // Construction runs on display points, so the result is in window coordinates for drawing.
    // kStoredOffset asks for the object's own m_offset; any other value replaces it.
    const bool hasThird = GetPointCount() > 2;
    *out = Construct(GetDisplayPoint(0, t, FALSE), GetDisplayPoint(1, t, FALSE),
                     hasThird ? GetDisplayPoint(2, t, FALSE) : CDoublePoint(), hasThird, z,
                     offset == kStoredOffset ? m_offset : offset, flag);
    return TRUE;
}

BOOL CDrawDimLength::GetOutline(std::vector<CDoublePoint>* out, double offset, BOOL flag) const {
    if (!out || GetPointCount() < 1)
        return FALSE;
    const bool hasThird = GetPointCount() > 2;
    // Built from stored points at zoom 1, so the outline is in the same space as the stored
    // points.
    const Construction c = Construct(GetPoint(0, FALSE), GetPoint(1, FALSE),
                                     hasThird ? GetPoint(2, FALSE) : CDoublePoint(), hasThird, 1.0,
                                     offset == kStoredOffset ? m_offset : offset, flag);
    *out = {c[1], c[3], c[5], c[7]};
    return TRUE;
}

BOOL CDrawDimLength::HitTest(CDoublePoint p, int* hitPart) {
    ResetHit(hitPart);
    std::vector<CDoublePoint> outline;
    if (!GetOutline(&outline, kStoredOffset, TRUE))
        return FALSE;
    bool hit = false;
    // Inside the band hits the body. HitVertex runs after it, so a handle within 4 units replaces
    // kHitBody with that point's index.
    if (DrawGeometry::PixelInsideOutline(outline, p)) {
        hit = true;
        if (hitPart)
            *hitPart = kHitBody;
    }
    if (HitVertex(p, hitPart))
        hit = true;
    return hit;
}

double CDrawDimLength::DrawLabel(CDC* dc, const CDoublePoint& at, double zoom) {
    // The font height follows the zoom. The return value, used as the label's length, is the
    // straight distance from the anchor to the end point that the text drawing reports.
    const CDoublePoint end = CDrawText::DrawTextWithFont(
        dc, m_labelFont, at, m_labelText, m_faceName, TruncToInt(m_labelHeight * zoom), m_textAngle,
        m_bold, m_italic, m_underline, GetTextColor(), GetFillColor(), GetFilled());
    return Distance(at, end);
}

// Measures the label without showing it: the label is drawn into a 10 by 10 scratch bitmap, and
// only its length is kept, as a share of the dimension line, for the next construction.
void CDrawDimLength::RenderLabel(CDC* dc, const CZoomTransform* t, BOOL flag) {
    UpdateValue();
    Construction c;
    if (!GetGeometry(&c, t, m_plainLine ? 0.0 : kStoredOffset, flag))
        return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    // Without a target, the scratch bitmap is made compatible with the memory device context
    // itself.
    if (!bitmap.CreateCompatibleBitmap(dc ? dc : &memory, kMeasureBitmapSide, kMeasureBitmapSide))
        return;
    CBitmap* old = memory.SelectObject(&bitmap);
    const double extent = DrawLabel(&memory, c[4], HandleScale(t));
    memory.SelectObject(old);
    // A zero-length line keeps the previous share, so nothing divides by zero.
    const double line = Distance(c[2], c[6]);
    if (line > 0.0)
        m_labelPosition = extent / line;
}

void CDrawDimLength::Draw(CDC* dc, const CZoomTransform* t, int) {
    if (!dc)
        return;
    UpdateValue();
    Construction c;
    if (!GetGeometry(&c, t, m_plainLine ? 0.0 : kStoredOffset, TRUE))
        return;
    // Widths and arrows follow the zoom unless the object keeps unit scale.
    const double scale = HandleScale(t);
    const int width = TruncToInt(GetLineThickness() * scale);
    const double arrowSize = std::trunc(scale * 6.0);
    // A plain dimension is only the line between points 2 and 6. Otherwise both extension lines
    // are drawn first, then the dimension line, with arrows at both ends only when asked.
    const auto lines = [&](int style, int w, COLORREF colour, BOOL arrows) {
        if (m_plainLine) {
            CDrawLine::DrawArrowLine(dc, c[2], c[6], style, w, colour, FALSE, FALSE, arrowSize);
            return;
        }
        CDrawLine::DrawArrowLine(dc, c[1], c[3], style, w, colour, FALSE, FALSE, arrowSize);
        CDrawLine::DrawArrowLine(dc, c[7], c[5], style, w, colour, FALSE, FALSE, arrowSize);
        CDrawLine::DrawArrowLine(dc, c[2], c[6], style, w, colour, arrows, arrows, arrowSize);
    };
    // The selection halo is drawn first, wider and without arrows, so the real lines cover its
    // middle.
    if (IsSelected())
        lines(PS_SOLID, width + kHaloExtraWidth, kHaloColor, FALSE);
    lines(GetLineStyle(), width, GetLineColor(), TRUE);

    // The measured share updates after drawing, so a change in label length is centred correctly
    // from the next draw on.
    const double extent = DrawLabel(dc, c[4], scale);
    const double line = Distance(c[2], c[6]);
    if (line > 0.0)
        m_labelPosition = extent / line;

    // The offset handle stays on the dimension line; putting it there is no edit.
    if (!m_plainLine && GetPointCount() >= 2)
        SetPoint(2, IsImageSpace() ? MapPoint(c[2], t) : c[2], FALSE, FALSE);
    DrawPointHandles(dc, GetLineThickness(), t);
}

void CDrawDimLength::CopyFrom(const CDrawDimLength& other) {
    CDrawObject::CopyFrom(other);
    SetFilled(other.GetFilled());
    m_value = other.m_value;
    m_labelPosition = other.m_labelPosition;
    m_offset = other.m_offset;
    m_faceName = other.m_faceName;
    m_labelHeight = other.m_labelHeight;
    m_textAngle = other.m_textAngle;
    m_bold = other.m_bold;
    m_italic = other.m_italic;
    m_underline = other.m_underline;
    m_scaleFactor = other.m_scaleFactor;
    m_customLabel = other.m_customLabel;
    m_plainLine = other.m_plainLine;
    SetModified(TRUE);
}
