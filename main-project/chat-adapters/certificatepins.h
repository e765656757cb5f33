#ifndef QIV_CA_CERTIFICATEPINS_H
#define QIV_CA_CERTIFICATEPINS_H

#include <QSslCertificate>
#include <QString>

namespace Qiv {
namespace CA {

/// A certificate a server presented that was not accepted: either no trusted CA vouches
/// for it and the user has not trusted it yet, or it differs from the one the user
/// trusted for that domain.
struct RefusedCertificate
{
    /// The XMPP domain whose server presented it.
    QString domain;
    QSslCertificate certificate;
    /// The fingerprint trusted for the domain before; empty when none was.
    QString pinnedFingerprint;

    bool isNull() const { return certificate.isNull(); }
    bool isChange() const { return !pinnedFingerprint.isEmpty(); }
};

/// The certificates the user chose to trust, one per XMPP domain, kept in the settings
/// under SettingsKeys::CertificatesGroup. A pinned domain is accepted only with exactly
/// its certificate, whether or not a CA vouches for another one.
class CertificatePins
{
public:
    /// The trusted fingerprint for `domain`; empty when none.
    static QString fingerprint(const QString &domain);
    static void pin(const QString &domain, const QString &fingerprint);
    static void unpin(const QString &domain);
    /// SHA-256 of the certificate in the form `openssl x509 -fingerprint -sha256` prints:
    /// upper-case hex pairs joined by colons.
    static QString fingerprintOf(const QSslCertificate &certificate);

private:
    static QString keyOf(const QString &domain);
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_CERTIFICATEPINS_H
