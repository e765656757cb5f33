// A log file kept within a size by moving it aside: what each file holds, how many are
// kept, and that nothing written is lost until it is the oldest.

#include "nlp-engine/aimlengine/rotatinglogfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Qiv::Nlp::RotatingLogFile;

namespace {

// A missing file reads as empty, so a test that cares about the difference must ask
// QFile::exists() too.
QByteArray contentsOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRotatingLogFile : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheNewestWithinTheBound_data();
    void keepsTheNewestWithinTheBound();
    void openingEmptiesTheFileAndKeepsTheOnesMovedAside();
};

void TestRotatingLogFile::keepsTheNewestWithinTheBound_data()
{
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<int>("keptFiles");
    QTest::addColumn<QList<int>>("writeSizes");

    // Four lines of 7 bytes make 28, and a fifth would make 35, past the bound of 30. Forty lines
    // thus fill ten files; with two kept, the last twelve lines remain.
    QList<int> lines;
    for (int i = 0; i < 40; ++i)
        lines.append(7);
    QTest::newRow("lines, two kept") << 30 << 2 << lines;
    QTest::newRow("lines, none kept") << 30 << 0 << lines;
    // Splits into 10, 30, 30 and 5: a file may be exactly full, and the next write starts another.
    // With two kept, the first 10 bytes are gone.
    QTest::newRow("a write exactly the bound") << 30 << 2 << QList<int> {10, 30, 30, 5};
    // Splits into 10, 75, 10 + 10 + 10, 40 and 1. The 75 bytes are neither cut nor joined by
    // others, and with three kept they are the oldest left.
    QTest::newRow("a write past the bound has a file alone")
        << 30 << 3 << QList<int> {10, 75, 10, 10, 10, 40, 1};
}

void TestRotatingLogFile::keepsTheNewestWithinTheBound()
{
    QFETCH(int, maxBytes);
    QFETCH(int, keptFiles);
    QFETCH(QList<int>, writeSizes);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString logName = directory.filePath(QStringLiteral("trace.log"));
    RotatingLogFile log(logName, maxBytes, keptFiles);
    QVERIFY(log.open(QIODevice::WriteOnly));
    QList<QByteArray> writes;
    for (int i = 0; i < writeSizes.size(); ++i) {
        // Each write has its own letter, so a lost or misplaced one shows in the contents; the
        // letters repeat after 26 writes.
        const QByteArray write(writeSizes.at(i), char('a' + i % 26));
        QCOMPARE(log.write(write), qint64(write.size()));
        // On disk at once: a reader of the file sees every write that returned.
        QVERIFY(contentsOf(logName).endsWith(write));
        writes.append(write);
    }

    // Each file is started afresh by the write that would take it past the bound.
    QList<QByteArray> expected {QByteArray()};
    for (const QByteArray &write : writes) {
        // A write larger than the bound goes into a file that is still empty without starting
        // another, so no empty file is ever moved aside.
        if (!expected.last().isEmpty() && expected.last().size() + write.size() > maxBytes)
            expected.append(QByteArray());
        expected.last() += write;
    }
    // Taking the newest part off leaves the moved ones in order, so that index 1 below is the most
    // recent of them.
    QCOMPARE(contentsOf(logName), expected.takeLast());
    for (int index = 1; index <= keptFiles; ++index) {
        QCOMPARE(QFile::exists(log.keptFileName(index)), !expected.isEmpty());
        QCOMPARE(contentsOf(log.keptFileName(index)),
            expected.isEmpty() ? QByteArray() : expected.takeLast());
    }
    // One index past the last kept, and index 0, must name no file on disk.
    QVERIFY(!QFile::exists(log.keptFileName(keptFiles + 1)));
    QVERIFY(!QFile::exists(log.keptFileName(0)));
}

void TestRotatingLogFile::openingEmptiesTheFileAndKeepsTheOnesMovedAside()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString logName = directory.filePath(QStringLiteral("trace.log"));
    {
        RotatingLogFile log(logName, 10, 1);
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("0123456789");
        // The first write fills the file to its bound, so this one moves it aside and starts
        // afresh with "abc".
        log.write("abc");
        // A log that is already open refuses to be opened again.
        QVERIFY(!log.open(QIODevice::WriteOnly));
    }
    RotatingLogFile log(logName, 10, 1);
    // Only writing is supported; the refusal must leave the log fit for the proper open that
    // follows.
    QVERIFY(!log.open(QIODevice::ReadWrite));
    QVERIFY(log.open(QIODevice::WriteOnly));
    QCOMPARE(contentsOf(logName), QByteArray());
    // Opening throws away "abc" and does not move it aside, or it would have taken the place of
    // the older file, the only one kept.
    QCOMPARE(contentsOf(log.keptFileName(1)), QByteArray("0123456789"));
    log.write("new");
    QCOMPARE(contentsOf(logName), QByteArray("new"));
}

QTEST_GUILESS_MAIN(TestRotatingLogFile)
#include "tst_rotatinglogfile.moc"
