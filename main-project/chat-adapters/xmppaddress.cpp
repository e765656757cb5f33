/*
 * Checks and splits typed XMPP addresses and server entries by plain text rules, without any
 * network lookup. The address functions first cut the resource with bareOf(), while parseServer()
 * reports through its result and two output parameters.
 */
#include "chat-adapters/xmppaddress.h"

namespace Qiv {
namespace CA {

bool XmppAddress::isValid(const QString &address)
{
    const QString bare = bareOf(address);
    const int at = bare.indexOf(QLatin1Char('@'));
    return at > 0 && at == bare.lastIndexOf(QLatin1Char('@')) && at < bare.size() - 1
        && !address.trimmed().isEmpty() && address == address.trimmed();
}

QString XmppAddress::domainOf(const QString &address)
{
    const QString bare = bareOf(address);
    // Without an at sign the index is -1, so the whole text counts as the domain.
    return bare.mid(bare.indexOf(QLatin1Char('@')) + 1);
}

QString XmppAddress::bareOf(const QString &address)
{
    // The first slash ends the bare address; a resource may itself contain slashes or at signs.
    const int slash = address.indexOf(QLatin1Char('/'));
    return slash < 0 ? address : address.left(slash);
}

bool XmppAddress::parseServer(const QString &text, QString *host, quint16 *port)
{
    const QString server = text.trimmed();
    QString hostPart = server;
    QString portPart;
    if (server.startsWith(QLatin1Char('['))) {
        const int close = server.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        // For "[::1]:5222" the bracket closes at 4, giving host "::1" and port text "5222".
        hostPart = server.mid(1, close - 1);
        const QString rest = server.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return false;
        portPart = rest.mid(1);
        if (rest.startsWith(QLatin1Char(':')) && portPart.isEmpty())
            return false;
    } else if (server.count(QLatin1Char(':')) == 1) {
        const int colon = server.indexOf(QLatin1Char(':'));
        hostPart = server.left(colon);
        portPart = server.mid(colon + 1);
        if (portPart.isEmpty())
            return false;
    } else if (server.contains(QLatin1Char(':'))) {
        // Several colons without brackets leave host and port indistinguishable.
        return false;
    }
    bool portOk = true;
    const uint number = portPart.isEmpty() ? 0 : portPart.toUInt(&portOk);
    // Port 0 tells the caller that none was given, so a typed 0 is refused; the outputs stay
    // untouched on failure.
    if (hostPart.isEmpty() || hostPart.contains(QLatin1Char(' ')) || !portOk || number > 65535
        || (!portPart.isEmpty() && number == 0))
        return false;
    *host = hostPart;
    *port = quint16(number);
    return true;
}

} // namespace CA
} // namespace Qiv
