#ifndef QIV_BE_USAGEFIGURES_H
#define QIV_BE_USAGEFIGURES_H

#include "back-end/conversation.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>

namespace Qiv {
namespace BE {

/// How the messages of each day were answered: by a rule, by the knowledge set or by an
/// evasive reply, and how often each rule answered, gathered entry by entry.
class UsageFigures
{
public:
    enum Source { ByRules, ByKnowledgeSet, ByEvasiveReplies, SourceCount };
    struct Day
    {
        int counts[SourceCount] = {0, 0, 0};
        int total() const
        {
            return counts[ByRules] + counts[ByKnowledgeSet] + counts[ByEvasiveReplies];
        }
    };

    /// The answers of one rule.
    struct RuleUse
    {
        int answers = 0;
        // Kept apart: making a date-time for each line would cost more than the rest.
        QDate lastDay;
        QTime lastTime;
        QDateTime lastAnswered() const { return QDateTime(lastDay, lastTime); }
        /// Counts `answers` more, the last of them at `day` and `time`.
        void add(int answers, const QDate &day, const QTime &time);
    };

    /// What answered `entry`.
    static Source sourceOf(const Conversation::Entry &entry);

    /// Counts `entry`, sent on `day` (its date as the figures read it).
    void add(const Conversation::Entry &entry, const QDate &day);
    void add(const Conversation::Entry &entry) { add(entry, entry.dateTime.date()); }
    /// The days with messages, in order.
    const QMap<QDate, Day> &days() const { return m_days; }
    /// The whole period's.
    Day total() const;
    /// The rules' answers by rule id; under 0, those of lines that name no rule (written
    /// before the log named them).
    const QHash<quint32, RuleUse> &rules() const { return m_rules; }

private:
    QMap<QDate, Day> m_days;
    QHash<quint32, RuleUse> m_rules;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_USAGEFIGURES_H
