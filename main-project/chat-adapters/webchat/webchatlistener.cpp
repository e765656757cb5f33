/*
 * Turns accepted descriptors into sockets: QTcpServer's own without a certificate, else a
 * QSslSocket that is queued while its handshake still runs.
 */
#include "chat-adapters/webchat/webchatlistener.h"

#include <QSslSocket>

namespace Qiv {
namespace CA {

void WebChatListener::setTls(const QSslCertificate &certificate, const QSslKey &key)
{
    m_certificate = certificate;
    m_key = key;
}

void WebChatListener::incomingConnection(qintptr socketDescriptor)
{
    if (!isTls()) {
        QTcpServer::incomingConnection(socketDescriptor);
        return;
    }
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    // Certificate and key go in before the handshake starts, since the server presents them during
    // it.
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    socket->startServerEncryption();
    addPendingConnection(socket);
}

} // namespace CA
} // namespace Qiv
