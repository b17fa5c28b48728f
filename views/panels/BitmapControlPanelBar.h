#pragma once

// CBitmapControlPanelBar: the project frame's control panel, whose tabs write their names in
// the colour their code names: 0 red, 1 blue, 2 green, any other black, and whose picture
// button carries the panel's bitmap.

#include "views/panels/ControlPanelBar.h"

#include "platform/wintypes/ColorRef.h"

inline constexpr int kControlPanelPictureButton = 2204;
inline constexpr UINT kControlPanelPictureBitmap = 414;

class CBitmapControlPanelBar : public CControlPanelBar {
    DECLARE_DYNAMIC(CBitmapControlPanelBar)

public:
    static COLORREF TabTextColour(int colourCode);
    // Puts bitmap 414 on button 2204 and shows the button; nothing without either.
    void LoadButtonBitmap();

protected:
    void OnTabAdded(int tab) override;
};
