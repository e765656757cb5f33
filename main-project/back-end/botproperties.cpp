/*
 * Reads and writes the bot's properties as a JSON file in the working directory. load() hands the
 * file's bytes to parse(), which checks them against the bounds and accepts all or nothing; save()
 * writes what serialise() makes. When there is no file, load() takes the properties from the
 * program's settings instead and tries to move them into the file.
 */
#include "back-end/botproperties.h"

#include "back-end/savedfile.h"
#include "back-end/workingfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace Qiv {
namespace BE {
namespace BotProperties {

namespace {

/// Where earlier versions kept the properties, for every bot alike.
const QString SettingsGroup = QStringLiteral("bot");

/// The texts' translation context, named so that lupdate finds it too.
class Texts
{
    Q_DECLARE_TR_FUNCTIONS(BotProperties)
};

QMap<QString, QString> takeFromSettings()
{
    QSettings settings;
    settings.beginGroup(SettingsGroup);
    QMap<QString, QString> properties;
    for (const QString &name : settings.childKeys())
        properties.insert(name, settings.value(name).toString());
    return properties;
}

void removeFromSettings()
{
    QSettings settings;
    settings.remove(SettingsGroup);
}

} // namespace

QStringList standardNames()
{
    return {QStringLiteral("name"), QStringLiteral("gender"), QStringLiteral("age"),
        QStringLiteral("location"), QStringLiteral("master")};
}

QMap<QString, QString> load(QString *error)
{
    QMap<QString, QString> properties;
    QFile file(WorkingFiles::BotPropertiesName);
    // Only a missing file leads to the settings; one that is there but refused gives an error and
    // no properties.
    if (!file.exists()) {
        properties = takeFromSettings();
        // They stay in the settings until the folder holds them.
        if (!properties.isEmpty() && save(properties))
            removeFromSettings();
        // Returned even when save() failed; the settings are then untouched, and the next load()
        // tries the move again.
        return properties;
    }
    QString reason;
    if (!file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    else // One byte more than allowed is enough to refuse a larger file.
        parse(file.read(MaxFileBytes + 1), properties, &reason);
    if (error && !reason.isEmpty())
        *error = Texts::tr("%1 could not be read: %2").arg(WorkingFiles::BotPropertiesName, reason);
    return properties;
}

bool save(const QMap<QString, QString> &properties)
{
    // The reason for a failure is not asked for; the caller learns only that it failed.
    return SavedFile::write(WorkingFiles::BotPropertiesName, serialise(properties), nullptr);
}

QByteArray serialise(const QMap<QString, QString> &properties)
{
    QJsonObject object;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

bool parse(const QByteArray &bytes, QMap<QString, QString> &properties, QString *error)
{
    properties.clear();
    QString reason;
    QJsonParseError parseError;
    // Bytes over the bound are never parsed, which leaves parseError unfilled; the size must
    // therefore be tested first in the chain below.
    const QJsonDocument document = bytes.size() > MaxFileBytes
        ? QJsonDocument()
        : QJsonDocument::fromJson(bytes, &parseError);
    // Gives an empty object when the document is an array or null, so the loop below has nothing
    // to visit.
    const QJsonObject object = document.object();
    if (bytes.size() > MaxFileBytes)
        reason = Texts::tr("it is larger than %1 KiB").arg(MaxFileBytes / 1024);
    else if (parseError.error != QJsonParseError::NoError)
        reason = parseError.errorString();
    else if (!document.isObject())
        reason = Texts::tr("it does not hold names and values");
    else if (object.size() > MaxCount)
        reason = Texts::tr("it holds more than %1 properties").arg(MaxCount);
    // Runs only while no reason is set, so a refused document is not walked and the first bad
    // property ends the walk.
    for (auto it = object.constBegin(); reason.isEmpty() && it != object.constEnd(); ++it) {
        if (!it.value().isString())
            reason = Texts::tr("the property '%1' is not a text").arg(it.key().left(MaxNameLength));
        else if (it.key().isEmpty() || it.key().size() > MaxNameLength
            || it.value().toString().size() > MaxValueLength)
            reason = Texts::tr("the property '%1' is too long or has no name")
                         .arg(it.key().left(MaxNameLength));
        else
            properties.insert(it.key(), it.value().toString());
    }
    if (reason.isEmpty())
        return true;
    // Drops the properties inserted before the bad one: if the third is a number, the first two go
    // as well.
    properties.clear();
    if (error)
        *error = reason;
    return false;
}

} // namespace BotProperties
} // namespace BE
} // namespace Qiv
