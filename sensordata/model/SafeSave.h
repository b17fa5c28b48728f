#pragma once

// SaveThroughTemporary: writes a file under a temporary name in its target folder and renames
// it over the target only when every byte was written, so a failed save leaves the old file as
// it was and no partial file behind.

#include <QString>

#include <functional>

class CFile;

enum class TemporarySave {
    Saved,
    NotCreated,  // the temporary file could not be made; nothing was written
    NotWritten,  // writing or replacing failed; the temporary file is gone again
};

// write gets the open temporary file and reports failure by throwing (CException or
// std::exception) or by returning false. Saved when the target now holds what write wrote.
TemporarySave SaveThroughTemporaryFile(const QString& path,
                                       const std::function<bool(CFile&)>& write);

// The same, for callers that need not tell why a save failed.
bool SaveThroughTemporary(const QString& path, const std::function<bool(CFile&)>& write);
