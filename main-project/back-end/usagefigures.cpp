#include "back-end/usagefigures.h"

namespace Qiv {
namespace BE {

UsageFigures::Source UsageFigures::sourceOf(const Conversation::Entry &entry)
{
    if (!entry.match) {
        return ByEvasiveReplies;
    }
    return entry.byKnowledgeSet ? ByKnowledgeSet : ByRules;
}

void UsageFigures::add(const Conversation::Entry &entry, const QDate &day)
{
    ++m_days[day].counts[sourceOf(entry)];
}

UsageFigures::Day UsageFigures::total() const
{
    Day sum;
    for (const Day &day : m_days) {
        for (int source = 0; source < SourceCount; ++source) {
            sum.counts[source] += day.counts[source];
        }
    }
    return sum;
}

} // namespace BE
} // namespace Qiv
