#include "nlp-engine/aimlparser/xmlnesting.h"

#include <QTextCodec>

#include <algorithm>
#include <cstring>

namespace Qiv {
namespace Aiml {

namespace XmlNesting {

namespace {

inline ushort code(QChar c)
{
    return c.unicode();
}

inline ushort code(char c)
{
    return uchar(c);
}

/// Whether the text at `c` starts with the ASCII `prefix`.
template<typename Char> bool startsWith(const Char *c, const Char *end, const char *prefix)
{
    for (; *prefix; ++prefix, ++c) {
        if (c == end || code(*c) != uchar(*prefix))
            return false;
    }
    return true;
}

/// Just after the next ASCII `terminator` at or after `c`; `end` when there is none.
template<typename Char> const Char *after(const Char *c, const Char *end, const char *terminator)
{
    const ushort first = uchar(terminator[0]);
    const std::size_t length = std::strlen(terminator);
    for (; c != end; ++c) {
        if (code(*c) == first && startsWith(c, end, terminator))
            return c + length;
    }
    return end;
}

/// One pass over the text, without a copy: the scan costs a small part of parsing.
template<typename Char> int depthOf(const Char *c, const Char *end)
{
    int current = 0;
    int deepest = 0;
    while (c != end) {
        if (code(*c) != '<') {
            ++c;
            continue;
        }
        const Char *next = c + 1;
        if (next == end)
            break;
        if (code(*next) == '!') {
            if (startsWith(next, end, "!--"))
                c = after(next + 3, end, "-->");
            else if (startsWith(next, end, "![CDATA["))
                c = after(next + 8, end, "]]>");
            else
                c = after(next + 1, end, ">");
            continue;
        }
        if (code(*next) == '?') {
            c = after(next + 1, end, "?>");
            continue;
        }
        // A tag: up to its ">", quoted attribute values skipped.
        const bool closing = code(*next) == '/';
        ushort quote = 0;
        ushort previous = 0;
        for (c = next; c != end; ++c) {
            const ushort u = code(*c);
            if (quote) {
                if (u == quote)
                    quote = 0;
            } else if (u == '"' || u == '\'') {
                quote = u;
            } else if (u == '>') {
                break;
            }
            previous = u;
        }
        const bool selfClosing = c != end && previous == '/';
        if (c != end)
            ++c;
        if (closing)
            current = std::max(0, current - 1);
        else if (!selfClosing)
            deepest = std::max(deepest, ++current);
    }
    return deepest;
}

} // namespace

int depth(const QString &text)
{
    return depthOf(text.constData(), text.constData() + text.size());
}

int depth(const QByteArray &bytes)
{
    // Every encoding but UTF-16 and UTF-32, which their byte-order marks tell, keeps
    // the markup's structure in ASCII bytes.
    const QTextCodec *utf = QTextCodec::codecForUtfText(bytes, nullptr);
    if (utf && utf->mibEnum() != 106)
        return depth(utf->toUnicode(bytes));
    return depthOf(bytes.constData(), bytes.constData() + bytes.size());
}

} // namespace XmlNesting

} // namespace Aiml
} // namespace Qiv
