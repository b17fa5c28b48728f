#pragma once

// Makes folder (made when missing) the program's current one, as a user's program moves from
// folder to folder between opening, saving and opening again: a file written or read by a
// relative name must still be the one the user meant.

#include <QDir>
#include <QString>

inline bool EnterFolder(const QString& folder) {
    return QDir().mkpath(folder) && QDir::setCurrent(folder);
}
