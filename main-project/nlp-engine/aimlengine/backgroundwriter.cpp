#include "nlp-engine/aimlengine/backgroundwriter.h"

#include <QFileDevice>

namespace Qiv {
namespace Nlp {

namespace {

// What a batch holds without growing: several requests' traces.
constexpr int BufferSize = 4 * 1024;
// A buffer that a burst grew beyond this is let go after its batch: a flood's megabytes
// are not kept for the device's whole life.
constexpr int KeptBufferSize = 16 * 1024;
// Beyond this, writes wait for the target: a stalled disk must not fill the memory.
constexpr int MaxPending = 4 * 1024 * 1024;

} // namespace

BackgroundWriter::BackgroundWriter(QIODevice *target) : m_target(target)
{
    Q_ASSERT(m_target);
}

BackgroundWriter::~BackgroundWriter()
{
    close();
}

bool BackgroundWriter::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly) || !m_target->isWritable())
        return false;
    // Unbuffered: the pending batch is the only buffer.
    if (!QIODevice::open(mode | Unbuffered))
        return false;
    m_stopping = false;
    return true;
}

void BackgroundWriter::close()
{
    if (!isOpen())
        return;
    if (m_writer.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_writer.join();
    }
    QIODevice::close();
}

qint64 BackgroundWriter::bytesToWrite() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_unwritten;
}

bool BackgroundWriter::waitForBytesWritten(int msecs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A napping thread would only see the pending bytes when its nap ends.
    m_wake.notify_one();
    const auto allWritten = [this] { return m_unwritten == 0; };
    if (msecs < 0) {
        m_batchWritten.wait(lock, allWritten);
        return true;
    }
    return m_batchWritten.wait_for(lock, std::chrono::milliseconds(msecs), allWritten);
}

qint64 BackgroundWriter::readData(char *, qint64)
{
    return -1;
}

qint64 BackgroundWriter::writeData(const char *data, qint64 size)
{
    // Started by the first write: a device that is never written to costs no thread,
    // and a process without threads of its own frees memory faster (bench_scale,
    // "freeing an interpreter": an engine that never traced).
    if (!m_writer.joinable()) {
        m_pending.reserve(BufferSize);
        m_writer = std::thread([this] { writeBatches(); });
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_pending.size() > MaxPending) {
        m_wake.notify_one();
        m_batchWritten.wait(lock, [this] { return m_pending.size() <= MaxPending; });
    }
    m_pending.append(data, int(size));
    m_unwritten += size;
    // Waking a sleeping thread is a call into the kernel that cost as much as the write
    // it saves; a napping thread finds the bytes on its own, at the end of its nap.
    const bool wake = m_writerState == WriterState::Sleeping;
    lock.unlock();
    if (wake)
        m_wake.notify_one();
    return size;
}

void BackgroundWriter::writeBatches()
{
    // The two buffers trade places and keep their room while it is small: a batch
    // costs no allocation.
    QByteArray batch;
    batch.reserve(BufferSize);
    const auto hasWork = [this] { return !m_pending.isEmpty() || m_stopping; };
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Naps while nothing has come, sleeps once a quiet spell has passed.
        for (int nap = 0; nap < NapsBeforeSleeping && !hasWork(); ++nap) {
            m_writerState = WriterState::Napping;
            m_wake.wait_for(lock, NapTime, hasWork);
        }
        if (!hasWork()) {
            m_writerState = WriterState::Sleeping;
            m_wake.wait(lock, hasWork);
        }
        m_writerState = WriterState::Writing;
        if (m_pending.isEmpty())
            return;
        batch.swap(m_pending);
        lock.unlock();
        m_target->write(batch);
        if (auto *file = qobject_cast<QFileDevice *>(m_target))
            file->flush();
        lock.lock();
        // Counted as written even when the target refused it: nothing would write it later.
        m_unwritten -= batch.size();
        if (batch.capacity() > KeptBufferSize) {
            batch = QByteArray();
            batch.reserve(BufferSize);
        } else {
            batch.resize(0);
        }
        m_batchWritten.notify_all();
    }
}

} // namespace Nlp
} // namespace Qiv
