#ifndef QIV_CA_WEBVISITOR_H
#define QIV_CA_WEBVISITOR_H

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QWebSocket;

namespace Qiv {
namespace CA {

/// One browser connected to the web chat: its socket, the client address it came from,
/// and who it is once it said hello (its token and the correspondent that stands for it).
class WebVisitor : public QObject
{
    Q_OBJECT

public:
    /// Takes `socket`; a visitor silent for `idleTimeoutMs` is disconnected.
    WebVisitor(QWebSocket *socket, int idleTimeoutMs, QObject *parent = nullptr);
    ~WebVisitor() override;

    void send(const QString &message);
    /// Ends the connection; closed() follows.
    void close();

    /// The client's network address, as the server saw it (never logged).
    QString address() const { return m_address; }
    bool hasSaidHello() const { return !m_token.isEmpty(); }
    QString token() const { return m_token; }
    QString correspondent() const { return m_correspondent; }
    /// Makes `token` the visitor's, with its correspondent.
    void setToken(const QString &token);

signals:
    void textReceived(const QString &text);
    /// The connection is gone; the visitor may be deleted.
    void closed();

private:
    std::unique_ptr<QWebSocket> m_socket;
    QString m_address;
    QString m_token;
    QString m_correspondent;
    QTimer m_idleTimer;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_WEBVISITOR_H
