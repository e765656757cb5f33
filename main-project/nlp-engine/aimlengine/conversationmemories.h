#ifndef QIV_NLP_CONVERSATIONMEMORIES_H
#define QIV_NLP_CONVERSATIONMEMORIES_H

#include "nlp-engine/aimlparser/conversationmemory.h"

#include <QHash>
#include <QString>

#include <list>
#include <utility>

namespace Qiv {
namespace Nlp {

/// The conversation memory of each correspondent, at most MaxPeople of them: when one
/// more writes, the one least recently heard from is forgotten.
class ConversationMemories
{
public:
    static constexpr int MaxPeople = 10000;
    using Entry = std::pair<QString, Aiml::ConversationMemory>;

    /// The memory of `person`, new and empty the first time; `person` becomes the most
    /// recently heard from. The reference stays valid until `person` is forgotten.
    Aiml::ConversationMemory &memoryOf(const QString &person);
    /// Adds `person` as the least recently heard from, unless already known or the
    /// store is full; for reading a stored file, most recent first.
    void appendOldest(const QString &person, const Aiml::ConversationMemory &memory);
    void forget(const QString &person);
    void clear();

    bool contains(const QString &person) const { return m_index.contains(person); }
    int size() const { return m_index.size(); }
    /// Most recently heard from first.
    const std::list<Entry> &entries() const { return m_entries; }

private:
    std::list<Entry> m_entries;
    QHash<QString, std::list<Entry>::iterator> m_index;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_CONVERSATIONMEMORIES_H
