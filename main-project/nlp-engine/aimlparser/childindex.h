#ifndef QIV_CHILDINDEX_H
#define QIV_CHILDINDEX_H

#include <QStringView>

#include <vector>

namespace Qiv {
namespace Aiml {

class Node;

/// Finds a node's literal child by its word. Open addressing with linear probing over
/// a power-of-two table kept at most half full; each slot holds the word's hash beside
/// the child, so a probe looks at a child's word only when the hashes agree, and
/// growing the table never looks at the children at all.
class ChildIndex
{
public:
    ChildIndex() = default;

    /// The child whose word is `word`, or null.
    Node *find(QStringView word) const;
    /// Adds `child`, whose word is not in the index yet.
    void insert(Node *child);
    /// Takes `child`, which is in the index, out of it.
    void remove(Node *child);

private:
    struct Slot
    {
        uint hash = 0;
        Node *node = nullptr;
    };

    std::size_t slotFor(uint hash) const;
    void placeInEmptySlot(const Slot &slot);
    void resize(std::size_t capacity);

    std::vector<Slot> m_slots;
    // log2 of m_slots.size() once there are slots.
    int m_bits = 0;
    int m_size = 0;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_CHILDINDEX_H
