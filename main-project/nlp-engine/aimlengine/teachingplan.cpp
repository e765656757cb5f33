#include "nlp-engine/aimlengine/teachingplan.h"

#include <QMultiHash>

namespace Qiv {
namespace Nlp {

namespace {

bool sameTexts(const Rule &a, const Rule &b)
{
    return a.input() == b.input() && a.output() == b.output();
}

uint textsHash(const Rule &rule)
{
    return qHash(rule.input()) ^ (qHash(rule.output()) * 31u);
}

using OldRules = std::vector<TeachingPlan::OldRule>;

/// The old rule for each new one, from the common beginning and end, and the rules of
/// the middle found again in the same order.
std::vector<int> keptRules(const OldRules &oldRules, const RuleList &newRules)
{
    const int oldCount = int(oldRules.size());
    const int newCount = newRules.size();
    int prefix = 0;
    while (prefix < oldCount && prefix < newCount
        && sameTexts(*oldRules[prefix].given, newRules.at(prefix)))
        ++prefix;
    int suffix = 0;
    while (suffix < oldCount - prefix && suffix < newCount - prefix
        && sameTexts(*oldRules[oldCount - 1 - suffix].given, newRules.at(newCount - 1 - suffix)))
        ++suffix;

    QMultiHash<uint, int> middleByTexts;
    for (int i = prefix; i < oldCount - suffix; ++i)
        middleByTexts.insert(textsHash(*oldRules[i].given), i);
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
                && sameTexts(*oldRules[i].given, newRules.at(k)))
                found = i;
        }
        if (found >= 0) {
            keptFrom[k] = found;
            lastKept = found;
        }
    }
    return keptFrom;
}

} // namespace

TeachingPlan TeachingPlan::make(
    const OldRules &oldRules, const RuleList &newRules, quint64 orderStep, quint64 minimumGap)
{
    TeachingPlan plan;
    const int oldCount = int(oldRules.size());
    const int newCount = newRules.size();
    plan.keptFrom = keptRules(oldRules, newRules);
    plan.orders.assign(newCount, 0);
    plan.replaces.assign(newCount, -1);
    // A run of added rules takes the orders of the old rules it replaces, one for one
    // when there are as many; otherwise orders are spread over the gap its neighbours
    // leave.
    for (int k = 0; k < newCount;) {
        if (plan.keptFrom[k] >= 0) {
            plan.orders[k] = oldRules[plan.keptFrom[k]].order;
            ++k;
            continue;
        }
        int end = k;
        while (end < newCount && plan.keptFrom[end] < 0)
            ++end;
        const int oldBegin = k > 0 ? plan.keptFrom[k - 1] + 1 : 0;
        const int oldEnd = end < newCount ? plan.keptFrom[end] : oldCount;
        if (oldEnd - oldBegin == end - k) {
            for (int i = k; i < end; ++i) {
                plan.replaces[i] = oldBegin + (i - k);
                plan.orders[i] = oldRules[plan.replaces[i]].order;
            }
        } else {
            const quint64 runSize = quint64(end - k + 1);
            const quint64 before = k > 0 ? plan.orders[k - 1] : 0;
            const quint64 after = end < newCount ? oldRules[plan.keptFrom[end]].order
                                                 : before + runSize * orderStep;
            const quint64 step = (after - before) / runSize;
            if (step < minimumGap)
                return plan;
            for (int i = k; i < end; ++i)
                plan.orders[i] = before + step * quint64(i - k + 1);
        }
        k = end;
    }
    plan.possible = true;
    return plan;
}

std::vector<bool> TeachingPlan::keptOld(int oldCount) const
{
    std::vector<bool> kept(oldCount, false);
    for (const int old : keptFrom) {
        if (old >= 0)
            kept[old] = true;
    }
    return kept;
}

bool TeachingPlan::inPlace(int oldCount) const
{
    const int count = int(keptFrom.size());
    if (count != oldCount)
        return false;
    for (int k = 0; k < count; ++k) {
        if (keptFrom[k] != k && replaces[k] != k)
            return false;
    }
    return true;
}

} // namespace Nlp
} // namespace Qiv
