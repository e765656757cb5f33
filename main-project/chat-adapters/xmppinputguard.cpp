#include "chat-adapters/xmppinputguard.h"

#include <QSslSocket>

#include <QXmppClient.h>
#include <QXmppOutgoingClient.h>

namespace Qiv {
namespace CA {

namespace {

// The library's handler of the socket's readyRead(): it reads all the socket holds.
const char ParserSlot[] = "_q_socketReadyRead()";
const char ParserSlotName[] = "_q_socketReadyRead";

const char StreamErrorStart[] = "<stream:error><policy-violation "
                                "xmlns='urn:ietf:params:xml:ns:xmpp-streams'/><text "
                                "xmlns='urn:ietf:params:xml:ns:xmpp-streams'>";
const char StreamErrorEnd[] = "</text></stream:error></stream:stream>";

Chatbot::ErrorReason reasonOf(StanzaScanner::Verdict verdict)
{
    switch (verdict) {
    case StanzaScanner::TooLarge:
        return Chatbot::StanzaTooLarge;
    case StanzaScanner::TooDeep:
        return Chatbot::StanzaTooDeep;
    case StanzaScanner::TooManyAttributes:
        return Chatbot::TooManyAttributes;
    case StanzaScanner::DocumentType:
        return Chatbot::ForbiddenMarkup;
    case StanzaScanner::WithinBounds:
        break;
    }
    return Chatbot::UnknownReason;
}

// Said to the server in English, whatever the language of the person using the bot.
QByteArray streamErrorText(Chatbot::ErrorReason reason)
{
    switch (reason) {
    case Chatbot::StanzaTooLarge:
        return "stanza too large";
    case Chatbot::StanzaTooDeep:
        return "stanza nested too deep";
    case Chatbot::TooManyAttributes:
        return "too many attributes";
    case Chatbot::ForbiddenMarkup:
        return "document type declarations are not allowed";
    case Chatbot::UnreadableInput:
        return "input that cannot be read as stanzas";
    default:
        return "input refused";
    }
}

} // namespace

XmppInputGuard *XmppInputGuard::install(QXmppClient *client)
{
    return install(client, Limits());
}

XmppInputGuard *XmppInputGuard::install(QXmppClient *client, Limits limits)
{
    auto *stream = client->findChild<QXmppOutgoingClient *>();
    QSslSocket *socket = stream ? stream->findChild<QSslSocket *>() : nullptr;
    if (!socket || stream->metaObject()->indexOfSlot(ParserSlot) < 0) {
        qWarning("XMPP input from the server is not bounded: unknown client stream");
        return nullptr;
    }
    return new XmppInputGuard(client, socket, stream, limits);
}

XmppInputGuard::XmppInputGuard(
    QXmppClient *client, QSslSocket *socket, QObject *stream, Limits limits)
    : QObject(client)
    , m_limits(limits)
    , m_socket(socket)
    , m_stream(stream)
    , m_scanner(limits.stanza)
{
    // The guard reads first, and decides when the parser does.
    disconnect(socket, &QIODevice::readyRead, stream, nullptr);
    connect(socket, &QIODevice::readyRead, this, &XmppInputGuard::onReadyRead);
    connect(socket, &QAbstractSocket::connected, this, &XmppInputGuard::restart);

    QXmppLogger *logger = client->logger();
    if (!logger) {
        logger = new QXmppLogger(client);
        client->setLogger(logger);
    }
    // Only the received data, which carries no secret of ours, and to no file.
    logger->setLoggingType(QXmppLogger::SignalLogging);
    logger->setMessageTypes(QXmppLogger::ReceivedMessage);
    connect(logger, &QXmppLogger::message, this,
        [this](QXmppLogger::MessageType type, const QString &) { onLogged(type); });
}

// Only the bytes that came since the last call are scanned; those after the last stanza
// boundary stay in the socket, so a server that sends a stanza a byte at a time does not
// make the parser read it again at every byte.
void XmppInputGuard::onReadyRead()
{
    if (m_cut) {
        m_socket->readAll();
        return;
    }
    const QByteArray bytes = m_socket->peek(m_socket->bytesAvailable());
    const StanzaScanner::Verdict verdict
        = m_scanner.feed(bytes.constData() + m_held, bytes.size() - m_held);
    if (verdict != StanzaScanner::WithinBounds) {
        cut(reasonOf(verdict));
        return;
    }
    m_held = bytes.size();
    ++m_heldReads;
    if (m_scanner.atStanzaBoundary()) {
        handOn();
        if (m_pending > m_limits.maxPendingBytes)
            cut(Chatbot::UnreadableInput);
    } else if (m_held > m_limits.maxHeldBytes || m_heldReads > m_limits.maxHeldReads
        || (m_pending > 0 && m_pending + m_held > m_limits.maxPendingBytes)) {
        cut(Chatbot::UnreadableInput);
    }
}

// The parser empties its buffer, and logs what it read, exactly when it could read all
// of it.
void XmppInputGuard::handOn()
{
    const qint64 handed = m_held;
    m_held = 0;
    m_heldReads = 0;
    m_parsed = false;
    QMetaObject::invokeMethod(m_stream, ParserSlotName, Qt::DirectConnection);
    m_pending = m_parsed ? 0 : m_pending + handed;
}

void XmppInputGuard::onLogged(QXmppLogger::MessageType type)
{
    if (type == QXmppLogger::ReceivedMessage)
        m_parsed = true;
}

void XmppInputGuard::cut(Chatbot::ErrorReason reason)
{
    m_cut = true;
    m_socket->readAll();
    m_socket->write(StreamErrorStart + streamErrorText(reason) + StreamErrorEnd);
    m_socket->disconnectFromHost();
    emit refused(reason);
}

void XmppInputGuard::restart()
{
    m_scanner = StanzaScanner(m_limits.stanza);
    m_held = 0;
    m_heldReads = 0;
    m_pending = 0;
    m_cut = false;
}

} // namespace CA
} // namespace Qiv
