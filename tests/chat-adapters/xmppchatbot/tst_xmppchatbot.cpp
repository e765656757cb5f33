// The XMPP chatbot without a server: which messages reach the virtual user, ownership of
// the virtual user, error codes, and the JIDs of the two services.

#include "chat-adapters/fbchatbot.h"
#include "chat-adapters/gtalkchatbot.h"
#include "chat-adapters/virtualuser.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <QXmppMessage.h>

using Qiv::CA::ContactInfo;
using Qiv::CA::FbChatbot;
using Qiv::CA::GTalkChatbot;
using Qiv::CA::XmppChatbot;

namespace {

/// Records what it is asked and counts the live instances.
class RecordingUser : public Qiv::CA::VirtualUser
{
public:
    RecordingUser() { ++alive; }
    ~RecordingUser() override { --alive; }
    QString getResponse(const QString &input, const ContactInfo &contact) override
    {
        inputs.append(input);
        contacts.append(contact);
        return QStringLiteral("ok");
    }
    QPixmap getAvatar() override { return QPixmap(); }

    static int alive;
    QStringList inputs;
    QList<ContactInfo> contacts;
};

int RecordingUser::alive = 0;

QXmppMessage incoming(QXmppMessage::Type type, const QString &body)
{
    QXmppMessage message(
        QStringLiteral("ana@example.org/home"), QStringLiteral("bot@example.org"), body);
    message.setType(type);
    return message;
}

/// A loopback port that refuses connections, so connecting fails fast and offline.
quint16 closedPort()
{
    QTcpServer server;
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

    void onlyChatMessagesWithBodyReachTheVirtualUser_data();
    void onlyChatMessagesWithBodyReachTheVirtualUser();
    void messageWithoutVirtualUserIsIgnored();
    void chatbotOwnsItsVirtualUser();
    void clientErrorsMapToChatbotCodes_data();
    void clientErrorsMapToChatbotCodes();
    void servicesBuildTheirJids_data();
    void servicesBuildTheirJids();
    void unreachableServerIsNetworkErrorWithoutRetry();
};

void TestXmppChatbot::cleanup()
{
    FbChatbot::setDomain(FbChatbot::defaultDomain());
    GTalkChatbot::setDomain(GTalkChatbot::defaultDomain());
    XmppChatbot::clearServerOverride();
}

void TestXmppChatbot::onlyChatMessagesWithBodyReachTheVirtualUser_data()
{
    QTest::addColumn<QXmppMessage::Type>("type");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("answered");
    QTest::newRow("chat") << QXmppMessage::Chat << "hola" << true;
    QTest::newRow("chat, empty body") << QXmppMessage::Chat << QString() << false;
    QTest::newRow("normal") << QXmppMessage::Normal << "hola" << false;
    QTest::newRow("group chat") << QXmppMessage::GroupChat << "hola" << false;
    QTest::newRow("headline") << QXmppMessage::Headline << "hola" << false;
    QTest::newRow("error") << QXmppMessage::Error << "hola" << false;
}

void TestXmppChatbot::onlyChatMessagesWithBodyReachTheVirtualUser()
{
    QFETCH(QXmppMessage::Type, type);
    QFETCH(QString, body);
    QFETCH(bool, answered);
    XmppChatbot bot;
    auto *user = new RecordingUser;
    bot.setVirtualUser(user);
    bot.messageReceived(incoming(type, body));
    QCOMPARE(user->inputs.size(), answered ? 1 : 0);
    if (answered) {
        QCOMPARE(user->inputs.first(), body);
        QCOMPARE(user->contacts.first().username, QStringLiteral("ana@example.org"));
        QCOMPARE(user->contacts.first().fullName, QString());
    }
}

void TestXmppChatbot::messageWithoutVirtualUserIsIgnored()
{
    XmppChatbot bot;
    QCOMPARE(bot.virtualUser(), nullptr);
    bot.messageReceived(incoming(QXmppMessage::Chat, QStringLiteral("hola")));
}

void TestXmppChatbot::chatbotOwnsItsVirtualUser()
{
    {
        XmppChatbot bot;
        auto *first = new RecordingUser;
        bot.setVirtualUser(first);
        bot.setVirtualUser(first);
        QCOMPARE(RecordingUser::alive, 1);
        QCOMPARE(bot.virtualUser(), first);
        auto *second = new RecordingUser;
        bot.setVirtualUser(second);
        QCOMPARE(RecordingUser::alive, 1);
        QCOMPARE(bot.virtualUser(), second);
    }
    QCOMPARE(RecordingUser::alive, 0);
}

void TestXmppChatbot::clientErrorsMapToChatbotCodes_data()
{
    QTest::addColumn<QXmppClient::Error>("error");
    QTest::addColumn<int>("code");
    QTest::newRow("socket") << QXmppClient::SocketError << 0;
    QTest::newRow("keep-alive") << QXmppClient::KeepAliveError << 1;
    QTest::newRow("stream") << QXmppClient::XmppStreamError << 2;
    QTest::newRow("no error") << QXmppClient::NoError << 3;
    QTest::newRow("unknown value") << static_cast<QXmppClient::Error>(42) << 3;
}

void TestXmppChatbot::clientErrorsMapToChatbotCodes()
{
    QFETCH(QXmppClient::Error, error);
    QFETCH(int, code);
    QCOMPARE(XmppChatbot::errorCode(error), code);
}

void TestXmppChatbot::servicesBuildTheirJids_data()
{
    QTest::addColumn<bool>("gtalk");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("jid");
    QTest::newRow("facebook") << false << QString() << "ana.p"
                              << "ana.p@chat.facebook.com";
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
    if (!domain.isEmpty()) {
        FbChatbot::setDomain(domain);
        GTalkChatbot::setDomain(domain);
    }
    XmppChatbot::setServerOverride(QStringLiteral("127.0.0.1"), closedPort());
    FbChatbot fb;
    GTalkChatbot talk;
    if (gtalk) {
        QCOMPARE(GTalkChatbot::jidFor(user), jid);
        talk.connectToServer(user, QStringLiteral("pw"));
        QCOMPARE(talk.jid(), jid);
    } else {
        QCOMPARE(FbChatbot::jidFor(user), jid);
        fb.connectToServer(user, QStringLiteral("pw"));
        QCOMPARE(fb.jid(), jid);
    }
}

void TestXmppChatbot::unreachableServerIsNetworkErrorWithoutRetry()
{
    XmppChatbot::setServerOverride(QStringLiteral("127.0.0.1"), closedPort());
    XmppChatbot bot;
    QSignalSpy errors(&bot, &XmppChatbot::error);
    QSignalSpy connected(&bot, &XmppChatbot::connected);
    bot.connectToServer(QStringLiteral("bot"), QStringLiteral("pw"), QStringLiteral("localhost"));
    QVERIFY(errors.wait(5000));
    QCOMPARE(errors.first().first().toInt(), 0);
    QTest::qWait(2500);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(connected.size(), 0);
}

QTEST_MAIN(TestXmppChatbot)
#include "tst_xmppchatbot.moc"
