/*
 * Builds complete HTTP/1.1 responses as byte arrays and writes nothing to a socket itself.
 * response() looks the path up in a fixed table, reads the matching compiled-in resource and joins
 * status line, headers and body; a path outside the table goes to refusal(), which gives headers
 * alone. Both start from statusLine() and both announce that the connection closes.
 */
#include "chat-adapters/webchat/webchatfiles.h"

#include "chat-adapters/webchat/originpolicy.h"

#include <QFile>
#include <QHash>

// At global scope because Q_INIT_RESOURCE declares a function of its own, which inside a namespace
// would get the wrong name and fail to link.
static void initWebChatResources()
{
    Q_INIT_RESOURCE(webchat);
}

namespace Qiv {
namespace CA {
namespace WebChatFiles {

const QByteArray SocketPath = QByteArrayLiteral("/chat");

namespace {

struct ServedFile
{
    const char *resource;
    const char *contentType;
};

// Paths match exactly: "/" finds the page, but "/index.html" is no key and gets 404.
const QHash<QByteArray, ServedFile> &servedFiles()
{
    static const QHash<QByteArray, ServedFile> files {
        {"/", {":/webchat/index.html", "text/html; charset=utf-8"}},
        {"/chat.js", {":/webchat/chat.js", "text/javascript; charset=utf-8"}},
        {"/chat.css", {":/webchat/chat.css", "text/css; charset=utf-8"}},
        {"/widget.js", {":/webchat/widget.js", "text/javascript; charset=utf-8"}},
    };
    return files;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

// The page runs only its own script and style and talks only to its own server; it may
// be framed only by the sites allowed to embed it.
QByteArray securityHeaders(const OriginPolicy &policy)
{
    const QByteArray csp = "default-src 'none'; script-src 'self'; style-src 'self'; "
                           "connect-src 'self'; img-src 'self'; base-uri 'none'; "
                           "form-action 'none'; frame-ancestors "
        + policy.frameAncestors().toUtf8();
    QByteArray headers = "Content-Security-Policy: " + csp
        + "\r\nX-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\n";
    // X-Frame-Options cannot list several sites, so it goes out only when no origin is allowed;
    // beside a list it could block the allowed sites in browsers that heed it.
    if (policy.origins().isEmpty())
        headers += "X-Frame-Options: SAMEORIGIN\r\n";
    return headers;
}

QByteArray statusLine(int status)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
}

QByteArray fileContents(const char *resource)
{
    initWebChatResources();
    QFile file(QString::fromLatin1(resource));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QByteArray response(const QByteArray &path, const OriginPolicy &policy, bool headOnly)
{
    const auto found = servedFiles().constFind(path);
    if (found == servedFiles().constEnd())
        return refusal(404);
    const QByteArray body = fileContents(found->resource);
    // Content-Length is the size of the full body even when headOnly leaves it out, as HTTP lets
    // HEAD report what GET would send.
    return statusLine(200) + "Content-Type: " + found->contentType + "\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nCache-Control: no-cache\r\nConnection: close\r\n"
        + securityHeaders(policy) + "\r\n" + (headOnly ? QByteArray() : body);
}

QByteArray refusal(int status)
{
    return statusLine(status)
        + "Content-Length: 0\r\nConnection: close\r\nX-Content-Type-Options: nosniff\r\n\r\n";
}

} // namespace WebChatFiles
} // namespace CA
} // namespace Qiv
