/*
 * Keeps one visitor's identity and idle timer, and passes sending and closing on to its
 * WebChatConnections under m_id.
 */
#include "chat-adapters/webchat/webvisitor.h"

#include "chat-adapters/webchat/webchatconnections.h"
#include "chat-adapters/webchat/webchatprotocol.h"

namespace Qiv {
namespace CA {

WebVisitor::WebVisitor(
    quint64 id, WebChatConnections *connections, const QString &address, int idleTimeoutMs)
    : m_id(id), m_connections(connections), m_address(address)
{
    // Fires once per silent stretch; each noteMessage() restarts the full interval.
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleTimeoutMs);
    QObject::connect(&m_idleTimer, &QTimer::timeout, [this] { close(); });
    m_idleTimer.start();
}

void WebVisitor::send(const QString &message)
{
    m_connections->send(m_id, message);
}

void WebVisitor::close()
{
    m_connections->close(m_id);
}

void WebVisitor::setToken(const QString &token)
{
    // Both are set together so that the correspondent always matches the token.
    m_token = token;
    m_correspondent = WebChatProtocol::correspondentOf(token);
}

} // namespace CA
} // namespace Qiv
