#include "chat-adapters/webchat/webchat.h"

#include "chat-adapters/contactinfo.h"
#include "chat-adapters/virtualuser.h"
#include "chat-adapters/webchat/httpexchange.h"
#include "chat-adapters/webchat/webchatconnections.h"
#include "chat-adapters/webchat/webchatfiles.h"
#include "chat-adapters/webchat/webchatlistener.h"
#include "chat-adapters/webchat/webchatprotocol.h"
#include "chat-adapters/webchat/webvisitor.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>

namespace Qiv {
namespace CA {

namespace {

// A `say` of maxMessageChars characters, each escaped as \uXXXX, fits; a larger frame
// closes the socket before it is read.
qint64 maxFrameBytes(int maxMessageChars)
{
    return qint64(maxMessageChars) * 6 + 1024;
}

// Threads that hold the visitors' sockets. Alternating runs of bench/webchat, 1,000
// visitors, on a loaded machine: one thread answered 39,800-42,100 replies/s, two
// 42,700-47,300, three 40,200-43,100, four 34,800-42,800; on a quiet one, one 46,700-49,900
// with a p99 of 1.2-1.4 ms at half the rate, two 46,400-48,700 and 0.8-0.9 ms, three
// 43,900-46,200. The chat's own thread is then the limit.
const int ConnectionThreads = 2;

} // namespace

WebChat::WebChat(QObject *parent)
    : Chatbot(parent)
    , m_inbox(
          [this] { QMetaObject::invokeMethod(this, &WebChat::readInbox, Qt::QueuedConnection); })
    , m_visitorLimiter(RateLimiter::Limits())
    , m_addressLimiter(RateLimiter::Limits())
{ }

WebChat::~WebChat()
{
    disconnectFromServer();
}

void WebChat::connectToServer(const QString &user, const QString &passwd, const QString &domain)
{
    Q_UNUSED(user)
    Q_UNUSED(passwd)
    Q_UNUSED(domain)
    start();
}

void WebChat::start()
{
    if (isActive())
        return;
    setState(Connecting);
    m_policy = OriginPolicy(m_options.allowedOrigins);
    if (!m_policy.invalidSite().isEmpty()) {
        fail(OtherError, InvalidSite);
        return;
    }
    m_listener = std::make_unique<WebChatListener>();
    if (!loadTls())
        return;
    if (!m_listener->listen(m_options.address, m_options.port)) {
        const bool inUse = m_listener->serverError() == QAbstractSocket::AddressInUseError;
        m_listener.reset();
        fail(NetworkError, inUse ? PortInUse : AddressUnavailable);
        return;
    }
    const RateLimiter::Limits limits {m_options.messagesPerSecond, m_options.messageBurst};
    m_visitorLimiter = RateLimiter(limits);
    m_addressLimiter = RateLimiter(limits);
    m_inbox.reopen(m_options.maxWaitingBytes);
    for (int i = 0; i < ConnectionThreads; ++i)
        m_connections.push_back(std::make_unique<WebChatConnections>(
            m_inbox, maxFrameBytes(m_options.maxMessageChars), m_options.headTimeoutMs));
    connect(m_listener.get(), &QTcpServer::newConnection, this, &WebChat::acceptConnections);
    setState(Connected);
    emit connected();
}

// Both or neither: a key file that others may read is refused before it is read.
bool WebChat::loadTls()
{
    if (m_options.certificateFile.isEmpty() && m_options.keyFile.isEmpty())
        return true;
    QFile certificateFile(m_options.certificateFile);
    QFile keyFile(m_options.keyFile);
    if (QFileInfo(keyFile).permissions() & (QFile::ReadOther | QFile::WriteOther)) {
        m_listener.reset();
        fail(OtherError, KeyReadableByOthers);
        return false;
    }
    const QList<QSslCertificate> certificates = certificateFile.open(QIODevice::ReadOnly)
        ? QSslCertificate::fromDevice(&certificateFile, QSsl::Pem)
        : QList<QSslCertificate>();
    const QByteArray keyBytes
        = keyFile.open(QIODevice::ReadOnly) ? keyFile.readAll() : QByteArray();
    QSslKey key(keyBytes, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyBytes, QSsl::Ec, QSsl::Pem);
    if (certificates.isEmpty() || key.isNull()) {
        m_listener.reset();
        fail(OtherError, CertificateUnreadable);
        return false;
    }
    m_listener->setTls(certificates.first(), key);
    return true;
}

void WebChat::disconnectFromServer()
{
    if (!m_listener)
        return;
    m_listener->close();
    m_listener->disconnect(this);
    // The inbox first, so that no connections' thread waits on it while it is ended.
    m_inbox.close();
    m_connections.clear();
    m_visitors.clear();
    // The exchanges live on their sockets, which the listener holds.
    m_listener.reset();
    ++m_servingTime;
    m_connectionCount = 0;
    setVisitorCount(0);
    setState(Disconnected);
    emit disconnected();
}

void WebChat::acceptConnections()
{
    while (QTcpSocket *socket = m_listener->nextPendingConnection())
        accept(socket);
}

void WebChat::accept(QTcpSocket *socket)
{
    if (m_connectionCount >= m_options.maxConnections) {
        socket->write(WebChatFiles::refusal(503));
        socket->disconnectFromHost();
        deleteWhenClosed(socket);
        return;
    }
    countConnection(socket);
    // Answers are small writes that are waited for: not held back to be merged.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto *exchange = new HttpExchange(
        socket, m_policy, m_options.maxHeadBytes, m_options.headTimeoutMs, socket);
    // The upgrade is asked for from within the socket's readyRead, after which the socket
    // still works on this thread: it moves on the loop's next turn.
    connect(
        exchange, &HttpExchange::upgradeRequested, this, [this, exchange](QTcpSocket *upgraded) {
            exchange->setParent(nullptr);
            exchange->deleteLater();
            QMetaObject::invokeMethod(
                this,
                [this, socket = QPointer<QTcpSocket>(upgraded)] {
                    if (socket)
                        handOff(socket);
                },
                Qt::QueuedConnection);
        });
    connect(
        exchange, &HttpExchange::finished, socket, [socket, this] { deleteWhenClosed(socket); });
}

// A peer that does not take the response does not hold the connection, and a socket
// whose end was told before this point goes as well.
void WebChat::deleteWhenClosed(QTcpSocket *socket)
{
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
    else
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(m_options.headTimeoutMs, socket, &QObject::deleteLater);
}

// A connection counts until it is closed or deleted, whichever comes first.
void WebChat::countConnection(QTcpSocket *connection)
{
    ++m_connectionCount;
    auto released = std::make_shared<bool>(false);
    auto release = [this, released, servingTime = m_servingTime] {
        if (!*released && servingTime == m_servingTime) {
            *released = true;
            --m_connectionCount;
        }
    };
    connect(connection, &QTcpSocket::disconnected, this, release);
    connect(connection, &QObject::destroyed, this, release);
}

// The connections take turns, so that each holds a like share.
void WebChat::handOff(QTcpSocket *socket)
{
    socket->setParent(nullptr);
    m_connections[m_nextConnections]->adopt(socket);
    m_nextConnections = (m_nextConnections + 1) % m_connections.size();
}

void WebChat::readInbox()
{
    for (const WebChatInbox::Event &event : m_inbox.takeAll()) {
        if (event.kind == WebChatInbox::Event::Opened) {
            welcome(event);
        } else if (event.kind == WebChatInbox::Event::Closed) {
            leave(event.visitor);
        } else {
            const auto found = m_visitors.find(event.visitor);
            if (found != m_visitors.end()) {
                found->second->noteMessage();
                onText(found->second.get(), event.value);
            }
        }
    }
}

void WebChat::welcome(const WebChatInbox::Event &opened)
{
    m_visitors.emplace(opened.visitor,
        std::make_unique<WebVisitor>(
            opened.visitor, opened.connections, opened.value, m_options.idleTimeoutMs));
    setVisitorCount(m_visitorCount + 1);
}

void WebChat::leave(quint64 visitor)
{
    if (m_visitors.erase(visitor))
        setVisitorCount(m_visitorCount - 1);
}

void WebChat::onText(WebVisitor *visitor, const QString &text)
{
    const WebChatProtocol::ClientMessage message = WebChatProtocol::parse(text);
    if (message.kind == WebChatProtocol::ClientMessage::Hello) {
        sayHello(visitor, message.value);
    } else if (!visitor->hasSaidHello()
        || message.kind == WebChatProtocol::ClientMessage::Invalid) {
        visitor->send(WebChatProtocol::refused(WebChatProtocol::Refusal::NotUnderstood));
    } else if (message.kind == WebChatProtocol::ClientMessage::Say) {
        answer(visitor, message.value);
    } else {
        forget(visitor);
    }
}

// A token of another form than ours is replaced, never used: it could name anything.
void WebChat::sayHello(WebVisitor *visitor, const QString &token)
{
    visitor->setToken(WebChatProtocol::isToken(token) ? token : WebChatProtocol::newToken());
    visitor->send(WebChatProtocol::welcome(visitor->token(), m_botName, m_greeting));
}

void WebChat::answer(WebVisitor *visitor, const QString &text)
{
    if (!mayWrite(visitor))
        return;
    if (text.size() > m_options.maxMessageChars) {
        visitor->send(WebChatProtocol::refused(WebChatProtocol::Refusal::TooLong));
        return;
    }
    if (text.trimmed().isEmpty() || !virtualUser())
        return;
    const QString response
        = virtualUser()->getResponse(text, ContactInfo {visitor->correspondent(), QString()});
    if (!response.isEmpty())
        visitor->send(WebChatProtocol::answer(response));
}

// Both buckets are taken from, so that neither many visitors from one address nor one
// visitor on many connections writes faster than allowed. A visitor is told once when it
// is too fast itself, and each time its address is while it is not: those replies stay
// within the visitor's own rate.
bool WebChat::mayWrite(WebVisitor *visitor)
{
    const RateLimiter::Decision byVisitor = m_visitorLimiter.take(visitor->correspondent());
    const RateLimiter::Decision byAddress = m_addressLimiter.take(visitor->address());
    if (byVisitor == RateLimiter::Allowed && byAddress == RateLimiter::Allowed)
        return true;
    if (byVisitor != RateLimiter::Refused)
        visitor->send(WebChatProtocol::refused(WebChatProtocol::Refusal::TooFast));
    return false;
}

void WebChat::forget(WebVisitor *visitor)
{
    if (virtualUser())
        virtualUser()->forget(ContactInfo {visitor->correspondent(), QString()});
    m_visitorLimiter.forget(visitor->correspondent());
    visitor->setToken(WebChatProtocol::newToken());
    visitor->send(WebChatProtocol::forgotten(visitor->token()));
}

void WebChat::setVisitorCount(int count)
{
    if (count == m_visitorCount)
        return;
    m_visitorCount = count;
    emit visitorCountChanged(count);
}

quint16 WebChat::port() const
{
    return m_listener ? m_listener->serverPort() : quint16(0);
}

QString WebChat::pageUrl() const
{
    const bool tls = !m_options.certificateFile.isEmpty();
    const QHostAddress shown
        = m_options.address == QHostAddress::AnyIPv4 || m_options.address == QHostAddress::Any
        ? QHostAddress(QHostAddress::LocalHost)
        : m_options.address;
    const QString host = shown.protocol() == QAbstractSocket::IPv6Protocol
        ? QLatin1Char('[') + shown.toString() + QLatin1Char(']')
        : shown.toString();
    return QString(tls ? QStringLiteral("https://%1:%2/") : QStringLiteral("http://%1:%2/"))
        .arg(host)
        .arg(m_listener ? port() : m_options.port);
}

QString WebChat::embedLine() const
{
    return QStringLiteral("<script src=\"%1widget.js\" async></script>").arg(pageUrl());
}

} // namespace CA
} // namespace Qiv
