// The web chat part of the Connect tab on its own, with a facade of its own: Start and
// Stop, a port in use, the remembered choices, a visitor answered by the rules and
// logged as a web visitor, and the line for a site.

#include "back-end/coreapp.h"
#include "back-end/webchannel.h"
#include "back-end/webchatsettings.h"
#include "chat-adapters/webchat/webchat.h"
#include "front-end/webchatpanel.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QWebSocket>

#include <memory>

using Qiv::CA::Chatbot;
using Qiv::FE::WebChatPanel;

namespace {

// An upper limit only: the waiting macros go on as soon as their condition holds.
constexpr int WaitMs = 10000;

// A port nobody listens on now.
quint16 freePort()
{
    // Listening without a port number lets the system choose a free one. The probe closes when it
    // goes out of scope, which releases the port for the caller.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

// Runs the panel against a real local server. Each test gets a new core app, panel and port, while
// the one settings object serves all tests and is emptied in init().
class TestWebChatPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startServesAndStopEnds();
    void portInUseIsSaidAndNothingStarts();
    void badAddressIsSaidBeforeStarting();
    void choicesAreRemembered();
    void visitorIsAnsweredByTheRulesAndLogged();

private:
    // Looks the widget up by object name on every call, so it also works after a test has replaced
    // m_panel. A wrong name or type gives null, which the assertion reports in builds that have
    // assertions on.
    template<class T> T *widget(const char *name) const
    {
        T *found = m_panel->findChild<T *>(QLatin1String(name));
        Q_ASSERT_X(found, "widget", name);
        return found;
    }
    Qiv::CA::WebChat *chat() const { return m_panel->channel()->chat(); }
    QString status() const { return widget<QLabel>("webStatus")->text(); }

    Qiv::Test::TemporarySettings m_settings;
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<Qiv::BE::CoreApp> m_coreApp;
    std::unique_ptr<WebChatPanel> m_panel;
    quint16 m_port = 0;
};

void TestWebChatPanel::init()
{
    // Has to come before the panel is built, since a new panel takes its values from the saved
    // settings, as choicesAreRemembered() shows.
    m_settings.clear();
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    m_coreApp = std::make_unique<Qiv::BE::CoreApp>();
    QVERIFY(m_coreApp->load(QStringLiteral("rules.dat")));
    m_panel = std::make_unique<WebChatPanel>(m_coreApp.get());
    m_panel->show();
    m_port = freePort();
    widget<QSpinBox>("webPort")->setValue(m_port);
}

void TestWebChatPanel::cleanup()
{
    // The panel was given a plain pointer to the core app, so it goes first; the working directory
    // goes last, after everything that may use it.
    m_panel.reset();
    m_coreApp.reset();
    m_workDir.reset();
}

void TestWebChatPanel::startServesAndStopEnds()
{
    QCOMPARE(widget<QLineEdit>("webAddress")->text(), QString("127.0.0.1"));
    QVERIFY(!widget<QPushButton>("webCopyButton")->isEnabled());
    widget<QPushButton>("webStartButton")->click();
    // Checked straight after the click with no waiting: starting must be finished, one way or the
    // other, when the click returns. The same button stops the chat further down.
    QCOMPARE(chat()->state(), Chatbot::Connected);
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
    QVERIFY2(status().contains(url), qPrintable(status()));
    QVERIFY(!widget<QSpinBox>("webPort")->isEnabled());
    widget<QPushButton>("webCopyButton")->click();
    QCOMPARE(QApplication::clipboard()->text(),
        QStringLiteral("<script src=\"%1widget.js\" async></script>").arg(url));

    widget<QPushButton>("webStartButton")->click();
    QCOMPARE(chat()->state(), Chatbot::Disconnected);
    QVERIFY(widget<QSpinBox>("webPort")->isEnabled());
    QVERIFY(!widget<QPushButton>("webOpenButton")->isEnabled());
}

void TestWebChatPanel::portInUseIsSaidAndNothingStarts()
{
    QTcpServer occupier;
    // Takes the very port init() entered in the panel, so that starting is bound to collide.
    QVERIFY(occupier.listen(QHostAddress::LocalHost, m_port));
    widget<QPushButton>("webStartButton")->click();
    QCOMPARE(chat()->state(), Chatbot::Failed);
    // Compared with the adapter's own text for the reason, so rewording that message does not
    // break the test.
    QVERIFY2(status().contains(Chatbot::reasonText(Chatbot::PortInUse)), qPrintable(status()));
    QVERIFY(widget<QSpinBox>("webPort")->isEnabled());
    QVERIFY(!widget<QPushButton>("webCopyButton")->isEnabled());
    // Once the port is free the same button starts it.
    occupier.close();
    // Failed must not be a dead end: a click from that state starts the chat again.
    widget<QPushButton>("webStartButton")->click();
    QCOMPARE(chat()->state(), Chatbot::Connected);
}

void TestWebChatPanel::badAddressIsSaidBeforeStarting()
{
    widget<QLineEdit>("webAddress")->setText("localhost:80");
    widget<QPushButton>("webStartButton")->click();
    // Disconnected and not Failed: the address is turned down before any attempt to listen, and
    // the check below shows it is not saved either.
    QCOMPARE(chat()->state(), Chatbot::Disconnected);
    QVERIFY(status().contains("127.0.0.1"));
    QVERIFY(!m_settings.fileText().contains("localhost:80"));
}

void TestWebChatPanel::choicesAreRemembered()
{
    // The spaces around the first site and the blank line are there on purpose; the saved list
    // must hold just the two trimmed origins.
    widget<QPlainTextEdit>("webSites")
        ->setPlainText(" https://a.example.org \n\nhttps://b.example.org");
    widget<QLineEdit>("webGreeting")->setText("¿En qué le ayudo?");
    widget<QPushButton>("webStartButton")->click();
    QCOMPARE(chat()->state(), Chatbot::Connected);
    // Read while the panel is still alive, so the choices must be saved by the time Start returns
    // and not when the panel closes.
    const Qiv::BE::WebChatSettings saved = Qiv::BE::WebChatSettings::load();
    QCOMPARE(saved.options.port, m_port);
    QCOMPARE(saved.options.allowedOrigins,
        (QStringList {"https://a.example.org", "https://b.example.org"}));
    QCOMPARE(saved.greeting, QString("¿En qué le ayudo?"));
    // The old panel goes before the new one is built. init() does not run again, so the port and
    // sites checked below can come only from the settings.
    m_panel.reset();
    m_panel = std::make_unique<WebChatPanel>(m_coreApp.get());
    QCOMPARE(widget<QSpinBox>("webPort")->value(), int(m_port));
    QCOMPARE(widget<QPlainTextEdit>("webSites")->toPlainText(),
        QString("https://a.example.org\nhttps://b.example.org"));
}

void TestWebChatPanel::visitorIsAnsweredByTheRulesAndLogged()
{
    widget<QPushButton>("webStartButton")->click();
    // Attached before the visitor connects, so that no entry can be missed.
    QSignalSpy entries(m_coreApp.get(), &Qiv::BE::CoreApp::newConversationEntry);
    QWebSocket socket;
    QStringList answers;
    // Collects the "text" field of each message; one without that field would add an empty string
    // and still count.
    connect(&socket, &QWebSocket::textMessageReceived, [&](const QString &text) {
        answers << QJsonDocument::fromJson(text.toUtf8()).object().value("text").toString();
    });
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/chat").arg(m_port)));
    // The origin a page served by the chat itself would send; no other site has been entered in
    // the panel.
    request.setRawHeader("Origin", QStringLiteral("http://127.0.0.1:%1").arg(m_port).toLatin1());
    socket.open(request);
    // The socket opens asynchronously, and messages can be sent only once it is connected.
    QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QAbstractSocket::ConnectedState, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(chat()->visitorCount(), 1, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(status().contains("1"), WaitMs);
    socket.sendTextMessage(R"({"type":"hello"})");
    socket.sendTextMessage(R"({"type":"say","text":"Hola"})");
    // One text is expected for "hello" and one for "say"; the last is the rules' answer to "Hola".
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, WaitMs);
    QCOMPARE(answers.last(), QString("Hola!"));
    // Two texts came back but only one entry is expected, so the reply to "hello" must not be
    // logged as conversation.
    QCOMPARE(entries.count(), 1);
    const auto entry = entries.first().first().value<Qiv::BE::Conversation::Entry>();
    QVERIFY2(entry.from.startsWith("web:"), qPrintable(entry.from));
    QCOMPARE(entry.msg, QString("Hola"));
}

QTEST_MAIN(TestWebChatPanel)
#include "tst_webchatpanel.moc"
