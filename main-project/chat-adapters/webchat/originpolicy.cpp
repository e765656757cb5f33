/*
 * Decides by origin which pages may open the socket and which may frame the chat. Allowed sites
 * and a request's Origin both pass through normalised(), so that plain string comparison is enough
 * to match them. An origin that is not listed can still pass if its host and port equal those of
 * the Host header.
 */
#include "chat-adapters/webchat/originpolicy.h"

#include <QUrl>

namespace Qiv {
namespace CA {

namespace {

int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

// "host" or "host:port" without the scheme's own port.
QString authorityOf(const QUrl &url)
{
    const int port = url.port(defaultPort(url.scheme()));
    return port == defaultPort(url.scheme())
        ? url.host()
        : url.host() + QLatin1Char(':') + QString::number(port);
}

} // namespace

OriginPolicy::OriginPolicy(const QStringList &sites)
{
    for (const QString &site : sites) {
        const QString origin = normalised(site.trimmed());
        if (origin.isEmpty()) {
            if (m_invalidSite.isEmpty())
                m_invalidSite = site;
        } else if (!m_origins.contains(origin)) {
            m_origins << origin;
        }
    }
}

QString OriginPolicy::normalised(const QString &site)
{
    QString text = site;
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment()
        || !url.userInfo().isEmpty())
        return QString();
    return scheme + QLatin1String("://") + authorityOf(url);
}

bool OriginPolicy::allows(const QByteArray &origin, const QByteArray &host) const
{
    const QString normalisedOrigin = normalised(QString::fromLatin1(origin));
    if (normalisedOrigin.isEmpty())
        return false;
    if (m_origins.contains(normalisedOrigin))
        return true;
    const QUrl originUrl(normalisedOrigin);
    const QUrl hostUrl(originUrl.scheme() + QLatin1String("://") + QString::fromLatin1(host));
    return hostUrl.isValid() && !hostUrl.host().isEmpty()
        && authorityOf(hostUrl) == authorityOf(originUrl);
}

QString OriginPolicy::frameAncestors() const
{
    // The single quotes belong to the policy's keyword; without them it would be read as a host
    // name.
    QStringList sources {QStringLiteral("'self'")};
    sources << m_origins;
    return sources.join(QLatin1Char(' '));
}

} // namespace CA
} // namespace Qiv
