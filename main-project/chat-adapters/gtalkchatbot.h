#ifndef QIV_CA_GTALKCHATBOT_H
#define QIV_CA_GTALKCHATBOT_H

#include "chat-adapters/xmppchatbot.h"

#include <QString>

namespace Qiv {
namespace CA {

/// The XMPP chatbot bound to the Google Talk (Gmail) service.
class GTalkChatbot : public XmppChatbot
{
    Q_OBJECT

public:
    explicit GTalkChatbot(QObject *parent = nullptr);

    using XmppChatbot::connectToServer;
    /// Connects with the part of `user` before its first at sign on the Gmail domain, so
    /// "ana" and "ana@gmail.com" log in alike.
    void connectToServer(const QString &user, const QString &passwd);
    /// The JID that connectToServer(user, passwd) logs in with.
    static QString jidFor(const QString &user);

    /// Process-wide XMPP domain of the service; "gmail.com" unless changed.
    static QString domain();
    static void setDomain(const QString &domain);
    static QString defaultDomain();
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_GTALKCHATBOT_H
