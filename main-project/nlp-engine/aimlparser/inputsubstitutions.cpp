/*
 * Keeps two parallel lists in which a pattern and its text share an index, and runs each
 * replacement on the result of the one before.
 */
#include "nlp-engine/aimlparser/inputsubstitutions.h"

namespace Qiv {
namespace Aiml {

void InputSubstitutions::append(const QString &pattern, const QString &text)
{
    m_patterns.append(QRegExp(pattern, Qt::CaseInsensitive));
    m_texts.append(text);
}

QString InputSubstitutions::apply(const QString &text) const
{
    QString result = text;
    for (int i = 0; i < m_patterns.size(); ++i)
        result.replace(m_patterns.at(i), m_texts.at(i));
    return result;
}

} // namespace Aiml
} // namespace Qiv
