#include "chat-adapters/contactinfo.h"
#include "chat-adapters/virtualuser.h"
#include "chat-adapters/webchat/webchat.h"
#include "chat-adapters/webchat/webchatprotocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QPixmap>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>

#include <memory>

using Qiv::CA::Chatbot;
using Qiv::CA::WebChat;
using Qiv::CA::WebChatOptions;

namespace {

const int WaitMs = 10000;

// Answers with who asked and what, after `delayMs`, and notes whom it was asked to forget.
class EchoUser : public Qiv::CA::VirtualUser
{
public:
    QString getResponse(const QString &input, const Qiv::CA::ContactInfo &contact) override
    {
        QThread::msleep(delayMs);
        return contact.username + QLatin1Char('|') + input;
    }
    QPixmap getAvatar() override { return QPixmap(); }
    void forget(const Qiv::CA::ContactInfo &contact) override { forgotten << contact.username; }

    QStringList forgotten;
    unsigned long delayMs = 0;
};

// A browser's socket to the chat: every message it receives, parsed.
class Visitor
{
public:
    Visitor()
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            received << QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
        });
    }

    void open(const QUrl &url, const QByteArray &origin)
    {
        QNetworkRequest request(url);
        request.setRawHeader("Origin", origin);
        socket.open(request);
    }

    bool waitConnected()
    {
        QSignalSpy connected(&socket, &QWebSocket::connected);
        return socket.state() == QAbstractSocket::ConnectedState || connected.wait(WaitMs);
    }

    void send(const QVariantMap &message)
    {
        socket.sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject::fromVariantMap(message)).toJson(QJsonDocument::Compact)));
    }

    QVariantMap next()
    {
        QElapsedTimer timer;
        timer.start();
        while (received.isEmpty() && timer.elapsed() < WaitMs)
            QTest::qWait(10);
        return received.isEmpty() ? QVariantMap() : received.takeFirst();
    }

    QString hello(const QString &token = QString())
    {
        send({{"type", "hello"}, {"token", token}});
        const QVariantMap welcome = next();
        return welcome.value("type") == "welcome" ? welcome.value("token").toString() : QString();
    }

    QVariantMap say(const QString &text)
    {
        send({{"type", "say"}, {"text", text}});
        return next();
    }

    QWebSocket socket;
    QList<QVariantMap> received;
};

// What the chat sent back to `request` until it closed the connection. The chat lives
// on this thread, so the wait turns the event loop.
QByteArray exchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    QByteArray response;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { response += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    socket.connectToHost(QHostAddress::LocalHost, port);
    closed.wait(WaitMs);
    return response + socket.readAll();
}

int statusOf(const QByteArray &response)
{
    return response.mid(9, 3).toInt();
}

} // namespace

class TestWebChat : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void servesItsOwnFilesWithSecurityHeaders_data();
    void servesItsOwnFilesWithSecurityHeaders();
    void refusesWhatItDoesNotServe_data();
    void refusesWhatItDoesNotServe();
    void silentConnectionIsClosed();
    void connectionsAreCapped();
    void visitorIsAnsweredAsItsTokensCorrespondent();
    void messagesBeforeHelloOrOfNoKindAreRefused();
    void overLongMessageIsRefused();
    void rateIsLimitedPerVisitorAndPerAddress();
    void forgetMeForgetsAndGivesAFreshToken();
    void allowedSiteMayOpenTheSocketOthersMayNot();
    void visitorsAreCountedAndStopDisconnectsThem();
    void silentVisitorIsDisconnected();
    void stopsWithMessagesInFlight_data();
    void stopsWithMessagesInFlight();
    void nothingStartsOnARefusedSetting_data();
    void nothingStartsOnARefusedSetting();
    void servesTlsWithACertificate();

private:
    void startChat();
    std::unique_ptr<Visitor> visit(const QByteArray &origin = QByteArray());
    QByteArray ownOrigin() const;

    WebChatOptions m_options;
    std::unique_ptr<WebChat> m_chat;
    EchoUser *m_user = nullptr;
};

void TestWebChat::init()
{
    m_options = WebChatOptions();
    m_options.port = 0;
    m_chat = std::make_unique<WebChat>();
    m_user = new EchoUser;
    m_chat->setVirtualUser(m_user);
    m_chat->setBotName("Botín");
    m_chat->setGreeting("¡Hola!");
}

void TestWebChat::cleanup()
{
    m_chat.reset();
}

void TestWebChat::startChat()
{
    m_chat->setOptions(m_options);
    m_chat->start();
    QCOMPARE(m_chat->state(), Chatbot::Connected);
}

QByteArray TestWebChat::ownOrigin() const
{
    return "http://127.0.0.1:" + QByteArray::number(m_chat->port());
}

std::unique_ptr<Visitor> TestWebChat::visit(const QByteArray &origin)
{
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/chat").arg(m_chat->port()));
    auto visitor = std::make_unique<Visitor>();
    visitor->open(url, origin.isEmpty() ? ownOrigin() : origin);
    return visitor;
}

void TestWebChat::servesItsOwnFilesWithSecurityHeaders_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("bodyHolds");
    QTest::newRow("page") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n")
                          << QByteArray("text/html") << QByteArray("role=\"log\"");
    QTest::newRow("page's script") << QByteArray("GET /chat.js HTTP/1.1\r\nHost: x\r\n\r\n")
                                   << QByteArray("text/javascript") << QByteArray("textContent");
    QTest::newRow("style") << QByteArray("GET /chat.css HTTP/1.1\r\nHost: x\r\n\r\n")
                           << QByteArray("text/css") << QByteArray("#log");
    QTest::newRow("widget, with a query")
        << QByteArray("GET /widget.js?v=1 HTTP/1.1\r\nHost: x\r\n\r\n")
        << QByteArray("text/javascript") << QByteArray("attachShadow");
    QTest::newRow("head only") << QByteArray("HEAD / HTTP/1.1\r\nHost: x\r\n\r\n")
                               << QByteArray("text/html") << QByteArray();
}

void TestWebChat::servesItsOwnFilesWithSecurityHeaders()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, bodyHolds);
    m_options.allowedOrigins = QStringList {"https://shop.example.org"};
    startChat();
    const QByteArray response = exchange(m_chat->port(), request);
    QCOMPARE(statusOf(response), 200);
    const int headEnd = response.indexOf("\r\n\r\n");
    const QByteArray head = response.left(headEnd);
    const QByteArray body = response.mid(headEnd + 4);
    QVERIFY2(head.contains("Content-Type: " + contentType), head);
    QVERIFY(head.contains("X-Content-Type-Options: nosniff"));
    QVERIFY(head.contains("Content-Security-Policy: default-src 'none'"));
    QVERIFY(head.contains("frame-ancestors 'self' https://shop.example.org"));
    QVERIFY(!head.contains("X-Frame-Options"));
    QVERIFY(head.contains("Content-Length: "));
    if (bodyHolds.isEmpty())
        QVERIFY(body.isEmpty());
    else
        QVERIFY(body.contains(bodyHolds));
}

void TestWebChat::refusesWhatItDoesNotServe_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::newRow("another path") << QByteArray("GET /rules.dat HTTP/1.1\r\nHost: x\r\n\r\n")
                                  << 404;
    QTest::newRow("a path out") << QByteArray("GET /../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n")
                                << 404;
    QTest::newRow("an encoded path out")
        << QByteArray("GET /%2e%2e/chat.js HTTP/1.1\r\nHost: x\r\n\r\n") << 404;
    QTest::newRow("a resource's own name")
        << QByteArray("GET /:/webchat/index.html HTTP/1.1\r\nHost: x\r\n\r\n") << 404;
    QTest::newRow("post") << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\nx")
                          << 405;
    QTest::newRow("not http") << QByteArray("hello there\r\n\r\n") << 400;
    QTest::newRow("head too large")
        << QByteArray("GET / HTTP/1.1\r\nX: " + QByteArray(9000, 'a') + "\r\n\r\n") << 431;
    QTest::newRow("upgrade elsewhere")
        << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                      "Connection: Upgrade\r\nOrigin: http://127.0.0.1\r\n\r\n")
        << 400;
    QTest::newRow("upgrade from another site")
        << QByteArray("GET /chat HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                      "Connection: Upgrade\r\nOrigin: http://evil.example.com\r\n\r\n")
        << 403;
    QTest::newRow("upgrade without origin") << QByteArray(
        "GET /chat HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
        "Connection: Upgrade\r\n\r\n") << 403;
}

void TestWebChat::refusesWhatItDoesNotServe()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    startChat();
    const QByteArray response = exchange(m_chat->port(), request);
    QCOMPARE(statusOf(response), status);
    QVERIFY(response.contains("Content-Length: 0\r\n"));
}

void TestWebChat::silentConnectionIsClosed()
{
    m_options.headTimeoutMs = 300;
    startChat();
    QCOMPARE(statusOf(exchange(m_chat->port(), "GET / HTTP/1.1\r\n")), 408);
}

void TestWebChat::connectionsAreCapped()
{
    m_options.maxConnections = 2;
    startChat();
    QTcpSocket first;
    QTcpSocket second;
    for (QTcpSocket *socket : {&first, &second}) {
        QSignalSpy connected(socket, &QTcpSocket::connected);
        socket->connectToHost(QHostAddress::LocalHost, m_chat->port());
        QVERIFY(connected.wait(WaitMs));
        socket->write("GET / HTTP/1.1\r\n");
    }
    QTest::qWait(200);
    QCOMPARE(statusOf(exchange(m_chat->port(), "GET / HTTP/1.1\r\n\r\n")), 503);
    first.abort();
    // A closed connection makes room again.
    QTRY_COMPARE_WITH_TIMEOUT(
        statusOf(exchange(m_chat->port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n")), 200, WaitMs);
    second.abort();
    // So does a visitor who leaves, however it leaves.
    for (int i = 0; i < 3; ++i) {
        auto visitor = visit();
        QVERIFY(visitor->waitConnected());
        QVERIFY(!visitor->hello().isEmpty());
        if (i % 2)
            visitor->socket.abort();
        else
            visitor->socket.close();
        QTRY_COMPARE_WITH_TIMEOUT(m_chat->visitorCount(), 0, WaitMs);
    }
    auto last = visit();
    QVERIFY(last->waitConnected());
    QVERIFY(!last->hello().isEmpty());
}

void TestWebChat::visitorIsAnsweredAsItsTokensCorrespondent()
{
    startChat();
    auto visitor = visit();
    QVERIFY(visitor->waitConnected());
    visitor->send({{"type", "hello"}});
    const QVariantMap welcome = visitor->next();
    QCOMPARE(welcome.value("type").toString(), QString("welcome"));
    QCOMPARE(welcome.value("name").toString(), QString("Botín"));
    QCOMPARE(welcome.value("greeting").toString(), QString("¡Hola!"));
    const QString token = welcome.value("token").toString();
    QVERIFY(Qiv::CA::WebChatProtocol::isToken(token));
    const QString correspondent = Qiv::CA::WebChatProtocol::correspondentOf(token);
    QCOMPARE(visitor->say("me llamo Ana"),
        (QVariantMap {{"type", "answer"}, {"text", correspondent + "|me llamo Ana"}}));

    // Back later with its token: the same correspondent.
    auto again = visit();
    QVERIFY(again->waitConnected());
    QCOMPARE(again->hello(token), token);
    QCOMPARE(
        again->say("¿cómo me llamo?").value("text").toString(), correspondent + "|¿cómo me llamo?");

    // A token of another form is never taken: it could name another visitor's memory.
    auto forger = visit();
    QVERIFY(forger->waitConnected());
    const QString given = forger->hello(correspondent);
    QVERIFY(given != correspondent && Qiv::CA::WebChatProtocol::isToken(given));
}

void TestWebChat::messagesBeforeHelloOrOfNoKindAreRefused()
{
    startChat();
    auto visitor = visit();
    QVERIFY(visitor->waitConnected());
    const QVariantMap notUnderstood {{"type", "refused"}, {"reason", "not-understood"}};
    QCOMPARE(visitor->say("hola"), notUnderstood);
    visitor->hello();
    visitor->socket.sendTextMessage("<script>");
    QCOMPARE(visitor->next(), notUnderstood);
    visitor->socket.sendBinaryMessage("\x01\x02");
    QCOMPARE(visitor->say("   ").value("type"), QVariant());
}

void TestWebChat::overLongMessageIsRefused()
{
    startChat();
    auto visitor = visit();
    QVERIFY(visitor->waitConnected());
    visitor->hello();
    QCOMPARE(visitor->say(QString(2001, QChar(0x00e9))),
        (QVariantMap {{"type", "refused"}, {"reason", "too-long"}}));
    QCOMPARE(visitor->say(QString(2000, QChar('a'))).value("type").toString(), QString("answer"));
    // Far past any message: the socket is closed before the message is read.
    QSignalSpy closed(&visitor->socket, &QWebSocket::disconnected);
    visitor->send({{"type", "say"}, {"text", QString(100000, QChar('a'))}});
    QVERIFY(closed.wait(WaitMs));
}

void TestWebChat::rateIsLimitedPerVisitorAndPerAddress()
{
    m_options.messagesPerSecond = 0.01;
    m_options.messageBurst = 3;
    startChat();
    auto visitor = visit();
    QVERIFY(visitor->waitConnected());
    visitor->hello();
    QStringList kinds;
    for (int i = 0; i < 5; ++i)
        visitor->send({{"type", "say"}, {"text", QString::number(i)}});
    visitor->send({{"type", "hello"}}); // a reply that comes after whatever the says got
    for (QVariantMap message = visitor->next(); message.value("type") != "welcome";
         message = visitor->next())
        kinds << message.value("type").toString() + message.value("reason").toString();
    QCOMPARE(kinds, (QStringList {"answer", "answer", "answer", "refusedtoo-fast"}));

    // A new token on the same address: the address's bucket is empty too.
    auto other = visit();
    QVERIFY(other->waitConnected());
    other->hello();
    QCOMPARE(other->say("hola"), (QVariantMap {{"type", "refused"}, {"reason", "too-fast"}}));
}

void TestWebChat::forgetMeForgetsAndGivesAFreshToken()
{
    startChat();
    auto visitor = visit();
    QVERIFY(visitor->waitConnected());
    const QString token = visitor->hello();
    visitor->send({{"type", "forget"}});
    const QVariantMap forgotten = visitor->next();
    QCOMPARE(forgotten.value("type").toString(), QString("forgotten"));
    const QString fresh = forgotten.value("token").toString();
    QVERIFY(Qiv::CA::WebChatProtocol::isToken(fresh) && fresh != token);
    QCOMPARE(m_user->forgotten, QStringList {Qiv::CA::WebChatProtocol::correspondentOf(token)});
    QCOMPARE(visitor->say("hola").value("text").toString(),
        Qiv::CA::WebChatProtocol::correspondentOf(fresh) + "|hola");
}

void TestWebChat::allowedSiteMayOpenTheSocketOthersMayNot()
{
    m_options.allowedOrigins = QStringList {"http://localhost:9999"};
    startChat();
    auto allowed = visit("http://localhost:9999");
    QVERIFY(allowed->waitConnected());
    QVERIFY(!allowed->hello().isEmpty());
    auto refused = visit("http://localhost:9998");
    QSignalSpy closed(&refused->socket, &QWebSocket::disconnected);
    QVERIFY(closed.wait(WaitMs));
    QVERIFY(refused->received.isEmpty());
}

void TestWebChat::visitorsAreCountedAndStopDisconnectsThem()
{
    QSignalSpy states(m_chat.get(), &Chatbot::stateChanged);
    startChat();
    QCOMPARE(states.count(), 2); // Connecting, then Connected
    auto first = visit();
    auto second = visit();
    QVERIFY(first->waitConnected() && second->waitConnected());
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->visitorCount(), 2, WaitMs);
    first->socket.close();
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->visitorCount(), 1, WaitMs);
    const quint16 port = m_chat->port();
    QSignalSpy closed(&second->socket, &QWebSocket::disconnected);
    m_chat->disconnectFromServer();
    QCOMPARE(m_chat->state(), Chatbot::Disconnected);
    QCOMPARE(m_chat->visitorCount(), 0);
    QVERIFY(closed.count() > 0 || closed.wait(WaitMs));
    QTcpSocket late;
    QSignalSpy failed(&late, &QTcpSocket::errorOccurred);
    late.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(failed.wait(WaitMs));
    QCOMPARE(late.error(), QAbstractSocket::ConnectionRefusedError);
}

void TestWebChat::silentVisitorIsDisconnected()
{
    m_options.idleTimeoutMs = 300;
    startChat();
    auto visitor = visit();
    QVERIFY(visitor->waitConnected());
    QVERIFY(!visitor->hello().isEmpty());
    QSignalSpy closed(&visitor->socket, &QWebSocket::disconnected);
    QVERIFY(closed.wait(WaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->visitorCount(), 0, WaitMs);
}

void TestWebChat::stopsWithMessagesInFlight_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("stopped, then started again") << false;
    QTest::newRow("destroyed") << true;
}

// The visitors' sockets live on other threads, which are still reading and writing
// when the chat stops.
void TestWebChat::stopsWithMessagesInFlight()
{
    QFETCH(bool, destroyed);
    const int visitorCount = 8;
    m_options.maxConnections = visitorCount;
    m_options.messagesPerSecond = 1e6;
    m_options.messageBurst = 1000000;
    m_options.maxWaitingBytes = 64 * 1024;
    m_user->delayMs = 1;
    startChat();
    std::vector<std::unique_ptr<Visitor>> visitors;
    for (int i = 0; i < visitorCount; ++i) {
        visitors.push_back(visit());
        QVERIFY(visitors.back()->waitConnected());
        QVERIFY(!visitors.back()->hello().isEmpty());
    }
    // More than the chat holds waiting, and answered slowly: its threads are held up.
    const QString text(m_options.maxMessageChars, QChar('a'));
    for (int k = 0; k < 100; ++k) {
        for (auto &visitor : visitors)
            visitor->send({{"type", "say"}, {"text", text}});
    }
    QTRY_VERIFY_WITH_TIMEOUT(!visitors.back()->received.isEmpty(), WaitMs);
    if (destroyed)
        m_chat.reset();
    else
        m_chat->disconnectFromServer();
    for (auto &visitor : visitors)
        QTRY_COMPARE_WITH_TIMEOUT(
            visitor->socket.state(), QAbstractSocket::UnconnectedState, WaitMs);
    if (destroyed)
        return;
    QCOMPARE(m_chat->visitorCount(), 0);

    // Serving again, the connections of the last time count for nothing.
    startChat();
    visitors.clear();
    for (int i = 0; i < visitorCount; ++i) {
        visitors.push_back(visit());
        QVERIFY(visitors.back()->waitConnected());
        QVERIFY(!visitors.back()->hello().isEmpty());
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->visitorCount(), visitorCount, WaitMs);
    QCOMPARE(statusOf(exchange(m_chat->port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n")), 503);
}

void TestWebChat::nothingStartsOnARefusedSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<Chatbot::ErrorReason>("reason");
    QTest::newRow("port in use") << "port" << Chatbot::PortInUse;
    QTest::newRow("address not here") << "address" << Chatbot::AddressUnavailable;
    QTest::newRow("site not an origin") << "site" << Chatbot::InvalidSite;
    QTest::newRow("certificate missing") << "certificate" << Chatbot::CertificateUnreadable;
    QTest::newRow("key readable by others") << "key" << Chatbot::KeyReadableByOthers;
}

void TestWebChat::nothingStartsOnARefusedSetting()
{
    QFETCH(QString, setting);
    QFETCH(Chatbot::ErrorReason, reason);
    QTemporaryDir dir;
    QTcpServer occupier;
    QVERIFY(occupier.listen(QHostAddress::LocalHost));
    m_options.port = 0;
    if (setting == "port") {
        m_options.port = occupier.serverPort();
    } else if (setting == "address") {
        m_options.address = QHostAddress("192.0.2.1");
    } else if (setting == "site") {
        m_options.allowedOrigins = QStringList {"shop.example.org"};
    } else {
        m_options.certificateFile = dir.filePath("missing.pem");
        m_options.keyFile = dir.filePath("key.pem");
        QFile key(m_options.keyFile);
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write("-----BEGIN PRIVATE KEY-----\n");
        key.setPermissions(setting == "key"
                ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                : QFile::ReadOwner | QFile::WriteOwner);
    }
    QSignalSpy errors(m_chat.get(), &Chatbot::error);
    m_chat->setOptions(m_options);
    m_chat->start();
    QCOMPARE(m_chat->state(), Chatbot::Failed);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(m_chat->lastError().reason, reason);
    QVERIFY(!m_chat->lastError().text.isEmpty());
    QCOMPARE(m_chat->port(), quint16(0));
}

void TestWebChat::servesTlsWithACertificate()
{
    QTemporaryDir dir;
    m_options.certificateFile = dir.filePath("cert.pem");
    m_options.keyFile = dir.filePath("key.pem");
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start("openssl",
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
            "-keyout", m_options.keyFile, "-out", m_options.certificateFile});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        QSKIP("openssl could not make a certificate");
    QFile::setPermissions(m_options.keyFile, QFile::ReadOwner | QFile::WriteOwner);
    startChat();
    QVERIFY(m_chat->pageUrl().startsWith("https://127.0.0.1:"));
    Visitor visitor;
    QObject::connect(&visitor.socket, &QWebSocket::sslErrors,
        [&visitor](const QList<QSslError> &) { visitor.socket.ignoreSslErrors(); });
    visitor.open(QUrl(QStringLiteral("wss://127.0.0.1:%1/chat").arg(m_chat->port())),
        "https://127.0.0.1:" + QByteArray::number(m_chat->port()));
    QVERIFY(visitor.waitConnected());
    QVERIFY(!visitor.hello().isEmpty());
}

QTEST_GUILESS_MAIN(TestWebChat)
#include "tst_webchat.moc"
