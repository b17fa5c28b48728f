/*
 * Registers CPlayGroupControlPanelBar's runtime class, with CControlPanelBar as its base.
 */
#include "views/panels/PlayGroupControlPanelBar.h"

IMPLEMENT_DYNAMIC(CPlayGroupControlPanelBar, CControlPanelBar)
