/*
 * Saves through a sibling file named path plus ".saving": write fills it, and only a complete
 * write is closed and renamed onto path. On any failure the temporary file is aborted and removed.
 * The result tells whether that file was never created or the save failed later.
 */
#include "tracking/SaveTrackingFile.h"

#include "platform/framework/File.h"
#include "platform/framework/FileException.h"
#include "platform/framework/InvalidArgException.h"

#include <QFile>

#include <cstdio>

TemporarySave SaveTrackingFile(const QString& path, const std::function<bool(CFile&)>& write) {
    const QString temporary = path + QStringLiteral(".saving");
    CFile file;
    if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return TemporarySave::NotCreated;
    bool written = false;
    try {
        written = write(file);
        if (written)
            file.Close();
    } catch (const CFileException&) {
        written = false;
    } catch (const CInvalidArgException&) {
        written = false;
    }
    if (!written)
        file.Abort();
    // The rename is tried only after a write that returned true and a close.
    written = written && std::rename(QFile::encodeName(temporary).constData(),
                                     QFile::encodeName(path).constData()) == 0;
    if (!written) {
        QFile::remove(temporary);
        return TemporarySave::NotWritten;
    }
    return TemporarySave::Saved;
}
