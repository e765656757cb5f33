#include "nlp-engine/aimlparser/childindex.h"

#include "nlp-engine/aimlparser/node.h"

#include <QHash>

namespace Qiv {
namespace Aiml {

namespace {

constexpr int InitialBits = 4;

} // namespace

std::size_t ChildIndex::slotFor(uint hash) const
{
    // Fibonacci hashing: the top bits of the product depend on every bit of the hash,
    // so similar words ("w1", "w2", ...) still spread over the whole table.
    return std::size_t((quint64(hash) * Q_UINT64_C(0x9E3779B97F4A7C15)) >> (64 - m_bits));
}

Node *ChildIndex::find(QStringView word) const
{
    if (m_size == 0)
        return nullptr;
    const uint hash = qHash(word);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = slotFor(hash);; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (!slot.node)
            return nullptr;
        if (slot.hash == hash && slot.node->word() == word)
            return slot.node;
    }
}

void ChildIndex::insert(Node *child)
{
    if (std::size_t(m_size + 1) * 2 > m_slots.size())
        resize(m_slots.empty() ? std::size_t(1) << InitialBits : m_slots.size() * 2);
    placeInEmptySlot(Slot {qHash(child->word()), child});
    ++m_size;
}

void ChildIndex::remove(Node *child)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = slotFor(qHash(child->word()));
    while (m_slots[hole].node != child)
        hole = (hole + 1) & mask;
    // Moves back every later entry of the probe run whose home slot lies at or before
    // the hole, so that no search stops early at the emptied slot.
    for (std::size_t i = (hole + 1) & mask; m_slots[i].node; i = (i + 1) & mask) {
        const std::size_t home = slotFor(m_slots[i].hash);
        if (((i - home) & mask) >= ((i - hole) & mask)) {
            m_slots[hole] = m_slots[i];
            hole = i;
        }
    }
    m_slots[hole] = Slot();
    --m_size;
}

void ChildIndex::placeInEmptySlot(const Slot &slot)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = slotFor(slot.hash);
    while (m_slots[i].node)
        i = (i + 1) & mask;
    m_slots[i] = slot;
}

void ChildIndex::resize(std::size_t capacity)
{
    std::vector<Slot> previous(capacity);
    m_slots.swap(previous);
    m_bits = 0;
    while ((std::size_t(1) << m_bits) < capacity)
        ++m_bits;
    for (const Slot &slot : previous) {
        if (slot.node)
            placeInEmptySlot(slot);
    }
}

} // namespace Aiml
} // namespace Qiv
