#ifndef QIV_CA_HTTPREQUESTHEAD_H
#define QIV_CA_HTTPREQUESTHEAD_H

#include <QByteArray>
#include <QMap>

namespace Qiv {
namespace CA {

/// The head of one HTTP request (method, path, headers), read by the http-parser
/// library from the bytes received so far.
class HttpRequestHead
{
public:
    enum Status {
        Incomplete, ///< the head has not ended yet
        Complete, ///< the head ended; what follows is the body or the upgraded stream
        Invalid ///< not HTTP, or a head the parser refuses
    };

    /// Parses `bytes`, the start of a request.
    static HttpRequestHead parse(const QByteArray &bytes);

    Status status() const { return m_status; }
    QByteArray method() const { return m_method; }
    /// The path of the target, without its query.
    QByteArray path() const { return m_path; }
    /// The value of the header named `name` (any letter case); empty when absent.
    QByteArray header(const QByteArray &name) const { return m_headers.value(name.toLower()); }
    /// Whether the request asks to switch to another protocol (a WebSocket).
    bool isUpgrade() const { return m_upgrade; }

private:
    friend struct HttpRequestHeadParsing;

    Status m_status = Incomplete;
    QByteArray m_method;
    QByteArray m_url;
    QByteArray m_path;
    QByteArray m_field;
    bool m_inValue = false;
    QMap<QByteArray, QByteArray> m_headers;
    bool m_upgrade = false;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_HTTPREQUESTHEAD_H
