#ifndef QIV_BE_TESTCONVERSATION_H
#define QIV_BE_TESTCONVERSATION_H

#include "back-end/rule/rule.h"

#include <QList>
#include <QString>

namespace Qiv {
namespace BE {

/// A conversation kept to be replayed after every change of the rules: each input with
/// the answer expected, or, where the answer is chosen at random, the rule expected to
/// give it.
struct TestConversation
{
    struct Step
    {
        QString input;
        /// The answer expected word for word; empty when `expectedRule` is checked instead.
        QString expectedAnswer;
        /// The rule expected to answer, by its name in the tree (ruleNameOf); empty when
        /// the answer is checked.
        QString expectedRule;

        bool operator==(const Step &other) const
        {
            return input == other.input && expectedAnswer == other.expectedAnswer
                && expectedRule == other.expectedRule;
        }
    };

    /// The rule name that the evasive replies are expected by, whichever of them comes.
    static inline const QString EvasiveReplies = QStringLiteral("(evasive replies)");

    /// A rule as the tree names it: its main input (a category, by its name).
    static QString ruleNameOf(const Rule &rule)
    {
        return rule.type() == Rule::OrdinaryRule || rule.type() == Rule::AimlCategoryRule
            ? rule.input().value(0)
            : rule.name();
    }

    QString name;
    QList<Step> steps;

    bool operator==(const TestConversation &other) const
    {
        return name == other.name && steps == other.steps;
    }
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_TESTCONVERSATION_H
