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
/// document of everything it holds each time bytes arrive, keeps what it cannot parse
/// yet, and can parse only a buffer that ends between two stanzas: every byte from the
/// server is first read by a StanzaScanner, and handed on only at a stanza boundary, so
/// the parser reads each stanza once. Past a bound the parser gets nothing more, the
/// server is told why in a stream error, the connection is closed (the client reports it
/// lost, as any other) and refused() says which bound. The bounds: the stanza's own
/// (StanzaScanner::Limits), `maxHeldBytes` or `maxHeldReads` waiting for a boundary (a
/// flood of stanzas never ending at one, a stanza sent a byte at a time), and
/// `maxPendingBytes` handed on that the parser could not read (stanzas that are not
/// well formed).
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
        qint64 maxHeldBytes = 1024 * 1024;
        int maxHeldReads = 2048;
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
    // Bytes scanned but left in the socket until a stanza boundary, and in how many reads.
    qint64 m_held = 0;
    int m_heldReads = 0;
    // Bytes handed to the parser that it has not been able to read yet.
    qint64 m_pending = 0;
    bool m_parsed = false;
    bool m_cut = false;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_XMPPINPUTGUARD_H
