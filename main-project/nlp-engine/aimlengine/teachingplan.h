#ifndef QIV_NLP_TEACHINGPLAN_H
#define QIV_NLP_TEACHINGPLAN_H

#include "nlp-engine/nlprule.h"

#include <QMultiHash>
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
    /// The plan from `oldRules` to `newRules`. Each old rule has its texts as given in
    /// `given` and the order of its categories in `order`; the records are read where
    /// they are, as a copy of them would cost a teaching more than the plan
    /// (bench_scale, "teaching again after changing one rule"). `orderStep` is the
    /// distance between the orders of neighbouring rules taught afresh, `minimumGap`
    /// the least distance an added rule needs from its neighbours' orders.
    template<typename OldRules>
    static TeachingPlan make(
        const OldRules &oldRules, const RuleList &newRules, quint64 orderStep, quint64 minimumGap);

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

private:
    static bool sameTexts(const Rule &a, const Rule &b);
    static uint textsHash(const Rule &rule);
    template<typename OldRules>
    static std::vector<int> keptRules(const OldRules &oldRules, const RuleList &newRules);
    template<typename OldRules>
    void placeAddedRules(const OldRules &oldRules, quint64 orderStep, quint64 minimumGap);
};

/// The old rule for each new one, from the common beginning and end, and the rules of
/// the middle found again in the same order.
template<typename OldRules>
std::vector<int> TeachingPlan::keptRules(const OldRules &oldRules, const RuleList &newRules)
{
    const int oldCount = int(oldRules.size());
    const int newCount = newRules.size();
    int prefix = 0;
    while (prefix < oldCount && prefix < newCount
        && sameTexts(oldRules[prefix].given, newRules.at(prefix)))
        ++prefix;
    int suffix = 0;
    while (suffix < oldCount - prefix && suffix < newCount - prefix
        && sameTexts(oldRules[oldCount - 1 - suffix].given, newRules.at(newCount - 1 - suffix)))
        ++suffix;

    QMultiHash<uint, int> middleByTexts;
    for (int i = prefix; i < oldCount - suffix; ++i)
        middleByTexts.insert(textsHash(oldRules[i].given), i);
    std::vector<int> keptFrom(newCount, -1);
    for (int k = 0; k < prefix; ++k)
        keptFrom[k] = k;
    for (int k = 0; k < suffix; ++k)
        keptFrom[newCount - 1 - k] = oldCount - 1 - k;
    int lastKept = prefix - 1;
    for (int k = prefix; k < newCount - suffix; ++k) {
        int found = -1;
        for (int i : middleByTexts.values(textsHash(newRules.at(k)))) {
            if (i > lastKept && (found < 0 || i < found)
                && sameTexts(oldRules[i].given, newRules.at(k)))
                found = i;
        }
        if (found >= 0) {
            keptFrom[k] = found;
            lastKept = found;
        }
    }
    return keptFrom;
}

/// The orders of the added rules: a run of them takes the orders of the old rules it
/// replaces, one for one when there are as many; otherwise orders are spread over the
/// gap its neighbours leave. Leaves `possible` false when a gap is too narrow.
template<typename OldRules>
void TeachingPlan::placeAddedRules(const OldRules &oldRules, quint64 orderStep, quint64 minimumGap)
{
    const int oldCount = int(oldRules.size());
    const int newCount = int(keptFrom.size());
    orders.assign(newCount, 0);
    replaces.assign(newCount, -1);
    for (int k = 0; k < newCount;) {
        if (keptFrom[k] >= 0) {
            orders[k] = oldRules[keptFrom[k]].order;
            ++k;
            continue;
        }
        int end = k;
        while (end < newCount && keptFrom[end] < 0)
            ++end;
        const int oldBegin = k > 0 ? keptFrom[k - 1] + 1 : 0;
        const int oldEnd = end < newCount ? keptFrom[end] : oldCount;
        if (oldEnd - oldBegin == end - k) {
            for (int i = k; i < end; ++i) {
                replaces[i] = oldBegin + (i - k);
                orders[i] = oldRules[replaces[i]].order;
            }
        } else {
            const quint64 runSize = quint64(end - k + 1);
            const quint64 before = k > 0 ? orders[k - 1] : 0;
            const quint64 after
                = end < newCount ? oldRules[keptFrom[end]].order : before + runSize * orderStep;
            const quint64 step = (after - before) / runSize;
            if (step < minimumGap)
                return;
            for (int i = k; i < end; ++i)
                orders[i] = before + step * quint64(i - k + 1);
        }
        k = end;
    }
    possible = true;
}

template<typename OldRules>
TeachingPlan TeachingPlan::make(
    const OldRules &oldRules, const RuleList &newRules, quint64 orderStep, quint64 minimumGap)
{
    TeachingPlan plan;
    plan.keptFrom = keptRules(oldRules, newRules);
    plan.placeAddedRules(oldRules, orderStep, minimumGap);
    return plan;
}

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_TEACHINGPLAN_H
