#ifndef QIV_BE_BOTPROPERTIES_H
#define QIV_BE_BOTPROPERTIES_H

#include <QMap>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace BE {

/// The bot's properties, which "bot" elements of AIML give: the standard ones the form
/// asks for and any pairs the user adds. Kept in the settings under "bot/".
namespace BotProperties {

/// The properties the form always shows, in its order.
QStringList standardNames();
QMap<QString, QString> load();
void save(const QMap<QString, QString> &properties);

} // namespace BotProperties
} // namespace BE
} // namespace Qiv

#endif // QIV_BE_BOTPROPERTIES_H
