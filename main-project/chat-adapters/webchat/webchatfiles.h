#ifndef QIV_CA_WEBCHATFILES_H
#define QIV_CA_WEBCHATFILES_H

#include <QByteArray>

namespace Qiv {
namespace CA {

class OriginPolicy;

/// The files the web chat serves, all built into the program: the page at `/`, its
/// script and style, and `/widget.js`, which a site embeds. No other path is served, so
/// nothing a request names reaches the file system.
namespace WebChatFiles {

/// The path the page's socket connects to.
extern const QByteArray SocketPath;

/// The whole HTTP response to a GET or HEAD of `path` (404 for any path not served),
/// with the security headers `policy` asks for; `headOnly` leaves the body out.
QByteArray response(const QByteArray &path, const OriginPolicy &policy, bool headOnly);
/// A response without a body for a request that is not served (`status` 400, 403, 405,
/// 408, 431, 503), closing the connection.
QByteArray refusal(int status);

} // namespace WebChatFiles
} // namespace CA
} // namespace Qiv

#endif // QIV_CA_WEBCHATFILES_H
