/*
 * Gathers the messages that no rule or knowledge set answered into groups of like wording. Entries
 * come in through add, which reduces a message to its key and updates the tally under that key.
 * The tallies hold the dates as logged; groups copies them out, adjusts the dates in the copies
 * and sorts these.
 */
#include "back-end/unansweredquestions.h"

#include "back-end/logdates.h"
#include "back-end/usagefigures.h"

#include "nlp-engine/aimlparser/normalization.h"
#include "nlp-engine/defaultsanitizer.h"

#include <algorithm>

namespace Qiv {
namespace BE {

QString UnansweredQuestions::keyOf(const QString &text)
{
    static const Nlp::DefaultSanitizer sanitizer;
    // The engine's normalisation keeps the spaces between words: one pass, no list.
    QString key = sanitizer.sanitize(text);
    Aiml::normalizeString(key);
    return key.simplified();
}

void UnansweredQuestions::add(const Conversation::Entry &entry)
{
    if (UsageFigures::sourceOf(entry) != UsageFigures::ByEvasiveReplies) {
        return;
    }
    const QString key = keyOf(entry.msg);
    // A message of which normalisation leaves nothing has no text to be grouped by, so it is
    // neither counted nor dropped.
    if (key.isEmpty()) {
        return;
    }
    auto found = m_groups.find(key);
    if (found == m_groups.end()) {
        // The bound stops new groups only: texts already known are still counted once it is
        // reached.
        if (m_groups.size() >= MaxGroups) {
            ++m_dropped;
            return;
        }
        found = m_groups.insert(key, Tally());
        found->group.key = key;
        found->group.firstSeen = entry.dateTime;
    }
    Group &group = found->group;
    ++group.count;
    // Entries may come out of date order. At equal times the one added later wins, so its wording
    // is shown.
    if (!group.lastSeen.isValid() || !LogDates::isBefore(entry.dateTime, group.lastSeen)) {
        group.lastSeen = entry.dateTime;
        group.text = entry.msg;
    }
    if (LogDates::isBefore(entry.dateTime, group.firstSeen)) {
        group.firstSeen = entry.dateTime;
    }
    found->people.insert(entry.from);
    group.people = found->people.size();
}

QList<UnansweredQuestions::Group> UnansweredQuestions::groups(
    Order order, const QSet<QString> &hidden) const
{
    QList<Group> result;
    result.reserve(m_groups.size());
    for (const Tally &tally : m_groups) {
        if (!hidden.contains(tally.group.key)) {
            result.append(tally.group);
            result.last().firstSeen = LogDates::inThisCentury(tally.group.firstSeen);
            result.last().lastSeen = LogDates::inThisCentury(tally.group.lastSeen);
        }
    }
    std::sort(result.begin(), result.end(), [order](const Group &a, const Group &b) {
        if (order == MostFrequentFirst && a.count != b.count) {
            return a.count > b.count;
        }
        if (a.lastSeen != b.lastSeen) {
            return LogDates::isBefore(b.lastSeen, a.lastSeen);
        }
        // Keys are unique, so this settles all ties; otherwise the hash's arbitrary order would
        // show through.
        return a.key < b.key;
    });
    return result;
}

} // namespace BE
} // namespace Qiv
