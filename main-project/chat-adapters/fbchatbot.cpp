/*
 * Logs in through the XMPP base class on a domain shared by the whole process, which connecting
 * and jidFor() both read at the moment of the call.
 */
#include "chat-adapters/fbchatbot.h"

namespace Qiv {
namespace CA {

namespace {

const QString DefaultFbDomain = QStringLiteral("chat.facebook.com");

QString &fbDomain()
{
    // Returned by reference, so setDomain() writes this very string; connections started earlier
    // keep their domain.
    static QString domain = DefaultFbDomain;
    return domain;
}

} // namespace

FbChatbot::FbChatbot(QObject *parent) : XmppChatbot(parent)
{ }

void FbChatbot::connectToServer(const QString &user, const QString &passwd)
{
    XmppChatbot::connectToServer(user, passwd, domain());
}

QString FbChatbot::jidFor(const QString &user)
{
    return user + QLatin1Char('@') + domain();
}

QString FbChatbot::domain()
{
    return fbDomain();
}

void FbChatbot::setDomain(const QString &domain)
{
    fbDomain() = domain;
}

QString FbChatbot::defaultDomain()
{
    return DefaultFbDomain;
}

} // namespace CA
} // namespace Qiv
