#include "back-end/conversationlog.h"

#include "back-end/workingfiles.h"

#include <QFile>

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

} // namespace

ConversationLog::ConversationLog(const QString &fileName, QObject *parent)
    : QObject(parent), m_fileName(fileName), m_state(Writable)
{
    qRegisterMetaType<State>("Qiv::BE::ConversationLog::State");
}

ConversationLog::~ConversationLog()
{
    writePending();
}

QString ConversationLog::defaultFileName()
{
    return WorkingFiles::ConversationLogName;
}

bool ConversationLog::create()
{
    QFile file(m_fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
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
    const bool written = writePending();
    setState(written ? Writable : Failing);
    return written;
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
