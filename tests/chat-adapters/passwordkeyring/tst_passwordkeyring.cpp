// The keyring as the Connect tab meets it: a secret service that takes the name on the
// session bus but never answers (a locked keyring with no one to unlock it) must not keep
// the program looking for it.

#include "chat-adapters/passwordkeyring.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using Qiv::CA::PasswordKeyring;

namespace {

const QString SecretService = QStringLiteral("org.freedesktop.secrets");
constexpr int StartTimeoutMs = 10000;

/// Takes every call on the bus and answers none.
class SilentService : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        ++calls;
        // Kept unanswered: the caller waits for the bus's own timeout.
        message.setDelayedReply(true);
        return true;
    }

    int calls = 0;
};

} // namespace

class TestPasswordKeyring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void aKeyringThatNeverAnswersEndsTheWait_data();
    void aKeyringThatNeverAnswersEndsTheWait();

private:
    QProcess m_bus;
    SilentService m_service;
};

void TestPasswordKeyring::initTestCase()
{
    m_bus.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1")});
    QVERIFY(m_bus.waitForStarted(StartTimeoutMs));
    QVERIFY(QTest::qWaitFor([this] { return m_bus.canReadLine(); }, StartTimeoutMs));
    // Before anything in the process reaches the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.readLine().trimmed());
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));
    QVERIFY(bus.registerVirtualObject(QStringLiteral("/"), &m_service, QDBusConnection::SubPath));
    QVERIFY(bus.registerService(SecretService));
}

void TestPasswordKeyring::cleanupTestCase()
{
    QDBusConnection::sessionBus().unregisterService(SecretService);
    m_bus.terminate();
    m_bus.waitForFinished(StartTimeoutMs);
}

void TestPasswordKeyring::aKeyringThatNeverAnswersEndsTheWait_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("the check at start") << QString();
    QTest::newRow("a password read") << QStringLiteral("bot@example.org");
}

void TestPasswordKeyring::aKeyringThatNeverAnswersEndsTheWait()
{
    QFETCH(QString, address);

    PasswordKeyring keyring;
    keyring.setAnswerTimeout(500);
    QSignalSpy availability(&keyring, &PasswordKeyring::availabilityKnown);
    QSignalSpy read(&keyring, &PasswordKeyring::passwordRead);
    QElapsedTimer waited;
    waited.start();
    keyring.readPassword(address);

    QVERIFY(availability.wait(StartTimeoutMs));
    QVERIFY2(waited.elapsed() < StartTimeoutMs, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(availability.first().at(0).toBool(), false);
    QCOMPARE(availability.first().at(1).toString(),
        QStringLiteral("The keyring service did not answer within 1 second(s)."));
    QTRY_COMPARE(read.size(), 1);
    QCOMPARE(read.first().at(0).toString(), address);
    QCOMPARE(read.first().at(1).toString(), QString());
    // The keyring was asked; its late answer, if ever, is not told again.
    QVERIFY(m_service.calls > 0);
    QTest::qWait(700);
    QCOMPARE(availability.size(), 1);
}

QTEST_GUILESS_MAIN(TestPasswordKeyring)
#include "tst_passwordkeyring.moc"
