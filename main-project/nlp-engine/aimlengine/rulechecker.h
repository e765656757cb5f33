#ifndef QIV_NLP_RULECHECKER_H
#define QIV_NLP_RULECHECKER_H

#include "nlp-engine/nlprule.h"
#include "nlp-engine/rulefinding.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QVector>

namespace Qiv {
namespace Nlp {

class Sanitizer;
class RuleSyntax;

/// Finds what keeps rules written in the simple rule syntax from answering as their
/// writer meant: inputs that can never match, inputs that another rule shadows, parts
/// of conditional replies that are never said, rules without replies, and replies
/// using a variable that the rule does not capture.
class RuleChecker
{
    Q_DECLARE_TR_FUNCTIONS(RuleChecker)

public:
    /// `syntax` reads the rule syntax; `sanitizer` is the one the engine matches with.
    RuleChecker(const RuleSyntax &syntax, const Sanitizer &sanitizer);

    /// The findings of every rule, rule by rule in list order.
    RuleFindingList check(const RuleList &rules) const;

private:
    struct RuleContext;
    typedef QHash<QString, RuleId> CapturingRules;

    RuleContext contextOf(const Rule &rule) const;
    void checkInputs(const Rule &rule, RuleContext &context, RuleFindingList &findings) const;
    void checkInput(
        const Rule &rule, int index, RuleContext &context, RuleFindingList &findings) const;
    void checkOutputs(const Rule &rule, const RuleContext &context,
        const CapturingRules &capturingRules, const RuleList &rules,
        RuleFindingList &findings) const;
    void checkCondition(
        const Rule &rule, int index, const RuleContext &context, RuleFindingList &findings) const;
    /// The duplicate inputs of each rule, by the rule's position in `rules`.
    QHash<int, RuleFindingList> duplicates(
        const RuleList &rules, const QVector<RuleContext> &contexts) const;
    CapturingRules capturingRules(
        const RuleList &rules, const QVector<RuleContext> &contexts) const;
    /// The input as the interpreter matches it: variable converted, sanitized, normalised.
    QString matchedForm(const QString &convertedInput) const;

    const RuleSyntax &m_syntax;
    const Sanitizer &m_sanitizer;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_RULECHECKER_H
