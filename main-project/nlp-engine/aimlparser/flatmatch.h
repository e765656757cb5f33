#ifndef QIV_FLATMATCH_H
#define QIV_FLATMATCH_H

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

namespace Qiv {
namespace Aiml {

class WordSets;
class WrittenWords;

namespace AimlFlatMatch {

/// Matches the words of `input` against the words of `pattern`, where "*" and "_"
/// stand for one or more words and "#" and "^" for zero or more, and appends the words
/// each wildcard took to `captures` (also those found before a failure). Case-sensitive.
/// Deliberately without backtracking: a wildcard followed by a literal stops at the
/// first later occurrence of that literal; a pattern with "#", "^", "$word" or the word of
/// a set backtracks, each wildcard taking as few words as lets the rest match and each
/// set the longest of its entries that does (a set of `sets`; none without). Used for
/// "that", "topic", the conditions' values and the star captures of a matched pattern.
bool match(const QString &pattern, const QString &input, QStringList &captures,
    const WordSets *sets = nullptr);
/// The same for texts already split at spaces, without empty words.
bool matchWords(const QStringList &patternWords, const QStringList &inputWords,
    QStringList &captures, const WordSets *sets = nullptr);
/// The same match, with the captures taken from `capturedWords`: the same words as
/// `inputWords` in other letters (the writer's, where `inputWords` are lower case).
bool matchWords(const QStringList &patternWords, const QStringList &inputWords,
    const QStringList &capturedWords, QStringList &captures, const WordSets *sets = nullptr);
/// The same for pattern words that are views, such as those of the pattern graph.
bool matchWords(const QVector<QStringView> &patternWords, const QStringList &inputWords,
    const QStringList &capturedWords, QStringList &captures, const WordSets *sets = nullptr);
/// The same for input words that are views too.
bool matchWords(const QVector<QStringView> &patternWords, const QVector<QStringView> &inputWords,
    const QStringList &capturedWords, QStringList &captures, const WordSets *sets = nullptr);

/// The same match, with the captures taken from the text as its writer wrote it
/// (WrittenWords), whose normalised words `inputWords` are.
bool matchWords(const QStringList &patternWords, const QStringList &inputWords,
    const WrittenWords &capturedWords, QStringList &captures, const WordSets *sets = nullptr);
bool matchWords(const QVector<QStringView> &patternWords, const QVector<QStringView> &inputWords,
    const WrittenWords &capturedWords, QStringList &captures, const WordSets *sets = nullptr);

} // namespace AimlFlatMatch

} // namespace Aiml
} // namespace Qiv

#endif // QIV_FLATMATCH_H
