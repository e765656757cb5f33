#ifndef QIV_CA_RATELIMITER_H
#define QIV_CA_RATELIMITER_H

#include <QHash>
#include <QString>

namespace Qiv {
namespace CA {

/// How fast one correspondent (an address, a visitor, a client's network address) may
/// write, as a bucket of tokens per key: each message takes one, and the bucket fills
/// again at `perSecond` up to `burst`. A refused correspondent is told once
/// (RefusedFirst: answer with a polite reply) and then ignored (Refused) until its rate
/// falls: the messages the rate allows meanwhile are let through, and the next refusal
/// is told again only once the bucket has filled up.
///
/// At most `maxKeys` buckets are kept: past that, the buckets that have filled up again
/// (which say nothing a new bucket would not) are dropped, then if need be the least
/// recently used, which have come nearest to filling up; so a flood of new keys costs
/// bounded memory.
class RateLimiter
{
public:
    enum Decision { Allowed, RefusedFirst, Refused };

    struct Limits
    {
        double perSecond = 5;
        int burst = 20;
    };

    explicit RateLimiter(Limits limits, int maxKeys = DefaultMaxKeys);

    /// Takes a token for `key` at `nowMs` (a monotonic clock: nowMs() below, or a test's).
    Decision take(const QString &key, qint64 nowMs);
    /// take() at the monotonic clock's time.
    Decision take(const QString &key) { return take(key, nowMs()); }
    /// Drops what is known of `key` (a visitor who asked to be forgotten).
    void forget(const QString &key) { m_buckets.remove(key); }
    int keyCount() const { return int(m_buckets.size()); }
    const Limits &limits() const { return m_limits; }

    /// Milliseconds of a monotonic clock.
    static qint64 nowMs();
    /// The polite reply to a RefusedFirst, in the language of the program, the same on
    /// every channel.
    static QString refusalText();

    static constexpr int DefaultMaxKeys = 100000;

private:
    struct Bucket
    {
        double tokens = 0;
        qint64 lastMs = 0;
        bool toldRefused = false;
    };

    void refill(Bucket &bucket, qint64 nowMs) const;
    void makeRoom(qint64 nowMs);

    Limits m_limits;
    int m_maxKeys;
    QHash<QString, Bucket> m_buckets;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_RATELIMITER_H
