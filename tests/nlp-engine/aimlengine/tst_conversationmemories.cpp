// The bounds of the conversation memories: what one person's memory keeps when it
// grows too large, and who is forgotten when all of them together do.

#include "nlp-engine/aimlengine/conversationmemories.h"

#include "nlp-engine/aimlengine/conversationmemoryfile.h"
#include "nlp-engine/aimlparser/aimlconstants.h"
#include "support/temporaryworkingdirectory.h"

#include <QtTest>

using Qiv::Aiml::ConversationMemory;
using Qiv::Nlp::ConversationMemories;
namespace AimlConstants = Qiv::Aiml::AimlConstants;

namespace {

// Entry i depends only on its index, prefix and length, so a shorter list is the start of a longer
// one, which lets the tests check a cut history with mid(0, n). For example, texts(2, 10, "input")
// gives "input0xxxx" and "input1xxxx". Text already longer than `length` is left whole.
QStringList texts(int count, int length, const QString &prefix)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append((prefix + QString::number(i)).leftJustified(length, QLatin1Char('x')));
    return list;
}

/// What the memories hold, counted afresh.
qint64 countedBytes(const ConversationMemories &memories)
{
    qint64 bytes = 0;
    for (const ConversationMemories::Entry &entry : memories.entries())
        bytes += ConversationMemories::bytesOf(entry.second);
    return bytes;
}

/// A memory of about `bytes`, in one variable.
ConversationMemory memoryOfAbout(qint64 bytes)
{
    ConversationMemory memory;
    memory.variables.insert(QStringLiteral("v"), QString(int(bytes / 2), QLatin1Char('v')));
    return memory;
}

} // namespace

class TestConversationMemories : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // per row.
    void cutMemoryKeepsWhatMatters_data();
    void cutMemoryKeepsWhatMatters();
    void leastRecentAreForgottenWhenAllTogetherAreTooLarge();
    void readingCutsAnEarlierVersionsMemories();

private:
    // As a member it lasts from before the first test until after the last; the reading test
    // writes its file under a relative name.
    Qiv::Test::TemporaryWorkingDirectory m_directory;
};

void TestConversationMemories::cutMemoryKeepsWhatMatters_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("entryLength");
    QTest::addColumn<QVariantMap>("variables");
    QTest::addColumn<int>("keptInputs");
    QTest::addColumn<int>("keptAnswers");
    // Names are listed in sorted order, because they are compared with the map's keys() as a list.
    QTest::addColumn<QStringList>("keptVariables");

    const QVariantMap name {{"name", "Ana"}};
    const int bound = AimlConstants::MaxHistory;
    QTest::newRow("small: nothing changes") << 3 << 10 << name << 3 << 3 << QStringList {"name"};
    QTest::newRow("short histories cut to their count")
        << bound + 5 << 10 << name << bound << bound << QStringList {"name"};
    // Each entry costs about 4 KB: four of them and the name fit in 16 KB.
    QTest::newRow("long exchanges: the oldest go first")
        << bound << 2000 << name << 2 << 2 << QStringList {"name"};
    // At two bytes a character these values take about 8000, 6000 and 5000 bytes, 19000 together
    // and over 16 KB even with the history gone. Dropping "story" alone leaves about 11000, so the
    // other three variables stay.
    const QVariantMap captures {{"name", "Ana"}, {"story", QString(4000, 's')},
        {"notes", QString(3000, 'n')}, {"hobby", QString(2500, 'h')}};
    QTest::newRow("long values: the longest go first, after the history")
        << 1 << 10 << captures << 0 << 1 << QStringList {"hobby", "name", "notes"};
    // The answer alone takes about 18000 bytes, so the input and the variable are dropped too and
    // the memory still exceeds the bound.
    QTest::newRow("the latest answer stays, even alone too large")
        << 1 << 9000 << name << 0 << 1 << QStringList();
}

void TestConversationMemories::cutMemoryKeepsWhatMatters()
{
    QFETCH(int, entries);
    QFETCH(int, entryLength);
    QFETCH(QVariantMap, variables);
    ConversationMemory memory;
    memory.inputHistory = texts(entries, entryLength, QStringLiteral("input"));
    memory.thatHistory = texts(entries, entryLength, QStringLiteral("answer"));
    for (auto variable = variables.cbegin(); variable != variables.cend(); ++variable)
        memory.variables.insert(variable.key(), variable.value().toString());

    // Cuts the memory in place and returns its size after the cut, not before.
    const qint64 bytes = ConversationMemories::cutMemory(memory);

    QCOMPARE(bytes, ConversationMemories::bytesOf(memory));
    QTEST(int(memory.inputHistory.size()), "keptInputs");
    QTEST(int(memory.thatHistory.size()), "keptAnswers");
    QTEST(QStringList(memory.variables.keys()), "keptVariables");
    // The newest entries are the ones kept.
    const QStringList inputs = texts(entries, entryLength, QStringLiteral("input"));
    QCOMPARE(memory.inputHistory, inputs.mid(0, memory.inputHistory.size()));
    // Index 0 is the newest entry, so this is the answer that has to survive every cut.
    QCOMPARE(memory.thatHistory.first(), texts(1, entryLength, QStringLiteral("answer")).first());
    // The bound may be exceeded only when nothing but the latest answer is left to drop.
    if (memory.thatHistory.size() > 1 || !memory.variables.isEmpty())
        QVERIFY(bytes <= ConversationMemories::MaxPersonBytes);
}

void TestConversationMemories::leastRecentAreForgottenWhenAllTogetherAreTooLarge()
{
    // Must stay below the bound for one person: were it cut, the number that fit, worked out from
    // its uncut size, would be wrong.
    const ConversationMemory large = memoryOfAbout(ConversationMemories::MaxPersonBytes - 1024);
    const int fitting
        = int(ConversationMemories::MaxTotalBytes / ConversationMemories::bytesOf(large));
    ConversationMemories memories;
    // One exchange: memoryOf makes the person the most recent, the memory is changed through the
    // reference, and fitToBounds then recounts it and forgets others if needed. A failed QVERIFY
    // in here leaves only the lambda, but the test is still marked as failed.
    const auto speak = [&memories, &large](int person) {
        const QString name = QString::number(person);
        memories.memoryOf(name) = large;
        memories.fitToBounds(name);
        QVERIFY(memories.totalBytes() <= ConversationMemories::MaxTotalBytes);
    };
    for (int person = 0; person < fitting + 10; ++person)
        speak(person);

    // People 0 to fitting + 9 have spoken, ten too many, so 0 to 9 are gone and 10 is now the
    // oldest.
    QCOMPARE(memories.size(), fitting);
    QCOMPARE(memories.totalBytes(), countedBytes(memories));
    QVERIFY(!memories.contains(QStringLiteral("9")));
    QVERIFY(memories.contains(QStringLiteral("10")));
    QCOMPARE(memories.entries().front().first, QString::number(fitting + 9));
    // Heard from again, the oldest stays; the next oldest goes in its place.
    memories.memoryOf(QStringLiteral("10"));
    speak(fitting + 10);
    QVERIFY(memories.contains(QStringLiteral("10")));
    QVERIFY(!memories.contains(QStringLiteral("11")));

    // A memory that grows is counted again, and one that is forgotten no longer counts.
    ConversationMemory &grown = memories.memoryOf(QStringLiteral("12"));
    // Drops the large variable, so that the histories alone decide what is cut.
    grown = ConversationMemory();
    // Each entry takes about 8000 bytes, so two fit in 16 KB and a third does not.
    grown.inputHistory = texts(AimlConstants::MaxHistory, 4000, QStringLiteral("input"));
    memories.fitToBounds(QStringLiteral("12"));
    QVERIFY(memories.contains(QStringLiteral("12")));
    QCOMPARE(grown.inputHistory.size(), 2);
    QCOMPARE(memories.totalBytes(), countedBytes(memories));
    // Ends the life of the entry `grown` refers to, so the reference must not be used from here
    // on.
    memories.forget(QStringLiteral("12"));
    QCOMPARE(memories.totalBytes(), countedBytes(memories));
    memories.clear();
    QCOMPARE(memories.totalBytes(), 0);
}

void TestConversationMemories::readingCutsAnEarlierVersionsMemories()
{
    // An earlier version kept fifty entries per history and had no bound in bytes.
    const int earlierHistory = 50;
    const int people = 20;
    ConversationMemories written;
    // Counts down so that person 0 is touched last and comes first in entries(), giving the order
    // 0, 1, 2 and so on that is checked after reading. fitToBounds is left out on purpose: it
    // would cut the histories before they are written.
    for (int person = people - 1; person >= 0; --person) {
        ConversationMemory &memory = written.memoryOf(QString::number(person));
        memory.inputHistory = texts(earlierHistory, 20, QStringLiteral("input"));
        memory.thatHistory = texts(earlierHistory, 20, QStringLiteral("answer"));
        memory.variables.insert(QStringLiteral("name"), QString::number(person));
    }
    const QString fileName = QStringLiteral("memories.dat");
    QVERIFY(Qiv::Nlp::ConversationMemoryFile::write(fileName, written));

    ConversationMemories read;
    QCOMPARE(Qiv::Nlp::ConversationMemoryFile::read(fileName, read),
        Qiv::Nlp::ConversationMemoryFile::ReadResult::Read);
    QCOMPARE(read.size(), people);
    QCOMPARE(read.totalBytes(), countedBytes(read));
    int person = 0;
    // Checks that order, names and variables survive the file, and that each history is cut to its
    // newest MaxHistory entries.
    for (const ConversationMemories::Entry &entry : read.entries()) {
        QCOMPARE(entry.first, QString::number(person++));
        QCOMPARE(entry.second.variables.value(QStringLiteral("name")), entry.first);
        QCOMPARE(entry.second.inputHistory,
            texts(earlierHistory, 20, QStringLiteral("input")).mid(0, AimlConstants::MaxHistory));
        QCOMPARE(entry.second.thatHistory.size(), AimlConstants::MaxHistory);
    }

    // Read most recent first, the people beyond the total are the least recent.
    const ConversationMemory large = memoryOfAbout(ConversationMemories::MaxPersonBytes - 1024);
    const int fitting
        = int(ConversationMemories::MaxTotalBytes / ConversationMemories::bytesOf(large));
    ConversationMemories full;
    // appendOldest puts each person behind those already held, so once the total is reached the
    // newcomers are left out, whereas fitToBounds drops those who spoke longest ago. People must
    // therefore be appended most recent first.
    for (int person = 0; person < fitting + 10; ++person)
        full.appendOldest(QString::number(person), large);
    QCOMPARE(full.size(), fitting);
    QVERIFY(full.totalBytes() <= ConversationMemories::MaxTotalBytes);
    QVERIFY(full.contains(QString::number(fitting - 1)));
    QVERIFY(!full.contains(QString::number(fitting)));
}

QTEST_GUILESS_MAIN(TestConversationMemories)
#include "tst_conversationmemories.moc"
