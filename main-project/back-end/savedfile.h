#ifndef QIV_BE_SAVEDFILE_H
#define QIV_BE_SAVEDFILE_H

#include <QByteArray>
#include <QString>

namespace Qiv {
namespace BE {

/// How the files kept with the bot are written: whole or not at all.
namespace SavedFile {

/// Replaces `path` by `bytes` at once, so that a reader finds either the earlier file or
/// the new one, never a part. False, with the file system's reason in `reason` (unless
/// null), when it cannot.
bool write(const QString &path, const QByteArray &bytes, QString *reason);

} // namespace SavedFile
} // namespace BE
} // namespace Qiv

#endif // QIV_BE_SAVEDFILE_H
