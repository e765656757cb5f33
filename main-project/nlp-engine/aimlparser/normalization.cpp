#include "nlp-engine/aimlparser/normalization.h"

#include <algorithm>

namespace Qiv {
namespace Aiml {

namespace {

/// The characters of `text` that patterns keep, lower-cased.
QString loweredWordCharacters(const QString &text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    const QChar *end = text.constData() + text.size();
    for (const QChar *c = text.constData(); c != end; ++c) {
        if (const int length = wordCharacterLength(c, end)) {
            out = copyLoweredWordCharacter(c, length, out);
            c += length - 1;
        } else if (c->isSpace()) {
            // Words are apart at any white space: a line break in a file, a tab in an input.
            *out++ = QLatin1Char(' ');
        }
    }
    result.truncate(int(out - result.constData()));
    return result;
}

} // namespace

void normalizeString(QString &text)
{
    text = loweredWordCharacters(text);
}

const QChar *normalizedPatternToken(const QChar *c, const QChar *end, QChar *buffer, int &length)
{
    const QChar *const tokenEnd = std::find(c, end, QLatin1Char(' '));
    QChar *out = buffer;
    if (tokenEnd - c == 1 && AimlConstants::isZeroOrMoreWord(QStringView(c, 1))) {
        *out++ = *c++;
    } else if (c != tokenEnd && *c == AimlConstants::SetMark) {
        // A set's name is a file's, letter case and all.
        out = std::copy(c, tokenEnd, out);
        c = tokenEnd;
    } else {
        const bool marked = c != tokenEnd && *c == AimlConstants::Dollar;
        if (marked)
            *out++ = *c++;
        for (; c != tokenEnd; ++c) {
            if (const int characters = wordCharacterLength(c, tokenEnd)) {
                out = copyLoweredWordCharacter(c, characters, out);
                c += characters - 1;
            }
        }
        // The mark only stands before a word: "$" alone goes, "$*" is "*".
        if (marked
            && (!AimlConstants::isPriorityWord(QStringView(buffer, out))
                || AimlConstants::isWildcardWord(QStringView(buffer + 1, out)))) {
            out = std::copy(buffer + 1, out, buffer);
        }
    }
    length = int(out - buffer);
    return tokenEnd == end ? tokenEnd : tokenEnd + 1;
}

void normalizePattern(QString &text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar *const begin = result.data();
    QChar *out = begin;
    const QChar *const end = text.constEnd();
    for (const QChar *c = text.constBegin(); c != end;) {
        int length = 0;
        QChar *const token = out == begin ? out : out + 1;
        c = normalizedPatternToken(c, end, token, length);
        if (length > 0) {
            if (token != begin)
                *out = QLatin1Char(' ');
            out = token + length;
        }
    }
    result.truncate(int(out - begin));
    text = result;
}

QStringList normalizedWords(const QString &text)
{
    QString normalized = text;
    normalizeString(normalized);
    return normalized.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QVector<QStringView> wordViews(const QString &text)
{
    QVector<QStringView> words;
    // Room for a usual sentence at once, instead of growing word by word.
    words.reserve(UsualWordCount);
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != QLatin1Char(' '))
            continue;
        if (i > start)
            words.append(QStringView(text).mid(start, i - start));
        start = i + 1;
    }
    return words;
}

} // namespace Aiml
} // namespace Qiv
