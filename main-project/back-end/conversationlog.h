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
/// order holds; the state says whether lines are waiting.
class ConversationLog : public QObject
{
    Q_OBJECT

public:
    enum State { Writable, Failing };
    Q_ENUM(State)

    explicit ConversationLog(
        const QString &fileName = defaultFileName(), QObject *parent = nullptr);
    /// Tries once more to write what is waiting.
    ~ConversationLog() override;

    /// The log's name, relative to the working directory.
    static QString defaultFileName();
    QString fileName() const { return m_fileName; }

    State state() const { return m_state; }
    /// How many lines wait to be written.
    int pendingLineCount() const { return m_pending.size(); }

    /// Creates the file when it is missing, as the program does at start; false when it
    /// cannot be written.
    bool create();
    /// Writes the waiting lines, then `line`; true when all are in the file.
    bool append(const QString &line);
    /// Writes the waiting lines; true when none is left.
    bool retry();

signals:
    void stateChanged(Qiv::BE::ConversationLog::State state);

private:
    bool writePending();
    void setState(State state);

    QString m_fileName;
    QList<QByteArray> m_pending;
    State m_state;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_CONVERSATIONLOG_H
