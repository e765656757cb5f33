#include "chat-adapters/xmppchatbot.h"

#include "chat-adapters/contactinfo.h"
#include "chat-adapters/virtualuser.h"
#include "chat-adapters/xmppaddress.h"
#include "chat-adapters/xmppinputguard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <QXmppLogger.h>
#include <QXmppMessage.h>
#include <QXmppPresence.h>
#include <QXmppRosterManager.h>
#include <QXmppUtils.h>

#include <algorithm>

namespace Qiv {
namespace CA {

namespace {

const int FirstReconnectDelayMs = 1000;
const int MaxReconnectDelayMs = 5000;
const int DefaultAnswerTimeoutMs = 30000;
// How long a logged-in session that is being left may take to close its stream.
const int RetiredSessionCloseMs = 5000;
const quint16 DefaultClientPort = 5222;
const QString DefaultResource = QStringLiteral("Chatbot");

struct ConnectionSettings
{
    QString host;
    quint16 port = 0;
    QList<QSslCertificate> caCertificates;
    int answerTimeoutMs = DefaultAnswerTimeoutMs;
    // A person types far slower; a script that writes faster gets no more answers.
    RateLimiter::Limits correspondents {1, 10};
    // All correspondents together: each accepted request also sends one of ours.
    RateLimiter::Limits subscriptions {1, 20};
};

// The key under which all subscription requests share one bucket.
const QString AnySubscriber = QStringLiteral("*");

ConnectionSettings &connectionSettings()
{
    static ConnectionSettings settings;
    return settings;
}

int &closingSessions()
{
    static int count = 0;
    return count;
}

QSslSocket *socketOf(QXmppClient *client)
{
    return client->findChild<QSslSocket *>();
}

bool isAnswered(QXmppMessage::Type type)
{
    // Several clients send normal messages, or no type at all (read as normal).
    return type == QXmppMessage::Chat || type == QXmppMessage::Normal;
}

// Cut between characters, never inside a surrogate pair.
QString boundedText(const QString &text)
{
    if (text.size() <= XmppChatbot::MaxMessageLength)
        return text;
    int length = XmppChatbot::MaxMessageLength;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace

XmppChatbot::XmppChatbot(QObject *parent)
    : Chatbot(parent)
    , m_client(nullptr)
    , m_retryTimer(new QTimer(this))
    , m_answerTimer(new QTimer(this))
    , m_retries(0)
    , m_encrypted(false)
    , m_inputRefused(UnknownReason)
    , m_correspondents(connectionSettings().correspondents)
    , m_subscriptions(connectionSettings().subscriptions)
{
    m_client = makeClient();
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &XmppChatbot::reconnect);
    m_answerTimer->setSingleShot(true);
    connect(m_answerTimer, &QTimer::timeout, this, &XmppChatbot::onAnswerTimeout);
}

XmppChatbot::~XmppChatbot()
{
    // The client may still report its disconnection while it is being deleted; this
    // object is half gone by then and must not hear it.
    stopHearing(m_client);
    // The virtual user goes first, as it did when this class owned it.
    setVirtualUser(nullptr);
    delete m_client;
}

void XmppChatbot::connectToServer(const QString &user, const QString &passwd, const QString &domain)
{
    connectAs(user + QLatin1Char('@') + domain, passwd, connectionSettings().host,
        connectionSettings().port);
}

void XmppChatbot::connectToAccount(
    const QString &address, const QString &passwd, const QString &server)
{
    QString host = connectionSettings().host;
    quint16 port = connectionSettings().port;
    if (!XmppAddress::isValid(address)
        || (!server.trimmed().isEmpty() && !XmppAddress::parseServer(server, &host, &port))) {
        m_jid = address;
        failAttempt(OtherError, InvalidAddress);
        return;
    }
    connectAs(address, passwd, host, port);
}

void XmppChatbot::connectAs(
    const QString &jid, const QString &passwd, const QString &host, quint16 port)
{
    m_retryTimer->stop();
    m_retries = 0;
    m_jid = jid;
    m_configuration = makeConfiguration(
        jid, passwd, host, !host.isEmpty() && port == 0 ? DefaultClientPort : port);
    // The caller awaits the outcome of this login; the end of the previous one is no news.
    setState(Connecting);
    startAttempt();
}

void XmppChatbot::disconnectFromServer()
{
    m_retryTimer->stop();
    m_answerTimer->stop();
    retireClient();
    const bool wasOnline = state() == Connected;
    setState(Disconnected);
    // Every connected() is followed by one disconnected(), also when the client's own
    // report is no longer heard.
    if (wasOnline)
        emit disconnected();
}

QString XmppChatbot::jid() const
{
    return m_jid;
}

RefusedCertificate XmppChatbot::refusedCertificate() const
{
    return m_refusedCertificate;
}

void XmppChatbot::setServerOverride(const QString &host, quint16 port)
{
    connectionSettings().host = host;
    connectionSettings().port = port;
}

void XmppChatbot::clearServerOverride()
{
    setServerOverride(QString(), 0);
}

void XmppChatbot::setExtraCaCertificates(const QList<QSslCertificate> &certificates)
{
    connectionSettings().caCertificates = certificates;
}

int XmppChatbot::answerTimeout()
{
    return connectionSettings().answerTimeoutMs;
}

void XmppChatbot::setAnswerTimeout(int ms)
{
    connectionSettings().answerTimeoutMs = ms;
}

RateLimiter::Limits XmppChatbot::correspondentLimits()
{
    return connectionSettings().correspondents;
}

void XmppChatbot::setCorrespondentLimits(RateLimiter::Limits limits)
{
    connectionSettings().correspondents = limits;
}

RateLimiter::Limits XmppChatbot::subscriptionLimits()
{
    return connectionSettings().subscriptions;
}

void XmppChatbot::setSubscriptionLimits(RateLimiter::Limits limits)
{
    connectionSettings().subscriptions = limits;
}

// Mapped by meaning, not by number: this library version numbers its errors from a
// NoError value, so SocketError is 1 there while NetworkError is 0.
Chatbot::ErrorKind XmppChatbot::errorKind(QXmppClient::Error error)
{
    switch (error) {
    case QXmppClient::SocketError:
        return NetworkError;
    case QXmppClient::KeepAliveError:
        return KeepAliveError;
    case QXmppClient::XmppStreamError:
        return StreamError;
    default:
        return OtherError;
    }
}

void XmppChatbot::messageReceived(const QXmppMessage &message)
{
    const QString sender = message.from();
    if (!isAnswered(message.type()) || !virtualUser() || message.body().isEmpty()
        || sender.isEmpty())
        return;

    ContactInfo contact;
    contact.username = XmppAddress::bareOf(sender);
    QString answer;
    switch (m_correspondents.take(contact.username)) {
    case RateLimiter::Allowed:
        answer = virtualUser()->getResponse(boundedText(message.body()), contact);
        break;
    case RateLimiter::RefusedFirst:
        answer = RateLimiter::refusalText();
        break;
    case RateLimiter::Refused:
        return;
    }
    if (answer.isEmpty())
        return;
    // Addressed to the full JID so that the answer reaches the very client that wrote.
    m_client->sendPacket(QXmppMessage(QString(), sender, answer));
}

void XmppChatbot::startAttempt()
{
    retireClient();
    m_encrypted = false;
    m_refusedCertificate = RefusedCertificate();
    m_inputRefused = UnknownReason;
    m_answerTimer->start(answerTimeout());
    m_client->connectToServer(m_configuration, QXmppPresence());
}

void XmppChatbot::onClientConnected()
{
    m_answerTimer->stop();
    m_retries = 0;
    setState(Connected);
    emit connected();
}

// A stream that ends before the login without any error is one the library left
// because the server offered no encryption (TLS is required); the password was not sent.
void XmppChatbot::onClientDisconnected()
{
    switch (state()) {
    case Connected:
        loseSession();
        break;
    case Connecting:
        if (m_inputRefused != UnknownReason)
            failAttempt(StreamError, m_inputRefused);
        else
            failAttempt(OtherError, m_encrypted ? UnknownReason : NoEncryption);
        break;
    case Reconnecting:
        retryLater();
        break;
    case Disconnected:
    case WaitingToRetry:
    case Failed:
        break;
    }
}

void XmppChatbot::onClientError(QXmppClient::Error error)
{
    switch (state()) {
    case Connecting:
        failAttempt(errorKind(error), reasonFor(error));
        break;
    case Connected:
        if (isRetryable(error)) {
            loseSession();
        } else {
            emit disconnected();
            failAttempt(errorKind(error), reasonFor(error));
        }
        break;
    case Reconnecting:
        if (isRetryable(error))
            retryLater();
        else
            failAttempt(errorKind(error), reasonFor(error));
        break;
    case Disconnected:
    case WaitingToRetry:
    case Failed:
        break;
    }
}

// Certificates no CA vouches for: a pinned one is accepted, anything else is kept for the
// user to decide on and the handshake fails.
void XmppChatbot::onSslErrors()
{
    QSslSocket *socket = socketOf(m_client);
    if (!socket)
        return;
    const QSslCertificate presented = socket->peerCertificate();
    const QString domain = m_configuration.domain();
    const QString pinned = CertificatePins::fingerprint(domain);
    if (!pinned.isEmpty() && CertificatePins::fingerprintOf(presented) == pinned) {
        socket->ignoreSslErrors();
        return;
    }
    m_refusedCertificate = RefusedCertificate {domain, presented, pinned};
}

// A pinned domain takes only its pinned certificate, even one a CA vouches for. Checked
// before the stream goes on, so the password is never sent to another certificate.
void XmppChatbot::onEncrypted()
{
    m_encrypted = true;
    QSslSocket *socket = socketOf(m_client);
    const QString domain = m_configuration.domain();
    const QString pinned = CertificatePins::fingerprint(domain);
    if (!socket || pinned.isEmpty()
        || CertificatePins::fingerprintOf(socket->peerCertificate()) == pinned)
        return;
    m_refusedCertificate = RefusedCertificate {domain, socket->peerCertificate(), pinned};
    failAttempt(NetworkError, CertificateChanged);
}

void XmppChatbot::onAnswerTimeout()
{
    if (state() == Connecting) {
        failAttempt(NetworkError, NoAnswer);
    } else if (state() == Reconnecting) {
        retireClient();
        retryLater();
    }
}

// The guard has closed the connection; the client reports it lost, and the loss is
// handled as any other.
void XmppChatbot::onInputRefused(ErrorReason reason)
{
    m_inputRefused = reason;
    const Error refused {StreamError, reason, reasonText(reason)};
    qWarning("XMPP stream cut: %s", qPrintable(refused.text));
    emit inputRefused(refused);
}

// Refused requests are not answered: the server keeps them and offers them again.
void XmppChatbot::onSubscriptionReceived(const QString &bareJid)
{
    auto *roster = m_client->findExtension<QXmppRosterManager>();
    if (!roster || m_subscriptions.take(AnySubscriber) != RateLimiter::Allowed)
        return;
    roster->acceptSubscription(bareJid);
    // Asked back, so that the bot sees the person too.
    roster->subscribe(bareJid);
}

void XmppChatbot::failAttempt(ErrorKind kind, ErrorReason reason)
{
    m_retryTimer->stop();
    m_answerTimer->stop();
    retireClient();
    fail(kind, reason);
}

void XmppChatbot::loseSession()
{
    emit disconnected();
    retryLater();
}

void XmppChatbot::retryLater()
{
    m_answerTimer->stop();
    setState(WaitingToRetry);
    if (m_retryTimer->isActive())
        return;
    const int delay
        = std::min(FirstReconnectDelayMs << std::min(m_retries, 8), MaxReconnectDelayMs);
    ++m_retries;
    m_retryTimer->start(delay);
    emit reconnecting(delay);
}

void XmppChatbot::reconnect()
{
    if (state() != WaitingToRetry)
        return;
    setState(Reconnecting);
    startAttempt();
}

Chatbot::ErrorReason XmppChatbot::reasonFor(QXmppClient::Error error) const
{
    switch (error) {
    case QXmppClient::SocketError:
        if (!m_refusedCertificate.isNull())
            return m_refusedCertificate.isChange() ? CertificateChanged : CertificateNotTrusted;
        switch (m_client->socketError()) {
        case QAbstractSocket::HostNotFoundError:
            return ServerNotFound;
        case QAbstractSocket::SslHandshakeFailedError:
        case QAbstractSocket::SslInvalidUserDataError:
        case QAbstractSocket::SslInternalError:
            return UnknownReason;
        default:
            return ServerUnreachable;
        }
    case QXmppClient::KeepAliveError:
        return NoAnswer;
    case QXmppClient::XmppStreamError:
        if (m_client->xmppStreamError() == QXmppStanza::Error::NotAuthorized)
            return WrongCredentials;
        if (m_client->xmppStreamError() == QXmppStanza::Error::Conflict)
            return LoggedInElsewhere;
        return UnknownReason;
    default:
        return UnknownReason;
    }
}

// A refused login, a refused certificate or another login taking over the resource
// would fail the same way on every retry (the last one would make two bots throw each
// other off forever).
bool XmppChatbot::isRetryable(QXmppClient::Error error) const
{
    switch (reasonFor(error)) {
    case WrongCredentials:
    case CertificateNotTrusted:
    case CertificateChanged:
    case LoggedInElsewhere:
        return false;
    default:
        return !(error == QXmppClient::SocketError
            && (m_client->socketError() == QAbstractSocket::SslHandshakeFailedError
                || m_client->socketError() == QAbstractSocket::SslInvalidUserDataError));
    }
}

QXmppClient *XmppChatbot::makeClient()
{
    // A child while it is this object's client; a retired one closing its stream is
    // let go (retireClient).
    auto *client = new QXmppClient(this);
    // A private logger that writes nothing anywhere: the stanza trace would hold the SASL
    // exchange, and the process-wide logger may be set to write to a file by someone else.
    // The input guard only hears from it that received data was read.
    auto *logger = new QXmppLogger(client);
    logger->setLoggingType(QXmppLogger::NoLogging);
    client->setLogger(logger);

    connect(client, &QXmppClient::messageReceived, this, &XmppChatbot::messageReceived);
    connect(client, &QXmppClient::connected, this, &XmppChatbot::onClientConnected);
    connect(client, &QXmppClient::disconnected, this, &XmppChatbot::onClientDisconnected);
    connect(client, &QXmppClient::error, this, &XmppChatbot::onClientError);
    connect(client, &QXmppClient::sslErrors, this, &XmppChatbot::onSslErrors);
    if (auto *roster = client->findExtension<QXmppRosterManager>()) {
        connect(roster, &QXmppRosterManager::subscriptionReceived, this,
            &XmppChatbot::onSubscriptionReceived);
    }
    if (XmppInputGuard *guard = XmppInputGuard::install(client))
        connect(guard, &XmppInputGuard::refused, this, &XmppChatbot::onInputRefused);
    if (QSslSocket *socket = socketOf(client))
        connect(socket, &QSslSocket::encrypted, this, &XmppChatbot::onEncrypted);
    return client;
}

// The library's own disconnect only notes a pending close on a socket that is still
// connecting, and a server lookup under way goes on to connect afterwards, so an attempt
// is only ended for certain by cutting its socket and destroying its client. A logged-in
// session closes its stream first, so that the server announces the bot offline at once.
// The retired client is deleted later because this may run inside one of its signals.
void XmppChatbot::retireClient()
{
    QXmppClient *retired = m_client;
    stopHearing(retired);
    m_client = makeClient();
    if (retired->isConnected()) {
        // Its own for the time it takes: this object may go at once (the window closing,
        // another folder opened), and the stream would be cut with it.
        retired->setParent(nullptr);
        connect(retired, &QXmppClient::disconnected, retired, &QObject::deleteLater);
        QTimer::singleShot(RetiredSessionCloseMs, retired, &QObject::deleteLater);
        ++closingSessions();
        connect(retired, &QObject::destroyed, [] { --closingSessions(); });
        retired->disconnectFromServer();
        return;
    }
    if (QSslSocket *socket = socketOf(retired))
        socket->abort();
    retired->deleteLater();
}

int XmppChatbot::closingSessionCount()
{
    return closingSessions();
}

void XmppChatbot::waitForClosingSessions(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (closingSessions() > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // Deleted later: the left clients go only once the loop deletes them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The client and the parts of it this object listens to.
void XmppChatbot::stopHearing(QXmppClient *client)
{
    client->disconnect(this);
    if (QSslSocket *socket = socketOf(client))
        socket->disconnect(this);
    if (auto *guard = client->findChild<XmppInputGuard *>())
        guard->disconnect(this);
    if (auto *roster = client->findExtension<QXmppRosterManager>())
        roster->disconnect(this);
}

QXmppConfiguration XmppChatbot::makeConfiguration(
    const QString &jid, const QString &passwd, const QString &host, quint16 port) const
{
    QXmppConfiguration configuration;
    configuration.setJid(jid);
    // Contacts see the resource beside the address; the library's own name means
    // nothing to them.
    if (QXmppUtils::jidToResource(jid).isEmpty())
        configuration.setResource(DefaultResource);
    configuration.setPassword(passwd);
    configuration.setStreamSecurityMode(QXmppConfiguration::TLSRequired);
    configuration.setIgnoreSslErrors(false);
    // People who add the chatbot see it online, and it sees them; accepted here, at a
    // bounded rate (onSubscriptionReceived()).
    configuration.setAutoAcceptSubscriptions(false);
    // Reconnecting is done here, with knowledge of which failures are worth a retry.
    configuration.setAutoReconnectionEnabled(false);
    if (!host.isEmpty()) {
        configuration.setHost(host);
        configuration.setPort(port);
    }
    // Given together with the system's CAs, so that extra ones add trust and never
    // replace it.
    const QList<QSslCertificate> &extra = connectionSettings().caCertificates;
    if (!extra.isEmpty())
        configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    return configuration;
}

} // namespace CA
} // namespace Qiv
