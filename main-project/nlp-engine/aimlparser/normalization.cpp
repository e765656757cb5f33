#include "nlp-engine/aimlparser/normalization.h"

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
