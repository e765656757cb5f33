#ifndef QIV_BE_CONVERSATION_H
#define QIV_BE_CONVERSATION_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace Qiv {
namespace BE {

/// The ordered record of chat exchanges, as held in "chat_conversations.log".
class Conversation
{
public:
    /// One exchange: a message received and the answer sent back.
    class Entry
    {
    public:
        Entry();
        Entry(const QDateTime &dateTime, const QString &from, const QString &to, const QString &msg,
            const QString &response, bool match);
        /// Parses one log line; a line that does not parse gives the null entry.
        explicit Entry(const QString &line);

        bool isNull() const;
        /// The entry's log line, without a line end.
        QString toString() const;

        QDateTime dateTime;
        QString from;
        QString to;
        QString msg;
        QString response;
        /// Whether a rule or the knowledge set answered; false for an evasive reply.
        bool match;
        /// Whether the knowledge set gave the answer (match is then true as well).
        bool byKnowledgeSet = false;
        /// Whether the sender was blocked: the message was logged and not answered.
        bool blocked = false;
        /// For a rule's answer: the id of the rule (Rule::id()); 0 when not known, as in
        /// the lines of earlier logs.
        quint32 ruleId = 0;
    };

    /// The highest rule id a log line holds: nine digits at most. An entry naming a
    /// higher one is written as naming none.
    static constexpr quint32 MaxLoggedRuleId = 999999999;

    Conversation();
    /// Parses a whole log text. A line ends at a line feed or a NUL; lines that are not
    /// entries are skipped.
    explicit Conversation(const QString &text);
    /// Parses the bytes of a log file: all of them, decoded as UTF-8 (an invalid sequence
    /// reads as U+FFFD, so only its own line is affected).
    static Conversation fromLog(const QByteArray &bytes);

    const QList<Entry> &entries() const { return m_entries; }
    QList<Entry> &entries() { return m_entries; }
    void setEntries(const QList<Entry> &entries) { m_entries = entries; }
    void append(const Entry &entry) { m_entries.append(entry); }
    QString toString() const;

    /// The date and time format of every log line, entries and error lines alike.
    static QString logDateTimeFormat();

private:
    QList<Entry> m_entries;
};

} // namespace BE
} // namespace Qiv

Q_DECLARE_METATYPE(Qiv::BE::Conversation::Entry)

#endif // QIV_BE_CONVERSATION_H
