#include "chat-adapters/webchat/webvisitor.h"

#include "chat-adapters/webchat/webchatprotocol.h"

#include <QWebSocket>

namespace Qiv {
namespace CA {

WebVisitor::WebVisitor(QWebSocket *socket, int idleTimeoutMs, QObject *parent)
    : QObject(parent), m_socket(socket), m_address(socket->peerAddress().toString())
{
    m_socket->setParent(nullptr);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleTimeoutMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &WebVisitor::close);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        m_idleTimer.start();
        emit textReceived(text);
    });
    connect(m_socket.get(), &QWebSocket::disconnected, this, &WebVisitor::closed);
    m_idleTimer.start();
}

WebVisitor::~WebVisitor()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

void WebVisitor::send(const QString &message)
{
    m_socket->sendTextMessage(message);
    m_socket->flush();
}

void WebVisitor::close()
{
    m_socket->close(QWebSocketProtocol::CloseCodeGoingAway);
}

void WebVisitor::setToken(const QString &token)
{
    m_token = token;
    m_correspondent = WebChatProtocol::correspondentOf(token);
}

} // namespace CA
} // namespace Qiv
