/*
 * Answers key lookups from text files read on first use and kept in m_maps, with the file's keys
 * and the caller's both passed through keyOf so that they compare alike.
 */
#include "nlp-engine/aimlparser/mapfiles.h"

#include "nlp-engine/aimlparser/normalization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Qiv {
namespace Aiml {

const QLatin1String MapFiles::Unknown("unknown");

bool isPlainListName(const QString &name)
{
    // Letting in no dot or slash keeps the name from leading out of the maps directory.
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('_')
            || c == QLatin1Char('-');
    });
}

namespace {

QString keyOf(const QString &text)
{
    return normalizedWords(text).join(QLatin1Char(' '));
}

} // namespace

QString MapFiles::value(const QString &name, const QString &key)
{
    if (!isPlainListName(name))
        return Unknown;
    auto map = m_maps.find(name);
    // A failed read is kept as an empty map, so the file is not tried again.
    if (map == m_maps.end())
        map = m_maps.insert(name, read(name));
    return map->value(keyOf(key), Unknown);
}

QHash<QString, QString> MapFiles::read(const QString &name)
{
    QHash<QString, QString> map;
    const QFileInfo info(QDir::current(), QStringLiteral("maps/%1.txt").arg(name));
    QFile file(info.filePath());
    if (!info.isFile() || info.size() > MaxFileBytes || !file.open(QIODevice::ReadOnly))
        return map;
    const QByteArray bytes = file.read(MaxFileBytes);
    for (const QByteArray &line : bytes.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        const int colon = text.indexOf(QLatin1Char(':'));
        // "a:b:c" splits at the first colon into "a" and "b:c"; a repeated key takes the later
        // value.
        if (colon > 0)
            map.insert(keyOf(text.left(colon)), text.mid(colon + 1).trimmed());
    }
    return map;
}

} // namespace Aiml
} // namespace Qiv
