#include "nlp-engine/aimlparser/flatmatch.h"

#include "nlp-engine/aimlparser/aimlconstants.h"

namespace AimlFlatMatch {

namespace {

QStringList wordsOf(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

/// Words `first` to `last` (not included) of `words`, joined by spaces.
QString joined(const QStringList &words, int first, int last)
{
    return words.mid(first, last - first).join(QLatin1Char(' '));
}

bool matchWords(const QStringList &patternWords, const QStringList &inputWords,
    const QStringList &capturedWords, QStringList &captures)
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
            captures.append(joined(capturedWords, w, inputWords.size()));
            return true;
        }
        const QString &next = patternWords.at(p + 1);
        if (AimlConstants::isWildcardWord(next)) {
            captures.append(capturedWords.at(w));
            ++p;
            ++w;
            continue;
        }
        const int first = w;
        while (w < inputWords.size() && inputWords.at(w) != next)
            ++w;
        if (w >= inputWords.size())
            return false;
        captures.append(joined(capturedWords, first, w));
        p += 2;
        ++w;
    }
    return p == patternWords.size() && w == inputWords.size();
}

} // namespace

bool match(const QString &pattern, const QString &input, QStringList &captures)
{
    const QStringList inputWords = wordsOf(input);
    return matchWords(wordsOf(pattern), inputWords, inputWords, captures);
}

bool match(const QString &pattern, const QString &input, const QString &capturedFrom,
    QStringList &captures)
{
    const QStringList inputWords = wordsOf(input);
    const QStringList capturedWords = wordsOf(capturedFrom);
    return matchWords(wordsOf(pattern), inputWords,
        capturedWords.size() == inputWords.size() ? capturedWords : inputWords, captures);
}

} // namespace AimlFlatMatch
