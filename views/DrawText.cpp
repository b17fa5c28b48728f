/*
 * Draws a text object as one line of GDI text that starts at point 0 and is turned by the
 * escapement, in tenths of a degree. Draw renders it through DrawTextAt and WriteText. It then
 * stores the point where the text ended as point 1, so after each draw point 1 follows the drawn
 * text. GetTextBox and HitTest build the text's box from the base line between the two points and
 * the stored height. SetFont keeps the font attributes and the GDI font together; its drawOnly
 * form rebuilds only the GDI font at a zoomed height and leaves the stored attributes alone.
 */
#include "views/DrawText.h"

#include "platform/framework/Archive.h"
#include "platform/framework/DC.h"
#include "views/DrawGeometry.h"
#include "views/ZoomTransform.h"

#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(CDrawText, CDrawObject, VERSIONABLE_SCHEMA | CDrawObject::kSchema)

CDrawText::CDrawText() {
    // Text starts unfilled, and Draw passes the filled flag as the opaque-background choice, so a
    // new text is drawn on a transparent background.
    m_type = kType;
    SetFilled(FALSE);
}

// Loading reads the fields in exactly the order storing writes them, after the base object's data,
// so a change to one list must be made to the other.
void CDrawText::Serialize(CArchive& ar) {
    CDrawObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_text << m_height << m_escapement << m_bold << m_italic << m_underline << m_faceName;
    } else {
        QString text;
        QString face;
        int height = 0, escapement = 0;
        BOOL bold = 0, italic = 0, underline = 0;
        ar >> text >> height >> escapement >> bold >> italic >> underline >> face;
        m_text = text;
        // Turns of more than a full circle say nothing more; a whole turn is 3600 tenths.
        SetFont(face, StoredExtent(height), escapement % 3600, bold, italic, underline, FALSE);
        // SetFont may mark the object modified while it applies the loaded font, so the flag is
        // cleared last and a freshly loaded object starts unmodified.
        SetModified(FALSE);
    }
}

// The snap is applied before the range check, and an index outside the points does nothing.
void CDrawText::MovePoint(int index, CDoublePoint p, BOOL snap) {
    if (snap)
        p = Snap(p);
    if (index < 0 || index >= GetPointCount())
        return;
    // Dragging point 1 does not move it but turns the text. The angle from point 0 to the dragged
    // point is scaled by kTenthDegreesPerRadianDown, converted with TruncToInt and stored as the
    // escapement. The next Draw writes point 1 back at the text's end.
    if (index == 1) {
        const CDoublePoint anchor = GetPoint(0, FALSE);
        const double tenths =
            std::atan2(p.y - anchor.y, p.x - anchor.x) * DrawGeometry::kTenthDegreesPerRadianDown;
        m_escapement = TruncToInt(tenths);
        SetModified(TRUE);
        return;
    }
    CDrawObject::MovePoint(index, p, FALSE);
}

// The first corner is point 0, and the second is point 1 pushed the text height off the base line
// along its normal. With a = (0, 0), b = (100, 0) and a height of 20, the normal is (0, 1) and the
// second corner is (100, 20). A zero-length base line uses the normal (0, 1). Either out may be
// null, and fewer than two points gives FALSE.
BOOL CDrawText::GetTextBox(CDoublePoint* first, CDoublePoint* second) const {
    if (GetPointCount() < 2)
        return FALSE;
    const CDoublePoint a = GetPoint(0, FALSE);
    const CDoublePoint b = GetPoint(1, FALSE);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double height = std::abs(static_cast<double>(m_height));
    // Below the base line, in the text's own turning: (dx, dy) turned a quarter clockwise on
    // screen.
    const double nx = length > 0.0 ? -dy / length : 0.0;
    const double ny = length > 0.0 ? dx / length : 1.0;
    if (first)
        *first = a;
    if (second)
        *second = {b.x + nx * height, b.y + ny * height};
    return TRUE;
}

// Tests the turned text box first and then the vertices. HitVertex is asked even after a body hit
// and gets the same hitPart.
BOOL CDrawText::HitTest(CDoublePoint p, int* hitPart) {
    ResetHit(hitPart);
    if (!GetTextBox(nullptr, nullptr))
        return FALSE;
    const CDoublePoint a = GetPoint(0, FALSE);
    const CDoublePoint b = GetPoint(1, FALSE);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    bool hit = false;
    if (length > 0.0) {
        // along is p's distance along the base line from point 0, and below is its distance along
        // the same normal GetTextBox uses. For a = (0, 0), b = (100, 0), height 20 and p = (50,
        // 10), along is 50 and below is 10, which is inside the box. A zero-length base line never
        // hits the body.
        const double along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length;
        const double below = ((p.y - a.y) * dx - (p.x - a.x) * dy) / length;
        const double height = std::abs(static_cast<double>(m_height));
        if (along >= 0.0 && along <= length && below >= 0.0 && below <= height) {
            hit = true;
            if (hitPart)
                *hitPart = kHitBody;
        }
    }
    if (HitVertex(p, hitPart))
        hit = true;
    return hit;
}

void CDrawText::SetText(const QString& text) {
    ReplaceAttribute(m_text, text);
}

// With drawOnly FALSE the attributes are stored and the GDI font is rebuilt from them. With
// drawOnly TRUE only the GDI font is made, for a drawing pass at a scaled height.
void CDrawText::SetFont(const QString& face, int height, int escapement, BOOL bold, BOOL italic,
                        BOOL underline, BOOL drawOnly) {
    if (drawOnly) {
        // An existing font whose height and escapement already match is kept, so repeated draws at
        // one zoom do not rebuild it; face and style are not compared on this path.
        if (m_font.GetSafeHandle()) {
            LOGFONT current;
            m_font.GetLogFont(&current);
            if (current.lfHeight == height && current.lfEscapement == escapement)
                return;
        }
        CreateFontFrom(face, height, escapement, bold, italic, underline);
        return;
    }
    const bool changed = m_faceName != face || m_height != height || m_escapement != escapement ||
                         m_bold != bold || m_italic != italic || m_underline != underline;
    m_faceName = face;
    m_height = height;
    m_escapement = escapement;
    m_bold = bold;
    m_italic = italic;
    m_underline = underline;
    // Modification is reported only when a font already existed, so the first SetFont of a new or
    // loading object does not mark it.
    if (changed && m_font.GetSafeHandle())
        SetModified(TRUE);
    CreateFontFrom(face, height, escapement, bold, italic, underline);
}

void CDrawText::CreateFontFrom(const QString& face, int height, int escapement, BOOL bold,
                               BOOL italic, BOOL underline) {
    m_font.DeleteObject();
    // In GDI, weight 0 takes the face's default weight and width 0 lets the font mapper choose the
    // width.
    m_font.CreateFont(height, 0, escapement, 0, bold ? kBoldWeight : 0, italic ? 1 : 0,
                      underline ? 1 : 0, 0, 0, 0, 0, 0, 0, face);
}

BOOL CDrawText::GetAnchorPoints(CDoublePoint* first, CDoublePoint* second,
                                const CZoomTransform* t) const {
    if (GetPointCount() < 1)
        return FALSE;
    if (first)
        *first = GetDisplayPoint(0, t, TRUE);
    if (second)
        *second = GetDisplayPoint(1, t, TRUE);
    return TRUE;
}

// Uses fontSource's stored face, escapement and style with the given height, so the zoomed height
// reaches only the GDI font and m_height stays unscaled. Returns where the text ended, or at
// itself when dc or fontSource is null.
CDoublePoint CDrawText::DrawTextAt(CDC* dc, CDrawText* fontSource, CDoublePoint at,
                                   const QString& text, COLORREF textColor, COLORREF bkColor,
                                   BOOL opaqueBackground, int height) {
    if (!dc || !fontSource)
        return at;
    fontSource->SetFont(fontSource->m_faceName, height, fontSource->m_escapement,
                        fontSource->m_bold, fontSource->m_italic, fontSource->m_underline, TRUE);
    return WriteText(dc, fontSource->m_font, at, text, textColor, bkColor, opaqueBackground);
}

// Builds the caller's font from the given attributes, replacing whatever it held, and writes with
// it the way DrawTextAt does.
CDoublePoint CDrawText::DrawTextWithFont(CDC* dc, CFont& font, CDoublePoint at, const QString& text,
                                         const QString& face, int height, int escapement, BOOL bold,
                                         BOOL italic, BOOL underline, COLORREF textColor,
                                         COLORREF bkColor, BOOL opaqueBackground) {
    if (!dc)
        return at;
    font.DeleteObject();
    font.CreateFont(height, 0, escapement, 0, bold ? kBoldWeight : 0, italic ? 1 : 0,
                    underline ? 1 : 0, 0, 0, 0, 0, 0, 0, face);
    return WriteText(dc, font, at, text, textColor, bkColor, opaqueBackground);
}

CDoublePoint CDrawText::WriteText(CDC* dc, CFont& font, CDoublePoint at, const QString& text,
                                  COLORREF textColor, COLORREF bkColor, BOOL opaqueBackground) {
    dc->SetTextColor(textColor);
    dc->SetBkColor(bkColor);
    dc->SetBkMode(opaqueBackground ? OPAQUE : TRANSPARENT);
    CFont* oldFont = dc->SelectObject(&font);
    dc->MoveTo(at.ToPoint());
    // TA_UPDATECP makes ExtTextOut write at the current position set by MoveTo and advance it past
    // the text, which is how the end point is read back. The old alignment and font are restored
    // before returning.
    const UINT oldAlign = dc->SetTextAlign(TA_UPDATECP);
    dc->ExtTextOut(0, 0, 0, nullptr, text);
    const CPoint end = dc->GetCurrentPosition();
    dc->SetTextAlign(oldAlign);
    if (oldFont)
        dc->SelectObject(oldFont);
    return {static_cast<double>(end.x), static_cast<double>(end.y)};
}

void CDrawText::Draw(CDC* dc, const CZoomTransform* t, int) {
    CDoublePoint start;
    if (!dc || !GetAnchorPoints(&start, nullptr, t))
        return;
    const double scale = DrawScale(t);
    // The font height follows the zoom: a stored height of 20 at a scale of 1.5 is drawn at 30.
    CDoublePoint end = DrawTextAt(dc, this, start, m_text, GetTextColor(), GetFillColor(),
                                  GetFilled(), TruncToInt(m_height * scale));
    if (IsSelected()) {
        // The selection halo is a line along the base, from the start to the drawn end.
        CPen pen(PS_SOLID, kHaloExtraWidth, kHaloColor);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(start.ToPoint());
        dc->LineTo(end.ToPoint());
        dc->SelectObject(old);
    }
    // In image space the drawn end is mapped through t with MapPointRounded before it becomes
    // point 1.
    if (IsImageSpace())
        end = MapPointRounded(end, t);
    SetPoint(1, end, FALSE, TRUE);
    DrawPointHandles(dc, GetLineThickness(), t);
}

void CDrawText::GetFont(QString* face, int* height, int* escapement, int* bold, int* italic,
                        int* underline) const {
    if (face)
        *face = m_faceName;
    if (height)
        *height = m_height;
    if (escapement)
        *escapement = m_escapement;
    if (bold)
        *bold = m_bold;
    if (italic)
        *italic = m_italic;
    if (underline)
        *underline = m_underline;
}

// Always marks the copy modified, even when the font attributes were already equal.
void CDrawText::CopyFrom(const CDrawText& other) {
    CDrawObject::CopyFrom(other);
    m_text = other.m_text;
    SetFont(other.m_faceName, other.m_height, other.m_escapement, other.m_bold, other.m_italic,
            other.m_underline, FALSE);
    SetModified(TRUE);
}
