// The chatbot logged in to a server that sends what no server should: stanzas past the
// bounds, unreadable ones, floods and every type of message. The bot stays up, says what
// it refused, comes back, and answers someone else within a bound.
#include "chat-adapters/ratelimiter.h"
#include "chat-adapters/virtualuser.h"
#include "chat-adapters/xmppchatbot.h"
#include "support/hostilexmppserver.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using Qiv::CA::Chatbot;
using Qiv::CA::ContactInfo;
using Qiv::CA::RateLimiter;
using Qiv::CA::XmppChatbot;

namespace {

const QString Ana = QStringLiteral("ana@localhost/home");
const QString Ben = QStringLiteral("ben@localhost/home");
// From the payload to the answer to someone else, a reconnection included.
const int AnswerBoundMs = 20000;

class EchoUser : public Qiv::CA::VirtualUser
{
public:
    QString getResponse(const QString &input, const ContactInfo &) override
    {
        return QStringLiteral("echo: ") + input.left(20);
    }
    QPixmap getAvatar() override { return QPixmap(); }
};

QByteArray message(
    const QByteArray &inside, const QByteArray &type = "type='chat'", const QString &from = Ana)
{
    return "<message from='" + from.toUtf8() + "' to='" + HostileXmppServer::boundJid().toUtf8()
        + "' " + type + ">" + inside + "</message>";
}

QByteArray body(const QByteArray &text)
{
    return "<body>" + text + "</body>";
}

QByteArray nested(int levels)
{
    return body("Hola") + QByteArray("<x>").repeated(levels) + QByteArray("</x>").repeated(levels);
}

QByteArray attributes(int count)
{
    QByteArray element = "<x";
    for (int i = 0; i < count; ++i)
        element += " a" + QByteArray::number(i) + "='v'";
    return body("Hola") + element + "/>";
}

// How many messages the bot sent to `to` (holding `text`) on the sessions from `first` on.
int answersTo(
    const HostileXmppServer &server, int first, const QString &to, const QString &text = {})
{
    int count = 0;
    const QByteArray address = "to=\"" + to.toUtf8() + "\"";
    for (int session = first; session <= server.loggedInCount(); ++session) {
        const QByteArray sent = server.received(session);
        for (int at = sent.indexOf(address); at >= 0; at = sent.indexOf(address, at + 1)) {
            const int end = sent.indexOf("</message>", at);
            if (text.isEmpty() || sent.mid(at, end - at).contains(text.toUtf8()))
                ++count;
        }
    }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Chatbot::ErrorReason)

class TestHostileServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void botOutlivesWhatTheServerSends_data();
    void botOutlivesWhatTheServerSends();

private:
    HostileXmppServer m_server;
};

void TestHostileServer::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    XmppChatbot::setExtraCaCertificates({m_server.certificate()});
}

void TestHostileServer::cleanup()
{
    XmppChatbot::setExtraCaCertificates({m_server.certificate()});
}

void TestHostileServer::botOutlivesWhatTheServerSends_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("chunk");
    // UnknownReason: the stream is not cut.
    QTest::addColumn<Chatbot::ErrorReason>("refused");
    QTest::addColumn<int>("answersToAna");

    const int burst = XmppChatbot::correspondentLimits().burst;
    QTest::newRow("nested 5,000 levels")
        << message(nested(5000)) << 0 << Chatbot::StanzaTooDeep << 0;
    QTest::newRow("nested 10,000 levels, a byte at a time")
        << message(nested(10000)) << 1 << Chatbot::StanzaTooDeep << 0;
    QTest::newRow("nested 32 levels") << message(nested(31)) << 0 << Chatbot::UnknownReason << 1;
    QTest::newRow("50,000 attributes")
        << message(attributes(50000)) << 0 << Chatbot::TooManyAttributes << 0;
    QTest::newRow("10 MB body") << message(body(QByteArray(10 * 1024 * 1024, 'a'))) << 0
                                << Chatbot::StanzaTooLarge << 0;
    QTest::newRow("body of 200 KB")
        << message(body(QByteArray(200 * 1024, 'a'))) << 0 << Chatbot::UnknownReason << 1;
    QTest::newRow("stanzas that are not well formed")
        << message(body("a") + "</bodx>").repeated(5000) << 0 << Chatbot::UnreadableInput << 0;
    // Read by the library, which skips what it cannot expand.
    QTest::newRow("undeclared entity")
        << message(body("hola &bomb;")) << 0 << Chatbot::UnknownReason << 1;
    QTest::newRow("document type") << QByteArray("<!DOCTYPE x [<!ENTITY a 'aaaaaaaaaa'>]>") << 0
                                   << Chatbot::ForbiddenMarkup << 0;
    QTest::newRow("invalid UTF-8")
        << message(body("\xff\xfe\xc3 hola \xed\xa0\x80")) << 0 << Chatbot::UnknownReason << 1;
    QTest::newRow("a stanza a byte at a time")
        << message(body("hola")) << 1 << Chatbot::UnknownReason << 1;
    QTest::newRow("flood from one person")
        << message(body("hola")).repeated(3000) << 0 << Chatbot::UnknownReason << burst + 1;
    QTest::newRow("flood in small pieces")
        << message(body("hola")).repeated(200) << 100 << Chatbot::UnknownReason << burst + 1;
    QTest::newRow("normal") << message(body("hola"), "type='normal'") << 0 << Chatbot::UnknownReason
                            << 1;
    QTest::newRow("without a type")
        << message(body("hola"), "") << 0 << Chatbot::UnknownReason << 1;
    QTest::newRow("group chat") << message(body("hola"), "type='groupchat'") << 0
                                << Chatbot::UnknownReason << 0;
    QTest::newRow("headline") << message(body("hola"), "type='headline'") << 0
                              << Chatbot::UnknownReason << 0;
    QTest::newRow("error") << message(body("hola"), "type='error'") << 0 << Chatbot::UnknownReason
                           << 0;
}

void TestHostileServer::botOutlivesWhatTheServerSends()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, chunk);
    QFETCH(Chatbot::ErrorReason, refused);
    QFETCH(int, answersToAna);

    XmppChatbot bot;
    bot.setVirtualUser(new EchoUser);
    QSignalSpy connected(&bot, &XmppChatbot::connected);
    QSignalSpy refusals(&bot, &XmppChatbot::inputRefused);
    const int before = m_server.loggedInCount();
    bot.connectToAccount(QStringLiteral("bot@localhost"), QStringLiteral("secret"),
        QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    QVERIFY(connected.wait(10000));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.loggedInCount(), before + 1, 10000);
    const int firstSession = before + 1;

    if (refused != Chatbot::UnknownReason)
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^XMPP stream cut: ")));
    QElapsedTimer sinceSent;
    sinceSent.start();
    m_server.send(firstSession, payload, chunk);

    int session = firstSession;
    if (refused != Chatbot::UnknownReason) {
        QTRY_COMPARE_WITH_TIMEOUT(refusals.size(), 1, 10000);
        const auto error = refusals.first().first().value<Chatbot::Error>();
        QCOMPARE(error.reason, refused);
        QCOMPARE(error.kind, Chatbot::StreamError);
        QVERIFY(!error.text.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.isOpen(firstSession), 10000);
        QVERIFY(m_server.received(firstSession).contains("policy-violation"));
        // Back as after any lost stream.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.loggedInCount(), firstSession + 1, 15000);
        session = firstSession + 1;
        QTRY_COMPARE_WITH_TIMEOUT(bot.state(), Chatbot::Connected, 10000);
    }

    m_server.send(session, message(body("still there?"), "type='chat'", Ben));
    QTRY_COMPARE_WITH_TIMEOUT(
        answersTo(m_server, firstSession, Ben, QStringLiteral("echo: still there?")), 1,
        AnswerBoundMs);
    QVERIFY2(sinceSent.elapsed() < AnswerBoundMs, qPrintable(QString::number(sinceSent.elapsed())));
    QCOMPARE(refusals.size(), refused == Chatbot::UnknownReason ? 0 : 1);
    QCOMPARE(answersTo(m_server, firstSession, Ana), answersToAna);
    if (answersToAna > XmppChatbot::correspondentLimits().burst)
        QCOMPARE(answersTo(m_server, firstSession, Ana, RateLimiter::refusalText()), 1);
    bot.disconnectFromServer();
}

QTEST_GUILESS_MAIN(TestHostileServer)
#include "tst_hostileserver.moc"
