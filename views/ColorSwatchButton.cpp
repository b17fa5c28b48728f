/*
 * Paints an owner-drawn button face with the stored colour in an inset swatch, and changes that
 * colour through the framework's colour prompt. SetColor is the only writer of m_color here, so
 * ChooseColor and outside callers both repaint through it; DrawItem reads the member each time the
 * framework asks for a paint.
 */
#include "views/ColorSwatchButton.h"

#include "platform/framework/DC.h"
#include "platform/framework/GdiConstants.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/SysColor.h"

#include <QWidget>

IMPLEMENT_DYNAMIC(CColorSwatchButton, CButton)

void CColorSwatchButton::SetColor(COLORREF color) {
    m_color = color;
    // Before the window exists there is nothing to repaint; the colour is kept for the first
    // paint. FALSE skips erasing, since DrawItem fills the whole face itself.
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

COLORREF CColorSwatchButton::ChooseColor() {
    ColorPrompt prompt;
    prompt.initial = m_color;
    prompt.owner = GetQWidget();
    // An empty optional means the prompt was cancelled, so m_color stays as it was.
    if (const std::optional<COLORREF> chosen = AfxPrompter().ChooseColor(prompt))
        SetColor(*chosen);
    return m_color;
}

CRect CColorSwatchButton::SwatchRect(const CRect& face, bool pressed) {
    // For a face (0,0,40,20) this gives (4,3,35,16); pressed, it becomes (5,4,36,17).
    CRect swatch(face.left + 4, face.top + 4 - 1, face.right - 5, face.bottom - 3 - 1);
    if (pressed)
        swatch.OffsetRect(1, 1);
    return swatch;
}

void CColorSwatchButton::DrawItem(LPDRAWITEMSTRUCT item) {
    if (!item || !item->pDC)
        return;
    CDC* dc = item->pDC;
    const CRect face = item->rcItem;
    const bool pressed = item->itemState & ODS_SELECTED;
    // The push-button frame: raised, or flat and sunk while pressed.
    dc->FillSolidRect(face, GetSysColor(COLOR_BTNFACE));
    if (pressed)
        dc->Draw3dRect(face, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    else
        dc->Draw3dRect(face, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    dc->FillSolidRect(SwatchRect(face, pressed), m_color);
    if (pressed) {
        CRect inner = face;
        inner.DeflateRect(1, 1);
        dc->Draw3dRect(inner, RGB(128, 128, 128), RGB(128, 128, 128));
    }
    // With focus, a black frame replaces the outer 3D edge and a dotted rectangle sits 4 pixels
    // inside.
    if (item->itemState & ODS_FOCUS) {
        dc->Draw3dRect(face, RGB(0, 0, 0), RGB(0, 0, 0));
        CRect focus = face;
        focus.DeflateRect(4, 4);
        dc->DrawFocusRect(focus);
    }
}
