/*
 * Peeks at the head of one connection, then either writes a single response and closes or passes
 * the socket on for a WebSocket handshake. Each readyRead parses the peeked bytes again from the
 * start until the head is complete, invalid or too long; the timer and a disconnect by the peer
 * also end the exchange. Each of these ends sets m_done, which makes later calls return early, so
 * upgradeRequested() and finished() are never both emitted.
 */
#include "chat-adapters/webchat/httpexchange.h"

#include "chat-adapters/webchat/originpolicy.h"
#include "chat-adapters/webchat/webchatfiles.h"

#include <QTcpSocket>

namespace Qiv {
namespace CA {

HttpExchange::HttpExchange(QTcpSocket *socket, const OriginPolicy &policy, int maxHeadBytes,
    int headTimeoutMs, QObject *parent)
    : QObject(parent), m_socket(socket), m_policy(policy), m_maxHeadBytes(maxHeadBytes)
{
    m_headTimer.setSingleShot(true);
    connect(&m_headTimer, &QTimer::timeout, this, [this] { respond(WebChatFiles::refusal(408)); });
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpExchange::readHead);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpExchange::release);
    m_headTimer.start(headTimeoutMs);
    if (m_socket->bytesAvailable() > 0)
        readHead();
}

// The head is only peeked at: an upgrade hands the socket on with every byte unread.
void HttpExchange::readHead()
{
    if (m_done)
        return;
    // One byte more than the limit is asked for: with a limit of 8192, an unfinished head of 8192
    // bytes still waits, while one of 8193 gets 431.
    const QByteArray bytes = m_socket->peek(m_maxHeadBytes + 1);
    const HttpRequestHead head = HttpRequestHead::parse(bytes);
    switch (head.status()) {
    case HttpRequestHead::Incomplete:
        if (bytes.size() > m_maxHeadBytes)
            respond(WebChatFiles::refusal(431));
        return;
    case HttpRequestHead::Invalid:
        respond(WebChatFiles::refusal(400));
        return;
    case HttpRequestHead::Complete:
        answer(head);
        return;
    }
}

void HttpExchange::answer(const HttpRequestHead &head)
{
    if (head.isUpgrade()) {
        if (head.path() != WebChatFiles::SocketPath || head.method() != "GET") {
            respond(WebChatFiles::refusal(400));
        } else if (!m_policy.allows(head.header("Origin"), head.header("Host"))) {
            respond(WebChatFiles::refusal(403));
        } else {
            m_done = true;
            m_headTimer.stop();
            m_socket->disconnect(this);
            emit upgradeRequested(m_socket);
        }
        return;
    }
    const bool headOnly = head.method() == "HEAD";
    if (head.method() != "GET" && !headOnly)
        respond(WebChatFiles::refusal(405));
    else
        respond(WebChatFiles::response(head.path(), m_policy, headOnly));
}

void HttpExchange::respond(const QByteArray &response)
{
    if (m_done)
        return;
    m_socket->readAll();
    m_socket->write(response);
    m_socket->disconnectFromHost();
    release();
}

void HttpExchange::release()
{
    // disconnectFromHost() in respond() may emit disconnected at once and so enter here first;
    // respond()'s own call then returns, and finished() is emitted once.
    if (m_done)
        return;
    m_done = true;
    m_headTimer.stop();
    m_socket->disconnect(this);
    emit finished();
}

} // namespace CA
} // namespace Qiv
