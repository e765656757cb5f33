#include "nlp-engine/aimlparser/wordsubstitutions.h"

#include "nlp-engine/aimlparser/aimlsource.h"

#include <QDomDocument>
#include <QFile>

#include <algorithm>

namespace Qiv {
namespace Aiml {

const char *const WordSubstitutions::FileName = "substitutions.xml";

namespace {

/// Built-in swaps: pairs of old text and new text, "|" between the pairs. Accented and
/// plain forms both, since inputs often come without accents. An old word ending in
/// "$" matches only as the last word: "you" ending a text is an object ("me"), elsewhere
/// most often a subject ("I").
const char *const EnglishPerson
    = "i am|you are|you are|I am|i was|you were|you were|I was|i'm|you're|you're|I'm|"
      "i|you|me|you|my|your|mine|yours|myself|yourself|"
      "you$|me|you|I|your|my|yours|mine|yourself|myself";
const char *const EnglishPerson2
    = "i am|he or she is|i was|he or she was|he is|I am|she is|I am|"
      "i|he or she|me|him or her|my|his or her|mine|his or hers|myself|himself or herself|"
      "he|I|she|I|him|me|his|my|hers|mine|himself|myself|herself|myself";
const char *const EnglishGender
    = "he|she|she|he|him|her|his|her|her$|him|her|his|hers|his|himself|herself|herself|himself";
const char *const SpanishPerson
    = "yo|tú|tú|yo|mi|tu|tu|mi|mis|tus|tus|mis|me|te|te|me|conmigo|contigo|contigo|conmigo|"
      "mío|tuyo|tuyo|mío|mio|tuyo|mía|tuya|tuya|mía|mia|tuya|soy|eres|eres|soy|"
      "estoy|estás|estás|estoy|estas|estoy|tengo|tienes|tienes|tengo";
const char *const SpanishPerson2
    = "yo|él o ella|mi|su|mis|sus|soy|es|estoy|está|tengo|tiene|"
      "él|yo|ella|yo|su|mi|sus|mis|es|soy|está|estoy|esta|estoy|tiene|tengo";
const char *const SpanishGender
    = "él|ella|ella|él|ellos|ellas|ellas|ellos|el mismo|ella misma|ella misma|el mismo|"
      "él mismo|ella misma";

// Old texts are lowered and split into words to compare with what bareWord returns; new texts keep
// their case, so "I" stays a capital. "i am|you are" gives the words "i" and "am" with the
// replacement "you are". A last part without a partner is ignored.
QList<QPair<QStringList, QString>> tableOf(const char *pairs)
{
    const QStringList parts = QString::fromUtf8(pairs).split(QLatin1Char('|'));
    QList<QPair<QStringList, QString>> table;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        table.append(qMakePair(parts.at(i).toLower().split(QLatin1Char(' ')), parts.at(i + 1)));
    return table;
}

/// The word itself, lower case, without the punctuation around it.
QString bareWord(const QString &word)
{
    int start = 0;
    int end = word.size();
    while (start < end && !word.at(start).isLetterOrNumber())
        ++start;
    while (end > start && !word.at(end - 1).isLetterOrNumber() && word.at(end - 1) != QLatin1Char('\''))
        --end;
    return word.mid(start, end - start).toLower();
}

/// How many words from `position` on the entry's old words match; 0 when they do not.
int matchedLength(const QStringList &bare, int position, const QStringList &old)
{
    // Also keeps the indexes below within the list.
    if (position + old.size() > bare.size())
        return 0;
    for (int k = 0; k < old.size(); ++k) {
        const QString &word = old.at(k);
        if (word.endsWith(QLatin1Char('$'))) {
            // The position is counted in the whole text: for "you$" in "i see you", position 2 is
            // the last of 3 words and matches. A full stop after "you" does no harm, as `bare`
            // holds no outer punctuation.
            if (position + k != bare.size() - 1 || bare.at(position + k) != word.chopped(1))
                return 0;
        } else if (bare.at(position + k) != word) {
            return 0;
        }
    }
    return old.size();
}

bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

/// The pronoun of a contraction ("he" of "he'd", "she" of "she’ll"): the letters before
/// an apostrophe followed by one or two letters. Empty for any other word.
QString contractionStem(const QString &bare)
{
    const int apostrophe
        = int(std::find_if(bare.cbegin(), bare.cend(), isApostrophe) - bare.cbegin());
    const int suffix = bare.size() - apostrophe - 1;
    if (apostrophe < 1 || suffix < 1 || suffix > 2)
        return QString();
    for (int i = apostrophe + 1; i < bare.size(); ++i) {
        if (!bare.at(i).isLetter())
            return QString();
    }
    return bare.left(apostrophe);
}

/// The longest entry of `table` matching at `position`, its length and its new text in
/// `replacement`; 0 when none does. A contraction that no entry names swaps its pronoun
/// with the one-word entries and keeps its ending: "he'd" becomes "she'd".
int longestMatch(const QList<QPair<QStringList, QString>> &table, const QStringList &bare,
    const QStringList &stems, int position, QString &replacement, bool &contraction)
{
    int length = 0;
    for (const auto &entry : table) {
        const int matched = matchedLength(bare, position, entry.first);
        if (matched > length) {
            length = matched;
            replacement = entry.second;
        }
    }
    contraction = false;
    if (length > 0 || stems.at(position).isEmpty())
        return length;
    QStringList stemmed = bare;
    stemmed[position] = stems.at(position);
    for (const auto &entry : table) {
        if (entry.first.size() == 1 && matchedLength(stemmed, position, entry.first) == 1) {
            replacement = entry.second;
            contraction = true;
            return 1;
        }
    }
    return 0;
}

} // namespace

// Built on the first call and shared by every caller from then on, hence the pointer to const.
std::shared_ptr<const WordSubstitutions> WordSubstitutions::defaults()
{
    static const std::shared_ptr<const WordSubstitutions> builtIn = [] {
        auto tables = std::make_shared<WordSubstitutions>();
        tables->m_tables[Person] = {tableOf(EnglishPerson), tableOf(SpanishPerson)};
        tables->m_tables[Person2] = {tableOf(EnglishPerson2), tableOf(SpanishPerson2)};
        tables->m_tables[Gender] = {tableOf(EnglishGender), tableOf(SpanishGender)};
        return std::shared_ptr<const WordSubstitutions>(tables);
    }();
    return builtIn;
}

std::shared_ptr<const WordSubstitutions> WordSubstitutions::fromFile(const QString &fileName)
{
    if (!QFile::exists(fileName))
        return defaults();
    // Works on a copy of the built-in tables, so kinds the file does not mention keep them, and
    // the shared defaults stay untouched.
    auto tables = std::make_shared<WordSubstitutions>(*defaults());
    if (!tables->load(fileName))
        return defaults();
    return tables;
}

bool WordSubstitutions::load(const QString &fileName)
{
    const AimlSource::Bytes read = AimlSource::readDocument(fileName);
    QDomDocument document;
    if (read.error.isError() || !document.setContent(read.bytes))
        return false;
    const char *const names[] = {"person", "person2", "gender"};
    bool found = false;
    for (int kind = Person; kind <= Gender; ++kind) {
        const QDomElement element
            = document.documentElement().firstChildElement(QLatin1String(names[kind]));
        if (element.isNull())
            continue;
        Table table;
        for (QDomElement entry = element.firstChildElement(QStringLiteral("substitute"));
             !entry.isNull(); entry = entry.nextSiblingElement(QStringLiteral("substitute"))) {
            const QStringList old = entry.attribute(QStringLiteral("old"))
                                        .toLower()
                                        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!old.isEmpty())
                table.append(qMakePair(old, entry.attribute(QStringLiteral("new"))));
        }
        m_tables[kind] = {table};
        found = true;
    }
    return found;
}

QString WordSubstitutions::apply(Kind kind, const QString &text) const
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList bare;
    QStringList stems;
    bare.reserve(words.size());
    stems.reserve(words.size());
    for (const QString &word : words) {
        bare.append(bareWord(word));
        stems.append(contractionStem(bare.last()));
    }

    // The table whose words the text holds most of.
    const Table *best = nullptr;
    int bestHits = 0;
    QString replacement;
    bool contraction = false;
    for (const Table &table : m_tables[kind]) {
        int hits = 0;
        for (int i = 0; i < bare.size(); ++i)
            hits += longestMatch(table, bare, stems, i, replacement, contraction) > 0 ? 1 : 0;
        if (hits > bestHits) {
            best = &table;
            bestHits = hits;
        }
    }
    if (!best)
        return text;

    QStringList result;
    for (int i = 0; i < words.size();) {
        const int length = longestMatch(*best, bare, stems, i, replacement, contraction);
        if (length == 0) {
            result.append(words.at(i++));
            continue;
        }
        // The punctuation around the words swapped stays, and so does the ending of a
        // contraction.
        const QString &first = words.at(i);
        const QString &last = words.at(i + length - 1);
        const QString &firstBare = contraction ? stems.at(i) : bare.at(i);
        const QString &lastBare = contraction ? stems.at(i) : bare.at(i + length - 1);
        const int lead = first.indexOf(firstBare, 0, Qt::CaseInsensitive);
        const int tailStart = contraction
            ? lead + lastBare.size()
            : last.lastIndexOf(lastBare, -1, Qt::CaseInsensitive) + lastBare.size();
        // A capital stays, but "I" is a capital wherever it stands.
        QString swapped = replacement;
        const QChar initial = lead >= 0 && lead < first.size() ? first.at(lead) : QChar();
        const bool pronounI = bare.at(i) == QLatin1String("i") || stems.at(i) == QLatin1String("i");
        if (initial.isUpper() && !pronounI && !swapped.isEmpty())
            swapped[0] = swapped.at(0).toUpper();
        result.append(first.left(qMax(0, lead)) + swapped + last.mid(tailStart));
        i += length;
    }
    return result.join(QLatin1Char(' '));
}

} // namespace Aiml
} // namespace Qiv
