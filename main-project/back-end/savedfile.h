#ifndef QIV_BE_SAVEDFILE_H
#define QIV_BE_SAVEDFILE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace BE {

/// How the files kept with the bot are written: whole or not at all.
namespace SavedFile {

/// Replaces `path` by `bytes` at once, so that a reader finds either the earlier file or
/// the new one, never a part. False, with the file system's reason in `reason` (unless
/// null), when it cannot.
bool write(const QString &path, const QByteArray &bytes, QString *reason);

/// The entries of a list kept one a line: each trimmed, blank lines and comment lines
/// (starting with #) left out; a missing file holds none. False when `path` is there but
/// is not a file that can be read, or is larger than `maxBytes`.
bool readList(const QString &path, qint64 maxBytes, QStringList *entries);
/// Writes `entries` one a line below the comment line `comment`, as write() does.
bool writeList(
    const QString &path, const QByteArray &comment, const QStringList &entries, QString *reason);

} // namespace SavedFile
} // namespace BE
} // namespace Qiv

#endif // QIV_BE_SAVEDFILE_H
