#pragma once

// SaveThroughTemporary: how the tracking files are saved. The content goes into a temporary
// file beside the destination, which replaces the destination in one step once it is
// complete, so that a save that fails leaves the old file whole.

#include <QString>

#include <functional>

class CFile;

enum class TemporarySave {
    Saved,
    NotCreated,  // the temporary file could not be made; nothing was written
    NotWritten,  // writing or replacing failed; the temporary file is gone again
};

// write fills the open file; false, or a file exception, makes the save fail.
TemporarySave SaveThroughTemporary(const QString& path, const std::function<bool(CFile&)>& write);
