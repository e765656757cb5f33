/*
 * Runs the WebSockets of a group of visitors on one thread and exchanges messages with the chat
 * through two queues. An adopted socket goes through the handshake, gets a visitor id and is
 * reported to the inbox as Opened, then Text for each message and Closed at its end. Replies go
 * the other way: send() and close() fill the outbox, and deliver() empties it on the connections'
 * thread. m_sockets is used only on that thread, so it needs no lock.
 */
#include "chat-adapters/webchat/webchatconnections.h"

#include "chat-adapters/webchat/webchatinbox.h"

#include <QTcpSocket>
#include <QThread>
#include <QWebSocket>

namespace Qiv {
namespace CA {

WebChatConnections::WebChatConnections(
    WebChatInbox &inbox, qint64 maxFrameBytes, int handshakeTimeoutMs)
    : m_inbox(inbox)
    , m_maxFrameBytes(maxFrameBytes)
    , m_thread(std::make_unique<QThread>())
    , m_handshakes(QStringLiteral("chatbot"), QWebSocketServer::NonSecureMode, this)
{
    m_handshakes.setHandshakeTimeout(handshakeTimeoutMs);
    connect(&m_handshakes, &QWebSocketServer::newConnection, this, &WebChatConnections::welcome);
    // Moves m_handshakes along, since it is a child of this object. An object with a parent cannot
    // be moved, so this one must have none.
    moveToThread(m_thread.get());
    m_thread->start();
}

WebChatConnections::~WebChatConnections()
{
    // The sockets must be deleted on the thread they live on, and before its event loop ends. The
    // call waits for that, so destroying this object from its own thread would deadlock.
    QMetaObject::invokeMethod(
        this, [this] { closeAll(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void WebChatConnections::adopt(QTcpSocket *socket)
{
    // Must be called on the socket's present thread and with the socket already without a parent,
    // or Qt refuses the move. The new parent is set later, in the queued call, because parent and
    // child must share a thread.
    socket->moveToThread(m_thread.get());
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            // A child from here on, so that one whose handshake fails goes at the latest
            // with the thread.
            socket->setParent(this);
            m_handshakes.handleConnection(socket);
        },
        Qt::QueuedConnection);
}

void WebChatConnections::send(quint64 visitor, const QString &message)
{
    post(Outgoing {visitor, message, false});
}

void WebChatConnections::close(quint64 visitor)
{
    post(Outgoing {visitor, QString(), true});
}

void WebChatConnections::post(Outgoing outgoing)
{
    if (m_outbox.put(std::move(outgoing)))
        QMetaObject::invokeMethod(this, &WebChatConnections::deliver, Qt::QueuedConnection);
}

void WebChatConnections::deliver()
{
    for (const Outgoing &item : m_outbox.takeAll()) {
        // A visitor may have left while its message waited; the lookup then gives null and the
        // message is dropped.
        QWebSocket *socket = m_sockets.value(item.visitor);
        if (!socket)
            continue;
        if (item.close) {
            socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        } else {
            socket->sendTextMessage(item.message);
            socket->flush();
        }
    }
}

void WebChatConnections::welcome()
{
    while (QWebSocket *socket = m_handshakes.nextPendingConnection()) {
        socket->setParent(this);
        // Both limits are needed: a message can be split into many frames, each of them small
        // enough.
        socket->setMaxAllowedIncomingMessageSize(m_maxFrameBytes);
        socket->setMaxAllowedIncomingFrameSize(m_maxFrameBytes);
        const quint64 visitor = m_inbox.newVisitorId();
        m_sockets.insert(visitor, socket);
        connect(
            socket, &QWebSocket::textMessageReceived, this, [this, visitor](const QString &text) {
                m_inbox.put({WebChatInbox::Event::Text, visitor, text});
            });
        connect(socket, &QWebSocket::disconnected, this, [this, visitor, socket] {
            // The entry is removed first, so a repeated signal finds none and Closed is put only
            // once per visitor.
            if (!m_sockets.remove(visitor))
                return;
            socket->deleteLater();
            m_inbox.put({WebChatInbox::Event::Closed, visitor, QString()});
        });
        m_inbox.put({WebChatInbox::Event::Opened, visitor, socket->peerAddress().toString(), this});
    }
}

// A WebSocket goes before the socket under it, which it still uses as it goes.
void WebChatConnections::closeAll()
{
    m_sockets.clear();
    const QList<QWebSocket *> sockets
        = findChildren<QWebSocket *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWebSocket *socket : sockets) {
        // abort() can emit disconnected, whose handler above must not run for a socket that is
        // deleted right here.
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    const QList<QObject *> rest = children();
    for (QObject *child : rest) {
        // m_handshakes is a member as well as a child, so it is left to the destructor; deleting
        // it here would destroy it twice.
        if (child != &m_handshakes)
            delete child;
    }
}

} // namespace CA
} // namespace Qiv
