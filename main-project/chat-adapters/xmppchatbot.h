#ifndef QIV_CA_XMPPCHATBOT_H
#define QIV_CA_XMPPCHATBOT_H

#include "chat-adapters/certificatepins.h"
#include "chat-adapters/chatbot.h"
#include "chat-adapters/ratelimiter.h"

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
/// TLS is required, so the password is never sent over a connection without it. A server
/// certificate is accepted when a system CA (or an extra one) vouches for it, unless the
/// user pinned another certificate for the domain (CertificatePins); a pinned certificate
/// is accepted on its own. A refused certificate ends the attempt with error() and is
/// kept in refusedCertificate() for the user to decide on.
///
/// Once logged in, a lost connection is re-established by the chatbot itself with a
/// short, capped back-off (reconnecting()); a refused login, a refused certificate or
/// another login taking over the resource is not retried, and disconnectFromServer()
/// stops any retrying. An attempt that gets no answer within answerTimeout() ends.
///
/// What the server sends is bounded before the library parses it (XmppInputGuard): past
/// a bound the stream is cut, inputRefused() says why, and the session is lost and
/// re-established as after any other loss. Messages of type chat or normal (also those
/// without a type) are answered, their text cut to MaxMessageLength; a correspondent who
/// writes faster than correspondentLimits() allows is told so once and then not answered
/// until the rate falls. Subscription requests are accepted, and answered with one of the
/// bot's own, at most as fast as subscriptionLimits() allows; the others stay pending
/// on the server, which offers them again at the next login.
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

    /// Connects as "user@domain" (see connectToAccount()).
    void connectToServer(
        const QString &user, const QString &passwd, const QString &domain) override;
    /// Connects as `address` ("user@domain" or "user@domain/resource") on `server`
    /// ("host" or "host:port", port 5222 when not given); an empty server means discovery
    /// from the domain (DNS SRV, then the domain itself). A session or attempt still under
    /// way is dropped without a signal: the outcome of this new one follows. An invalid
    /// address or server sends nothing and ends at once with error(OtherError,
    /// InvalidAddress).
    void connectToAccount(const QString &address, const QString &passwd, const QString &server);
    /// Ends the session or the attempt under way; disconnected() is emitted here when a
    /// session was logged in.
    void disconnectFromServer() override;
    /// The JID of the last login asked for, as given to the client; empty before the first.
    QString jid() const;
    /// The certificate that ended the last attempt; null when none did.
    RefusedCertificate refusedCertificate() const;

    /// Process-wide: connect to `host`:`port` instead of discovering the server of the
    /// JID's domain, when the login names no server of its own. An empty host restores the
    /// discovery.
    static void setServerOverride(const QString &host, quint16 port);
    static void clearServerOverride();

    /// Process-wide: certificates trusted in addition to the system's CAs.
    static void setExtraCaCertificates(const QList<QSslCertificate> &certificates);

    /// Process-wide: how long an attempt may wait for the login to complete; 30 s unless
    /// changed.
    static int answerTimeout();
    static void setAnswerTimeout(int ms);

    /// Process-wide: how fast one correspondent may write (1 a second, 10 at once unless
    /// changed), and how fast subscription requests are accepted, from everyone together
    /// (1 a second, 20 at once unless changed). Taken by chatbots made afterwards.
    static RateLimiter::Limits correspondentLimits();
    static void setCorrespondentLimits(RateLimiter::Limits limits);
    static RateLimiter::Limits subscriptionLimits();
    static void setSubscriptionLimits(RateLimiter::Limits limits);

    /// The longest message text the virtual user is given, in characters; the rest is cut.
    static constexpr int MaxMessageLength = 10000;

    /// Process-wide: how many logged-in sessions that were left are still closing their
    /// streams (each for RetiredSessionCloseMs at most).
    static int closingSessionCount();
    /// Runs the event loop until no left session is closing, or `timeoutMs` have passed,
    /// so that a program about to exit ends its streams as "Disconnect" does.
    static void waitForClosingSessions(int timeoutMs);

    /// The kind of error a client error is.
    static ErrorKind errorKind(QXmppClient::Error error);

signals:
    /// The server sent what passes a bound; the stream is cut and the session lost.
    void inputRefused(const Qiv::CA::Chatbot::Error &error);

public slots:
    void messageReceived(const QXmppMessage &message);

private:
    void connectAs(const QString &jid, const QString &passwd, const QString &host, quint16 port);
    void startAttempt();
    void onClientConnected();
    void onClientDisconnected();
    void onClientError(QXmppClient::Error error);
    void onSslErrors();
    void onEncrypted();
    void onAnswerTimeout();
    void onInputRefused(ErrorReason reason);
    void onSubscriptionReceived(const QString &bareJid);
    void failAttempt(ErrorKind kind, ErrorReason reason);
    void loseSession();
    void retryLater();
    void reconnect();
    ErrorReason reasonFor(QXmppClient::Error error) const;
    bool isRetryable(QXmppClient::Error error) const;
    QXmppClient *makeClient();
    void retireClient();
    void stopHearing(QXmppClient *client);
    QXmppConfiguration makeConfiguration(
        const QString &jid, const QString &passwd, const QString &host, quint16 port) const;

    QXmppClient *m_client;
    QTimer *m_retryTimer;
    QTimer *m_answerTimer;
    QString m_jid;
    QXmppConfiguration m_configuration;
    // Back-off data of the retries since the last login, not a state of its own.
    int m_retries;
    // What the current attempt has met so far.
    bool m_encrypted;
    RefusedCertificate m_refusedCertificate;
    // The bound the current attempt's stream passed, if any.
    ErrorReason m_inputRefused;
    RateLimiter m_correspondents;
    RateLimiter m_subscriptions;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_XMPPCHATBOT_H
