/*
 * Decodes the same record bytes in two ways, with RuleRecordReader on a seekable buffer and with
 * the QDataStream operator on a device that cannot seek, and requires equal trees even when the
 * bytes are truncated or damaged. The stream's tree serves as the expected value, so the rows
 * carry only bytes and no result. A second test reads two records and a marker in a row, which
 * shows that the stream stops exactly behind each record. Both tests end in compareTrees(), which
 * walks the two trees in step.
 */
#include "back-end/rule/rule.h"
#include "back-end/rule/rulerecordreader.h"

#include <QBuffer>
#include <QDataStream>
#include <QtTest>

#include <cstring>
#include <memory>

using Qiv::BE::Rule;
using Qiv::BE::RuleRecordReader;

namespace {

QByteArray fromHex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

/// A tree with non-ASCII text, null and empty strings and three levels.
QByteArray familyRecord()
{
    Rule parent(QStringLiteral("Categoría"), Rule::ContainerRule);
    // The second string is null and the third empty; compareStrings() requires that difference to
    // survive.
    parent.setInput({QStringLiteral("¿Cómo estás?"), QString(), QStringLiteral("")});
    Rule *first = new Rule(QString(), {QStringLiteral("ñandú *")}, {QStringLiteral("日本語 😀")});
    parent.appendChild(first);
    Rule *second = new Rule(QStringLiteral("Привет"), Rule::ContainerRule);
    second->appendChild(new Rule(QStringLiteral("Ünïcödé"), Rule::EvasivesRule));
    parent.appendChild(second);

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed version keeps the bytes independent of the Qt release that runs the test.
    out.setVersion(QDataStream::Qt_4_0);
    out << parent;
    return bytes;
}

// Builds levels - 1 records that each hold one child, then a childless record named by one
// character. With 1000 levels that is 999 * 20 + 22 = 20002 bytes.
QByteArray nestedRecords(int levels)
{
    QByteArray bytes;
    const QByteArray nestedCategory = fromHex("00000000 00000000 00000000 00000002 00000001");
    for (int i = 1; i < levels; ++i)
        bytes += nestedCategory;
    return bytes + fromHex("00000002 0041 00000000 00000000 00000000 00000000");
}

// QString compares null and empty as equal; the file tells them apart, so must we.
void compareStrings(const QString &actual, const QString &expected)
{
    QCOMPARE(actual, expected);
    QCOMPARE(actual.isNull(), expected.isNull());
}

void compareLists(const QStringList &actual, const QStringList &expected)
{
    // A failed QCOMPARE returns from this helper, so at(i) is not reached with lists of different
    // length.
    QCOMPARE(actual.count(), expected.count());
    for (int i = 0; i < expected.count(); ++i)
        compareStrings(actual.at(i), expected.at(i));
}

void compareTrees(const Rule &actual, const Rule &expected)
{
    compareStrings(actual.name(), expected.name());
    compareLists(actual.input(), expected.input());
    compareLists(actual.output(), expected.output());
    QCOMPARE(actual.type(), expected.type());
    QCOMPARE(actual.status(), expected.status());
    QCOMPARE(actual.childCount(), expected.childCount());
    for (int i = 0; i < expected.childCount(); ++i) {
        // The parent pointer is not part of the bytes, so the decoder has to set it while
        // attaching each child.
        QCOMPARE(actual.child(i)->parent(), &actual);
        compareTrees(*actual.child(i), *expected.child(i));
    }
}

/// Bytes that cannot be sought, as a pipe or a socket: nothing read ahead can be put back.
class SequentialBuffer : public QIODevice
{
public:
    // Keeps its own QByteArray, so the pointer is needed only during construction.
    explicit SequentialBuffer(const QByteArray *data) : m_data(*data) { }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        // The base class adds bytes it has already taken from readData() but not yet handed to the
        // caller.
        return m_data.size() - m_read + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Clamping to the rest makes a read at the end return 0 instead of copying past the array.
        const qint64 count = qMin(maxSize, m_data.size() - m_read);
        std::memcpy(data, m_data.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

} // namespace

class TestRuleRecordReader : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowAndDeviceGivesTheSameTree_data();
    void everyWindowAndDeviceGivesTheSameTree();
    void streamReadsOnAfterTheRecord_data();
    void streamReadsOnAfterTheRecord();
};

void TestRuleRecordReader::everyWindowAndDeviceGivesTheSameTree_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray family = familyRecord();
    QTest::newRow("whole tree") << family;
    QTest::newRow("trailing bytes") << family + fromHex("0000");
    // One row for each proper prefix, from no bytes at all to one byte short, so that the data
    // ends inside every field once.
    for (int length = 0; length < family.size(); ++length)
        QTest::addRow("cut after %d bytes", length) << family.left(length);

    const char *rulesName = "0000000A 00520075006C00650073";
    QTest::newRow("huge string length") << fromHex("7FFFFFFE 0052 0075 00000001 00000002 0041");
    // The length promises 0x100 = 256 bytes, but only four follow.
    QTest::newRow("string length beyond the data") << fromHex("00000100 0052 0075");
    QTest::newRow("string length beyond any string") << fromHex("FFFFFFF0 0052 0075");
    // UTF-16 units take two bytes each, so a length of three cannot be a whole string.
    QTest::newRow("odd string length")
        << fromHex("00000003 005200 00000000 00000000 00000002 00000001");
    QTest::newRow("null name") << fromHex("FFFFFFFF 00000001 FFFFFFFF 00000000 00000000 00000000");
    QTest::newRow("huge list count")
        << fromHex(QByteArray(rulesName) + " 7FFFFFFF 00000002 0041 00000002 0042");
    QTest::newRow("list element cut short")
        << fromHex(QByteArray(rulesName) + " 00000002 00000002 0041 00000004 0042");
    QTest::newRow("huge child count, one child") << fromHex(QByteArray(rulesName)
        + " 00000000 00000000 00000002 7FFFFFFF"
          " 00000002 0041 00000000 00000000 00000000 00000000");
    // FFFFFFFF is -1 when the count is read as a signed number.
    QTest::newRow("negative child count")
        << fromHex(QByteArray(rulesName) + " 00000000 00000000 00000002 FFFFFFFF 00000000");
    QTest::newRow("type beyond the known ones")
        << fromHex(QByteArray(rulesName) + " 00000000 00000000 00000007 00000000");
    QTest::newRow("deepest nesting kept") << nestedRecords(1000);
    QTest::newRow("nesting cut") << nestedRecords(1500);
}

void TestRuleRecordReader::everyWindowAndDeviceGivesTheSameTree()
{
    QFETCH(QByteArray, bytes);

    // Read through a stream on a device that cannot seek, so only what is needed is read.
    SequentialBuffer sequential(&bytes);
    sequential.open(QIODevice::ReadOnly);
    Rule streamed;
    QDataStream in(&sequential);
    in >> streamed;

    // A window of a few bytes makes every field cross a refill.
    for (int windowBytes : {4, 7, RuleRecordReader::DefaultWindowBytes}) {
        // A new buffer for each window size starts again at the first byte.
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        Rule decoded;
        RuleRecordReader(&device, windowBytes).read(decoded);
        compareTrees(decoded, streamed);
    }
}

void TestRuleRecordReader::streamReadsOnAfterTheRecord_data()
{
    QTest::addColumn<bool>("sequential");
    QTest::newRow("device that can seek") << false;
    QTest::newRow("sequential device") << true;
}

void TestRuleRecordReader::streamReadsOnAfterTheRecord()
{
    QFETCH(bool, sequential);
    // The marker reads back as 0x12345678 only if both records consumed exactly their own bytes;
    // one byte more or less would shift it.
    QByteArray bytes = familyRecord() + familyRecord() + fromHex("12345678");
    std::unique_ptr<QIODevice> device(
        sequential ? static_cast<QIODevice *>(new SequentialBuffer(&bytes)) : new QBuffer(&bytes));
    QVERIFY(device->open(QIODevice::ReadOnly));
    QDataStream in(device.get());
    Rule first;
    Rule second;
    quint32 marker = 0;
    in >> first >> second >> marker;
    // A stream keeps its first error, so one check covers the three reads.
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(marker, 0x12345678u);
    compareTrees(second, first);
    // Two empty trees would also compare equal; the count shows that something was decoded.
    QCOMPARE(second.childCount(), 2);

    // Past the end the stream reports it, and what follows reads as nothing.
    Rule beyond;
    in >> beyond;
    QCOMPARE(in.status(), QDataStream::ReadPastEnd);
}

// No application object is created, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestRuleRecordReader)
#include "tst_rulerecordreader.moc"
