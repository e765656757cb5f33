#ifndef QIV_BE_CONVERSATIONLOG_H
#define QIV_BE_CONVERSATIONLOG_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace Qiv {
namespace BE {

/// Appends lines to the conversation log "chat_conversations.log". A line that cannot
/// be written (full disk, file removed, no permission) is kept in memory, with every
/// line after it, and written before the next one, so that nothing is lost and the
/// order holds; the state says whether lines are waiting. Waiting lines are also kept
/// beside the log (keptLinesName()), in room reserved by create() while there was
/// space, so that they survive an exit: the next create() writes them to the log, in
/// order, before anything else.
class ConversationLog : public QObject
{
    Q_OBJECT

public:
    enum State { Writable, Failing };
    Q_ENUM(State)

    explicit ConversationLog(
        const QString &fileName = defaultFileName(), QObject *parent = nullptr);
    /// Tries once more to write what is waiting; what is still waiting stays kept.
    ~ConversationLog() override;

    /// The most bytes of waiting lines kept beside the log; the room is taken at once.
    static constexpr qint64 KeptLinesBytes = 256 * 1024;

    /// The log's name, relative to the working directory.
    static QString defaultFileName();
    /// The file that keeps the lines waiting to be written to the log `fileName`.
    static QString keptLinesName(const QString &fileName);
    QString fileName() const { return m_fileName; }

    State state() const { return m_state; }
    /// How many lines wait to be written.
    int pendingLineCount() const { return m_pending.size(); }

    /// Creates the file when it is missing, as the program does at start, writes to it
    /// the lines an earlier run kept beside it, and reserves the room to keep lines in;
    /// false when it cannot be written.
    bool create();
    /// Writes the waiting lines, then `line`; true when all are in the file.
    bool append(const QString &line);
    /// Writes the waiting lines; true when none is left.
    bool retry();

signals:
    void stateChanged(Qiv::BE::ConversationLog::State state);

private:
    bool writeAndKeep();
    bool writePending();
    void setState(State state);
    void takeKeptLines();
    void keepPending();
    bool writeKept(qint64 offset, const QByteArray &bytes);

    QString m_fileName;
    QList<QByteArray> m_pending;
    // How many of the first waiting lines are in the kept lines' file, and their bytes.
    int m_keptLines = 0;
    qint64 m_keptBytes = 0;
    State m_state;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_CONVERSATIONLOG_H
