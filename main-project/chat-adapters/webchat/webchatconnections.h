#ifndef QIV_CA_WEBCHATCONNECTIONS_H
#define QIV_CA_WEBCHATCONNECTIONS_H

#include "chat-adapters/webchat/batchqueue.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QWebSocketServer>

#include <memory>

class QTcpSocket;
class QThread;
class QWebSocket;

namespace Qiv {
namespace CA {

class WebChatInbox;

/// A share of the web chat's sockets on a thread of their own: it finishes their
/// WebSocket handshakes, reads their frames into the chat's inbox and writes the
/// answers the chat gives it. So the chat's thread spends its time answering, not
/// polling sockets and moving bytes: in alternating runs of bench/webchat, 1,000
/// visitors were answered at 22,900-24,400 replies/s with the sockets on the chat's
/// thread, at 44,600-48,400 with them here. Answers wait in an outbox, taken in batches
/// as the chat takes its inbox. Visitors are known by the number the inbox gave them; a
/// message for a visitor who has left is dropped.
class WebChatConnections : public QObject
{
    Q_OBJECT

public:
    /// Starts the thread. A frame over `maxFrameBytes` closes its socket; a handshake not
    /// done in `handshakeTimeoutMs` is dropped.
    WebChatConnections(WebChatInbox &inbox, qint64 maxFrameBytes, int handshakeTimeoutMs);
    /// Closes every socket on the thread, then ends the thread; called on the chat's.
    ~WebChatConnections() override;

    /// Takes `socket`, whose upgrade request is still unread, from the calling thread,
    /// which must own it and give it no parent.
    void adopt(QTcpSocket *socket);
    /// From any thread: sends `message` to `visitor`, or closes its connection.
    void send(quint64 visitor, const QString &message);
    void close(quint64 visitor);

private:
    struct Outgoing
    {
        quint64 visitor;
        QString message;
        bool close;
    };

    void post(Outgoing outgoing);
    void deliver();
    void welcome();
    void closeAll();

    WebChatInbox &m_inbox;
    qint64 m_maxFrameBytes;
    std::unique_ptr<QThread> m_thread;
    QWebSocketServer m_handshakes;
    QHash<quint64, QWebSocket *> m_sockets;
    BatchQueue<Outgoing> m_outbox;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_WEBCHATCONNECTIONS_H
