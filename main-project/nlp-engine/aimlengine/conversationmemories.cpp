#include "nlp-engine/aimlengine/conversationmemories.h"

namespace Qiv {
namespace Nlp {

Aiml::ConversationMemory &ConversationMemories::memoryOf(const QString &person)
{
    const auto found = m_index.constFind(person);
    if (found != m_index.constEnd()) {
        // Splicing keeps every element, and so every reference, where it is.
        m_entries.splice(m_entries.begin(), m_entries, *found);
        return m_entries.front().second;
    }
    m_entries.emplace_front(person, Aiml::ConversationMemory());
    m_index.insert(person, m_entries.begin());
    if (m_index.size() > MaxPeople) {
        m_index.remove(m_entries.back().first);
        m_entries.pop_back();
    }
    return m_entries.front().second;
}

void ConversationMemories::appendOldest(
    const QString &person, const Aiml::ConversationMemory &memory)
{
    if (m_index.contains(person) || m_index.size() >= MaxPeople)
        return;
    m_entries.emplace_back(person, memory);
    m_index.insert(person, std::prev(m_entries.end()));
}

void ConversationMemories::forget(const QString &person)
{
    const auto found = m_index.find(person);
    if (found == m_index.end())
        return;
    m_entries.erase(*found);
    m_index.erase(found);
}

void ConversationMemories::clear()
{
    m_entries.clear();
    m_index.clear();
}

} // namespace Nlp
} // namespace Qiv
