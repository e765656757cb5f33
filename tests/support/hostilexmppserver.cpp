/*
 * Plays the server side of an XMPP login just far enough for a client to reach a bound session,
 * then lets a test send it arbitrary bytes. Each connection gets a Session, which readFrom() and
 * advance() move through the fixed steps: header, STARTTLS, header, authentication, header, bind.
 * A finished login is numbered from 1 and announced by loggedIn(); send(), received(), isOpen()
 * and isSending() take that number. Call start() first, since it makes the certificate that the
 * sockets need, and keep an event loop running, as reads and delayed writes depend on it.
 */
#include "support/hostilexmppserver.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <functional>

namespace {

const int ToolTimeoutMs = 30000;

const QByteArray StreamHeader
    = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
      "xmlns:stream='http://etherx.jabber.org/streams' id='s1' from='localhost' version='1.0'>";
const QByteArray TlsFeatures = "<stream:features><starttls "
                               "xmlns='urn:ietf:params:xml:ns:xmpp-tls'><required/></starttls>"
                               "</stream:features>";
const QByteArray SaslFeatures = "<stream:features><mechanisms "
                                "xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><mechanism>PLAIN"
                                "</mechanism></mechanisms></stream:features>";
const QByteArray BindFeatures
    = "<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/></stream:features>";

// The login, as what the client must have sent before the server's next words.
enum Step {
    AwaitHeader,
    AwaitStartTls,
    AwaitTlsHeader,
    AwaitAuth,
    AwaitBoundHeader,
    AwaitBind,
    LoggedIn
};

// Hands each connection over as a descriptor, so that it can become a TLS one later.
class DescriptorServer : public QTcpServer
{
public:
    explicit DescriptorServer(std::function<void(qintptr)> accept) : m_accept(std::move(accept)) { }

protected:
    // The default implementation would wrap the descriptor in a plain QTcpSocket, which cannot
    // switch to TLS; here the owner makes a QSslSocket of it.
    void incomingConnection(qintptr descriptor) override { m_accept(descriptor); }

private:
    std::function<void(qintptr)> m_accept;
};

} // namespace

// One connection, made in accept() and kept until the server is destroyed, even if the client
// leaves. Session numbers therefore stay valid and are not reused.
struct HostileXmppServer::Session
{
    QSslSocket *socket = nullptr;
    Step step = AwaitHeader;
    // Login bytes not yet consumed by advance().
    QByteArray buffer;
    QByteArray afterLogin;
    // What send() has still to write, in pieces of `piece` bytes (0: all at once).
    QByteArray outgoing;
    int piece = 0;
};

HostileXmppServer::HostileXmppServer(QObject *parent)
    : QObject(parent)
    , m_server(new DescriptorServer([this](qintptr descriptor) { accept(descriptor); }))
{ }

// The sockets are children of this object and outlive the sessions for a moment. Disconnecting
// them first keeps a late readyRead from reaching readFrom() with a deleted session.
HostileXmppServer::~HostileXmppServer()
{
    for (Session *session : qAsConst(m_sessions)) {
        session->socket->disconnect(this);
        delete session;
    }
}

bool HostileXmppServer::start()
{
    const QString key = m_dir.filePath(QStringLiteral("server.key"));
    const QString certificate = m_dir.filePath(QStringLiteral("server.crt"));
    QProcess openssl;
    // Makes a self-signed certificate for localhost, valid for two days. The "-nodes" option
    // leaves the key unencrypted, so it can be loaded without a passphrase.
    openssl.start(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
            QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
            QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
            QStringLiteral("subjectAltName=DNS:localhost")});
    if (!openssl.waitForFinished(ToolTimeoutMs) || openssl.exitCode() != 0) {
        m_errorString = QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    QFile keyFile(key);
    QFile certificateFile(certificate);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly)) {
        m_errorString = QStringLiteral("cannot read the certificate");
        return false;
    }
    // The algorithm has to match the "ec" key requested from openssl above.
    m_key = QSslKey(keyFile.readAll(), QSsl::Ec);
    m_certificate = QSslCertificate(certificateFile.readAll());
    if (m_key.isNull() || m_certificate.isNull()) {
        m_errorString = QStringLiteral("cannot load the certificate");
        return false;
    }
    // No port is given, so the system picks a free one, which port() reports afterwards.
    if (!m_server->listen(QHostAddress::LocalHost)) {
        m_errorString = m_server->errorString();
        return false;
    }
    return true;
}

quint16 HostileXmppServer::port() const
{
    return m_server->serverPort();
}

bool HostileXmppServer::isOpen(int session) const
{
    QSslSocket *socket = socketOf(session);
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

// Unknown session numbers are ignored. Bytes left in `outgoing` mean that a timer is already due,
// so new bytes just join the queue and keep the piece size in use; `chunk` counts only when the
// queue was empty.
void HostileXmppServer::send(int session, const QByteArray &bytes, int chunk)
{
    if (session < 1 || session > m_loggedIn.size())
        return;
    Session *target = m_loggedIn.at(session - 1);
    const bool idle = target->outgoing.isEmpty();
    target->outgoing += bytes;
    if (idle) {
        target->piece = chunk;
        sendNextPiece(target);
    }
}

bool HostileXmppServer::isSending(int session) const
{
    return isOpen(session) && !m_loggedIn.at(session - 1)->outgoing.isEmpty();
}

// Writes one piece and schedules the next. Ten bytes in pieces of 4 go out as 4, 4 and 2; a piece
// size of 0 sends the whole queue in one go.
void HostileXmppServer::sendNextPiece(Session *session)
{
    QSslSocket *socket = session->socket;
    if (socket->state() != QAbstractSocket::ConnectedState) {
        // Emptying the queue ends the chain of timers when the client has gone.
        session->outgoing.clear();
        return;
    }
    const int size = session->piece > 0 ? session->piece : int(session->outgoing.size());
    socket->write(session->outgoing.constData(), qMin(size, int(session->outgoing.size())));
    // Pushes the piece out now, so that it is not held back and joined with the next one.
    socket->flush();
    session->outgoing.remove(0, size);
    if (!session->outgoing.isEmpty())
        QTimer::singleShot(1, this, [this, session] { sendNextPiece(session); });
}

QByteArray HostileXmppServer::received(int session) const
{
    return session >= 1 && session <= m_loggedIn.size() ? m_loggedIn.at(session - 1)->afterLogin
                                                        : QByteArray();
}

QString HostileXmppServer::boundJid()
{
    return QStringLiteral("bot@localhost/hostile");
}

// `inside` and `typeAttribute` go in unescaped, so a test can pass any markup. `typeAttribute` is
// a whole attribute, such as type='chat', or empty.
QByteArray HostileXmppServer::messageFrom(
    const QString &from, const QByteArray &inside, const QByteArray &typeAttribute)
{
    return "<message from='" + from.toUtf8() + "' to='" + boundJid().toUtf8() + "' " + typeAttribute
        + ">" + inside + "</message>";
}

// Plain at first; encrypted when the client asks for it.
void HostileXmppServer::accept(qintptr descriptor)
{
    auto *session = new Session;
    session->socket = new QSslSocket(this);
    // The certificate and key must be in place before advance() starts the encryption on this
    // socket.
    session->socket->setLocalCertificate(m_certificate);
    session->socket->setPrivateKey(m_key);
    session->socket->setSocketDescriptor(descriptor);
    m_sessions.append(session);
    connect(session->socket, &QIODevice::readyRead, this, [this, session] { readFrom(session); });
}

void HostileXmppServer::readFrom(Session *session)
{
    const QByteArray bytes = session->socket->readAll();
    if (session->step == LoggedIn) {
        session->afterLogin += bytes;
        return;
    }
    session->buffer += bytes;
    // One read may hold several steps or only part of one, so this goes on until a step lacks
    // input; the remainder waits in `buffer` for the next read.
    while (session->step != LoggedIn && advance(session)) { }
}

// One step of the login when the client has said its part; false while it has not.
bool HostileXmppServer::advance(Session *session)
{
    QByteArray &buffer = session->buffer;
    QSslSocket *socket = session->socket;
    // Looks for `start` and then the first `end` after it. If both are there, it drops everything
    // through `end`, including an XML declaration ahead of the header; otherwise the buffer stays
    // untouched for a later try.
    auto saidUpTo = [&buffer](const QByteArray &start, const QByteArray &end) {
        const int from = buffer.indexOf(start);
        const int to = from < 0 ? -1 : buffer.indexOf(end, from);
        if (to < 0)
            return false;
        buffer.remove(0, to + end.size());
        return true;
    };
    switch (session->step) {
    case AwaitHeader:
    case AwaitTlsHeader:
    case AwaitBoundHeader: {
        if (!saidUpTo("<stream:stream", ">"))
            return false;
        // What is offered depends on which header this is: TLS on the plain stream, PLAIN once
        // encrypted, resource binding after authentication.
        const QByteArray features = session->step == AwaitHeader ? TlsFeatures
            : session->step == AwaitTlsHeader                    ? SaslFeatures
                                                                 : BindFeatures;
        socket->write(StreamHeader + features);
        session->step = Step(session->step + 1);
        return true;
    }
    case AwaitStartTls:
        if (!saidUpTo("<starttls", ">"))
            return false;
        socket->write("<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>");
        // The go-ahead has to leave unencrypted, before the handshake begins, because the client
        // waits for it to start TLS.
        socket->flush();
        socket->startServerEncryption();
        session->step = AwaitTlsHeader;
        return true;
    case AwaitAuth:
        // The credentials are not looked at, so any name and password log in.
        if (!saidUpTo("<auth", "</auth>"))
            return false;
        socket->write("<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>");
        session->step = AwaitBoundHeader;
        return true;
    case AwaitBind: {
        // Matches only a complete request and captures its id, which the reply must repeat for the
        // client to pair the two.
        static const QRegularExpression bindRequest(
            R"(<iq[^>]*id=["']([^"']+)["'][^>]*>\s*<bind[^>]*>.*?</iq>)",
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = bindRequest.match(QString::fromUtf8(buffer));
        if (!match.hasMatch())
            return false;
        buffer.clear();
        socket->write("<iq type='result' id='" + match.captured(1).toUtf8()
            + "'><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'><jid>" + boundJid().toUtf8()
            + "</jid></bind></iq>");
        session->step = LoggedIn;
        // Appended before the signal, so the new size is this session's number and a connected
        // slot can use it at once.
        m_loggedIn.append(session);
        emit loggedIn(m_loggedIn.size());
        return true;
    }
    case LoggedIn:
        break;
    }
    return false;
}

QSslSocket *HostileXmppServer::socketOf(int session) const
{
    return session >= 1 && session <= m_loggedIn.size() ? m_loggedIn.at(session - 1)->socket
                                                        : nullptr;
}
