#include "nlp-engine/aimlengine/conversationmemoryfile.h"

#include "nlp-engine/aimlengine/conversationmemories.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace Qiv {
namespace Nlp {
namespace ConversationMemoryFile {

namespace {

constexpr quint32 Signature = 0x51494d4d; // "QIMM"
constexpr quint32 FormatVersion = 1;
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_5_15;

void bound(Aiml::ConversationMemory &memory)
{
    for (QString &value : memory.variables)
        value = Aiml::ConversationMemory::bounded(value);
    for (QString &input : memory.inputHistory)
        input = Aiml::ConversationMemory::bounded(input);
    for (QString &answer : memory.thatHistory)
        answer = Aiml::ConversationMemory::bounded(answer);
}

} // namespace

ReadResult read(const QString &fileName, ConversationMemories &memories)
{
    memories.clear();
    QFile file(fileName);
    if (!file.exists())
        return ReadResult::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::Unreadable;
    QDataStream stream(&file);
    stream.setVersion(StreamVersion);
    quint32 signature = 0;
    quint32 version = 0;
    quint32 count = 0;
    stream >> signature >> version >> count;
    if (stream.status() != QDataStream::Ok || signature != Signature || version != FormatVersion)
        return ReadResult::Unreadable;
    for (quint32 i = 0; i < count; ++i) {
        QString person;
        Aiml::ConversationMemory memory;
        stream >> person >> memory.variables >> memory.inputHistory >> memory.thatHistory;
        if (stream.status() != QDataStream::Ok) {
            memories.clear();
            return ReadResult::Unreadable;
        }
        bound(memory);
        memories.appendOldest(person, memory);
    }
    return ReadResult::Read;
}

bool write(const QString &fileName, const ConversationMemories &memories)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&file);
    stream.setVersion(StreamVersion);
    stream << Signature << FormatVersion << quint32(memories.size());
    for (const ConversationMemories::Entry &entry : memories.entries()) {
        const Aiml::ConversationMemory &memory = entry.second;
        stream << entry.first << memory.variables << memory.inputHistory << memory.thatHistory;
    }
    return stream.status() == QDataStream::Ok && file.commit();
}

} // namespace ConversationMemoryFile
} // namespace Nlp
} // namespace Qiv
