#ifndef QIV_FE_ANSWEREXPLANATION_H
#define QIV_FE_ANSWEREXPLANATION_H

#include "back-end/coreapp.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace FE {

/// Tells in the user's words how an answer of the test chat came about: the rule and
/// the input that matched, what the wildcards took, the variables and the reply chosen;
/// for an evasive reply, the rules that came closest.
class AnswerExplanation
{
    Q_DECLARE_TR_FUNCTIONS(AnswerExplanation)

public:
    /// Plain text, one item per line. `evasiveReplies` are the replies of the evasive
    /// category, which an explanation without a rule refers to.
    static QString text(
        const BE::CoreApp::Explanation &explanation, const QStringList &evasiveReplies);

private:
    static QStringList matchedRuleLines(const BE::CoreApp::Explanation &explanation);
    static QStringList evasiveReplyLines(
        const BE::CoreApp::Explanation &explanation, const QStringList &evasiveReplies);
    static QString replyLine(int index, const QStringList &replies);
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_ANSWEREXPLANATION_H
