#ifndef QIV_BE_BOTPROPERTIES_H
#define QIV_BE_BOTPROPERTIES_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace BE {

/// The bot's properties, which "bot" elements of AIML give: the standard ones the form
/// asks for and any pairs the user adds. They belong to one bot, so they are kept in
/// its folder, in WorkingFiles::BotPropertiesName beside the rule file: a JSON object
/// of names and texts.
namespace BotProperties {
/// Bounds of what is read: a larger file, or one with more or longer properties, is
/// refused as a whole.
constexpr qint64 MaxFileBytes = 256 * 1024;
constexpr int MaxCount = 1000;
constexpr int MaxNameLength = 100;
constexpr int MaxValueLength = 4000;

/// The properties the form always shows, in its order.
QStringList standardNames();

/// The properties of the bot in the working directory. Without its file, the properties
/// an earlier version kept in the settings ("bot/") move into it. Empty, with
/// `error` telling why, when the file is there but refused.
QMap<QString, QString> load(QString *error = nullptr);
/// Writes them to the file at once, in place of the previous file only once they are all
/// written. False when it could not be written.
bool save(const QMap<QString, QString> &properties);

/// The file's bytes for `properties`.
QByteArray serialise(const QMap<QString, QString> &properties);
/// The properties in `bytes`; false, with `error` telling why, when they are not a
/// JSON object of texts within the bounds above (`properties` is then left empty).
bool parse(const QByteArray &bytes, QMap<QString, QString> &properties, QString *error);

} // namespace BotProperties
} // namespace BE
} // namespace Qiv

#endif // QIV_BE_BOTPROPERTIES_H
