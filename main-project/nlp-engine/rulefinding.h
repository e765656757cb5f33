#ifndef QIV_NLP_RULEFINDING_H
#define QIV_NLP_RULEFINDING_H

#include "nlp-engine/nlprule.h"

#include <QList>
#include <QString>

namespace Qiv {
namespace Nlp {

/// One problem found in a rule as written: which rule, which of its inputs or outputs,
/// what kind of problem, and a sentence for the user in the interface language.
struct RuleFinding
{
    enum Kind {
        /// The part never works as written; `reason` says why.
        NeverMatches,
        /// The input equals, once sanitized, an input of `otherRule`, which answers it.
        DuplicateInput,
        /// A branch or a piece of a conditional reply is never said.
        UnreachableBranch,
        EmptyOutputList,
        /// A reply uses a variable that none of the rule's inputs captures.
        UncapturedVariable,
        /// Rules or the knowledge set read a bot property that is empty, so their answers
        /// show a blank; the finding names no rule when only the knowledge set reads it.
        EmptyBotProperty
    };
    enum Reason {
        NoReason,
        TwoVariables,
        BadVariableName,
        EmptyAfterSanitizing,
        ConditionSyntaxError
    };
    enum Part { WholeRule, Input, Output };
    /// An error keeps the rule from answering as written; a note tells of something that
    /// may well be intended (an input another rule answers first, a variable a reply
    /// takes from what another rule captured).
    enum Severity { Error, Note };

    static Severity severityOf(Kind kind)
    {
        return kind == DuplicateInput || kind == UncapturedVariable ? Note : Error;
    }

    RuleId rule = 0;
    Kind kind = NeverMatches;
    Reason reason = NoReason;
    Part part = WholeRule;
    /// Position of the input or output in its list; -1 for the whole rule.
    int index = -1;
    /// For a duplicate input: the rule that answers it.
    RuleId otherRule = 0;
    QString message;
};

typedef QList<RuleFinding> RuleFindingList;

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_RULEFINDING_H
