/*
 * Gives a test a file system with no room left, made without privileges. The constructor starts an
 * unshare helper that mounts a tmpfs in its own namespaces, prints "ready", then runs cat on its
 * input; the caller reaches the mount through the helper's /proc root. Fill writes zeros until
 * writes fail, then either gives back roomLeft bytes or checks that a new file cannot take a byte.
 * The destructor closes the helper's input, which ends cat and takes the tmpfs with it.
 */
#include "testsupport/FullFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

// In sh -c the first argument after the script becomes $0 and the next becomes $1, so $0 is the
// absolute mount point and $1 is the size, such as 1048576.
FullFileSystem::FullFileSystem(const QString& mountPoint, int bytes) {
    // The helper waits on its input once the file system is there; closing it ends the helper.
    m_helper.start(QStringLiteral("unshare"),
                   {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("mount -t tmpfs -o size=\"$1\" none \"$0\" && echo ready && "
                                   "exec cat"),
                    QFileInfo(mountPoint).absoluteFilePath(), QString::number(bytes)});
    if (!m_helper.waitForStarted(10000)) {
        m_error = QStringLiteral("unshare did not start: ") + m_helper.errorString();
        return;
    }
    // Waits until a whole line arrives or the helper exits, so a helper that failed does not hold
    // the loop.
    while (!m_helper.canReadLine() && m_helper.state() == QProcess::Running)
        m_helper.waitForReadyRead(10000);
    // A failed mount stops the && chain before echo, so no "ready" line comes and stderr tells
    // why.
    if (m_helper.readLine().trimmed() != "ready") {
        m_error = QStringLiteral("no tmpfs in a user namespace: ") +
                  QString::fromLocal8Bit(m_helper.readAllStandardError());
        return;
    }
    // m_folder is set only here, so Fill can treat an empty folder as a failed start.
    m_folder = QStringLiteral("/proc/%1/root%2")
                   .arg(m_helper.processId())
                   .arg(QFileInfo(mountPoint).absoluteFilePath());
}

FullFileSystem::~FullFileSystem() {
    if (m_helper.state() == QProcess::NotRunning)
        return;
    m_helper.closeWriteChannel();
    // If cat does not end within five seconds of losing its input, the helper is killed.
    if (!m_helper.waitForFinished(5000)) {
        m_helper.kill();
        m_helper.waitForFinished(5000);
    }
}

bool FullFileSystem::Fill(qint64 roomLeft) {
    if (m_folder.isEmpty())
        return false;
    const QByteArray filler = QFile::encodeName(m_folder + QStringLiteral("/.filler"));
    std::FILE* file = std::fopen(filler.constData(), "ab");
    if (!file) {
        m_error = QStringLiteral("no filler: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // With no buffer, each fwrite reaches the file system at once, so a short write shows on that
    // call and not at fclose.
    std::setvbuf(file, nullptr, _IONBF, 0);
    static const char kBlock[4096] = {};
    // Whole blocks first, then single bytes into the last partly used page.
    size_t chunk = sizeof kBlock;
    // A failed or short write halves the chunk (4096, 2048, ..., 1). When even one byte fails, the
    // chunk becomes 0 and the loop ends.
    while (chunk > 0) {
        if (std::fwrite(kBlock, 1, chunk, file) != chunk)
            chunk /= 2;
    }
    std::fclose(file);
    if (roomLeft > 0) {
        const qint64 size = QFileInfo(QFile::decodeName(filler)).size();
        // For example, a 1048576-byte filler with roomLeft 8192 is cut to 1040384 bytes, which
        // frees that room again.
        if (size < roomLeft || !QFile::resize(QFile::decodeName(filler), size - roomLeft)) {
            m_error = QStringLiteral("the filler is smaller than the room to be left");
            return false;
        }
        return true;
    }
    // Full means a new file cannot take a byte either.
    const QByteArray probe = QFile::encodeName(m_folder + QStringLiteral("/.probe"));
    std::FILE* test = std::fopen(probe.constData(), "wb");
    // The byte may wait in the stream's buffer, so only fflush shows whether it fit.
    const bool fits = test && std::fputc('x', test) != EOF && std::fflush(test) == 0;
    if (test)
        std::fclose(test);
    std::remove(probe.constData());
    if (fits)
        m_error = QStringLiteral("the file system is not full after the filler");
    return !fits;
}
