#ifndef QIV_BE_UNANSWEREDQUESTIONS_H
#define QIV_BE_UNANSWEREDQUESTIONS_H

#include "back-end/conversation.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace Qiv {
namespace BE {

/// The messages that got an evasive reply, grouped by their text as the engine matches
/// it (letter case, accents and punctuation aside), gathered entry by entry.
class UnansweredQuestions
{
public:
    struct Group
    {
        /// The normalised text the group is known by.
        QString key;
        /// The text as last written.
        QString text;
        int count = 0;
        int people = 0;
        QDateTime firstSeen;
        QDateTime lastSeen;
    };
    enum Order { MostFrequentFirst, NewestFirst };

    /// Groups kept at most; messages of further texts are only counted in droppedCount.
    static const int MaxGroups = 100000;

    /// The text `text` is grouped by.
    static QString keyOf(const QString &text);

    /// Counts `entry` when it got an evasive reply.
    void add(const Conversation::Entry &entry);
    /// The groups in `order`, those whose key is in `hidden` left out; their dates are
    /// this century's (LogDates).
    QList<Group> groups(Order order, const QSet<QString> &hidden = {}) const;
    /// Messages of texts beyond MaxGroups.
    int droppedCount() const { return m_dropped; }

private:
    struct Tally
    {
        Group group;
        QSet<QString> people;
    };
    QHash<QString, Tally> m_groups;
    int m_dropped = 0;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_UNANSWEREDQUESTIONS_H
