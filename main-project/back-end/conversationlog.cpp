#include "back-end/conversationlog.h"

#include "back-end/workingfiles.h"

#include <QFile>

#include <fcntl.h>

namespace Qiv {
namespace BE {

namespace {

/// Whether the file's last byte ends a line; an empty file needs no line end either.
bool endsWithLineEnd(QFile &file)
{
    const qint64 size = file.size();
    if (size == 0)
        return true;
    char last = 0;
    return file.seek(size - 1) && file.getChar(&last) && last == '\n';
}

const QLatin1String KeptLinesSuffix(".unwritten");

/// The whole lines at the start of the kept lines' file: they end at the first NUL
/// (the reserved room reads as NULs), and a line cut short by a kill is left out.
QList<QByteArray> keptLines(const QByteArray &bytes)
{
    QByteArray kept = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    kept.truncate(kept.lastIndexOf('\n') + 1);
    QList<QByteArray> lines;
    for (int start = 0; start < kept.size();) {
        const int end = kept.indexOf('\n', start) + 1;
        lines.append(kept.mid(start, end - start));
        start = end;
    }
    return lines;
}

} // namespace

ConversationLog::ConversationLog(const QString &fileName, QObject *parent)
    : QObject(parent), m_fileName(fileName), m_state(Writable)
{
    qRegisterMetaType<State>("Qiv::BE::ConversationLog::State");
}

ConversationLog::~ConversationLog()
{
    writeAndKeep();
}

QString ConversationLog::defaultFileName()
{
    return WorkingFiles::ConversationLogName;
}

QString ConversationLog::keptLinesName(const QString &fileName)
{
    return fileName + KeptLinesSuffix;
}

bool ConversationLog::create()
{
    takeKeptLines();
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    retry();
    return true;
}

/// Puts the lines an earlier run kept before those waiting now, and makes sure the room
/// to keep lines in is taken: once the disk is full it could not be.
void ConversationLog::takeKeptLines()
{
    QFile kept(keptLinesName(m_fileName));
    if (!kept.open(QIODevice::ReadWrite))
        return;
    if (m_keptLines == 0) {
        const QList<QByteArray> lines = keptLines(kept.read(KeptLinesBytes));
        m_pending = lines + m_pending;
        m_keptLines = lines.size();
        m_keptBytes = 0;
        for (const QByteArray &line : lines)
            m_keptBytes += line.size();
    }
    if (kept.size() < KeptLinesBytes)
        ::posix_fallocate(kept.handle(), 0, KeptLinesBytes);
}

bool ConversationLog::append(const QString &line)
{
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    m_pending.append(bytes);
    return retry();
}

bool ConversationLog::retry()
{
    const bool written = writeAndKeep();
    setState(written ? Writable : Failing);
    return written;
}

bool ConversationLog::writeAndKeep()
{
    const int waiting = m_pending.size();
    const bool written = writePending();
    // Lines now in the log must not stay kept as well: the next start would write them
    // again.
    if (m_pending.size() < waiting && m_keptBytes > 0) {
        m_keptLines = 0;
        m_keptBytes = 0;
        writeKept(0, QByteArray(1, '\0'));
    }
    if (!written)
        keepPending();
    return written;
}

/// Adds the waiting lines not kept yet to the kept lines' file, as far as its room goes.
void ConversationLog::keepPending()
{
    QByteArray bytes;
    int lines = m_keptLines;
    for (; lines < m_pending.size(); ++lines) {
        const QByteArray &line = m_pending.at(lines);
        // One byte stays for the NUL that ends the kept lines.
        if (m_keptBytes + bytes.size() + line.size() >= KeptLinesBytes)
            break;
        bytes += line;
    }
    if (bytes.isEmpty() || !writeKept(m_keptBytes, bytes + '\0'))
        return;
    m_keptLines = lines;
    m_keptBytes += bytes.size();
}

/// Writes into the room reserved: a full disk does not refuse it.
bool ConversationLog::writeKept(qint64 offset, const QByteArray &bytes)
{
    QFile kept(keptLinesName(m_fileName));
    if (!kept.exists() || !kept.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    return kept.seek(offset) && kept.write(bytes) == bytes.size();
}

// The file is opened for each write: a log removed or replaced meanwhile is then
// created again instead of written into a file nobody sees. A line cut short by a full
// disk is taken back, so that its retry starts a line of its own.
bool ConversationLog::writePending()
{
    if (m_pending.isEmpty())
        return true;
    QFile file(m_fileName);
    // Unbuffered: a failed write must not stay in a buffer and reach the file later.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    // A line cut short by a crash would swallow the next one.
    if (!endsWithLineEnd(file))
        m_pending.first().prepend('\n');
    while (!m_pending.isEmpty()) {
        const qint64 sizeBefore = file.size();
        const QByteArray &line = m_pending.first();
        if (file.write(line) != line.size()) {
            file.unsetError();
            file.resize(sizeBefore);
            return false;
        }
        m_pending.removeFirst();
    }
    return true;
}

void ConversationLog::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

} // namespace BE
} // namespace Qiv
