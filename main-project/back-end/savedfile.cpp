/*
 * Keeps lists as text files, one entry a line: readList() checks and parses what is on disk, while
 * writeList() builds the complete text in memory and leaves the replacing of the file to write().
 */
#include "back-end/savedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Qiv {
namespace BE {
namespace SavedFile {

bool write(const QString &path, const QByteArray &bytes, QString *reason)
{
    // QSaveFile fills a temporary file and puts it in place of the target only at commit(). A
    // short write skips commit(), so the earlier file stays.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (reason)
        *reason = file.errorString();
    return false;
}

bool readList(const QString &path, qint64 maxBytes, QStringList *entries)
{
    entries->clear();
    QFile file(path);
    if (!file.exists())
        return true;
    // A missing file has already returned true, so only a path that is there can fail here.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return false;
    const QStringList lines = QString::fromUtf8(file.read(maxBytes)).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString entry = line.trimmed();
        if (!entry.isEmpty() && !entry.startsWith(QLatin1Char('#')))
            entries->append(entry);
    }
    return true;
}

bool writeList(
    const QString &path, const QByteArray &comment, const QStringList &entries, QString *reason)
{
    QByteArray text = comment + '\n';
    for (const QString &entry : entries)
        text += entry.toUtf8() + '\n';
    return write(path, text, reason);
}

} // namespace SavedFile
} // namespace BE
} // namespace Qiv
