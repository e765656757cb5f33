#ifndef QIV_CONVERSATIONMEMORY_H
#define QIV_CONVERSATIONMEMORY_H

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace Aiml {

/// What the interpreter remembers of one conversation: the user variables (the
/// topic among them), the inputs it was given and the answers it gave, newest first.
struct ConversationMemory
{
    /// A variable value or history entry keeps at most this many bytes of UTF-8.
    static constexpr int MaxValueBytes = 4096;

    QMap<QString, QString> variables;
    QStringList inputHistory;
    /// Each answer as its sentences as written (earlier versions kept only the
    /// characters patterns keep), separated by SentenceSeparator (which no sentence
    /// holds): one string per answer, so that remembering costs one allocation.
    QStringList thatHistory;
    static constexpr QChar SentenceSeparator = QChar(u'\n');

    bool operator==(const ConversationMemory &other) const
    {
        return variables == other.variables && inputHistory == other.inputHistory
            && thatHistory == other.thatHistory;
    }

    /// `text` cut after its last whole character that fits in MaxValueBytes.
    static QString bounded(const QString &text);
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_CONVERSATIONMEMORY_H
