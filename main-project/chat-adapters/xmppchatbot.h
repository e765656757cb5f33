#ifndef QIV_CA_XMPPCHATBOT_H
#define QIV_CA_XMPPCHATBOT_H

#include "chat-adapters/chatbot.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <QXmppClient.h>
#include <QXmppConfiguration.h>

class QTimer;
class QXmppMessage;

namespace Qiv {
namespace CA {

/// A chatbot on an XMPP service: answers every chat message with the text of its
/// virtual user and turns the client's connection events into the Chatbot signals.
///
/// Once logged in, a lost connection is re-established by the chatbot itself with a
/// short, capped back-off; a refused login, an untrusted certificate or another login
/// taking over the resource is not retried, and disconnectFromServer() stops any
/// retrying.
///
/// Each login runs on a client of its own: connectToServer() and disconnectFromServer()
/// end the previous session or attempt at once, whatever stage it is in (server lookup,
/// TCP connect, TLS, authentication), and nothing it does afterwards is signalled.
class XmppChatbot : public Chatbot
{
    Q_OBJECT

public:
    explicit XmppChatbot(QObject *parent = nullptr);
    ~XmppChatbot() override;

    /// Connects as "user@domain". TLS is required and certificate errors are never
    /// ignored. A session or attempt still under way is dropped without a signal: the
    /// outcome of this new one follows.
    void connectToServer(
        const QString &user, const QString &passwd, const QString &domain) override;
    /// Ends the session or the attempt under way; disconnected() is emitted here when a
    /// session was logged in.
    void disconnectFromServer() override;
    void setVirtualUser(VirtualUser *virtualUser) override;
    VirtualUser *virtualUser() override;
    /// The JID built by the last connectToServer(), as given to the client; empty before
    /// the first.
    QString jid() const;

    /// Process-wide: connect to `host`:`port` instead of discovering the server of the
    /// JID's domain. An empty host restores the discovery.
    static void setServerOverride(const QString &host, quint16 port);
    static void clearServerOverride();

    /// Process-wide: certificates trusted in addition to the system's CAs.
    static void setExtraCaCertificates(const QList<QSslCertificate> &certificates);

    /// The Chatbot error code for a client error: socket 0, keep-alive 1, stream 2,
    /// anything else 3.
    static int errorCode(QXmppClient::Error error);

public slots:
    void messageReceived(const QXmppMessage &message);

private slots:
    void emitLocalError(QXmppClient::Error error);

private:
    void onClientConnected();
    void onClientDisconnected();
    bool isFatal(QXmppClient::Error error);
    void scheduleReconnect();
    void reconnect();
    void startClient();
    QXmppClient *makeClient();
    void retireClient();
    void endSession();
    static QXmppConfiguration makeConfiguration(const QString &jid, const QString &passwd);

    QXmppClient *m_client;
    VirtualUser *m_virtualUser;
    QTimer *m_reconnectTimer;
    QString m_jid;
    QXmppConfiguration m_configuration;
    // True between a successful login and disconnectFromServer() or an error that a
    // retry cannot mend; only then does a lost connection trigger a reconnect.
    bool m_keepOnline;
    // True once m_client has been asked to connect: a used client is never asked again.
    bool m_clientUsed;
    // True between connected() and the disconnected() that ends that session.
    bool m_sessionOpen;
    int m_reconnectAttempts;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_XMPPCHATBOT_H
