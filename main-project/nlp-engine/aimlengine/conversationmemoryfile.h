#ifndef QIV_NLP_CONVERSATIONMEMORYFILE_H
#define QIV_NLP_CONVERSATIONMEMORYFILE_H

#include "nlp-engine/aimlengine/conversationmemories.h"

#include <QString>

#include <list>

namespace Qiv {
namespace Nlp {

/// Reads and writes the file that keeps the conversation memories across restarts: a
/// binary QDataStream with a signature and a format version, then each person's
/// address, variables, input history and answer history, most recently heard from
/// first, then a SHA-1 of everything before it. Files of the first version, which
/// have no hash, still read.
namespace ConversationMemoryFile {

enum class ReadResult { Missing, Read, Unreadable };

/// Replaces `memories` with the file's. A missing file leaves them empty; an
/// unreadable one (not a regular file, not this format, cut short, damaged, a count or
/// a length larger than the file could hold, a hashed file far larger than the store
/// ever writes) too, before anything of that size is allocated. Values beyond
/// ConversationMemory::MaxValueBytes are cut (no more than a few times that is read of
/// any text), memories beyond the store's bounds cut or dropped.
ReadResult read(const QString &fileName, ConversationMemories &memories);
/// Writes atomically: the previous file stays whole until the new one is complete.
bool write(const QString &fileName, const ConversationMemories &memories);
bool write(const QString &fileName, const std::list<ConversationMemories::Entry> &entries);
/// Removes the temporary files that writes of `fileName` leave behind when the
/// program is killed in the middle of one.
void removeInterruptedWrites(const QString &fileName);

} // namespace ConversationMemoryFile
} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_CONVERSATIONMEMORYFILE_H
