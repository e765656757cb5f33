/*
 * Copies the last used chat account between the program's settings and a ChatSettings value, field
 * by field under the same keys both ways.
 */
#include "back-end/chatsettings.h"

#include "chat-adapters/settingskeys.h"

#include <QSettings>

namespace Qiv {
namespace BE {

namespace Keys = CA::SettingsKeys;

ChatSettings ChatSettings::load()
{
    const QSettings settings;
    ChatSettings chat;
    const int type = settings.value(Keys::ChatType, int(chat.type)).toInt();
    // A number that names no kind is ignored: with 7 stored, the type stays at the default,
    // XmppChat.
    if (ChatAccount::isKnownType(type))
        chat.type = ChatAccount::Type(type);
    chat.address = settings.value(Keys::ChatAddress).toString();
    chat.server = settings.value(Keys::ChatServer).toString();
    chat.rememberPassword = settings.value(Keys::RememberPassword, false).toBool();
    return chat;
}

void ChatSettings::save() const
{
    QSettings settings;
    settings.setValue(Keys::ChatType, int(type));
    settings.setValue(Keys::ChatAddress, address);
    settings.setValue(Keys::ChatServer, server);
    settings.setValue(Keys::RememberPassword, rememberPassword);
}

} // namespace BE
} // namespace Qiv
