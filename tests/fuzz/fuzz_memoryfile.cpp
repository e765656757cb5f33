// Feeds arbitrary bytes to the reader of the conversation memories' file, once as they
// are and once with their hash made right, so that the bounds of the reader are reached
// past the hash: nothing may allocate what the file cannot hold, and what reads must
// write back to a file that reads the same.

#include "fuzzharness.h"
#include "nlp-engine/aimlengine/conversationmemories.h"
#include "nlp-engine/aimlengine/conversationmemoryfile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include <cstdint>
#include <cstdlib>

using Qiv::Nlp::ConversationMemories;
namespace MemoryFile = Qiv::Nlp::ConversationMemoryFile;

namespace {

constexpr size_t MaxInputSize = 64 * 1024;
const QString InputFile = QStringLiteral("input.dat");
const QString SavedFile = QStringLiteral("saved.dat");

bool sameMemories(const ConversationMemories &a, const ConversationMemories &b)
{
    if (a.size() != b.size())
        return false;
    auto other = b.entries().cbegin();
    for (const ConversationMemories::Entry &entry : a.entries()) {
        if (entry.first != other->first || !(entry.second == other->second))
            return false;
        ++other;
    }
    return true;
}

void checkRead(const QByteArray &bytes)
{
    QFile input(InputFile);
    if (!input.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || input.write(bytes) != bytes.size())
        std::abort();
    input.close();

    ConversationMemories read;
    if (MemoryFile::read(InputFile, read) != MemoryFile::ReadResult::Read)
        return;
    ConversationMemories reread;
    if (!MemoryFile::write(SavedFile, read)
        || MemoryFile::read(SavedFile, reread) != MemoryFile::ReadResult::Read
        || !sameMemories(read, reread))
        std::abort();
}

void checkBothWays(const QByteArray &bytes)
{
    checkRead(bytes);
    checkRead(bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    keepArtifactsWhereStarted(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return checkInWorkingDirectory(data, size, MaxInputSize, checkBothWays);
}
