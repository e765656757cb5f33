#ifndef QIV_CA_SERVICECHATBOT_H
#define QIV_CA_SERVICECHATBOT_H

#include "chat-adapters/xmppchatbot.h"

#include <QString>

namespace Qiv {
namespace CA {

/// An XMPP chatbot bound to one chat service at a fixed domain (Facebook chat, Google
/// Talk): the person types only a user name and the service's domain is added.
class ServiceChatbot : public XmppChatbot
{
    Q_OBJECT

public:
    /// What sets one service apart. The domain is process-wide and may be changed (the
    /// tests point it at a local server).
    struct Service
    {
        const QString defaultDomain;
        /// Whether only the part of the typed user name before its first at sign is kept,
        /// so that "ana" and "ana@gmail.com" log in alike.
        const bool keepsOnlyUserName;
        QString domain = defaultDomain;
    };

    using XmppChatbot::connectToServer;
    /// Connects as jidFor(user) with `passwd`.
    void connectToServer(const QString &user, const QString &passwd);
    /// The JID that connectToServer(user, passwd) logs in with.
    QString jidFor(const QString &user) const;

protected:
    ServiceChatbot(Service &service, QObject *parent);

private:
    Service &m_service;
};

/// The service chatbot of Facebook chat: the user name is used unaltered.
class FbChatbot : public ServiceChatbot
{
    Q_OBJECT

public:
    explicit FbChatbot(QObject *parent = nullptr);
    static Service &service();
};

/// The service chatbot of Google Talk (Gmail accounts).
class GTalkChatbot : public ServiceChatbot
{
    Q_OBJECT

public:
    explicit GTalkChatbot(QObject *parent = nullptr);
    static Service &service();
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_SERVICECHATBOT_H
