#include "chat-adapters/ratelimiter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace Qiv {
namespace CA {

RateLimiter::RateLimiter(Limits limits, int maxKeys)
    : m_limits(limits), m_maxKeys(std::max(1, maxKeys))
{ }

qint64 RateLimiter::nowMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

RateLimiter::Decision RateLimiter::take(const QString &key, qint64 nowMs)
{
    auto found = m_buckets.find(key);
    if (found == m_buckets.end()) {
        if (m_buckets.size() >= m_maxKeys)
            makeRoom(nowMs);
        Bucket fresh;
        fresh.tokens = m_limits.burst;
        fresh.lastMs = nowMs;
        found = m_buckets.insert(key, fresh);
    }
    Bucket &bucket = found.value();
    refill(bucket, nowMs);
    // Only a bucket that has filled up again shows the rate has fallen: a correspondent who
    // keeps writing just above the rate is told once, not once per allowed message.
    if (bucket.tokens >= m_limits.burst)
        bucket.toldRefused = false;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return Allowed;
    }
    if (bucket.toldRefused)
        return Refused;
    bucket.toldRefused = true;
    return RefusedFirst;
}

void RateLimiter::refill(Bucket &bucket, qint64 nowMs) const
{
    // A clock that went back (another caller's clock, say) adds nothing.
    const qint64 elapsed = std::max<qint64>(0, nowMs - bucket.lastMs);
    bucket.tokens = std::min<double>(m_limits.burst, bucket.tokens + elapsed * m_limits.perSecond / 1000.0);
    bucket.lastMs = std::max(bucket.lastMs, nowMs);
}

// One sweep makes room for an eighth of the keys at least, so that a stream of new keys
// costs a sweep per many keys, not one each.
void RateLimiter::makeRoom(qint64 nowMs)
{
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        refill(it.value(), nowMs);
        if (it.value().tokens >= m_limits.burst)
            it = m_buckets.erase(it);
        else
            ++it;
    }
    const int keep = m_maxKeys - std::max(1, m_maxKeys / 8);
    if (m_buckets.size() <= keep)
        return;
    std::vector<std::pair<qint64, QString>> byAge;
    byAge.reserve(m_buckets.size());
    for (auto it = m_buckets.cbegin(); it != m_buckets.cend(); ++it)
        byAge.emplace_back(it.value().lastMs, it.key());
    const auto dropped = byAge.begin() + (int(byAge.size()) - keep);
    std::nth_element(byAge.begin(), dropped, byAge.end());
    for (auto it = byAge.begin(); it != dropped; ++it)
        m_buckets.remove(it->second);
}

QString RateLimiter::refusalText()
{
    return QCoreApplication::translate("Qiv::CA::RateLimiter",
        "You are writing faster than I can answer. Please wait a moment before writing again.");
}

} // namespace CA
} // namespace Qiv
