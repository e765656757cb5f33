/*
 * Checks how conversation memories are saved to and read from a binary file. A small fixture is
 * written once by the real writer, and the tests then damage, cut, enlarge or relabel its bytes
 * and ask whether reading accepts or refuses them. Two versions of the format matter: the current
 * one ends in a SHA-1 hash, the first has none, so there only the bounds on counts and lengths
 * protect the reader. The last tests drive the background writer, where waiting for the write must
 * come before looking at the file or at the failure count.
 */
#include "nlp-engine/aimlengine/conversationmemories.h"
#include "nlp-engine/aimlengine/conversationmemoryfile.h"
#include "nlp-engine/aimlengine/conversationmemoryfilewriter.h"
#include "support/temporaryworkingdirectory.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <atomic>

using Qiv::Nlp::ConversationMemories;
using Qiv::Nlp::ConversationMemoryFileWriter;
namespace MemoryFile = Qiv::Nlp::ConversationMemoryFile;

namespace {

// A SHA-1 digest is 20 bytes long, and the current format puts it at the very end of the file.
constexpr int HashBytes = 20;
// The version is the second 32-bit number of the file, after four leading bytes.
constexpr int VersionOffset = 4;

const QString Person = QStringLiteral("ana@example.org");
const QString Name = QStringLiteral("name");
const QString Value = QString::fromUtf8("Ana María");
const QString Input = QStringLiteral("hola");
const QString Answer = QStringLiteral("Hola\nAna");

// QDataStream writes a QString as a 32-bit count of bytes followed by UTF-16, two bytes for each
// unit. "hola" thus takes 4 + 2 * 4 = 12 bytes, and an accented letter such as the one in Value
// counts as one unit.
int stringBytes(const QString &text)
{
    return 4 + 2 * text.size();
}

// Each text has a different position and most lengths differ, but there is just one person, one
// variable, one input and one answer. The offsets in hugeCountIsRefusedBeforeAllocating_data()
// rely on exactly this shape, so a text or entry added here must be added there too.
ConversationMemories fixture()
{
    ConversationMemories memories;
    Qiv::Aiml::ConversationMemory &memory = memories.memoryOf(Person);
    memory.variables.insert(Name, Value);
    memory.inputHistory = QStringList {Input};
    memory.thatHistory = QStringList {Answer};
    return memories;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE leave only this function when they fail: the failure is recorded, but the
// caller goes on.
void writeFile(const QString &fileName, const QByteArray &data)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), qint64(data.size()));
}

/// The fixture as the current format writes it, without its hash.
QByteArray fixtureBody()
{
    const QString fileName = QStringLiteral("fixture.dat");
    // QVERIFY expands to a plain return, which does not compile in a function that returns a
    // value; the lambda gives it a void function to leave.
    [&] { QVERIFY(MemoryFile::write(fileName, fixture())); }();
    return contents(fileName).chopped(HashBytes);
}

// The hash covers everything before it, the leading bytes and the version included.
QByteArray withHash(const QByteArray &body)
{
    return body + QCryptographicHash::hash(body, QCryptographicHash::Sha1);
}

/// The same memories as the first version of the format wrote them: no hash.
QByteArray firstVersion(QByteArray body)
{
    // The body is taken by value, so data() detaches this copy and the caller's array keeps its
    // own version. Big-endian is the default byte order of QDataStream.
    qToBigEndian<quint32>(1, body.data() + VersionOffset);
    return body;
}

// The same file is used for each call. Opening it with Truncate matters here, since otherwise a
// short text would keep the tail of a longer one written before.
MemoryFile::ReadResult readBack(const QByteArray &data, ConversationMemories &memories)
{
    const QString fileName = QStringLiteral("damaged.dat");
    writeFile(fileName, data);
    return MemoryFile::read(fileName, memories);
}

} // namespace

class TestConversationMemoryFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bothVersionsRead_data();
    void bothVersionsRead();
    void hugeCountIsRefusedBeforeAllocating_data();
    void hugeCountIsRefusedBeforeAllocating();
    void longTextsAreCutWhileRead();
    void hugeHashedFileIsNotRead();
    void everyBitFlipIsRefused();
    void everyCutIsRefused();
    void onlyInterruptedWritesAreRemoved();
    void writerWritesTheLatestCopy();
    void writerTellsAFailure();

private:
    // The tests name their files without a folder, so these land in the current directory. As a
    // member, this object lives through all the test functions.
    Qiv::Test::TemporaryWorkingDirectory m_workDir;
};

void TestConversationMemoryFile::initTestCase()
{
    // When initTestCase() fails, Qt Test runs none of the test functions, so no file is written
    // outside a valid folder.
    QVERIFY(m_workDir.isValid());
}

void TestConversationMemoryFile::bothVersionsRead_data()
{
    QTest::addColumn<QByteArray>("data");
    // Both rows carry the same memories; they differ in the version number and in the 20 bytes at
    // the end.
    QTest::newRow("hashed") << withHash(fixtureBody());
    QTest::newRow("first version, no hash") << firstVersion(fixtureBody());
}

void TestConversationMemoryFile::bothVersionsRead()
{
    QFETCH(QByteArray, data);
    ConversationMemories read;
    QCOMPARE(readBack(data, read), MemoryFile::ReadResult::Read);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.entries().front().first, Person);
    QVERIFY(read.entries().front().second == fixture().entries().front().second);
}

void TestConversationMemoryFile::hugeCountIsRefusedBeforeAllocating_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<quint32>("value");
    // The offsets follow the order of the stream: eight bytes of mark and version, then the number
    // of people. With this fixture the person's length is at 12, the variables at 12 + 34 = 46,
    // and the last one, the answer's length, at 104.
    const int people = 8;
    const int personLength = people + 4;
    const int variables = personLength + stringBytes(Person);
    const int nameLength = variables + 4;
    const int valueLength = nameLength + stringBytes(Name);
    const int inputs = valueLength + stringBytes(Value);
    const int inputLength = inputs + 4;
    const int answers = inputLength + stringBytes(Input);
    const int answerLength = answers + 4;
    const struct
    {
        const char *name;
        int offset;
    } counts[] = {{"people", people}, {"person's length", personLength}, {"variables", variables},
        {"variable name's length", nameLength}, {"variable value's length", valueLength},
        {"inputs", inputs}, {"input's length", inputLength}, {"answers", answers},
        {"answer's length", answerLength}};
    for (const auto &count : counts) {
        // The first value is close to the largest signed 32-bit number; the second would be -2 if
        // taken as signed. Both are even, so a length is not refused merely for being odd, and
        // neither is 0xffffffff, with which QDataStream marks a null string.
        for (const quint32 value : {quint32(0x7ffffff0), quint32(0xfffffffe)}) {
            QTest::addRow("%s %x", count.name, value) << count.offset << value;
        }
    }
}

void TestConversationMemoryFile::hugeCountIsRefusedBeforeAllocating()
{
    QFETCH(int, offset);
    QFETCH(quint32, value);
    QByteArray body = fixtureBody();
    qToBigEndian<quint32>(value, body.data() + offset);
    // With its hash made right, so that only the bounds can refuse it; a first-version
    // file has no hash at all.
    for (const QByteArray &damaged : {withHash(body), firstVersion(body)}) {
        ConversationMemories read;
        // An entry already there shows that a refused file still leaves the memories empty, and
        // not as they were before the read.
        read.memoryOf(QStringLiteral("before"));
        QCOMPARE(readBack(damaged, read), MemoryFile::ReadResult::Unreadable);
        QCOMPARE(read.size(), 0);
    }
}

void TestConversationMemoryFile::longTextsAreCutWhileRead()
{
    // As an earlier version could write it, before memories were bounded: the texts are
    // cut while read, and no more than a little of each is held.
    const QString longText = QString(100000, QLatin1Char('a')) + QStringLiteral("end");
    QByteArray body;
    QDataStream stream(&body, QIODevice::WriteOnly);
    // Pins the encoding, so that a newer Qt cannot change the bytes the test expects to be read.
    stream.setVersion(QDataStream::Qt_5_15);
    QMap<QString, QString> variables;
    variables.insert(Name, longText);
    // The stream is spelled out by hand to hold a text of 100003 characters. QMap and QStringList
    // each write their count first, which gives the same layout as the offsets used for the huge
    // counts.
    stream << quint32(0x51494d4d) << quint32(2) << quint32(1) << Person << variables
           << QStringList {Input} << QStringList {Answer};
    for (const QByteArray &data : {withHash(body), firstVersion(body)}) {
        ConversationMemories read;
        QCOMPARE(readBack(data, read), MemoryFile::ReadResult::Read);
        const Qiv::Aiml::ConversationMemory &kept = read.entries().front().second;
        const QString cut = Qiv::Aiml::ConversationMemory::bounded(longText);
        // The expected text comes from the same bounded() as the program's, so this line is what
        // holds the limit itself below 5000 characters.
        QVERIFY(cut.size() < 5000);
        // The inputs and answers follow the long text in the stream. They come out right only if
        // the reader passes over the rest of the text it did not keep.
        QCOMPARE(kept.inputHistory, QStringList {Input});
        QCOMPARE(kept.variables.value(Name), cut);
        QCOMPARE(kept.thatHistory, QStringList {Answer});
    }
}

void TestConversationMemoryFile::hugeHashedFileIsNotRead()
{
    // Eight bytes keep the mark and the current version, so the file still presents itself as one
    // that ends in a hash.
    QByteArray header = fixtureBody().left(8);
    writeFile(QStringLiteral("huge.dat"), header);
    // Sparse: a gigabyte that takes no room, and is refused before a byte of it is read.
    QVERIFY(QFile::resize(QStringLiteral("huge.dat"), qint64(1) << 30));
    ConversationMemories read;
    QCOMPARE(
        MemoryFile::read(QStringLiteral("huge.dat"), read), MemoryFile::ReadResult::Unreadable);
    QVERIFY(QFile::remove(QStringLiteral("huge.dat")));
}

void TestConversationMemoryFile::everyBitFlipIsRefused()
{
    // With 124 bytes of body and 20 of hash this makes 144 * 8 = 1152 files. No single flip can
    // turn version 2 into version 1, which would need no hash, because the two numbers differ in
    // two bits.
    const QByteArray whole = withHash(fixtureBody());
    for (int bit = 0; bit < whole.size() * 8; ++bit) {
        QByteArray damaged = whole;
        // Bit 13, for example, is in byte 13 / 8 = 1, under the mask 1 << 5.
        damaged[bit / 8] = char(damaged[bit / 8] ^ (1 << (bit % 8)));
        ConversationMemories read;
        if (readBack(damaged, read) != MemoryFile::ReadResult::Unreadable)
            QFAIL(qPrintable(QStringLiteral("bit %1 flipped reads").arg(bit)));
    }
}

void TestConversationMemoryFile::everyCutIsRefused()
{
    const QByteArray whole = withHash(fixtureBody());
    // The first version has no hash to give a cut away, so there the reader must notice by itself
    // that the data ends too soon. Size 0, an empty file, is refused as well.
    for (const QByteArray &file : {whole, firstVersion(whole.chopped(HashBytes))}) {
        for (int size = 0; size < file.size(); ++size) {
            ConversationMemories read;
            if (readBack(file.left(size), read) != MemoryFile::ReadResult::Unreadable)
                QFAIL(qPrintable(QStringLiteral("cut to %1 bytes reads").arg(size)));
        }
    }
    // The opposite of a cut: one byte too many shifts the last 20 bytes, so they are no longer the
    // hash of what precedes them.
    ConversationMemories read;
    QCOMPARE(readBack(whole + "x", read), MemoryFile::ReadResult::Unreadable);
}

void TestConversationMemoryFile::onlyInterruptedWritesAreRemoved()
{
    const QString fileName = QStringLiteral("memories.dat");
    // An interrupted write is named after the file, then ".saving-" and six characters.
    const QStringList interrupted {fileName + ".saving-Ab12Cd", fileName + ".saving-000000"};
    // Near misses that must stay: the file itself, five characters instead of six, something after
    // the six, other suffixes, and the temporary file of another file.
    const QStringList others {fileName, fileName + ".saving-Ab12C", fileName + ".saving-Ab12Cd.x",
        fileName + ".backup", fileName + ".bak", "other.dat.saving-Ab12Cd"};
    for (const QString &name : interrupted + others)
        writeFile(name, "x");
    MemoryFile::removeInterruptedWrites(fileName);
    for (const QString &name : interrupted)
        QVERIFY2(!QFile::exists(name), qPrintable(name));
    for (const QString &name : others)
        QVERIFY2(QFile::exists(name), qPrintable(name));
}

void TestConversationMemoryFile::writerWritesTheLatestCopy()
{
    const QString fileName = QStringLiteral("written.dat");
    ConversationMemories memories;
    {
        // No callback is given here; the result is taken from waitForWritten(). The block ends the
        // writer's life before the file is read.
        ConversationMemoryFileWriter writer(fileName, nullptr);
        for (int i = 0; i < 50; ++i) {
            memories.memoryOf(QString::number(i)).inputHistory = QStringList {Input};
            writer.write(memories.entries());
        }
        // Changed after it was given: the copy written keeps what it was given.
        memories.memoryOf(QStringLiteral("49")).inputHistory[0] = QStringLiteral("changed");
        QVERIFY(writer.waitForWritten());
    }
    ConversationMemories read;
    QCOMPARE(MemoryFile::read(fileName, read), MemoryFile::ReadResult::Read);
    QCOMPARE(read.size(), 50);
    // The person spoken to last comes first among the entries, so the front is "49", although it
    // was added after the others.
    QCOMPARE(read.entries().front().first, QStringLiteral("49"));
    QCOMPARE(read.entries().front().second.inputHistory, QStringList {Input});
}

void TestConversationMemoryFile::writerTellsAFailure()
{
    // Declared before the writer and so destroyed after it: the callback's reference stays valid
    // for as long as the writer may use it. Being atomic, it may be counted up from another
    // thread.
    std::atomic<int> failures {0};
    ConversationMemoryFileWriter writer(
        QStringLiteral("no-such-folder/written.dat"), [&failures] { ++failures; });
    writer.write(fixture().entries());
    QVERIFY(!writer.waitForWritten());
    // The callback must have run by the time waitForWritten() returns, and once for one failed
    // write.
    QCOMPARE(failures.load(), 1);
    // The writer does not create a folder that is missing.
    QVERIFY(!QFile::exists(QStringLiteral("no-such-folder")));
}

// Runs the tests with a QCoreApplication and no display. The moc file is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestConversationMemoryFile)
#include "tst_conversationmemoryfile.moc"
