// The XMPP chatbot without a server: which messages reach the virtual user, ownership of
// the virtual user, error codes and reasons, its states, the JIDs of the two services,
// and the addresses and servers a person may type.

#include "chat-adapters/servicechatbot.h"
#include "chat-adapters/virtualuser.h"
#include "chat-adapters/xmppaddress.h"
#include "support/signalarguments.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <QXmppMessage.h>

using Qiv::CA::Chatbot;
using Qiv::CA::ContactInfo;
using Qiv::CA::FbChatbot;
using Qiv::CA::GTalkChatbot;
using Qiv::CA::XmppAddress;
using Qiv::CA::XmppChatbot;

namespace {

/// Records what it is asked and counts the live instances.
class RecordingUser : public Qiv::CA::VirtualUser
{
public:
    RecordingUser() { ++alive; }
    ~RecordingUser() override { --alive; }
    // Both lists grow together, so the same index gives a message and its sender.
    QString getResponse(const QString &input, const ContactInfo &contact) override
    {
        inputs.append(input);
        contacts.append(contact);
        return QStringLiteral("ok");
    }
    QPixmap getAvatar() override { return QPixmap(); }

    // Shared by all tests of the run. The ownership test expects exact counts, so a user left
    // alive by an earlier test would make it fail.
    static int alive;
    QStringList inputs;
    QList<ContactInfo> contacts;
};

int RecordingUser::alive = 0;

// The default sender includes a resource, which lets the tests see that it is stripped before the
// virtual user is told the name.
QXmppMessage incoming(QXmppMessage::Type type, const QString &body,
    const QString &from = QStringLiteral("ana@example.org/home"))
{
    QXmppMessage message(from, QStringLiteral("bot@example.org"), body);
    message.setType(type);
    return message;
}

/// A loopback port that refuses connections, so connecting fails fast and offline.
quint16 closedPort()
{
    QTcpServer server;
    // Port 0 lets the system choose a free port. The server is destroyed on return, which stops
    // the listening, so later connections to the returned port are refused.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

Q_DECLARE_METATYPE(QXmppMessage::Type)
Q_DECLARE_METATYPE(QXmppClient::Error)

class TestXmppChatbot : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void answeredMessagesReachTheVirtualUser_data();
    void answeredMessagesReachTheVirtualUser();
    void messageWithoutSenderIsIgnored();
    void longMessagesAreCut_data();
    void longMessagesAreCut();
    void fastCorrespondentIsNoLongerAnswered();
    void messageWithoutVirtualUserIsIgnored();
    void chatbotOwnsItsVirtualUser();
    void clientErrorsMapToChatbotCodes_data();
    void clientErrorsMapToChatbotCodes();
    void servicesBuildTheirJids_data();
    void servicesBuildTheirJids();
    void failedAttemptsEndWithTheirReason_data();
    void failedAttemptsEndWithTheirReason();
    void addressesAreChecked_data();
    void addressesAreChecked();
    void serversAreRead_data();
    void serversAreRead();
};

// Qt Test calls this after each test function and each data row, also after a failure. The
// domains, the server override and the answer timeout are static, so without this reset one row
// would change the next.
void TestXmppChatbot::cleanup()
{
    FbChatbot::service().domain = FbChatbot::service().defaultDomain;
    GTalkChatbot::service().domain = GTalkChatbot::service().defaultDomain;
    XmppChatbot::clearServerOverride();
    XmppChatbot::setAnswerTimeout(30000);
}

void TestXmppChatbot::answeredMessagesReachTheVirtualUser_data()
{
    QTest::addColumn<QXmppMessage::Type>("type");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("answered");
    QTest::newRow("chat") << QXmppMessage::Chat << "hola" << true;
    // Typing notifications, for example, arrive as chat messages without a body, and there is
    // nothing in them to answer.
    QTest::newRow("chat, empty body") << QXmppMessage::Chat << QString() << false;
    // Also what a message without a type is read as.
    QTest::newRow("normal") << QXmppMessage::Normal << "hola" << true;
    QTest::newRow("group chat") << QXmppMessage::GroupChat << "hola" << false;
    QTest::newRow("headline") << QXmppMessage::Headline << "hola" << false;
    // An automatic answer to an error could set off an endless exchange, so errors are ignored
    // even when they carry a body.
    QTest::newRow("error") << QXmppMessage::Error << "hola" << false;
}

void TestXmppChatbot::answeredMessagesReachTheVirtualUser()
{
    QFETCH(QXmppMessage::Type, type);
    QFETCH(QString, body);
    QFETCH(bool, answered);
    XmppChatbot bot;
    auto *user = new RecordingUser;
    bot.setVirtualUser(user);
    // The slot is called directly on a bot that never connected. The virtual user is asked before
    // the call returns, so no event loop or waiting is needed.
    bot.messageReceived(incoming(type, body));
    QCOMPARE(user->inputs.size(), answered ? 1 : 0);
    if (answered) {
        QCOMPARE(user->inputs.first(), body);
        // The resource "/home" is gone: the virtual user knows a person by the bare address. The
        // full name stays empty.
        QCOMPARE(user->contacts.first().username, QStringLiteral("ana@example.org"));
        QCOMPARE(user->contacts.first().fullName, QString());
    }
}

// An answer to no address would go to the bot's own account.
void TestXmppChatbot::messageWithoutSenderIsIgnored()
{
    XmppChatbot bot;
    auto *user = new RecordingUser;
    bot.setVirtualUser(user);
    bot.messageReceived(incoming(QXmppMessage::Chat, QStringLiteral("hola"), QString()));
    QCOMPARE(user->inputs.size(), 0);
}

void TestXmppChatbot::longMessagesAreCut_data()
{
    const int max = XmppChatbot::MaxMessageLength;
    // One character outside the basic plane, which QString stores as two UTF-16 units. The limit
    // is counted in these units.
    const QString pair = QStringLiteral("\U0001F600");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("given");
    QTest::newRow("at the limit") << QString(max, 'a') << QString(max, 'a');
    QTest::newRow("one over") << QString(max + 1, 'a') << QString(max, 'a');
    QTest::newRow("a megabyte") << QString(1 << 20, 'a') << QString(max, 'a');
    // The text has max + 1 units, and a plain cut at max would keep half of the pair. The cut
    // moves back one unit, so max - 1 letters remain.
    QTest::newRow("pair across the limit") << QString(max - 1, 'a') + pair << QString(max - 1, 'a');
    // Here the pair fills exactly the last two units allowed, so it stays whole and only the "b"
    // is dropped.
    QTest::newRow("pair at the limit")
        << QString(max - 2, 'a') + pair + 'b' << QString(max - 2, 'a') + pair;
}

void TestXmppChatbot::longMessagesAreCut()
{
    QFETCH(QString, body);
    QFETCH(QString, given);
    XmppChatbot bot;
    auto *user = new RecordingUser;
    bot.setVirtualUser(user);
    bot.messageReceived(incoming(QXmppMessage::Chat, body));
    // A single input shows that the rest of a long message is thrown away and not passed on as a
    // second message.
    QCOMPARE(user->inputs.size(), 1);
    QCOMPARE(user->inputs.first(), given);
}

// The told-once reply is not the virtual user's: what it is sent is checked on a server.
void TestXmppChatbot::fastCorrespondentIsNoLongerAnswered()
{
    XmppChatbot bot;
    auto *user = new RecordingUser;
    bot.setVirtualUser(user);
    // Read from the chatbot, so the test still holds when the limit is changed.
    const int burst = XmppChatbot::correspondentLimits().burst;
    // The messages follow each other without a pause, since the exact count below leaves no room
    // for an allowance regained meanwhile. Of burst + 20 messages, the last 20 are held back.
    for (int i = 0; i < burst + 20; ++i)
        bot.messageReceived(incoming(QXmppMessage::Chat, QStringLiteral("hola")));
    QCOMPARE(user->inputs.size(), burst);
    // Another resource of the same person shares the limit; another person does not.
    bot.messageReceived(incoming(
        QXmppMessage::Chat, QStringLiteral("hola"), QStringLiteral("ana@example.org/phone")));
    QCOMPARE(user->inputs.size(), burst);
    bot.messageReceived(incoming(
        QXmppMessage::Chat, QStringLiteral("hola"), QStringLiteral("ben@example.org/home")));
    QCOMPARE(user->inputs.size(), burst + 1);
    QCOMPARE(user->contacts.last().username, QStringLiteral("ben@example.org"));
}

void TestXmppChatbot::messageWithoutVirtualUserIsIgnored()
{
    XmppChatbot bot;
    QCOMPARE(bot.virtualUser(), nullptr);
    // Nothing is compared afterwards: the test passes when the call returns without using the null
    // user.
    bot.messageReceived(incoming(QXmppMessage::Chat, QStringLiteral("hola")));
}

void TestXmppChatbot::chatbotOwnsItsVirtualUser()
{
    {
        XmppChatbot bot;
        auto *first = new RecordingUser;
        bot.setVirtualUser(first);
        // Setting the same user again must not delete it. A setter that deletes the old user
        // without comparing would leave the bot with a dangling pointer.
        bot.setVirtualUser(first);
        QCOMPARE(RecordingUser::alive, 1);
        QCOMPARE(bot.virtualUser(), first);
        auto *second = new RecordingUser;
        // Replacing the user deletes the previous one at once, so the first pointer must not be
        // used from here on.
        bot.setVirtualUser(second);
        QCOMPARE(RecordingUser::alive, 1);
        QCOMPARE(bot.virtualUser(), second);
    }
    // The end of the block destroyed the bot, and the second user with it.
    QCOMPARE(RecordingUser::alive, 0);
}

void TestXmppChatbot::clientErrorsMapToChatbotCodes_data()
{
    QTest::addColumn<QXmppClient::Error>("error");
    QTest::addColumn<int>("code");
    QTest::newRow("socket") << QXmppClient::SocketError << 0;
    QTest::newRow("keep-alive") << QXmppClient::KeepAliveError << 1;
    QTest::newRow("stream") << QXmppClient::XmppStreamError << 2;
    // The last code collects whatever is not one of the three errors above, including a value that
    // the enumeration does not define.
    QTest::newRow("no error") << QXmppClient::NoError << 3;
    QTest::newRow("unknown value") << static_cast<QXmppClient::Error>(42) << 3;
}

void TestXmppChatbot::clientErrorsMapToChatbotCodes()
{
    QFETCH(QXmppClient::Error, error);
    QFETCH(int, code);
    // Compared as integers so that the numbers themselves stay fixed, and reordering the
    // enumerators is noticed.
    QCOMPARE(int(XmppChatbot::errorKind(error)), code);
}

void TestXmppChatbot::servicesBuildTheirJids_data()
{
    // The flag chooses the service under test, and an empty domain leaves the default one in
    // place.
    QTest::addColumn<bool>("gtalk");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("jid");
    QTest::newRow("facebook") << false << QString() << "ana.p"
                              << "ana.p@chat.facebook.com";
    // Facebook appends its domain to the name as it stands, so an at sign in the name gives a JID
    // with two.
    QTest::newRow("facebook keeps an at sign") << false << QString() << "ana@x.org"
                                               << "ana@x.org@chat.facebook.com";
    QTest::newRow("facebook, own domain") << false << "chat.test"
                                          << "ana"
                                          << "ana@chat.test";
    QTest::newRow("gtalk") << true << QString() << "ana"
                           << "ana@gmail.com";
    QTest::newRow("gtalk, gmail suffix") << true << QString() << "ana@gmail.com"
                                         << "ana@gmail.com";
    QTest::newRow("gtalk, other suffix") << true << QString() << "ana@x.org@y"
                                         << "ana@gmail.com";
    // Building a JID does not check the name: with nothing before the at sign, only the domain
    // part remains.
    QTest::newRow("gtalk, empty name") << true << QString() << "@x.org"
                                       << "@gmail.com";
    QTest::newRow("gtalk, own domain") << true << "talk.test"
                                       << "ana@gmail.com"
                                       << "ana@talk.test";
}

void TestXmppChatbot::servicesBuildTheirJids()
{
    QFETCH(bool, gtalk);
    QFETCH(QString, domain);
    QFETCH(QString, user);
    QFETCH(QString, jid);
    // Both services get the domain although one is used per row. These are shared settings, which
    // cleanup() restores.
    if (!domain.isEmpty()) {
        FbChatbot::service().domain = domain;
        GTalkChatbot::service().domain = domain;
    }
    // Must come before connectToServer, which would otherwise try the real service over the
    // network.
    XmppChatbot::setServerOverride(QStringLiteral("127.0.0.1"), closedPort());
    FbChatbot fb;
    GTalkChatbot talk;
    // The two classes are unrelated siblings, so one operand is cast to the base to give the
    // conditional expression a common type.
    Qiv::CA::ServiceChatbot &bot = gtalk ? static_cast<Qiv::CA::ServiceChatbot &>(talk) : fb;
    QCOMPARE(bot.jidFor(user), jid);
    bot.connectToServer(user, QStringLiteral("pw"));
    // Read without running the event loop: the JID is set as soon as connecting begins, whatever
    // becomes of the attempt.
    QCOMPARE(bot.jid(), jid);
}

void TestXmppChatbot::failedAttemptsEndWithTheirReason_data()
{
    QTest::addColumn<QString>("address");
    // "closed" and "silent" are placeholders that the test replaces with a real address, because
    // the ports are only known when it runs.
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("code");
    QTest::addColumn<Chatbot::ErrorReason>("reason");
    QTest::addColumn<bool>("reachesServer");
    QTest::newRow("refused port") << "bot@localhost"
                                  << "closed" << 0 << Chatbot::ServerUnreachable << false;
    // The connection succeeds but nothing is ever sent back, so the answer timeout ends the
    // attempt. It shares code 0 with the refused port, and only the reason tells them apart.
    QTest::newRow("silent server") << "bot@localhost"
                                   << "silent" << 0 << Chatbot::NoAnswer << true;
    // The silent server would accept a connection, so a count of zero shows that the address is
    // checked before connecting.
    QTest::newRow("address without at sign") << "bot.localhost"
                                             << "silent" << 3 << Chatbot::InvalidAddress << false;
    // 99999 is above 65535, the highest port, and gets the same code and reason as a bad address.
    QTest::newRow("server with a bad port")
        << "bot@localhost"
        << "127.0.0.1:99999" << 3 << Chatbot::InvalidAddress << false;
}

// Every attempt ends once, with its reason, and is not retried: it never logged in.
void TestXmppChatbot::failedAttemptsEndWithTheirReason()
{
    QFETCH(QString, address);
    QFETCH(QString, server);
    QFETCH(int, code);
    QFETCH(Chatbot::ErrorReason, reason);
    QFETCH(bool, reachesServer);
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QSignalSpy accepted(&silent, &QTcpServer::newConnection);
    if (server == QLatin1String("silent"))
        server = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    else if (server == QLatin1String("closed"))
        server = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    // Far shorter than the 10000 waited for the error below, so the silent server row ends by this
    // timeout.
    XmppChatbot::setAnswerTimeout(500);

    XmppChatbot bot;
    // The spies have to exist before connecting, because an invalid address may be reported during
    // the call itself.
    QSignalSpy errors(&bot, &XmppChatbot::error);
    QSignalSpy states(&bot, &XmppChatbot::stateChanged);
    bot.connectToAccount(address, QStringLiteral("pw"), server);
    // The size is looked at first because wait() only notices signals emitted after it starts. For
    // an error already recorded it would wait in vain.
    QVERIFY(errors.size() == 1 || errors.wait(10000));
    const Chatbot::Error error = errors.first().first().value<Chatbot::Error>();
    QCOMPARE(int(error.kind), code);
    QCOMPARE(error.reason, reason);
    QCOMPARE(error.text, Chatbot::reasonText(reason));
    QCOMPARE(bot.state(), Chatbot::Failed);
    QCOMPARE(bot.lastError().reason, reason);
    // Keeps the event loop running for three times the answer timeout, so that a retry or a second
    // error would have time to show up.
    QTest::qWait(1500);
    QCOMPARE(errors.size(), 1);
    // Also catches a silent retry, which would appear as a second connection.
    QCOMPARE(accepted.size(), reachesServer ? 1 : 0);
    const QList<Chatbot::State> seen = firstArguments<Chatbot::State>(states);
    // An invalid address goes straight to Failed. Connecting is announced only once there is a
    // server to try.
    if (reason == Chatbot::InvalidAddress)
        QCOMPARE(seen, QList<Chatbot::State>({Chatbot::Failed}));
    else
        QCOMPARE(seen, QList<Chatbot::State>({Chatbot::Connecting, Chatbot::Failed}));
}

void TestXmppChatbot::addressesAreChecked_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("domain");
    QTest::newRow("user and domain") << "bot@example.org" << true << "example.org";
    QTest::newRow("with a resource") << "bot@example.org/home" << true << "example.org";
    // The resource begins at the first slash and may hold an at sign, so it is removed before at
    // signs are counted.
    QTest::newRow("at sign in the resource") << "bot@example.org/a@b" << true << "example.org";
    QTest::newRow("no at sign") << "bot.example.org" << false << QString();
    QTest::newRow("two at signs") << "bot@x@example.org" << false << QString();
    QTest::newRow("empty domain") << "bot@" << false << QString();
    QTest::newRow("empty domain with a resource") << "bot@/home" << false << QString();
    QTest::newRow("empty user") << "@example.org" << false << QString();
    // Spaces are not trimmed here, unlike in the server text further below.
    QTest::newRow("surrounding space") << " bot@example.org" << false << QString();
    QTest::newRow("empty") << "" << false << QString();
}

void TestXmppChatbot::addressesAreChecked()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QFETCH(QString, domain);
    QCOMPARE(XmppAddress::isValid(address), valid);
    // The domain is only asked of valid addresses; nothing is expected of domainOf() for the
    // others.
    if (valid)
        QCOMPARE(XmppAddress::domainOf(address), domain);
}

void TestXmppChatbot::serversAreRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    // A port of 0 in the result means that none was written.
    QTest::newRow("host") << "xmpp.example.org" << true << "xmpp.example.org" << 0;
    QTest::newRow("host and port") << "127.0.0.1:5223" << true << "127.0.0.1" << 5223;
    QTest::newRow("spaces around") << "  example.org:5222 " << true << "example.org" << 5222;
    QTest::newRow("IPv6 literal") << "[::1]" << true << "::1" << 0;
    QTest::newRow("IPv6 literal and port") << "[::1]:5222" << true << "::1" << 5222;
    // Refused because 0 already stands for a missing port, and the two cases could not be told
    // apart.
    QTest::newRow("port zero") << "example.org:0" << false << QString() << 0;
    // One more than a quint16 can hold. Converted without a range check it would wrap to 0 and
    // look like no port.
    QTest::newRow("port too large") << "example.org:65536" << false << QString() << 0;
    QTest::newRow("port not a number") << "example.org:xmpp" << false << QString() << 0;
    QTest::newRow("empty port") << "example.org:" << false << QString() << 0;
    QTest::newRow("no host") << ":5222" << false << QString() << 0;
    // Without brackets the last group could belong to the address or be the port, so the text is
    // refused and not guessed at.
    QTest::newRow("bare IPv6 with port") << "::1:5222" << false << QString() << 0;
    QTest::newRow("space inside") << "exa mple.org" << false << QString() << 0;
}

void TestXmppChatbot::serversAreRead()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, host);
    QFETCH(int, port);
    QString readHost;
    // Starts at 1 so that the expected 0 of a server without a port must really have been written
    // by parseServer().
    quint16 readPort = 1;
    QCOMPARE(XmppAddress::parseServer(text, &readHost, &readPort), valid);
    // After a refusal the two outputs are not examined, so callers have only the return value to
    // rely on.
    if (valid) {
        QCOMPARE(readHost, host);
        QCOMPARE(int(readPort), port);
    }
}

// The virtual user interface returns a QPixmap, which needs a GUI application object, so the
// variant without a GUI would not do here.
QTEST_MAIN(TestXmppChatbot)
#include "tst_xmppchatbot.moc"
