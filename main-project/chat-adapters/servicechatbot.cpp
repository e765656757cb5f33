/*
 * Builds the full address in jidFor() and splits it again to log in, so both agree; each subclass
 * supplies its service record, shared by all its instances.
 */
#include "chat-adapters/servicechatbot.h"

namespace Qiv {
namespace CA {

ServiceChatbot::ServiceChatbot(Service &service, QObject *parent)
    : XmppChatbot(parent), m_service(service)
{ }

void ServiceChatbot::connectToServer(const QString &user, const QString &passwd)
{
    const QString jid = jidFor(user);
    const int at = jid.lastIndexOf(QLatin1Char('@'));
    XmppChatbot::connectToServer(jid.left(at), passwd, jid.mid(at + 1));
}

QString ServiceChatbot::jidFor(const QString &user) const
{
    const QString name = m_service.keepsOnlyUserName ? user.section(QLatin1Char('@'), 0, 0) : user;
    return name + QLatin1Char('@') + m_service.domain;
}

FbChatbot::FbChatbot(QObject *parent) : ServiceChatbot(service(), parent)
{ }

ServiceChatbot::Service &FbChatbot::service()
{
    // Lives until the program ends, as chatbots hold a reference to it.
    static Service facebook {QStringLiteral("chat.facebook.com"), false};
    return facebook;
}

GTalkChatbot::GTalkChatbot(QObject *parent) : ServiceChatbot(service(), parent)
{ }

ServiceChatbot::Service &GTalkChatbot::service()
{
    static Service gtalk {QStringLiteral("gmail.com"), true};
    return gtalk;
}

} // namespace CA
} // namespace Qiv
