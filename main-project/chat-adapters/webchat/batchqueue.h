#ifndef QIV_CA_BATCHQUEUE_H
#define QIV_CA_BATCHQUEUE_H

#include <QMutex>
#include <QMutexLocker>

#include <vector>

namespace Qiv {
namespace CA {

/// Items passed from threads to one reader, which is woken once when the queue stops
/// being empty and then takes everything put in meanwhile at once: so one wake-up
/// carries many items when the reader is busy. Waking the web chat's threads for each
/// message and each answer gave 30,500-31,300 replies/s in bench/webchat, once per
/// batch 35,000-46,100 in runs alternating with those.
template<typename T> class BatchQueue
{
public:
    /// Any thread; true when the queue was empty, so the reader is to be woken.
    bool put(T item)
    {
        QMutexLocker lock(&m_mutex);
        const bool wasEmpty = m_items.empty();
        m_items.push_back(std::move(item));
        return wasEmpty;
    }

    /// Everything put in since the last take, oldest first.
    std::vector<T> takeAll()
    {
        std::vector<T> taken;
        QMutexLocker lock(&m_mutex);
        taken.swap(m_items);
        return taken;
    }

private:
    QMutex m_mutex;
    std::vector<T> m_items;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_BATCHQUEUE_H
