/*
 * Gives the control panel bar coloured tab captions and a picture button. The base class calls
 * OnTabAdded when AddPage inserts a tab; OnTabAdded turns the tab's stored colour code into a
 * COLORREF and sets that colour on the underlying QTabBar. LoadButtonBitmap puts a bitmap resource
 * on the picture button as an icon the size of the image.
 */
#include "views/panels/BitmapControlPanelBar.h"

#include "platform/framework/ResourceChain.h"

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QTabBar>

IMPLEMENT_DYNAMIC(CBitmapControlPanelBar, CControlPanelBar)

COLORREF CBitmapControlPanelBar::TabTextColour(int colourCode) {
    switch (colourCode) {
        case 0:
            return RGB(255, 0, 0);
        case 1:
            return RGB(0, 0, 255);
        case 2:
            return RGB(0, 200, 0);
        default:
            return RGB(0, 0, 0);
    }
}

void CBitmapControlPanelBar::OnTabAdded(int tab) {
    // Without a QTabBar behind the tab control, the tab keeps its default text colour.
    auto* tabs = qobject_cast<QTabBar*>(m_tabCtrl.GetQWidget());
    if (!tabs)
        return;
    const COLORREF colour = TabTextColour(GetTabColourCode(tab));
    // The COLORREF is split into its channels because QColor takes them separately.
    tabs->setTabTextColor(tab, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
}

void CBitmapControlPanelBar::LoadButtonBitmap() {
    CWnd* control = GetDlgItem(kControlPanelPictureButton);
    auto* button = control ? qobject_cast<QAbstractButton*>(control->GetQWidget()) : nullptr;
    const QImage bitmap = CResourceChain::LoadBitmap(kControlPanelPictureBitmap);
    if (!button || bitmap.isNull())
        return;
    // Its transparent parts let the button's face show through.
    button->setIcon(QIcon(QPixmap::fromImage(bitmap)));
    button->setIconSize(bitmap.size());
    control->ShowWindow(SW_SHOW);
}
