#include "nlp-engine/aimlengine/conversationmemoryfilewriter.h"

#include "nlp-engine/aimlengine/conversationmemoryfile.h"

namespace Qiv {
namespace Nlp {

ConversationMemoryFileWriter::ConversationMemoryFileWriter(
    const QString &fileName, std::function<void()> failed)
    : m_fileName(fileName), m_failed(std::move(failed))
{ }

ConversationMemoryFileWriter::~ConversationMemoryFileWriter()
{
    if (!m_writer.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_writer.join();
}

void ConversationMemoryFileWriter::write(Entries entries)
{
    // Started by the first write: an engine that never remembers anything costs no thread.
    if (!m_writer.joinable())
        m_writer = std::thread([this] { writeWaiting(); });
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.swap(entries);
        m_hasWaiting = true;
    }
    m_wake.notify_one();
    // `entries` now holds the copy it replaced, freed here rather than under the lock.
}

bool ConversationMemoryFileWriter::waitForWritten()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_written.wait(lock, [this] { return !m_hasWaiting && !m_writing; });
    return m_lastWriteSucceeded;
}

void ConversationMemoryFileWriter::writeWaiting()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_hasWaiting || m_stopping; });
        // What is waiting is written even when stopping: it is the latest state.
        if (!m_hasWaiting)
            return;
        Entries entries;
        entries.swap(m_waiting);
        m_hasWaiting = false;
        m_writing = true;
        lock.unlock();
        const bool written = ConversationMemoryFile::write(m_fileName, entries);
        if (!written && m_failed)
            m_failed();
        entries.clear();
        lock.lock();
        m_writing = false;
        m_lastWriteSucceeded = written;
        m_written.notify_all();
    }
}

} // namespace Nlp
} // namespace Qiv
