#ifndef QIV_CA_BATCHQUEUE_H
#define QIV_CA_BATCHQUEUE_H

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <vector>

namespace Qiv {
namespace CA {

/// Items passed from threads to one reader, which is woken once when the queue stops
/// being empty and then takes everything put in meanwhile at once: so one wake-up
/// carries many items when the reader is busy. Waking the web chat's threads for each
/// message and each answer gave 30,500-31,300 replies/s in bench/webchat, once per
/// batch 35,000-46,100 in runs alternating with those.
///
/// A bounded queue holds items up to a cost (their bytes, say): a thread that puts
/// while it is full waits until the reader takes, so a reader that falls behind slows
/// the writers down instead of letting the queue grow.
template<typename T> class BatchQueue
{
public:
    /// `maxCost` 0: unbounded.
    explicit BatchQueue(qint64 maxCost = 0) : m_maxCost(maxCost) { }

    /// Any thread; true when the queue was empty, so the reader is to be woken. A closed
    /// queue drops the item and returns false.
    bool put(T item, qint64 cost = 1)
    {
        QMutexLocker lock(&m_mutex);
        while (m_maxCost > 0 && m_cost >= m_maxCost && !m_closed)
            m_taken.wait(&m_mutex);
        if (m_closed)
            return false;
        const bool wasEmpty = m_items.empty();
        m_items.push_back(std::move(item));
        m_cost += cost;
        return wasEmpty;
    }

    /// Everything put in since the last take, oldest first.
    std::vector<T> takeAll()
    {
        std::vector<T> taken;
        QMutexLocker lock(&m_mutex);
        taken.swap(m_items);
        m_cost = 0;
        m_taken.wakeAll();
        return taken;
    }

    /// Drops what waits to be taken and all that is put until reopen(); a thread waiting
    /// to put stops waiting.
    void close()
    {
        QMutexLocker lock(&m_mutex);
        m_closed = true;
        m_items.clear();
        m_cost = 0;
        m_taken.wakeAll();
    }
    /// Takes items again, up to `maxCost` (0: unbounded).
    void reopen(qint64 maxCost)
    {
        QMutexLocker lock(&m_mutex);
        m_closed = false;
        m_maxCost = maxCost;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_taken;
    std::vector<T> m_items;
    qint64 m_maxCost;
    qint64 m_cost = 0;
    bool m_closed = false;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_BATCHQUEUE_H
