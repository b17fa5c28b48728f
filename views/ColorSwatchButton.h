#pragma once

// CColorSwatchButton: an owner-drawn push button that shows a colour as a swatch on its face
// and lets the user choose another one in the colour chooser.

#include "platform/framework/Button.h"
#include "platform/wintypes/ColorRef.h"

class CColorSwatchButton : public CButton {
    DECLARE_DYNAMIC(CColorSwatchButton)

public:
    COLORREF GetColor() const { return m_color; }
    // Stores the colour and repaints the face.
    void SetColor(COLORREF color);
    // The colour chooser on the current colour: OK takes its choice, Cancel keeps the colour.
    // Returns the colour the button shows afterwards.
    COLORREF ChooseColor();

    // Where the swatch lies on a face of that rectangle: up one pixel, 4 in from the left and
    // top, 5 from the right and 3 from the bottom; one pixel right and down while pressed.
    static CRect SwatchRect(const CRect& face, bool pressed);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

private:
    COLORREF m_color = 0;
};
