#ifndef QIV_CA_FBCHATBOT_H
#define QIV_CA_FBCHATBOT_H

#include "chat-adapters/xmppchatbot.h"

#include <QString>

namespace Qiv {
namespace CA {

/// The XMPP chatbot bound to the Facebook chat service.
class FbChatbot : public XmppChatbot
{
    Q_OBJECT

public:
    explicit FbChatbot(QObject *parent = nullptr);

    using XmppChatbot::connectToServer;
    /// Connects with `user` unaltered on the Facebook chat domain.
    void connectToServer(const QString &user, const QString &passwd);
    /// The JID that connectToServer(user, passwd) logs in with.
    static QString jidFor(const QString &user);

    /// Process-wide XMPP domain of the service; "chat.facebook.com" unless changed.
    static QString domain();
    static void setDomain(const QString &domain);
    static QString defaultDomain();
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_FBCHATBOT_H
