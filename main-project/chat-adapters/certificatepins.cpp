/*
 * Keeps one certificate fingerprint per domain in the default settings store; looking up, pinning
 * and unpinning all build their key with keyOf(), so "Example.org" and "example.org" reach the
 * same entry.
 */
#include "chat-adapters/certificatepins.h"

#include "chat-adapters/settingskeys.h"

#include <QCryptographicHash>
#include <QSettings>

namespace Qiv {
namespace CA {

QString CertificatePins::fingerprint(const QString &domain)
{
    return QSettings().value(keyOf(domain)).toString();
}

void CertificatePins::pin(const QString &domain, const QString &fingerprint)
{
    QSettings().setValue(keyOf(domain), fingerprint);
}

void CertificatePins::unpin(const QString &domain)
{
    QSettings().remove(keyOf(domain));
}

QString CertificatePins::fingerprintOf(const QSslCertificate &certificate)
{
    // The colons go between the two-digit bytes and upper-casing leaves them alone: bytes 0a ff
    // become "0A:FF".
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

// Domains are case-insensitive; a "/" would open a settings group of its own.
QString CertificatePins::keyOf(const QString &domain)
{
    QString name = domain.toLower();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return SettingsKeys::CertificatesGroup + QLatin1Char('/') + name;
}

} // namespace CA
} // namespace Qiv
