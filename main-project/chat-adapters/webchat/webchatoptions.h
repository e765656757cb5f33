#ifndef QIV_CA_WEBCHATOPTIONS_H
#define QIV_CA_WEBCHATOPTIONS_H

#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace CA {

/// Where and how the web chat serves, and the bounds that keep it safe in public.
struct WebChatOptions
{
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 8080;
    /// The sites (`https://shop.example.org`) whose pages may open the chat; the chat's
    /// own page always may.
    QStringList allowedOrigins;
    /// A PEM certificate and its key: both set serves HTTPS, none plain HTTP.
    QString certificateFile;
    QString keyFile;

    /// A message longer than this is refused with a reply.
    int maxMessageChars = 2000;
    /// Connections open at once, before and after the upgrade; more are closed at once.
    int maxConnections = 1000;
    /// A visitor who writes nothing for this long is disconnected.
    int idleTimeoutMs = 30 * 60 * 1000;
    /// A request head larger than this, or not complete after headTimeoutMs, is refused.
    int maxHeadBytes = 8 * 1024;
    int headTimeoutMs = 10 * 1000;
    /// Messages read and not yet answered, in bytes (some hundreds of the longest allowed,
    /// many thousands of the usual): past them, no more is read until the chat catches up.
    qint64 maxWaitingBytes = 8 * 1024 * 1024;
    /// Per visitor and per client address: 5 messages a second, bursts of 20.
    double messagesPerSecond = 5;
    int messageBurst = 20;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_WEBCHATOPTIONS_H
