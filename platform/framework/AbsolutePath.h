#pragma once

// AbsoluteFilePath: the whole path of a file a user named, for every place a path enters the
// program. A path named relative to the folder the program was started in would otherwise
// name another file, or none, once it is written into a group file, a side file or an export
// made from elsewhere.

#include <QString>

// The path joined to the current folder when relative, with "." and ".." steps folded; an
// empty path stays empty.
QString AbsoluteFilePath(const QString& path);
