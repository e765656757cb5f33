// The chat account against a real XMPP server on loopback: each kind of account logs in
// and answers, another kind replaces its channel, its failures and its certificate
// question are read from the channel, a stream its channel cut is told, and its channel
// may go from under it.

#include "back-end/chataccount.h"
#include "back-end/chatchannels.h"
#include "back-end/conversation.h"
#include "back-end/conversationlog.h"
#include "chat-adapters/certificatepins.h"
#include "chat-adapters/servicechatbot.h"
#include "chat-adapters/xmppchatbot.h"
#include "nlp-engine/exactmatchengine/exactmatchengine.h"

#include "support/chatpeer.h"
#include "support/hostilexmppserver.h"
#include "support/signalarguments.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"
#include "support/xmpptestserver.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Qiv::BE::ChatAccount;
using Qiv::BE::ChatChannels;
using Qiv::BE::Conversation;
using Qiv::BE::ConversationLog;
using Qiv::CA::CertificatePins;
using Qiv::CA::Chatbot;
using Qiv::CA::XmppChatbot;

namespace {

const QString Password = QStringLiteral("secret");
const QString BotUser = QStringLiteral("bot");
const QString Evasive = QStringLiteral("no entiendo");

} // namespace

class TestChatAccount : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void kindsKeepTheirSettingsNumbers_data();
    void kindsKeepTheirSettingsNumbers();
    void nothingHappensBeforeAChannelIsNeeded();
    void eachKindLogsInAndAnswers_data();
    void eachKindLogsInAndAnswers();
    void anotherKindReplacesTheChannel();
    void failureIsReadFromTheChannel_data();
    void failureIsReadFromTheChannel();
    void cutStreamIsToldAndTheSessionComesBack();
    void channelRemovedEndsTheSession_data();
    void channelRemovedEndsTheSession();

private:
    // Logs the account in with the shared password and tells whether the connected signal came
    // within ten seconds. It also works on an account that is already connected, where a new
    // signal is expected.
    bool logIn(ChatAccount::Type type, const QString &user);
    QString botJid() const { return BotUser + QLatin1Char('@') + m_server.domain(); }

    Qiv::Test::TemporarySettings m_settings;
    XmppTestServer m_server;
    // No rule is ever taught to this engine, so whatever a correspondent writes gets the evasive
    // reply.
    Qiv::Nlp::ExactMatchEngine m_engine;
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<ConversationLog> m_log;
    std::unique_ptr<ChatChannels> m_channels;
    // The account uses the channels, and the channels use the log and the engine, through plain
    // pointers. The declaration order makes the account go first if cleanup() has not already
    // reset them.
    std::unique_ptr<ChatAccount> m_account;
};

void TestChatAccount::initTestCase()
{
    // The server and its two accounts are set up once and serve the whole run; what depends on
    // them is rebuilt for each test in init().
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    for (const QString &user : {BotUser, QStringLiteral("ana")})
        QVERIFY2(m_server.addAccount(user, Password), qPrintable(m_server.errorString()));
}

void TestChatAccount::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    // The override, the extra certificates and the service domains are static state outside the
    // test object. They must be set before a login and undone in cleanup(), or they would leak
    // into the next test.
    XmppChatbot::setServerOverride(m_server.host(), m_server.port());
    XmppChatbot::setExtraCaCertificates({m_server.caCertificate()});
    // The Facebook and Google Talk kinds take their domain from a shared service record, so
    // pointing it at the test server lets their users log in there.
    Qiv::CA::FbChatbot::service().domain = m_server.domain();
    Qiv::CA::GTalkChatbot::service().domain = m_server.domain();
    m_log = std::make_unique<ConversationLog>();
    m_channels = std::make_unique<ChatChannels>(&m_engine, m_log.get());
    m_channels->setEvasives({Evasive});
    m_account = std::make_unique<ChatAccount>(m_channels.get());
}

void TestChatAccount::cleanup()
{
    // Users go before what they use: the account, then the channels, then the log. Another order
    // would leave a pointer to a deleted object during teardown.
    m_account.reset();
    m_channels.reset();
    m_log.reset();
    m_workDir.reset();
    m_settings.clear();
    XmppChatbot::clearServerOverride();
    XmppChatbot::setExtraCaCertificates({});
    // Puts back the domains that init() replaced, from the default that each service record keeps.
    for (Qiv::CA::ServiceChatbot::Service *service :
        {&Qiv::CA::FbChatbot::service(), &Qiv::CA::GTalkChatbot::service()})
        service->domain = service->defaultDomain;
}

bool TestChatAccount::logIn(ChatAccount::Type type, const QString &user)
{
    // The spy is created before connecting, so a signal sent early is not lost.
    QSignalSpy connected(m_account.get(), &ChatAccount::connected);
    m_account->connectToServer(type, user, Password);
    return connected.wait(10000);
}

void TestChatAccount::kindsKeepTheirSettingsNumbers_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("known");
    QTest::addColumn<ChatAccount::Type>("type");
    QTest::newRow("facebook") << 0 << true << ChatAccount::FbChat;
    QTest::newRow("google talk") << 1 << true << ChatAccount::GTalkChat;
    QTest::newRow("xmpp account") << 2 << true << ChatAccount::XmppChat;
    // For unknown numbers the type column is only a filler; the test does not read it.
    QTest::newRow("negative") << -1 << false << ChatAccount::DefaultType;
    QTest::newRow("just past the last") << 3 << false << ChatAccount::DefaultType;
    QTest::newRow("far off") << 7 << false << ChatAccount::DefaultType;
}

// The settings of earlier versions keep naming the same kinds.
void TestChatAccount::kindsKeepTheirSettingsNumbers()
{
    QFETCH(int, number);
    QFETCH(bool, known);
    QFETCH(ChatAccount::Type, type);
    QCOMPARE(ChatAccount::isKnownType(number), known);
    if (known)
        QCOMPARE(ChatAccount::Type(number), type);
}

void TestChatAccount::nothingHappensBeforeAChannelIsNeeded()
{
    QSignalSpy disconnected(m_account.get(), &ChatAccount::disconnected);
    // With no channel yet, both calls must do nothing: no signal is sent, no channel is made and
    // no certificate is pinned. The getters answer with neutral values instead of failing.
    m_account->disconnectFromServer();
    m_account->trustRefusedCertificate();
    QCOMPARE(disconnected.size(), 0);
    QVERIFY(!m_account->channel());
    QCOMPARE(m_account->state(), Chatbot::Disconnected);
    QCOMPARE(m_account->lastError().reason, Chatbot::UnknownReason);
    QVERIFY(m_account->refusedCertificate().isNull());
    QVERIFY(CertificatePins::fingerprint(m_server.domain()).isEmpty());

    // An unknown kind (a settings file from elsewhere) makes no channel.
    m_account->connectToServer(ChatAccount::Type(7), BotUser, Password);
    QVERIFY(!m_account->channel());
    QVERIFY(m_channels->all().isEmpty());

    // The conversations need a channel: one of the default kind is made, and kept.
    const Conversation &conversations = m_account->conversations();
    QVERIFY(conversations.entries().isEmpty());
    // The addresses are compared: the second call must return the same conversation, which shows
    // that no second channel was made.
    QCOMPARE(&m_account->conversations(), &conversations);
    QCOMPARE(m_account->type(), ChatAccount::DefaultType);
    QCOMPARE(m_channels->all(), QList<Chatbot *>({m_account->channel()}));
    // Making a channel for its conversations does not start a login.
    QCOMPARE(m_account->state(), Chatbot::Disconnected);
}

// Qt Test calls this after initTestCase() but before init(), so the rows may use m_server, as
// botJid() does, but not m_account.
void TestChatAccount::eachKindLogsInAndAnswers_data()
{
    QTest::addColumn<ChatAccount::Type>("type");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("namesServer");
    QTest::newRow("facebook") << ChatAccount::FbChat << BotUser << false;
    // The Gmail suffix is dropped and the service's domain put in its place.
    QTest::newRow("google talk") << ChatAccount::GTalkChat << BotUser + QStringLiteral("@gmail.com")
                                 << false;
    QTest::newRow("xmpp account") << ChatAccount::XmppChat << botJid() << false;
    QTest::newRow("xmpp account on a server of its own")
        << ChatAccount::XmppChat << botJid() << true;
}

void TestChatAccount::eachKindLogsInAndAnswers()
{
    QFETCH(ChatAccount::Type, type);
    QFETCH(QString, user);
    QFETCH(bool, namesServer);
    QString server;
    // Without the override, the login can reach the test server only through the host and port
    // passed in the call, so this row proves that the argument is used.
    if (namesServer) {
        XmppChatbot::clearServerOverride();
        server = m_server.host() + QLatin1Char(':') + QString::number(m_server.port());
    }
    QSignalSpy states(m_account.get(), &ChatAccount::stateChanged);
    QSignalSpy connected(m_account.get(), &ChatAccount::connected);
    QSignalSpy disconnected(m_account.get(), &ChatAccount::disconnected);
    m_account->connectToServer(type, user, Password, server);
    QVERIFY(connected.wait(10000));
    QCOMPARE(m_account->state(), Chatbot::Connected);
    // The state must also be readable as a Qt property, with the same value as the getter.
    QCOMPARE(m_account->property("state").value<Chatbot::State>(), Chatbot::Connected);
    QCOMPARE(m_account->type(), type);
    QCOMPARE(m_channels->all(), QList<Chatbot *>({m_account->channel()}));

    ChatPeer ana;
    QVERIFY(ana.login(m_server, QStringLiteral("ana"), Password));
    // A second client writes to the bot over the real server, so the message passes through the
    // channel and the engine, and the reply travels back the same way.
    ana.send(botJid(), QStringLiteral("xyzzy"));
    QVERIFY(ana.waitForMessages(1, 5000));
    QCOMPARE(ana.received.first().body(), Evasive);
    const QList<Conversation::Entry> entries = m_account->conversations().entries();
    QCOMPARE(entries.size(), 1);
    // The entry names the correspondent by the bare address, without the resource a client logs in
    // with.
    QCOMPARE(entries.first().from, QStringLiteral("ana@localhost"));
    QCOMPARE(entries.first().msg, QStringLiteral("xyzzy"));

    m_account->disconnectFromServer();
    // Checked without waiting, so the disconnected signal has to be sent before
    // disconnectFromServer() returns.
    QCOMPARE(disconnected.size(), 1);
    QCOMPARE(m_account->state(), Chatbot::Disconnected);
    // The full list of states is compared, so a repeated or an additional state change would fail
    // the test.
    QCOMPARE(firstArguments<Chatbot::State>(states),
        QList<Chatbot::State>({Chatbot::Connecting, Chatbot::Connected, Chatbot::Disconnected}));
    QCOMPARE(connected.size(), 1);
}

// A new kind means a new channel with a virtual user of its own; the same kind keeps it.
void TestChatAccount::anotherKindReplacesTheChannel()
{
    QVERIFY(logIn(ChatAccount::FbChat, BotUser));
    // A QPointer turns null when its object is deleted, which is how the test sees that the old
    // channel is really gone.
    const QPointer<XmppChatbot> facebook = m_account->channel();
    ChatPeer ana;
    QVERIFY(ana.login(m_server, QStringLiteral("ana"), Password));
    ana.send(botJid(), QStringLiteral("hola"));
    QVERIFY(ana.waitForMessages(1, 5000));
    QCOMPARE(m_account->conversations().entries().size(), 1);

    QSignalSpy disconnected(m_account.get(), &ChatAccount::disconnected);
    QVERIFY(logIn(ChatAccount::GTalkChat, BotUser));
    // The Facebook session was ended, and said so, before its channel went.
    QCOMPARE(disconnected.size(), 1);
    QVERIFY(facebook.isNull());
    QCOMPARE(m_account->type(), ChatAccount::GTalkChat);
    QCOMPARE(m_channels->all(), QList<Chatbot *>({m_account->channel()}));
    // The conversations belong to the channel, so the entry seen under the first kind does not
    // follow the account to the new one.
    QVERIFY(m_account->conversations().entries().isEmpty());

    const QPointer<XmppChatbot> gtalk = m_account->channel();
    // Logging in again with the same kind gives a new connected signal but keeps the channel
    // object.
    QVERIFY(logIn(ChatAccount::GTalkChat, BotUser));
    QCOMPARE(m_account->channel(), gtalk.data());
    QCOMPARE(m_channels->all().size(), 1);
}

void TestChatAccount::failureIsReadFromTheChannel_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("caTrusted");
    QTest::addColumn<Chatbot::ErrorReason>("reason");
    QTest::newRow("wrong password") << QStringLiteral("wrong") << true << Chatbot::WrongCredentials;
    QTest::newRow("untrusted certificate") << Password << false << Chatbot::CertificateNotTrusted;
}

// Only a refused certificate can be trusted; once trusted, the account logs in with it.
void TestChatAccount::failureIsReadFromTheChannel()
{
    QFETCH(QString, password);
    QFETCH(bool, caTrusted);
    QFETCH(Chatbot::ErrorReason, reason);
    // The password in this row is right, so taking away the test authority leaves the certificate
    // as the only cause of failure.
    if (!caTrusted)
        XmppChatbot::setExtraCaCertificates({});
    // Records what lastError() says while the Failed state is being announced. The error has to be
    // stored before stateChanged is sent; otherwise this would keep UnknownReason and the
    // comparison below would fail.
    Chatbot::ErrorReason seenWithState = Chatbot::UnknownReason;
    // The connection ends with this object. The account lives on until cleanup(), and without the
    // watcher a later state change could call the lambda after its captured locals are gone.
    QObject watcher;
    connect(m_account.get(), &ChatAccount::stateChanged, &watcher, [&](Chatbot::State state) {
        if (state == Chatbot::Failed)
            seenWithState = m_account->lastError().reason;
    });
    QSignalSpy errors(m_account.get(), &ChatAccount::error);
    m_account->connectToServer(ChatAccount::XmppChat, botJid(), password);
    QVERIFY(errors.wait(10000));
    QCOMPARE(errors.size(), 1);
    const Chatbot::Error error = errors.first().first().value<Chatbot::Error>();
    QCOMPARE(error.reason, reason);
    QCOMPARE(seenWithState, reason);
    QCOMPARE(m_account->state(), Chatbot::Failed);
    QCOMPARE(m_account->lastError().kind, error.kind);
    QCOMPARE(m_account->lastError().text, error.text);

    // With a wrong password there is no refused certificate, so trusting does nothing and the pin
    // stays empty. With the untrusted certificate, the pin must equal the server's own
    // fingerprint.
    const bool refused = reason == Chatbot::CertificateNotTrusted;
    QCOMPARE(m_account->refusedCertificate().isNull(), !refused);
    m_account->trustRefusedCertificate();
    const QString pinned = CertificatePins::fingerprint(m_server.domain());
    QCOMPARE(pinned, refused ? m_server.certificateFingerprint() : QString());
    if (refused) {
        QCOMPARE(m_account->refusedCertificate().domain, m_server.domain());
        // The extra authorities are still empty here, so this login succeeds through the pin
        // alone, and the refused certificate is cleared afterwards.
        QVERIFY(logIn(ChatAccount::XmppChat, botJid()));
        QVERIFY(m_account->refusedCertificate().isNull());
    }
}

void TestChatAccount::cutStreamIsToldAndTheSessionComesBack()
{
    HostileXmppServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    XmppChatbot::setExtraCaCertificates({server.certificate()});
    QSignalSpy refusals(m_account.get(), &ChatAccount::inputRefused);
    QSignalSpy connected(m_account.get(), &ChatAccount::connected);
    // The server named in the call has to win over the override that init() left in place, or this
    // server would never count a login.
    m_account->connectToServer(ChatAccount::XmppChat, QStringLiteral("bot@localhost"), Password,
        QStringLiteral("127.0.0.1:%1").arg(server.port()));
    QVERIFY(connected.wait(10000));
    // The server's count is polled because the server may note the login later than the client
    // does.
    QTRY_COMPARE_WITH_TIMEOUT(server.loggedInCount(), 1, 10000);

    // This must be set before the server sends: it keeps the warning out of the log, and Qt Test
    // fails the test if no such warning comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^XMPP stream cut: ")));
    // XMPP does not allow a document type declaration in a stream, so the channel has to cut the
    // stream when it sees one.
    server.send(1, "<!DOCTYPE x [<!ENTITY a 'aaaaaaaaaa'>]>");
    QTRY_COMPARE_WITH_TIMEOUT(refusals.size(), 1, 10000);
    const Chatbot::Error error = refusals.first().first().value<Chatbot::Error>();
    QCOMPARE(error.kind, Chatbot::StreamError);
    QCOMPARE(error.reason, Chatbot::ForbiddenMarkup);
    QCOMPARE(error.text, Chatbot::reasonText(Chatbot::ForbiddenMarkup));
    // The first signal came from the login above. The second comes without any call from the test,
    // so the session has to be restored by itself.
    QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 2, 20000);
    QCOMPARE(m_account->state(), Chatbot::Connected);
}

void TestChatAccount::channelRemovedEndsTheSession_data()
{
    QTest::addColumn<bool>("byTheAccount");
    QTest::newRow("by the account") << true;
    QTest::newRow("by the chat channels") << false;
}

// Whoever removes it, the account is left without a channel and makes another when asked.
void TestChatAccount::channelRemovedEndsTheSession()
{
    QFETCH(bool, byTheAccount);
    QVERIFY(logIn(ChatAccount::XmppChat, botJid()));
    const QPointer<XmppChatbot> channel = m_account->channel();
    QSignalSpy disconnected(m_account.get(), &ChatAccount::disconnected);
    if (byTheAccount)
        m_account->removeChannel();
    else
        m_channels->removeAll();
    // Checked with no event loop in between, so both ways of removing the channel must end the
    // session and delete the object before they return.
    QCOMPARE(disconnected.size(), 1);
    QVERIFY(channel.isNull());
    QVERIFY(!m_account->channel());
    QCOMPARE(m_account->state(), Chatbot::Disconnected);
    QVERIFY(m_channels->all().isEmpty());

    // With the channel gone, both calls must do nothing, so the count of disconnected signals
    // stays at one.
    m_account->disconnectFromServer();
    m_account->removeChannel();
    QCOMPARE(disconnected.size(), 1);
    // The account is still usable: a login makes a new channel, and the channel list holds that
    // one alone.
    QVERIFY(logIn(ChatAccount::XmppChat, botJid()));
    QCOMPARE(m_channels->all(), QList<Chatbot *>({m_account->channel()}));
}

QTEST_MAIN(TestChatAccount)
#include "tst_chataccount.moc"
