/*
 * Finds where the entries of a log lie, grouped by day and sender, on a worker thread. start()
 * fixes how many bytes to read and runs scan() there; scan() has readLog() feed a PartCollector
 * and emits its content after each part. readEntries() later turns the reported positions back
 * into entries. The worker shares the atomic stop flag with the destructor, which waits for the
 * thread to end.
 */
#include "back-end/conversationlogscanner.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QThread>

namespace Qiv {
namespace BE {

namespace {

// Parts this large keep the reports few (each one sorts the history's table once)
// while the first of them still arrives in a fraction of a second.
const int PartBytes = 8 * 1024 * 1024;

using ConversationKey = QPair<QDate, QString>;

/// Collects the lines of one part of the log by conversation.
class PartCollector
{
public:
    void add(const Conversation::Entry &entry, const LogLine &line)
    {
        const ConversationKey key(entry.dateTime.date(), entry.from);
        auto found = m_indexes.constFind(key);
        if (found == m_indexes.constEnd()) {
            // An index stays valid when the vector grows and moves its elements, which a pointer
            // would not.
            found = m_indexes.insert(key, m_conversations.size());
            m_conversations.append(LoggedConversation {entry, {}});
        }
        m_conversations[found.value()].lines.append(line);
    }

    bool isEmpty() const { return m_conversations.isEmpty(); }

    LoggedConversations take()
    {
        // The indexes refer to the vector handed over, so both start afresh; a conversation that
        // spans two parts is therefore reported once for each.
        m_indexes.clear();
        LoggedConversations taken;
        taken.swap(m_conversations);
        return taken;
    }

private:
    QHash<ConversationKey, int> m_indexes;
    LoggedConversations m_conversations;
};

/// A NUL ends a line as a line feed does: a crash can leave NULs where a line was being
/// written, and the entries after them must still read.
bool isLineEnd(char c)
{
    return c == '\n' || c == '\0';
}

Conversation::Entry entryOfLine(const char *data, int length)
{
    return Conversation::Entry(QString::fromUtf8(data, length));
}

} // namespace

ConversationLogScanner::ConversationLogScanner(QObject *parent)
    : QObject(parent), m_thread(nullptr), m_stopping(false), m_finished(false)
{
    // Needed to pass this type through a queued signal from the worker to another thread.
    qRegisterMetaType<LoggedConversations>("Qiv::BE::LoggedConversations");
}

ConversationLogScanner::~ConversationLogScanner()
{
    // Set before waiting: readLog() tests it between parts, so the wait lasts for the part in hand
    // at most. The thread uses this object's members and must end first.
    m_stopping = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void ConversationLogScanner::start(const QString &fileName)
{
    Q_ASSERT(!m_thread);
    const qint64 size = QFileInfo(fileName).size();
    m_thread = QThread::create([this, fileName, size] { scan(fileName, size); });
    // With this object as receiver the call is queued to its own thread, so the worker does not
    // touch m_finished.
    connect(m_thread, &QThread::finished, this, &ConversationLogScanner::markFinished);
    m_thread->start(QThread::LowPriority);
}

void ConversationLogScanner::markFinished()
{
    m_finished = true;
    emit finished();
}

void ConversationLogScanner::scan(const QString &fileName, qint64 size)
{
    PartCollector collector;
    readLog(
        fileName, size, m_stopping,
        [&collector](
            const Conversation::Entry &entry, const LogLine &line) { collector.add(entry, line); },
        [this, &collector] {
            if (!collector.isEmpty())
                emit conversationsFound(collector.take());
        });
}

void ConversationLogScanner::readLog(const QString &fileName, qint64 size,
    const std::atomic_bool &stopping,
    const std::function<void(const Conversation::Entry &, const LogLine &)> &onEntry,
    const std::function<void()> &onPart)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray buffer;
    qint64 bufferOffset = 0; // where buffer's first byte is in the file
    qint64 remaining = size;
    while (remaining > 0 && !stopping) {
        const QByteArray part = file.read(qMin<qint64>(PartBytes, remaining));
        // Nothing more can be read, as when the file has become shorter; `remaining` would not
        // reach zero and the loop would not end.
        if (part.isEmpty())
            break;
        remaining -= part.size();
        // The buffer may still begin with the unfinished line of the previous part.
        buffer += part;
        const bool last = remaining == 0;

        int lineStart = 0;
        for (int i = 0; i < buffer.size(); ++i) {
            // The last line may lack a line end; the end of the data then ends it. For a final
            // buffer "ab\ncd", i = 4 gives lineEnd 5 and, from lineStart 3, a length of 2.
            const bool endOfData = last && i + 1 == buffer.size() && !isLineEnd(buffer.at(i));
            if (!isLineEnd(buffer.at(i)) && !endOfData)
                continue;
            const int lineEnd = endOfData ? i + 1 : i;
            if (lineEnd > lineStart) {
                const Conversation::Entry entry
                    = entryOfLine(buffer.constData() + lineStart, lineEnd - lineStart);
                if (!entry.isNull())
                    onEntry(entry, LogLine {bufferOffset + lineStart, lineEnd - lineStart});
            }
            lineStart = i + 1;
        }
        // Keeps the unfinished line and moves the offset by the bytes dropped, so positions stay
        // relative to the file: with 10 bytes and the last line end at index 6, 7 go and 3 stay.
        buffer.remove(0, lineStart);
        bufferOffset += lineStart;
        onPart();
    }
}

QList<Conversation::Entry> ConversationLogScanner::readEntries(
    const QString &fileName, const QVector<LogLine> &lines)
{
    QList<Conversation::Entry> entries;
    QFile file(fileName);
    if (lines.isEmpty() || !file.open(QIODevice::ReadOnly))
        return entries;
    entries.reserve(lines.size());
    for (const LogLine &line : lines) {
        if (!file.seek(line.offset))
            continue;
        // The length excludes the line end, and a shortened file can give fewer bytes, so the size
        // actually read is what gets parsed.
        const QByteArray bytes = file.read(line.length);
        const Conversation::Entry entry = entryOfLine(bytes.constData(), bytes.size());
        if (!entry.isNull())
            entries.append(entry);
    }
    return entries;
}

} // namespace BE
} // namespace Qiv
