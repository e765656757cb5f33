#ifndef QIV_CA_XMPPINPUTGUARD_H
#define QIV_CA_XMPPINPUTGUARD_H

#include "chat-adapters/chatbot.h"
#include "chat-adapters/stanzascanner.h"

#include <QObject>

#include <QXmppLogger.h>

class QSslSocket;
class QXmppClient;

namespace Qiv {
namespace CA {

/// Stands between a client's socket and the library's stream parser, which builds a
/// document of everything it holds each time bytes arrive and keeps what it cannot parse
/// yet: every byte from the server is first read by a StanzaScanner, and handed on only
/// once a stanza is complete, so the parser reads each stanza once. Past a bound (nesting,
/// attributes, a document type, or more than `maxPendingBytes` that the parser has not
/// been able to read), the parser gets nothing more, the server is told why in a stream
/// error, the connection is closed (the client reports it lost, as any other) and
/// refused() says which bound.
///
/// A child of the client it guards; installed by install(), which leaves a client of an
/// unknown library build unguarded rather than deaf.
class XmppInputGuard : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        StanzaScanner::Limits stanza;
        qint64 maxPendingBytes = 256 * 1024;
    };

    /// Guards `client`'s socket; null (with a warning) when its stream is not the one
    /// this was written for. The client's logger becomes a signal logger of received
    /// data, which is how the guard learns that the parser has read what it held.
    static XmppInputGuard *install(QXmppClient *client);
    static XmppInputGuard *install(QXmppClient *client, Limits limits);

    const Limits &limits() const { return m_limits; }

signals:
    void refused(Qiv::CA::Chatbot::ErrorReason reason);

private:
    XmppInputGuard(QXmppClient *client, QSslSocket *socket, QObject *stream, Limits limits);

    void onReadyRead();
    void onLogged(QXmppLogger::MessageType type);
    void handOn();
    void cut(Chatbot::ErrorReason reason);
    void restart();

    Limits m_limits;
    QSslSocket *m_socket;
    QObject *m_stream;
    StanzaScanner m_scanner;
    // Bytes scanned but left in the socket until their stanza is complete.
    qint64 m_held = 0;
    // Bytes handed to the parser that it has not been able to read yet.
    qint64 m_pending = 0;
    bool m_parsed = false;
    bool m_cut = false;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_XMPPINPUTGUARD_H
