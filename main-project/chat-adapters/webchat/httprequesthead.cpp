/*
 * Turns the bytes received so far into a head, with a fresh parser on each call, so a caller can
 * pass a longer start of the same request again and again. The parser's callbacks collect the
 * target and the headers, and the end of the headers sets method, path and status and then pauses
 * the parser. If the bytes run out before that, the status stays Incomplete.
 */
#include "chat-adapters/webchat/httprequesthead.h"

#include <http_parser.h>

namespace Qiv {
namespace CA {

// The parser's callbacks, which fill the head it is given as user data.
struct HttpRequestHeadParsing
{
    static HttpRequestHead &head(http_parser *parser)
    {
        return *static_cast<HttpRequestHead *>(parser->data);
    }

    static int onUrl(http_parser *parser, const char *at, size_t length)
    {
        head(parser).m_url.append(at, int(length));
        return 0;
    }

    // A header's name or value may arrive in pieces; a name piece after a value starts
    // the next header.
    static int onHeaderField(http_parser *parser, const char *at, size_t length)
    {
        HttpRequestHead &h = head(parser);
        if (h.m_inValue)
            h.m_field.clear();
        h.m_inValue = false;
        // Names are stored in lowercase because header() looks them up that way.
        h.m_field.append(QByteArray(at, int(length)).toLower());
        return 0;
    }

    static int onHeaderValue(http_parser *parser, const char *at, size_t length)
    {
        HttpRequestHead &h = head(parser);
        h.m_inValue = true;
        // Pieces of one value are joined here, and so are the values of a repeated name, with
        // nothing between them: `a` and then `b` read back as `ab`.
        h.m_headers[h.m_field].append(at, int(length));
        return 0;
    }

    static int onHeadersComplete(http_parser *parser)
    {
        HttpRequestHead &h = head(parser);
        h.m_status = HttpRequestHead::Complete;
        h.m_method = http_method_str(http_method(parser->method));
        http_parser_url url;
        http_parser_url_init(&url);
        if (http_parser_parse_url(h.m_url.constData(), size_t(h.m_url.size()), 0, &url) == 0
            && (url.field_set & (1 << UF_PATH))) {
            h.m_path = h.m_url.mid(url.field_data[UF_PATH].off, url.field_data[UF_PATH].len);
        } else {
            h.m_status = HttpRequestHead::Invalid;
        }
        // Nothing past the head is ours to read here.
        http_parser_pause(parser, 1);
        return 0;
    }
};

HttpRequestHead HttpRequestHead::parse(const QByteArray &bytes)
{
    http_parser_settings settings;
    http_parser_settings_init(&settings);
    settings.on_url = &HttpRequestHeadParsing::onUrl;
    settings.on_header_field = &HttpRequestHeadParsing::onHeaderField;
    settings.on_header_value = &HttpRequestHeadParsing::onHeaderValue;
    settings.on_headers_complete = &HttpRequestHeadParsing::onHeadersComplete;

    HttpRequestHead head;
    http_parser parser;
    http_parser_init(&parser, HTTP_REQUEST);
    parser.data = &head;
    http_parser_execute(&parser, &settings, bytes.constData(), size_t(bytes.size()));
    const http_errno error = HTTP_PARSER_ERRNO(&parser);
    // HPE_PAUSED is the normal result of a complete head, as onHeadersComplete pauses the parser
    // itself.
    if (error != HPE_OK && error != HPE_PAUSED)
        head.m_status = Invalid;
    head.m_upgrade = head.m_status == Complete && parser.upgrade;
    return head;
}

} // namespace CA
} // namespace Qiv
