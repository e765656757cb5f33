#ifndef QIV_AIML_NORMALIZATION_H
#define QIV_AIML_NORMALIZATION_H

#include "nlp-engine/aimlparser/aimlconstants.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

namespace Qiv {
namespace Aiml {

/// How many words a sentence or a pattern usually has, at most: lists of words get room
/// for as many at once, instead of growing word by word.
inline constexpr int UsualWordCount = 8;

// How patterns are stored and inputs matched: every character but letters, digits, "*",
// "_" and the space dropped, lower case, split at spaces.

// The two character tests are inline: insertion and normalisation call them for every
// character of every pattern and input (bench_scale, "teaching 10,000 rules").

/// Letters, digits and the two wildcards survive normalisation.
inline bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || AimlConstants::isWildcardWord(QStringView(&c, 1));
}

/// How many characters of `text` the word character at `c` takes: 1, 2 for a letter
/// or digit outside the Basic Multilingual Plane (a surrogate pair), 0 when none
/// starts there. `c` lies before `end`.
inline int wordCharacterLength(const QChar *c, const QChar *end)
{
    if (isWordCharacter(*c))
        return 1;
    return c->isHighSurrogate() && c + 1 != end && c[1].isLowSurrogate()
            && QChar::isLetterOrNumber(QChar::surrogateToUcs4(c[0], c[1]))
        ? 2
        : 0;
}

/// `c` in lower case. ASCII without a call into the character tables: every request
/// lowers its sentences and its answer.
inline QChar lowered(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80)
        return QChar(ushort(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u));
    return c.toLower();
}

/// Writes the word character of `length` characters at `c` to `out`, lowered; returns
/// the end of what it wrote.
inline QChar *copyLoweredWordCharacter(const QChar *c, int length, QChar *out)
{
    if (length == 1) {
        *out++ = lowered(*c);
        return out;
    }
    const char32_t code = QChar::toLower(QChar::surrogateToUcs4(c[0], c[1]));
    *out++ = QChar(QChar::highSurrogate(code));
    *out++ = QChar(QChar::lowSurrogate(code));
    return out;
}

/// `text` normalised in place, words still separated by spaces.
void normalizeString(QString &text);
/// The normalised form of the space-separated pattern token at `c` in `buffer`, room
/// for the token's length: a token of its own "#" or "^" as it is, "$" before a word
/// kept, the word of a set (AimlConstants::SetMark) as it is, anything else as
/// normalizeString() leaves it. Returns where the next token
/// starts; `length` is 0 when nothing of the token survives.
const QChar *normalizedPatternToken(const QChar *c, const QChar *end, QChar *buffer, int &length);
/// The pattern `text` normalised in place, token by token (normalizedPatternToken).
void normalizePattern(QString &text);
/// The normalised words of `text`.
QStringList normalizedWords(const QString &text);
/// The words of `text` split at spaces, without empty words, as views into it.
QVector<QStringView> wordViews(const QString &text);
} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_NORMALIZATION_H
