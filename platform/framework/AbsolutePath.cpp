/*
 * Turns a user-named path into an absolute, cleaned path; empty stays empty.
 */
#include "platform/framework/AbsolutePath.h"

#include <QDir>
#include <QFileInfo>

QString AbsoluteFilePath(const QString& path) {
    return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
