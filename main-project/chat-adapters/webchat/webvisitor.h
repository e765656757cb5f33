#ifndef QIV_CA_WEBVISITOR_H
#define QIV_CA_WEBVISITOR_H

#include <QString>
#include <QTimer>

namespace Qiv {
namespace CA {

class WebChatConnections;

/// One browser connected to the web chat, on the chat's thread: the client address it
/// came from, who it is once it said hello (its token and the correspondent that stands
/// for it), and how long it has been silent. Its socket is held by `connections`, on
/// their thread, under the number `id`.
class WebVisitor
{
public:
    /// A visitor silent for `idleTimeoutMs` is disconnected.
    WebVisitor(
        quint64 id, WebChatConnections *connections, const QString &address, int idleTimeoutMs);

    void send(const QString &message);
    /// Ends the connection; the chat hears of it when the socket has closed.
    void close();
    /// The visitor wrote: its idle time starts again.
    void noteMessage() { m_idleTimer.start(); }

    /// The client's network address, as the server saw it (never logged).
    QString address() const { return m_address; }
    bool hasSaidHello() const { return !m_token.isEmpty(); }
    QString token() const { return m_token; }
    QString correspondent() const { return m_correspondent; }
    /// Makes `token` the visitor's, with its correspondent.
    void setToken(const QString &token);

private:
    quint64 m_id;
    WebChatConnections *m_connections;
    QString m_address;
    QString m_token;
    QString m_correspondent;
    QTimer m_idleTimer;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_WEBVISITOR_H
