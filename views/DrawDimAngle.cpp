/*
 * Implements an angle dimension: point 1 is the vertex and points 0 and 2 are the arm ends. The
 * value is the unsigned angle between the arms in degrees. UpdateValue recomputes it, along with
 * the label text unless that text is custom; Draw calls it before painting the arms, an arc near
 * the vertex and the label beside the second arm. Moving the vertex or the second end turns the
 * label to the second arm's direction. The label font settings follow the base object's data in
 * the archive.
 */
#include "views/DrawDimAngle.h"

#include "platform/framework/Archive.h"
#include "platform/framework/DC.h"
#include "platform/wintypes/CLocale.h"
#include "views/DrawGeometry.h"
#include "views/DrawLine.h"
#include "views/DrawText.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_SERIAL(CDrawDimAngle, CDrawObject, VERSIONABLE_SCHEMA | CDrawObject::kSchema)

namespace {

// Degrees per radian as stored files were made with it (180 / 3.14159).
constexpr double kDegreesPerRadian = 57.295827908797776;
// Angles at or below this many degrees get no arc.
constexpr double kSmallestDrawnArc = 0.005;
// The arc radius as a share of the second arm's length.
constexpr double kArcRadiusFraction = 0.3;
// Share of the second arm, from the vertex, at which the label is placed.
constexpr double kLabelFraction = 0.33;
// Gap in pixels between the second arm's line and the label.
constexpr double kLabelClearance = 5.0;
constexpr double kPi = 3.14159265358979323846;
// Segments of the drawn angle arc per half turn.
constexpr int kArcSegmentsPerHalfTurn = 36;

}  // namespace

CDrawDimAngle::CDrawDimAngle() {
    m_type = kType;
    // Unfilled by default; GetFilled later decides whether the label gets a background.
    SetFilled(FALSE);
}

void CDrawDimAngle::Serialize(CArchive& ar) {
    CDrawObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_labelText << m_labelHeight << m_textAngle << m_bold << m_italic << m_underline
           << m_faceName;
        return;
    }
    ar >> m_labelText >> m_labelHeight >> m_textAngle >> m_bold >> m_italic >> m_underline >>
        m_faceName;
    m_labelHeight = StoredExtent(m_labelHeight);
    // Keeps the stored angle within one turn: 3700 becomes 100. A negative value keeps its sign,
    // so -3700 becomes -100.
    m_textAngle %= 3600;
    SetModified(FALSE);
}

double CDrawDimAngle::AngleOf(const CDoublePoint& end0, const CDoublePoint& vertex,
                              const CDoublePoint& end2) {
    const double ax = end0.x - vertex.x, ay = end0.y - vertex.y;
    const double bx = end2.x - vertex.x, by = end2.y - vertex.y;
    const double la = std::hypot(ax, ay);
    const double lb = std::hypot(bx, by);
    // An arm of zero length gives no angle, so the value is 0.
    if (la == 0.0 || lb == 0.0)
        return 0.0;
    // Rounding may carry the cosine of (anti)parallel arms just past +-1, where acos is NaN.
    const double cosine = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
    // The result lies between 0 and 180. Perpendicular arms give acos(0) = pi/2, times this factor
    // about 90.00008, which the label shows as "90.00".
    return std::acos(cosine) * kDegreesPerRadian;
}

void CDrawDimAngle::UpdateValue() {
    m_value = GetPointCount() >= 3
                  ? AngleOf(GetPoint(0, FALSE), GetPoint(1, FALSE), GetPoint(2, FALSE))
                  : 0.0;
    // A custom label keeps the user's text; only the value is refreshed.
    if (!m_customLabel)
        m_labelText = QFormatC("%.2f", m_value) + QChar(0x00B0);
}

void CDrawDimAngle::SetLabel(BOOL custom, const QString& text) {
    m_customLabel = custom;
    // Runs after the flag changes, so turning custom off rebuilds the text from the value at once.
    UpdateValue();
    if (custom)
        m_labelText = text;
}

void CDrawDimAngle::SetFont(const QString& face, int height, BOOL bold, BOOL italic,
                            BOOL underline) {
    // An unchanged font returns early and leaves the object unmodified.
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

void CDrawDimAngle::MovePoint(int index, CDoublePoint p, BOOL snap) {
    // Snapping happens once here, so the base call below is told not to snap again.
    if (snap)
        p = Snap(p);
    if (index < 0 || index >= GetPointCount())
        return;
    CDrawObject::MovePoint(index, p, FALSE);
    if (GetPointCount() >= 3 && (index == 1 || index == 2)) {
        const CDoublePoint v = GetPoint(1, FALSE);
        const CDoublePoint e = GetPoint(2, FALSE);
        // The label turns to follow the second arm's direction, truncated toward zero.
        m_textAngle =
            TruncToInt(std::atan2(e.y - v.y, e.x - v.x) * DrawGeometry::kTenthDegreesPerRadianDown);
    }
    SetModified(TRUE);
}

BOOL CDrawDimAngle::HitTest(CDoublePoint p, int* hitPart) {
    return HitPointOutline(p, hitPart);
}

void CDrawDimAngle::Draw(CDC* dc, const CZoomTransform* t, int) {
    std::vector<CDoublePoint> pts;
    if (!dc || !GetMappedPoints(&pts, t))
        return;
    // Refreshed on every paint, so the value and label always match the current points.
    UpdateValue();
    const double z = DrawScale(t);
    const int width = TruncToInt(GetLineThickness() * z);
    const CDoublePoint& vertex = pts[1];
    // Both arms are drawn from the vertex outward, with no arrowheads.
    const auto arms = [&](int style, int w, COLORREF colour) {
        CDrawLine::DrawArrowLine(dc, vertex, pts[0], style, w, colour, FALSE, FALSE, 0.0);
        if (pts.size() > 2)
            CDrawLine::DrawArrowLine(dc, vertex, pts[2], style, w, colour, FALSE, FALSE, 0.0);
    };
    if (IsSelected())
        arms(PS_SOLID, width + kHaloExtraWidth, kHaloColor);
    arms(GetLineStyle(), width, GetLineColor());

    if (pts.size() > 2) {
        const CDoublePoint& end2 = pts[2];
        const double bx = end2.x - vertex.x, by = end2.y - vertex.y;
        const double lb = std::hypot(bx, by);
        if (m_value > kSmallestDrawnArc && lb > 0.0) {
            const double radius = kArcRadiusFraction * lb;
            const double from = std::atan2(pts[0].y - vertex.y, pts[0].x - vertex.x);
            // Folded into [-pi, pi] so the arc takes the shorter way. From 170 degrees to -170
            // degrees, the raw -340 degrees becomes +20 degrees.
            double sweep = std::atan2(by, bx) - from;
            if (sweep > kPi)
                sweep -= 2.0 * kPi;
            if (sweep < -kPi)
                sweep += 2.0 * kPi;
            const int segments =
                std::max(2, TruncToInt(std::fabs(sweep) / kPi * kArcSegmentsPerHalfTurn) + 1);
            std::vector<CPoint> arc;
            for (int i = 0; i <= segments; ++i) {
                const double a = from + sweep * i / segments;
                arc.push_back(
                    CDoublePoint(vertex.x + radius * std::cos(a), vertex.y + radius * std::sin(a))
                        .ToPoint());
            }
            CPen pen;
            CreateGeometricPen(pen, GetLineStyle(), width, GetLineColor());
            CPen* old = dc->SelectObject(&pen);
            dc->Polyline(arc.data(), static_cast<int>(arc.size()));
            dc->SelectObject(old);
        }
        // The label sits along the second arm, on the side away from the first.
        if (lb > 0.0) {
            // n is the unit normal of the second arm. The sign of firstSide tells which side of
            // that arm point 0 lies on.
            const CDoublePoint n(-by / lb, bx / lb);
            const double firstSide = bx * (pts[0].y - vertex.y) - (pts[0].x - vertex.x) * by;
            const double away = firstSide > 0.0 ? -1.0 : 1.0;
            double d = away * (GetLineThickness() * z + kLabelClearance);
            // On the negative side, the offset also grows by the scaled label height.
            if (away < 0.0)
                d -= m_labelHeight * z;
            // The anchor is the vertex plus a third of the second arm plus the side offset, each
            // part truncated to whole pixels.
            const CDoublePoint at(vertex.x + std::trunc(kLabelFraction * bx) + std::trunc(d * n.x),
                                  vertex.y + std::trunc(kLabelFraction * by) + std::trunc(d * n.y));
            CDrawText::DrawTextWithFont(dc, m_labelFont, at, m_labelText, m_faceName,
                                        TruncToInt(m_labelHeight * z), m_textAngle, m_bold,
                                        m_italic, m_underline, GetTextColor(), GetFillColor(),
                                        GetFilled());
        }
    }
    DrawPointHandles(dc, GetLineThickness(), t);
}

void CDrawDimAngle::CopyFrom(const CDrawDimAngle& other) {
    CDrawObject::CopyFrom(other);
    SetFilled(other.GetFilled());
    m_value = other.m_value;
    m_faceName = other.m_faceName;
    m_labelHeight = other.m_labelHeight;
    m_textAngle = other.m_textAngle;
    m_bold = other.m_bold;
    m_italic = other.m_italic;
    m_underline = other.m_underline;
    m_customLabel = other.m_customLabel;
    // Unlike a load, the copy is marked modified.
    SetModified(TRUE);
}
