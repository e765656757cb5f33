/*
 * Turns the record of one answer into plain text. text() chooses between three forms: an answer
 * from the knowledge set, one from a matched rule, or else an evasive reply. The last two are
 * built as lists of lines, which text() joins, and both describe the chosen reply through
 * replyLine(). Nothing is kept between calls.
 */
#include "front-end/answerexplanation.h"

#include "back-end/rule/rule.h"

namespace Qiv {
namespace FE {

namespace {

// Each call below fills all its markers in one arg() call, so that a "%" in the user's
// texts is never taken for a marker.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString AnswerExplanation::text(
    const BE::CoreApp::Explanation &explanation, const QStringList &evasiveReplies)
{
    // A null pattern, not an empty one, stands for no knowledge answer. This test comes first, so
    // a rule in the same record would not be mentioned.
    if (!explanation.knowledgePattern.isNull()) {
        return tr("No rule matched, so the knowledge set answered.") + QLatin1Char('\n')
            + tr("Its pattern: %1").arg(quoted(explanation.knowledgePattern));
    }
    const QStringList lines = explanation.rule ? matchedRuleLines(explanation)
                                               : evasiveReplyLines(explanation, evasiveReplies);
    return lines.join(QLatin1Char('\n'));
}

QStringList AnswerExplanation::matchedRuleLines(const BE::CoreApp::Explanation &explanation)
{
    const BE::Rule &rule = *explanation.rule;
    QStringList lines;
    // Input 0 is the main one and serves as the rule's name; value() gives an empty text for an
    // index the list lacks.
    lines.append(tr("Rule: %1").arg(quoted(rule.input().value(0))));
    const QString variant = quoted(rule.input().value(explanation.inputIndex));
    // The main input holds index 0, so the index is already the variant's number: inputIndex 2
    // reads "number 2".
    lines.append(explanation.inputIndex == 0
            ? tr("Matched its main input %1").arg(variant)
            : tr("Matched its variant %1 (number %2)")
                  .arg(variant, QString::number(explanation.inputIndex)));
    for (int i = 0; i < explanation.captures.size(); ++i) {
        lines.append(tr("Wildcard %1 took %2")
                         .arg(QString::number(i + 1), quoted(explanation.captures.at(i))));
    }
    for (const auto &variable : explanation.variables) {
        lines.append(tr("Variable [%1] holds %2").arg(variable.first, quoted(variable.second)));
    }
    lines.append(replyLine(explanation.replyIndex, rule.output()));
    return lines;
}

QStringList AnswerExplanation::evasiveReplyLines(
    const BE::CoreApp::Explanation &explanation, const QStringList &evasiveReplies)
{
    QStringList lines;
    lines.append(tr("No rule matched, so an evasive reply answered."));
    lines.append(replyLine(explanation.replyIndex, evasiveReplies));
    if (explanation.closestRules.isEmpty()) {
        lines.append(tr("No rule shares a word with the message."));
        return lines;
    }
    lines.append(tr("The rules that came closest:"));
    // The pointers are followed unchecked, so the rules must still exist when the text is made.
    for (const BE::Rule *rule : explanation.closestRules) {
        lines.append(QLatin1String("  ") + quoted(rule->input().value(0)));
    }
    return lines;
}

QString AnswerExplanation::replyLine(int index, const QStringList &replies)
{
    // An index that fits no reply, such as -1 or 3 for three replies, gets a line of its own
    // instead of reading outside the list.
    if (index < 0 || index >= replies.size()) {
        return tr("The reply could not be told apart.");
    }
    if (replies.size() == 1) {
        return tr("Reply: %1").arg(quoted(replies.at(index)));
    }
    // Indexes count from 0 but the user from 1: index 1 of three replies reads "Reply 2 of 3".
    return tr("Reply %1 of %2 chosen: %3")
        .arg(
            QString::number(index + 1), QString::number(replies.size()), quoted(replies.at(index)));
}

} // namespace FE
} // namespace Qiv
