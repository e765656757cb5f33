#ifndef QIV_CA_ORIGINPOLICY_H
#define QIV_CA_ORIGINPOLICY_H

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace CA {

/// Which pages may open the web chat's socket and frame its page: the chat's own page
/// and the sites the user allowed, each named by its origin (`https://shop.example.org`,
/// a port when it is not the scheme's own).
class OriginPolicy
{
public:
    /// `sites` as the user typed them; valid() says whether each is an origin.
    explicit OriginPolicy(const QStringList &sites = QStringList());

    /// The first site that is not an origin (a path, another scheme, no host); empty when
    /// all are.
    QString invalidSite() const { return m_invalidSite; }
    /// Whether a page of `origin` (a request's Origin header) may open the socket of a
    /// server that the request reached as `host` (its Host header): the chat's own page,
    /// whatever scheme a proxy in front of it uses, and the allowed sites. A request
    /// without an origin is refused: browsers always send one.
    bool allows(const QByteArray &origin, const QByteArray &host) const;
    /// The sources of a Content-Security-Policy's frame-ancestors: the chat itself and
    /// the allowed sites.
    QString frameAncestors() const;
    QStringList origins() const { return m_origins; }

    /// `site` in the form browsers send as Origin (lowercase, no default port, no
    /// trailing slash); empty when it is not an http(s) origin.
    static QString normalised(const QString &site);

private:
    QStringList m_origins;
    QString m_invalidSite;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_ORIGINPOLICY_H
