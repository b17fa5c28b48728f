/*
 * Keeps one registry file as a tree in memory, applying every edit and also recording it as a
 * change. The tree loads on first use. Refresh reloads it when the file's stat stamp differs and
 * replays the pending changes on top. Save rereads the file under a lock file, replays the
 * changes, writes the result through QSaveFile and empties the change list. Edits saved by other
 * processes are therefore merged, with this object's changes applied last.
 */
#include "platform/registry/Hive.h"

#include "platform/registry/RegText.h"
#include "platform/wintypes/WinError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace {

// Long enough for another process to finish a save; the lock of a process that died is taken
// over at once (QLockFile checks whether its owner still runs).
constexpr int kLockWaitMs = 10000;

}  // namespace

CHive::CHive(QString filePath, QString rootName)
    : m_path(std::move(filePath)),
      m_rootName(std::move(rootName)),
      m_root(std::make_unique<CRegNode>(m_rootName)) {}

CRegNode* CHive::Root() {
    // The flag is set before reading, so a file that cannot be opened is not retried on every
    // call.
    if (!m_loaded) {
        m_loaded = true;
        ReadFile(m_root.get(), &m_stamp);
    }
    return m_root.get();
}

void CHive::Refresh() {
    // There is nothing to merge before the first load or while the file is unchanged.
    if (!m_loaded || StampOf(m_path) == m_stamp)
        return;
    auto fresh = std::make_unique<CRegNode>(m_rootName);
    Stamp stamp;
    // An unreadable file keeps the current tree and stamp, so the next Refresh tries again.
    if (!ReadFile(fresh.get(), &stamp))
        return;
    for (const Change& change : m_changes)
        Apply(fresh.get(), change);
    m_root = std::move(fresh);
    m_stamp = stamp;
}

void CHive::CreateKey(const QStringList& path) {
    Record({ChangeKind::CreateKey, path});
}

void CHive::SetValue(const QStringList& path, const QString& name, DWORD type,
                     const QByteArray& data) {
    Record({ChangeKind::SetValue, path, name, type, data});
}

void CHive::DeleteValue(const QStringList& path, const QString& name) {
    Record({ChangeKind::DeleteValue, path, name});
}

void CHive::DeleteKey(const QStringList& path, bool withSubkeys) {
    Record({withSubkeys ? ChangeKind::DeleteTree : ChangeKind::DeleteKey, path});
}

void CHive::ClearKey(const QStringList& path) {
    Record({ChangeKind::ClearKey, path});
}

void CHive::Record(Change change) {
    // Root() loads the file before the first edit is applied.
    Apply(Root(), change);
    m_changes.push_back(std::move(change));
}

void CHive::Apply(CRegNode* root, const Change& change) {
    switch (change.kind) {
        case ChangeKind::CreateKey:
            root->Ensure(change.path);
            break;
        case ChangeKind::SetValue:
            // Another process may have deleted the key since; the later write wins.
            root->Ensure(change.path)->SetValue(change.name, change.type, change.data);
            break;
        case ChangeKind::DeleteValue:
            if (CRegNode* node = root->Find(change.path))
                node->RemoveValue(change.name);
            break;
        case ChangeKind::DeleteKey:
        case ChangeKind::DeleteTree: {
            // The root key itself is never deleted.
            if (change.path.isEmpty())
                break;
            CRegNode* parent = root->Find(change.path.mid(0, change.path.size() - 1));
            CRegNode* node = parent ? parent->FindChild(change.path.last()) : nullptr;
            // Without withSubkeys, a key is removed only when it has no subkeys; its values do not
            // stop the removal.
            if (node && (change.kind == ChangeKind::DeleteTree || node->Children().empty()))
                parent->RemoveChild(change.path.last());
            break;
        }
        case ChangeKind::ClearKey:
            if (CRegNode* node = root->Find(change.path))
                node->Clear();
            break;
    }
}

long CHive::Save() {
    // With nothing changed, the file is not touched or even created.
    if (m_changes.empty())
        return ERROR_SUCCESS;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return ERROR_CANTWRITE;
    QLockFile lock(m_path + QStringLiteral(".lock"));
    // If another process holds the lock past the wait, the save fails and the changes stay for a
    // later Save.
    if (!lock.tryLock(kLockWaitMs))
        return ERROR_CANTWRITE;

    auto fresh = std::make_unique<CRegNode>(m_rootName);
    Stamp stamp;
    // Reading under the lock picks up what other processes saved since the last load. A file that
    // cannot be opened aborts the save, so it is never replaced by this object's tree alone.
    if (!ReadFile(fresh.get(), &stamp))
        return ERROR_CANTREAD;
    for (const Change& change : m_changes)
        Apply(fresh.get(), change);

    QSaveFile file(m_path);
    const QByteArray text = CRegText::Write(*fresh, m_rootName);
    // Unbuffered: a buffered write that fails only at commit would still replace the old file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(text) != text.size() || !file.commit())
        return ERROR_CANTWRITE;
    m_root = std::move(fresh);
    m_changes.clear();
    // The stamp is taken after the commit so that this object's own write does not trigger a
    // reload in Refresh.
    m_stamp = StampOf(m_path);
    return ERROR_SUCCESS;
}

CHive::Stamp CHive::StampOf(const QString& path) {
    struct stat info {};
    Stamp stamp;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    // Seconds and nanoseconds combine into one count: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs =
        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

bool CHive::ReadFile(CRegNode* root, Stamp* stamp) {
    *stamp = StampOf(m_path);
    // A missing file counts as success with an empty tree, as for a hive never saved.
    if (!stamp->exists)
        return true;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportProblem(QStringLiteral("Registry file %1 cannot be read (%2); it is left as it is.")
                          .arg(m_path, file.errorString()));
        return false;
    }
    const QByteArray text = file.readAll();
    const CRegText::Damage damage = CRegText::Read(text, m_rootName, root);
    // Readable lines are already in the tree; the unreadable ones are only counted in damage.
    if (damage.problems == 0)
        return true;
    // Every damaged version is kept (a later save drops its unreadable lines); the user hears of
    // it once.
    const QString copyPath = m_path + QStringLiteral(".damaged");
    // The copy replaces any earlier .damaged file.
    QSaveFile copy(copyPath);
    const bool kept = copy.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                      copy.write(text) == text.size() && copy.commit();
    ReportProblem(QStringLiteral("Registry file %1 is damaged (%2 unreadable entries, the first "
                                 "in line %3: %4). Its readable part is used; %5.")
                      .arg(m_path)
                      .arg(damage.problems)
                      .arg(damage.firstLine)
                      .arg(damage.firstReason,
                           kept ? QStringLiteral("the damaged file was kept as %1").arg(copyPath)
                                : QStringLiteral("no copy of it could be kept")));
    return true;
}

void CHive::ReportProblem(const QString& text) {
    // Only this object's first problem is printed; later ones are dropped.
    if (m_reported)
        return;
    m_reported = true;
    qWarning("%s", qUtf8Printable(text));
}
