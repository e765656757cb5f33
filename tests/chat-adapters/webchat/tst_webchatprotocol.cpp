/*
 * Checks the message format, tokens, origin rules and HTTP head parsing of the web chat by calling
 * them directly, with no socket or running server. Each slot ending in _data fills a table, and Qt
 * Test then runs the slot of the same name once per row. That slot fetches its values by column
 * name, so names and types must agree in both. Tests share no state, so they can run in any order
 * or singly.
 */
#include "chat-adapters/webchat/httprequesthead.h"
#include "chat-adapters/webchat/originpolicy.h"
#include "chat-adapters/webchat/webchatprotocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qiv::CA;

// Table columns are stored as QVariant, which needs these enums registered as metatypes before
// addColumn and QFETCH use them.
Q_DECLARE_METATYPE(WebChatProtocol::ClientMessage::Kind)
Q_DECLARE_METATYPE(HttpRequestHead::Status)

class TestWebChatProtocol : public QObject
{
    Q_OBJECT

private slots:
    void clientMessages_data();
    void clientMessages();
    void serverMessagesAreJsonWithTheirFields();
    void tokensAreRandomAndOnlyTheirFormIsAccepted();
    void correspondentIsShortStableAndHidesTheToken();
    void origins_data();
    void origins();
    void invalidSitesAreNamed();
    void frameAncestorsFollowTheSites();
    void requestHeads_data();
    void requestHeads();
};

void TestWebChatProtocol::clientMessages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<WebChatProtocol::ClientMessage::Kind>("kind");
    QTest::addColumn<QString>("value");
    using K = WebChatProtocol::ClientMessage;
    QTest::newRow("hello") << R"({"type":"hello","token":"abc"})" << K::Hello << "abc";
    // A missing token is accepted and gives an empty value, so whoever handles Hello must expect
    // one. A say without text is refused instead.
    QTest::newRow("hello without token") << R"({"type":"hello"})" << K::Hello << "";
    QTest::newRow("say") << R"({"type":"say","text":"hola <b>"})" << K::Say << "hola <b>";
    QTest::newRow("say without text") << R"({"type":"say"})" << K::Invalid << "";
    // The number is not converted to the text "3": a field of the wrong JSON type counts as
    // missing.
    QTest::newRow("say with a number") << R"({"type":"say","text":3})" << K::Invalid << "";
    // The token sent along is dropped, so the value stays empty for Forget.
    QTest::newRow("forget") << R"({"type":"forget","token":"x"})" << K::Forget << "";
    QTest::newRow("unknown type") << R"({"type":"admin","text":"x"})" << K::Invalid << "";
    QTest::newRow("array") << R"(["say","x"])" << K::Invalid << "";
    QTest::newRow("not json") << "say hi" << K::Invalid << "";
    // The string and the object are never closed. The part already read must not come through as a
    // shortened say.
    QTest::newRow("cut") << R"({"type":"say","text":"x)" << K::Invalid << "";
    QTest::newRow("empty") << "" << K::Invalid << "";
}

void TestWebChatProtocol::clientMessages()
{
    QFETCH(QString, message);
    QFETCH(WebChatProtocol::ClientMessage::Kind, kind);
    QFETCH(QString, value);
    const WebChatProtocol::ClientMessage parsed = WebChatProtocol::parse(message);
    QCOMPARE(parsed.kind, kind);
    QCOMPARE(parsed.value, value);
}

void TestWebChatProtocol::serverMessagesAreJsonWithTheirFields()
{
    // Parsing back to a map makes the comparison independent of key order and spacing, while a
    // missing or additional field still fails. Text that is not a JSON object becomes an empty map
    // and fails too.
    auto object = [](const QString &message) {
        return QJsonDocument::fromJson(message.toUtf8()).object().toVariantMap();
    };
    // The quotes in the name and the non-ASCII greeting must survive the round trip, so the text
    // has to be escaped as JSON and not pasted in.
    QCOMPARE(object(WebChatProtocol::welcome("t", "Bot \"B\"", "¡Hola!")),
        (QVariantMap {
            {"type", "welcome"}, {"token", "t"}, {"name", "Bot \"B\""}, {"greeting", "¡Hola!"}}));
    // Markup comes back unchanged: the protocol does not escape HTML, so the receiver gets raw
    // text.
    QCOMPARE(object(WebChatProtocol::answer("<img src=x onerror=alert(1)>")),
        (QVariantMap {{"type", "answer"}, {"text", "<img src=x onerror=alert(1)>"}}));
    // The reasons are fixed words on the wire, compared here as literals so that renaming an
    // enumerator cannot change them unnoticed.
    QCOMPARE(object(WebChatProtocol::refused(WebChatProtocol::Refusal::TooLong)),
        (QVariantMap {{"type", "refused"}, {"reason", "too-long"}}));
    QCOMPARE(object(WebChatProtocol::refused(WebChatProtocol::Refusal::TooFast)),
        (QVariantMap {{"type", "refused"}, {"reason", "too-fast"}}));
    QCOMPARE(object(WebChatProtocol::forgotten("n")),
        (QVariantMap {{"type", "forgotten"}, {"token", "n"}}));
}

void TestWebChatProtocol::tokensAreRandomAndOnlyTheirFormIsAccepted()
{
    // A set drops duplicates, so a size of 100 after 100 insertions shows that no token repeated.
    QSet<QString> tokens;
    for (int i = 0; i < 100; ++i) {
        const QString token = WebChatProtocol::newToken();
        QVERIFY2(WebChatProtocol::isToken(token), qPrintable(token));
        tokens << token;
    }
    QCOMPARE(tokens.size(), 100);
    const QString token = *tokens.begin();
    // Each of the next checks alters one property of a token just accepted: its letter case, its
    // length by one less or one more, and a last character outside the hexadecimal digits.
    QVERIFY(!WebChatProtocol::isToken(token.toUpper()));
    QVERIFY(!WebChatProtocol::isToken(token.left(31)));
    QVERIFY(!WebChatProtocol::isToken(token + "0"));
    QVERIFY(!WebChatProtocol::isToken(token.left(31) + "g"));
    QVERIFY(!WebChatProtocol::isToken("../../../../etc/passwd/0123456789a"));
    QVERIFY(!WebChatProtocol::isToken(QString()));
}

void TestWebChatProtocol::correspondentIsShortStableAndHidesTheToken()
{
    const QString token = WebChatProtocol::newToken();
    const QString correspondent = WebChatProtocol::correspondentOf(token);
    // Equal results for one token mean that the name depends on the token alone, so a returning
    // visitor keeps the same correspondent.
    QCOMPARE(correspondent, WebChatProtocol::correspondentOf(token));
    QVERIFY(correspondent.startsWith("web:"));
    // Four characters for the "web:" prefix and twelve for the part derived from the token.
    QCOMPARE(correspondent.size(), 4 + 12);
    // Rules out a name made by simply cutting the token to its first twelve characters.
    QVERIFY(!correspondent.contains(token.left(12)));
    QVERIFY(correspondent != WebChatProtocol::correspondentOf(WebChatProtocol::newToken()));
}

void TestWebChatProtocol::origins_data()
{
    QTest::addColumn<QStringList>("sites");
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<bool>("allowed");
    const QStringList shop {"https://shop.example.org"};
    QTest::newRow("own page") << QStringList() << QByteArray("http://127.0.0.1:8080")
                              << QByteArray("127.0.0.1:8080") << true;
    // The Host header carries no scheme, so an https page counts as the bot's own when the hosts
    // match, even if the proxy speaks plain HTTP to the bot.
    QTest::newRow("own page behind a TLS proxy")
        << QStringList() << QByteArray("https://bot.example.org") << QByteArray("bot.example.org")
        << true;
    // The origin leaves out port 80 and the header writes it. Both mean the same address, so the
    // default port of the origin's scheme has to be filled in before comparing.
    QTest::newRow("own page, default port written")
        << QStringList() << QByteArray("http://bot.example.org") << QByteArray("bot.example.org:80")
        << true;
    QTest::newRow("own host, other port") << QStringList() << QByteArray("http://127.0.0.1:9090")
                                          << QByteArray("127.0.0.1:8080") << false;
    QTest::newRow("another site") << QStringList() << QByteArray("https://evil.example.com")
                                  << QByteArray("bot.example.org") << false;
    QTest::newRow("allowed site") << shop << QByteArray("https://shop.example.org")
                                  << QByteArray("bot.example.org") << true;
    QTest::newRow("allowed site, any case")
        << shop << QByteArray("HTTPS://Shop.Example.org") << QByteArray("bot.example.org") << true;
    // For a listed site the scheme counts as well, unlike for the bot's own page.
    QTest::newRow("allowed site, other scheme")
        << shop << QByteArray("http://shop.example.org") << QByteArray("bot.example.org") << false;
    QTest::newRow("allowed site, other port") << shop << QByteArray("https://shop.example.org:8443")
                                              << QByteArray("bot.example.org") << false;
    // The allowed site is a prefix of this origin, so a startsWith comparison would let it in. The
    // whole host must match.
    QTest::newRow("suffix of an allowed site")
        << shop << QByteArray("https://shop.example.org.evil.com") << QByteArray("bot.example.org")
        << false;
    QTest::newRow("no origin") << shop << QByteArray() << QByteArray("bot.example.org") << false;
    // Origin and host are the same text here, yet "null" names no scheme or host, so equality
    // alone is not enough.
    QTest::newRow("null origin") << shop << QByteArray("null") << QByteArray("null") << false;
    // The origin has an empty host and so has the request. Two empty hosts must not count as a
    // match.
    QTest::newRow("file page") << shop << QByteArray("file://") << QByteArray("") << false;
    QTest::newRow("no host") << QStringList() << QByteArray("http://bot.example.org")
                             << QByteArray() << false;
}

void TestWebChatProtocol::origins()
{
    QFETCH(QStringList, sites);
    QFETCH(QByteArray, origin);
    QFETCH(QByteArray, host);
    QFETCH(bool, allowed);
    const OriginPolicy policy(sites);
    // Makes sure the listed sites were read; otherwise a refusal could come from a bad list and
    // not from the comparison.
    QVERIFY(policy.invalidSite().isEmpty());
    QCOMPARE(policy.allows(origin, host), allowed);
}

void TestWebChatProtocol::invalidSitesAreNamed()
{
    // Spaces around a site and a final slash are removed, while port 81 stays because it is not
    // the default for http.
    QCOMPARE(OriginPolicy({"https://a.example.org/", " http://b.example.org:81 "}).origins(),
        (QStringList {"https://a.example.org", "http://b.example.org:81"}));
    for (const QString site : {"shop.example.org", "https://shop.example.org/page",
             "ftp://shop.example.org", "https://user@shop.example.org", "https://", "*"}) {
        // The valid site comes first, so the policy must look past it and report the bad entry
        // exactly as it was written.
        const OriginPolicy policy({"https://fine.example.org", site});
        QCOMPARE(policy.invalidSite(), site);
    }
}

void TestWebChatProtocol::frameAncestorsFollowTheSites()
{
    QCOMPARE(OriginPolicy().frameAncestors(), QString("'self'"));
    // Port 443 is the https default and disappears; 8000 is kept. The sites follow 'self' in the
    // order given.
    QCOMPARE(
        OriginPolicy({"https://a.example.org:443", "http://b.example.org:8000"}).frameAncestors(),
        QString("'self' https://a.example.org http://b.example.org:8000"));
}

void TestWebChatProtocol::requestHeads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<HttpRequestHead::Status>("status");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("upgrade");
    // The query is cut off, so "/widget.js?v=2" gives the path "/widget.js".
    QTest::newRow("get") << QByteArray("GET /widget.js?v=2 HTTP/1.1\r\nHost: a\r\n\r\n")
                         << HttpRequestHead::Complete << QByteArray("/widget.js") << false;
    QTest::newRow("upgrade") << QByteArray(
        "GET /chat HTTP/1.1\r\nHost: a\r\nUpgrade: websocket\r\n"
        "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n\r\n")
                             << HttpRequestHead::Complete << QByteArray("/chat") << true;
    // Only the blank line that ends the head is missing. That is Incomplete and not Invalid, so a
    // reader can wait for more bytes.
    QTest::newRow("not ended") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\n")
                               << HttpRequestHead::Incomplete << QByteArray() << false;
    // The length is given because the data contains zero bytes, where a plain C string would end.
    // It is Invalid at once, although no end of head was seen.
    QTest::newRow("not http") << QByteArray("\x16\x03\x01\x02\x00\x01\x00", 7)
                              << HttpRequestHead::Invalid << QByteArray() << false;
    QTest::newRow("bad header") << QByteArray("GET / HTTP/1.1\r\nHost a\r\n\r\n")
                                << HttpRequestHead::Invalid << QByteArray() << false;
    // A target written as a full URL is reduced to its path, as if "/chat.css" had been requested.
    QTest::newRow("absolute target")
        << QByteArray("GET http://a/chat.css HTTP/1.1\r\nHost: a\r\n\r\n")
        << HttpRequestHead::Complete << QByteArray("/chat.css") << false;
    QTest::newRow("bad version") << QByteArray("GET / HTTP/x\r\nHost: a\r\n\r\n")
                                 << HttpRequestHead::Invalid << QByteArray() << false;
}

void TestWebChatProtocol::requestHeads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(HttpRequestHead::Status, status);
    QFETCH(QByteArray, path);
    QFETCH(bool, upgrade);
    const HttpRequestHead head = HttpRequestHead::parse(bytes);
    QCOMPARE(head.status(), status);
    QCOMPARE(head.path(), path);
    QCOMPARE(head.isUpgrade(), upgrade);
    // The rows write "Host" and this asks for "HOST", so header names must be found in any letter
    // case. Only a complete head is asked for it.
    if (status == HttpRequestHead::Complete)
        QCOMPARE(head.header("HOST"), QByteArray("a"));
}

QTEST_GUILESS_MAIN(TestWebChatProtocol)
#include "tst_webchatprotocol.moc"
