#include "nlp-engine/aimlengine/backgroundwriter.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using Qiv::Nlp::BackgroundWriter;

namespace {

/// A target that keeps what it is given, counts the calls that hand it data and, while
/// held, makes each of them wait: a disk that has stalled.
class RecordingTarget : public QIODevice
{
public:
    RecordingTarget() { open(QIODevice::WriteOnly); }

    QByteArray data() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_data;
    }
    int writes() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_writes;
    }
    void hold()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_held = true;
    }
    void release()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_held = false;
        }
        m_released.notify_all();
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_released.wait(lock, [this] { return !m_held; });
        ++m_writes;
        m_data.append(data, int(length));
        return length;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    QByteArray m_data;
    int m_writes = 0;
    bool m_held = false;
};

/// Texts of many lengths, none alike, the longest larger than a whole batch.
QList<QByteArray> pieces()
{
    QList<QByteArray> list;
    for (int i = 0; i < 3000; ++i)
        list.append(QByteArray::number(i) + QByteArray(i % 97, char('a' + i % 26)) + '\n');
    list.insert(1500, QByteArray(200 * 1024, 'x'));
    list.insert(10, QByteArray());
    return list;
}

QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestBackgroundWriter : public QObject
{
    Q_OBJECT

private slots:
    void everythingReachesTheFileInOrder();
    void aBurstIsWrittenInFewCalls();
    void aStalledTargetBoundsWhatIsHeld();
    void opensOnlyForWritingToAnOpenTarget_data();
    void opensOnlyForWritingToAnOpenTarget();
};

// Once waited for, and when the device is destroyed without waiting, the file holds
// every byte written, in order, already flushed to it.
void TestBackgroundWriter::everythingReachesTheFileInOrder()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("trace.log"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray expected;
    {
        BackgroundWriter writer(&file);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        for (const QByteArray &piece : pieces()) {
            QCOMPARE(writer.write(piece), qint64(piece.size()));
            expected += piece;
        }
        QVERIFY(writer.waitForBytesWritten(-1));
        QCOMPARE(writer.bytesToWrite(), qint64(0));
        QCOMPARE(readFile(fileName), expected);

        for (const QByteArray &piece : pieces()) {
            writer.write(piece);
            expected += piece;
        }
    }
    QCOMPARE(readFile(fileName), expected);
}

// Writes that come faster than the target takes them are collected into batches.
void TestBackgroundWriter::aBurstIsWrittenInFewCalls()
{
    RecordingTarget target;
    BackgroundWriter writer(&target);
    QVERIFY(writer.open(QIODevice::WriteOnly));
    QByteArray expected;
    const QList<QByteArray> burst = pieces();
    for (const QByteArray &piece : burst) {
        writer.write(piece);
        expected += piece;
    }
    QVERIFY(writer.waitForBytesWritten(-1));
    QCOMPARE(target.data(), expected);
    QVERIFY2(target.writes() < burst.size() / 10, qPrintable(QString::number(target.writes())));
}

// A target that takes nothing makes writes wait once a few megabytes are held, instead
// of holding everything in memory; what was held is written once it takes data again.
void TestBackgroundWriter::aStalledTargetBoundsWhatIsHeld()
{
    constexpr int ChunkSize = 64 * 1024;
    constexpr int Chunks = 320; // 20 MiB
    RecordingTarget target;
    target.hold();
    QByteArray expected;
    for (int i = 0; i < Chunks; ++i)
        expected += QByteArray(ChunkSize, char('A' + i % 26));
    {
        BackgroundWriter writer(&target);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        std::atomic<int> written {0};
        std::thread producer([&] {
            for (int i = 0; i < Chunks; ++i) {
                writer.write(expected.mid(i * ChunkSize, ChunkSize));
                ++written;
            }
        });
        // A failed check leaves the function: the producer must not be left waiting.
        auto finishProducer = qScopeGuard([&] {
            target.release();
            producer.join();
        });
        QTRY_VERIFY(writer.bytesToWrite() > 2 * 1024 * 1024);
        QTest::qWait(200);
        QVERIFY(!writer.waitForBytesWritten(50));
        QVERIFY(written < Chunks);
        QVERIFY2(writer.bytesToWrite() < 10 * 1024 * 1024,
            qPrintable(QString::number(writer.bytesToWrite())));

        finishProducer.dismiss();
        target.release();
        producer.join();
        QVERIFY(writer.waitForBytesWritten(-1));
    }
    QCOMPARE(target.data(), expected);
}

void TestBackgroundWriter::opensOnlyForWritingToAnOpenTarget_data()
{
    QTest::addColumn<bool>("targetOpen");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("opens");
    QTest::newRow("open target, write only") << true << int(QIODevice::WriteOnly) << true;
    QTest::newRow("closed target") << false << int(QIODevice::WriteOnly) << false;
    QTest::newRow("reading and writing") << true << int(QIODevice::ReadWrite) << false;
    QTest::newRow("reading") << true << int(QIODevice::ReadOnly) << false;
}

void TestBackgroundWriter::opensOnlyForWritingToAnOpenTarget()
{
    QFETCH(bool, targetOpen);
    QFETCH(int, mode);
    QFETCH(bool, opens);
    QBuffer target;
    if (targetOpen)
        QVERIFY(target.open(QIODevice::WriteOnly));
    BackgroundWriter writer(&target);
    QCOMPARE(writer.open(QIODevice::OpenMode(mode)), opens);
    QCOMPARE(writer.isWritable(), opens);
}

QTEST_GUILESS_MAIN(TestBackgroundWriter)
#include "tst_backgroundwriter.moc"
