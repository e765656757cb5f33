#ifndef QIV_NLP_CONVERSATIONMEMORYFILE_H
#define QIV_NLP_CONVERSATIONMEMORYFILE_H

#include <QString>

namespace Qiv {
namespace Nlp {

class ConversationMemories;

/// Reads and writes the file that keeps the conversation memories across restarts: a
/// binary QDataStream with a signature and a format version, then each person's
/// address, variables, input history and answer history, most recently heard from
/// first.
namespace ConversationMemoryFile {

enum class ReadResult { Missing, Read, Unreadable };

/// Replaces `memories` with the file's. A missing file leaves them empty; an
/// unreadable one (not this format, cut short) too. Values beyond
/// ConversationMemory::MaxValueBytes are cut, people beyond the store's bound dropped.
ReadResult read(const QString &fileName, ConversationMemories &memories);
/// Writes atomically: the previous file stays whole until the new one is complete.
bool write(const QString &fileName, const ConversationMemories &memories);

} // namespace ConversationMemoryFile
} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_CONVERSATIONMEMORYFILE_H
