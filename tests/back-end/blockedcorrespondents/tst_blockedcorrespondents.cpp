// The list of correspondents the bot does not answer, as kept in its file.

#include "back-end/blockedcorrespondents.h"

#include "support/temporaryworkingdirectory.h"

#include <QFile>
#include <QTest>

using Qiv::BE::BlockedCorrespondents;

namespace {

// A relative name, so it is looked up in the current folder, which init() replaces before a test
// runs.
const QString FileName = QStringLiteral("blocked.txt");

void writeFile(const QByteArray &bytes)
{
    // WriteOnly truncates an earlier file, and the QFile closes on return, so the bytes are on
    // disk before the list reads them.
    QFile file(FileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace

class TestBlockedCorrespondents : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listReadsBackAsWritten();
    void fileIsReadLineByLine();
    void missingFileBlocksNobody();
    void unreadableFileKeepsTheList_data();
    void unreadableFileKeepsTheList();
    void blockingIsBounded();

private:
    // Rebuilt around each test and each data row, so no list file carries over from one to the
    // next.
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
};

void TestBlockedCorrespondents::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
}

void TestBlockedCorrespondents::cleanup()
{
    m_workDir.reset();
}

void TestBlockedCorrespondents::listReadsBackAsWritten()
{
    BlockedCorrespondents written;
    for (const QString &name : {QStringLiteral("ana@example.org"), QStringLiteral("web:7f3a"),
             QStringLiteral("ñandú@ejemplo.es")})
        QVERIFY(written.block(name));
    QString error;
    QVERIFY2(written.write(FileName, &error), qPrintable(error));
    BlockedCorrespondents read;
    QVERIFY2(read.read(FileName, &error), qPrintable(error));
    QCOMPARE(read.all(), written.all());
    QVERIFY(read.contains(QStringLiteral("web:7f3a")));
    QVERIFY(read.contains(QStringLiteral("ñandú@ejemplo.es")));

    // Now the other way round: "written" still holds three names when it reads a file of two, so
    // reading has to replace the list and not merge into it.
    read.unblock(QStringLiteral("web:7f3a"));
    QVERIFY(read.write(FileName, &error));
    QVERIFY(written.read(FileName, &error));
    QVERIFY(!written.contains(QStringLiteral("web:7f3a")));
    QVERIFY(written.contains(QStringLiteral("ana@example.org")));
}

void TestBlockedCorrespondents::fileIsReadLineByLine()
{
    // Only two lines survive. The comment, the blank line and the name one character over
    // MaxLength are skipped without failing the read, the spaces and the carriage return around
    // the first address are trimmed, and the last line counts although no newline ends it.
    writeFile("# a comment\n  ana@example.org \r\n\n"
        + QByteArray(BlockedCorrespondents::MaxLength + 1, 'x') + "\nweb:1");
    BlockedCorrespondents read;
    QString error;
    QVERIFY2(read.read(FileName, &error), qPrintable(error));
    QCOMPARE(read.all(), QStringList({"ana@example.org", "web:1"}));
}

void TestBlockedCorrespondents::missingFileBlocksNobody()
{
    BlockedCorrespondents list;
    // The name blocked beforehand shows that a missing file is a successful read which empties the
    // list.
    QVERIFY(list.block(QStringLiteral("ana@example.org")));
    QString error;
    QVERIFY(list.read(FileName, &error));
    QVERIFY(list.all().isEmpty());
}

void TestBlockedCorrespondents::unreadableFileKeepsTheList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Only newlines, so there is no name to object to and the size alone causes the refusal.
    QTest::newRow("too large") << QByteArray(BlockedCorrespondents::MaxFileSize + 1, '\n');
    QByteArray many;
    // The bound is inclusive, which gives MaxCount + 1 names, one more than allowed.
    for (int i = 0; i <= BlockedCorrespondents::MaxCount; ++i)
        many += "web:" + QByteArray::number(i) + '\n';
    QTest::newRow("too many") << many;
}

void TestBlockedCorrespondents::unreadableFileKeepsTheList()
{
    QFETCH(QByteArray, bytes);
    writeFile(bytes);
    BlockedCorrespondents list;
    QVERIFY(list.block(QStringLiteral("ana@example.org")));
    QString error;
    QVERIFY(!list.read(FileName, &error));
    QVERIFY(error.contains(FileName));
    // A refused read must leave the earlier list as it was, unlike a missing file, which clears
    // it.
    QCOMPARE(list.all(), QStringList({"ana@example.org"}));
}

void TestBlockedCorrespondents::blockingIsBounded()
{
    BlockedCorrespondents list;
    QVERIFY(!list.block(QStringLiteral("  ")));
    // It would read back as a comment.
    QVERIFY(!list.block(QStringLiteral("#ana@example.org")));
    QVERIFY(!list.block(QString(BlockedCorrespondents::MaxLength + 1, 'x')));
    for (int i = 0; i < BlockedCorrespondents::MaxCount; ++i)
        QVERIFY(list.block(QStringLiteral("web:%1").arg(i)));
    QVERIFY(!list.block(QStringLiteral("ana@example.org")));
    // "web:0" is in the full list already, so blocking it again succeeds without adding an entry,
    // whereas a new name is refused.
    QVERIFY(list.block(QStringLiteral("web:0")));
    QCOMPARE(list.all().size(), int(BlockedCorrespondents::MaxCount));
}

QTEST_MAIN(TestBlockedCorrespondents)
#include "tst_blockedcorrespondents.moc"
