#include "platform/media/OpenFileRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Identity = FileIdentity;

struct Holder {
    int count = 0;
    std::optional<Identity> identity;  // as the file was when first registered
};

std::mutex s_mutex;

// Never destroyed: a reader held by a static object lets go of its file at exit, after the
// statics made later than it are gone.
QHash<QString, Holder>& Holders() {
    static auto* holders = new QHash<QString, Holder>;
    return *holders;
}

QHash<Identity, int>& Identities() {
    static auto* identities = new QHash<Identity, int>;
    return *identities;
}

QString Key(const QString& path) {
    return QDir::cleanPath(QFileInfo(QString(path).replace('\\', '/')).absoluteFilePath());
}

std::optional<Identity> IdentityOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Identity{uint64_t(info.st_dev), uint64_t(info.st_ino)};
}

struct Entry {
    QString key;
    std::optional<Identity> identity;
};

Entry MakeEntry(const QString& path) {
    Entry entry{Key(path), {}};
    entry.identity = IdentityOf(entry.key);
    return entry;
}

void AddEntry(const Entry& entry) {
    Holder& holder = Holders()[entry.key];
    if (holder.count++ == 0 && entry.identity) {
        holder.identity = entry.identity;
        ++Identities()[*entry.identity];
    }
}

void RemoveKey(const QString& key) {
    auto it = Holders().find(key);
    if (it == Holders().end())
        return;
    if (--it->count > 0)
        return;
    if (it->identity) {
        auto id = Identities().find(*it->identity);
        if (id != Identities().end() && --id.value() <= 0)
            Identities().erase(id);
    }
    Holders().erase(it);
}

// Files registered together (a sequence's thousands). They go into the tables above, in the
// order they were registered, only when someone asks whether a file is held or registers
// another one: a set opened and let go with no question in between costs no table work.
struct HeldSet {
    std::vector<HeldFile> files;  // paths made keys once entered
    bool entered = false;
};

int s_nextSet = 0;

std::map<int, HeldSet>& Sets() {
    static auto* sets = new std::map<int, HeldSet>;
    return *sets;
}

void EnterSets() {
    for (auto& [number, set] : Sets()) {
        if (set.entered)
            continue;
        Holders().reserve(Holders().size() + static_cast<qsizetype>(set.files.size()));
        for (HeldFile& file : set.files) {
            file.path = Key(file.path);
            AddEntry({file.path, file.identity});
        }
        set.entered = true;
    }
}

}  // namespace

void COpenFileRegistry::Add(const QString& path) {
    const Entry entry = MakeEntry(path);
    std::lock_guard lock(s_mutex);
    EnterSets();
    AddEntry(entry);
}

void COpenFileRegistry::Remove(const QString& path) {
    const QString key = Key(path);
    std::lock_guard lock(s_mutex);
    RemoveKey(key);
}

int COpenFileRegistry::AddSet(std::vector<HeldFile> files) {
    // The spelling of a relative path depends on the working folder of now.
    for (HeldFile& file : files) {
        if (!file.path.startsWith('/'))
            file.path = Key(file.path);
    }
    std::lock_guard lock(s_mutex);
    const int number = s_nextSet++;
    Sets().emplace(number, HeldSet{std::move(files), false});
    return number;
}

void COpenFileRegistry::RemoveSet(int set) {
    std::lock_guard lock(s_mutex);
    const auto it = Sets().find(set);
    if (it == Sets().end())
        return;
    if (it->second.entered) {
        for (const HeldFile& file : it->second.files)
            RemoveKey(file.path);
    }
    Sets().erase(it);
}

bool COpenFileRegistry::IsOpen(const QString& path) {
    const Entry entry = MakeEntry(path);
    std::lock_guard lock(s_mutex);
    EnterSets();
    return Holders().contains(entry.key) ||
           (entry.identity && Identities().contains(*entry.identity));
}

QStringList COpenFileRegistry::HeldPaths() {
    std::lock_guard lock(s_mutex);
    EnterSets();
    return Holders().keys();
}

COpenFileEntry::COpenFileEntry(const QString& path) : m_path(path) {
    COpenFileRegistry::Add(m_path);
    // Never waits: a file another process holds exclusively is still read, only unlocked.
    m_lockFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_lockFd >= 0 && ::flock(m_lockFd, LOCK_SH | LOCK_NB) != 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

COpenFileEntry::~COpenFileEntry() {
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    COpenFileRegistry::Remove(m_path);
}
