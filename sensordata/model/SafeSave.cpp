/*
 * Saves by replacing the target with a rename. A hidden temporary name is reserved beside the
 * target, the caller's writer fills it through a CFile, and the file is then renamed over the
 * target. Any failure after the name is reserved removes the temporary file again. The result
 * tells apart the case where nothing could be created from the case where writing or replacing
 * failed.
 */
#include "sensordata/model/SafeSave.h"

#include "platform/framework/Exception.h"
#include "platform/framework/File.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <exception>

TemporarySave SaveThroughTemporaryFile(const QString& path,
                                       const std::function<bool(CFile&)>& write) {
    const QFileInfo target(path);
    // An empty file name, or a path that names a folder, cannot be replaced by a file.
    if (target.fileName().isEmpty() || target.isDir())
        return TemporarySave::NotCreated;
    QString temporary;
    {
        // The temporary file sits in the target's own folder so the final rename stays on one file
        // system; the leading dot hides it on Unix-like systems.
        QTemporaryFile reserve(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
        // The file must outlive this block, whose end closes the handle before CFile reopens the
        // file by name.
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return TemporarySave::NotCreated;
        temporary = reserve.fileName();
    }
    // A new file gets the usual permissions, a replaced one keeps its own (the reserved name was
    // made for the owner only).
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile::permissions(path)
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
    bool written = false;
    try {
        CFile file;
        if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
            QFile::remove(temporary);
            return TemporarySave::NotCreated;
        }
        written = write(file);
        file.Close();
    } catch (const CException&) {
        written = false;
    } catch (const std::exception&) {
        written = false;
    }
    if (written) {
        QFile::setPermissions(temporary, permissions);
        // The rename is the only step that changes the target, so before it the old file is
        // untouched.
        written = std::rename(QFile::encodeName(temporary).constData(),
                              QFile::encodeName(path).constData()) == 0;
    }
    if (!written) {
        QFile::remove(temporary);
        return TemporarySave::NotWritten;
    }
    return TemporarySave::Saved;
}

bool SaveThroughTemporary(const QString& path, const std::function<bool(CFile&)>& write) {
    return SaveThroughTemporaryFile(path, write) == TemporarySave::Saved;
}
