#ifndef QIV_CA_WEBCHATLISTENER_H
#define QIV_CA_WEBCHATLISTENER_H

#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

namespace Qiv {
namespace CA {

/// The web chat's listening socket: plain TCP, or TLS when given a certificate and its
/// key, in which case every connection starts its handshake at once.
class WebChatListener : public QTcpServer
{
    Q_OBJECT

public:
    using QTcpServer::QTcpServer;

    /// Serves TLS with `certificate` and `key`; a null certificate serves plain TCP.
    void setTls(const QSslCertificate &certificate, const QSslKey &key);
    bool isTls() const { return !m_certificate.isNull(); }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_WEBCHATLISTENER_H
