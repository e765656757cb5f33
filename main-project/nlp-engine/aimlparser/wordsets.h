#ifndef QIV_AIML_WORDSETS_H
#define QIV_AIML_WORDSETS_H

#include "nlp-engine/aimlparser/aimlconstants.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QVector>

class QFileInfo;

namespace Qiv {
namespace Aiml {

class TemplateNode;

/// The sets that AIML 2.0's "set" element of a pattern names: `sets/NAME.txt` in the
/// working directory, one entry a line, an entry of one or more words, compared as
/// normalised words. The loader reads each when a pattern first names it, and again
/// when a pattern loaded later names it and its file has changed since; the graph's
/// search asks which entries stand at a word of the input.
class WordSets
{
public:
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
    /// Entries past this many are left out of a set.
    static constexpr int MaxEntries = 100000;
    /// An entry of more words, or more characters, than these is left out.
    static constexpr int MaxEntryWords = 16;
    static constexpr int MaxEntryLength = 256;

    /// The lengths in words, longest first, of the entries of a set that a sentence
    /// holds from one word on.
    using Lengths = QVarLengthArray<int, 8>;

    /// Reads `sets/NAME.txt` unless the set is known already from the file as it is
    /// now. Empty when the set is known or read; else why it cannot be read, and the set
    /// is known and empty: a file that stays as it is is told once.
    QString load(const QString &name);
    /// Adds a set of the `entries` given (texts of words), replacing one of that name.
    void add(const QString &name, const QStringList &entries);

    /// The entries of the set that `setWord` names which the `words` hold from
    /// `position` on.
    template<typename Words>
    Lengths lengthsAt(QStringView setWord, const Words &words, int position) const;

    /// The pattern word that stands for the set `name`.
    static QString wordFor(const QString &name);
    /// The set name of a pattern word that stands for a set.
    static QString nameOf(QStringView setWord) { return setWord.mid(1).toString(); }
    /// `word` of a pattern as its writer wrote it: "<set>name</set>" for a set.
    static QString shown(QStringView word);
    /// Whether `node` is AIML 2.0's "set" of a pattern, which names a set rather than
    /// setting a variable (that one has a name).
    static bool isSetElement(const TemplateNode &node);
    /// The text of a pattern, that or topic written with markup, in which each "set"
    /// element stands as the word for its set; other elements are left out.
    static QString textWithSets(const TemplateNode &node);
    /// The word for the set that the "set" element `node` names, blanks around it.
    static QString wordOfElement(const TemplateNode &node);
    /// Whether `node` holds a "set" element of a pattern among its children.
    static bool holdsSetElement(const TemplateNode &node);

private:
    struct Set
    {
        // The entries, words joined by a space.
        QSet<QString> entries;
        // The different lengths of the entries that start with a word, longest first.
        QHash<QString, QVector<int>> lengthsByFirstWord;
        // The file as it was read; a set given by add() has none.
        bool fromFile = false;
        bool fileExists = false;
        QDateTime fileModified;
        qint64 fileBytes = -1;
    };
    static QString refusalOf(const QString &name, const QString &fileName, const QFileInfo &info);

    bool holds(const Set &set, const QString &entry) const { return set.entries.contains(entry); }

    QHash<QString, Set> m_sets;
};

template<typename Words>
WordSets::Lengths WordSets::lengthsAt(QStringView setWord, const Words &words, int position) const
{
    Lengths lengths;
    const auto set = m_sets.constFind(nameOf(setWord));
    if (set == m_sets.constEnd() || position >= words.size())
        return lengths;
    const QString first = QStringView(words.at(position)).toString();
    const auto byFirst = set->lengthsByFirstWord.constFind(first);
    if (byFirst == set->lengthsByFirstWord.constEnd())
        return lengths;
    for (const int length : *byFirst) {
        if (position + length > words.size())
            continue;
        QString entry = first;
        for (int i = position + 1; i < position + length; ++i) {
            const QStringView word(words.at(i));
            entry += QLatin1Char(' ');
            entry.append(word.data(), int(word.size()));
        }
        if (length == 1 || holds(*set, entry))
            lengths.append(length);
    }
    return lengths;
}

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_WORDSETS_H
