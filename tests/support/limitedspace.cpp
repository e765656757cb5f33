/*
 * Makes a directory run out of space or refuse writes on demand. As root it mounts a small tmpfs
 * over the directory and uses it up with a filler file; otherwise, or if mounting fails, it lowers
 * the file size limit of the process and removes write permissions. The constructor chooses once
 * and keeps the choice in m_mounted, which the other methods follow. release() lifts the
 * restrictions, and the destructor calls it before unmounting.
 */
#include "support/limitedspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Qiv {
namespace Test {

namespace {

const char *const FileSystemOptions = "size=512k";
const QString FillerName = QStringLiteral(".filler");

// Returns 0 on failure, which ends the filling loop in leaveFree().
qint64 freeBytes(const QString &directory)
{
    struct statvfs stats
    {
    };
    if (statvfs(QFile::encodeName(directory).constData(), &stats) != 0)
        return 0;
    return qint64(stats.f_bavail) * qint64(stats.f_frsize);
}

} // namespace

LimitedSpace::LimitedSpace(const QString &directory)
    : m_directory(QDir(directory).absolutePath()), m_mounted(false), m_originalLimit {}
{
    // A write past the file size limit raises SIGXFSZ, which would end the test; ignored,
    // the write fails with EFBIG as a full disk fails it with ENOSPC.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_originalLimit);
    const QByteArray path = QFile::encodeName(m_directory);
    m_mounted
        = geteuid() == 0 && mount("tmpfs", path.constData(), "tmpfs", 0, FileSystemOptions) == 0;
    // The working directory still names the directory under the mount until entered again.
    QDir::setCurrent(m_directory);
}

LimitedSpace::~LimitedSpace()
{
    release();
    if (m_mounted) {
        // Detaching works even while the working directory is still inside the mount.
        umount2(QFile::encodeName(m_directory).constData(), MNT_DETACH);
        QDir::setCurrent(m_directory);
    }
}

void LimitedSpace::leaveFree(qint64 bytes)
{
    if (!m_mounted) {
        struct rlimit limit = m_originalLimit;
        // The limit applies to each file: with a largest file of 10000 bytes and 100 to leave,
        // none may grow past 10100. Only the soft limit changes, so release() can raise it again
        // without privileges.
        limit.rlim_cur = rlim_t(largestFileSize() + bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
        return;
    }
    QFile filler(QDir(m_directory).filePath(FillerName));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QByteArray block(4096, '\0');
    while (freeBytes(m_directory) > bytes) {
        const qint64 wanted = qMin<qint64>(block.size(), freeBytes(m_directory) - bytes);
        // Without the flush the bytes would stay in QFile's buffer and the free space would not
        // shrink.
        if (filler.write(block.constData(), wanted) != wanted || !filler.flush())
            break;
    }
}

bool LimitedSpace::makeReadOnly()
{
    if (m_mounted) {
        remount(true);
        return true;
    }
    // Permission bits do not stop root, so the caller is told that it did not work.
    if (geteuid() == 0)
        return false;
    setWritable(false);
    return true;
}

void LimitedSpace::setWritable(bool writable)
{
    const QFile::Permissions write = writable ? QFile::WriteOwner : QFile::Permissions();
    const QFileInfoList files = QDir(m_directory).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files)
        QFile::setPermissions(file.filePath(), QFile::ReadOwner | write);
    // The execute bit stays, as the files could not be reached without it.
    QFile::setPermissions(m_directory, QFile::ReadOwner | QFile::ExeOwner | write);
}

void LimitedSpace::release()
{
    setrlimit(RLIMIT_FSIZE, &m_originalLimit);
    // Must precede the removal of the filler, which a read-only file system would refuse.
    if (m_mounted)
        remount(false);
    else if (geteuid() != 0)
        setWritable(true);
    QFile::remove(QDir(m_directory).filePath(FillerName));
}

qint64 LimitedSpace::largestFileSize() const
{
    qint64 largest = 0;
    const QFileInfoList files = QDir(m_directory).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files)
        largest = qMax(largest, file.size());
    return largest;
}

void LimitedSpace::remount(bool readOnly)
{
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    mount("tmpfs", QFile::encodeName(m_directory).constData(), "tmpfs", flags, FileSystemOptions);
}

} // namespace Test
} // namespace Qiv
