#pragma once

// Stands in for the desktop's opener while it lives: an "xdg-open" of its own comes first on
// the PATH, notes every file the program hands it and answers with exitCode (0: opened, else
// no handler), instead of starting a program. The paths come back in order.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class OpenedFiles {
public:
    explicit OpenedFiles(int exitCode = 0) : m_path(qgetenv("PATH")) {
        const QString log = m_folder.filePath(QStringLiteral("opened.log"));
        QFile opener(m_folder.filePath(QStringLiteral("xdg-open")));
        if (opener.open(QIODevice::WriteOnly)) {
            opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                             .arg(log)
                             .arg(exitCode)
                             .toUtf8());
            opener.close();
            opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_path);
    }
    ~OpenedFiles() { qputenv("PATH", m_path); }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // The files handed to the opener so far, in order.
    QStringList Paths() const {
        QFile log(m_folder.filePath(QStringLiteral("opened.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
};
