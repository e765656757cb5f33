/*
 * Decides whether a sequence of input words fits a pattern and appends the text taken by its
 * wildcards and sets to the caller's list, in pattern order. The public overloads funnel through
 * matchCapturing, which picks the words to copy captures from, into matchWordsOf, which chooses
 * the way of matching. Plain patterns take one forward scan; those with "#", "^", "$word" or sets
 * go to ExtendedMatch, which backtracks. Words are compared exactly, so callers bring both sides
 * to the same letter case first. The list is appended to and not cleared, and the forward scan may
 * already have added entries when it returns false.
 */
#include "nlp-engine/aimlparser/flatmatch.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/wordsets.h"
#include "nlp-engine/aimlparser/writtenwords.h"

#include <QPair>
#include <QVector>

#include <algorithm>

namespace Qiv {
namespace Aiml {

namespace AimlFlatMatch {

namespace {

QString copyOf(const QString &word)
{
    return word;
}

// A view does not own its characters, so a capture that outlives the input needs a real copy; the
// QString overload merely shares the data.
QString copyOf(QStringView word)
{
    return word.toString();
}

/// Words `first` to `last` (not included) of `words`, joined by spaces.
template<typename Words> QString joined(const Words &words, int first, int last)
{
    if (last == first + 1)
        return copyOf(words.at(first));
    QString result;
    for (int i = first; i < last; ++i) {
        if (i > first)
            result += QLatin1Char(' ');
        result.append(words.at(i).data(), int(words.at(i).size()));
    }
    return result;
}

// Overload resolution prefers this to the template, so captures from written words come from
// span() instead of being rejoined with single spaces.
QString joined(const WrittenWords &words, int first, int last)
{
    return words.span(first, last);
}

} // namespace

bool match(
    const QString &pattern, const QString &input, QStringList &captures, const WordSets *sets)
{
    // Skipping empty parts keeps repeated, leading or trailing spaces from producing empty words
    // that no literal would equal.
    return matchWords(pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts),
        input.split(QLatin1Char(' '), Qt::SkipEmptyParts), captures, sets);
}

bool matchWords(const QStringList &patternWords, const QStringList &inputWords,
    QStringList &captures, const WordSets *sets)
{
    return matchWords(patternWords, inputWords, inputWords, captures, sets);
}

namespace {

/// Whether the pattern needs the backtracking match: it holds "#", "^", "$word" or the
/// word of a set.
template<typename PatternWords> bool isExtended(const PatternWords &patternWords)
{
    return std::any_of(patternWords.cbegin(), patternWords.cend(), [](const auto &word) {
        return AimlConstants::isZeroOrMoreWord(word) || AimlConstants::isPriorityWord(word)
            || AimlConstants::isSetWord(word);
    });
}

/// The match of a pattern with "#", "^", "$word" or sets: each wildcard takes as few
/// words as lets the rest match, each set the longest entry that does, as the pattern
/// graph's search takes them.
template<typename PatternWords, typename InputWords> struct ExtendedMatch
{
    const PatternWords &pattern;
    const InputWords &input;
    const WordSets *sets;
    // The [first, last) words of each wildcard so far.
    QVector<QPair<int, int>> spans;
    // Pattern word p from input word w known to fail, at p * (input size + 1) + w.
    QVector<bool> failed;

    // Tries to fit the pattern from word p on to the input from word w on. After success, spans
    // holds one entry per wildcard or set in pattern order; after failure it is as it was before
    // the call.
    bool from(int p, int w)
    {
        if (p == pattern.size())
            return w == input.size();
        // Whether the rest fits depends on p and w alone, not on the spans so far, so one failure
        // settles the pair. Without this, several wildcards would retry the same tails
        // exponentially often. With 5 input words a row has 6 entries, so p = 2, w = 3 is entry
        // 15. The reference stays valid through the recursion because the vector is never resized.
        bool &knownFailure = failed[p * (input.size() + 1) + w];
        if (knownFailure)
            return false;
        const QStringView word(pattern.at(p));
        const bool zeroOrMore = AimlConstants::isZeroOrMoreWord(word);
        if (zeroOrMore || AimlConstants::isWildcardWord(word)) {
            // Shortest span first. A zero-or-more word starts with the empty span, other wildcards
            // with one word, so at the end of the input the latter fail without a try.
            for (int last = w + (zeroOrMore ? 0 : 1); last <= input.size(); ++last) {
                spans.append(qMakePair(w, last));
                if (from(p + 1, last))
                    return true;
                spans.removeLast();
            }
        } else if (AimlConstants::isSetWord(word)) {
            // Without sets the word of a set matches nothing; it is not compared as a literal.
            if (sets && fromSet(word, p, w))
                return true;
        } else if (w < input.size()
            && (AimlConstants::isPriorityWord(word) ? word.mid(1) : word)
                == QStringView(input.at(w))
            && from(p + 1, w + 1)) {
            return true;
        }
        knownFailure = true;
        return false;
    }

    bool fromSet(QStringView setWord, int p, int w)
    {
        // The first length that lets the rest match wins, so preferring the longest entry rests on
        // the order in which lengthsAt returns them.
        for (const int length : sets->lengthsAt(setWord, input, w)) {
            spans.append(qMakePair(w, w + length));
            if (from(p + 1, w + length))
                return true;
            spans.removeLast();
        }
        return false;
    }
};

template<typename PatternWords, typename InputWords, typename CapturedWords>
bool matchExtended(const PatternWords &patternWords, const InputWords &inputWords,
    const CapturedWords &capturedWords, QStringList &captures, const WordSets *sets)
{
    ExtendedMatch<PatternWords, InputWords> match {patternWords, inputWords, sets, {},
        QVector<bool>((patternWords.size() + 1) * (inputWords.size() + 1), false)};
    if (!match.from(0, 0))
        return false;
    // Captures are written only once the whole pattern fits, so a failed extended match leaves the
    // caller's list untouched. An empty span still adds an entry, which keeps later captures at
    // their wildcard's position.
    for (const auto &span : qAsConst(match.spans)) {
        captures.append(span.first == span.second ? QString(QLatin1String(""))
                                                  : joined(capturedWords, span.first, span.second));
    }
    return true;
}

template<typename PatternWords, typename InputWords, typename CapturedWords>
bool matchWordsOf(const PatternWords &patternWords, const InputWords &inputWords,
    const CapturedWords &capturedWords, QStringList &captures, const WordSets *sets)
{
    if (isExtended(patternWords))
        return matchExtended(patternWords, inputWords, capturedWords, captures, sets);
    if (patternWords.isEmpty())
        return inputWords.isEmpty();
    if (inputWords.isEmpty() || patternWords.size() > inputWords.size())
        return false;

    // Deliberately without backtracking: a wildcard followed by a literal stops at the
    // first later occurrence of that literal, and star captures depend on it.
    int p = 0;
    int w = 0;
    while (w < inputWords.size() && p < patternWords.size()) {
        const auto &word = patternWords.at(p);
        if (!AimlConstants::isWildcardWord(word)) {
            if (word != inputWords.at(w))
                return false;
            ++p;
            ++w;
            continue;
        }
        // A final wildcard takes all remaining words, of which the loop condition guarantees at
        // least one.
        if (p == patternWords.size() - 1) {
            captures.append(joined(capturedWords, w, inputWords.size()));
            return true;
        }
        const auto &next = patternWords.at(p + 1);
        // Of adjacent wildcards, each but the last of the run takes exactly one word: "* *" on "A
        // B C" captures "A" and "B C".
        if (AimlConstants::isWildcardWord(next)) {
            captures.append(joined(capturedWords, w, w + 1));
            ++p;
            ++w;
            continue;
        }
        // For "* IS *" on "MY NAME IS BOB" the search stops at word 2 and captures "MY NAME"; p
        // and w then both step past "IS", already compared here, and the last wildcard takes
        // "BOB".
        const int first = w;
        while (w < inputWords.size() && inputWords.at(w) != next)
            ++w;
        if (w >= inputWords.size())
            return false;
        captures.append(joined(capturedWords, first, w));
        p += 2;
        ++w;
    }
    // Leftover words on either side mean no match: "* B" on "A B C B" stops at the first "B" and
    // fails with two words unread.
    return p == patternWords.size() && w == inputWords.size();
}

/// Captures from `capturedWords` where they line up with the input's words, else from
/// the input's words themselves.
template<typename PatternWords, typename InputWords, typename CapturedWords>
bool matchCapturing(const PatternWords &patternWords, const InputWords &inputWords,
    const CapturedWords &capturedWords, QStringList &captures, const WordSets *sets)
{
    // Spans are word positions in inputWords, so they can index capturedWords only if both have
    // the same number of words.
    if (capturedWords.size() != inputWords.size())
        return matchWordsOf(patternWords, inputWords, inputWords, captures, sets);
    return matchWordsOf(patternWords, inputWords, capturedWords, captures, sets);
}

} // namespace

// The templates are local to this source, so each combination of word containers that callers may
// pass needs its own overload here.
bool matchWords(const QStringList &patternWords, const QStringList &inputWords,
    const QStringList &capturedWords, QStringList &captures, const WordSets *sets)
{
    return matchCapturing(patternWords, inputWords, capturedWords, captures, sets);
}

bool matchWords(const QVector<QStringView> &patternWords, const QStringList &inputWords,
    const QStringList &capturedWords, QStringList &captures, const WordSets *sets)
{
    return matchCapturing(patternWords, inputWords, capturedWords, captures, sets);
}

bool matchWords(const QVector<QStringView> &patternWords, const QVector<QStringView> &inputWords,
    const QStringList &capturedWords, QStringList &captures, const WordSets *sets)
{
    return matchCapturing(patternWords, inputWords, capturedWords, captures, sets);
}

bool matchWords(const QStringList &patternWords, const QStringList &inputWords,
    const WrittenWords &capturedWords, QStringList &captures, const WordSets *sets)
{
    return matchCapturing(patternWords, inputWords, capturedWords, captures, sets);
}

bool matchWords(const QVector<QStringView> &patternWords, const QVector<QStringView> &inputWords,
    const WrittenWords &capturedWords, QStringList &captures, const WordSets *sets)
{
    return matchCapturing(patternWords, inputWords, capturedWords, captures, sets);
}

} // namespace AimlFlatMatch

} // namespace Aiml
} // namespace Qiv
