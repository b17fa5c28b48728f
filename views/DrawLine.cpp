/*
 * Implements the straight line shape. Its record adds the two arrow flags, and hit testing checks
 * the segment between the snapped ends before the handles. Drawing goes through the static
 * DrawArrowLine, which the dimension shape also uses for its strokes.
 */
#include "views/DrawLine.h"

#include "platform/framework/Archive.h"
#include "platform/framework/DC.h"
#include "views/DrawGeometry.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CDrawLine, CDrawObject, VERSIONABLE_SCHEMA | CDrawObject::kSchema)

CDrawLine::CDrawLine() {
    m_type = kType;
}

void CDrawLine::Serialize(CArchive& ar) {
    CDrawObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_arrowHead << m_arrowTail;
    } else {
        ar >> m_arrowHead >> m_arrowTail;
    }
}

BOOL CDrawLine::HitTest(CDoublePoint p, int* hitPart) {
    ResetHit(hitPart);
    if (GetPointCount() < 2)
        return FALSE;
    bool hit = false;
    // Points are taken snapped. HitVertex runs after the segment test, so a nearby handle replaces
    // kHitBody with its index.
    if (DrawGeometry::HitSegment(p, GetPoint(0, TRUE), GetPoint(1, TRUE), GetLineThickness())) {
        hit = true;
        if (hitPart)
            *hitPart = kHitBody;
    }
    if (HitVertex(p, hitPart))
        hit = true;
    return hit;
}

BOOL CDrawLine::SetArrowHead(BOOL arrow) {
    return ReplaceAttribute(m_arrowHead, arrow);
}

BOOL CDrawLine::SetArrowTail(BOOL arrow) {
    return ReplaceAttribute(m_arrowTail, arrow);
}

void CDrawLine::CopyFrom(const CDrawLine& other) {
    CDrawObject::CopyFrom(other);
    m_arrowHead = other.m_arrowHead;
    m_arrowTail = other.m_arrowTail;
}

void CDrawLine::Draw(CDC* dc, const CZoomTransform* t, int) {
    CDoublePoint start, end;
    if (!dc || !GetDisplayEnds(&start, &end, t))
        return;
    // Width and arrow size follow the zoom for image-space objects; arrows are 6 units per zoom,
    // truncated.
    const double scale = DrawScale(t);
    const int width = TruncToInt(GetLineThickness() * scale);
    const double arrowSize = std::trunc(scale * 6.0);
    // The halo is the same line and arrows, wider and in the halo colour, drawn first so the real
    // line covers its middle.
    if (IsSelected()) {
        DrawArrowLine(dc, start, end, PS_SOLID, width + kHaloExtraWidth, kHaloColor, m_arrowHead,
                      m_arrowTail, arrowSize);
    }
    DrawArrowLine(dc, start, end, GetLineStyle(), width, GetLineColor(), m_arrowHead, m_arrowTail,
                  arrowSize);
    DrawPointHandles(dc, GetLineThickness(), t);
}

void CDrawLine::DrawArrowLine(CDC* dc, CDoublePoint start, CDoublePoint end, int style, int width,
                              COLORREF color, BOOL arrowAtStart, BOOL arrowAtEnd, double size) {
    if (!dc)
        return;
    CPen pen;
    // A geometric pen keeps dashed styles at widths over 1; the previous pen is restored at the
    // end.
    CreateGeometricPen(pen, style, width, color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(start.ToPoint());
    dc->LineTo(end.ToPoint());

    // s is the arrow scale, kept at 2/3 or more.
    const double s = std::max(size, 0.6666666666666666);
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A zero-length line has no direction, so it gets no arrows.
    if (length > 0.0) {
        const CDoublePoint u(dx / length, dy / length);
        const CDoublePoint across(-u.y, u.x);
        // Each arrow reaches 3s back along the line and 1.5s to each side, truncated. With size 6
        // on a line from (0, 0) to (100, 0), the end arrow has barbs from (82, 9) and (82, -9) to
        // (100, 0).
        const CDoublePoint back(std::trunc(3.0 * s * u.x), std::trunc(3.0 * s * u.y));
        const CDoublePoint barb(std::trunc(1.5 * s * across.x), std::trunc(1.5 * s * across.y));
        const auto arrow = [&](const CDoublePoint& tip, const CDoublePoint& base) {
            dc->MoveTo(CDoublePoint(base.x + barb.x, base.y + barb.y).ToPoint());
            dc->LineTo(tip.ToPoint());
            dc->MoveTo(CDoublePoint(base.x - barb.x, base.y - barb.y).ToPoint());
            dc->LineTo(tip.ToPoint());
        };
        if (arrowAtStart)
            arrow(start, CDoublePoint(start.x + back.x, start.y + back.y));
        if (arrowAtEnd)
            arrow(end, CDoublePoint(end.x - back.x, end.y - back.y));
    }
    dc->SelectObject(old);
}
