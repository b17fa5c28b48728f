#pragma once

// CInstalledModules: the run-time modules an install puts beside the program (lib/reelmark
// next to bin) are registered in the user's registry at the program's first start there, as
// regsvr registers them for a build folder. A build folder has no such modules, so nothing
// changes for it.

#include <QString>

class CInstalledModules {
public:
    // programFolder is the folder the executable lies in.
    static void RegisterMissing(const QString& programFolder);
    // Where an install puts the modules for a program in programFolder.
    static QString ModuleFolder(const QString& programFolder);
};
