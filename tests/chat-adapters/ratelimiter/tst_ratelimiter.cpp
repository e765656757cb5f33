#include "chat-adapters/ratelimiter.h"

#include <QtTest>

using Qiv::CA::RateLimiter;

class TestRateLimiter : public QObject
{
    Q_OBJECT

private slots:
    void burstThenRateThenOneRefusalNotice();
    void keysAreApart();
    void memoryStaysBoundedUnderNewKeys();
    void forgottenKeyStartsAfresh();
};

// 2 per second, bursts of 3: three at once, then a refusal said once, then one every
// half second.
void TestRateLimiter::burstThenRateThenOneRefusalNotice()
{
    RateLimiter limiter({2, 3});
    QList<RateLimiter::Decision> decisions;
    for (int i = 0; i < 6; ++i)
        decisions << limiter.take(QStringLiteral("a"), 1000);
    QCOMPARE(decisions,
        (QList<RateLimiter::Decision>{RateLimiter::Allowed, RateLimiter::Allowed,
            RateLimiter::Allowed, RateLimiter::RefusedFirst, RateLimiter::Refused,
            RateLimiter::Refused}));
    QCOMPARE(limiter.take(QStringLiteral("a"), 1400), RateLimiter::Refused);
    QCOMPARE(limiter.take(QStringLiteral("a"), 1500), RateLimiter::Allowed);
    // Still writing above the rate: the refusal is not said again.
    QCOMPARE(limiter.take(QStringLiteral("a"), 1500), RateLimiter::Refused);
    QCOMPARE(limiter.take(QStringLiteral("a"), 2000), RateLimiter::Allowed);
    QCOMPARE(limiter.take(QStringLiteral("a"), 2000), RateLimiter::Refused);
    // A long pause fills the bucket up to its burst, no further, and the next refusal is
    // said again.
    int allowed = 0;
    RateLimiter::Decision decision;
    while ((decision = limiter.take(QStringLiteral("a"), 100000)) == RateLimiter::Allowed)
        ++allowed;
    QCOMPARE(allowed, 3);
    QCOMPARE(decision, RateLimiter::RefusedFirst);
    // A clock going back gives nothing.
    QCOMPARE(limiter.take(QStringLiteral("a"), 0), RateLimiter::Refused);
}

void TestRateLimiter::keysAreApart()
{
    RateLimiter limiter({1, 1});
    QCOMPARE(limiter.take(QStringLiteral("a"), 0), RateLimiter::Allowed);
    QCOMPARE(limiter.take(QStringLiteral("a"), 0), RateLimiter::RefusedFirst);
    QCOMPARE(limiter.take(QStringLiteral("b"), 0), RateLimiter::Allowed);
}

void TestRateLimiter::memoryStaysBoundedUnderNewKeys()
{
    RateLimiter limiter({1, 2}, 100);
    // Every key stays busy (never refilled), so room is made by age.
    for (int i = 0; i < 10000; ++i) {
        limiter.take(QString::number(i), i);
        limiter.take(QString::number(i), i);
        QVERIFY(limiter.keyCount() <= 100);
    }
    // The newest keys are still known: their buckets are empty.
    QCOMPARE(limiter.take(QStringLiteral("9999"), 9999), RateLimiter::RefusedFirst);
}

void TestRateLimiter::forgottenKeyStartsAfresh()
{
    RateLimiter limiter({1, 1});
    limiter.take(QStringLiteral("a"), 0);
    limiter.forget(QStringLiteral("a"));
    QCOMPARE(limiter.keyCount(), 0);
    QCOMPARE(limiter.take(QStringLiteral("a"), 0), RateLimiter::Allowed);
}

QTEST_APPLESS_MAIN(TestRateLimiter)
#include "tst_ratelimiter.moc"
