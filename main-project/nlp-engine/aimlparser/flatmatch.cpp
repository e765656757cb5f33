#include "nlp-engine/aimlparser/flatmatch.h"

#include "nlp-engine/aimlparser/aimlconstants.h"

namespace AimlFlatMatch {

bool match(const QString &pattern, const QString &input, QStringList &captures)
{
    return matchWords(pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts),
        input.split(QLatin1Char(' '), Qt::SkipEmptyParts), captures);
}

bool matchWords(
    const QStringList &patternWords, const QStringList &inputWords, QStringList &captures)
{
    if (patternWords.isEmpty())
        return inputWords.isEmpty();
    if (inputWords.isEmpty() || patternWords.size() > inputWords.size())
        return false;

    // Deliberately without backtracking: a wildcard followed by a literal stops at the
    // first later occurrence of that literal, and star captures depend on it.
    int p = 0;
    int w = 0;
    while (w < inputWords.size() && p < patternWords.size()) {
        const QString &word = patternWords.at(p);
        if (!AimlConstants::isWildcardWord(word)) {
            if (word != inputWords.at(w))
                return false;
            ++p;
            ++w;
            continue;
        }
        if (p == patternWords.size() - 1) {
            captures.append(inputWords.mid(w).join(QLatin1Char(' ')));
            return true;
        }
        const QString &next = patternWords.at(p + 1);
        if (AimlConstants::isWildcardWord(next)) {
            captures.append(inputWords.at(w));
            ++p;
            ++w;
            continue;
        }
        QStringList taken;
        while (w < inputWords.size() && inputWords.at(w) != next)
            taken.append(inputWords.at(w++));
        if (w >= inputWords.size())
            return false;
        captures.append(taken.join(QLatin1Char(' ')));
        p += 2;
        ++w;
    }
    return p == patternWords.size() && w == inputWords.size();
}

} // namespace AimlFlatMatch
