#include "nlp-engine/defaultsanitizer.h"

namespace Qiv {
namespace Nlp {

namespace {

struct AccentReplacement
{
    ushort accented;
    char plain;
};

// Applied one after another in this order; each concerns a single precomposed character.
const AccentReplacement accentReplacements[] = {
    {0x00E1, 'a'},
    {0x00E9, 'e'},
    {0x00ED, 'i'},
    {0x00F3, 'o'},
    {0x00FA, 'u'},
    {0x00C1, 'A'},
    {0x00C9, 'E'},
    {0x00CD, 'I'},
    {0x00D3, 'O'},
    {0x00DA, 'U'},
    {0x00FC, 'u'},
    {0x00DC, 'U'},
};

// Comma, semicolon, full stop, exclamation and question marks, then the inverted marks.
const ushort removedPunctuation[] = {',', ';', '.', '!', '?', 0x00A1, 0x00BF};

} // namespace

QString DefaultSanitizer::sanitize(const QString &str) const
{
    QString text = str;
    replaceAccentedVowels(text);
    removePunctuation(text);
    return text;
}

void DefaultSanitizer::replaceAccentedVowels(QString &text)
{
    for (const AccentReplacement &replacement : accentReplacements)
        text.replace(QChar(replacement.accented), QLatin1Char(replacement.plain));
}

void DefaultSanitizer::removePunctuation(QString &text)
{
    for (ushort mark : removedPunctuation)
        text.remove(QChar(mark));
}

} // namespace Nlp
} // namespace Qiv
