#pragma once

// SaveTrackingFile: how the tracking files are saved. The content goes into a temporary
// file beside the destination, which replaces the destination in one step once it is
// complete, so that a save that fails leaves the old file whole. Its name stays apart from the
// sensor data's save of the same shape: both are linked into one program.

#include <QString>

#include <functional>

class CFile;

enum class TemporarySave {
    Saved,
    NotCreated,  // the temporary file could not be made; nothing was written
    NotWritten,  // writing or replacing failed; the temporary file is gone again
};

// write fills the open file; false, or a file exception, makes the save fail.
TemporarySave SaveTrackingFile(const QString& path, const std::function<bool(CFile&)>& write);
