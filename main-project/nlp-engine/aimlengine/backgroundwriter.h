#ifndef QIV_NLP_BACKGROUNDWRITER_H
#define QIV_NLP_BACKGROUNDWRITER_H

#include <QByteArray>
#include <QIODevice>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Qiv {
namespace Nlp {

/// A write-only device whose writes return at once: a thread of its own writes what it
/// is given to a target device, in the same order, and flushes the target after each
/// batch. After each batch it takes whatever came meanwhile, so that a burst costs the
/// target few calls; finding nothing, it naps a millisecond at a time, and sleeps after
/// a quiet spell, until the next write wakes it.
///
/// The interpreter's trace goes through one: writing and flushing the log file took a
/// quarter of a request (bench_scale, "request with trace log").
class BackgroundWriter : public QIODevice
{
public:
    /// `target` must outlive this device, and nothing else may use it while this device
    /// is open.
    explicit BackgroundWriter(QIODevice *target);
    ~BackgroundWriter() override;

    /// Opens for writing (any other mode fails) when the target is open for writing.
    /// The writing thread starts with the first write.
    bool open(OpenMode mode) override;
    /// Returns once everything written is on the target, and ends the thread.
    void close() override;
    bool isSequential() const override { return true; }
    /// What has been written to this device and is not on the target yet.
    qint64 bytesToWrite() const override;
    /// Waits until everything written so far is on the target, at most `msecs`
    /// milliseconds (-1: as long as it takes); false when that time ran out first.
    bool waitForBytesWritten(int msecs) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    enum class WriterState { Writing, Napping, Sleeping };
    static constexpr std::chrono::milliseconds NapTime {1};
    static constexpr int NapsBeforeSleeping = 10;

    void writeBatches();

    QIODevice *const m_target;
    mutable std::mutex m_mutex;
    // Signalled when there is something to write or the thread is to end.
    std::condition_variable m_wake;
    // Signalled when a batch is on the target.
    std::condition_variable m_batchWritten;
    // Guarded by m_mutex.
    QByteArray m_pending;
    qint64 m_unwritten = 0;
    WriterState m_writerState = WriterState::Writing;
    bool m_stopping = false;
    std::thread m_writer;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_BACKGROUNDWRITER_H
