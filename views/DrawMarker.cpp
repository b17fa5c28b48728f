/*
 * Draws marker symbols with GDI lines. The colour overloads make a solid pen, select it, draw the
 * strokes and put the previous pen back, while DrawMarkerStrokes draws with whatever pen is
 * already selected.
 */
#include "views/DrawMarker.h"

#include "platform/framework/DC.h"
#include "platform/framework/GdiConstants.h"
#include "platform/framework/Pen.h"

#include <algorithm>

void DrawMarkerStrokes(CDC* dc, int x, int y, int shape, int halfSize) {
    // Clamping the centre to 2^28 and the half size to kMaxMarkerSize keeps x ± d and y ± d inside
    // int.
    constexpr int kFar = 1 << 28;
    x = std::clamp(x, -kFar, kFar);
    y = std::clamp(y, -kFar, kFar);
    // A negative half size is kept and mirrors the strokes.
    const int d = std::clamp(halfSize, -kMaxMarkerSize, kMaxMarkerSize);
    switch (shape) {
        case 1:
            dc->MoveTo(x - d, y - d);
            dc->LineTo(x + d, y + d);
            dc->MoveTo(x + d, y - d);
            dc->LineTo(x - d, y + d);
            break;
        // Triangle with its apex d above the centre, since window y grows downward.
        case 2:
            dc->MoveTo(x, y - d);
            dc->LineTo(x + d, y + d);
            dc->LineTo(x - d, y + d);
            dc->LineTo(x, y - d);
            break;
        case 3:
            dc->MoveTo(x - d, y - d);
            dc->LineTo(x + d, y - d);
            dc->LineTo(x + d, y + d);
            dc->LineTo(x - d, y + d);
            dc->LineTo(x - d, y - d);
            break;
        // Equal start and end points make Arc draw the full circle without filling it.
        case 4:
            dc->Arc(x - d, y - d, x + d, y + d, x - d, y - d, x - d, y - d);
            break;
        default:
            dc->MoveTo(x - d, y);
            dc->LineTo(x + d, y);
            dc->MoveTo(x, y - d);
            dc->LineTo(x, y + d);
            break;
    }
}

void DrawMarker(CDC* dc, int x, int y, int red, int green, int blue, int shape, int halfSize,
                int penWidth, int) {
    if (!dc)
        return;
    // The pen width is capped at the same limit as the size.
    CPen pen(PS_SOLID, std::min(penWidth, kMaxMarkerSize), RGB(red, green, blue));
    CPen* previous = dc->SelectObject(&pen);
    DrawMarkerStrokes(dc, x, y, shape, halfSize);
    dc->SelectObject(previous);
}

void DrawMarker(CDC* dc, int x, int y, COLORREF colour, int shape, int halfSize, int penWidth) {
    DrawMarker(dc, x, y, GetRValue(colour), GetGValue(colour), GetBValue(colour), shape, halfSize,
               penWidth);
}
