#ifndef QIV_NLP_CONVERSATIONMEMORIES_H
#define QIV_NLP_CONVERSATIONMEMORIES_H

#include "nlp-engine/aimlparser/conversationmemory.h"

#include <QHash>
#include <QString>

#include <list>
#include <utility>

namespace Qiv {
namespace Nlp {

/// The conversation memory of each correspondent, bounded three ways: at most
/// MaxPeople of them, at most MaxPersonBytes each and at most MaxTotalBytes in all.
/// When one more writes, or a memory grows past what is left, those least recently
/// heard from are forgotten first.
class ConversationMemories
{
public:
    static constexpr int MaxPeople = 10000;
    /// What one memory may hold, as counted by bytesOf(): full histories of short
    /// exchanges and the variables, or a few long exchanges.
    static constexpr qint64 MaxPersonBytes = 16 * 1024;
    /// What all memories together may hold: full memories of a couple of thousand
    /// people, or short ones of all MaxPeople.
    static constexpr qint64 MaxTotalBytes = 32 * 1024 * 1024;
    using Entry = std::pair<QString, Aiml::ConversationMemory>;

    /// The memory of `person`, new and empty the first time; `person` becomes the most
    /// recently heard from. The reference stays valid until `person` is forgotten.
    Aiml::ConversationMemory &memoryOf(const QString &person);
    /// Counts `person`'s memory again after a request changed it, cuts it to
    /// MaxPersonBytes (cutMemory) and forgets the least recently heard from until all
    /// fit in MaxTotalBytes; `person` itself, being the most recent, stays.
    void fitToBounds(const QString &person);
    /// Adds `person` as the least recently heard from, cut as fitToBounds() cuts it,
    /// unless already known or the store is full (in people or in bytes); for reading a
    /// stored file, most recent first.
    void appendOldest(const QString &person, const Aiml::ConversationMemory &memory);
    void forget(const QString &person);
    void clear();

    bool contains(const QString &person) const { return m_index.contains(person); }
    int size() const { return m_index.size(); }
    /// What the memories held when last counted (by fitToBounds() or appendOldest()).
    qint64 totalBytes() const { return m_totalBytes; }
    /// Most recently heard from first.
    const std::list<Entry> &entries() const { return m_entries; }

    /// What `memory` costs: the characters of its texts and a fixed cost per text.
    static qint64 bytesOf(const Aiml::ConversationMemory &memory);
    /// Cuts `memory` to AimlConstants::MaxHistory entries per history, then to
    /// MaxPersonBytes: the oldest inputs and answers go first, then the longest
    /// variables. The latest answer always stays, as the next input's "that". Returns
    /// bytesOf() the cut memory.
    static qint64 cutMemory(Aiml::ConversationMemory &memory);

private:
    struct Slot
    {
        std::list<Entry>::iterator entry;
        qint64 bytes;
    };

    void forgetLeastRecent();

    std::list<Entry> m_entries;
    QHash<QString, Slot> m_index;
    qint64 m_totalBytes = 0;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_CONVERSATIONMEMORIES_H
