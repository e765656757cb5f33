/*
 * Tells whether two rules have the same texts and reads a finished plan back by old rule and by
 * position.
 */
#include "nlp-engine/aimlengine/teachingplan.h"

namespace Qiv {
namespace Nlp {

bool TeachingPlan::sameTexts(const Rule &a, const Rule &b)
{
    return a.input() == b.input() && a.output() == b.output();
}

uint TeachingPlan::textsHash(const Rule &rule)
{
    // The factor makes input and output count differently, so swapping them changes the hash.
    return qHash(rule.input()) ^ (qHash(rule.output()) * 31u);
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
        // Keeping 0 and 2 and replacing 1 passes.
        if (keptFrom[k] != k && replaces[k] != k)
            return false;
    }
    return true;
}

} // namespace Nlp
} // namespace Qiv
