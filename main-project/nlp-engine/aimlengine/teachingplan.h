#ifndef QIV_NLP_TEACHINGPLAN_H
#define QIV_NLP_TEACHINGPLAN_H

#include "nlp-engine/nlprule.h"

#include <QtGlobal>

#include <vector>

namespace Qiv {
namespace Nlp {

/// How the rules of a teaching follow from the rules taught before: the common
/// beginning and end stay, and in between every old rule whose texts are found again,
/// in the same order; the other new rules are added, and the other old rules go. A
/// plain value, worked out from the texts and the orders alone, before anything changes.
struct TeachingPlan
{
    /// A rule taught before: its texts as given, and the order of its categories.
    struct OldRule
    {
        const Rule *given = nullptr;
        quint64 order = 0;
    };

    /// The plan from `oldRules` to `newRules`; `orderStep` is the distance between
    /// the orders of neighbouring rules taught afresh, `minimumGap` the least distance
    /// an added rule needs from its neighbours' orders.
    static TeachingPlan make(const std::vector<OldRule> &oldRules, const RuleList &newRules,
        quint64 orderStep, quint64 minimumGap);

    /// For each new rule, the old rule it keeps, or -1 for a rule added.
    std::vector<int> keptFrom;
    /// For each added rule, the old rule at its place when a run of added rules replaces
    /// as many old ones, one for one, or -1; the added rule may take over its categories.
    std::vector<int> replaces;
    /// For each new rule, the order of its categories: a kept or replacing rule has the
    /// old rule's, others are spread over the gap between their neighbours.
    std::vector<quint64> orders;
    /// False when some added rules find no room between their neighbours' orders; the
    /// rules must then be taught afresh.
    bool possible = false;

    /// For each old rule, whether a new rule keeps it.
    std::vector<bool> keptOld(int oldCount) const;
    /// Whether every new rule stands where an old one stood, kept or replacing it, so
    /// that the records can be updated where they are.
    bool inPlace(int oldCount) const;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_TEACHINGPLAN_H
