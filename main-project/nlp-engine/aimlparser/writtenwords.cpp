#include "nlp-engine/aimlparser/writtenwords.h"

#include "nlp-engine/aimlparser/normalization.h"

namespace Qiv {
namespace Aiml {

WrittenWords::WrittenWords(const QString &text) : m_text(text)
{
    m_spans.reserve(UsualWordCount);
    const QChar *const begin = text.constData();
    const QChar *const end = begin + text.size();
    const QChar *c = begin;
    while (c != end) {
        while (c != end && c->isSpace())
            ++c;
        const QChar *const start = c;
        bool hasWord = false;
        for (; c != end && !c->isSpace(); ++c)
            hasWord = hasWord || wordCharacterLength(c, end) > 0;
        if (hasWord)
            m_spans.append({int(start - begin), int(c - begin)});
    }
}

QString WrittenWords::span(int first, int last) const
{
    if (first >= last || first < 0 || last > size())
        return QString();
    // What lies between the word before and the first word (a symbol, an emoji) is
    // the capture's; what follows the last word only when the text ends there.
    const int start = first == 0 ? 0 : m_spans.at(first - 1).end;
    const int end = last == size() ? m_text.size() : m_spans.at(last - 1).end;
    return m_text.mid(start, end - start).simplified();
}

} // namespace Aiml
} // namespace Qiv
