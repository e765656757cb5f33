// The chatbot logged in to a server that sends what no server should: stanzas past the
// bounds, unreadable ones, floods and every type of message. The bot stays up, says what
// it refused, comes back, and answers someone else within a bound.
#include "chat-adapters/ratelimiter.h"
#include "chat-adapters/xmppchatbot.h"
#include "support/echovirtualuser.h"
#include "support/hostilexmppserver.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using Qiv::CA::Chatbot;
using Qiv::CA::RateLimiter;
using Qiv::CA::XmppChatbot;

namespace {

const QString Ana = QStringLiteral("ana@localhost/home");
const QString Ben = QStringLiteral("ben@localhost/home");
// From the payload to the answer to someone else, a reconnection included, when the
// payload comes at once; from the end of the payload or the cut when it is spread out.
const int AnswerBoundMs = 20000;
const int AfterPayloadBoundMs = 15000;

QByteArray message(
    const QByteArray &inside, const QByteArray &type = "type='chat'", const QString &from = Ana)
{
    return HostileXmppServer::messageFrom(from, inside, type);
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
    void cleanupTestCase();
    void botOutlivesWhatTheServerSends_data();
    void botOutlivesWhatTheServerSends();

private:
    HostileXmppServer m_server;
    const RateLimiter::Limits m_correspondentLimits = XmppChatbot::correspondentLimits();
};

void TestHostileServer::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    XmppChatbot::setExtraCaCertificates({m_server.certificate()});
    // Refilled slowly, so that a flood spread over seconds gets no more than the burst.
    XmppChatbot::setCorrespondentLimits({0.01, m_correspondentLimits.burst});
}

void TestHostileServer::cleanupTestCase()
{
    XmppChatbot::setCorrespondentLimits(m_correspondentLimits);
    XmppChatbot::setExtraCaCertificates({});
}

void TestHostileServer::botOutlivesWhatTheServerSends_data()
{
    QTest::addColumn<QByteArray>("payload");
    // Bytes per write, a millisecond apart; 0: all at once.
    QTest::addColumn<int>("chunk");
    // UnknownReason: the stream is not cut.
    QTest::addColumn<Chatbot::ErrorReason>("refused");
    QTest::addColumn<int>("answersToAna");
    // What one of the answers to Ana holds, when it matters.
    QTest::addColumn<QString>("answer");
    auto row = [](const char *name, const QByteArray &payload, int chunk,
                   Chatbot::ErrorReason refused, int answers, const QString &answer = {}) {
        QTest::newRow(name) << payload << chunk << refused << answers << answer;
    };

    const int burst = XmppChatbot::correspondentLimits().burst;
    row("nested 5,000 levels", message(nested(5000)), 0, Chatbot::StanzaTooDeep, 0);
    row("nested 10,000 levels, a byte at a time", message(nested(10000)), 1, Chatbot::StanzaTooDeep,
        0);
    row("nested 32 levels", message(nested(31)), 0, Chatbot::UnknownReason, 1);
    row("50,000 attributes", message(attributes(50000)), 0, Chatbot::TooManyAttributes, 0);
    row("10 MB body", message(body(QByteArray(10 * 1024 * 1024, 'a'))), 0, Chatbot::StanzaTooLarge,
        0);
    row("body of 200 KB", message(body(QByteArray(200 * 1024, 'a'))), 0, Chatbot::UnknownReason, 1);
    row("stanzas that are not well formed", message(body("a") + "</bodx>").repeated(5000), 0,
        Chatbot::UnreadableInput, 0);
    // Read by the library, which skips what it cannot expand.
    row("undeclared entity", message(body("hola &bomb;")), 0, Chatbot::UnknownReason, 1);
    row("document type", "<!DOCTYPE x [<!ENTITY a 'aaaaaaaaaa'>]>", 0, Chatbot::ForbiddenMarkup, 0);
    row("invalid UTF-8", message(body("\xff\xfe\xc3 hola \xed\xa0\x80")), 0, Chatbot::UnknownReason,
        1);
    // Never cut inside a character, however the pieces fall.
    row("a stanza a byte at a time", message(body("hola \xc3\xb1 \xf0\x9f\x98\x80")), 1,
        Chatbot::UnknownReason, 1, QStringLiteral("echo: hola \u00f1 \U0001F600"));
    row("a stanza that never ends, a byte at a time", message(body(QByteArray(6000, 'a'))), 1,
        Chatbot::UnreadableInput, 0);
    row("flood from one person", message(body("hola")).repeated(3000), 0, Chatbot::UnknownReason,
        burst + 1, RateLimiter::refusalText());
    row("flood in small pieces", message(body("hola")).repeated(200), 100, Chatbot::UnknownReason,
        burst + 1, RateLimiter::refusalText());
    row("normal", message(body("hola"), "type='normal'"), 0, Chatbot::UnknownReason, 1);
    row("without a type", message(body("hola"), ""), 0, Chatbot::UnknownReason, 1);
    row("group chat", message(body("hola"), "type='groupchat'"), 0, Chatbot::UnknownReason, 0);
    row("headline", message(body("hola"), "type='headline'"), 0, Chatbot::UnknownReason, 0);
    row("error", message(body("hola"), "type='error'"), 0, Chatbot::UnknownReason, 0);
}

void TestHostileServer::botOutlivesWhatTheServerSends()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, chunk);
    QFETCH(Chatbot::ErrorReason, refused);
    QFETCH(int, answersToAna);
    QFETCH(QString, answer);

    XmppChatbot bot;
    bot.setVirtualUser(new EchoVirtualUser);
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
        // A byte at a time, the bound on reads takes a while.
        QTRY_COMPARE_WITH_TIMEOUT(refusals.size(), 1, 60000);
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
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.isSending(firstSession), AnswerBoundMs);
    }

    QElapsedTimer afterPayload;
    afterPayload.start();
    m_server.send(session, message(body("still there?"), "type='chat'", Ben));
    QTRY_COMPARE_WITH_TIMEOUT(
        answersTo(m_server, firstSession, Ben, QStringLiteral("echo: still there?")), 1,
        AnswerBoundMs);
    QVERIFY2(afterPayload.elapsed() < AfterPayloadBoundMs,
        qPrintable(QString::number(afterPayload.elapsed())));
    if (chunk == 0)
        QVERIFY2(
            sinceSent.elapsed() < AnswerBoundMs, qPrintable(QString::number(sinceSent.elapsed())));
    QCOMPARE(refusals.size(), refused == Chatbot::UnknownReason ? 0 : 1);
    QCOMPARE(answersTo(m_server, firstSession, Ana), answersToAna);
    if (!answer.isEmpty())
        QCOMPARE(answersTo(m_server, firstSession, Ana, answer), 1);
    bot.disconnectFromServer();
}

QTEST_GUILESS_MAIN(TestHostileServer)
#include "tst_hostileserver.moc"
