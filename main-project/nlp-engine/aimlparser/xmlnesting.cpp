#include "nlp-engine/aimlparser/xmlnesting.h"

#include <algorithm>

namespace XmlNesting {

namespace {

/// Where the text after the next `terminator` at or after `from` starts; the end of
/// `text` when there is none.
int after(const QString &text, int from, QLatin1String terminator)
{
    const int found = text.indexOf(terminator, from);
    return found < 0 ? text.size() : found + terminator.size();
}

/// Where the tag starting at `start` ("<" included) ends, just after its ">", quoted
/// attribute values skipped; `selfClosing` tells whether it ended with "/>".
int endOfTag(const QString &text, int start, bool &selfClosing)
{
    QChar quote;
    QChar previous;
    for (int i = start + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            selfClosing = previous == QLatin1Char('/');
            return i + 1;
        }
        previous = c;
    }
    selfClosing = false;
    return text.size();
}

} // namespace

int depth(const QString &text)
{
    int current = 0;
    int deepest = 0;
    int i = text.indexOf(QLatin1Char('<'));
    while (i >= 0 && i < text.size()) {
        const QStringRef rest = text.midRef(i);
        if (rest.startsWith(QLatin1String("<!--"))) {
            i = after(text, i + 4, QLatin1String("-->"));
        } else if (rest.startsWith(QLatin1String("<![CDATA["))) {
            i = after(text, i + 9, QLatin1String("]]>"));
        } else if (rest.startsWith(QLatin1String("<?"))) {
            i = after(text, i + 2, QLatin1String("?>"));
        } else if (rest.startsWith(QLatin1String("<!"))) {
            i = after(text, i + 2, QLatin1String(">"));
        } else {
            bool selfClosing = false;
            const bool closing = rest.startsWith(QLatin1String("</"));
            i = endOfTag(text, i, selfClosing);
            if (closing)
                current = std::max(0, current - 1);
            else if (!selfClosing)
                deepest = std::max(deepest, ++current);
        }
        i = text.indexOf(QLatin1Char('<'), i);
    }
    return deepest;
}

} // namespace XmlNesting
