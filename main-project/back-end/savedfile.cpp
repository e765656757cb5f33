#include "back-end/savedfile.h"

#include <QSaveFile>

namespace Qiv {
namespace BE {
namespace SavedFile {

bool write(const QString &path, const QByteArray &bytes, QString *reason)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (reason)
        *reason = file.errorString();
    return false;
}

} // namespace SavedFile
} // namespace BE
} // namespace Qiv
