// The conversation log on real files: appending through write faults without losing or
// reordering a line, and reading damaged logs whole, by both of its readers.

#include "back-end/conversation.h"
#include "back-end/conversationlog.h"
#include "back-end/conversationlogscanner.h"
#include "support/limitedspace.h"
#include "support/temporaryworkingdirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using Qiv::BE::Conversation;
using Qiv::BE::ConversationLog;
using Qiv::BE::ConversationLogScanner;

namespace {

const QString LogName = QStringLiteral("chat_conversations.log");

// The same i gives the same line, without a line break. Entry 7 is dated 2 March (7 % 3 = 1) at
// 10:00:07, comes from ana3@x and has false as its last field.
QString entryLine(int i)
{
    return Conversation::Entry(QDateTime(QDate(2026, 3, 1 + i % 3), QTime(10, 0).addSecs(i)),
        QStringLiteral("ana%1@x").arg(i % 4), QStringLiteral("Default"),
        QStringLiteral("mensaje %1, ¿qué tal?").arg(i), QStringLiteral("respuesta %1").arg(i),
        i % 2 == 0)
        .toString();
}

// The range is half open and each line ends in a line break, so neighbouring ranges join without a
// gap: entryLines(0, 2) + entryLines(2, 3) equals entryLines(0, 3).
QByteArray entryLines(int from, int to)
{
    QByteArray bytes;
    for (int i = from; i < to; ++i)
        bytes += entryLine(i).toUtf8() + '\n';
    return bytes;
}

// A file that cannot be opened reads as empty, so an expected text also proves that the file is
// there.
QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    // The destructor closes the file, so the bytes are written out before the caller opens it. A
    // failed check returns from this helper only; the calling test is marked failed but goes on.
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

/// The messages of the log's entries as the history reads them: on the scanner's
/// thread, then each conversation's entries from the file.
QStringList scannedMessages(const QString &fileName)
{
    ConversationLogScanner scanner;
    QList<Qiv::BE::LoggedConversation> found;
    // No receiver object is given, so the lambda runs in whichever thread emits the signal; found
    // must outlive the scanner's work.
    QObject::connect(&scanner, &ConversationLogScanner::conversationsFound,
        [&found](const Qiv::BE::LoggedConversations &part) { found += part.toList(); });
    QSignalSpy finished(&scanner, &ConversationLogScanner::finished);
    scanner.start(fileName);
    // QVERIFY cannot be used in a function that returns a value, so faults come back as a text
    // that no entry has, and the caller's comparison shows it.
    if (!finished.wait(10000))
        return {QStringLiteral("<scan did not finish>")};
    QCoreApplication::processEvents();
    QStringList messages;
    for (const Qiv::BE::LoggedConversation &conversation : found) {
        const QList<Conversation::Entry> entries
            = ConversationLogScanner::readEntries(fileName, conversation.lines);
        // The lines reported for a conversation must lead back to the same sender when they are
        // read from the file again.
        if (entries.isEmpty() || entries.first().from != conversation.first.from)
            return {QStringLiteral("<conversation read back wrong>")};
        for (const Conversation::Entry &entry : entries)
            messages << entry.msg;
    }
    // Entries arrive grouped by conversation, not in file order. Sorting here and in messagesOf()
    // makes the two lists comparable.
    messages.sort();
    return messages;
}

QStringList messagesOf(const QList<Conversation::Entry> &entries)
{
    QStringList messages;
    for (const Conversation::Entry &entry : entries)
        messages << entry.msg;
    messages.sort();
    return messages;
}

} // namespace

class TestConversationLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linesThatCannotBeWrittenWaitInOrder_data();
    void linesThatCannotBeWrittenWaitInOrder();
    void waitingLinesSurviveAnExit_data();
    void waitingLinesSurviveAnExit();
    void keptLineCutByAKillIsLeftOut();
    void removedLogIsCreatedAgain();
    void lineAfterACutOneStartsALineOfItsOwn();
    void damagedLogIsReadWhole_data();
    void damagedLogIsReadWhole();
    void scannerReportsOnlyWhatWasWrittenBeforeItStarted();

private:
    // Made anew by init() and dropped by cleanup(), which Qt Test also calls after a failed test,
    // so no log or side file reaches the next test.
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
};

void TestConversationLog::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
}

void TestConversationLog::cleanup()
{
    m_workDir.reset();
}

void TestConversationLog::linesThatCannotBeWrittenWaitInOrder_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("full disk") << "full";
    QTest::newRow("nearly full disk") << "nearly full";
    QTest::newRow("read-only directory") << "read-only";
    QTest::newRow("directory in the log's place") << "directory";
}

void TestConversationLog::linesThatCannotBeWrittenWaitInOrder()
{
    QFETCH(QString, fault);
    QVERIFY(QDir().mkdir(QStringLiteral("disk")));
    Qiv::Test::LimitedSpace space(m_workDir->filePath(QStringLiteral("disk")));
    ConversationLog log(LogName);
    QSignalSpy states(&log, &ConversationLog::stateChanged);
    // Written while there is still room, so that the file has a known content to compare after the
    // failed appends.
    QVERIFY(log.append(entryLine(0)));

    if (fault == QLatin1String("full")) {
        space.leaveFree(0);
    } else if (fault == QLatin1String("nearly full")) {
        space.leaveFree(10000);
    } else if (fault == QLatin1String("read-only")) {
        if (!space.makeReadOnly())
            QSKIP("root without a file system of its own ignores permissions");
    } else {
        // A directory under the log's name cannot be opened for writing as a file. The real log
        // waits under another name until the fault ends.
        QVERIFY(QFile::rename(LogName, QStringLiteral("kept.log")));
        QVERIFY(QDir().mkdir(LogName));
    }
    // Lines longer than a page of the file system, half of which fits where space is short.
    const QString longText(20000, QLatin1Char('x'));
    // False means not written yet, not lost: the line joins those counted by pendingLineCount().
    QVERIFY(!log.append(entryLine(1) + longText));
    QVERIFY(!log.append(entryLine(2) + longText));
    QCOMPARE(log.state(), ConversationLog::Failing);
    QCOMPARE(log.pendingLineCount(), 2);
    // The signal marks a change of state, not each failure: the second failed append adds none,
    // and neither did the first successful one.
    QCOMPARE(states.size(), 1);
    if (fault != QLatin1String("directory"))
        QCOMPARE(readFile(LogName), entryLine(0).toUtf8() + '\n'); // no line cut short
    QVERIFY(!log.retry());

    space.release();
    if (fault == QLatin1String("directory")) {
        // rmdir() removes only an empty directory, so this also shows that the log put nothing
        // into it.
        QVERIFY(QDir().rmdir(LogName));
        QVERIFY(QFile::rename(QStringLiteral("kept.log"), LogName));
    }
    QVERIFY(log.append(entryLine(3)));
    QCOMPARE(log.state(), ConversationLog::Writable);
    QCOMPARE(log.pendingLineCount(), 0);
    QCOMPARE(states.size(), 2);
    QCOMPARE(readFile(LogName),
        (entryLine(0) + '\n' + entryLine(1) + longText + '\n' + entryLine(2) + longText + '\n'
            + entryLine(3) + '\n')
            .toUtf8());
}

void TestConversationLog::waitingLinesSurviveAnExit_data()
{
    QTest::addColumn<bool>("spaceReturnsFirst");
    QTest::newRow("still full at the exit") << false;
    // Written to the log before the exit: the next start must not write them again.
    QTest::newRow("space back before the exit") << true;
}

void TestConversationLog::waitingLinesSurviveAnExit()
{
    QFETCH(bool, spaceReturnsFirst);
    QVERIFY(QDir().mkdir(QStringLiteral("disk")));
    Qiv::Test::LimitedSpace space(m_workDir->filePath(QStringLiteral("disk")));
    const QString kept = ConversationLog::keptLinesName(LogName);
    // Longer than a page of the file system: none fits in what a full disk leaves.
    const QString longText(20000, QLatin1Char('x'));
    QByteArray expected = entryLines(0, 1);
    {
        // The end of this block destroys the log and plays the part of the program's exit.
        ConversationLog log(LogName);
        // create() lays out the file for kept lines at its full size while there is room. It has
        // to run before the disk fills up, as the lines that wait later are stored in that space.
        QVERIFY(log.create());
        QCOMPARE(QFileInfo(kept).size(), ConversationLog::KeptLinesBytes);
        QVERIFY(log.append(entryLine(0)));
        space.leaveFree(0);
        for (int i = 1; i < 4; ++i) {
            QVERIFY(!log.append(entryLine(i) + longText));
            expected += (entryLine(i) + longText).toUtf8() + '\n';
        }
        // The waiting lines go to the log here, and the disk is full again when the log is
        // destroyed.
        if (spaceReturnsFirst) {
            space.release();
            QVERIFY(log.retry());
            space.leaveFree(0);
        }
    }
    space.release();
    // Only entry 0 reached the log; the other three exist in the kept file alone.
    if (!spaceReturnsFirst)
        QCOMPARE(readFile(LogName), entryLines(0, 1));
    // The first start may move kept lines into the log, the second must find none left. Without
    // the second, lines written twice would go unnoticed.
    for (int start = 0; start < 2; ++start) {
        ConversationLog log(LogName);
        QVERIFY(log.create());
        QCOMPARE(log.state(), ConversationLog::Writable);
        QCOMPARE(readFile(LogName), expected);
    }
    // Once its lines are in the log, the kept file starts with a NUL instead of an entry. A
    // missing file would fail here too.
    QVERIFY(readFile(kept).startsWith('\0'));
}

void TestConversationLog::keptLineCutByAKillIsLeftOut()
{
    // Two whole lines and the first 30 bytes of a third, which has no line break. Only lines that
    // end in one are taken over.
    writeFile(
        ConversationLog::keptLinesName(LogName), entryLines(0, 2) + entryLines(2, 3).left(30));
    ConversationLog log(LogName);
    QVERIFY(log.create());
    QCOMPARE(readFile(LogName), entryLines(0, 2));
    QVERIFY(log.append(entryLine(3)));
    QCOMPARE(readFile(LogName), entryLines(0, 2) + entryLines(3, 4));
}

void TestConversationLog::removedLogIsCreatedAgain()
{
    ConversationLog log(LogName);
    QVERIFY(log.append(entryLine(0)));
    QVERIFY(QFile::remove(LogName));
    // The log must notice that its file is gone; on Unix, writing on through an old handle would
    // put the line into the deleted file.
    QVERIFY(log.append(entryLine(1)));
    QCOMPARE(readFile(LogName), entryLine(1).toUtf8() + '\n');
}

void TestConversationLog::lineAfterACutOneStartsALineOfItsOwn()
{
    // Takes off the last line break and the four bytes before it.
    const QByteArray cut = entryLines(0, 2).chopped(5);
    writeFile(LogName, cut);
    ConversationLog log(LogName);
    // The log ends the cut line with a line break first; otherwise entry 2 would run into entry 1
    // and both would be read as one. The cut entry still counts as an entry, hence three below.
    QVERIFY(log.append(entryLine(2)));
    QCOMPARE(readFile(LogName), cut + '\n' + entryLine(2).toUtf8() + '\n');
    QCOMPARE(Conversation::fromLog(readFile(LogName)).entries().size(), 3);
}

void TestConversationLog::damagedLogIsReadWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entries");

    const QByteArray first = entryLines(0, 50);
    const QByteArray second = entryLines(50, 100);
    QTest::newRow("whole") << first + second << 100;
    QTest::newRow("NUL after entry 50 of 100") << first + '\0' + second << 100;
    // The length is given because the constructor would otherwise stop at the NUL: ten characters
    // and the NUL make 11. The fragment has no line break, so it runs straight into entry 50,
    // which must still be found.
    QTest::newRow("NUL inside a line") << first + QByteArray("10-03-26 1\0", 11) + second << 100;
    // As a crash leaves a file whose size was extended before its data was written.
    QTest::newRow("NUL-filled tail, then more entries")
        << first + QByteArray(8192, '\0') + second << 100;
    QTest::newRow("NUL-filled tail at the end") << first + QByteArray(8192, '\0') << 50;
    // The comma limits each replacement to one entry, 7 but not 70. FF and FE never occur in
    // UTF-8, and C3 needs a second byte that does not follow here.
    QByteArray invalid = first + second;
    invalid.replace("mensaje 7,", "mensaje \xff\xfe 7,");
    invalid.replace("mensaje 60,", "mensaje \xc3 60,");
    QTest::newRow("invalid UTF-8") << invalid << 100;
    // Unlike the cut of 5 bytes in the test above, 30 bytes take so much of entry 99 that it no
    // longer counts.
    QTest::newRow("cut last line") << first + second.chopped(30) << 99;
    QTest::newRow("lines that are not entries")
        << first + "basura\n01-02-12 10:00:01 ERROR: No evasives found!\n\n" + second << 100;
}

void TestConversationLog::damagedLogIsReadWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, entries);

    const QList<Conversation::Entry> read = Conversation::fromLog(bytes).entries();
    QCOMPARE(read.size(), entries);
    QCOMPARE(read.first().msg, QStringLiteral("mensaje 0, ¿qué tal?"));
    // Only the start is compared, as the row with invalid UTF-8 changes what follows it in entry
    // 7.
    QVERIFY(read.at(7).msg.startsWith(QStringLiteral("mensaje ")));

    // The same bytes now go through the file and the scanner, which must find exactly the entries
    // that fromLog() found in memory.
    writeFile(LogName, bytes);
    QCOMPARE(scannedMessages(LogName), messagesOf(read));
}

void TestConversationLog::scannerReportsOnlyWhatWasWrittenBeforeItStarted()
{
    writeFile(LogName, entryLines(0, 10));
    ConversationLogScanner scanner;
    int reported = 0;
    connect(&scanner, &ConversationLogScanner::conversationsFound,
        [&reported](const Qiv::BE::LoggedConversations &part) {
            // Each element of lines stands for one entry, so the sum counts entries whatever their
            // grouping into conversations or parts.
            for (const auto &conversation : part)
                reported += conversation.lines.size();
        });
    QSignalSpy finished(&scanner, &ConversationLogScanner::finished);
    scanner.start(LogName);
    // Appended while the scan may run: the window gets such entries as they are made.
    ConversationLog(LogName).append(entryLine(10));
    QVERIFY(finished.wait(10000));
    // Handles what is still queued, so that a late report of entry 10 would raise the count to 11
    // and be caught.
    QCoreApplication::processEvents();
    QCOMPARE(reported, 10);
    QVERIFY(scanner.isFinished());
}

QTEST_GUILESS_MAIN(TestConversationLog)
#include "tst_conversationlog.moc"
