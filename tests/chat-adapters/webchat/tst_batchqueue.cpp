#include "chat-adapters/webchat/batchqueue.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using Qiv::CA::BatchQueue;

class TestBatchQueue : public QObject
{
    Q_OBJECT

private slots:
    void readerIsWokenOncePerBatch();
    void fullQueueHoldsTheWriterUntilTaken();
    void closedQueueDropsAndLetsTheWriterGo();
};

// A put that says "wake" only into an empty queue: one missed would leave items waiting
// for good.
void TestBatchQueue::readerIsWokenOncePerBatch()
{
    BatchQueue<int> queue;
    QVERIFY(queue.put(1));
    QVERIFY(!queue.put(2));
    QCOMPARE(queue.takeAll(), (std::vector<int> {1, 2}));
    QVERIFY(queue.takeAll().empty());
    QVERIFY(queue.put(3));
}

void TestBatchQueue::fullQueueHoldsTheWriterUntilTaken()
{
    BatchQueue<int> queue(10);
    QVERIFY(queue.put(1, 10));
    std::atomic_bool done {false};
    std::unique_ptr<QThread> writer(QThread::create([&] {
        queue.put(2, 1);
        done = true;
    }));
    writer->start();
    QTest::qWait(100);
    QVERIFY(!done);
    QCOMPARE(queue.takeAll(), std::vector<int> {1});
    QVERIFY(writer->wait(10000));
    QCOMPARE(queue.takeAll(), std::vector<int> {2});
}

void TestBatchQueue::closedQueueDropsAndLetsTheWriterGo()
{
    BatchQueue<int> queue(1);
    queue.put(1);
    std::unique_ptr<QThread> writer(QThread::create([&] { queue.put(2); }));
    writer->start();
    QTest::qWait(100);
    queue.close();
    QVERIFY(writer->wait(10000));
    QVERIFY(queue.takeAll().empty());
    QVERIFY(!queue.put(3));
    QVERIFY(queue.takeAll().empty());
    queue.reopen(1);
    QVERIFY(queue.put(4));
    QCOMPARE(queue.takeAll(), std::vector<int> {4});
}

QTEST_GUILESS_MAIN(TestBatchQueue)
#include "tst_batchqueue.moc"
