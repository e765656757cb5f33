// The chat account panel on its own, with a facade of its own, against a real XMPP
// server on loopback: the modes it goes through as the account's channel changes state,
// the certificate question, what it says while it reconnects, and the question before
// leaving.

#include "back-end/coreapp.h"
#include "chat-adapters/certificatepins.h"
#include "chat-adapters/xmppchatbot.h"
#include "front-end/chataccountpanel.h"
#include "support/hostilexmppserver.h"
#include "support/modalanswerer.h"
#include "support/signalarguments.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"
#include "support/xmpptestserver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Qiv::CA::CertificatePins;
using Qiv::FE::ChatAccountPanel;

namespace {

const QString BotAddress = QStringLiteral("bot@localhost");
const QString Password = QStringLiteral("p4nel-pass");
constexpr int NetworkTimeoutMs = 20000;

} // namespace

class TestChatAccountPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modesFollowTheAccountsChannel_data();
    void modesFollowTheAccountsChannel();
    void reconnectingSaysWhyTheStreamWasCut();
    void askToDisconnectTakesTheUsersAnswer_data();
    void askToDisconnectTakesTheUsersAnswer();

private:
    // Runs one named step of a data row, so that a row reads as a script of what the user and the
    // server do.
    void perform(const QString &step);
    void fillAccount(const QString &password);
    void fillAccount(const QString &password, const QString &server);
    void awaitMode(ChatAccountPanel::Mode mode);
    template<class T> T *widget(const char *name) const;

    Qiv::Test::TemporarySettings m_settings;
    XmppTestServer m_server;
    // From here on the members are rebuilt by init() for each test and released by cleanup(),
    // while the settings and the server last for the whole run.
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<ModalAnswerer> m_answerer;
    std::unique_ptr<Qiv::BE::CoreApp> m_coreApp;
    // Built on the core app, so it must be destroyed before it; being declared last gives that
    // order even without cleanup().
    std::unique_ptr<ChatAccountPanel> m_panel;
};

// The server and its account are set up once for all the tests. The account is added only here, so
// a row that logs in after the server was killed and started again counts on the server still
// knowing it.
void TestChatAccountPanel::initTestCase()
{
    // No keyring service is reachable, whatever runs on the machine.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QVERIFY(m_settings.isValid());
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QVERIFY2(
        m_server.addAccount(QStringLiteral("bot"), Password), qPrintable(m_server.errorString()));
}

void TestChatAccountPanel::init()
{
    // The "connection lost" row leaves the server killed, so the test after it has to start it
    // again.
    QVERIFY2(m_server.isRunning() || m_server.start(), qPrintable(m_server.errorString()));
    // Cleared before the core app and the panel are built, so that neither starts from what an
    // earlier test stored.
    m_settings.clear();
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    m_answerer = std::make_unique<ModalAnswerer>();
    m_coreApp = std::make_unique<Qiv::BE::CoreApp>();
    m_panel = std::make_unique<ChatAccountPanel>(m_coreApp.get());
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

void TestChatAccountPanel::cleanup()
{
    // The panel goes before the core app it was given. The count of unexpected boxes is read after
    // both are gone, so that a box raised while they are torn down is counted too.
    m_panel.reset();
    m_coreApp.reset();
    QCOMPARE(m_answerer->unexpectedCount(), 0);
    m_answerer.reset();
    m_workDir.reset();
}

// Finds a child of the panel by type and object name. In a debug build a renamed widget stops the
// run at the assertion, which prints the name that was looked for.
template<class T> T *TestChatAccountPanel::widget(const char *name) const
{
    T *found = m_panel->findChild<T *>(QLatin1String(name));
    Q_ASSERT_X(found, "widget", name);
    return found;
}

void TestChatAccountPanel::fillAccount(const QString &password)
{
    fillAccount(password, m_server.host() + QLatin1Char(':') + QString::number(m_server.port()));
}

// Only the password and the server vary; the address is the same in every test. Nothing connects
// yet: that takes a click on "connectButton".
void TestChatAccountPanel::fillAccount(const QString &password, const QString &server)
{
    widget<QRadioButton>("xmppChatRadio")->click();
    widget<QLineEdit>("usernameText")->setText(BotAddress);
    widget<QLineEdit>("passwordText")->setText(password);
    widget<QLineEdit>("serverText")->setText(server);
}

// Keeps the event loop running until the panel is in `mode` or the time is up. It sees only the
// mode of the moment, so one that passes quickly can be missed; the test of the modes records them
// with a signal spy instead.
void TestChatAccountPanel::awaitMode(ChatAccountPanel::Mode mode)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->mode(), mode, NetworkTimeoutMs);
}

void TestChatAccountPanel::perform(const QString &step)
{
    if (step == QLatin1String("pin")) {
        CertificatePins::pin(m_server.domain(), m_server.certificateFingerprint());
    } else if (step == QLatin1String("account")) {
        fillAccount(Password);
    } else if (step == QLatin1String("wrong password")) {
        fillAccount(QStringLiteral("wrong"));
    } else if (step == QLatin1String("trust")) {
        // This only queues the answer. The step has to come before "click", because the box it
        // answers comes up while the connection is being made.
        m_answerer->pressInNextBox(QMessageBox::Yes);
    } else if (step == QLatin1String("distrust")) {
        m_answerer->pressInNextBox(QMessageBox::No);
    } else if (step == QLatin1String("click")) {
        widget<QPushButton>("connectButton")->click();
    } else if (step == QLatin1String("await connected")) {
        awaitMode(ChatAccountPanel::ConnectedMode);
    } else if (step == QLatin1String("await failed")) {
        awaitMode(ChatAccountPanel::FailedMode);
    } else if (step == QLatin1String("await reconnecting")) {
        awaitMode(ChatAccountPanel::ReconnectingMode);
    } else if (step == QLatin1String("await question")) {
        // No answers pending means that the box did come up and took the queued one.
        QTRY_COMPARE_WITH_TIMEOUT(m_answerer->pendingAnswers(), 0, NetworkTimeoutMs);
    } else if (step == QLatin1String("kill server")) {
        m_server.stop(XmppTestServer::Kill);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

void TestChatAccountPanel::modesFollowTheAccountsChannel_data()
{
    using Modes = QList<ChatAccountPanel::Mode>;
    // `steps` are run in order by perform(), `modes` is the whole sequence of changes they must
    // cause, and `status` is the text left at the end.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<Modes>("modes");
    QTest::addColumn<QString>("status");

    const auto connecting = ChatAccountPanel::ConnectingMode;
    const auto connected = ChatAccountPanel::ConnectedMode;
    const auto failed = ChatAccountPanel::FailedMode;
    // With the server's fingerprint pinned beforehand, no question about the certificate comes up.
    QTest::newRow("connected") << QStringList({"pin", "account", "click", "await connected"})
                               << Modes({connecting, connected})
                               << QStringLiteral("Connection sucessful!");
    QTest::newRow("refused login")
        << QStringList({"pin", "wrong password", "click", "await failed"})
        << Modes({connecting, failed})
        << QStringLiteral("Connection error #2: wrong user name or password");
    // The second click falls on the same button, which disconnects once the panel is connected.
    QTest::newRow("disconnected by the user")
        << QStringList({"pin", "account", "click", "await connected", "click"})
        << Modes({connecting, connected, ChatAccountPanel::DisconnectedMode})
        << QStringLiteral("Disconnected");
    QTest::newRow("connection lost")
        << QStringList(
               {"pin", "account", "click", "await connected", "kill server", "await reconnecting"})
        << Modes({connecting, connected, ChatAccountPanel::ReconnectingMode})
        << QStringLiteral("Reconnecting...");
    // Without the "pin" step the certificate is unknown, so the question appears and the queued No
    // answers it.
    QTest::newRow("certificate declined")
        << QStringList({"account", "distrust", "click", "await failed", "await question"})
        << Modes({connecting, failed})
        << QStringLiteral("Connection error #0: certificate not trusted");
    // The first attempt fails on the unknown certificate, and the Yes starts a second one without
    // another click, hence connecting and failed before connecting and connected. No step waits
    // for the failed mode, which may be over before it could be seen.
    QTest::newRow("certificate trusted")
        << QStringList({"account", "trust", "click", "await question", "await connected"})
        << Modes({connecting, failed, connecting, connected})
        << QStringLiteral("Connection sucessful!");
}

void TestChatAccountPanel::modesFollowTheAccountsChannel()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<ChatAccountPanel::Mode>, modes);
    QFETCH(QString, status);

    // Watching starts before the first step, so that the change to connecting is recorded as well.
    QSignalSpy changes(m_panel.get(), &ChatAccountPanel::modeChanged);
    for (const QString &step : steps) {
        perform(step);
    }
    // The whole list is compared, so an extra, repeated or missing change fails even when the last
    // mode is right.
    QCOMPARE(firstArguments<ChatAccountPanel::Mode>(changes), modes);
    QCOMPARE(m_panel->mode(), modes.last());
    // Read by name through the meta-object, the property has to agree with the getter.
    QCOMPARE(m_panel->property("mode").value<ChatAccountPanel::Mode>(), modes.last());
    QCOMPARE(m_panel->mode(), ChatAccountPanel::modeFor(m_coreApp->chatState()));
    QCOMPARE(widget<QLabel>("connectionStatusLabel")->text(), status);
    // Failed and disconnected are the modes that leave the account open to editing; in the other
    // three the user name is locked.
    const bool active = modes.last() == ChatAccountPanel::ConnectingMode
        || modes.last() == ChatAccountPanel::ConnectedMode
        || modes.last() == ChatAccountPanel::ReconnectingMode;
    QCOMPARE(m_panel->connectionActive(), active);
    QCOMPARE(widget<QLineEdit>("usernameText")->isEnabled(), !active);
}

// The server cuts nothing here: the bot cuts a stanza nested too deep, and then the
// server ends its stream as any server may. Every status shown while reconnecting is
// read as soon as the panel has heard what changed.
void TestChatAccountPanel::reconnectingSaysWhyTheStreamWasCut()
{
    HostileXmppServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Pinned so that the certificate question does not interrupt the test.
    CertificatePins::pin(
        QStringLiteral("localhost"), CertificatePins::fingerprintOf(server.certificate()));
    QStringList shown;
    // Keeps only what the label says in reconnecting mode, and a text repeated in a row only once,
    // since the two signals connected below can both report the same change.
    auto readStatus = [&] {
        const QString status = widget<QLabel>("connectionStatusLabel")->text();
        if (m_panel->mode() == ChatAccountPanel::ReconnectingMode
            && (shown.isEmpty() || shown.last() != status))
            shown << status;
    };
    // Qt calls slots in the order they were connected, and init() has already built the panel, so
    // connections made in its constructor run before this one.
    connect(m_coreApp.get(), &Qiv::BE::CoreApp::chatStateChanged, m_panel.get(), readStatus);
    connect(m_coreApp.get(), &Qiv::BE::CoreApp::chatInputRefused, m_panel.get(), readStatus);

    fillAccount(Password, QStringLiteral("127.0.0.1:%1").arg(server.port()));
    widget<QPushButton>("connectButton")->click();
    awaitMode(ChatAccountPanel::ConnectedMode);
    QTRY_COMPARE_WITH_TIMEOUT(server.loggedInCount(), 1, NetworkTimeoutMs);

    // The test also fails if this warning never comes, so the line checks that the cut is logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^XMPP stream cut: ")));
    // 5000 opening tags of 3 bytes and 5000 closing ones of 4 make 35000 bytes of well-formed XML,
    // so that the depth is what the bot objects to.
    const QByteArray deep = QByteArray("<x>").repeated(5000) + QByteArray("</x>").repeated(5000);
    server.send(1, HostileXmppServer::messageFrom(QStringLiteral("ana@localhost/home"), deep));
    // The second login is awaited before the mode, because just after send() the panel is still
    // connected from the first one and awaitMode() would return at once.
    QTRY_COMPARE_WITH_TIMEOUT(server.loggedInCount(), 2, NetworkTimeoutMs);
    awaitMode(ChatAccountPanel::ConnectedMode);
    const QStringList cut {QStringLiteral("Reconnecting... (the chatbot cut the connection: the "
                                          "server sent a message nested deeper than allowed)")};
    QCOMPARE(shown, cut);
    QCOMPARE(
        widget<QLabel>("connectionStatusLabel")->text(), QStringLiteral("Connection sucessful!"));

    // An ordinary end of the stream, sent over the second login. The plain "Reconnecting..."
    // expected below shows that the reason for the earlier cut is not carried over to this one.
    server.send(2, "</stream:stream>");
    QTRY_COMPARE_WITH_TIMEOUT(server.loggedInCount(), 3, NetworkTimeoutMs);
    awaitMode(ChatAccountPanel::ConnectedMode);
    QCOMPARE(shown, cut + QStringList {QStringLiteral("Reconnecting...")});
}

void TestChatAccountPanel::askToDisconnectTakesTheUsersAnswer_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("letGo");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

void TestChatAccountPanel::askToDisconnectTakesTheUsersAnswer()
{
    QFETCH(int, button);
    QFETCH(bool, letGo);
    // Queued first, because askToDisconnect() returns only once its box has been answered.
    m_answerer->pressInNextBox(QMessageBox::StandardButton(button));
    QCOMPARE(
        m_panel->askToDisconnect(QStringLiteral("Quit"), QStringLiteral("Disconnect?")), letGo);
    // The answerer is new for each row, so one box seen means that exactly one question was asked.
    QCOMPARE(m_answerer->seen().size(), 1);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Quit"));
    QCOMPARE(m_answerer->seen().first().text, QStringLiteral("Disconnect?"));
}

QTEST_MAIN(TestChatAccountPanel)
#include "tst_chataccountpanel.moc"
