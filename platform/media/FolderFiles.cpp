#include "platform/media/FolderFiles.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// File systems whose entries carry the inode number that stat gives for the file, which lies
// on the folder's own device.
bool ListingGivesIdentities(int folderFd) {
    struct statfs fs {};
    if (::fstatfs(folderFd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
            return true;
        default:
            return false;
    }
}

// A mount point as /proc/self/mountinfo spells it, with its escapes ("\040" for a space) undone.
std::string Unescaped(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            out.push_back(static_cast<char>(std::strtol(digits.c_str(), nullptr, 8)));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

// Whether something is mounted on an entry of the folder: the listing then gives the inode
// hidden under the mount, not the file seen through the entry's name.
bool HasMountOnEntry(const QByteArray& folder) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.constData(), nullptr),
                                                           &std::free);
    if (!real)
        return true;
    const std::string own(real.get());
    std::ifstream mounts("/proc/self/mountinfo");
    if (!mounts)
        return true;
    std::string line;
    while (std::getline(mounts, line)) {
        // The fifth field is where the mount is.
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 5; ++i)
            fields >> field;
        const std::string point = Unescaped(field);
        const size_t slash = point.rfind('/');
        if (slash != std::string::npos && point.size() > 1 &&
            point.substr(0, slash == 0 ? 1 : slash) == own)
            return true;
    }
    return false;
}

}  // namespace

std::vector<FolderFile> ListFolderFiles(const QString& folder) {
    std::vector<FolderFile> files;
    const QByteArray native = QFile::encodeName(folder);
    const auto close = [](DIR* d) { ::closedir(d); };
    const std::unique_ptr<DIR, decltype(close)> dir(::opendir(native.constData()), close);
    if (!dir)
        return files;
    const int fd = ::dirfd(dir.get());
    struct stat own {};
    const bool fromListing =
        ::fstat(fd, &own) == 0 && ListingGivesIdentities(fd) && !HasMountOnEntry(native);
    const QByteArray prefix = native.endsWith('/') ? native : native + '/';
    while (const dirent* entry = ::readdir(dir.get())) {
        const auto type = entry->d_type;
        if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN)
            continue;
        FolderFile file{QFile::decodeName(entry->d_name), std::nullopt};
        if (type == DT_REG && fromListing) {
            file.identity = FileIdentity{uint64_t(own.st_dev), uint64_t(entry->d_ino)};
        } else {
            // A link counts as the file it leads to; a broken one, or one to anything but a
            // file, is left out.
            struct stat info {};
            const bool found = ::stat((prefix + entry->d_name).constData(), &info) == 0;
            if (type != DT_REG && (!found || !S_ISREG(info.st_mode)))
                continue;
            if (found)
                file.identity = FileIdentity{uint64_t(info.st_dev), uint64_t(info.st_ino)};
        }
        files.push_back(std::move(file));
    }
    return files;
}
