#ifndef QIV_PREFETCH_H
#define QIV_PREFETCH_H

#include <cstring>

namespace Qiv {
namespace Aiml {

/// Asking the processor ahead for memory that a loop will touch a few steps later. A
/// loop that releases many objects whose memory went cold waits for one cache miss
/// after another: each reference count a Qt value drops is an atomic operation, and
/// the next one cannot start before it ends. Asked for early, the misses overlap.
namespace Prefetch {

/// Fetches the cache line at `address` for writing; a hint that never faults.
inline void line(const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address, 1);
#else
    (void)address;
#endif
}

/// Fetches the `count` cache lines from `address` on.
inline void lines(const void *address, int count)
{
    constexpr int LineSize = 64;
    for (int i = 0; i < count; ++i)
        line(static_cast<const char *>(address) + i * LineSize);
}

/// Fetches the shared data, with its reference count, of an implicitly shared Qt value
/// (QString, QList, QVector): in Qt 5 such a value is one pointer to its data, which not
/// every class hands out.
template<typename Shared> void sharedData(const Shared &value)
{
    static_assert(sizeof(Shared) == sizeof(void *), "a pointer to the shared data only");
    const void *data;
    std::memcpy(&data, &value, sizeof data);
    line(data);
}

} // namespace Prefetch

} // namespace Aiml
} // namespace Qiv

#endif // QIV_PREFETCH_H
