#include "nlp-engine/aimlengine/conversationmemories.h"

#include "nlp-engine/aimlparser/aimlconstants.h"

#include <algorithm>

namespace Qiv {
namespace Nlp {

namespace {

// What a text costs beyond its characters: its header and the allocator's share, or
// its place in a list or a map.
constexpr qint64 TextOverheadBytes = 32;

qint64 bytesOfText(const QString &text)
{
    return text.size() * qint64(sizeof(QChar)) + TextOverheadBytes;
}

qint64 bytesOfVariable(const QString &name, const QString &value)
{
    return bytesOfText(name) + bytesOfText(value);
}

/// The history to take the oldest entry from: the longer one, the inputs when both are
/// as long, so that the latest answer is the last entry left.
QStringList &historyToShorten(Aiml::ConversationMemory &memory)
{
    if (!memory.inputHistory.isEmpty() && memory.inputHistory.size() >= memory.thatHistory.size())
        return memory.inputHistory;
    return memory.thatHistory;
}

bool canShortenHistory(const Aiml::ConversationMemory &memory)
{
    return !memory.inputHistory.isEmpty() || memory.thatHistory.size() > 1;
}

void keepNewest(QStringList &history)
{
    if (history.size() > Aiml::AimlConstants::MaxHistory)
        history.erase(history.begin() + Aiml::AimlConstants::MaxHistory, history.end());
}

} // namespace

Aiml::ConversationMemory &ConversationMemories::memoryOf(const QString &person)
{
    const auto found = m_index.constFind(person);
    if (found != m_index.constEnd()) {
        // Splicing keeps every element, and so every reference, where it is.
        m_entries.splice(m_entries.begin(), m_entries, found->entry);
        return m_entries.front().second;
    }
    m_entries.emplace_front(person, Aiml::ConversationMemory());
    m_index.insert(person, Slot {m_entries.begin(), 0});
    if (m_index.size() > MaxPeople)
        forgetLeastRecent();
    return m_entries.front().second;
}

void ConversationMemories::fitToBounds(const QString &person)
{
    const auto found = m_index.find(person);
    if (found == m_index.end())
        return;
    const qint64 bytes = cutMemory(found->entry->second);
    m_totalBytes += bytes - found->bytes;
    found->bytes = bytes;
    while (m_totalBytes > MaxTotalBytes && m_entries.back().first != person)
        forgetLeastRecent();
}

void ConversationMemories::appendOldest(
    const QString &person, const Aiml::ConversationMemory &memory)
{
    if (m_index.contains(person) || m_index.size() >= MaxPeople)
        return;
    Aiml::ConversationMemory cut = memory;
    const qint64 bytes = cutMemory(cut);
    if (m_totalBytes + bytes > MaxTotalBytes)
        return;
    m_entries.emplace_back(person, std::move(cut));
    m_index.insert(person, Slot {std::prev(m_entries.end()), bytes});
    m_totalBytes += bytes;
}

void ConversationMemories::forget(const QString &person)
{
    const auto found = m_index.find(person);
    if (found == m_index.end())
        return;
    m_totalBytes -= found->bytes;
    m_entries.erase(found->entry);
    m_index.erase(found);
}

void ConversationMemories::clear()
{
    m_entries.clear();
    m_index.clear();
    m_totalBytes = 0;
}

qint64 ConversationMemories::bytesOf(const Aiml::ConversationMemory &memory)
{
    qint64 bytes = 0;
    for (auto variable = memory.variables.cbegin(); variable != memory.variables.cend(); ++variable)
        bytes += bytesOfVariable(variable.key(), variable.value());
    for (const QString &input : memory.inputHistory)
        bytes += bytesOfText(input);
    for (const QString &answer : memory.thatHistory)
        bytes += bytesOfText(answer);
    return bytes;
}

qint64 ConversationMemories::cutMemory(Aiml::ConversationMemory &memory)
{
    keepNewest(memory.inputHistory);
    keepNewest(memory.thatHistory);
    qint64 bytes = bytesOf(memory);
    while (bytes > MaxPersonBytes && canShortenHistory(memory)) {
        QStringList &history = historyToShorten(memory);
        bytes -= bytesOfText(history.last());
        history.removeLast();
    }
    // A long value is nearly always a wildcard's capture of a long message; names and
    // the topic are short, and stay longest.
    while (bytes > MaxPersonBytes && !memory.variables.isEmpty()) {
        const auto longest = std::max_element(memory.variables.begin(), memory.variables.end(),
            [](const QString &a, const QString &b) { return a.size() < b.size(); });
        bytes -= bytesOfVariable(longest.key(), longest.value());
        memory.variables.erase(longest);
    }
    return bytes;
}

void ConversationMemories::forgetLeastRecent()
{
    // A copy: forgetting destroys the entry that holds the name.
    const QString person = m_entries.back().first;
    forget(person);
}

} // namespace Nlp
} // namespace Qiv
