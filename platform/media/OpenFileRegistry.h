#pragma once

// COpenFileRegistry: the files that the program's readers hold open in this process, so that a
// save can refuse to overwrite a recording that is still being read. Each reader registers its
// path while it holds the file; a path opened twice stays registered until both let go. A file
// is known by its name and by its identity (device and inode) as it was when registered, so a
// hard link or another spelling of a held file counts as held too.
// Safe to use from any thread.

#include "platform/media/FolderFiles.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A file to hold, with its identity as taken when it was found (none: it could not be).
struct HeldFile {
    QString path;
    std::optional<FileIdentity> identity;
};

class COpenFileRegistry {
public:
    // Counts one more holder of path (compared by its absolute, cleaned form).
    static void Add(const QString& path);
    // Drops one holder; a path nobody holds any longer leaves the registry.
    static void Remove(const QString& path);
    // Registers files as one set, with the identities given (none is asked again), and
    // returns the set's number for RemoveSet. Each file counts as one more holder.
    static int AddSet(std::vector<HeldFile> files);
    static void RemoveSet(int set);
    // True while at least one reader holds path, or the file path names is one a reader holds.
    static bool IsOpen(const QString& path);
    // Every path held now, in absolute, cleaned form.
    static QStringList HeldPaths();
};

// Registers a path for the lifetime of the object, and holds a shared advisory lock on the file
// meanwhile, so that other processes that probe for one see it in use too.
class COpenFileEntry {
public:
    explicit COpenFileEntry(const QString& path);
    ~COpenFileEntry();
    COpenFileEntry(const COpenFileEntry&) = delete;
    COpenFileEntry& operator=(const COpenFileEntry&) = delete;

private:
    QString m_path;
    int m_lockFd = -1;
};

// Registers a set of files (a numbered sequence's, as the listing of their folder found them)
// for the lifetime of the object.
class COpenFileEntries {
public:
    explicit COpenFileEntries(std::vector<HeldFile> files)
        : m_set(COpenFileRegistry::AddSet(std::move(files))) {}
    ~COpenFileEntries() { COpenFileRegistry::RemoveSet(m_set); }
    COpenFileEntries(const COpenFileEntries&) = delete;
    COpenFileEntries& operator=(const COpenFileEntries&) = delete;

private:
    int m_set;
};
