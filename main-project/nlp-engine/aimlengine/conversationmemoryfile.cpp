#include "nlp-engine/aimlengine/conversationmemoryfile.h"

#include <QtEndian>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace Qiv {
namespace Nlp {
namespace ConversationMemoryFile {

namespace {

constexpr quint32 Signature = 0x51494d4d; // "QIMM"
// Version 2 ends with a hash of what comes before it; version 1 has none.
constexpr quint32 UnhashedVersion = 1;
constexpr quint32 FormatVersion = 2;
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_5_15;
constexpr QCryptographicHash::Algorithm HashAlgorithm = QCryptographicHash::Sha1;
constexpr qint64 HashBytes = 20;
constexpr qint64 HeaderBytes = 3 * sizeof(quint32);
constexpr qint64 ChunkBytes = 64 * 1024;
// The fewest bytes each item takes in the file: a string is at least its length, a list
// or a map at least its count.
constexpr qint64 MinStringBytes = sizeof(quint32);
constexpr qint64 MinEntryBytes = MinStringBytes + 3 * sizeof(quint32);
constexpr qint64 MinVariableBytes = 2 * MinStringBytes;
constexpr quint32 NullString = 0xffffffff;
// A longer string keeps only this much of its UTF-16: each value is cut to
// ConversationMemory::MaxValueBytes of UTF-8 anyway, which this always covers.
constexpr quint32 MaxReadStringBytes = 4 * Aiml::ConversationMemory::MaxValueBytes;
// Far more than the bounded store ever writes (its texts in UTF-16, and their counts);
// a larger hashed file is not one of ours and is not read at all.
constexpr qint64 MaxFileBytes = 8 * ConversationMemories::MaxTotalBytes;
// A write goes to "<name>.saving-XXXXXX" beside its target, the form the clean-up at
// start looks for, so that it never takes a file of the user's own.
const QString TemporaryMarker = QStringLiteral(".saving-");
const QString TemporaryRandomPattern = QStringLiteral("[A-Za-z0-9]{6}");

void bound(Aiml::ConversationMemory &memory)
{
    for (QString &value : memory.variables)
        value = Aiml::ConversationMemory::bounded(value);
    for (QString &input : memory.inputHistory)
        input = Aiml::ConversationMemory::bounded(input);
    for (QString &answer : memory.thatHistory)
        answer = Aiml::ConversationMemory::bounded(answer);
}

/// Reads the stream of a memory file up to `end`, refusing every count and length that
/// the bytes left could not hold before it allocates anything for it.
class BoundedReader
{
public:
    BoundedReader(QFile &file, qint64 end) : m_file(file), m_stream(&file), m_end(end)
    {
        m_stream.setVersion(StreamVersion);
    }

    bool ok() const { return m_ok && m_stream.status() == QDataStream::Ok; }
    bool atEnd() const { return m_file.pos() == m_end; }

    bool readCount(quint32 &count, qint64 minItemBytes)
    {
        m_stream >> count;
        return check(ok() && qint64(count) * minItemBytes <= left());
    }

    bool readString(QString &text)
    {
        const QByteArray length = m_file.peek(sizeof(quint32));
        if (!check(length.size() == int(sizeof(quint32))))
            return false;
        const quint32 bytes = qFromBigEndian<quint32>(length.constData());
        if (!check(bytes == NullString || qint64(bytes) + MinStringBytes <= left()))
            return false;
        if (bytes == NullString || bytes <= MaxReadStringBytes) {
            m_stream >> text;
            return ok();
        }
        return check(bytes % 2 == 0) && readLongString(bytes, text);
    }

    bool readStringList(QStringList &list)
    {
        quint32 count = 0;
        if (!readCount(count, MinStringBytes))
            return false;
        list.reserve(int(count));
        for (quint32 i = 0; i < count; ++i) {
            QString text;
            if (!readString(text))
                return false;
            list.append(text);
        }
        return true;
    }

    bool readVariables(QMap<QString, QString> &variables)
    {
        quint32 count = 0;
        if (!readCount(count, MinVariableBytes))
            return false;
        for (quint32 i = 0; i < count; ++i) {
            QString name;
            QString value;
            if (!readString(name) || !readString(value))
                return false;
            variables.insert(name, value);
        }
        return true;
    }

private:
    /// Keeps the start of a string too long to be kept whole, and skips the rest.
    bool readLongString(quint32 bytes, QString &text)
    {
        // The start as a string of its own: its length, then its characters.
        QByteArray start(sizeof(quint32), '\0');
        qToBigEndian<quint32>(MaxReadStringBytes, start.data());
        m_file.skip(sizeof(quint32));
        start += m_file.read(MaxReadStringBytes);
        QDataStream decoded(start);
        decoded.setVersion(StreamVersion);
        decoded >> text;
        const qint64 rest = qint64(bytes) - MaxReadStringBytes;
        return check(decoded.status() == QDataStream::Ok && m_file.skip(rest) == rest);
    }

    qint64 left() const { return m_end - m_file.pos(); }
    bool check(bool condition)
    {
        m_ok = m_ok && condition;
        return m_ok;
    }

    QFile &m_file;
    QDataStream m_stream;
    const qint64 m_end;
    bool m_ok = true;
};

/// Whether the last HashBytes of `file` are the hash of all the bytes before them.
bool hashMatches(QFile &file)
{
    const qint64 hashed = file.size() - HashBytes;
    QCryptographicHash hash(HashAlgorithm);
    QByteArray chunk;
    while (file.pos() < hashed) {
        chunk = file.read(qMin(ChunkBytes, hashed - file.pos()));
        if (chunk.isEmpty())
            return false;
        hash.addData(chunk);
    }
    return file.read(HashBytes) == hash.result();
}

ReadResult readEntries(BoundedReader &reader, ConversationMemories &memories)
{
    quint32 count = 0;
    if (!reader.readCount(count, MinEntryBytes))
        return ReadResult::Unreadable;
    for (quint32 i = 0; i < count; ++i) {
        QString person;
        Aiml::ConversationMemory memory;
        if (!reader.readString(person) || !reader.readVariables(memory.variables)
            || !reader.readStringList(memory.inputHistory)
            || !reader.readStringList(memory.thatHistory))
            return ReadResult::Unreadable;
        bound(memory);
        memories.appendOldest(person, memory);
    }
    return reader.atEnd() ? ReadResult::Read : ReadResult::Unreadable;
}

/// Writes `data` to the file and adds it to the hash.
bool writeHashed(QIODevice &file, QCryptographicHash &hash, const QByteArray &data)
{
    hash.addData(data);
    return file.write(data) == data.size();
}

QByteArray serialised(const ConversationMemories::Entry &entry)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(StreamVersion);
    const Aiml::ConversationMemory &memory = entry.second;
    stream << entry.first << memory.variables << memory.inputHistory << memory.thatHistory;
    return data;
}

bool writeTo(QIODevice &file, const std::list<ConversationMemories::Entry> &entries)
{
    QCryptographicHash hash(HashAlgorithm);
    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    stream.setVersion(StreamVersion);
    stream << Signature << FormatVersion << quint32(entries.size());
    if (!writeHashed(file, hash, header))
        return false;
    for (const ConversationMemories::Entry &entry : entries) {
        if (!writeHashed(file, hash, serialised(entry)))
            return false;
    }
    return file.write(hash.result()) == HashBytes;
}

} // namespace

ReadResult read(const QString &fileName, ConversationMemories &memories)
{
    memories.clear();
    const QFileInfo info(fileName);
    if (!info.exists())
        return ReadResult::Missing;
    // Anything else (a FIFO, a device) could block the start or never end.
    QFile file(fileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return ReadResult::Unreadable;
    QDataStream stream(&file);
    stream.setVersion(StreamVersion);
    quint32 signature = 0;
    quint32 version = 0;
    stream >> signature >> version;
    if (stream.status() != QDataStream::Ok || signature != Signature
        || (version != FormatVersion && version != UnhashedVersion))
        return ReadResult::Unreadable;
    qint64 end = file.size();
    if (version == FormatVersion) {
        if (end > MaxFileBytes)
            return ReadResult::Unreadable;
        end -= HashBytes;
        if (end < HeaderBytes || !file.seek(0) || !hashMatches(file)
            || !file.seek(2 * sizeof(quint32)))
            return ReadResult::Unreadable;
    }
    BoundedReader reader(file, end);
    const ReadResult result = readEntries(reader, memories);
    if (result != ReadResult::Read)
        memories.clear();
    return result;
}

bool write(const QString &fileName, const ConversationMemories &memories)
{
    return write(fileName, memories.entries());
}

bool write(const QString &fileName, const std::list<ConversationMemories::Entry> &entries)
{
    const QString target = QFileInfo(fileName).absoluteFilePath();
    QTemporaryFile file(target + TemporaryMarker + QStringLiteral("XXXXXX"));
    if (!file.open() || !writeTo(file, entries) || !file.flush() || ::fsync(file.handle()) != 0)
        return false;
    if (std::rename(
            QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData())
        != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

void removeInterruptedWrites(const QString &fileName)
{
    const QFileInfo target(fileName);
    const QRegularExpression temporary(
        QStringLiteral("^%1%2%3$")
            .arg(QRegularExpression::escape(target.fileName()),
                QRegularExpression::escape(TemporaryMarker), TemporaryRandomPattern));
    QDir dir = target.absoluteDir();
    const QStringList candidates = dir.entryList(
        {target.fileName() + TemporaryMarker + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString &candidate : candidates) {
        if (temporary.match(candidate).hasMatch())
            dir.remove(candidate);
    }
}

} // namespace ConversationMemoryFile
} // namespace Nlp
} // namespace Qiv
