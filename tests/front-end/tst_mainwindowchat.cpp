// The Connect tab through the real window against real servers on loopback: the account
// kinds and their checks, the connection's states and reasons, deciding on certificates,
// the settings kept between starts, and the Conversations tab.

#include "back-end/conversation.h"
#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"
#include "chat-adapters/certificatepins.h"
#include "chat-adapters/servicechatbot.h"
#include "chat-adapters/xmppchatbot.h"
#include "front-end/conversationhistorywidget.h"
#include "front-end/mainwindow.h"
#include "front-end/mainwindowhost.h"
#include "front-end/testconversationwidget.h"
#include "support/modalanswerer.h"
#include "support/recordingrelay.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"
#include "support/xmpptestserver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTcpServer>
#include <QNetworkRequest>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QWebSocket>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <QXmppClient.h>
#include <QXmppConfiguration.h>
#include <QXmppMessage.h>

#include <memory>

using Qiv::BE::Conversation;
using Qiv::CA::CertificatePins;
using Qiv::CA::XmppChatbot;
using Qiv::FE::MainWindow;

namespace {

// The name is relative, so it is looked up in the working directory of the moment. The tests that
// write or read the log count on the fresh directory that init() sets up.
const QString ConversationLog = QStringLiteral("chat_conversations.log");
const QString BotUser = QStringLiteral("bot");
const QString FriendUser = QStringLiteral("ana");
const QString Password = QStringLiteral("s3cret-pass");
const QString BotAddress = QStringLiteral("bot@localhost");
// An upper bound, not a delay: the QTRY macros go on as soon as their condition holds, so a
// passing test rarely comes near it.
constexpr int NetworkTimeoutMs = 20000;
// Longer than NetworkTimeoutMs, so with this value a test that waits for a connection fails at 20
// seconds, before the account itself would give up at 30.
constexpr int DefaultAnswerTimeoutMs = 30000;

// The labels are compared whole with these texts. They are the Spanish ones because initTestCase()
// installs that translation, so changing a translated string means changing it here too.
const QString Connecting = QStringLiteral("Conectando...");
const QString Reconnecting = QStringLiteral("Reconectando...");
const QString Disconnected = QStringLiteral("Desconectado");
const QString Connected = QStringLiteral("¡Conexión exitosa!");
const QString ConnectText = QStringLiteral("Conectar");
const QString DisconnectText = QStringLiteral("Desconectar");
// The style sheets are compared as plain text, so even an added space in the window's code, as in
// "color: red", makes connectionStates() fail.
const QString ErrorStyle = QStringLiteral("color:red");
const QString ConnectedStyle = QStringLiteral("color:green");

// The texts of one column, in a fixed order: the history tables sort themselves.
QStringList sortedColumn(const QTableWidget *table, int column)
{
    // Every row needs an item in this column, since item() gives null for a cell that was never
    // filled. With the rows "Hola" and "Como te llamas?" in either order, the result is "Como te
    // llamas?", "Hola".
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        texts << table->item(row, column)->text();
    }
    texts.sort();
    return texts;
}

// Gives a loopback port on which nobody listens. Port 0 lets the system pick a free one, and the
// local server closes it when the function returns, so a connection to it is refused at once.
// Nothing holds the port afterwards, so the number is for use right away.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

// One server and one translation serve the whole run, while the settings, the working directory,
// the modal answerer and the window start afresh for each test. A test first prepares what the
// window must find when it starts, then calls startWindow(), and then works the widgets by their
// object names as a person would. Answers to modal boxes are queued before the action that opens
// them.
class TestMainWindowChat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyUserNameIsRefused();
    void firstStartOffersAnXmppAccount();
    void badAddressesAndServersAreRefusedBeforeSending_data();
    void badAddressesAndServersAreRefusedBeforeSending();
    void connectionStates_data();
    void connectionStates();
    void certificateIsDecidedOnAndKeptBetweenStarts();
    void openingAnotherFolderWhileConnectedAsks();
    void closingWhileConnectedEndsTheStream();
    void serverWithoutTlsNeverGetsThePassword();
    void rememberPasswordNeedsAKeyring();
    void conversationsTabShowsTheLog();
    void webVisitorsExchangeReachesTheConversationsTab();
    void statusBarWarnsWhileTheLogCannotBeWritten();
    void serviceAccountsAnswerFromALocalServer_data();
    void serviceAccountsAnswerFromALocalServer();
    void removedRuleStopsAnsweringOnTheAccount();
    void testChatAnswersAsAContactIsAnswered();

private:
    void startWindow();
    void fillXmppAccount(const QString &address, const QString &password, const QString &server);
    QString serverOf(const XmppTestServer &server) const;
    void pinCertificateOf(XmppTestServer &server);
    // Runs one step of a connectionStates() row, named by its text, so that a row reads as a small
    // script.
    void perform(const QString &step);
    void checkAnswersAndConversations(const XmppTestServer &server);
    void connectPerson(QXmppClient &person, QStringList &replies, const XmppTestServer &server);
    /// The window connected to the local server, and `person` connected to it too.
    void startConnectedWith(QXmppClient &person, QStringList &replies);
    void sendToBot(QXmppClient &person, const XmppTestServer &server, const QString &body);
    // Defined below its first uses, which works because those uses are all in this one file.
    template<class T> T *widget(const char *name) const;
    QString status() const;
    QTableWidget *historyTable(int columns) const;
    QTableWidget *conversationsTable() const;
    QTableWidget *messagesTable() const;

    // Outlives every window, so what one window saves can be read by the next within a test.
    // init() empties it between tests.
    Qiv::Test::TemporarySettings m_settings;
    QTranslator m_translator;
    // Shared by most tests. The ones that need another certificate or a server without TLS start
    // their own, so that this one stays as the others expect it.
    XmppTestServer m_server;
    // Takes connection attempts and never answers them.
    QTcpServer m_silentServer;
    // These three are declared in the reverse of the order in which they must go: the window
    // first, then the answerer that would meet its boxes, then the directory holding its files.
    // cleanup() follows the same order.
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<ModalAnswerer> m_answerer;
    std::unique_ptr<MainWindow> m_window;
    /// The senders of the replies connectPerson collected.
    QStringList m_replySenders;
};

// Runs once, before any window exists. The bus address and the translation must be in place by
// then, because the windows take their texts from the installed translation and look for a keyring
// through that bus.
void TestMainWindowChat::initTestCase()
{
    // No keyring service is reachable, whatever runs on the machine.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QVERIFY(m_settings.isValid());
    QVERIFY(m_translator.load(QStringLiteral(":/strings/strings_es")));
    // Installing does not hand over ownership, so the translator is a member and stays alive for
    // as long as windows ask it for texts.
    QApplication::installTranslator(&m_translator);
    // Nothing here reads or answers what arrives, so an account pointed at this port stays in its
    // connecting state until its answer timeout runs out.
    QVERIFY(m_silentServer.listen(QHostAddress::LocalHost));
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // Added once for the run. init() may start the server again without adding them, so the tests
    // after a kill count on the accounts still being there.
    for (const QString &user : {BotUser, FriendUser}) {
        QVERIFY2(m_server.addAccount(user, Password), qPrintable(m_server.errorString()));
    }
}

// Gives each test an empty start: no remembered account, no pinned certificate, no log and no
// answered boxes from the test before.
void TestMainWindowChat::init()
{
    // A "kill server" step leaves the server stopped, and the next test finds it started again
    // here. While it is running, start() is not called.
    QVERIFY2(m_server.isRunning() || m_server.start(), qPrintable(m_server.errorString()));
    // Pins end up in the settings as well as the account, so without this a certificate accepted
    // in one test would pass unasked in the next.
    m_settings.clear();
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    m_answerer = std::make_unique<ModalAnswerer>();
}

// Deleting a window is not closing it, so a test may end while connected and no question about
// leaving comes up. The count of unexpected boxes is read after the window is gone, so that boxes
// raised up to that moment are included.
void TestMainWindowChat::cleanup()
{
    m_window.reset();
    QCOMPARE(m_answerer->unexpectedCount(), 0);
    m_answerer.reset();
    m_workDir.reset();
    // The server override, the extra certificates, the answer timeout and the service domains
    // belong to the process and not to a window. Left as they were, they would send the accounts
    // of later tests to the wrong place.
    XmppChatbot::clearServerOverride();
    XmppChatbot::setExtraCaCertificates({});
    XmppChatbot::setAnswerTimeout(DefaultAnswerTimeoutMs);
    for (Qiv::CA::ServiceChatbot::Service *service :
        {&Qiv::CA::FbChatbot::service(), &Qiv::CA::GTalkChatbot::service()}) {
        service->domain = service->defaultDomain;
    }
}

// Files that the window reads as it starts, such as the log and the rules, must be written before
// this call. A failed check here returns from this helper alone, and the test that called it
// continues although it is already marked as failed.
void TestMainWindowChat::startWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Being shown is not enough: the tests check which widget has the focus and type into fields,
    // and the focus settles only in an active window.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Picks the XMPP kind and types the three fields as a person would. The window must have been
// started, and its fields must be enabled, which they are not while an account is connecting or
// connected.
void TestMainWindowChat::fillXmppAccount(
    const QString &address, const QString &password, const QString &server)
{
    QTest::mouseClick(widget<QRadioButton>("xmppChatRadio"), Qt::LeftButton);
    const QList<QPair<const char *, QString>> fields
        = {{"usernameText", address}, {"passwordText", password}, {"serverText", server}};
    for (const auto &field : fields) {
        auto *edit = widget<QLineEdit>(field.first);
        // keyClicks() types at the cursor and would add to text restored from the settings or left
        // by an earlier fill. An empty value thus leaves the field empty.
        edit->clear();
        QTest::keyClicks(edit, field.second);
    }
}

// The host:port form that the server field takes. The same text is expected back from the field
// after a new start.
QString TestMainWindowChat::serverOf(const XmppTestServer &server) const
{
    return server.host() + QLatin1Char(':') + QString::number(server.port());
}

// The pin is kept under the domain of the account, such as localhost, and not under the host and
// port typed in the server field. It must be there before the connect click, or the window would
// ask about the certificate and the test has no answer queued.
void TestMainWindowChat::pinCertificateOf(XmppTestServer &server)
{
    CertificatePins::pin(server.domain(), server.certificateFingerprint());
}

// Finds a child at any depth by object name and type. A base type also matches, so
// widget<QWidget>() reaches line edits and radio buttons alike. In debug builds a misspelled name
// stops the run at the assertion.
template<class T> T *TestMainWindowChat::widget(const char *name) const
{
    T *found = m_window->findChild<T *>(QLatin1String(name));
    Q_ASSERT_X(found, "widget", name);
    return found;
}

// The tests judge the connection by what the label shows, so what they check is what a person
// would read.
QString TestMainWindowChat::status() const
{
    return widget<QLabel>("connectionStatusLabel")->text();
}

// Searches the history widget at every depth and gives null when no table has that number of
// columns. Adding a column to either table means changing the number its caller passes.
QTableWidget *TestMainWindowChat::historyTable(int columns) const
{
    // Told apart by their columns: (date, user) and (time, message, response, status).
    const auto tables = widget<QWidget>("conversationHistory")->findChildren<QTableWidget *>();
    for (QTableWidget *table : tables) {
        if (table->columnCount() == columns) {
            return table;
        }
    }
    return nullptr;
}

QTableWidget *TestMainWindowChat::conversationsTable() const
{
    return historyTable(2);
}

QTableWidget *TestMainWindowChat::messagesTable() const
{
    return historyTable(4);
}

// The QTRY and QFAIL macros return from this method alone, so after a failed step the caller's
// loop still runs the following ones. The first failure reported is the one to look at.
void TestMainWindowChat::perform(const QString &step)
{
    const QString silent = QStringLiteral("127.0.0.1:%1").arg(m_silentServer.serverPort());
    if (step == QLatin1String("silent account")) {
        // No pin is needed, since this server sends nothing and the connection never gets as far
        // as a certificate.
        fillXmppAccount(BotAddress, Password, silent);
    } else if (step == QLatin1String("real account")) {
        pinCertificateOf(m_server);
        fillXmppAccount(BotAddress, Password, serverOf(m_server));
    } else if (step == QLatin1String("wrong password")) {
        // The certificate is accepted beforehand, so that the login itself is what fails. Without
        // the pin the attempt would stop at the question about the certificate.
        pinCertificateOf(m_server);
        fillXmppAccount(BotAddress, QStringLiteral("wrong"), serverOf(m_server));
    } else if (step == QLatin1String("refusing server")) {
        fillXmppAccount(BotAddress, Password, QStringLiteral("127.0.0.1:%1").arg(closedPort()));
    } else if (step == QLatin1String("short answer timeout")) {
        // Short enough for a row to wait until it runs out. The rows set it before the click that
        // starts the attempt.
        XmppChatbot::setAnswerTimeout(300);
    } else if (step == QLatin1String("long answer timeout")) {
        XmppChatbot::setAnswerTimeout(DefaultAnswerTimeoutMs);
    } else if (step == QLatin1String("click")) {
        QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);
    } else if (step == QLatin1String("enter")) {
        QTest::keyClick(widget<QLineEdit>("passwordText"), Qt::Key_Return);
    } else if (step == QLatin1String("await connected")) {
        QTRY_COMPARE_WITH_TIMEOUT(status(), Connected, NetworkTimeoutMs);
    } else if (step == QLatin1String("await error")) {
        // Accepts any error, whatever its number. The row then compares the whole text, so a wrong
        // reason shows up as a difference between texts instead of a timeout.
        QTRY_VERIFY_WITH_TIMEOUT(
            status().startsWith(QStringLiteral("Error en la conexión #")), NetworkTimeoutMs);
    } else if (step == QLatin1String("kill server")) {
        // The stream is broken from the server's side while the person still wants to be
        // connected, which is what makes the window try again. init() starts the server for the
        // next test.
        m_server.stop(XmppTestServer::Kill);
    } else if (step == QLatin1String("await reconnecting")) {
        QTRY_COMPARE_WITH_TIMEOUT(status(), Reconnecting, NetworkTimeoutMs);
    } else {
        // A misspelled step fails the test instead of being passed over, which could leave a row
        // checking the wrong state.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

/// A second account plays the person who writes to the chatbot; its replies are
/// collected in `replies`.
void TestMainWindowChat::connectPerson(
    QXmppClient &person, QStringList &replies, const XmppTestServer &server)
{
    // Messages of another type or without a body are left out, so the counts the tests wait for
    // are counts of real replies. The list is filled by reference and must live as long as
    // messages can arrive. Nothing empties the list of senders between tests, so just its last
    // entry tells about the current one.
    connect(&person, &QXmppClient::messageReceived, this, [&replies, this](const QXmppMessage &m) {
        if (m.type() == QXmppMessage::Chat && !m.body().isEmpty()) {
            replies << m.body();
            m_replySenders << m.from();
        }
    });
    // The spy is made before connecting, so the signal cannot come before somebody counts it.
    QSignalSpy personConnected(&person, &QXmppClient::connected);
    person.connectToServer(server.clientConfiguration(FriendUser, Password));
    QVERIFY(personConnected.wait(NetworkTimeoutMs));
}

// The window is connected before the person, so a message sent right after this call finds the
// chatbot already present. The account is the pinned one of the shared server, so no box appears.
void TestMainWindowChat::startConnectedWith(QXmppClient &person, QStringList &replies)
{
    startWindow();
    for (const char *step : {"real account", "click", "await connected"}) {
        perform(QLatin1String(step));
    }
    connectPerson(person, replies, m_server);
}

// The address carries no resource, as when a contact writes to an account and not to one of its
// sessions. The sender is left empty because the server knows whose stream it is.
void TestMainWindowChat::sendToBot(
    QXmppClient &person, const XmppTestServer &server, const QString &body)
{
    QXmppMessage message(QString(), BotUser + QLatin1Char('@') + server.domain(), body);
    message.setType(QXmppMessage::Chat);
    person.sendPacket(message);
}

// Needs a window already connected to the same server, the built-in rules, and no earlier
// conversation, since it expects exactly one row. It checks both ends of an exchange: what the
// person receives and what the Conversations tab lists.
void TestMainWindowChat::checkAnswersAndConversations(const XmppTestServer &server)
{
    QXmppClient person;
    QStringList replies;
    connectPerson(person, replies, server);
    for (const QString &body : {QStringLiteral("Hola"), QStringLiteral("Como te llamas?")}) {
        sendToBot(person, server, body);
    }

    // Both messages leave without waiting for a reply in between. The full comparison that follows
    // therefore also checks that the replies keep the order of the questions.
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, NetworkTimeoutMs);
    QCOMPARE(replies, QStringList({"Hola!", "Ebrimo"}));
    // Contacts see the program's name as the bot's resource.
    QCOMPARE(m_replySenders.last(), BotAddress + QStringLiteral("/Chatbot"));
    // Rows are per correspondent and not per message: two messages from the same person make one
    // row here and two in the messages table.
    QCOMPARE(conversationsTable()->rowCount(), 1);
    QCOMPARE(
        conversationsTable()->item(0, 1)->text(), FriendUser + QLatin1Char('@') + server.domain());
    QCOMPARE(sortedColumn(messagesTable(), 1), QStringList({"Como te llamas?", "Hola"}));
    QCOMPARE(sortedColumn(messagesTable(), 2), QStringList({"Ebrimo", "Hola!"}));
    person.disconnectFromServer();
}

void TestMainWindowChat::emptyUserNameIsRefused()
{
    startWindow();
    // The focus is put in another field first, so that finding it in the user name field
    // afterwards shows that the refusal moved it there.
    widget<QLineEdit>("passwordText")->setFocus();
    // Queued before the click because the box is modal: the click does not return until the box
    // has been answered.
    m_answerer->pressInNextBox(QMessageBox::Ok);

    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);

    QCOMPARE(m_answerer->seen().count(), 1);
    QCOMPARE(m_answerer->seen().first().icon, QMessageBox::Critical);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Nombre de usuario inválido"));
    QCOMPARE(
        m_answerer->seen().first().text, QStringLiteral("Por favor ingrese un nombre de usuario"));
    QCOMPARE(m_window->focusWidget(), widget<QLineEdit>("usernameText"));
    QCOMPARE(status(), Disconnected);
    QCOMPARE(widget<QPushButton>("connectButton")->text(), ConnectText);
    // isHidden() asks about the bar itself, whatever its parents show. A hidden bar and an
    // unchanged button mean that no attempt was started.
    QVERIFY(widget<QProgressBar>("connectionProgressBar")->isHidden());
}

// Depends on the empty settings from init(). With a remembered account, the kind and the fields
// would come from it.
void TestMainWindowChat::firstStartOffersAnXmppAccount()
{
    startWindow();
    QVERIFY(widget<QRadioButton>("xmppChatRadio")->isChecked());
    QCOMPARE(widget<QRadioButton>("xmppChatRadio")->text(), QStringLiteral(" Otra cuenta XMPP"));
    QCOMPARE(widget<QLabel>("serverLabel")->text(), QStringLiteral("Servidor (opcional):"));
    QCOMPARE(widget<QLineEdit>("usernameText")->text(), QString());
    QCOMPARE(widget<QLineEdit>("serverText")->text(), QString());
    // XMPP heads the choices; the closed services follow, marked so.
    auto *xmpp = widget<QRadioButton>("xmppChatRadio");
    auto *facebook = widget<QRadioButton>("fbChatRadio");
    auto *gtalk = widget<QRadioButton>("gtalkChatRadio");
    QCOMPARE(facebook->text(), QStringLiteral(" Facebook (cerrado)"));
    QCOMPARE(gtalk->text(), QStringLiteral(" Gmail o Google Talk (cerrado)"));
    // The focus chain stands for the order of the choices. A focusable or other widget created
    // between two of the radio buttons would break these two checks, even if the screen looked the
    // same.
    QCOMPARE(xmpp->nextInFocusChain(), static_cast<QWidget *>(facebook));
    QCOMPARE(facebook->nextInFocusChain(), static_cast<QWidget *>(gtalk));
}

// An empty server stands for the silent server, so a bad address is paired with a server that
// would take the connection if the address got through. The last column names the field that must
// receive the focus.
void TestMainWindowChat::badAddressesAndServersAreRefusedBeforeSending_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focused");
    QTest::newRow("no at sign") << "bot.localhost" << QString() << "Dirección inválida"
                                << "usernameText";
    QTest::newRow("two at signs") << "bot@x@localhost" << QString() << "Dirección inválida"
                                  << "usernameText";
    QTest::newRow("empty domain") << "bot@" << QString() << "Dirección inválida"
                                  << "usernameText";
    // Ports end at 65535. The address is a good one here, so the server field alone is what can be
    // refused.
    QTest::newRow("port out of range") << BotAddress << "127.0.0.1:70000"
                                       << "Servidor inválido"
                                       << "serverText";
}

void TestMainWindowChat::badAddressesAndServersAreRefusedBeforeSending()
{
    QFETCH(QString, address);
    QFETCH(QString, server);
    QFETCH(QString, title);
    QFETCH(QString, focused);
    // Counts every connection that reaches the silent server, from before the window exists until
    // the end of the test.
    QSignalSpy accepted(&m_silentServer, &QTcpServer::newConnection);
    startWindow();
    fillXmppAccount(address, Password,
        server.isEmpty() ? QStringLiteral("127.0.0.1:%1").arg(m_silentServer.serverPort())
                         : server);
    m_answerer->pressInNextBox(QMessageBox::Ok);

    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);

    QCOMPARE(m_answerer->seen().count(), 1);
    QCOMPARE(m_answerer->seen().first().icon, QMessageBox::Critical);
    QCOMPARE(m_answerer->seen().first().title, title);
    QCOMPARE(m_window->focusWidget(), widget<QLineEdit>(focused.toLatin1().constData()));
    QCOMPARE(status(), Disconnected);
    // That nothing happens cannot be waited for with a condition, so the event loop gets 200 ms in
    // which a late connection attempt would show itself.
    QTest::qWait(200);
    QCOMPARE(accepted.size(), 0);
}

// The flag for enabled fields also fixes the button: enabled goes with "Conectar" and disabled
// with "Desconectar". The busy flag is about the progress bar, which shows while connecting and
// reconnecting but not once connected.
void TestMainWindowChat::connectionStates_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("statusStyle");
    QTest::addColumn<bool>("fieldsEnabled");
    QTest::addColumn<bool>("busy");

    QTest::newRow("connecting") << QStringList({"silent account", "click"}) << Connecting
                                << QString() << false << true;
    QTest::newRow("enter in the password field")
        << QStringList({"silent account", "enter"}) << Connecting << QString() << false << true;
    QTest::newRow("connected") << QStringList({"real account", "click", "await connected"})
                               << Connected << ConnectedStyle << false << false;
    // Number 0 is shared by several reasons, a refused connection and a missing answer among them,
    // while a rejected login has 2. The whole text is compared because the number alone would not
    // tell the first two apart.
    QTest::newRow("server not reachable")
        << QStringList({"refusing server", "click", "await error"})
        << QStringLiteral("Error en la conexión #0: servidor no alcanzable") << ErrorStyle << true
        << false;
    QTest::newRow("wrong password")
        << QStringList({"wrong password", "click", "await error"})
        << QStringLiteral("Error en la conexión #2: usuario o contraseña incorrectos") << ErrorStyle
        << true << false;
    QTest::newRow("no answer in time")
        << QStringList({"short answer timeout", "silent account", "click", "await error"})
        << QStringLiteral("Error en la conexión #0: sin respuesta del servidor") << ErrorStyle
        << true << false;
    // The first attempt must fail quickly and the second must still be under way when the label is
    // read, so the long timeout comes back before the second click. The row also shows that the
    // red style of the error is cleared.
    QTest::newRow("new attempt after an error") << QStringList({"short answer timeout",
        "silent account", "click", "await error", "long answer timeout", "click"})
                                                << Connecting << QString() << false << true;
    // The button does both jobs: the first click starts the attempt and the second gives it up,
    // with no error shown.
    QTest::newRow("disconnect while connecting")
        << QStringList({"silent account", "click", "click"}) << Disconnected << QString() << true
        << false;
    // A lost connection keeps the fields locked and the button at "Desconectar", as the window is
    // still working for the same account.
    QTest::newRow("connection lost") << QStringList(
        {"real account", "click", "await connected", "kill server", "await reconnecting"})
                                     << Reconnecting << QString() << false << true;
    // The click must also end the retries. The result equals that of giving up a first attempt:
    // plain text, open fields and no progress bar.
    QTest::newRow("disconnect while reconnecting") << QStringList(
        {"real account", "click", "await connected", "kill server", "await reconnecting", "click"})
                                                   << Disconnected << QString() << true << false;
}

void TestMainWindowChat::connectionStates()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, status);
    QFETCH(QString, statusStyle);
    QFETCH(bool, fieldsEnabled);
    QFETCH(bool, busy);

    startWindow();
    for (const QString &step : steps) {
        perform(step);
    }

    // The label is read directly because the fetched variable named status hides the method of
    // that name in this test.
    auto *statusLabel = widget<QLabel>("connectionStatusLabel");
    QCOMPARE(statusLabel->text(), status);
    QCOMPARE(statusLabel->styleSheet(), statusStyle);
    QCOMPARE(
        widget<QPushButton>("connectButton")->text(), fieldsEnabled ? ConnectText : DisconnectText);
    QCOMPARE(!widget<QProgressBar>("connectionProgressBar")->isHidden(), busy);
    for (const char *name : {"usernameText", "passwordText", "serverText", "fbChatRadio",
             "gtalkChatRadio", "xmppChatRadio"}) {
        QCOMPARE(widget<QWidget>(name)->isEnabled(), fieldsEnabled);
    }
    // Every row types this address, and it must stay in the field whatever became of the
    // connection.
    QCOMPARE(widget<QLineEdit>("usernameText")->text(), BotAddress);
    // Connection errors are told in the label and not in a box. The accounts that reach a
    // certificate have it pinned, so no question comes up either.
    QCOMPARE(m_answerer->seen().count(), 0);
}

// The whole road of a person with a server of their own: a first attempt meets an
// unknown certificate, the person checks it and trusts it, the chatbot answers, the next
// start connects without asking, and a changed certificate is refused.
void TestMainWindowChat::certificateIsDecidedOnAndKeptBetweenStarts()
{
    // A server of its own, since this test restarts it with another certificate. The shared one
    // keeps the certificate that other tests pin.
    XmppTestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    for (const QString &user : {BotUser, FriendUser}) {
        QVERIFY2(server.addAccount(user, Password), qPrintable(server.errorString()));
    }
    const QString fingerprint = server.certificateFingerprint();
    const QString secondFingerprint
        = server.certificateFingerprint(XmppTestServer::SecondCertificate);
    // If both certificates had the same fingerprint, the later change would go unnoticed and the
    // last part would check nothing.
    QVERIFY(!fingerprint.isEmpty() && fingerprint != secondFingerprint);

    // Declined: the error stays, with its reason.
    startWindow();
    fillXmppAccount(BotAddress, Password, serverOf(server));
    // Asked before any error shows: the error is for a refusal.
    QString statusWhileAsked;
    // The callback runs while the box is open, the one moment when the waiting text can be read:
    // once No is given, the label turns to the error.
    m_answerer->pressInNextBox(QMessageBox::No, [&] { statusWhileAsked = status(); });
    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);
    // This box follows an exchange with the server and not directly the click, so it has to be
    // waited for, unlike the boxes of the local checks.
    QTRY_COMPARE_WITH_TIMEOUT(m_answerer->seen().count(), 1, NetworkTimeoutMs);
    QCOMPARE(
        statusWhileAsked, QString::fromUtf8("El certificado del servidor espera su decisión..."));
    const ModalAnswerer::SeenDialog trustBox = m_answerer->seen().first();
    QCOMPARE(trustBox.icon, QMessageBox::Question);
    QCOMPARE(trustBox.title, QStringLiteral("Certificado no confiable"));
    QVERIFY2(trustBox.text.contains(fingerprint), qPrintable(trustBox.text));
    QVERIFY(trustBox.text.contains(QStringLiteral("localhost")));
    QVERIFY(trustBox.text.contains(QStringLiteral("Chatbot Test CA")));
    QCOMPARE(status(), QStringLiteral("Error en la conexión #0: certificado no confiable"));
    // Declining leaves nothing behind, so the next attempt asks again. An unknown domain gives an
    // empty fingerprint.
    QCOMPARE(CertificatePins::fingerprint(server.domain()), QString());

    // Trusted: pinned, connected at once, answering.
    m_answerer->clearSeen();
    m_answerer->pressInNextBox(QMessageBox::Yes);
    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);
    // One click is enough: the answer Yes pins the certificate and the connection goes on without
    // the button being pressed again.
    QTRY_COMPARE_WITH_TIMEOUT(status(), Connected, NetworkTimeoutMs);
    QCOMPARE(m_answerer->seen().count(), 1);
    QCOMPARE(CertificatePins::fingerprint(server.domain()), fingerprint);
    checkAnswersAndConversations(server);

    // Closing while connected asks; No keeps the chatbot on.
    m_answerer->clearSeen();
    m_answerer->pressInNextBox(QMessageBox::No);
    // close() tells whether the window accepted it, so a false here means that the No was obeyed.
    QVERIFY(!m_window->close());
    QCOMPARE(m_answerer->seen().count(), 1);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Salir"));
    QCOMPARE(status(), Connected);
    m_answerer->pressInNextBox(QMessageBox::Yes);
    QVERIFY(m_window->close());
    // The window is deleted, not just closed, so the next one has to take the account from what
    // was saved.
    m_window.reset();

    // The next start restores the account and trusts the pinned certificate.
    m_answerer->clearSeen();
    startWindow();
    QVERIFY(widget<QRadioButton>("xmppChatRadio")->isChecked());
    QCOMPARE(widget<QLineEdit>("usernameText")->text(), BotAddress);
    QCOMPARE(widget<QLineEdit>("serverText")->text(), serverOf(server));
    // The password is not restored, so it is typed again before connecting. The address and the
    // server came back by themselves.
    QCOMPARE(widget<QLineEdit>("passwordText")->text(), QString());
    QTest::keyClicks(widget<QLineEdit>("passwordText"), Password);
    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(status(), Connected, NetworkTimeoutMs);
    // No box this time, because the pin made through the first window still matches the
    // certificate.
    QCOMPARE(m_answerer->seen().count(), 0);

    // Another certificate under the same name: refused while reconnecting, with both
    // fingerprints shown.
    QVERIFY(server.useCertificate(XmppTestServer::SecondCertificate));
    // Queued before the restart, since the window reconnects by itself and there is no click after
    // which the box could be expected.
    m_answerer->pressInNextBox(QMessageBox::No);
    QVERIFY2(server.restart(), qPrintable(server.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_answerer->seen().count(), 1, NetworkTimeoutMs);
    const ModalAnswerer::SeenDialog warning = m_answerer->seen().first();
    // A warning, where the unknown certificate was a question: a known name that shows a different
    // certificate is treated as the graver case. Both fingerprints are in the text so that they
    // can be compared.
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QCOMPARE(warning.title, QStringLiteral("Certificado cambiado"));
    QVERIFY2(warning.text.contains(fingerprint) && warning.text.contains(secondFingerprint),
        qPrintable(warning.text));
    QCOMPARE(status(), QStringLiteral("Error en la conexión #0: el certificado cambió"));
    // After No the first pin stays, so the new certificate remains refused until somebody decides
    // otherwise.
    QCOMPARE(CertificatePins::fingerprint(server.domain()), fingerprint);

    // The file is read as raw text, so the password would be found under whatever key it had been
    // stored.
    const QString settingsText = m_settings.fileText();
    QVERIFY(settingsText.contains(BotAddress));
    QVERIFY(settingsText.contains(fingerprint));
    QVERIFY(!settingsText.contains(Password));
}

void TestMainWindowChat::openingAnotherFolderWhileConnectedAsks()
{
    startWindow();
    perform(QStringLiteral("real account"));
    perform(QStringLiteral("click"));
    perform(QStringLiteral("await connected"));
    // The window asks for the folder through this signal, so counting it tells whether the request
    // went out, without any folder having to be opened.
    QSignalSpy opening(m_window.get(), &MainWindow::openFolderRequested);

    m_answerer->pressInNextBox(QMessageBox::No);
    m_window->openFolder(m_workDir->path());
    QCOMPARE(m_answerer->seen().count(), 1);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Abrir carpeta"));
    QCOMPARE(opening.size(), 0);
    QCOMPARE(status(), Connected);

    // The same call with the other answer sends the request exactly once. The count is still of
    // both calls, so it also confirms that the first one sent nothing.
    m_answerer->pressInNextBox(QMessageBox::Yes);
    m_window->openFolder(m_workDir->path());
    QCOMPARE(opening.size(), 1);
}

void TestMainWindowChat::closingWhileConnectedEndsTheStream()
{
    startWindow();
    perform(QStringLiteral("real account"));
    perform(QStringLiteral("click"));
    perform(QStringLiteral("await connected"));

    m_answerer->pressInNextBox(QMessageBox::Yes);
    QVERIFY(m_window->close());
    // As the program does once its window is closed: the stream's end is under way, and
    // the event loop runs until it is written and the session gone, well before the
    // bound.
    m_window.reset();
    // The session outlives its window, and the process keeps count of such sessions. It is read
    // before any events are handled, while the end of the stream is still to be written.
    QCOMPARE(XmppChatbot::closingSessionCount(), 1);
    QElapsedTimer waited;
    waited.start();
    XmppChatbot::waitForClosingSessions(Qiv::FE::MainWindowHost::SessionCloseMs);
    QCOMPARE(XmppChatbot::closingSessionCount(), 0);
    // An empty count alone could come at the very end of the wait. The elapsed time shows that the
    // session ended by itself and the bound was not used up.
    QVERIFY2(waited.elapsed() < Qiv::FE::MainWindowHost::SessionCloseMs,
        qPrintable(QString::number(waited.elapsed())));
}

void TestMainWindowChat::serverWithoutTlsNeverGetsThePassword()
{
    XmppTestServer server(XmppTestServer::WithoutTls);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QVERIFY2(server.addAccount(BotUser, Password), qPrintable(server.errorString()));
    // Stands between the window and the server and keeps the bytes the client sends, so the test
    // can look at what really went over the wire.
    RecordingRelay relay(server.port());
    QVERIFY(relay.listen());

    startWindow();
    fillXmppAccount(BotAddress, Password, QStringLiteral("127.0.0.1:%1").arg(relay.port()));
    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        status().startsWith(QStringLiteral("Error en la conexión #")), NetworkTimeoutMs);

    QCOMPARE(status(), QStringLiteral("Error en la conexión #3: el servidor no ofrece cifrado"));
    // One connection in all: a server that offers no encryption is not tried again.
    QCOMPARE(relay.connectionCount(), 1);
    const QByteArray sent = relay.clientBytes();
    // Shows that the conversation with the server had begun. Without it, the checks below would
    // also pass for a client that sent nothing.
    QVERIFY(sent.contains("<stream:stream"));
    // The SASL PLAIN form: a zero byte, the user, a zero byte, the password. The password alone in
    // base64 would not be found inside it, as 5 bytes come before the password and base64 works in
    // groups of 3. That is why both encodings are looked for, next to the readable text.
    const QByteArray plain = QByteArray(1, '\0') + BotUser.toUtf8() + '\0' + Password.toUtf8();
    for (const QByteArray &secret :
        {Password.toUtf8(), Password.toUtf8().toBase64(), plain.toBase64()}) {
        QVERIFY(!sent.contains(secret));
    }
    // Covers the other login methods too, whose messages would not contain the password in any of
    // the three forms.
    QVERIFY(!sent.contains("<auth"));
    QVERIFY(!m_settings.fileText().contains(Password));
}

void TestMainWindowChat::rememberPasswordNeedsAKeyring()
{
    startWindow();
    auto *remember = widget<QCheckBox>("rememberPasswordCheck");
    QCOMPARE(remember->text(), QStringLiteral("Recordar contraseña"));
    // Whether a keyring exists is found out after the window is up, so the tooltip is waited for.
    // The state of the box is read after that, when the answer is known.
    QTRY_VERIFY_WITH_TIMEOUT(remember->toolTip().contains(QStringLiteral("GNOME Keyring")), 10000);
    QVERIFY(!remember->isEnabled());
    QVERIFY(!remember->isChecked());
}

void TestMainWindowChat::conversationsTabShowsTheLog()
{
    const QDateTime morning(QDate(2026, 3, 14), QTime(9, 30, 0));
    {
        // The inner block closes the file before the window starts. Otherwise its lines could
        // still be in the buffer when the window reads the log.
        QFile log(ConversationLog);
        QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Text));
        const Conversation::Entry first(morning, QStringLiteral("ana@localhost"),
            QStringLiteral("bot"), QStringLiteral("Hola"), QStringLiteral("Hola!"), true);
        const Conversation::Entry second(morning.addSecs(60), QStringLiteral("ana@localhost"),
            QStringLiteral("bot"), QStringLiteral("zzz"), QStringLiteral("Perdon, no entiendo"),
            false);
        // The entries are written in the program's own log format, each closed by a newline that
        // toString() leaves to the caller.
        log.write((first.toString() + '\n' + second.toString() + '\n').toUtf8());
    }

    startWindow();

    // The log is read on a thread of its own.
    QTRY_VERIFY(widget<ConversationHistoryWidget>("conversationHistory")->isLogLoaded());
    // Both entries are from the same user, so they make one conversation with two messages.
    QCOMPARE(conversationsTable()->rowCount(), 1);
    QCOMPARE(sortedColumn(messagesTable(), 1), QStringList({"Hola", "zzz"}));
}

// The web chat beside the account, started from the window: a visitor's exchange is
// listed under its web correspondent.
void TestMainWindowChat::webVisitorsExchangeReachesTheConversationsTab()
{
    startWindow();
    // Finds a free port, since the spin box needs a definite number. It is closed before the
    // window's own server takes the port.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    widget<QSpinBox>("webPort")->setValue(port);
    widget<QPushButton>("webStartButton")->click();
    // The status names the port once the server is up. A value cut down by the limits of the spin
    // box would also show here.
    QVERIFY2(widget<QLabel>("webStatus")->text().contains(QString::number(port)),
        qPrintable(widget<QLabel>("webStatus")->text()));

    QWebSocket visitor;
    int replies = 0;
    connect(&visitor, &QWebSocket::textMessageReceived, [&replies] { ++replies; });
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/chat").arg(port)));
    // A browser sends the origin of the page that opens the socket. This visitor is no browser, so
    // the test gives the address such a page would have.
    request.setRawHeader("Origin", QStringLiteral("http://127.0.0.1:%1").arg(port).toLatin1());
    visitor.open(request);
    // Messages sent on a socket that is not yet connected are not delivered, so the first one has
    // to wait.
    QTRY_VERIFY_WITH_TIMEOUT(visitor.state() == QAbstractSocket::ConnectedState, 10000);
    visitor.sendTextMessage(QStringLiteral(R"({"type":"hello"})"));
    visitor.sendTextMessage(QStringLiteral(R"({"type":"say","text":"Hola"})"));
    QTRY_COMPARE_WITH_TIMEOUT(replies, 2, 10000);
    QTRY_VERIFY(widget<ConversationHistoryWidget>("conversationHistory")->isLogLoaded());
    // The greeting brings a message back but is no exchange of the chat. The list therefore has
    // one correspondent, and the messages table just "Hola".
    QTRY_COMPARE(conversationsTable()->rowCount(), 1);
    QVERIFY(conversationsTable()->item(0, 1)->text().startsWith(QStringLiteral("web:")));
    QCOMPARE(sortedColumn(messagesTable(), 1), QStringList({"Hola"}));

    // The button that started the server also stops it, and stopping must let go of the visitors
    // who are still connected.
    widget<QPushButton>("webStartButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(visitor.state(), QAbstractSocket::UnconnectedState, 10000);
}

void TestMainWindowChat::statusBarWarnsWhileTheLogCannotBeWritten()
{
    const XmppTestServer &server = m_server;
    // A service account has no server field to point at the test server, so the override sends it
    // there. The extra certificate authority makes the certificate acceptable without a pin, and
    // the service's domain becomes the one served.
    Qiv::CA::XmppChatbot::setServerOverride(server.host(), server.port());
    Qiv::CA::XmppChatbot::setExtraCaCertificates({server.caCertificate()});
    Qiv::CA::FbChatbot::service().domain = server.domain();

    startWindow();
    auto *warning = widget<QLabel>("conversationLogWarning");
    QVERIFY(warning->isHidden());
    QTest::mouseClick(widget<QRadioButton>("fbChatRadio"), Qt::LeftButton);
    // Just the user name, without a domain: for a service account the domain comes from the
    // service.
    QTest::keyClicks(widget<QLineEdit>("usernameText"), BotUser);
    QTest::keyClicks(widget<QLineEdit>("passwordText"), Password);
    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(status(), Connected, NetworkTimeoutMs);

    // A directory in the log's place: no line can be appended, even by root.
    QVERIFY(QFile::remove(ConversationLog));
    QVERIFY(QDir().mkdir(ConversationLog));
    checkAnswersAndConversations(server); // still answered and shown
    QVERIFY(warning->isVisible());
    QVERIFY(warning->text().contains(QStringLiteral("registro de conversaciones")));

    // The minute timer tries again; the warning goes once both exchanges are written.
    QVERIFY(QDir().rmdir(ConversationLog));
    // Fires the timer's signal by hand instead of waiting for it. The connected code runs before
    // the call returns, so the label can be checked on the next line without a wait.
    QMetaObject::invokeMethod(widget<QTimer>("autosaveTimer"), "timeout");
    QVERIFY(warning->isHidden());
    QFile log(ConversationLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<Conversation::Entry> logged = Conversation::fromLog(log.readAll()).entries();
    // Both exchanges took place while the log could not be written, so finding them here means
    // that they were kept and written afterwards, in their order.
    QCOMPARE(logged.size(), 2);
    QCOMPARE(logged.last().response, QStringLiteral("Ebrimo"));
    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);
}

void TestMainWindowChat::serviceAccountsAnswerFromALocalServer_data()
{
    QTest::addColumn<bool>("gtalk");

    QTest::newRow("Facebook") << false;
    QTest::newRow("Gmail or Google Talk") << true;
}

void TestMainWindowChat::serviceAccountsAnswerFromALocalServer()
{
    QFETCH(bool, gtalk);

    const XmppTestServer &server = m_server;
    Qiv::CA::XmppChatbot::setServerOverride(server.host(), server.port());
    Qiv::CA::XmppChatbot::setExtraCaCertificates({server.caCertificate()});
    // Only the chosen service's domain is served, so logging in to the other one fails.
    const QString unserved = QStringLiteral("unserved.localhost");
    // The unserved name makes a mixed-up choice visible: if one service's button logged in to the
    // other's domain, the connection would fail.
    Qiv::CA::FbChatbot::service().domain = gtalk ? unserved : server.domain();
    Qiv::CA::GTalkChatbot::service().domain = gtalk ? server.domain() : unserved;

    startWindow();
    QTest::mouseClick(
        widget<QRadioButton>(gtalk ? "gtalkChatRadio" : "fbChatRadio"), Qt::LeftButton);
    QVERIFY(!widget<QRadioButton>("xmppChatRadio")->isChecked());
    QTest::keyClicks(widget<QLineEdit>("usernameText"), BotUser);
    QTest::keyClicks(widget<QLineEdit>("passwordText"), Password);
    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(widget<QLabel>("connectionStatusLabel")->text(),
        QStringLiteral("¡Conexión exitosa!"), NetworkTimeoutMs);

    // A second account plays the person who writes to the chatbot.
    checkAnswersAndConversations(server);
    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);
    // Disconnecting on request shows at once, so the label is compared without waiting for the
    // network.
    QCOMPARE(widget<QLabel>("connectionStatusLabel")->text(), QStringLiteral("Desconectado"));
}

void TestMainWindowChat::removedRuleStopsAnsweringOnTheAccount()
{
    QXmppClient person;
    QStringList replies;
    startConnectedWith(person, replies);
    sendToBot(person, m_server, QStringLiteral("Hola"));
    QTRY_COMPARE_WITH_TIMEOUT(replies, QStringList({"Hola!"}), NetworkTimeoutMs);

    // Removed, the rule is silent on the account at once, without teaching anything.
    auto *tree = widget<QTreeView>("categoriesTree");
    // The first child of the first category is the rule that answers "Hola" with "Hola!", as the
    // exchange above has just shown.
    const QModelIndex greetings = tree->model()->index(0, 0);
    // Makes the rule both the current item and the one selected, as a click on it would, so that
    // the remove action has something to work on.
    tree->selectionModel()->setCurrentIndex(
        tree->model()->index(0, 0, greetings), QItemSelectionModel::ClearAndSelect);
    m_answerer->pressInNextBox(QMessageBox::Yes);
    widget<QAction>("actionRemove")->trigger();
    sendToBot(person, m_server, QStringLiteral("Hola"));
    // The second message must still get a reply, just not from the removed rule. Its text is not
    // fixed here, so the test checks that it is not the old one.
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, NetworkTimeoutMs);
    QVERIFY2(replies.last() != QStringLiteral("Hola!"), qPrintable(replies.last()));
    person.disconnectFromServer();
}

// A rule whose reply comes out empty (a condition that is not met, and no other branch):
// a contact gets an evasive reply, and so does the test chat.
void TestMainWindowChat::testChatAnswersAsAContactIsAnswered()
{
    QStringList evasives;
    {
        // Prepares the rules for the window. There is no none.dat in the fresh directory, so the
        // load leaves the built-in rules, which saveAs() then ties to rules.dat. The writer is
        // gone before the window starts.
        Qiv::BE::CoreApp writer;
        QVERIFY(writer.load(QStringLiteral("none.dat")));
        writer.saveAs(QStringLiteral("rules.dat"));
        // The first rule, which answers "Hola", now speaks to Zoe alone. For this contact the
        // condition fails and there is no other branch, so the reply comes out empty.
        writer.rootRule()->child(0)->child(0)->setOutput(
            {QStringLiteral("{si [name] = Zoe} Hola Zoe")});
        QVERIFY(writer.save());
        // The evasive replies are the outputs of the last rule under the root. They are taken from
        // the same rules the window will use, so the test does not repeat their texts.
        evasives = writer.rootRule()->children().last()->output();
    }
    QXmppClient person;
    QStringList replies;
    startConnectedWith(person, replies);
    sendToBot(person, m_server, QStringLiteral("Hola"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, NetworkTimeoutMs);
    // Any of the evasive replies will do, since which of them comes is not fixed.
    QVERIFY2(evasives.contains(replies.first()), qPrintable(replies.first()));

    auto *line = widget<QLineEdit>("testInputText");
    QTest::keyClicks(line, QStringLiteral("Hola"));
    QTest::keyClick(line, Qt::Key_Return);
    const QString transcript
        = widget<TestConversationWidget>("testConversationText")->toPlainText();
    // Takes the last line of the transcript and then all that follows its first ": ". A line
    // "Name: Yes: no" would give "Yes: no", so a reply with a colon of its own stays whole.
    const QString answer
        = transcript.section(QLatin1Char('\n'), -1).section(QStringLiteral(": "), 1);
    QVERIFY2(evasives.contains(answer), qPrintable(transcript));
    person.disconnectFromServer();
}

// The main function creates a QApplication, which the widgets need. The included file holds the
// generated code for the class, which is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindowChat)
#include "tst_mainwindowchat.moc"
