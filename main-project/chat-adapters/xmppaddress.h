#ifndef QIV_CA_XMPPADDRESS_H
#define QIV_CA_XMPPADDRESS_H

#include <QString>

namespace Qiv {
namespace CA {

/// The account and server a person types for an XMPP account.
class XmppAddress
{
public:
    /// True for "user@domain" or "user@domain/resource": exactly one at sign, with text
    /// on both sides of it.
    static bool isValid(const QString &address);
    /// The domain of a valid address ("domain" of "user@domain/resource").
    static QString domainOf(const QString &address);
    /// The address without its resource.
    static QString bareOf(const QString &address);

    /// Reads "host", "host:port", "[v6 address]" or "[v6 address]:port". False for an
    /// empty host or a port outside 1 to 65535; `port` is 0 when none is given.
    static bool parseServer(const QString &text, QString *host, quint16 *port);
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_XMPPADDRESS_H
