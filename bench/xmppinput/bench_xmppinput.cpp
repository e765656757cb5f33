// What a hostile server's bytes cost the chatbot, printed beside the targets:
//   bench_xmppinput
// 1. the stanza scanner's speed over ordinary messages, so that it costs the stream
//    next to nothing;
// 2. for each kind of hostile input, the time from the first byte sent to the answer to
//    someone else, the stream cut and the login again included.

#include "chat-adapters/stanzascanner.h"
#include "chat-adapters/xmppchatbot.h"
#include "support/echovirtualuser.h"
#include "support/hostilexmppserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>

using Qiv::CA::StanzaScanner;
using Qiv::CA::XmppChatbot;

namespace {

constexpr int ScanRounds = 5;
constexpr double MinScanMegabytesPerSecond = 200;
// The first login again waits a second; the rest is the cut and the answer.
constexpr double MaxAnswerMs = 3000;
constexpr int WaitMs = 60000;

QByteArray message(const QByteArray &inside, const char *from = "ana@localhost/home")
{
    return HostileXmppServer::messageFrom(QString::fromLatin1(from), inside);
}

void benchScanner()
{
    const QByteArray stream = message("<body>¿Qué tal está usted? Hola, buenos días.</body><active "
                                      "xmlns='http://jabber.org/protocol/chatstates'/>")
                                  .repeated(100000);
    double best = 0;
    for (int round = 0; round < ScanRounds; ++round) {
        StanzaScanner scanner;
        QElapsedTimer timer;
        timer.start();
        scanner.feed(stream.constData(), stream.size());
        const double seconds = std::max(timer.nsecsElapsed() / 1e9, 1e-9);
        best = std::max(best, stream.size() / seconds / 1e6);
    }
    std::printf("Scanning %.1f MB of messages (best of %d): %.0f MB/s (target >= %.0f)\n",
        stream.size() / 1e6, ScanRounds, best, MinScanMegabytesPerSecond);
}

// From the first byte of the payload to Ben's answer; -1 when it did not come.
double millisecondsToAnswerOthers(HostileXmppServer &server, const QByteArray &payload)
{
    XmppChatbot bot;
    bot.setVirtualUser(new EchoVirtualUser);
    QSignalSpy connected(&bot, &XmppChatbot::connected);
    const int before = server.loggedInCount();
    bot.connectToAccount(QStringLiteral("bot@localhost"), QStringLiteral("secret"),
        QStringLiteral("127.0.0.1:%1").arg(server.port()));
    if (!connected.wait(10000)
        || !QTest::qWaitFor([&] { return server.loggedInCount() > before; }, 10000))
        return -1;
    QElapsedTimer timer;
    timer.start();
    server.send(before + 1, payload);
    // Ben writes on whichever session is up once the payload has gone or been cut.
    int asked = 0;
    const bool answered = QTest::qWaitFor(
        [&] {
            const int session = server.loggedInCount();
            if (session > asked && server.isOpen(session) && !server.isSending(session)) {
                asked = session;
                server.send(session, message("<body>still there?</body>", "ben@localhost/home"));
            }
            return server.received(session).contains("echo: still there?");
        },
        WaitMs);
    const double ms = timer.nsecsElapsed() / 1e6;
    bot.disconnectFromServer();
    return answered ? ms : -1;
}

void benchHostileInput()
{
    HostileXmppServer server;
    if (!server.start()) {
        std::printf("server did not start: %s\n", qPrintable(server.errorString()));
        return;
    }
    XmppChatbot::setExtraCaCertificates({server.certificate()});
    QByteArray attributes = "<x";
    for (int i = 0; i < 50000; ++i)
        attributes += " a" + QByteArray::number(i) + "='v'";
    attributes += "/>";
    const struct
    {
        const char *name;
        QByteArray payload;
    } cases[] = {
        {"nothing hostile", message("<body>hola</body>")},
        {"nested 10,000 levels",
            message("<body>Hola</body>" + QByteArray("<x>").repeated(10000)
                + QByteArray("</x>").repeated(10000))},
        {"50,000 attributes", message("<body>Hola</body>" + attributes)},
        {"10 MB body", message("<body>" + QByteArray(10 * 1024 * 1024, 'a') + "</body>")},
        {"5,000 stanzas not well formed", message("<body>a</bodx>").repeated(5000)},
        {"3,000 messages from one person", message("<body>hola</body>").repeated(3000)},
    };
    std::printf("Hostile input: from its first byte to the answer to someone else "
                "(target <= %.0f ms)\n",
        MaxAnswerMs);
    for (const auto &hostile : cases) {
        const double ms = millisecondsToAnswerOthers(server, hostile.payload);
        std::printf("  %-32s %8.0f ms%s\n", hostile.name, ms,
            ms < 0                 ? " (no answer)"
                : ms > MaxAnswerMs ? " (over the target)"
                                   : "");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchScanner();
    benchHostileInput();
    return 0;
}
