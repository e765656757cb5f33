#include "chat-adapters/xmppchatbot.h"

#include "chat-adapters/contactinfo.h"
#include "chat-adapters/virtualuser.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <QXmppLogger.h>
#include <QXmppMessage.h>
#include <QXmppPresence.h>

#include <algorithm>

namespace Qiv {
namespace CA {

namespace {

const int FirstReconnectDelayMs = 1000;
const int MaxReconnectDelayMs = 5000;
// How long a logged-in session that is being left may take to close its stream.
const int RetiredSessionCloseMs = 5000;

const int NetworkErrorCode = 0;
const int KeepAliveErrorCode = 1;
const int StreamErrorCode = 2;
const int OtherErrorCode = 3;

struct ConnectionSettings
{
    QString host;
    quint16 port = 0;
    QList<QSslCertificate> caCertificates;
};

ConnectionSettings &connectionSettings()
{
    static ConnectionSettings settings;
    return settings;
}

QString bareJidOf(const QString &jid)
{
    const int slash = jid.indexOf(QLatin1Char('/'));
    return slash < 0 ? jid : jid.left(slash);
}

} // namespace

XmppChatbot::XmppChatbot(QObject *parent)
    : Chatbot(parent)
    , m_client(nullptr)
    , m_virtualUser(nullptr)
    , m_reconnectTimer(new QTimer(this))
    , m_keepOnline(false)
    , m_clientUsed(false)
    , m_sessionOpen(false)
    , m_reconnectAttempts(0)
{
    m_client = makeClient();
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer, &QTimer::timeout, this, &XmppChatbot::reconnect);
}

XmppChatbot::~XmppChatbot()
{
    // The client may still report its disconnection while it is being deleted; this
    // object is half gone by then and must not hear it.
    m_client->disconnect(this);
    delete m_virtualUser;
    m_virtualUser = nullptr;
    delete m_client;
}

void XmppChatbot::connectToServer(const QString &user, const QString &passwd, const QString &domain)
{
    // A new login is retried only once it has succeeded.
    m_keepOnline = false;
    m_reconnectTimer->stop();
    m_reconnectAttempts = 0;
    // The caller awaits the outcome of this login; the end of the previous one is no news.
    m_sessionOpen = false;
    m_jid = user + QLatin1Char('@') + domain;
    m_configuration = makeConfiguration(m_jid, passwd);
    startClient();
}

void XmppChatbot::disconnectFromServer()
{
    m_keepOnline = false;
    m_reconnectTimer->stop();
    if (m_clientUsed)
        retireClient();
    endSession();
}

void XmppChatbot::setVirtualUser(VirtualUser *virtualUser)
{
    if (virtualUser == m_virtualUser)
        return;
    delete m_virtualUser;
    m_virtualUser = virtualUser;
}

VirtualUser *XmppChatbot::virtualUser()
{
    return m_virtualUser;
}

QString XmppChatbot::jid() const
{
    return m_jid;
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

// Mapped by meaning, not by number: this library version numbers its errors from a
// NoError value, so SocketError is 1 there while the chatbot's code for it is 0.
int XmppChatbot::errorCode(QXmppClient::Error error)
{
    switch (error) {
    case QXmppClient::SocketError:
        return NetworkErrorCode;
    case QXmppClient::KeepAliveError:
        return KeepAliveErrorCode;
    case QXmppClient::XmppStreamError:
        return StreamErrorCode;
    default:
        return OtherErrorCode;
    }
}

void XmppChatbot::messageReceived(const QXmppMessage &message)
{
    if (message.type() != QXmppMessage::Chat || !m_virtualUser || message.body().isEmpty())
        return;

    const QString sender = message.from();
    ContactInfo contact;
    contact.username = bareJidOf(sender);
    const QString answer = m_virtualUser->getResponse(message.body(), contact);
    if (answer.isEmpty())
        return;
    // Addressed to the full JID so that the answer reaches the very client that wrote.
    m_client->sendPacket(QXmppMessage(QString(), sender, answer));
}

void XmppChatbot::emitLocalError(QXmppClient::Error error)
{
    if (isFatal(error)) {
        m_keepOnline = false;
        m_reconnectTimer->stop();
    } else if (m_keepOnline) {
        // A refused connection during a retry brings an error but no disconnected().
        scheduleReconnect();
    }
    emit Chatbot::error(errorCode(error));
}

void XmppChatbot::onClientConnected()
{
    m_keepOnline = true;
    m_sessionOpen = true;
    m_reconnectAttempts = 0;
    m_reconnectTimer->stop();
    emit connected();
}

void XmppChatbot::onClientDisconnected()
{
    m_sessionOpen = false;
    if (m_keepOnline)
        scheduleReconnect();
    emit disconnected();
}

// A refused login, an untrusted certificate or another login taking over the resource
// would fail the same way on every retry (the last one would make two bots throw each
// other off forever).
bool XmppChatbot::isFatal(QXmppClient::Error error)
{
    switch (error) {
    case QXmppClient::SocketError:
        return m_client->socketError() == QAbstractSocket::SslHandshakeFailedError
            || m_client->socketError() == QAbstractSocket::SslInvalidUserDataError;
    case QXmppClient::XmppStreamError:
        return m_client->xmppStreamError() == QXmppStanza::Error::NotAuthorized
            || m_client->xmppStreamError() == QXmppStanza::Error::Conflict;
    default:
        return false;
    }
}

void XmppChatbot::scheduleReconnect()
{
    if (m_reconnectTimer->isActive())
        return;
    const int delay
        = std::min(FirstReconnectDelayMs << std::min(m_reconnectAttempts, 8), MaxReconnectDelayMs);
    ++m_reconnectAttempts;
    m_reconnectTimer->start(delay);
}

void XmppChatbot::reconnect()
{
    if (!m_keepOnline)
        return;
    // A session still open here is half-dead (for example after a keep-alive failure);
    // it is left for the new attempt, and whoever hears its end may call off the retry.
    endSession();
    if (m_keepOnline)
        startClient();
}

void XmppChatbot::startClient()
{
    if (m_clientUsed)
        retireClient();
    m_clientUsed = true;
    m_client->connectToServer(m_configuration, QXmppPresence());
}

QXmppClient *XmppChatbot::makeClient()
{
    // A child, so that a retired client still closing its stream goes with this object.
    auto *client = new QXmppClient(this);
    // A private logger that logs nothing: the stanza trace would hold the SASL exchange,
    // and the process-wide logger may be set to write to a file by someone else.
    auto *logger = new QXmppLogger(client);
    logger->setLoggingType(QXmppLogger::NoLogging);
    client->setLogger(logger);

    connect(client, &QXmppClient::messageReceived, this, &XmppChatbot::messageReceived);
    connect(client, &QXmppClient::connected, this, &XmppChatbot::onClientConnected);
    connect(client, &QXmppClient::disconnected, this, &XmppChatbot::onClientDisconnected);
    connect(client, &QXmppClient::error, this, &XmppChatbot::emitLocalError);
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
    retired->disconnect(this);
    m_client = makeClient();
    m_clientUsed = false;
    if (retired->isConnected()) {
        connect(retired, &QXmppClient::disconnected, retired, &QObject::deleteLater);
        QTimer::singleShot(RetiredSessionCloseMs, retired, &QObject::deleteLater);
        retired->disconnectFromServer();
        return;
    }
    if (auto *socket = retired->findChild<QSslSocket *>())
        socket->abort();
    retired->deleteLater();
}

// Every connected() is followed by one disconnected(), also when this chatbot ends the
// session itself and its client's own report is no longer heard; only a new login,
// whose outcome is awaited instead, replaces a session without it.
void XmppChatbot::endSession()
{
    if (!m_sessionOpen)
        return;
    m_sessionOpen = false;
    emit disconnected();
}

QXmppConfiguration XmppChatbot::makeConfiguration(const QString &jid, const QString &passwd)
{
    QXmppConfiguration configuration;
    configuration.setJid(jid);
    configuration.setPassword(passwd);
    configuration.setStreamSecurityMode(QXmppConfiguration::TLSRequired);
    configuration.setIgnoreSslErrors(false);
    // Reconnecting is done here, with knowledge of which failures are worth a retry.
    configuration.setAutoReconnectionEnabled(false);
    const ConnectionSettings &settings = connectionSettings();
    if (!settings.host.isEmpty()) {
        configuration.setHost(settings.host);
        configuration.setPort(settings.port);
    }
    // Given together with the system's CAs, so that extra ones add trust and never
    // replace it.
    if (!settings.caCertificates.isEmpty())
        configuration.setCaCertificates(
            QSslConfiguration::systemCaCertificates() + settings.caCertificates);
    return configuration;
}

} // namespace CA
} // namespace Qiv
