#ifndef QIV_AIMLCONSTANTS_H
#define QIV_AIMLCONSTANTS_H

// Texts and limits shared by the source files of the AIML interpreter: numbers as
// constexpr int, characters as constexpr QChar, texts as const QLatin1String (its
// constructor from a plain string is constexpr only where the compiler folds strlen).

#include <QChar>
#include <QLatin1String>
#include <QStringView>

namespace Qiv {
namespace Aiml {

namespace AimlConstants {

/// The answer of a request in which some sentence matched no category.
inline const QLatin1String InternalError("Internal Error!");
/// What "id" answers when the interpreter is told of no one else.
inline const QLatin1String DefaultUserId("localhost");
/// Stands in for a category entered again with the same sentence while it is still
/// being evaluated, or a recursive request that would go deeper than MaxSraiDepth.
inline const QLatin1String LoopDetected("Ambrelox: Infinite loop detected!");

/// Recursive requests ("srai", "sr") nested deeper than this are refused, so that a
/// long chain of distinct categories cannot exhaust the stack.
inline constexpr int MaxSraiDepth = 200;
/// Words of an input beyond this many are not matched. A pattern with more words
/// could never match and is not taught, which also bounds the depth of the search.
inline constexpr int MaxInputWords = 1000;
/// Elements nested deeper than this, counted over all the nested requests of one
/// answer, are not evaluated, so that no template can exhaust the stack.
inline constexpr int MaxEvaluationDepth = 1000;
/// Documents whose elements nest deeper than this are refused before they are parsed:
/// the parser builds the tree recursively and would exhaust the stack.
inline constexpr int MaxDocumentDepth = 2000;
/// An AIML file larger than this is refused, "learn" included. Large sets come as many
/// files; the largest of the usual ones holds a few megabytes.
inline constexpr qint64 MaxDocumentBytes = 16 * 1024 * 1024;
/// AIML files with more elements than this are refused before they are parsed: each
/// costs a tree node of some hundred bytes. A 5 MB file of categories holds about
/// 100,000.
inline constexpr int MaxDocumentElements = 500000;
/// Input and answer histories keep at most this many entries: "input" and "that" look
/// a few exchanges back, and every correspondent keeps histories of their own.
inline constexpr int MaxHistory = 10;

/// The two wildcards; a wildcard node's word is a view of one of them.
inline constexpr QChar Star(u'*');
inline constexpr QChar Underscore(u'_');

/// Whether `word` is one of the two wildcards.
inline bool isWildcardWord(QStringView word)
{
    return word.size() == 1 && (word.at(0) == Star || word.at(0) == Underscore);
}

/// The two wildcards of zero or more words, and the mark before a pattern word that
/// wins over every wildcard at its position. Normalised input never holds them.
inline constexpr QChar Hash(u'#');
inline constexpr QChar Caret(u'^');
inline constexpr QChar Dollar(u'$');

/// Whether `word` is one of the two wildcards of zero or more words.
inline bool isZeroOrMoreWord(QStringView word)
{
    return word.size() == 1 && (word.at(0) == Hash || word.at(0) == Caret);
}

/// Whether `word` of a pattern stands for words of the input rather than for itself.
inline bool isPatternWildcard(QStringView word)
{
    return isWildcardWord(word) || isZeroOrMoreWord(word);
}

/// Whether `word` of a pattern is a word marked to win over every wildcard ("$word").
inline bool isPriorityWord(QStringView word)
{
    return word.size() > 1 && word.at(0) == Dollar;
}

/// Begins a pattern word that stands for an entry of a set (WordSets), the set's name
/// after it: a character that no XML text and no normalised input can hold.
inline constexpr QChar SetMark(u'\x1');

/// Whether `word` of a pattern stands for an entry of a set.
inline bool isSetWord(QStringView word)
{
    return !word.isEmpty() && word.at(0) == SetMark;
}

/// Whether `word` of a pattern takes words of the input that a star gives back.
inline bool capturesWords(QStringView word)
{
    return isPatternWildcard(word) || isSetWord(word);
}

// Element and attribute names used by more than one stage.
inline const QLatin1String TopicTag("topic");
inline const QLatin1String SetTag("set");
inline const QLatin1String ListItemTag("li");
inline const QLatin1String NameAttribute("name");
inline const QLatin1String VarAttribute("var");
/// The variable that holds the current topic.
inline const QLatin1String TopicVariable("topic");

inline const QLatin1String DocumentTypeName("mydocument");
inline const QLatin1String ReportWhitespaceFeature(
    "http://trolltech.com/xml/features/report-whitespace-only-CharData");
inline const QLatin1String BackupSuffix(".bak");

} // namespace AimlConstants

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIMLCONSTANTS_H
