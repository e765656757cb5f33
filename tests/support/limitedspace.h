#ifndef LIMITEDSPACE_H
#define LIMITEDSPACE_H

#include <QString>

#include <sys/resource.h>

namespace Qiv {
namespace Test {

/// A directory whose free space a test controls, for faults of a full or read-only
/// disk on real files. Run as root, the directory gets a small tmpfs of its own; run as
/// any other user, the process's file size limit (RLIMIT_FSIZE) fails writes the way a
/// full disk does. The directory becomes the working directory; the space is given back
/// and the file system unmounted when the object goes.
class LimitedSpace
{
public:
    explicit LimitedSpace(const QString &directory);
    ~LimitedSpace();
    LimitedSpace(const LimitedSpace &) = delete;
    LimitedSpace &operator=(const LimitedSpace &) = delete;

    /// True when the directory has a file system of its own.
    bool hasFileSystem() const { return m_mounted; }
    /// Leaves about `bytes` for what is written next: the file system is filled up to
    /// that, or else no file may grow beyond `bytes` more than the largest file there.
    void leaveFree(qint64 bytes);
    /// Makes the directory and its files read-only; false when this process cannot (root
    /// without a file system of its own is never refused by permissions).
    bool makeReadOnly();
    /// Gives all the space back and makes the directory writable again.
    void release();

private:
    qint64 largestFileSize() const;
    void remount(bool readOnly);
    void setWritable(bool writable);

    QString m_directory;
    bool m_mounted;
    struct rlimit m_originalLimit;
};

} // namespace Test
} // namespace Qiv

#endif // LIMITEDSPACE_H
