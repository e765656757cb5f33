// The chatbot without its window: the real program started as `chatbot --serve` in a
// temporary folder, with settings for an account of the local XMPP server, and a second
// client that writes to it.

#include "back-end/chatsettings.h"
#include "back-end/conversation.h"
#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"
#include "back-end/workingfiles.h"
#include "chat-adapters/certificatepins.h"
#include "chat-adapters/passwordkeyring.h"

#include "support/chatpeer.h"
#include "support/hostilexmppserver.h"
#include "support/limitedspace.h"
#include "support/temporarykeyring.h"
#include "support/xmpptestserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTest>
#include <QWebSocket>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using Qiv::BE::CoreApp;

namespace {

const QString BotUser = QStringLiteral("bot");
// `verifyPasswordNowhere` searches output and files for this text, so it must not be a word that
// could turn up there for another reason.
const QString Password = QStringLiteral("S3cret-pa55word");
const QString PeerUser = QStringLiteral("ana");
const QString PeerPassword = QStringLiteral("ana-password");
// The service is given no rules argument: it finds this name in its working directory.
const QString RulesFile = QStringLiteral("rules.dat");
const QString ChatLog = QStringLiteral("chat_conversations.log");
const QString TraceLog = QStringLiteral("aiml_parser.log");
const QString Greeting = QStringLiteral("Hola");
constexpr int StartTimeoutMs = 15000;
constexpr int AnswerTimeoutMs = 10000;
// The service must be gone this soon after SIGTERM.
constexpr int StopLimitMs = 2000;

} // namespace

/// One run of `chatbot --serve`, with its standard error kept.
class ServiceProcess
{
public:
    // Keeps a test that failed halfway from leaving its service running; the wait ends only when
    // the process is gone.
    ~ServiceProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Returns at once, without waiting for the process to run or connect. One object serves one
    // run, because the kept standard error is not cleared here.
    void start(const QString &workDir, const QStringList &arguments,
        const QProcessEnvironment &environment)
    {
        m_process.setWorkingDirectory(workDir);
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(QStringLiteral(CHATBOT_PROGRAM));
        m_process.setArguments(QStringList {QStringLiteral("--serve")} + arguments);
        m_process.start();
    }

    /// Waits until `count` lines of standard error in all hold `text`.
    bool waitForLine(const QString &text, int timeoutMs, int count = 1)
    {
        // `count` is a total since the start, not a number of new lines: to see a second
        // occurrence, ask for 2.
        return waitFor([&]() { return linesWith(text) >= count; }, timeoutMs);
    }

    /// Waits until the connection event `event` ("connected", ...) has been logged `count`
    /// times in all.
    bool waitForEvent(const QString &event, int timeoutMs, int count = 1)
    {
        return waitFor([&]() { return events(event) >= count; }, timeoutMs);
    }

    // Counts the lines that contain `text` anywhere, whereas `events` counts only lines equal to
    // it. That is why "connected" does not also count "disconnected" as an event.
    int linesWith(const QString &text) { return int(lines().filter(text).size()); }
    int events(const QString &event) { return int(lines().count(event)); }

    QString errors()
    {
        // Reading empties the buffer of the process, so each piece is added to `m_errors`;
        // otherwise a line seen by one call would be lost to the next.
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return m_errors;
    }
    QStringList lines() { return errors().split(QLatin1Char('\n')); }

    /// Sends `signalNumber` and waits for the end; the milliseconds it took, -1 when it
    /// did not end.
    qint64 stop(int signalNumber = SIGTERM)
    {
        QElapsedTimer timer;
        timer.start();
        ::kill(pid_t(m_process.processId()), signalNumber);
        // The time runs from just before the signal. The 5 s allowed here are longer than
        // `StopLimitMs`, so a slow stop is reported with its real duration instead of as -1.
        return waitForEnd(5000) ? timer.elapsed() : -1;
    }

    bool waitForEnd(int timeoutMs)
    {
        // The state is looked at first because `waitForFinished` returns false for a process that
        // has already ended.
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    }

    qint64 processId() const { return m_process.processId(); }

    // The exit code, or -1 after a crash or a fatal signal, so that comparing with 0 or 1 also
    // rules out an abnormal end.
    int exitStatus() const
    {
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    // `qWaitFor` runs the event loop, which lets output and the end of the process arrive. It also
    // stops waiting when the process ends, so a service that dies early does not cost the full
    // timeout. The condition is evaluated once more for the result, since the wait may have ended
    // for that other reason, or with the awaited line among the last output.
    template<class Condition> bool waitFor(Condition condition, int timeoutMs)
    {
        (void)QTest::qWaitFor(
            [&]() { return condition() || m_process.state() == QProcess::NotRunning; }, timeoutMs);
        return condition();
    }

    QProcess m_process;
    QString m_errors;
};

// Drives the service from outside, through its files, environment, signals, standard error and
// chat messages. The XMPP server and the keyring are shared by the whole run, while folders,
// settings, rules, service object and peer are made anew for each test or data row. `init` only
// prepares the service object: each test starts the process itself, after any change to settings,
// files or environment that the process must see at its start.
class TestChatService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void answersLogsAndSaysGoodbye();
    void followsTheRulesFile();
    void refusedRulesKeepThePreviousAnswering_data();
    void refusedRulesKeepThePreviousAnswering();
    void exchangesAnsweredOnAFullDiskSurviveAnExit();
    void comesBackAfterTheServerReturns();
    void passwordSources_data();
    void passwordSources();
    void passwordFromTheKeyringOfTheWindow();
    void webChatAnswersBesideTheAccountAndAlone();
    void fatalErrorsEndWithTheirMessage_data();
    void fatalErrorsEndWithTheirMessage();
    void outlivesAHostileServer();

private:
    void writeSettings(bool pinCertificate = true);
    void writeSettingsFor(const HostileXmppServer &server);
    void writeRules(const QString &greetingAnswer);
    QProcessEnvironment environment(bool withPassword = true) const;
    bool startService(const QStringList &arguments = {}, bool withPassword = true);
    QString askBot(const QString &text);
    QString readFile(const QString &name) const;
    void verifyPasswordNowhere();

    // Keeps its accounts from test to test, including across the restart in
    // `comesBackAfterTheServerReturns`.
    XmppTestServer m_server;
    // The working directory of the service: rules, bot properties and both logs are here.
    std::unique_ptr<QTemporaryDir> m_workDir;
    // The settings folder, handed to the service with `--config` and kept apart from the working
    // directory.
    std::unique_ptr<QTemporaryDir> m_configDir;
    // Not null while a test runs, even before the process is started. A test that needs a second
    // run replaces the object, which also drops the output of the first.
    std::unique_ptr<ServiceProcess> m_service;
    std::unique_ptr<ChatPeer> m_peer;
    /// A keyring of the test's own, offered to the service only when `m_offerKeyring`.
    /// It lives as long as the test: this process's own connection to its bus ends the
    /// process when the bus goes away.
    Qiv::Test::TemporaryKeyring m_keyring;
    bool m_offerKeyring = false;
    /// The folder named as systemd names that of a unit's credentials; none when empty.
    QString m_credentialsFolder;
};

// Runs once, before the first `init`, which already needs the server and the peer's account to log
// in.
void TestChatService::initTestCase()
{
    QVERIFY2(m_keyring.start(), qPrintable(m_keyring.errorString()));
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QVERIFY(m_server.addAccount(BotUser, Password));
    QVERIFY(m_server.addAccount(PeerUser, PeerPassword));
}

void TestChatService::init()
{
    m_workDir = std::make_unique<QTemporaryDir>();
    m_configDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_workDir->isValid() && m_configDir->isValid());
    // This process writes the settings through the program's own classes, in the folder
    // the service is then told to read them from.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configDir->path());
    // `QSettings()` without arguments builds its file name from these two, so they must be set
    // before `writeSettings`; with the path above, the file is Chatbot/Chatbot.conf in the
    // settings folder.
    QCoreApplication::setOrganizationName(QStringLiteral("Chatbot"));
    QCoreApplication::setApplicationName(QStringLiteral("Chatbot"));
    writeSettings();
    // The answer that the tests expect to `Greeting` unless they write other rules.
    writeRules(QStringLiteral("Hola desde el servidor"));
    m_service = std::make_unique<ServiceProcess>();
    m_peer = std::make_unique<ChatPeer>();
    QVERIFY(m_peer->login(m_server, PeerUser, PeerPassword));
}

void TestChatService::cleanup()
{
    // The output has to be printed here, because the service object that holds it is dropped just
    // below.
    if (QTest::currentTestFailed()) {
        qWarning().noquote() << "service:" << m_service->errors();
    }
    m_peer.reset();
    // The service goes before its folders, so that it is no longer writing in them while they are
    // deleted.
    m_service.reset();
    m_offerKeyring = false;
    m_credentialsFolder.clear();
    m_configDir.reset();
    m_workDir.reset();
    // A test that stopped the server and failed before starting it again would otherwise make the
    // login in the next `init` fail.
    if (!m_server.isRunning()) {
        QVERIFY(m_server.start());
    }
}

// Starts from empty settings, so nothing from an earlier call remains. Without the pin the service
// meets a certificate it has no reason to trust, which is what the "no pin" row needs.
void TestChatService::writeSettings(bool pinCertificate)
{
    QSettings().clear();
    Qiv::BE::ChatSettings chat;
    chat.type = CoreApp::XmppChat;
    chat.address = BotUser + QLatin1Char('@') + m_server.domain();
    chat.server = QStringLiteral("%1:%2").arg(m_server.host()).arg(m_server.port());
    chat.save();
    if (pinCertificate) {
        Qiv::CA::CertificatePins::pin(m_server.domain(), m_server.certificateFingerprint());
    }
    // Puts the values on disk now, since another process is about to read them.
    QSettings().sync();
}

// The counterpart of `writeSettings` for the hostile server. That server must already be started,
// as its port goes into the settings.
void TestChatService::writeSettingsFor(const HostileXmppServer &server)
{
    QSettings().clear();
    Qiv::BE::ChatSettings chat;
    chat.type = CoreApp::XmppChat;
    chat.address = QStringLiteral("bot@localhost");
    chat.server = QStringLiteral("127.0.0.1:%1").arg(server.port());
    chat.save();
    Qiv::CA::CertificatePins::pin(
        QStringLiteral("localhost"), Qiv::CA::CertificatePins::fingerprintOf(server.certificate()));
    QSettings().sync();
}

/// A rule base whose greeting rule answers `greetingAnswer`, written as the window saves.
void TestChatService::writeRules(const QString &greetingAnswer)
{
    CoreApp writer;
    const QString path = m_workDir->filePath(RulesFile);
    // No test writes a file of this name: loading it still succeeds and gives a starting rule
    // base, whose greeting rule is the one changed below.
    QVERIFY(writer.load(m_workDir->filePath(QStringLiteral("none.dat"))));
    // Comes before the change so that `path` becomes the file of this rule base; `save` then
    // writes the new answer there.
    writer.saveAs(path);
    writer.rootRule()->child(0)->child(0)->setOutput({greetingAnswer});
    QVERIFY(writer.save());
}

// Starts from the environment of the test process and takes out whatever could give the service a
// display, a keyring or a password that the test did not choose.
QProcessEnvironment TestChatService::environment(bool withPassword) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display at all, and no keyring service to ask but the test's own.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!m_offerKeyring) {
        // A socket path that does not exist, so that connecting to a session bus fails. With
        // `m_offerKeyring` the inherited address stays as it is.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
            QStringLiteral("unix:path=") + m_workDir->filePath(QStringLiteral("no-bus")));
    }
    // Removed even when it is set again below: a value inherited from the caller must not help a
    // test that runs without a password.
    environment.remove(QStringLiteral("CHATBOT_PASSWORD"));
    environment.remove(QStringLiteral("CREDENTIALS_DIRECTORY"));
    if (!m_credentialsFolder.isEmpty()) {
        environment.insert(QStringLiteral("CREDENTIALS_DIRECTORY"), m_credentialsFolder);
    }
    if (withPassword) {
        environment.insert(QStringLiteral("CHATBOT_PASSWORD"), Password);
    }
    return environment;
}

// True once the service has logged "connected"; false when it ends before that or `StartTimeoutMs`
// passes. The event is counted over the whole output kept, so a second run needs a new
// `ServiceProcess`, or the event of the first run would satisfy it at once.
bool TestChatService::startService(const QStringList &arguments, bool withPassword)
{
    m_service->start(m_workDir->path(),
        QStringList {QStringLiteral("--config"), m_configDir->path()} + arguments,
        environment(withPassword));
    return m_service->waitForEvent(QStringLiteral("connected"), StartTimeoutMs);
}

QString TestChatService::askBot(const QString &text)
{
    // Messages received earlier stay in the list, so the wait is for one more than there are now:
    // with 2 already there, it is for the third. The result is empty when no answer comes in time.
    const int before = m_peer->received.size();
    m_peer->send(BotUser + QLatin1Char('@') + m_server.domain(), text);
    return m_peer->waitForMessages(before + 1, AnswerTimeoutMs) ? m_peer->received.last().body()
                                                                : QString();
}

QString TestChatService::readFile(const QString &name) const
{
    QFile file(m_workDir->filePath(name));
    // A file that cannot be opened reads as empty text, which lets the tests poll a log before the
    // service has created it.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Looks through the standard error so far and the files under the work and settings folders, at
// any depth. Call it after the service has ended to cover what it writes while closing as well.
void TestChatService::verifyPasswordNowhere()
{
    QVERIFY(!m_service->errors().contains(Password));
    for (const QString &folder : {m_workDir->path(), m_configDir->path()}) {
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(Password.toUtf8()), qPrintable(file.fileName()));
        }
    }
}

void TestChatService::answersLogsAndSaysGoodbye()
{
    QVERIFY(startService());
    const QString bot = BotUser + QLatin1Char('@') + m_server.domain();
    // The subscription makes the server pass on the bot's presence. Without it the peer would see
    // neither the bot's arrival nor its leaving, which is checked after the stop.
    m_peer->subscribeTo(bot);
    QVERIFY(QTest::qWaitFor(
        [&]() {
            return !m_peer->presences.isEmpty()
                && m_peer->presences.last().type() == QXmppPresence::Available;
        },
        AnswerTimeoutMs));

    QCOMPARE(askBot(Greeting), QStringLiteral("Hola desde el servidor"));
    // Polled, because the answer may reach the peer before the exchange is in the file.
    QTRY_VERIFY(readFile(ChatLog).contains(QStringLiteral("Hola desde el servidor")));

    const qint64 stopMs = m_service->stop(SIGTERM);
    QVERIFY2(stopMs >= 0 && stopMs < StopLimitMs, qPrintable(QString::number(stopMs)));
    QCOMPARE(m_service->exitStatus(), 0);
    // The service must announce that it leaves; the peer may learn of it a little after the
    // process has ended, hence the wait.
    QTRY_VERIFY(m_peer->presences.last().type() == QXmppPresence::Unavailable);
    QCOMPARE(m_service->events(QStringLiteral("disconnected")), 1);
    // Both logs are complete: the exchange, with who wrote, and the interpreter's trace.
    const QString chatLog = readFile(ChatLog);
    QVERIFY2(
        chatLog.contains(PeerUser + QLatin1Char('@') + m_server.domain()), qPrintable(chatLog));
    // A final line break shows that the last record was written to its end and not cut by the
    // exit.
    QVERIFY(chatLog.endsWith(QLatin1Char('\n')));
    QVERIFY(readFile(TraceLog).contains(QStringLiteral("Hola desde el servidor")));
    // Done here, with the process gone, so that the complete logs are searched.
    verifyPasswordNowhere();

    // A second run reads the log and appends to it.
    m_service = std::make_unique<ServiceProcess>();
    QVERIFY(startService());
    QCOMPARE(askBot(Greeting), QStringLiteral("Hola desde el servidor"));
    // One exchange from each run: a log started afresh by the second run would hold the answer
    // only once.
    QTRY_COMPARE(readFile(ChatLog).count(QStringLiteral("Hola desde el servidor")), 2);
    // SIGINT must end the service as cleanly as SIGTERM does above: exit status 0.
    QVERIFY(m_service->stop(SIGINT) >= 0);
    QCOMPARE(m_service->exitStatus(), 0);
}

void TestChatService::followsTheRulesFile()
{
    // The bot's properties, as the window keeps them beside the rules.
    QFile properties(m_workDir->filePath(Qiv::BE::WorkingFiles::BotPropertiesName));
    QVERIFY(properties.open(QIODevice::WriteOnly));
    // Written before the start, and used only after the first reload, when the greeting refers to
    // the property.
    properties.write("{\"name\": \"Ebrimo\"}");
    properties.close();
    QVERIFY(startService());
    QCOMPARE(askBot(Greeting), QStringLiteral("Hola desde el servidor"));

    // Saved by the window: a new file put in place of the old one.
    writeRules(QStringLiteral("Hola de nuevo, soy <bot name=\"name\"/>"));
    // Waiting for the message comes before asking, because until the reload is done the old rules
    // would still answer.
    QVERIFY(m_service->waitForLine(
        QStringLiteral("Reglas recargadas desde 'rules.dat'"), AnswerTimeoutMs));
    // The `<bot name="name"/>` element is replaced by the property written above, so the
    // properties hold for reloaded rules too.
    QCOMPARE(askBot(Greeting), QStringLiteral("Hola de nuevo, soy Ebrimo"));

    // Copied over it in place, and broken: the last rules keep answering.
    QFile broken(m_workDir->filePath(RulesFile));
    // Truncating rewrites the same file, unlike the replacement before it, so the service has to
    // notice both kinds of change.
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a rule base at all");
    broken.close();
    QVERIFY(m_service->waitForLine(
        QStringLiteral("siguen respondiendo las reglas anteriores"), AnswerTimeoutMs));
    QCOMPARE(askBot(Greeting), QStringLiteral("Hola de nuevo, soy Ebrimo"));

    // Never reconnected for any of it.
    QCOMPARE(m_service->events(QStringLiteral("connected")), 1);
    QCOMPARE(m_service->events(QStringLiteral("disconnected")), 0);
    QVERIFY(m_service->stop() >= 0);
    QCOMPARE(m_service->exitStatus(), 0);
}

void TestChatService::refusedRulesKeepThePreviousAnswering_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"cut short", "folder", "fifo", "link to nowhere", "no permission"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

/// Refused at start (the service ends, saying why), and when it reloads (the rules it
/// had keep answering), whatever kind of file is there instead of a rule file.
void TestChatService::refusedRulesKeepThePreviousAnswering()
{
    QFETCH(QString, kind);
    // The permission check does not apply to root, so the file would be read and the row would
    // fail for no fault of the service.
    if (kind == QLatin1String("no permission") && ::geteuid() == 0)
        QSKIP("root reads a file whatever its permissions");
    const QString path = m_workDir->filePath(RulesFile);
    const QString validRules = m_workDir->filePath(QStringLiteral("valid.dat"));
    // A good copy, taken before the file is spoiled, from which the second half of the test
    // restores the rules.
    QVERIFY(QFile::copy(path, validRules));
    // Used twice, before the start and while the service runs, so it expects a valid rule file at
    // `path` each time. A failed check inside it returns from the lambda only.
    const auto spoilRules = [&] {
        if (kind == QLatin1String("cut short")) {
            // In place, as a slow copy leaves it for a while: header and half the records.
            QFile file(path);
            QVERIFY(file.resize(file.size() / 2));
            return;
        }
        if (kind == QLatin1String("no permission")) {
            // Leaves the owner write permission alone, so that the file exists but cannot be
            // opened for reading.
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
            return;
        }
        // The remaining kinds take the place of the file, so its name has to be freed first.
        QVERIFY(QFile::remove(path));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QLatin1String("fifo")) {
            // Nothing writes to this pipe, so a plain open for reading would block; the service
            // has to refuse it instead of hanging.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            // The link exists but its target does not, so opening it fails as for a missing file.
            QVERIFY(QFile::link(m_workDir->filePath(QStringLiteral("nowhere.dat")), path));
        }
    };

    spoilRules();
    // Started directly because `startService` waits for a connection, and here the service must
    // end without one.
    m_service->start(
        m_workDir->path(), {QStringLiteral("--config"), m_configDir->path()}, environment());
    QVERIFY(m_service->waitForEnd(StartTimeoutMs));
    QCOMPARE(m_service->exitStatus(), 1);
    QVERIFY2(m_service->errors().contains(QStringLiteral("no hay con qué responder")),
        qPrintable(m_service->errors()));
    QCOMPARE(m_service->events(QStringLiteral("connected")), 0);

    // A folder needs `rmdir`. For the link to nowhere `isDir` is false, and `remove` takes away
    // the link itself.
    QVERIFY(QFileInfo(path).isDir() ? QDir().rmdir(path) : QFile::remove(path));
    // `QFile::copy` does not overwrite, which is why the spoiled entry had to go first.
    QVERIFY(QFile::copy(validRules, path));
    // A new object, since the old one still holds the messages of the refused start, which could
    // be taken for those of this run.
    m_service = std::make_unique<ServiceProcess>();
    QVERIFY(startService());
    spoilRules();
    QVERIFY(m_service->waitForLine(
        QStringLiteral("siguen respondiendo las reglas anteriores"), AnswerTimeoutMs));
    // The greeting as it was loaded at the start, although the file on disk can no longer provide
    // it.
    QCOMPARE(askBot(Greeting), QStringLiteral("Hola desde el servidor"));
    QVERIFY(m_service->stop() >= 0);
    QCOMPARE(m_service->exitStatus(), 0);
}

void TestChatService::exchangesAnsweredOnAFullDiskSurviveAnExit()
{
    // Lies inside the work folder, while the settings folder stays outside the space that is going
    // to be filled.
    const QString disk = m_workDir->filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkdir(disk));
    // The space makes its folder the working directory; the server needs this one back.
    struct WorkingDirectoryBack
    {
        // Taken while the old directory is still current, so this object must be declared before
        // `space`. Locals are destroyed in reverse order: the service stops, the space goes, and
        // then the directory is restored.
        const QString path = QDir::currentPath();
        ~WorkingDirectoryBack() { QDir::setCurrent(path); }
    } workingDirectoryBack;
    Qiv::Test::LimitedSpace space(disk);
    if (!space.hasFileSystem())
        QSKIP("a file system of its own is needed to fill the service's disk (run as root)");
    // The service goes before the file system it works in.
    struct StopFirst
    {
        // A reference to the member itself, so that the destructor can replace the service the
        // test is using at that moment, whichever run it is and wherever the test returns.
        std::unique_ptr<ServiceProcess> &service;
        ~StopFirst()
        {
            // Printed here because `cleanup` will only find the empty replacement.
            if (QTest::currentTestFailed())
                qWarning().noquote() << "service:" << service->errors();
            // Assigning destroys the old object, which kills its process if it is still running.
            // The replacement is not null because `cleanup` may call `errors()` on it.
            service = std::make_unique<ServiceProcess>();
        }
    } stopFirst {m_service};
    // The service runs in `disk` here, and it looks for its rules in the working directory.
    QVERIFY(QFile::copy(m_workDir->filePath(RulesFile), disk + QLatin1Char('/') + RulesFile));
    // Does what `startService` does, but with `disk` as the working directory and a new process
    // object on each call.
    const auto startInDisk = [&] {
        m_service = std::make_unique<ServiceProcess>();
        m_service->start(disk, {QStringLiteral("--config"), m_configDir->path()}, environment());
        return m_service->waitForEvent(QStringLiteral("connected"), StartTimeoutMs);
    };
    const QString log = disk + QLatin1Char('/') + ChatLog;
    // The incoming messages in the log, in file order, read with the program's own parser. Empty
    // when the log cannot be opened.
    const auto loggedMessages = [&] {
        QStringList messages;
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) {
            const Qiv::BE::Conversation logged = Qiv::BE::Conversation::fromLog(file.readAll());
            for (const Qiv::BE::Conversation::Entry &entry : logged.entries())
                messages << entry.msg;
        }
        return messages;
    };

    QVERIFY(startInDisk());
    QStringList sent {Greeting};
    QCOMPARE(askBot(Greeting), QStringLiteral("Hola desde el servidor"));
    // The first exchange must be on disk before the space is filled, as it is the one the later
    // comparison expects to find.
    QTRY_COMPARE(loggedMessages(), sent);
    space.leaveFree(0);
    // Longer than a page of the file system, so that no line fits where the disk is full.
    for (int i = 1; i < 4; ++i) {
        // Each message is "mensaje 1 " and the like plus 6000 letters, 6010 characters in all; the
        // number makes them differ, so that a change of order would show.
        sent << QStringLiteral("mensaje %1 ").arg(i) + QString(6000, QLatin1Char('x'));
        // Any answer will do: the point is that the service keeps answering while it cannot write
        // its log.
        QVERIFY(!askBot(sent.last()).isEmpty());
    }
    QVERIFY(m_service->stop() >= 0);
    QCOMPARE(m_service->exitStatus(), 0);
    // The log still holds only the first message, so the other three are known to have been left
    // out of it at the exit.
    QCOMPARE(loggedMessages(), QStringList {Greeting});

    space.release();
    QVERIFY(startInDisk());
    // Once there is room, the next run adds the missing three without being asked anything, in the
    // order they were sent.
    QTRY_COMPARE(loggedMessages(), sent);
    QVERIFY(m_service->stop() >= 0);
    // Compared again after the stop, so that an exchange written a second time on closing would be
    // noticed.
    QCOMPARE(loggedMessages(), sent);
}

void TestChatService::comesBackAfterTheServerReturns()
{
    QVERIFY(startService());
    // Killed, not shut down, so the service has to cope with a connection that breaks off.
    m_server.stop(XmppTestServer::Kill);
    QVERIFY(m_service->waitForEvent(QStringLiteral("disconnected"), AnswerTimeoutMs));
    QVERIFY(m_service->waitForEvent(QStringLiteral("reconnecting in 1 s"), AnswerTimeoutMs));
    QVERIFY(m_server.start());
    // The total is 2: the login at the start and the one after the return. The time allowed covers
    // the waits between attempts.
    QVERIFY(m_service->waitForEvent(QStringLiteral("connected"), 20000, 2));
    // The peer lost its connection with the server as well and has to log in again before it can
    // ask.
    QVERIFY(m_peer->login(m_server, PeerUser, PeerPassword));
    QCOMPARE(askBot(Greeting), QStringLiteral("Hola desde el servidor"));
    QVERIFY(m_service->stop() >= 0);
    QCOMPARE(m_service->exitStatus(), 0);
}

// `source` selects what the test prepares, and its wording counts: those ending in "file" are
// given a `--password-file` argument. `message` is looked at only in rows that must not connect.
void TestChatService::passwordSources_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("connects");
    QTest::addColumn<QString>("message");

    QTest::newRow("environment") << "environment" << true << QString();
    QTest::newRow("private file") << "private file" << true << QString();
    QTest::newRow("file others may read") << "shared file" << false << "chmod 600";
    // systemd (254 and later) hands a unit its credential as 0440 with an access list.
    QTest::newRow("credential of the unit, group bit set")
        << "credential file" << true << QString();
    QTest::newRow("group bit set, outside the unit's credentials")
        << "group file" << false << "chmod 600";
    // The error has to name the file that was not found.
    QTest::newRow("missing file") << "missing file" << false << "password-file.txt";
    QTest::newRow("link to a private file") << "link" << true << QString();
    // Refused before anything is read: none of these may hold up the start.
    QTest::newRow("fifo") << "fifo" << false << "no es un archivo común";
    QTest::newRow("folder") << "folder" << false << "no es un archivo común";
    QTest::newRow("device") << "device" << false << "no es un archivo común";
    QTest::newRow("first line too long") << "long line" << false << "más de 1024 bytes";
    // With no source at all, the message must mention the environment variable the user could set.
    QTest::newRow("none: no keyring either") << "none" << false << "CHATBOT_PASSWORD";
}

void TestChatService::passwordSources()
{
    QFETCH(QString, source);
    QFETCH(bool, connects);
    QFETCH(QString, message);

    QStringList arguments;
    // Apart from the work and settings folders, because `verifyPasswordNowhere` searches those and
    // would find the password file itself.
    QTemporaryDir secrets;
    QVERIFY(secrets.isValid());
    const QString passwordFile = secrets.filePath(QStringLiteral("password-file.txt"));
    // Matches "private file", "shared file", "credential file", "group file" and "missing file",
    // but not "link" or "environment".
    if (source.endsWith(QLatin1String("file"))) {
        arguments << QStringLiteral("--password-file") << passwordFile;
    }
    // "missing file" gets the argument above but no file behind it.
    if (source != QLatin1String("missing file") && source.endsWith(QLatin1String("file"))) {
        QFile file(passwordFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The line break at the end is not part of the password: the login works only if the
        // service leaves it out.
        file.write(Password.toUtf8() + "\n");
        file.close();
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QFileDevice::Permissions permissions = owner;
        if (source == QLatin1String("shared file")) {
            // Gives mode 0604: the owner's own access plus reading by others, which must be
            // refused.
            permissions |= QFileDevice::ReadOther;
        } else if (source == QLatin1String("credential file")
            || source == QLatin1String("group file")) {
            // Mode 0440 for both sources. They differ only in the folder named as that of the
            // credentials, set further down.
            permissions = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
        }
        QVERIFY(file.setPermissions(permissions));
    }
    const auto writePrivate = [](const QString &path, const QByteArray &contents) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    };
    const QStringList otherKinds {"link", "fifo", "folder", "device", "long line"};
    if (otherKinds.contains(source)) {
        // /dev/zero gives bytes without end and without a line break, so reading up to the end of
        // the first line would not finish.
        arguments << QStringLiteral("--password-file")
                  << (source == QLatin1String("device") ? QStringLiteral("/dev/zero")
                                                        : passwordFile);
    }
    if (source == QLatin1String("link")) {
        const QString target = secrets.filePath(QStringLiteral("target.txt"));
        writePrivate(target, Password.toUtf8() + "\n");
        // The link is followed, and what it points to is a file only its owner may read, so it is
        // accepted.
        QVERIFY(QFile::link(target, passwordFile));
    } else if (source == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(passwordFile).constData(), 0600), 0);
    } else if (source == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(passwordFile));
    } else if (source == QLatin1String("long line")) {
        // The first line has 1025 bytes, one more than the 1024 of the message. The right password
        // follows on the second line, so taking a later line would show as a connection.
        writePrivate(passwordFile, QByteArray(1025, 'x') + "\n" + Password.toUtf8());
    }
    QTemporaryDir otherFolder;
    QVERIFY(otherFolder.isValid());
    // The same 0440 file is accepted when it lies in the credentials folder and refused when that
    // folder is another one. This shows that the place makes the difference, not merely that the
    // variable is set.
    if (source == QLatin1String("credential file")) {
        m_credentialsFolder = secrets.path();
    } else if (source == QLatin1String("group file")) {
        m_credentialsFolder = otherFolder.path();
    }

    // Only the "environment" row passes the password in the variable; in the others it would hide
    // whether the source under test works.
    const bool started = startService(arguments, source == QLatin1String("environment"));
    QCOMPARE(started, connects);
    if (connects) {
        QCOMPARE(askBot(Greeting), QStringLiteral("Hola desde el servidor"));
        // Not even in the environment the process was started with.
        QFile environ(QStringLiteral("/proc/%1/environ").arg(m_service->processId()));
        QVERIFY(environ.open(QIODevice::ReadOnly));
        const QByteArray variables = environ.readAll();
        // Shows that the read returned the real environment: with empty contents the next check
        // would pass without proving anything.
        QVERIFY(variables.contains("DBUS_SESSION_BUS_ADDRESS="));
        // In the "environment" row the password was handed over in this very block, so the service
        // must have removed it from there after reading it.
        QVERIFY(!variables.contains(Password.toUtf8()));
        QVERIFY(m_service->stop() >= 0);
        QCOMPARE(m_service->exitStatus(), 0);
    } else {
        // `startService` may also return false on a timeout, so the end of the process is checked
        // separately.
        QVERIFY(m_service->waitForEnd(StartTimeoutMs));
        QCOMPARE(m_service->exitStatus(), 1);
        QVERIFY2(m_service->errors().contains(message), qPrintable(m_service->errors()));
    }
    verifyPasswordNowhere();
}

void TestChatService::passwordFromTheKeyringOfTheWindow()
{
    // Set before the start, because `environment` reads it when it builds the variables of the
    // service.
    m_offerKeyring = true;
    const QString address = BotUser + QLatin1Char('@') + m_server.domain();
    Qiv::CA::PasswordKeyring keyring;
    keyring.writePassword(address, Password);
    // Created before the request, so that the reply cannot be missed. Reading the password back
    // makes sure it is stored before the service looks for it.
    QSignalSpy read(&keyring, &Qiv::CA::PasswordKeyring::passwordRead);
    keyring.readPassword(address);
    QVERIFY(read.wait(10000));
    QCOMPARE(read.first().at(1).toString(), Password);

    // Neither the variable nor a password file is given, so a connection means the password came
    // from the keyring.
    QVERIFY(startService({}, false));
    QCOMPARE(askBot(Greeting), QStringLiteral("Hola desde el servidor"));
    QVERIFY(m_service->stop() >= 0);
    QCOMPARE(m_service->exitStatus(), 0);
    verifyPasswordNowhere();
}

namespace {

// A free loopback port, as "127.0.0.1:PORT".
QString freeEndpoint()
{
    // Listening without naming a port lets the system choose one. The probe closes when the
    // function returns, which leaves the port to the service.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
}

// What the web chat at `endpoint` answers a new visitor's `text`; empty when nothing.
QString askWebChat(const QString &endpoint, const QString &text)
{
    QWebSocket socket;
    QStringList received;
    QObject::connect(&socket, &QWebSocket::textMessageReceived,
        [&](const QString &message) { received << message; });
    QNetworkRequest request(QUrl(QStringLiteral("ws://%1/chat").arg(endpoint)));
    // The origin a browser would send for a page served by the same endpoint.
    request.setRawHeader("Origin", QStringLiteral("http://%1").arg(endpoint).toLatin1());
    socket.open(request);
    if (!QTest::qWaitFor([&]() { return socket.state() == QAbstractSocket::ConnectedState; },
            AnswerTimeoutMs))
        return QString();
    socket.sendTextMessage(QStringLiteral(R"({"type":"hello"})"));
    // `text` is put into the JSON as it is, so it must hold no quotes, backslashes or line breaks.
    socket.sendTextMessage(QStringLiteral(R"({"type":"say","text":"%1"})").arg(text));
    // Two messages are expected, one after the "hello" and then the answer to the "say", so the
    // last one is the answer.
    if (!QTest::qWaitFor([&]() { return received.size() == 2; }, AnswerTimeoutMs))
        return QString();
    return QJsonDocument::fromJson(received.last().toUtf8()).object().value("text").toString();
}

} // namespace

void TestChatService::webChatAnswersBesideTheAccountAndAlone()
{
    QString endpoint = freeEndpoint();
    QVERIFY(startService({QStringLiteral("--web"), endpoint}));
    // The line must already be there when the account is connected, so almost no time is allowed
    // for it.
    QVERIFY(m_service->waitForLine(QStringLiteral("web chat: serving http://") + endpoint, 1));
    QCOMPARE(askBot(Greeting), QStringLiteral("Hola desde el servidor"));
    QCOMPARE(askWebChat(endpoint, Greeting), QStringLiteral("Hola desde el servidor"));
    // Marks the visitor of the web chat as the one who wrote, beside the exchange of the XMPP
    // account in the same log.
    QTRY_VERIFY(readFile(ChatLog).contains(QStringLiteral("web:")));
    QVERIFY(m_service->stop(SIGTERM) >= 0);
    QCOMPARE(m_service->exitStatus(), 0);
    QCOMPARE(m_service->linesWith(QStringLiteral("web chat: stopped")), 1);

    // No account at all: the web chat alone.
    QSettings().clear();
    // The empty settings must be on disk before the second service reads them.
    QSettings().sync();
    m_service = std::make_unique<ServiceProcess>();
    endpoint = freeEndpoint();
    // `startService` cannot be used, as it waits for a "connected" event that does not come
    // without an account. The serving line is awaited instead.
    m_service->start(m_workDir->path(),
        {QStringLiteral("--config"), m_configDir->path(), QStringLiteral("--web"), endpoint},
        environment(false));
    QVERIFY2(m_service->waitForLine(QStringLiteral("web chat: serving"), StartTimeoutMs),
        qPrintable(m_service->errors()));
    QCOMPARE(askWebChat(endpoint, Greeting), QStringLiteral("Hola desde el servidor"));
    QVERIFY(m_service->stop(SIGTERM) >= 0);
    QCOMPARE(m_service->exitStatus(), 0);
    QCOMPARE(m_service->events(QStringLiteral("connected")), 0);
}

// An empty `setup` means that nothing is changed and the arguments alone cause the error.
// `message` is a part of the text expected on standard error.
void TestChatService::fatalErrorsEndWithTheirMessage_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("wrong password")
        << "wrong password" << QStringList() << "error #2: usuario o contraseña incorrectos";
    QTest::newRow("certificate not pinned")
        << "no pin" << QStringList() << "error #0: certificado no confiable";
    QTest::newRow("rules not readable")
        << "broken rules" << QStringList() << "no hay con qué responder";
    QTest::newRow("no account") << "no account" << QStringList() << "--account";
    QTest::newRow("account of the command line")
        << "" << QStringList {"--account", "nobody@localhost"}
        << "error #2: usuario o contraseña incorrectos";
    // Overrides the server of the settings with a local port where no server is expected to
    // listen.
    QTest::newRow("server of the command line")
        << "" << QStringList {"--server", "127.0.0.1:1"} << "error #0: servidor no alcanzable";
    QTest::newRow("web chat on a name, not an address")
        << "" << QStringList {"--web", "localhost:8080"} << "--web necesita una dirección IP";
    QTest::newRow("web chat with a key others read")
        << "open key" << QStringList {"--web", "127.0.0.1:1", "--web-cert", "cert.pem", "--web-key",
               "key.pem"}
        << "web chat: error: otros usuarios pueden leer el archivo de la clave";
}

void TestChatService::fatalErrorsEndWithTheirMessage()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // Starts with the correct password, so that in the other rows a wrong one cannot be the cause
    // of the failure.
    QProcessEnvironment env = environment();
    if (setup == QLatin1String("wrong password")) {
        env.insert(QStringLiteral("CHATBOT_PASSWORD"), QStringLiteral("not-the-password"));
    } else if (setup == QLatin1String("no pin")) {
        // Writes the same account again, this time without the pin that `init` had stored.
        writeSettings(false);
    } else if (setup == QLatin1String("broken rules")) {
        QFile broken(m_workDir->filePath(RulesFile));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("garbage");
    } else if (setup == QLatin1String("open key")) {
        for (const QString &name : {QStringLiteral("cert.pem"), QStringLiteral("key.pem")}) {
            QFile file(m_workDir->filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Both files are empty, with mode 0604. The message expected is about who can read the
            // key, so that has to be reported ahead of the useless contents.
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        }
    } else if (setup == QLatin1String("no account")) {
        QSettings().clear();
        QSettings().sync();
    }

    m_service->start(m_workDir->path(),
        QStringList {QStringLiteral("--config"), m_configDir->path()} + arguments, env);
    QVERIFY(m_service->waitForEnd(StartTimeoutMs));
    // A fatal error is an orderly end with status 1; a crash would give -1 here.
    QCOMPARE(m_service->exitStatus(), 1);
    QVERIFY2(m_service->errors().contains(message), qPrintable(m_service->errors()));
    QCOMPARE(m_service->events(QStringLiteral("connected")), 0);
    // Also covers the settings and logs of a run that failed, not only its message.
    verifyPasswordNowhere();
}

// A server that passes on what no server should: the service cuts the stream, says so,
// logs in again and answers.
void TestChatService::outlivesAHostileServer()
{
    HostileXmppServer hostile;
    QVERIFY2(hostile.start(), qPrintable(hostile.errorString()));
    // After `start`, because the settings need the port and certificate of the running server.
    writeSettingsFor(hostile);
    QVERIFY(startService());
    QTRY_COMPARE_WITH_TIMEOUT(hostile.loggedInCount(), 1, StartTimeoutMs);
    // The message carries a body and then 10000 elements nested in one another, a depth no
    // ordinary chat message has.
    const int levels = 10000;
    hostile.send(1,
        HostileXmppServer::messageFrom(QStringLiteral("ana@localhost/home"),
            "<body>Hola</body>" + QByteArray("<x>").repeated(levels)
                + QByteArray("</x>").repeated(levels)));
    QVERIFY(m_service->waitForLine(QStringLiteral("XMPP stream cut: "), AnswerTimeoutMs));
    // The second "connected" of this run: the same process has logged in again after cutting the
    // stream.
    QVERIFY(m_service->waitForEvent(QStringLiteral("connected"), StartTimeoutMs, 2));
    QTRY_COMPARE_WITH_TIMEOUT(hostile.loggedInCount(), 2, StartTimeoutMs);
    // Sent on the second login, from another contact, so that its answer cannot be confused with
    // one to the first message.
    hostile.send(2,
        HostileXmppServer::messageFrom(
            QStringLiteral("ben@localhost/home"), "<body>" + Greeting.toUtf8() + "</body>"));
    QTRY_VERIFY_WITH_TIMEOUT(
        hostile.received(2).contains("Hola desde el servidor"), AnswerTimeoutMs);
    // The greeting inside the oversized message got no answer on the first connection, so that
    // message was dropped and not processed late.
    QVERIFY(!hostile.received(1).contains("Hola desde el servidor"));
    QVERIFY(m_service->stop() >= 0);
    QCOMPARE(m_service->exitStatus(), 0);
}

QTEST_GUILESS_MAIN(TestChatService)
#include "tst_chatservice.moc"
