/*
 * Carries a closed or open polygon through storage, hit testing, vertex insertion and drawing. The
 * polygon's points are kept by CDrawObject, and the only state added here is m_closed. Serialize
 * writes the base data before m_closed and reads it back in the same order. Draw hands
 * DrawPolyShape to DrawWith, which gathers the display points, paints a halo when the object is
 * selected, then paints the shape, its handles and a centre mark. OutlineCentre returns (-1,-1)
 * when it finds no centre, and DrawWith tests for that.
 */
#include "views/DrawPolygon.h"

#include "platform/framework/Archive.h"
#include "platform/framework/DC.h"
#include "views/DrawGeometry.h"

#include <cmath>

IMPLEMENT_SERIAL(CDrawPolygon, CDrawObject, VERSIONABLE_SCHEMA | CDrawObject::kSchema)

CDrawPolygon::CDrawPolygon() {
    m_type = kType;
}

void CDrawPolygon::Serialize(CArchive& ar) {
    // The base data goes first on both store and load, so the two branches keep the same byte
    // order.
    CDrawObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_closed;
    } else {
        ar >> m_closed;
    }
}

BOOL CDrawPolygon::HitTest(CDoublePoint p, int* hitPart) {
    ResetHit(hitPart);
    std::vector<CDoublePoint> points;
    // With fewer than two points there is no outline to test, so the method reports no hit.
    GetSnappedPoints(&points);
    if (points.size() < 2)
        return FALSE;
    bool hit = false;
    if (DrawGeometry::PixelInsideOutline(points, p)) {
        hit = true;
        if (hitPart)
            *hitPart = kHitBody;
    }
    // The vertex test runs after the body test, so any part it reports replaces kHitBody.
    if (HitVertex(p, hitPart, &points))
        hit = true;
    return hit;
}

BOOL CDrawPolygon::InsertVertex(CDoublePoint p) {
    const std::vector<CDoublePoint>& points = Points();
    const size_t n = points.size();
    // With fewer than three points there are no edges to split, so p itself is appended at index
    // n.
    if (n < 3)
        return SetPoint(static_cast<int>(n), p, TRUE, TRUE);
    size_t best = 0;
    CDoublePoint bestMid;
    double bestDistSq = 0.0;
    // Edge i runs from point i-1 to point i, and edge 0 is the closing edge from the last point
    // back to the first. For the square (0,0),(10,0),(10,10),(0,10) and p=(5,-1), edge 1 has
    // midpoint (5,0) at squared distance 1 and wins.
    for (size_t i = 0; i < n; ++i) {
        const CDoublePoint& a = points[i == 0 ? n - 1 : i - 1];
        const CDoublePoint& b = points[i];
        const CDoublePoint mid((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
        const double dx = mid.x - p.x;
        const double dy = mid.y - p.y;
        const double distSq = dx * dx + dy * dy;
        // The comparison is strict, so on a tie the earlier edge is kept.
        if (i == 0 || distSq < bestDistSq) {
            best = i;
            bestMid = mid;
            bestDistSq = distSq;
        }
    }
    // Inserting at index best places the midpoint between a and b. The values were copied out
    // first because the insertion may reallocate the vector behind the points reference.
    InsertPointAt(static_cast<int>(best), bestMid);
    SetModified(TRUE);
    return TRUE;
}

BOOL CDrawPolygon::GetDisplayPoints(std::vector<CDoublePoint>* out, const CZoomTransform* t) const {
    if (!out)
        return FALSE;
    out->clear();
    for (int i = 0; i < GetPointCount(); ++i)
        out->push_back(GetDisplayPoint(i, t, TRUE));
    // An empty result makes DrawWith draw nothing.
    return !out->empty();
}

void CDrawPolygon::GetSnappedPoints(std::vector<CDoublePoint>* out) const {
    if (!out)
        return;
    out->clear();
    for (int i = 0; i < GetPointCount(); ++i)
        out->push_back(GetPoint(i, TRUE));
}

void CDrawPolygon::SetClosed(BOOL closed) {
    ReplaceAttribute(m_closed, closed);
}

CDoublePoint CDrawPolygon::OutlineCentre(const std::vector<CDoublePoint>& outline) {
    CDoublePoint centre(-1.0, -1.0);
    // A self-crossing outline has no meaningful area centroid, so it gets the same (-1,-1) as an
    // empty one.
    if (outline.empty() || DrawGeometry::OutlineCrossesItself(outline))
        return centre;
    std::vector<CDoublePoint> closed = outline;
    // Repeating the first point closes the ring before AreaCentroid runs.
    closed.push_back(outline.front());
    DrawGeometry::AreaCentroid(closed, &centre);
    return centre;
}

void CDrawPolygon::CopyFrom(const CDrawPolygon& other) {
    CDrawObject::CopyFrom(other);
    m_closed = other.m_closed;
}

void CDrawPolygon::Draw(CDC* dc, const CZoomTransform* t, int) {
    DrawWith(dc, t, &CDrawPolygon::DrawPolyShape);
}

void CDrawPolygon::DrawWith(CDC* dc, const CZoomTransform* t, ShapeRoutine shape) {
    std::vector<CDoublePoint> points;
    if (!dc || !GetDisplayPoints(&points, t))
        return;
    // The pen width is the line thickness scaled by the zoom and truncated. A thickness of 3 at
    // scale 1.5 gives 4.
    const int width = TruncToInt(GetLineThickness() * DrawScale(t));
    if (IsSelected()) {
        // The halo is unfilled and wider than the line, and it is drawn before the shape, so only
        // a rim of it stays visible around the outline.
        shape(dc, points, FALSE, m_closed, PS_SOLID, width + kHaloExtraWidth, kHaloColor, 0);
    }
    shape(dc, points, GetFilled(), m_closed, GetLineStyle(), width, GetLineColor(), GetFillColor());
    const CDoublePoint centre = OutlineCentre(points);
    DrawPointHandles(dc, GetLineThickness(), t);
    // The (-1,-1) result, or a centroid with any negative coordinate, gets no centre mark.
    if (centre.x >= 0.0 && centre.y >= 0.0) {
        const CDoublePoint at(std::trunc(centre.x), std::trunc(centre.y));
        DrawCentreMark(dc, GetLineThickness(), t, &at);
    }
}

void CDrawPolygon::DrawPolyShape(CDC* dc, const std::vector<CDoublePoint>& points, BOOL filled,
                                 BOOL closed, int style, int width, COLORREF line, COLORREF fill) {
    if (!dc || points.empty())
        return;
    CPen pen;
    CreateGeometricPen(pen, style, width, line);
    CBrush brush(fill);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // Polygon always joins the last point back to the first, so a filled shape is closed whatever
    // the closed flag says.
    if (filled) {
        std::vector<CPoint> vertices;
        vertices.reserve(points.size());
        for (const CDoublePoint& p : points)
            vertices.push_back(p.ToPoint());
        dc->Polygon(vertices.data(), static_cast<int>(vertices.size()));
    } else {
        dc->MoveTo(points.front().ToPoint());
        for (size_t i = 1; i < points.size(); ++i)
            dc->LineTo(points[i].ToPoint());
        // The closing segment is skipped when the last point already lies on the first.
        if (closed && points.back() != points.front())
            dc->LineTo(points.front().ToPoint());
    }
    // The previous pen and brush are selected back before the local ones are destroyed at scope
    // exit.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}
