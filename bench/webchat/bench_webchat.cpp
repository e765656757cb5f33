// The web chat under load: replies per second through the socket with 1,000 connected
// visitors beside the engine's own rate on the same rules, the 99th percentile of the
// answer time at half that rate, the memory an idle connected visitor costs, and 10,000
// idle visitors held at once. The visitors are WebSocket clients in child processes
// (this program run with --clients), so that the chat's memory is measured alone; the busy
// ones are shared among a few processes.
//
// Run by hand: bench_webchat [rules] [messages]
// All visitors come from 127.0.0.1, so the per-address and per-visitor rates are lifted
// and the connection cap raised; every other bound is the chat's default.

#include "back-end/coreapp.h"
#include "back-end/defaultcoreapp.h"
#include "back-end/webchannel.h"
#include "chat-adapters/contactinfo.h"
#include "chat-adapters/virtualuser.h"
#include "chat-adapters/webchat/webchat.h"
#include "support/processmemory.h"
#include "support/syntheticrules.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebSocket>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int BusyVisitors = 1000;
// A thousand browsers do not share one event loop. With all the busy visitors in one
// process, the chat answered 43,700-43,900 replies/s and the p99 was 1.4-1.9 ms; spread
// over four, 43,000-48,100 replies/s and 0.9-1.3 ms: less of the visitors' own waiting in
// the time measured.
const int ClientProcesses = 4;
const int IdleVisitors = 10000;
const double ReplyRateShareTarget = 0.5;
const double IdleVisitorKbTarget = 30;
const int PacedSeconds = 5;
const int WaitMs = 300000;

void raiseFileLimit()
{
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// ---- The visitors' side (the child process) ----

/// `count` visitors on `url`; each says hello, then the mode decides what they write.
/// Lines on standard output: "ready" once all are welcomed, then the mode's figures.
class Visitors : public QObject
{
public:
    Visitors(const QUrl &url, int count, int ruleCount)
        : m_url(url), m_count(count), m_ruleCount(ruleCount)
    {
        m_sockets.reserve(size_t(count));
        m_sentAt.resize(size_t(count), -1);
        m_clock.start();
        openMore();
    }
    // Closing is the end of the run, not a visitor dropped: say nothing of it.
    ~Visitors() override
    {
        for (auto &socket : m_sockets)
            socket->disconnect(this);
    }

    /// Closed loop: each visitor writes again as soon as it is answered, until `total`
    /// answers; prints "flood ANSWERS SECONDS".
    void flood(int total)
    {
        m_total = total;
        m_paced = false;
        m_start = m_clock.nsecsElapsed();
        for (size_t i = 0; i < m_sockets.size() && m_sent < m_total; ++i)
            say(int(i));
    }

    /// Open loop at `perSecond` in all for `seconds`, one message in flight per visitor at
    /// most; prints "paced SENT ANSWERED" and then every answer time in milliseconds.
    void paced(double perSecond, int seconds)
    {
        m_paced = true;
        m_start = m_clock.nsecsElapsed();
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, perSecond, seconds, timer] {
            const double elapsed = (m_clock.nsecsElapsed() - m_start) / 1e9;
            if (elapsed >= seconds) {
                timer->stop();
                QTimer::singleShot(2000, this, [this] { reportLatency(); });
                return;
            }
            const int due = int(perSecond * elapsed);
            for (size_t tries = 0; m_sent < due && tries < m_sockets.size(); ++tries) {
                m_next = (m_next + 1) % int(m_sockets.size());
                if (m_sentAt[size_t(m_next)] < 0)
                    say(m_next);
            }
        });
        timer->start(1);
    }

private:
    // A few handshakes at a time: the listening socket's queue is short.
    void openMore()
    {
        while (int(m_sockets.size()) < m_count && int(m_sockets.size()) - m_welcomed < 40) {
            const int i = int(m_sockets.size());
            auto socket = std::make_unique<QWebSocket>();
            QWebSocket *raw = socket.get();
            connect(raw, &QWebSocket::connected, this,
                [raw] { raw->sendTextMessage(QStringLiteral(R"({"type":"hello"})")); });
            connect(raw, &QWebSocket::disconnected, this, [raw] {
                std::fprintf(
                    stderr, "a visitor was disconnected: %s\n", qPrintable(raw->errorString()));
            });
            connect(raw, &QWebSocket::textMessageReceived, this,
                [this, i](const QString &message) { received(i, message); });
            QNetworkRequest request(m_url);
            request.setRawHeader("Origin",
                QStringLiteral("http://%1:%2").arg(m_url.host()).arg(m_url.port()).toLatin1());
            raw->open(request);
            m_sockets.push_back(std::move(socket));
        }
    }

    void received(int i, const QString &message)
    {
        const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
        const QString type = object.value(QLatin1String("type")).toString();
        if (type == QLatin1String("welcome")) {
            if (++m_welcomed == m_count)
                std::printf("ready\n");
            else
                openMore();
            return;
        }
        if (type != QLatin1String("answer"))
            return;
        ++m_answered;
        if (m_paced) {
            m_latenciesMs.push_back((m_clock.nsecsElapsed() - m_sentAt[size_t(i)]) / 1e6);
            m_sentAt[size_t(i)] = -1;
            return;
        }
        if (m_answered == m_total) {
            std::printf("flood %d %.3f\n", m_answered, (m_clock.nsecsElapsed() - m_start) / 1e9);
            std::fflush(stdout);
        } else if (m_sent < m_total) {
            say(i);
        }
    }

    void say(int i)
    {
        m_sentAt[size_t(i)] = m_clock.nsecsElapsed();
        const QString text = SyntheticRules::queryFor(m_sent++, m_ruleCount);
        m_sockets[size_t(i)]->sendTextMessage(QString::fromUtf8(QJsonDocument(
            QJsonObject {{"type", "say"}, {"text", text}}).toJson(QJsonDocument::Compact)));
        m_sockets[size_t(i)]->flush();
    }

    void reportLatency()
    {
        std::printf("paced %d %d", m_sent, m_answered);
        for (double latency : m_latenciesMs)
            std::printf(" %.3f", latency);
        std::printf("\n");
        std::fflush(stdout);
    }

    std::vector<std::unique_ptr<QWebSocket>> m_sockets;
    std::vector<qint64> m_sentAt;
    std::vector<double> m_latenciesMs;
    QElapsedTimer m_clock;
    qint64 m_start = 0;
    QUrl m_url;
    int m_count;
    int m_ruleCount;
    int m_welcomed = 0;
    int m_sent = 0;
    int m_answered = 0;
    int m_total = 0;
    int m_next = 0;
    bool m_paced = false;
};

int runVisitors(const QStringList &arguments)
{
    // --clients URL COUNT RULES MODE [VALUE [SECONDS]]
    const QUrl url(arguments.value(2));
    Visitors visitors(url, arguments.value(3).toInt(), arguments.value(4).toInt());
    const QString mode = arguments.value(5);
    // The parent says "go" on standard input once every visitor is welcomed, and closes it
    // (or says "quit") when done.
    QFile in;
    in.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered);
    QSocketNotifier notifier(0, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        const QByteArray line = in.readLine().trimmed();
        if (line == "go" && mode == QLatin1String("flood"))
            visitors.flood(arguments.value(6).toInt());
        else if (line == "go" && mode == QLatin1String("paced"))
            visitors.paced(arguments.value(6).toDouble(), arguments.value(7).toInt());
        else if (line != "go")
            QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}

// ---- The chat's side ----

/// A child process of visitors, read line by line.
class VisitorProcess
{
public:
    VisitorProcess(const QString &url, int count, int ruleCount, const QStringList &mode)
    {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments(
            QStringList {"--clients", url, QString::number(count), QString::number(ruleCount)}
            + mode);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~VisitorProcess()
    {
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    /// The next line that starts with `word`, turning the event loop; empty on time-out.
    /// The loop runs as the program's does (QTest::qWaitFor would sleep 10 ms each time
    /// the chat has caught up, and so hold its answers back).
    QStringList waitFor(const QString &word)
    {
        QStringList found;
        QEventLoop loop;
        auto check = [&] {
            while (found.isEmpty() && m_process.canReadLine()) {
                const QStringList fields
                    = QString::fromLatin1(m_process.readLine()).trimmed().split(' ');
                if (fields.first() == word)
                    found = fields;
            }
            if (!found.isEmpty() || m_process.state() == QProcess::NotRunning)
                loop.quit();
        };
        const QMetaObject::Connection reading
            = QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, check);
        const QMetaObject::Connection ending
            = QObject::connect(&m_process, &QProcess::stateChanged, &loop, check);
        QTimer::singleShot(WaitMs, &loop, &QEventLoop::quit);
        check();
        if (found.isEmpty() && m_process.state() != QProcess::NotRunning)
            loop.exec();
        QObject::disconnect(reading);
        QObject::disconnect(ending);
        return found;
    }
    void go() { m_process.write("go\n"); }

private:
    QProcess m_process;
};

double engineRate(Qiv::CA::VirtualUser *user, int ruleCount, int messages)
{
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < messages; ++k)
        user->getResponse(SyntheticRules::queryFor(k, ruleCount),
            Qiv::CA::ContactInfo {QStringLiteral("web:%1").arg(k % BusyVisitors), QString()});
    return messages / (timer.nsecsElapsed() / 1e9);
}

using VisitorGroups = std::vector<std::unique_ptr<VisitorProcess>>;

/// The busy visitors, shared among ClientProcesses processes started one after the other,
/// each welcomed before the next opens; empty when one did not get ready.
VisitorGroups busyVisitors(const QString &url, int ruleCount, const QStringList &mode)
{
    VisitorGroups groups;
    for (int k = 0; k < ClientProcesses; ++k) {
        groups.push_back(
            std::make_unique<VisitorProcess>(url, BusyVisitors / ClientProcesses, ruleCount, mode));
        if (groups.back()->waitFor("ready").isEmpty())
            return {};
    }
    return groups;
}

/// Answers per second, from the first "go" to the last group's last answer; -1 on failure.
double floodRate(const QString &url, int ruleCount, int messages)
{
    VisitorGroups groups
        = busyVisitors(url, ruleCount, {"flood", QString::number(messages / ClientProcesses)});
    if (groups.empty())
        return -1;
    QElapsedTimer timer;
    timer.start();
    for (auto &group : groups)
        group->go();
    double answers = 0;
    for (auto &group : groups) {
        const QStringList flood = group->waitFor("flood");
        if (flood.size() != 3)
            return -1;
        answers += flood[1].toDouble();
    }
    return answers / (timer.nsecsElapsed() / 1e9);
}

struct PacedFigures
{
    int sent = 0;
    int answered = 0;
    double p99Ms = -1;
};

PacedFigures pacedLatency(const QString &url, int ruleCount, double perSecond)
{
    PacedFigures figures;
    VisitorGroups groups = busyVisitors(url, ruleCount,
        {"paced", QString::number(perSecond / ClientProcesses), QString::number(PacedSeconds)});
    for (auto &group : groups)
        group->go();
    std::vector<double> latencies;
    for (auto &group : groups) {
        const QStringList fields = group->waitFor("paced");
        figures.sent += fields.value(1).toInt();
        figures.answered += fields.value(2).toInt();
        for (int i = 3; i < fields.size(); ++i)
            latencies.push_back(fields[i].toDouble());
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty())
        figures.p99Ms = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    return figures;
}

void printFigure(const char *what, double value, const char *unit, const QString &target)
{
    std::printf("%-58s %12.1f %-8s %s\n", what, value, unit, qPrintable(target));
}

int runChat(int ruleCount, int messages)
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    std::unique_ptr<Qiv::BE::CoreApp> app(Qiv::BE::makeDefaultCoreApp());
    app->load(QStringLiteral("rules.dat"));
    SyntheticRules::replaceRules(*app, ruleCount);
    Qiv::BE::WebChannel channel(app.get());
    Qiv::BE::WebChatSettings settings;
    settings.options.port = 0;
    settings.options.maxConnections = IdleVisitors + BusyVisitors;
    settings.options.messagesPerSecond = 1e9;
    settings.options.messageBurst = 1000000000;
    channel.start(settings);
    Qiv::CA::WebChat *chat = channel.chat();
    if (chat->state() != Qiv::CA::Chatbot::Connected) {
        std::fprintf(
            stderr, "the web chat did not start: %s\n", qPrintable(chat->lastError().text));
        return 1;
    }
    const QString url = QStringLiteral("ws://127.0.0.1:%1/chat").arg(chat->port());
    std::printf("web chat benchmark: %d rules, %d messages\n\n", ruleCount, messages);

    const double engine = engineRate(chat->virtualUser(), ruleCount, messages);
    printFigure("engine's own rate (same rules, same virtual user)", engine, "replies/s", "");

    const double socketRate = floodRate(url, ruleCount, messages);
    printFigure("replies/s through the socket, 1,000 visitors", socketRate, "replies/s",
        QStringLiteral("target >= %1 (half the engine's); %2")
            .arg(engine * ReplyRateShareTarget, 0, 'f', 1)
            .arg(socketRate >= engine * ReplyRateShareTarget ? "met" : "NOT MET"));
    const PacedFigures paced = pacedLatency(url, ruleCount, socketRate / 2);
    printFigure("answer time p99 at half that rate, 1,000 visitors", paced.p99Ms, "ms",
        QStringLiteral("(%1 sent, %2 answered; no target)").arg(paced.sent).arg(paced.answered));
    QTest::qWait(1000);
    const double before = ProcessMemory::kilobytes("VmRSS");
    {
        VisitorProcess idle(url, IdleVisitors, ruleCount, {"idle"});
        const bool ready = !idle.waitFor("ready").isEmpty();
        QTest::qWait(1000);
        const double after = ProcessMemory::kilobytes("VmRSS");
        const double perVisitor = (after - before) / IdleVisitors;
        printFigure("memory per idle connected visitor (10,000 connected)", perVisitor, "KB",
            QStringLiteral("target <= %1; %2")
                .arg(IdleVisitorKbTarget)
                .arg(perVisitor <= IdleVisitorKbTarget ? "met" : "NOT MET"));
        printFigure("idle visitors held at once", chat->visitorCount(), "visitors",
            QStringLiteral("target %1; %2")
                .arg(IdleVisitors)
                .arg(ready && chat->visitorCount() >= IdleVisitors ? "met" : "NOT MET"));
    }
    channel.stop();
    QDir::setCurrent(QDir::tempPath());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    raiseFileLimit();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--clients"))
        return runVisitors(arguments);
    const int ruleCount = arguments.value(1, QStringLiteral("200")).toInt();
    const int messages = arguments.value(2, QStringLiteral("20000")).toInt();
    return runChat(ruleCount, messages);
}
