#pragma once

// CPlayGroupControlPanelBar: the control-panel bar of a play group's own frame, and the base of
// the record control-panel bar. It holds two owner-drawn buttons; its template (140) names no
// items for them and no command goes to them, so they stay without windows.

#include "views/panels/ControlPanelBar.h"
#include "views/panels/OwnerDrawButton.h"

class CPlayGroupControlPanelBar : public CControlPanelBar {
    DECLARE_DYNAMIC(CPlayGroupControlPanelBar)

protected:
    COwnerDrawButton m_buttons[2];
};
