#ifndef QIV_OBJECTARENA_H
#define QIV_OBJECTARENA_H

#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Qiv {
namespace Aiml {

/// Owns objects created one at a time and destroys them all together with itself.
/// Objects live in blocks of `BlockSize`, so a large graph costs one heap
/// allocation per block instead of one per object, and releasing the graph frees
/// blocks, not objects. An object given back with release() is reused by a later
/// create(); its memory stays with the arena. Objects that need no destruction are
/// not looked at when the arena goes (bench_scale, "freeing an interpreter").
template<typename T> class ObjectArena
{
public:
    ObjectArena() = default;
    ~ObjectArena() { clear(); }

    /// How many objects the arena holds, released ones included.
    std::size_t size() const
    {
        return m_blocks.empty() ? 0 : (m_blocks.size() - 1) * BlockSize + m_usedInLast;
    }
    /// The object at `index`, below size(), counted in the order of creation.
    const T &at(std::size_t index) const { return m_blocks[index / BlockSize][index % BlockSize]; }

    /// Destroys every object, in the order of creation, and frees the blocks.
    void clear()
    {
        clear([](std::size_t) {});
    }
    /// The same, calling `beforeEach(index)` before the object at `index` is destroyed,
    /// while the objects after it still live: a loop that destroys many objects whose
    /// memory is cold can ask there for what a later step touches.
    template<typename BeforeEach> void clear(BeforeEach beforeEach)
    {
        const std::size_t count = size();
        for (std::size_t index = 0; index < count; ++index) {
            beforeEach(index);
            if constexpr (!std::is_trivially_destructible<T>::value)
                m_blocks[index / BlockSize][index % BlockSize].~T();
        }
        for (T *block : m_blocks)
            ::operator delete(block);
        m_blocks.clear();
        m_released.clear();
        m_usedInLast = BlockSize;
    }

    ObjectArena(const ObjectArena &) = delete;
    ObjectArena &operator=(const ObjectArena &) = delete;

    /// A new object built from `arguments`, owned by the arena.
    template<typename... Arguments> T *create(Arguments &&...arguments)
    {
        if (!m_released.empty()) {
            T *object = m_released.back();
            m_released.pop_back();
            object->~T();
            return new (object) T(std::forward<Arguments>(arguments)...);
        }
        if (m_usedInLast == BlockSize) {
            m_blocks.push_back(static_cast<T *>(::operator new(sizeof(T) * BlockSize)));
            m_usedInLast = 0;
        }
        T *object = new (m_blocks.back() + m_usedInLast) T(std::forward<Arguments>(arguments)...);
        ++m_usedInLast;
        return object;
    }

    /// Ends the life of `object`: it is left as a default-constructed object until
    /// create() reuses it.
    void release(T *object)
    {
        object->~T();
        new (object) T();
        m_released.push_back(object);
    }

private:
    static constexpr int BlockSize = 256;

    std::vector<T *> m_blocks;
    std::vector<T *> m_released;
    int m_usedInLast = BlockSize;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_OBJECTARENA_H
