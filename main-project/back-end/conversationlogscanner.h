#ifndef QIV_BE_CONVERSATIONLOGSCANNER_H
#define QIV_BE_CONVERSATIONLOGSCANNER_H

#include "back-end/conversation.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

class QThread;

namespace Qiv {
namespace BE {

/// Where one entry's line lies in the log file.
struct LogLine
{
    qint64 offset;
    int length;
};

/// The lines of one conversation (one sender, one day) found in a part of the log.
struct LoggedConversation
{
    /// Its first entry in that part, which tells the day and the sender.
    Conversation::Entry first;
    QVector<LogLine> lines;
};
using LoggedConversations = QVector<LoggedConversation>;

/// Reads the conversation log on a thread of its own and reports, part by part, where
/// the lines of each conversation lie. The entries themselves are read again when they
/// are shown (readEntries), so the memory taken grows with what is shown, not with the
/// log, and the window does not wait for the log (bench/startup).
class ConversationLogScanner : public QObject
{
    Q_OBJECT

public:
    explicit ConversationLogScanner(QObject *parent = nullptr);
    /// Stops reading and waits for the thread.
    ~ConversationLogScanner() override;

    /// Starts reading the part of `fileName` written so far; whatever is appended later
    /// is not reported. A missing log reports nothing and finishes.
    void start(const QString &fileName);
    bool isFinished() const { return m_finished; }

    /// Reads the first `size` bytes of `fileName` once, part by part, giving `onEntry`
    /// each line that reads as an entry and calling `onPart` after each part; stops early
    /// once `stopping` is set. The log's one reader, for every figure taken from it.
    static void readLog(const QString &fileName, qint64 size, const std::atomic_bool &stopping,
        const std::function<void(const Conversation::Entry &, const LogLine &)> &onEntry,
        const std::function<void()> &onPart);
    /// The entries whose lines are at `lines` of `fileName`, in that order; a line that
    /// does not read as an entry (the file changed) is skipped.
    static QList<Conversation::Entry> readEntries(
        const QString &fileName, const QVector<LogLine> &lines);

signals:
    /// Emitted on the thread that started the scanner, once per part read.
    void conversationsFound(const Qiv::BE::LoggedConversations &conversations);
    void finished();

private:
    void scan(const QString &fileName, qint64 size);
    void markFinished();

    QThread *m_thread;
    std::atomic_bool m_stopping;
    bool m_finished;
};

} // namespace BE
} // namespace Qiv

Q_DECLARE_METATYPE(Qiv::BE::LoggedConversations)

#endif // QIV_BE_CONVERSATIONLOGSCANNER_H
