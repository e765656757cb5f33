#ifndef QIV_CA_HTTPEXCHANGE_H
#define QIV_CA_HTTPEXCHANGE_H

#include "chat-adapters/webchat/httprequesthead.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace Qiv {
namespace CA {

class OriginPolicy;

/// One connection to the web chat until its request head is read: a file is answered
/// and the connection closed, an allowed upgrade to the chat's socket is handed on
/// untouched (the head stays unread for the WebSocket handshake), anything else is
/// refused. The head is bounded in size and in time.
class HttpExchange : public QObject
{
    Q_OBJECT

public:
    /// Watches `socket`, which stays the caller's; `policy` outlives the exchange.
    HttpExchange(QTcpSocket *socket, const OriginPolicy &policy, int maxHeadBytes,
        int headTimeoutMs, QObject *parent = nullptr);

    QTcpSocket *socket() const { return m_socket; }

signals:
    /// The request asks for the chat's socket and may have it; the exchange no longer
    /// watches the socket.
    void upgradeRequested(QTcpSocket *socket);
    /// The exchange is over (answered, refused, timed out or closed by the other side):
    /// the socket is closing.
    void finished();

private:
    void readHead();
    void answer(const HttpRequestHead &head);
    void respond(const QByteArray &response);
    void release();

    QTcpSocket *m_socket;
    const OriginPolicy &m_policy;
    int m_maxHeadBytes;
    QTimer m_headTimer;
    bool m_done = false;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_HTTPEXCHANGE_H
