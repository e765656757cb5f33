/*
 * Loads and saves the bot's properties as name and value strings in one settings group, which
 * save() replaces as a whole.
 */
#include "back-end/botproperties.h"

#include <QSettings>

namespace Qiv {
namespace BE {
namespace BotProperties {

namespace {

const QString Group = QStringLiteral("bot");

} // namespace

QStringList standardNames()
{
    return {QStringLiteral("name"), QStringLiteral("gender"), QStringLiteral("age"),
        QStringLiteral("location"), QStringLiteral("master")};
}

QMap<QString, QString> load()
{
    QSettings settings;
    settings.beginGroup(Group);
    QMap<QString, QString> properties;
    for (const QString &name : settings.childKeys())
        properties.insert(name, settings.value(name).toString());
    return properties;
}

void save(const QMap<QString, QString> &properties)
{
    QSettings settings;
    settings.beginGroup(Group);
    // Clears the group first; otherwise a property the user has removed would stay in the settings
    // and return with the next load().
    settings.remove(QString());
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
        settings.setValue(it.key(), it.value());
}

} // namespace BotProperties
} // namespace BE
} // namespace Qiv
