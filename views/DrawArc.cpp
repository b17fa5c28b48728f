/*
 * Implements an arc given by three points: points 0 and 1 are the ends and point 2 is one the
 * curve passes through. UpdateGeometry derives a cached centre, radius and turning direction after
 * every load, move or offset; a radius of -1 marks points that make no usable circle. Draw maps
 * the points to window pixels and strokes a straight line, the three points joined in order, or a
 * sampled circular arc, with optional arrowheads. A wider halo stroke goes first when the object
 * is selected.
 */
#include "views/DrawArc.h"

#include "platform/framework/Archive.h"
#include "platform/framework/DC.h"
#include "views/DrawGeometry.h"
#include "views/DrawLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_SERIAL(CDrawArc, CDrawObject, VERSIONABLE_SCHEMA | CDrawObject::kSchema)

namespace {

constexpr double kPi = 3.14159265358979323846;
// A third point at most this far from the chord makes no circle.
constexpr double kLeastBulge = 1.0;
// Largest accepted gap between the returned radius and the centre's distance to point 0.
constexpr double kRadiusTolerance = 1.0;
// Length of the drawn curve per segment, in window pixels.
constexpr double kSegmentLength = 3.0;
// Caps the sample count, and with it the path size, for very large arcs.
constexpr int kMaxSegments = 720;

// The sweep from angle `from` to angle `to` that passes the angle `via`: positive turns as
// atan2 counts, negative the other way.
double SweepThrough(double from, double via, double to) {
    // Angle from a to b in atan2's positive sense, folded into [0, 2pi).
    const auto ccw = [](double a, double b) {
        double d = std::fmod(b - a, 2.0 * kPi);
        return d < 0.0 ? d + 2.0 * kPi : d;
    };
    const double total = ccw(from, to);
    // With from 0 and to pi/2, a via of pi/4 lies inside the positive turn, giving +pi/2; a via of
    // pi does not, giving pi/2 - 2pi = -3pi/2.
    return ccw(from, via) <= total ? total : total - 2.0 * kPi;
}

}  // namespace

CDrawArc::CDrawArc() {
    m_type = kType;
}

void CDrawArc::Serialize(CArchive& ar) {
    CDrawObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_arrowStart << m_arrowEnd;
        return;
    }
    ar >> m_arrowStart >> m_arrowEnd;
    // Only the arrow flags are read here, so the cached circle is rebuilt from the loaded points,
    // and the load itself does not count as an edit.
    UpdateGeometry();
    SetModified(FALSE);
}

void CDrawArc::UpdateGeometry() {
    // Set first, so that every early return below leaves the "no circle" state.
    m_centreX = m_centreY = m_radius = -1.0;
    if (GetPointCount() < 3)
        return;
    const CDoublePoint p[3] = {GetPoint(0, FALSE), GetPoint(1, FALSE), GetPoint(2, FALSE)};
    const double chord = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y);
    // Signed distance of point 2 from the line through points 0 and 1. For p0 (0,0), p1 (10,0) and
    // p2 (5,3) it is (3*10 - 5*0)/10 = 3; with p2 (5,-3) it is -3. Coincident ends give 0.
    const double d =
        chord > 0.0
            ? ((p[2].y - p[0].y) * (p[1].x - p[0].x) - (p[2].x - p[0].x) * (p[1].y - p[0].y)) /
                  chord
            : 0.0;
    // Set before the bulge test, so the direction is kept even when no circle follows.
    m_direction = d < 0.0 ? 1 : 0;
    if (d >= -kLeastBulge && d <= kLeastBulge)
        return;
    CDoublePoint centre;
    double radius = 0.0;
    if (!DrawGeometry::CircleThroughPoints(p, 3, &centre, &radius))
        return;
    // Rejects a circle whose radius does not match the centre's distance to point 0.
    if (std::fabs(radius - std::hypot(centre.x - p[0].x, centre.y - p[0].y)) >= kRadiusTolerance)
        return;
    // The centre is truncated toward zero to whole units, while the radius keeps its fraction.
    m_centreX = std::trunc(centre.x);
    m_centreY = std::trunc(centre.y);
    m_radius = radius;
}

void CDrawArc::MovePoint(int index, CDoublePoint p, BOOL snap) {
    // Each edit recomputes the cache, so Draw's m_radius test matches the current points.
    CDrawObject::MovePoint(index, p, snap);
    UpdateGeometry();
}

void CDrawArc::OffsetPoints(CDoublePoint offset, BOOL snap) {
    CDrawObject::OffsetPoints(offset, snap);
    UpdateGeometry();
}

BOOL CDrawArc::HitTest(CDoublePoint p, int* hitPart) {
    return HitPointOutline(p, hitPart);
}

BOOL CDrawArc::SetArrowAtStart(BOOL arrow) {
    return ReplaceAttribute(m_arrowStart, arrow);
}

BOOL CDrawArc::SetArrowAtEnd(BOOL arrow) {
    return ReplaceAttribute(m_arrowEnd, arrow);
}

void CDrawArc::Draw(CDC* dc, const CZoomTransform* t, int) {
    std::vector<CDoublePoint> pts;
    if (!dc || !GetMappedPoints(&pts, t))
        return;
    const double z = DrawScale(t);
    // Never thinner than one pixel, however far the view is zoomed out.
    const int width = std::max(1, TruncToInt(GetLineThickness() * z));
    const double arrowSize = std::trunc(z * 6.0);

    // The drawn path, in window pixels: the line, the two segments, or the sampled arc.
    std::vector<CDoublePoint> path;
    CDoublePoint centre;
    double radius = 0.0;
    // Only two mapped points: the arc is still being placed, so its ends are joined straight.
    if (pts.size() == 2) {
        path = pts;
    } else if (m_radius < 0.0 ||
               !DrawGeometry::CircleThroughPoints(pts.data(), 3, &centre, &radius)) {
        path = {pts[0], pts[1], pts[2]};
    } else {
        // The sweep runs from end 0 to end 1 by way of point 2, so the curve passes the third
        // handle.
        const double from = std::atan2(pts[0].y - centre.y, pts[0].x - centre.x);
        const double via = std::atan2(pts[2].y - centre.y, pts[2].x - centre.x);
        const double to = std::atan2(pts[1].y - centre.y, pts[1].x - centre.x);
        const double sweep = SweepThrough(from, via, to);
        // Held below the limit before counting, so that a vast radius cannot overflow.
        const double wanted =
            std::min(std::fabs(sweep) * radius / kSegmentLength, static_cast<double>(kMaxSegments));
        // A quarter turn at radius 100 wants 1.5708 * 100 / 3 = 52.36 segments, so 52 + 1 = 53 are
        // used. At least 2 are always drawn.
        const int segments = std::clamp(TruncToInt(wanted) + 1, 2, kMaxSegments);
        // The exact end points are pushed rather than computed, so the curve meets the handles
        // without rounding gaps; the loop adds only interior samples.
        path.push_back(pts[0]);
        for (int i = 1; i < segments; ++i) {
            const double a = from + sweep * i / segments;
            path.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
        }
        path.push_back(pts[1]);
    }

    const auto stroke = [&](int style, int w, COLORREF colour) {
        std::vector<CPoint> line;
        for (const CDoublePoint& p : path)
            line.push_back(p.ToPoint());
        CPen pen;
        CreateGeometricPen(pen, style, w, colour);
        CPen* old = dc->SelectObject(&pen);
        dc->Polyline(line.data(), static_cast<int>(line.size()));
        dc->SelectObject(old);
        // Each arrow follows the path's first (last) piece that has a length.
        const auto arrowAt = [&](int tip, int step) {
            const int count = static_cast<int>(path.size());
            // Walks inward from the tip until it finds a point that differs from it; if all points
            // coincide, no arrow is drawn.
            for (int i = tip + step; i >= 0 && i < count; i += step) {
                if (path[i] != path[tip]) {
                    CDrawLine::DrawArrowLine(dc, path[tip], path[i], style, w, colour, TRUE, FALSE,
                                             arrowSize);
                    return;
                }
            }
        };
        if (m_arrowStart)
            arrowAt(0, 1);
        if (m_arrowEnd)
            arrowAt(static_cast<int>(path.size()) - 1, -1);
    };
    // The halo is stroked first so the real line lies on top of it.
    if (IsSelected())
        stroke(PS_SOLID, width + kHaloExtraWidth, kHaloColor);
    stroke(GetLineStyle(), width, GetLineColor());
    DrawPointHandles(dc, GetLineThickness(), t);
}

// The cached circle is copied along with the points, so no recomputation is needed.
void CDrawArc::CopyFrom(const CDrawArc& other) {
    CDrawObject::CopyFrom(other);
    m_arrowStart = other.m_arrowStart;
    m_arrowEnd = other.m_arrowEnd;
    m_centreX = other.m_centreX;
    m_centreY = other.m_centreY;
    m_radius = other.m_radius;
    m_direction = other.m_direction;
}
