#pragma once

// Command icons and tips: what a toolbar button or menu item of a command id shows. The icon is
// the image the program's painter draws for the command's icon name (from the resource chain),
// or, for a name the painter does not draw, that freedesktop name in the desktop's icon theme,
// so that no theme or installed file stands in for the program's own pictures. The tip is the
// part after the line break of the command's string-table entry ("prompt\ntip"), else the
// whole entry.

#include "platform/wintypes/WinTypes.h"

#include <QIcon>
#include <QString>

#include <functional>

// Draws the icon of one of the program's own names; a null icon for any other name.
using IconPainter = std::function<QIcon(const QString& name)>;
void AfxSetIconPainter(IconPainter painter);

// The icon of the command, or a null icon when it has none.
QIcon AfxCommandIcon(UINT nID);
// The icon of a named icon resource ("BACKICON"), or a null icon when there is none.
QIcon AfxNamedIcon(const QString& resourceName);
// The command's tooltip, or empty text.
QString AfxCommandTip(UINT nID);
