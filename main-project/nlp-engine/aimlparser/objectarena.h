#ifndef QIV_OBJECTARENA_H
#define QIV_OBJECTARENA_H

#include <new>
#include <utility>
#include <vector>

/// Owns objects created one at a time and destroys them all together with itself.
/// Objects live in blocks of `BlockSize`, so a large graph costs one heap
/// allocation per block instead of one per object, and releasing the graph frees
/// blocks, not objects. An object given back with release() is reused by a later
/// create(); its memory stays with the arena.
template<typename T> class ObjectArena
{
public:
    ObjectArena() = default;
    ~ObjectArena()
    {
        for (std::size_t block = 0; block < m_blocks.size(); ++block) {
            const int count = block + 1 == m_blocks.size() ? m_usedInLast : BlockSize;
            for (int i = 0; i < count; ++i)
                m_blocks[block][i].~T();
            ::operator delete(m_blocks[block]);
        }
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

#endif // QIV_OBJECTARENA_H
