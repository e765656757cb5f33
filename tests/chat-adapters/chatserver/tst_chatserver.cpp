// The chatbot against a real XMPP server on loopback: logging in, answering, refusing
// what must be refused, coming back after the server restarts, and a burst of messages.

#include "back-end/blockedcorrespondents.h"
#include "back-end/coreapp.h"
#include "back-end/defaultvirtualuser.h"
#include "back-end/rule/rule.h"
#include "chat-adapters/certificatepins.h"
#include "chat-adapters/ratelimiter.h"
#include "chat-adapters/servicechatbot.h"
#include "chat-adapters/xmppchatbot.h"

#include "support/chatpeer.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"
#include "support/xmpptestserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <QXmppOutgoingClient.h>
#include <QXmppPresence.h>

#include <algorithm>

using Qiv::BE::Conversation;
using Qiv::BE::CoreApp;
using Qiv::BE::DefaultVirtualUser;
using Qiv::BE::Rule;
using Qiv::CA::CertificatePins;
using Qiv::CA::Chatbot;
using Qiv::CA::RateLimiter;
using Qiv::CA::XmppChatbot;

namespace {

const QString Password = QStringLiteral("secret");
const QString BotUser = QStringLiteral("bot");

// Answers each input with the input itself behind a prefix, so a test can tell from an answer
// exactly which message it belongs to.
class EchoEngine : public Qiv::Nlp::Engine
{
public:
    const Qiv::Nlp::RuleList &rules() const override { return m_rules; }
    Qiv::Nlp::RuleList &rules() override { return m_rules; }
    void setRules(const Qiv::Nlp::RuleList &rules) override { m_rules = rules; }
    QString getResponse(const QString &input, Qiv::Nlp::MatchList &matches) override
    {
        // Reports one match for each answer, with rule id 0, though the engine consults no rules.
        matches.append(qMakePair(Qiv::Nlp::RuleId(0), 0));
        return QStringLiteral("echo: ") + input;
    }
    QStringList getAllResponses(const QString &input, Qiv::Nlp::MatchList &matches) override
    {
        return {getResponse(input, matches)};
    }

private:
    Qiv::Nlp::RuleList m_rules;
};

// How far the first login has come when the chatbot is told to leave it.
enum FirstLoginStage {
    TcpConnecting, ///< the TCP connection is not yet reported established
    ServerSilent, ///< connected to a server that never answers the stream header
    LoggedIn
};

} // namespace

// QTest needs the enum as a metatype to keep it in a data column and fetch it again. The macro has
// to stand outside the namespace.
Q_DECLARE_METATYPE(FirstLoginStage)

class TestChatServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void answersEachResourceAtItsOwnAddress();
    void refusedLoginIsStreamErrorWithoutRetry();
    void untrustedServerIsNotLoggedInTo();
    void pinnedDomainTakesOnlyItsCertificate_data();
    void pinnedDomainTakesOnlyItsCertificate();
    void contactRequestsAreAcceptedAndPresenceShown();
    void newLoginIsNotDisturbedByThePreviousOne_data();
    void newLoginIsNotDisturbedByThePreviousOne();
    void comesBackAfterServerRestart_data();
    void comesBackAfterServerRestart();
    void burstFromTwoAccountsIsAnsweredAndLoggedOnce();
    void fastWriterIsToldOnceAndOthersAnswered();
    void subscriptionsAreAcceptedAtABoundedRate();
    void nestedMessageCutsTheStreamAndOthersAreAnswered();
    void facadeRelaysAndAnswersWithTheLastTaughtEvasives();
    void blockedCorrespondentIsLoggedAndNotAnswered();

private:
    XmppChatbot *makeBot();
    bool connectBot(XmppChatbot *bot);
    QString botJid() const { return BotUser + QLatin1Char('@') + m_server.domain(); }

    // Shared by the tests and emptied in cleanup, so what one test stores is gone before the next.
    Qiv::Test::TemporarySettings m_settings;
    XmppTestServer m_server;
    // One engine serves the bots of all tests that use makeBot. It is a member of the test object
    // and so outlives the bots, which hold its address through their virtual user.
    EchoEngine m_engine;
    // Read when the test object is built, before any test sets limits of its own, so cleanup has
    // the original values to put back.
    const RateLimiter::Limits m_correspondentLimits = XmppChatbot::correspondentLimits();
    const RateLimiter::Limits m_subscriptionLimits = XmppChatbot::subscriptionLimits();
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
};

// Runs once. The accounts are created here and used by all tests; a test that needs another user
// has to add it to this list.
void TestChatServer::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    for (const QString &user : {BotUser, QStringLiteral("ana"), QStringLiteral("ben"),
             QStringLiteral("cara"), QStringLiteral("dora")})
        QVERIFY2(m_server.addAccount(user, Password), qPrintable(m_server.errorString()));
}

void TestChatServer::init()
{
    // The server is kept running between tests. It is started again only if a test stopped it and
    // ended before bringing it back.
    QVERIFY2(m_server.isRunning() || m_server.start(), qPrintable(m_server.errorString()));
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    // Sends logins to the test server's loopback address and port while the bot still uses the
    // server's domain as its own. Together with the CA certificate below this is what lets an
    // ordinary login succeed.
    XmppChatbot::setServerOverride(m_server.host(), m_server.port());
    XmppChatbot::setExtraCaCertificates({m_server.caCertificate()});
}

// The override, the certificates and the limits are static settings of XmppChatbot, so they would
// leak into the next test. They are reset here and not in the tests, because a failing check
// leaves its test early.
void TestChatServer::cleanup()
{
    m_workDir.reset();
    m_settings.clear();
    XmppChatbot::clearServerOverride();
    XmppChatbot::setExtraCaCertificates({});
    XmppChatbot::setCorrespondentLimits(m_correspondentLimits);
    XmppChatbot::setSubscriptionLimits(m_subscriptionLimits);
}

// The test object is the parent, but callers hold the bot in a QScopedPointer, which deletes it at
// the end of the test. A deleted child leaves its parent, so it is not deleted twice.
XmppChatbot *TestChatServer::makeBot()
{
    auto *bot = new XmppChatbot(this);
    bot->setVirtualUser(new DefaultVirtualUser(&m_engine));
    return bot;
}

// The spy is created before the login starts, so the signal can't be missed. Returns false when no
// login is reported within ten seconds.
bool TestChatServer::connectBot(XmppChatbot *bot)
{
    QSignalSpy connected(bot, &XmppChatbot::connected);
    bot->connectToServer(BotUser, Password, m_server.domain());
    return connected.wait(10000);
}

void TestChatServer::answersEachResourceAtItsOwnAddress()
{
    QScopedPointer<XmppChatbot> bot(makeBot());
    QVERIFY(connectBot(bot.data()));
    // Two resources of one account are logged in together. An answer sent to the bare address
    // could reach the wrong one of them, or both.
    ChatPeer home, work;
    QVERIFY(home.login(m_server, QStringLiteral("ana"), Password, QStringLiteral("home")));
    QVERIFY(work.login(m_server, QStringLiteral("ana"), Password, QStringLiteral("work")));

    home.send(botJid(), QStringLiteral("from home"));
    work.send(botJid(), QStringLiteral("from work"));
    QVERIFY(home.waitForMessages(1, 10000));
    QVERIFY(work.waitForMessages(1, 10000));
    // Leaves time for a surplus answer to arrive, which the exact counts below would then reveal.
    QTest::qWait(300);

    QCOMPARE(home.received.size(), 1);
    QCOMPARE(home.received.first().body(), QStringLiteral("echo: from home"));
    QCOMPARE(work.received.size(), 1);
    QCOMPARE(work.received.first().body(), QStringLiteral("echo: from work"));
    const auto *user = dynamic_cast<DefaultVirtualUser *>(bot->virtualUser());
    const QList<Conversation::Entry> &entries = user->chatConversations().entries();
    QCOMPARE(entries.size(), 2);
    // The log names the account without its resource, so both entries have the same sender.
    for (const Conversation::Entry &entry : entries)
        QCOMPARE(entry.from, QStringLiteral("ana@localhost"));
}

void TestChatServer::refusedLoginIsStreamErrorWithoutRetry()
{
    QScopedPointer<XmppChatbot> bot(makeBot());
    QSignalSpy connected(bot.data(), &XmppChatbot::connected);
    QSignalSpy errors(bot.data(), &XmppChatbot::error);
    bot->connectToServer(BotUser, QStringLiteral("wrong"), m_server.domain());
    QVERIFY(errors.wait(10000));
    QCOMPARE(errors.first().first().value<Chatbot::Error>().kind, Chatbot::StreamError);
    // A retry would come within this time: the first delay is 1000 ms, as
    // comesBackAfterServerRestart checks. One error and no login therefore mean that the bot gave
    // up.
    QTest::qWait(3000);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(connected.size(), 0);
}

void TestChatServer::untrustedServerIsNotLoggedInTo()
{
    // Takes back the CA that init registered, so nothing vouches for the server's certificate and
    // no pin exists for its domain.
    XmppChatbot::setExtraCaCertificates({});
    QScopedPointer<XmppChatbot> bot(makeBot());
    QSignalSpy connected(bot.data(), &XmppChatbot::connected);
    QSignalSpy errors(bot.data(), &XmppChatbot::error);
    bot->connectToServer(BotUser, Password, m_server.domain());
    QVERIFY(errors.wait(10000));
    // The kind says only that the connection failed; the reason tells an untrusted certificate
    // from other network errors.
    QCOMPARE(errors.first().first().value<Chatbot::Error>().kind, Chatbot::NetworkError);
    QCOMPARE(errors.first().first().value<Chatbot::Error>().reason, Chatbot::CertificateNotTrusted);
    // The refused certificate is kept with its domain, and its fingerprint must be that of the one
    // the server presented.
    QCOMPARE(bot->refusedCertificate().domain, m_server.domain());
    QCOMPARE(CertificatePins::fingerprintOf(bot->refusedCertificate().certificate),
        m_server.certificateFingerprint());
    // Without an earlier pin there is nothing the certificate could differ from, so it doesn't
    // count as a change.
    QVERIFY(!bot->refusedCertificate().isChange());
    QTest::qWait(3000);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(connected.size(), 0);
}

void TestChatServer::pinnedDomainTakesOnlyItsCertificate_data()
{
    // In all four rows the expected login equals pinTheServersOwn, whatever caTrusted says. The
    // third row is the telling one: the CA vouches for the certificate, but another one is pinned.
    QTest::addColumn<bool>("caTrusted");
    QTest::addColumn<bool>("pinTheServersOwn");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("pinned, no CA") << false << true << true;
    QTest::newRow("another pinned, no CA") << false << false << false;
    QTest::newRow("another pinned, CA vouches") << true << false << false;
    QTest::newRow("pinned, CA vouches") << true << true << true;
}

// The pin decides alone: a CA cannot make a different certificate acceptable.
void TestChatServer::pinnedDomainTakesOnlyItsCertificate()
{
    QFETCH(bool, caTrusted);
    QFETCH(bool, pinTheServersOwn);
    QFETCH(bool, loggedIn);
    XmppChatbot::setExtraCaCertificates(
        caTrusted ? QList<QSslCertificate>({m_server.caCertificate()}) : QList<QSslCertificate>());
    // The fingerprint of a real certificate that the server is not presenting, so the pin is well
    // formed and simply doesn't match.
    const QString other = m_server.certificateFingerprint(XmppTestServer::SecondCertificate);
    const QString pinned = pinTheServersOwn ? m_server.certificateFingerprint() : other;
    CertificatePins::pin(m_server.domain(), pinned);

    QScopedPointer<XmppChatbot> bot(makeBot());
    QSignalSpy connected(bot.data(), &XmppChatbot::connected);
    QSignalSpy errors(bot.data(), &XmppChatbot::error);
    bot->connectToServer(BotUser, Password, m_server.domain());
    // Only a login ends this wait early. In the rows where it is refused the full ten seconds pass
    // before the list of errors is looked at.
    QVERIFY(connected.wait(10000) || !errors.isEmpty());
    QCOMPARE(connected.size(), loggedIn ? 1 : 0);
    if (!loggedIn) {
        QCOMPARE(
            errors.first().first().value<Chatbot::Error>().reason, Chatbot::CertificateChanged);
        QCOMPARE(bot->refusedCertificate().pinnedFingerprint, pinned);
        QCOMPARE(CertificatePins::fingerprintOf(bot->refusedCertificate().certificate),
            m_server.certificateFingerprint());
    }
    // A refused login must not replace the pin with the fingerprint of the certificate it has just
    // seen.
    QCOMPARE(CertificatePins::fingerprint(m_server.domain()), pinned);
}

void TestChatServer::contactRequestsAreAcceptedAndPresenceShown()
{
    QScopedPointer<XmppChatbot> bot(makeBot());
    QVERIFY(connectBot(bot.data()));
    ChatPeer ana;
    QVERIFY(ana.login(m_server, QStringLiteral("ana"), Password));
    QXmppPresence request;
    request.setTo(botJid());
    request.setType(QXmppPresence::Subscribe);
    bool botSeenOnline = false;
    connect(&ana.client, &QXmppClient::presenceReceived, this,
        [&botSeenOnline, this](const QXmppPresence &presence) {
            // Once true it stays true, so a later presence of another type can't undo what was
            // seen.
            botSeenOnline = botSeenOnline
                || (presence.from().startsWith(botJid())
                    && presence.type() == QXmppPresence::Available);
        });
    ana.client.sendPacket(request);
    QTRY_VERIFY_WITH_TIMEOUT(botSeenOnline, 10000);
}

void TestChatServer::newLoginIsNotDisturbedByThePreviousOne_data()
{
    QTest::addColumn<FirstLoginStage>("stage");
    // Says whether the first login is ended by an explicit disconnect or simply replaced by the
    // second call to connectToServer.
    QTest::addColumn<bool>("disconnectFirst");
    QTest::newRow("TCP connecting, disconnect, connect") << TcpConnecting << true;
    QTest::newRow("TCP connecting, connect again at once") << TcpConnecting << false;
    QTest::newRow("server silent, disconnect, connect") << ServerSilent << true;
    QTest::newRow("server silent, connect again at once") << ServerSilent << false;
    QTest::newRow("logged in, disconnect, connect") << LoggedIn << true;
}

// The first login goes to a local server that takes connections and never answers, or
// to the real one; the new login always goes to the real one.
void TestChatServer::newLoginIsNotDisturbedByThePreviousOne()
{
    QFETCH(FirstLoginStage, stage);
    QFETCH(bool, disconnectFirst);
    // The number of logins, and of logouts, that the first attempt may report: one if it got as
    // far as logging in, otherwise none. The totals at the end build on it.
    const int firstSessions = stage == LoggedIn ? 1 : 0;
    // Listens on a free loopback port but sends nothing, so a login to it hangs after the TCP
    // connection is made.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QSignalSpy accepted(&silent, &QTcpServer::newConnection);
    QScopedPointer<XmppChatbot> bot(makeBot());
    QSignalSpy connected(bot.data(), &XmppChatbot::connected);
    QSignalSpy disconnected(bot.data(), &XmppChatbot::disconnected);
    QSignalSpy errors(bot.data(), &XmppChatbot::error);

    QTcpSocket *silentPeer = nullptr;
    if (stage == LoggedIn) {
        QVERIFY(connectBot(bot.data()));
    } else {
        // The user "nobody" has no account on the real server, so this first login couldn't
        // succeed even if it were sent there by mistake.
        XmppChatbot::setServerOverride(QStringLiteral("127.0.0.1"), silent.serverPort());
        bot->connectToServer(QStringLiteral("nobody"), Password, m_server.domain());
    }
    // For TcpConnecting nothing waits here. No events are handled between the two logins, so the
    // first connection can't yet have been reported as established.
    if (stage == ServerSilent) {
        QVERIFY(accepted.wait(5000));
        silentPeer = silent.nextPendingConnection();
    }
    if (disconnectFirst) {
        // The signal has to come during this call, since the count is compared with no wait
        // between. For a login that was never completed, no disconnection is reported.
        bot->disconnectFromServer();
        // Told at once, so that nothing contradicts a window already showing the end.
        QCOMPARE(disconnected.size(), firstSessions);
    }
    XmppChatbot::setServerOverride(m_server.host(), m_server.port());
    bot->connectToServer(BotUser, Password, m_server.domain());

    // The spy has also counted a completed first login, so success means more than firstSessions
    // signals, not just one.
    QVERIFY(connected.size() > firstSessions || connected.wait(10000));
    // The bot has to close the abandoned connection itself; the silent server does not do so
    // before this point.
    if (silentPeer)
        QTRY_COMPARE(silentPeer->state(), QAbstractSocket::UnconnectedState);
    // A reported login is not enough: the new session has to carry a message and its answer, and
    // that answer just once.
    ChatPeer ana;
    QVERIFY(ana.login(m_server, QStringLiteral("ana"), Password));
    ana.send(botJid(), QStringLiteral("new login"));
    QVERIFY(ana.waitForMessages(1, 5000));
    QCOMPARE(ana.received.first().body(), QStringLiteral("echo: new login"));
    QCOMPARE(ana.received.size(), 1);

    // Nothing of the first login may come out later, not even when its server goes.
    while (silent.hasPendingConnections())
        silent.nextPendingConnection()->abort();
    if (silentPeer)
        silentPeer->abort();
    silent.close();
    // Longer than the first retry delay of 1000 ms, so a retry left over from the first login
    // would show in the counts.
    QTest::qWait(1500);
    // For LoggedIn this means two logins and one disconnection; for the other stages one login and
    // no disconnection. Losing the first server is not an error in any of them.
    QCOMPARE(connected.size(), firstSessions + 1);
    QCOMPARE(disconnected.size(), firstSessions);
    QCOMPARE(errors.size(), 0);
}

void TestChatServer::comesBackAfterServerRestart_data()
{
    // The stop mode travels as an int and is cast back in the test, which spares registering the
    // enum as a metatype.
    QTest::addColumn<int>("mode");
    QTest::newRow("shutdown notice") << int(XmppTestServer::Graceful);
    QTest::newRow("killed") << int(XmppTestServer::Kill);
}

void TestChatServer::comesBackAfterServerRestart()
{
    QFETCH(int, mode);
    QScopedPointer<XmppChatbot> bot(makeBot());
    QVERIFY(connectBot(bot.data()));
    // The spies are created after the first login, so anything they count belongs to the restart.
    QSignalSpy connected(bot.data(), &XmppChatbot::connected);
    QSignalSpy disconnected(bot.data(), &XmppChatbot::disconnected);

    QSignalSpy errors(bot.data(), &XmppChatbot::error);

    QSignalSpy reconnecting(bot.data(), &XmppChatbot::reconnecting);
    m_server.stop(XmppTestServer::StopMode(mode));
    QVERIFY(disconnected.wait(5000));
    QCOMPARE(reconnecting.size(), 1);
    // The signal carries the delay before the next attempt, in milliseconds.
    QCOMPARE(reconnecting.first().first().toInt(), 1000);
    // Retries meet a closed port for a while; they go on after those failures, which
    // are no errors to report.
    QTest::qWait(2500);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(connected.size(), 0);
    // Which of the two states is met depends on whether an attempt is under way at this moment, so
    // both are right.
    QVERIFY(bot->state() == Chatbot::WaitingToRetry || bot->state() == Chatbot::Reconnecting);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QVERIFY(connected.wait(15000));
    QCOMPARE(connected.size(), 1);

    ChatPeer ana;
    QVERIFY(ana.login(m_server, QStringLiteral("ana"), Password));
    ana.send(botJid(), QStringLiteral("still there?"));
    QVERIFY(ana.waitForMessages(1, 5000));
    QCOMPARE(ana.received.first().body(), QStringLiteral("echo: still there?"));
}

void TestChatServer::burstFromTwoAccountsIsAnsweredAndLoggedOnce()
{
    // Small enough to fit in the burst allowed below, so no message of either account is held back
    // by the rate.
    const int perPeer = 500;
    // Each message is to be answered, faster than a person writes.
    XmppChatbot::setCorrespondentLimits({1000, perPeer});
    QScopedPointer<XmppChatbot> bot(makeBot());
    QVERIFY(connectBot(bot.data()));
    ChatPeer ana, ben;
    QVERIFY(ana.login(m_server, QStringLiteral("ana"), Password));
    QVERIFY(ben.login(m_server, QStringLiteral("ben"), Password));

    // The two accounts take turns, so their messages are mixed on their way to the bot. The order
    // is checked for each account, not between them.
    for (int i = 0; i < perPeer; ++i) {
        ana.send(botJid(), QStringLiteral("ana %1").arg(i));
        ben.send(botJid(), QStringLiteral("ben %1").arg(i));
    }
    QVERIFY(ana.waitForMessages(perPeer, 60000));
    QVERIFY(ben.waitForMessages(perPeer, 60000));
    QTest::qWait(500);

    for (ChatPeer *peer : {&ana, &ben}) {
        QCOMPARE(peer->received.size(), perPeer);
        const QString name = peer == &ana ? QStringLiteral("ana") : QStringLiteral("ben");
        for (int i = 0; i < perPeer; ++i)
            QCOMPARE(peer->received.at(i).body(), QStringLiteral("echo: %1 %2").arg(name).arg(i));
    }

    QFile log(DefaultVirtualUser::logFileName());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // One line for each message: 2 * 500 = 1000. Fewer would be lost entries, more would be
    // doubled ones or a message broken over lines.
    QCOMPARE(text.count(QLatin1Char('\n')), 2 * perPeer);
    const QList<Conversation::Entry> readBack = Conversation(text).entries();
    QCOMPARE(readBack.size(), 2 * perPeer);
    // The messages are all different, so 1000 distinct texts in 1000 entries prove that none is
    // missing and none logged twice.
    QSet<QString> messages;
    for (const Conversation::Entry &entry : readBack) {
        QCOMPARE(entry.response, QStringLiteral("echo: ") + entry.msg);
        messages.insert(entry.msg);
    }
    QCOMPARE(messages.size(), 2 * perPeer);
    // The memory holds only the latest entries, the same as the log's last lines.
    const auto *user = dynamic_cast<DefaultVirtualUser *>(bot->virtualUser());
    const QList<Conversation::Entry> &made = user->chatConversations().entries();
    // The cast gives std::min two arguments of the same type. The memory holds all 1000 entries or
    // the kept maximum, whichever is less.
    QCOMPARE(made.size(), std::min(2 * perPeer, int(DefaultVirtualUser::MaxKeptEntries)));
    // Goes backwards from the newest entry, since the log may be longer than the memory. With i =
    // 1 the log's index 999 is compared with the last entry in memory.
    for (int i = 1; i <= made.size(); ++i) {
        const Conversation::Entry &logged = readBack.at(readBack.size() - i);
        QCOMPARE(logged.msg, made.at(made.size() - i).msg);
        QCOMPARE(logged.from, made.at(made.size() - i).from);
        QCOMPARE(logged.response, made.at(made.size() - i).response);
    }
}

void TestChatServer::fastWriterIsToldOnceAndOthersAnswered()
{
    QScopedPointer<XmppChatbot> bot(makeBot());
    QVERIFY(connectBot(bot.data()));
    ChatPeer ana, ben;
    QVERIFY(ana.login(m_server, QStringLiteral("ana"), Password));
    QVERIFY(ben.login(m_server, QStringLiteral("ben"), Password));
    const int burst = XmppChatbot::correspondentLimits().burst;
    // Sent without pause, to go well past the burst. If the allowed burst is raised towards 200,
    // this number has to grow with it.
    for (int i = 0; i < 200; ++i)
        ana.send(botJid(), QStringLiteral("ana %1").arg(i));
    // Sent after the flood, so it shows that the limit is counted for each correspondent and that
    // ana's messages don't hold up ben's.
    ben.send(botJid(), QStringLiteral("still there?"));
    QVERIFY(ben.waitForMessages(1, 10000));
    QCOMPARE(ben.received.first().body(), QStringLiteral("echo: still there?"));
    // Expects one echo for each message of the burst and a single refusal after them. The pause
    // that follows would let a second refusal or a late echo show up.
    QVERIFY(ana.waitForMessages(burst + 1, 10000));
    QTest::qWait(500);
    QCOMPARE(ana.received.size(), burst + 1);
    for (int i = 0; i < burst; ++i)
        QCOMPARE(ana.received.at(i).body(), QStringLiteral("echo: ana %1").arg(i));
    QCOMPARE(ana.received.last().body(), RateLimiter::refusalText());

    // Answered again once the rate has fallen.
    QTest::qWait(int(1500 / XmppChatbot::correspondentLimits().perSecond));
    ana.send(botJid(), QStringLiteral("again"));
    QVERIFY(ana.waitForMessages(burst + 2, 10000));
    QCOMPARE(ana.received.last().body(), QStringLiteral("echo: again"));
}

// Requests past the rate are left to the server, which offers them again at the next login.
void TestChatServer::subscriptionsAreAcceptedAtABoundedRate()
{
    // One request is accepted at once and the next only after 1 / 0.001 = 1000 seconds, far beyond
    // the length of the test. Set before the bot is made.
    XmppChatbot::setSubscriptionLimits({0.001, 1});
    QScopedPointer<XmppChatbot> bot(makeBot());
    QVERIFY(connectBot(bot.data()));
    ChatPeer cara, dora;
    QVERIFY(cara.login(m_server, QStringLiteral("cara"), Password));
    QVERIFY(dora.login(m_server, QStringLiteral("dora"), Password));
    // Looks through all presences the peer has received so far for the bot's acceptance, so it can
    // be polled until one arrives.
    auto accepted = [this](const ChatPeer &peer) {
        for (const QXmppPresence &presence : peer.presences) {
            if (presence.from().startsWith(botJid())
                && presence.type() == QXmppPresence::Subscribed)
                return true;
        }
        return false;
    };
    cara.subscribeTo(botJid());
    QTRY_VERIFY_WITH_TIMEOUT(accepted(cara), 10000);
    // Sent only after cara has been accepted, so it is certain which of the two requests uses up
    // the allowance.
    dora.subscribeTo(botJid());
    QTest::qWait(2000);
    QVERIFY(!accepted(dora));

    // The usual limits are back before a new bot is made and logs in. Dora doesn't ask again: her
    // earlier request has to reach the bot through the server.
    XmppChatbot::setSubscriptionLimits(m_subscriptionLimits);
    bot.reset(makeBot());
    QVERIFY(connectBot(bot.data()));
    QTRY_VERIFY_WITH_TIMEOUT(accepted(dora), 10000);
}

// What a stock server passes on from a stranger: the bot cuts its own stream, says why,
// comes back and answers the others.
void TestChatServer::nestedMessageCutsTheStreamAndOthersAreAnswered()
{
    QScopedPointer<XmppChatbot> bot(makeBot());
    QVERIFY(connectBot(bot.data()));
    QSignalSpy refusals(bot.data(), &XmppChatbot::inputRefused);
    ChatPeer ana, ben;
    QVERIFY(ana.login(m_server, QStringLiteral("ana"), Password));
    QVERIFY(ben.login(m_server, QStringLiteral("ben"), Password));
    const int levels = 5000;
    // As many elements are closed as are opened, so the message is well-formed XML and the depth
    // alone is the ground for refusing it.
    const QByteArray nested = "<message to='" + botJid().toUtf8()
        + "' type='chat'><body>Hola</body>" + QByteArray("<x>").repeated(levels)
        + QByteArray("</x>").repeated(levels) + "</message>";
    // Has to be announced before the warning comes. QTest also fails the test if no such warning
    // is printed.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^XMPP stream cut: ")));
    QElapsedTimer sinceSent;
    sinceSent.start();
    // Writes the raw bytes to ana's own stream, since the message class builds its own XML.
    ana.client.findChild<QXmppOutgoingClient *>()->sendData(nested);
    QTRY_COMPARE_WITH_TIMEOUT(refusals.size(), 1, 10000);
    QCOMPARE(refusals.first().first().value<Chatbot::Error>().reason, Chatbot::StanzaTooDeep);
    // Waits until the bot is logged in again, so that ben's message tests the new stream and isn't
    // sent while the bot is away.
    QTRY_COMPARE_WITH_TIMEOUT(bot->state(), Chatbot::Connected, 15000);
    ben.send(botJid(), QStringLiteral("still there?"));
    QVERIFY(ben.waitForMessages(1, 10000));
    QCOMPARE(ben.received.first().body(), QStringLiteral("echo: still there?"));
    // Bounds the whole way from the nested message to ben's answer, including the reconnection, to
    // 20 seconds.
    QVERIFY2(sinceSent.elapsed() < 20000, qPrintable(QString::number(sinceSent.elapsed())));
    QVERIFY(ana.received.isEmpty());
}

void TestChatServer::facadeRelaysAndAnswersWithTheLastTaughtEvasives()
{
    // The service description is shared by the whole process, so the domain has to be put back
    // after the login.
    Qiv::CA::GTalkChatbot::service().domain = m_server.domain();
    CoreApp app;
    QVERIFY(app.load(QStringLiteral("rules.dat")));
    QSignalSpy connected(&app, &CoreApp::connected);
    QSignalSpy disconnected(&app, &CoreApp::disconnected);
    QSignalSpy entries(&app, &CoreApp::newConversationEntry);
    app.chatConversations();
    // The Gmail suffix is dropped and the service's domain put in its place.
    app.connectToChat(CoreApp::GTalkChat, BotUser + QStringLiteral("@gmail.com"), Password);
    // The result is kept and checked only after the default domain is restored. A QVERIFY here
    // would return on failure and leave the test domain to later tests.
    const bool loggedIn = connected.wait(10000);
    Qiv::CA::GTalkChatbot::service().domain = Qiv::CA::GTalkChatbot::service().defaultDomain;
    QVERIFY(loggedIn);

    Rule *evasives = nullptr;
    // Finds the evasive replies by type, so it doesn't depend on their place in the tree.
    for (Rule *child : app.rootRule()->children())
        if (child->type() == Rule::EvasivesRule)
            evasives = child;
    QVERIFY(evasives);
    // Changed after the login, so the answer below shows that a refresh reaches a chat already in
    // progress. With a single reply left, the text to expect is certain.
    evasives->setOutput({QStringLiteral("solo esto")});
    app.refreshNlpEngine();

    ChatPeer ana;
    QVERIFY(ana.login(m_server, QStringLiteral("ana"), Password));
    ana.send(botJid(), QStringLiteral("xyzzy"));
    QVERIFY(ana.waitForMessages(1, 5000));
    QCOMPARE(ana.received.first().body(), QStringLiteral("solo esto"));
    QCOMPARE(entries.size(), 1);
    const auto entry = entries.first().first().value<Conversation::Entry>();
    QCOMPARE(entry.msg, QStringLiteral("xyzzy"));
    // An evasive reply is relayed as an entry without a match, which tells it from an answer given
    // by a rule.
    QCOMPARE(entry.match, false);

    app.disconnectFromChat();
    // The signal may come during the call above or later; waiting alone would miss the first case
    // and run out of time.
    QVERIFY(disconnected.size() > 0 || disconnected.wait(5000));
}

// The list kept beside the rules is read when they load, as the service does; unblocking
// writes it again and answers at once.
void TestChatServer::blockedCorrespondentIsLoggedAndNotAnswered()
{
    const QString anaJid = QStringLiteral("ana@") + m_server.domain();
    Qiv::BE::BlockedCorrespondents kept;
    // The list is written to the current folder before the CoreApp loads its rules, as the load is
    // what reads it.
    QVERIFY(kept.block(anaJid));
    QString error;
    QVERIFY(
        kept.write(Qiv::BE::BlockedCorrespondents::beside(QStringLiteral("rules.dat")), &error));

    Qiv::CA::GTalkChatbot::service().domain = m_server.domain();
    CoreApp app;
    QVERIFY(app.load(QStringLiteral("rules.dat")));
    QVERIFY(app.blocked().contains(anaJid));
    QSignalSpy connected(&app, &CoreApp::connected);
    QSignalSpy entries(&app, &CoreApp::newConversationEntry);
    app.connectToChat(CoreApp::GTalkChat, BotUser + QStringLiteral("@gmail.com"), Password);
    const bool loggedIn = connected.wait(10000);
    Qiv::CA::GTalkChatbot::service().domain = Qiv::CA::GTalkChatbot::service().defaultDomain;
    QVERIFY(loggedIn);

    ChatPeer ana, ben;
    QVERIFY(ana.login(m_server, QStringLiteral("ana"), Password));
    QVERIFY(ben.login(m_server, QStringLiteral("ben"), Password));
    ana.send(botJid(), QStringLiteral("hola"));
    ben.send(botJid(), QStringLiteral("hola"));
    QVERIFY(ben.waitForMessages(1, 10000));
    // Two entries are expected though only ben is answered: the blocked message is still logged
    // and relayed. It may arrive after ben's answer, hence the polling.
    QTRY_COMPARE_WITH_TIMEOUT(entries.size(), 2, 10000);
    QTest::qWait(500);
    QVERIFY(ana.received.isEmpty());

    QFile log(DefaultVirtualUser::logFileName());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<Conversation::Entry> logged = Conversation::fromLog(log.readAll()).entries();
    QCOMPARE(logged.size(), 2);
    for (const Conversation::Entry &entry : logged) {
        // Ties the three facts together for both entries: ana's is marked blocked and has an empty
        // response, ben's is not marked and has one.
        QCOMPARE(entry.blocked, entry.from == anaJid);
        QCOMPARE(entry.response.isEmpty(), entry.blocked);
    }

    QVERIFY2(app.setBlocked(anaJid, false, &error), qPrintable(error));
    QVERIFY(!app.blocked().contains(anaJid));
    // Reads the file again into the list that still held ana. An empty result shows both that the
    // file was rewritten and that reading replaces the old contents.
    QVERIFY(kept.read(Qiv::BE::BlockedCorrespondents::beside(QStringLiteral("rules.dat")), &error));
    QVERIFY(kept.all().isEmpty());
    // Sent over the login made before, so unblocking must take effect without reconnecting. Ana
    // had received nothing until now, so the first message is the answer to this one.
    ana.send(botJid(), QStringLiteral("otra vez"));
    QVERIFY(ana.waitForMessages(1, 10000));
    app.disconnectFromChat();
}

QTEST_MAIN(TestChatServer)
#include "tst_chatserver.moc"
