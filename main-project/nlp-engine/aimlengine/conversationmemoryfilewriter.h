#ifndef QIV_NLP_CONVERSATIONMEMORYFILEWRITER_H
#define QIV_NLP_CONVERSATIONMEMORYFILEWRITER_H

#include "nlp-engine/aimlengine/conversationmemories.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace Qiv {
namespace Nlp {

/// Writes the conversation memories' file on a thread of its own, so that a large file
/// holds up no one who answers or draws a window. Given several copies while it writes
/// one, it writes only the latest next.
class ConversationMemoryFileWriter
{
public:
    using Entries = std::list<ConversationMemories::Entry>;

    /// `failed` is called on the writing thread for each write that failed.
    ConversationMemoryFileWriter(const QString &fileName, std::function<void()> failed);
    /// Waits for the write in progress and the one waiting.
    ~ConversationMemoryFileWriter();

    ConversationMemoryFileWriter(const ConversationMemoryFileWriter &) = delete;
    ConversationMemoryFileWriter &operator=(const ConversationMemoryFileWriter &) = delete;

    /// Returns at once; the memories share their texts with the caller's, which may
    /// change meanwhile.
    void write(Entries entries);
    /// Returns once every write given so far is done; false when the last one failed.
    bool waitForWritten();

private:
    void writeWaiting();

    const QString m_fileName;
    const std::function<void()> m_failed;
    std::mutex m_mutex;
    // Signalled when there is something to write or the thread is to end.
    std::condition_variable m_wake;
    // Signalled when a write is done.
    std::condition_variable m_written;
    // Guarded by m_mutex.
    Entries m_waiting;
    bool m_hasWaiting = false;
    bool m_writing = false;
    bool m_lastWriteSucceeded = true;
    bool m_stopping = false;
    std::thread m_writer;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_CONVERSATIONMEMORYFILEWRITER_H
