#ifndef QIV_TEST_HOSTILEXMPPSERVER_H
#define QIV_TEST_HOSTILEXMPPSERVER_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QSslSocket;
class QTcpServer;

/// An XMPP server on loopback that says just enough to log a client in (STARTTLS with a
/// certificate of its own for "localhost", SASL that takes any credentials, resource
/// binding) and then sends whatever the test gives it, as no real server would: the
/// test's bytes go to the client as they are, in pieces as small as it likes.
///
/// Every connection is a session of its own; sessions are numbered from 1 in the order
/// they log in, and what the client sends after the login is kept per session.
class HostileXmppServer : public QObject
{
    Q_OBJECT

public:
    explicit HostileXmppServer(QObject *parent = nullptr);
    ~HostileXmppServer() override;

    /// Makes the certificate and listens on 127.0.0.1; false with errorString() on failure.
    bool start();
    quint16 port() const;
    /// The server's certificate, self-signed: trusted by a client given it as a CA.
    QSslCertificate certificate() const { return m_certificate; }
    QString errorString() const { return m_errorString; }

    /// The sessions logged in so far, those since closed included.
    int loggedInCount() const { return m_loggedIn.size(); }
    /// Whether the session is still open.
    bool isOpen(int session) const;
    /// Sends `bytes` on a logged-in session: at once, or (`chunk` > 0) in writes of
    /// `chunk` bytes a millisecond apart, each in a TLS record of its own, while the
    /// session stays open. Bytes sent while others are under way follow them.
    void send(int session, const QByteArray &bytes, int chunk = 0);
    /// Whether bytes given to send() are still to go out on an open session.
    bool isSending(int session) const;
    /// What the client sent on a session after logging in.
    QByteArray received(int session) const;
    /// The full address the client is bound to.
    static QString boundJid();
    /// A message from `from` to the client holding `inside`, with `typeAttribute` as it
    /// is to be written (empty for none).
    static QByteArray messageFrom(const QString &from, const QByteArray &inside,
        const QByteArray &typeAttribute = "type='chat'");

signals:
    void loggedIn(int session);

private:
    struct Session;

    void accept(qintptr descriptor);
    void readFrom(Session *session);
    void sendNextPiece(Session *session);
    bool advance(Session *session);
    QSslSocket *socketOf(int session) const;

    std::unique_ptr<QTcpServer> m_server;
    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QList<Session *> m_sessions;
    QList<Session *> m_loggedIn;
    QString m_errorString;
};

#endif // QIV_TEST_HOSTILEXMPPSERVER_H
