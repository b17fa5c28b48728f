/*
 * Wraps a QFile in a CFile that reports errors as CFileException carrying a cause code and the
 * path. Open reports failure through its return value and an optional exception object, while the
 * constructor and every later operation on a closed or failing file throw. m_file is non-null
 * exactly while a file is open. Close flushes and throws if that fails; Abort and the destructor
 * close without reporting. CauseOf and WriteFailureCause map Qt error codes to cause codes.
 */
#include "platform/framework/File.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/wintypes/WinError.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

// An open failure is split by probing the filesystem: a missing parent directory gives badPath, an
// existing file accessDenied, otherwise fileNotFound. Example: a path under a directory that does
// not exist gives badPath.
int CauseOf(QFileDevice::FileError error, const QString& path) {
    switch (error) {
        case QFileDevice::NoError:
            return CFileException::none;
        case QFileDevice::OpenError:
            if (!QFileInfo(path).absoluteDir().exists())
                return CFileException::badPath;
            return QFileInfo::exists(path) ? CFileException::accessDenied
                                           : CFileException::fileNotFound;
        case QFileDevice::PermissionsError:
            return CFileException::accessDenied;
        case QFileDevice::ReadError:
        case QFileDevice::WriteError:
        case QFileDevice::FatalError:
            return CFileException::hardIO;
        case QFileDevice::PositionError:
            return CFileException::badSeek;
        case QFileDevice::ResizeError:
            return CFileException::diskFull;
        default:
            return CFileException::genericException;
    }
}

// Why a write or flush failed: Qt tells a full disk as a resource error.
int WriteFailureCause(const QFileDevice& file) {
    const QFileDevice::FileError error = file.error();
    return error == QFileDevice::ResizeError || error == QFileDevice::ResourceError
               ? CFileException::diskFull
               : CFileException::hardIO;
}

}  // namespace

CFile::CFile() = default;

CFile::CFile(const QString& path, UINT openFlags) {
    CFileException error;
    if (!Open(path, openFlags, &error))
        throw error;
}

// Abort rather than Close, so destruction never throws.
CFile::~CFile() {
    if (IsOpen())
        Abort();
}

bool CFile::Open(const QString& path, UINT openFlags, CFileException* error) {
    // Reopening closes the previous file without flushing it.
    if (IsOpen())
        Abort();
    // The path is kept even when opening fails.
    m_path = path;
    QIODevice::OpenMode mode;
    // The low two bits choose access; any pattern other than modeWrite or modeReadWrite opens
    // read-only.
    switch (openFlags & 0x3) {
        case modeWrite:
            mode = QIODevice::WriteOnly;
            break;
        case modeReadWrite:
            mode = QIODevice::ReadWrite;
            break;
        default:
            mode = QIODevice::ReadOnly;
            break;
    }
    if (openFlags & modeCreate) {
        // modeCreate truncates an existing file unless modeNoTruncate is also given.
        if (!(openFlags & modeNoTruncate))
            mode |= QIODevice::Truncate;
    } else if (mode != QIODevice::ReadOnly && !QFileInfo::exists(path)) {
        // Without modeCreate a missing file is not made.
        if (error)
            *error = CFileException(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, path);
        return false;
    }
    auto file = std::make_unique<QFile>(path);
    // Opened with QIODevice::Unbuffered; m_file is set only after success, so a failed open leaves
    // IsOpen false.
    if (!file->open(mode | QIODevice::Unbuffered)) {
        if (error)
            *error = CFileException(CauseOf(file->error(), path), -1, path);
        return false;
    }
    m_file = std::move(file);
    return true;
}

void CFile::Close() {
    if (!m_file)
        return;
    // A read-only file counts as flushed; ReadWrite includes the WriteOnly bit, so read-write
    // files are checked too.
    const bool ok = m_file->flush() || !(m_file->openMode() & QIODevice::WriteOnly);
    const int cause = ok ? CFileException::none : WriteFailureCause(*m_file);
    m_file->close();
    // The file is closed and released before throwing, so a failed Close still leaves it closed.
    m_file.reset();
    if (!ok)
        ThrowError(cause);
}

void CFile::Abort() {
    if (m_file)
        m_file->close();
    m_file.reset();
}

bool CFile::IsOpen() const {
    return m_file != nullptr;
}

UINT CFile::Read(void* buffer, UINT count) {
    if (!m_file)
        ThrowError(CFileException::invalidFile);
    if (count == 0)
        return 0;
    // Fewer bytes than asked are returned at end of file; only a negative result is an error.
    const qint64 n = m_file->read(static_cast<char*>(buffer), count);
    if (n < 0)
        ThrowError(CFileException::hardIO);
    return static_cast<UINT>(n);
}

void CFile::Write(const void* buffer, UINT count) {
    if (!m_file)
        ThrowError(CFileException::invalidFile);
    if (count == 0)
        return;
    // A short write counts as a failure.
    if (m_file->write(static_cast<const char*>(buffer), count) != static_cast<qint64>(count))
        ThrowError(WriteFailureCause(*m_file));
}

uint64_t CFile::Seek(int64_t offset, UINT from) {
    if (!m_file)
        ThrowError(CFileException::invalidFile);
    // Any origin other than current or end seeks from the start. Example: end with offset -4 on a
    // 100-byte file gives 96.
    int64_t base = 0;
    if (from == current)
        base = m_file->pos();
    else if (from == end)
        base = m_file->size();
    const int64_t target = base + offset;
    // A negative target is rejected before asking QFile.
    if (target < 0 || !m_file->seek(target))
        ThrowError(CFileException::badSeek);
    return static_cast<uint64_t>(target);
}

uint64_t CFile::GetPosition() const {
    if (!m_file)
        ThrowError(CFileException::invalidFile);
    return static_cast<uint64_t>(m_file->pos());
}

uint64_t CFile::GetLength() const {
    if (!m_file)
        ThrowError(CFileException::invalidFile);
    return static_cast<uint64_t>(m_file->size());
}

void CFile::SetLength(uint64_t length) {
    if (!m_file)
        ThrowError(CFileException::invalidFile);
    // Any resize failure is reported as diskFull.
    if (!m_file->resize(static_cast<qint64>(length)))
        ThrowError(CFileException::diskFull);
}

void CFile::Flush() {
    // A closed file is a no-op here, unlike the other operations.
    if (m_file && !m_file->flush())
        ThrowError(WriteFailureCause(*m_file));
}

QString CFile::GetFilePath() const {
    return m_path;
}

void CFile::SetFilePath(const QString& path) {
    m_path = path;
}

QString CFile::GetFileName() const {
    return QFileInfo(m_path).fileName();
}

QString CFile::GetFileTitle() const {
    // Drops only the last suffix: "a.tar.gz" gives "a.tar".
    return QFileInfo(m_path).completeBaseName();
}

void CFile::Remove(const QString& path) {
    QFile f(path);
    // Cause is found by the same filesystem probe as an open failure.
    if (!f.remove())
        throw CFileException(CauseOf(QFileDevice::OpenError, path), -1, path);
}

void CFile::Rename(const QString& oldPath, const QString& newPath) {
    // Every rename failure is reported as accessDenied against the old path, including an existing
    // target.
    if (!QFile::rename(oldPath, newPath))
        throw CFileException(CFileException::accessDenied, -1, oldPath);
}

void CFile::ThrowError(int cause) const {
    throw CFileException(cause, -1, m_path);
}
