#ifndef QIV_AIML_MAPFILES_H
#define QIV_AIML_MAPFILES_H

#include <QHash>
#include <QString>

namespace Qiv {
namespace Aiml {

/// Whether `name` can name a map or a set file: letters, digits, "_" and "-".
bool isPlainListName(const QString &name);

/// The maps of AIML 2.0's "map" element: `maps/NAME.txt` in the working directory, one
/// "key:value" a line. Each is read once, when it is first asked for; a map that is not
/// there, or is no regular file, or is larger than MaxFileBytes, is empty.
class MapFiles
{
public:
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
    /// What "map" gives for a key the map does not hold.
    static const QLatin1String Unknown;

    /// The value of `key` (compared as normalised words) in the map `name`; Unknown when
    /// the map does not hold it or `name` is not a plain name (letters, digits, "_", "-").
    QString value(const QString &name, const QString &key);

private:
    static QHash<QString, QString> read(const QString &name);

    QHash<QString, QHash<QString, QString>> m_maps;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_MAPFILES_H
