/*
 * Reduces what the user typed to a bare name and joins it to a process-wide domain; connecting and
 * jidFor() share both steps, so the shown address matches the login.
 */
#include "chat-adapters/gtalkchatbot.h"

#include <QStringList>

namespace Qiv {
namespace CA {

namespace {

const QString DefaultGTalkDomain = QStringLiteral("gmail.com");

QString &gtalkDomain()
{
    static QString domain = DefaultGTalkDomain;
    return domain;
}

// "ana@gmail.com", "ana@other.org" and "ana" all name the Gmail user "ana".
QString userNameOf(const QString &user)
{
    // Keeping empty parts guarantees first() an element, even for empty input, and makes
    // "@gmail.com" yield an empty name rather than "gmail.com".
    return user.split(QLatin1Char('@'), Qt::KeepEmptyParts).first();
}

} // namespace

GTalkChatbot::GTalkChatbot(QObject *parent) : XmppChatbot(parent)
{ }

void GTalkChatbot::connectToServer(const QString &user, const QString &passwd)
{
    XmppChatbot::connectToServer(userNameOf(user), passwd, domain());
}

QString GTalkChatbot::jidFor(const QString &user)
{
    return userNameOf(user) + QLatin1Char('@') + domain();
}

QString GTalkChatbot::domain()
{
    return gtalkDomain();
}

void GTalkChatbot::setDomain(const QString &domain)
{
    gtalkDomain() = domain;
}

QString GTalkChatbot::defaultDomain()
{
    return DefaultGTalkDomain;
}

} // namespace CA
} // namespace Qiv
