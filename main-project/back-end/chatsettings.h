#ifndef QIV_BE_CHATSETTINGS_H
#define QIV_BE_CHATSETTINGS_H

#include "back-end/chataccount.h"

#include <QString>

namespace Qiv {
namespace BE {

/// The chat account last used, as kept in the program's settings (the keys are listed
/// at CA::SettingsKeys). Holds no password.
struct ChatSettings
{
    /// "Other XMPP account" until the user has chosen.
    ChatAccount::Type type = ChatAccount::XmppChat;
    QString address;
    QString server;
    bool rememberPassword = false;

    static ChatSettings load();
    void save() const;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_CHATSETTINGS_H
