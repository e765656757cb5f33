// Throughput of the chatbot on a local XMPP server, next to a plain echo client on the
// same server in the same run, and the time to read back a long conversation log.
//
// Run by hand: bench_chat [messages] [log entries] [rounds]

#include "back-end/conversation.h"
#include "back-end/defaultvirtualuser.h"
#include "nlp-engine/exactmatchengine/exactmatchengine.h"
#include "chat-adapters/xmppchatbot.h"
#include "support/xmpptestserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QXmppClient.h>
#include <QXmppConfiguration.h>
#include <QXmppMessage.h>

#include <algorithm>
#include <cstdio>

using Qiv::BE::Conversation;
using Qiv::BE::DefaultVirtualUser;
using Qiv::CA::XmppChatbot;

namespace {

const QString Password = QStringLiteral("secret");
// Five minutes for all the answers of one round together, not for each message.
const int AnswerTimeoutMs = 300000;

bool login(QXmppClient &client, const QXmppConfiguration &config)
{
    // The spy exists before the connection is started, so a quick success is not missed. wait()
    // runs the event loop and gives false after 10 seconds without the signal.
    QSignalSpy connected(&client, &QXmppClient::connected);
    client.connectToServer(config);
    return connected.wait(10000);
}

/// Two people writing `total` messages at once to `to`; returns answers per second, or a
/// negative value when some answer did not come.
double sendAndCountAnswers(
    const XmppTestServer &server, const QString &to, int total, int *answered)
{
    QXmppClient ana, ben;
    *answered = 0;
    for (QXmppClient *client : {&ana, &ben})
        QObject::connect(client, &QXmppClient::messageReceived, [answered](const QXmppMessage &m) {
            // Chat messages without a body, such as typing notices, and messages of other types
            // are not answers and would inflate the count.
            if (m.type() == QXmppMessage::Chat && !m.body().isEmpty())
                ++*answered;
        });
    // Both logins finish before the timer starts, so connecting is not part of the rate. If either
    // fails, nothing is sent.
    if (!login(ana, server.clientConfiguration(QStringLiteral("ana"), Password, QStringLiteral("b")))
        || !login(ben, server.clientConfiguration(QStringLiteral("ben"), Password, QStringLiteral("b"))))
        return -1;

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < total; ++i) {
        // The sender changes with every message and the text with every pair, so both people send
        // both kinds: 0 is "hola" from ana, 1 "hola" from ben, 2 "msg 2" from ana, 3 "msg 3" from
        // ben, and then it starts over.
        QXmppClient &sender = i % 2 ? ben : ana;
        // Every other message is one the rules know, the rest get an evasive reply.
        const QString body = i % 4 < 2 ? QStringLiteral("hola") : QStringLiteral("msg %1").arg(i);
        // Sends without waiting for a reply, so the other side faces the whole load at once.
        sender.sendPacket(QXmppMessage(QString(), to, body));
    }
    // Waiting runs the event loop, which is where the handlers above receive the answers and raise
    // the count.
    const bool all = QTest::qWaitFor([&] { return *answered >= total; }, AnswerTimeoutMs);
    const double seconds = timer.nsecsElapsed() / 1e9;
    // Comes after the time is taken, so it costs nothing in the rate; answers beyond the total
    // that arrive late still show in the count.
    QTest::qWait(200);
    return all ? total / seconds : -1;
}

struct Round
{
    // Stays negative when the answering side could not log in, which sets a failed round apart
    // from a slow one.
    double rate = -1;
    int answered = 0;
    int logged = 0;
};

Round runEcho(const XmppTestServer &server, int total)
{
    Round round;
    QXmppClient echo;
    QObject::connect(&echo, &QXmppClient::messageReceived, [&echo](const QXmppMessage &m) {
        // Only messages with text are sent back, the same test the senders use to count answers.
        if (m.type() == QXmppMessage::Chat && !m.body().isEmpty())
            echo.sendPacket(QXmppMessage(QString(), m.from(), m.body()));
    });
    if (login(echo, server.clientConfiguration(QStringLiteral("echo"), Password, QStringLiteral("e"))))
        round.rate
            = sendAndCountAnswers(server, QStringLiteral("echo@localhost"), total, &round.answered);
    echo.disconnectFromServer();
    return round;
}

Round runChatbot(const XmppTestServer &server, int total)
{
    Round round;
    QTemporaryDir workDir;
    const QString previousDir = QDir::currentPath();
    // The log is opened by the name logFileName() gives, so each round runs in an empty directory
    // and counts only its own entries.
    QDir::setCurrent(workDir.path());
    // Outside the block below because the bot's virtual user keeps a pointer to it; the engine
    // must outlive the bot.
    Qiv::Nlp::ExactMatchEngine engine;
    engine.setRules({Qiv::Nlp::Rule(0, {QStringLiteral("hola")}, {QStringLiteral("Hola!")})});
    {
        XmppChatbot bot;
        auto *user = new DefaultVirtualUser(&engine);
        user->setEvasives({QStringLiteral("Perdon, no entiendo")});
        bot.setVirtualUser(user);
        QSignalSpy connected(&bot, &XmppChatbot::connected);
        bot.connectToServer(QStringLiteral("bot"), Password, server.domain());
        if (connected.wait(10000))
            round.rate = sendAndCountAnswers(
                server, QStringLiteral("bot@localhost"), total, &round.answered);
        bot.disconnectFromServer();
    }
    // Read after the block has destroyed the bot, so the log is complete for this round.
    QFile log(DefaultVirtualUser::logFileName());
    log.open(QIODevice::ReadOnly);
    round.logged = Conversation(QString::fromUtf8(log.readAll())).entries().size();
    // Goes back before workDir is destroyed on return, which removes the directory the process
    // would otherwise still be in.
    QDir::setCurrent(previousDir);
    return round;
}

// Rounds alternate between the two so that both meet the same load from whatever else
// runs on the machine; the best round of each is compared.
void benchmarkThroughput(int total, int rounds)
{
    XmppTestServer server;
    if (!server.start()) {
        std::printf("server did not start: %s\n", qPrintable(server.errorString()));
        return;
    }
    // The server needs all four accounts before the first round, since each client logs in with
    // one of them.
    for (const char *user : {"bot", "echo", "ana", "ben"})
        server.addAccount(QString::fromLatin1(user), Password);
    // These settings are static, shared by every XmppChatbot, and must be in place before
    // runChatbot connects one.
    XmppChatbot::setServerOverride(server.host(), server.port());
    XmppChatbot::setExtraCaCertificates({server.caCertificate()});
    // What is measured is the answering, not the limit on how fast one person may write.
    XmppChatbot::setCorrespondentLimits({1e9, total});

    std::printf("messages per round:       %d (two clients, all at once)\n", total);
    // Starts at the value of a failed round, so a failure never beats a measured rate and the best
    // stays -1 if all rounds fail.
    double bestEcho = -1, bestBot = -1;
    for (int i = 0; i < rounds; ++i) {
        const Round echo = runEcho(server, total);
        const Round bot = runChatbot(server, total);
        std::printf("round %d: echo %5d answered %6.0f/s | chatbot %5d answered %5d logged "
                    "%6.0f/s\n",
            i + 1, echo.answered, echo.rate, bot.answered, bot.logged, bot.rate);
        bestEcho = std::max(bestEcho, echo.rate);
        bestBot = std::max(bestBot, bot.rate);
    }
    // 8,000 echo answers and 6,000 chatbot answers per second print 0.75; without a successful
    // echo round the ratio is 0 instead of a division by a meaningless rate.
    std::printf("best: echo %.0f/s, chatbot %.0f/s, chatbot / echo %.2f\n", bestEcho, bestBot,
        bestEcho > 0 ? bestBot / bestEcho : 0.0);
}

void benchmarkLogReading(int entries)
{
    QTemporaryDir dir;
    Conversation conversation;
    // A fixed start with one second per entry makes the same log on every run.
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 0; i < entries; ++i)
        conversation.append(
            Conversation::Entry(start.addSecs(i), QStringLiteral("ana.perez@gmail.com"),
                QStringLiteral("Default"), QStringLiteral("¿Qué hora es, por favor? %1").arg(i),
                QStringLiteral("No lo sé, señora; pregúnteme otra cosa."), i % 3 != 0));
    QFile file(dir.filePath(QStringLiteral("chat_conversations.log")));
    file.open(QIODevice::WriteOnly);
    file.write(conversation.toString().toUtf8());
    // Closing flushes the buffered bytes, so the readings below find the whole log.
    file.close();

    QElapsedTimer timer;
    file.open(QIODevice::ReadOnly);
    timer.start();
    // The baseline: reading, decoding and splitting, with no entry parsed. Skipping empty parts
    // keeps a final newline from counting as a line.
    const QStringList lines
        = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const double splitMs = timer.nsecsElapsed() / 1e6;
    file.close();

    file.open(QIODevice::ReadOnly);
    // Restarted after the file is reopened, as in the first reading, so both figures leave out the
    // opening and differ by splitting against parsing.
    timer.restart();
    const Conversation readBack(QString::fromUtf8(file.readAll()));
    const double parseMs = timer.nsecsElapsed() / 1e6;

    std::printf("log of %d entries (%lld bytes):\n", entries, file.size());
    std::printf("  read and split into lines: %8.1f ms (%lld lines)\n", splitMs,
        static_cast<long long>(lines.size()));
    std::printf("  read as a Conversation:    %8.1f ms (%lld entries)\n", parseMs,
        static_cast<long long>(readBack.entries().size()));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // toInt() gives 0 for text that is not a number, so a mistyped argument means none of that
    // item, not the default.
    const int messages = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int entries = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    const int rounds = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 3;
    benchmarkThroughput(messages, rounds);
    benchmarkLogReading(entries);
    return 0;
}
