/*
 * Tallies logged messages by day and by what answered them, and keeps a running count for a rule
 * along with its latest use.
 */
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
    // Nothing answered a blocked correspondent, not even an evasive reply.
    if (entry.blocked) {
        return;
    }
    const Source source = sourceOf(entry);
    // A day not seen before is created here with its counts at zero.
    ++m_days[day].counts[source];
    if (source == ByRules) {
        m_rules[entry.ruleId].add(1, day, entry.dateTime.time());
    }
}

void UsageFigures::RuleUse::add(int more, const QDate &day, const QTime &time)
{
    answers += more;
    // An unset date sorts before any valid one, so the first answer sets both fields. Entries
    // added out of order raise the count but never move the last use back.
    if (lastDay < day || (lastDay == day && lastTime < time)) {
        lastDay = day;
        lastTime = time;
    }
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
