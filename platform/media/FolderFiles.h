#pragma once

// The files of one folder with their identities, from one pass over the folder: what a
// numbered image sequence is found in, and what it registers as held (see OpenFileRegistry.h).

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// A file's device and inode numbers, as stat gives them.
using FileIdentity = std::pair<uint64_t, uint64_t>;

struct FolderFile {
    QString name;
    std::optional<FileIdentity> identity;  // none when the file could not be asked
};

// The files of folder as QDir::Files | QDir::Hidden lists them (regular files and links to
// them, hidden ones too), in the listing's order. On the local file systems whose listings give
// the inode numbers that stat gives, and where nothing is mounted on an entry of the folder,
// the identities come from the listing itself; elsewhere each file is asked.
std::vector<FolderFile> ListFolderFiles(const QString& folder);
