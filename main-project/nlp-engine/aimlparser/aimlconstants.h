#ifndef QIV_AIMLCONSTANTS_H
#define QIV_AIMLCONSTANTS_H

// Texts and limits shared by the source files of the AIML interpreter.

#include <QString>
#include <QStringView>

namespace AimlConstants {

/// The answer of a request in which some sentence matched no category.
inline constexpr char InternalError[] = "Internal Error!";
/// Stands in for a category that is not evaluated again, or a recursive request
/// that would go deeper than MaxSraiDepth.
inline constexpr char LoopDetected[] = "Ambrelox: Infinite loop detected!";

/// Recursive requests ("srai", "sr") nested deeper than this are refused, so that a
/// long chain of distinct categories cannot exhaust the stack.
inline constexpr int MaxSraiDepth = 200;
/// Input and answer histories keep at most this many entries.
inline constexpr int MaxHistory = 50;

inline constexpr char StarWord[] = "*";
inline constexpr char UnderscoreWord[] = "_";

/// Whether `word` is one of the two wildcards, checked without comparing strings.
inline bool isWildcardWord(QStringView word)
{
    return word.size() == 1
        && (word.at(0) == QLatin1Char(StarWord[0]) || word.at(0) == QLatin1Char(UnderscoreWord[0]));
}

inline constexpr char DocumentTypeName[] = "mydocument";
inline constexpr char ReportWhitespaceFeature[]
    = "http://trolltech.com/xml/features/report-whitespace-only-CharData";
inline constexpr char BackupSuffix[] = ".bak";

} // namespace AimlConstants

#endif // QIV_AIMLCONSTANTS_H
