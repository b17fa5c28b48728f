#pragma once

// FullFileSystem: a folder on a file system with no room left, made without privileges. A
// helper process mounts a small tmpfs over an empty folder of the caller's inside a user and
// mount namespace of its own (unshare -rm); the caller reaches that tmpfs through the helper's
// root (/proc/<pid>/root/...). The tmpfs goes with the helper when the object does.

#include <QProcess>
#include <QString>

class FullFileSystem {
public:
    // mountPoint: an existing empty folder; bytes: the size of the file system.
    explicit FullFileSystem(const QString& mountPoint, int bytes = 1 << 20);
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    // Empty when no file system could be made; Error() says why.
    const QString& Folder() const { return m_folder; }
    const QString& Error() const { return m_error; }

    // Takes what room is left with the file ".filler", less roomLeft bytes (whole pages);
    // false (with Error()) when, with no room to be left, a write still fits afterwards.
    bool Fill(qint64 roomLeft = 0);

private:
    QProcess m_helper;
    QString m_folder;
    QString m_error;
};
