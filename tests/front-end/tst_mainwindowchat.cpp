#include "back-end/conversation.h"
#include "back-end/coreapp.h"
#include "chat-adapters/fbchatbot.h"
#include "chat-adapters/gtalkchatbot.h"
#include "front-end/conversationhistorywidget.h"
#include "front-end/mainwindow.h"
#include "mainwindowtestaccess.h"
#include "support/modalanswerer.h"
#include "chat-adapters/xmppchatbot.h"
#include "support/xmpptestserver.h"
#include "support/temporaryworkingdirectory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <QXmppClient.h>
#include <QXmppConfiguration.h>
#include <QXmppMessage.h>

#include <memory>

using Qiv::BE::Conversation;
using Qiv::FE::MainWindow;
using Qiv::FE::MainWindowTestAccess;

namespace {

const QString ConversationLog = QStringLiteral("chat_conversations.log");
const QString BotUser = QStringLiteral("bot");
const QString FriendUser = QStringLiteral("ana");
const QString Password = QStringLiteral("s3cret-pass");
constexpr int NetworkTimeoutMs = 20000;

// The texts of one column, in a fixed order: the history tables sort themselves.
QStringList sortedColumn(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        texts << table->item(row, column)->text();
    }
    texts.sort();
    return texts;
}

} // namespace

/// The Connect tab's state machine, driven by the facade's signals, and the
/// Conversations tab filled from the log at start-up and by each new exchange.
class TestMainWindowChat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyUserNameIsRefused();
    void connectionStates_data();
    void connectionStates();
    void conversationsTabShowsTheLogAndEachNewExchange();
    void statusBarWarnsWhileTheLogCannotBeWritten();
    void answersChatMessagesFromALocalServer_data();
    void answersChatMessagesFromALocalServer();

private:
    void startWindow();
    void useSilentServer();
    template<class T> T *widget(const char *name) const;
    void perform(const QString &step);
    QTableWidget *historyTable(int columns) const;
    QTableWidget *conversationsTable() const;
    QTableWidget *messagesTable() const;

    QTranslator m_translator;
    // Takes the chatbot's connection attempts and never answers, so a connection stays
    // pending until the test itself reports its outcome through the facade.
    QTcpServer m_silentServer;
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<ModalAnswerer> m_answerer;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowChat::initTestCase()
{
    QVERIFY(m_translator.load(QStringLiteral(":/strings/strings_es")));
    QApplication::installTranslator(&m_translator);
    QVERIFY(m_silentServer.listen(QHostAddress::LocalHost));
    useSilentServer();
}

void TestMainWindowChat::useSilentServer()
{
    Qiv::CA::XmppChatbot::setServerOverride(
        QStringLiteral("127.0.0.1"), m_silentServer.serverPort());
    Qiv::CA::XmppChatbot::setExtraCaCertificates({});
    Qiv::CA::FbChatbot::setDomain(Qiv::CA::FbChatbot::defaultDomain());
    Qiv::CA::GTalkChatbot::setDomain(Qiv::CA::GTalkChatbot::defaultDomain());
}

void TestMainWindowChat::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    m_answerer = std::make_unique<ModalAnswerer>();
    useSilentServer();
}

void TestMainWindowChat::cleanup()
{
    m_window.reset();
    m_answerer.reset();
    m_workDir.reset();
}

void TestMainWindowChat::startWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

template<class T> T *TestMainWindowChat::widget(const char *name) const
{
    T *found = m_window->findChild<T *>(QLatin1String(name));
    Q_ASSERT_X(found, "widget", name);
    return found;
}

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

void TestMainWindowChat::perform(const QString &step)
{
    Qiv::BE::CoreApp *coreApp = MainWindowTestAccess::coreApp(m_window.get());
    if (step == QLatin1String("user")) {
        QTest::keyClicks(widget<QLineEdit>("usernameText"), QStringLiteral("ana"));
        QTest::keyClicks(widget<QLineEdit>("passwordText"), QStringLiteral("secret"));
    } else if (step == QLatin1String("click")) {
        QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);
    } else if (step == QLatin1String("enter")) {
        QTest::keyClick(widget<QLineEdit>("passwordText"), Qt::Key_Return);
    } else if (step == QLatin1String("connected")) {
        emit coreApp->connected();
    } else if (step == QLatin1String("error 3")) {
        emit coreApp->connectionError(3);
    } else if (step == QLatin1String("refusing server")) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        Qiv::CA::XmppChatbot::setServerOverride(QStringLiteral("127.0.0.1"), port);
    } else if (step == QLatin1String("await real error")) {
        QTRY_VERIFY(widget<QLabel>("connectionStatusLabel")
                        ->text()
                        .startsWith(QStringLiteral("Error en la conexión #")));
    } else if (step == QLatin1String("disconnected")) {
        emit coreApp->disconnected();
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

void TestMainWindowChat::emptyUserNameIsRefused()
{
    startWindow();
    widget<QLineEdit>("passwordText")->setFocus();
    m_answerer->pressInNextBox(QMessageBox::Ok);

    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);

    QCOMPARE(m_answerer->seen().count(), 1);
    QCOMPARE(m_answerer->seen().first().icon, QMessageBox::Critical);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Nombre de usuario inválido"));
    QCOMPARE(
        m_answerer->seen().first().text, QStringLiteral("Por favor ingrese un nombre de usuario"));
    QCOMPARE(m_window->focusWidget(), widget<QLineEdit>("usernameText"));
    QCOMPARE(widget<QLabel>("connectionStatusLabel")->text(), QStringLiteral("Desconectado"));
    QCOMPARE(widget<QPushButton>("connectButton")->text(), QStringLiteral("Conectar"));
    QVERIFY(widget<QProgressBar>("connectionProgressBar")->isHidden());
}

void TestMainWindowChat::connectionStates_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("statusStyle");
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<bool>("fieldsEnabled");
    QTest::addColumn<bool>("busy");

    const QString connecting = QStringLiteral("Conectando...");
    const QString disconnected = QStringLiteral("Desconectado");
    const QString error = QStringLiteral("Error en la conexión #3");
    const QString connect = QStringLiteral("Conectar");
    const QString disconnect = QStringLiteral("Desconectar");

    QTest::newRow("connecting") << QStringList({"user", "click"}) << connecting << QString()
                                << disconnect << false << true;
    QTest::newRow("enter in the password field")
        << QStringList({"user", "enter"}) << connecting << QString() << disconnect << false << true;
    QTest::newRow("connected") << QStringList({"user", "click", "connected"})
                               << QStringLiteral("Conexión exitosa!")
                               << QStringLiteral("color:green") << disconnect << false << false;
    QTest::newRow("error with its code") << QStringList({"user", "click", "error 3"}) << error
                                         << QStringLiteral("color:red") << connect << true << false;
    QTest::newRow("error stays after the disconnection")
        << QStringList({"user", "click", "error 3", "disconnected"}) << error
        << QStringLiteral("color:red") << connect << true << false;
    QTest::newRow("new attempt after an error")
        << QStringList(
               {"refusing server", "user", "click", "await real error", "disconnected", "click"})
        << connecting << QString() << disconnect << false << true;
    QTest::newRow("disconnect while connecting")
        << QStringList({"user", "click", "click"}) << disconnected << QString() << connect << true
        << false;
    QTest::newRow("connection lost") << QStringList({"user", "click", "connected", "disconnected"})
                                     << disconnected << QString() << connect << true << false;
}

void TestMainWindowChat::connectionStates()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, status);
    QFETCH(QString, statusStyle);
    QFETCH(QString, buttonText);
    QFETCH(bool, fieldsEnabled);
    QFETCH(bool, busy);

    startWindow();
    for (const QString &step : steps) {
        perform(step);
    }

    auto *statusLabel = widget<QLabel>("connectionStatusLabel");
    QCOMPARE(statusLabel->text(), status);
    QCOMPARE(statusLabel->styleSheet(), statusStyle);
    QCOMPARE(widget<QPushButton>("connectButton")->text(), buttonText);
    QCOMPARE(!widget<QProgressBar>("connectionProgressBar")->isHidden(), busy);
    for (const char *name : {"usernameText", "passwordText"}) {
        QCOMPARE(widget<QWidget>(name)->isEnabled(), fieldsEnabled);
    }
    for (const char *name : {"fbChatRadio", "gtalkChatRadio"}) {
        QCOMPARE(widget<QWidget>(name)->isEnabled(), fieldsEnabled);
    }
    QCOMPARE(widget<QLineEdit>("usernameText")->text(), QStringLiteral("ana"));
    QCOMPARE(m_answerer->seen().count(), 0);
}

void TestMainWindowChat::conversationsTabShowsTheLogAndEachNewExchange()
{
    const QDateTime morning(QDate(2026, 3, 14), QTime(9, 30, 0));
    {
        QFile log(ConversationLog);
        QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Text));
        const Conversation::Entry first(morning, QStringLiteral("ana@localhost"),
            QStringLiteral("bot"), QStringLiteral("Hola"), QStringLiteral("Hola!"), true);
        const Conversation::Entry second(morning.addSecs(60), QStringLiteral("ana@localhost"),
            QStringLiteral("bot"), QStringLiteral("zzz"), QStringLiteral("Perdon, no entiendo"),
            false);
        log.write((first.toString() + '\n' + second.toString() + '\n').toUtf8());
    }

    startWindow();

    // The log is read on a thread of its own.
    const auto *history = widget<ConversationHistoryWidget>("conversationHistory");
    QTRY_VERIFY(history->isLogLoaded());
    QCOMPARE(conversationsTable()->rowCount(), 1);
    QCOMPARE(sortedColumn(messagesTable(), 1), QStringList({"Hola", "zzz"}));

    emit MainWindowTestAccess::coreApp(m_window.get())
        ->newConversationEntry(Conversation::Entry(morning.addSecs(120),
            QStringLiteral("ana@localhost"), QStringLiteral("bot"), QStringLiteral("Buenas"),
            QStringLiteral("Buenas, Como estas?"), true));

    QCOMPARE(conversationsTable()->rowCount(), 1);
    QCOMPARE(sortedColumn(messagesTable(), 1), QStringList({"Buenas", "Hola", "zzz"}));
}

void TestMainWindowChat::statusBarWarnsWhileTheLogCannotBeWritten()
{
    startWindow();
    auto *warning = widget<QLabel>("conversationLogWarning");
    QVERIFY(warning->isHidden());

    // A directory in the log's place: no line can be appended, even by root.
    QVERIFY(QDir().mkdir(ConversationLog));
    Qiv::BE::ConversationLog &log
        = MainWindowTestAccess::coreApp(m_window.get())->conversationLog();
    const Conversation::Entry entry(QDateTime::currentDateTime(), QStringLiteral("ana@localhost"),
        QStringLiteral("Default"), QStringLiteral("Hola"), QStringLiteral("Hola!"), true);
    QVERIFY(!log.append(entry.toString()));
    QVERIFY(warning->isVisible());
    QVERIFY(warning->text().contains(QStringLiteral("registro de conversaciones")));

    // The minute timer tries again; the warning goes once the line is written.
    QVERIFY(QDir().rmdir(ConversationLog));
    QMetaObject::invokeMethod(widget<QTimer>("autosaveTimer"), "timeout");
    QVERIFY(warning->isHidden());
    QFile written(ConversationLog);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), entry.toString().toUtf8() + '\n');
}

void TestMainWindowChat::answersChatMessagesFromALocalServer_data()
{
    QTest::addColumn<bool>("gtalk");

    QTest::newRow("Facebook") << false;
    QTest::newRow("Gmail or Google Talk") << true;
}

void TestMainWindowChat::answersChatMessagesFromALocalServer()
{
    QFETCH(bool, gtalk);

    XmppTestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QVERIFY2(server.addAccount(BotUser, Password), qPrintable(server.errorString()));
    QVERIFY2(server.addAccount(FriendUser, Password), qPrintable(server.errorString()));
    Qiv::CA::XmppChatbot::setServerOverride(server.host(), server.port());
    Qiv::CA::XmppChatbot::setExtraCaCertificates({server.caCertificate()});
    // Only the chosen service's domain is served, so logging in to the other one fails.
    const QString unserved = QStringLiteral("unserved.localhost");
    Qiv::CA::FbChatbot::setDomain(gtalk ? unserved : server.domain());
    Qiv::CA::GTalkChatbot::setDomain(gtalk ? server.domain() : unserved);
    const auto restoreSilentServer = qScopeGuard([this] { useSilentServer(); });

    startWindow();
    if (gtalk) {
        QTest::mouseClick(widget<QRadioButton>("gtalkChatRadio"), Qt::LeftButton);
        QVERIFY(!widget<QRadioButton>("fbChatRadio")->isChecked());
    }
    QTest::keyClicks(widget<QLineEdit>("usernameText"), BotUser);
    QTest::keyClicks(widget<QLineEdit>("passwordText"), Password);
    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(widget<QLabel>("connectionStatusLabel")->text(),
        QStringLiteral("Conexión exitosa!"), NetworkTimeoutMs);

    // A second account plays the person who writes to the chatbot.
    QXmppClient person;
    QStringList replies;
    connect(&person, &QXmppClient::messageReceived, this, [&replies](const QXmppMessage &m) {
        if (m.type() == QXmppMessage::Chat && !m.body().isEmpty()) {
            replies << m.body();
        }
    });
    QSignalSpy personConnected(&person, &QXmppClient::connected);
    person.connectToServer(server.clientConfiguration(FriendUser, Password));
    QVERIFY(personConnected.wait(NetworkTimeoutMs));

    const QString bot = BotUser + QLatin1Char('@') + server.domain();
    for (const QString &body : {QStringLiteral("Hola"), QStringLiteral("Como te llamas?")}) {
        QXmppMessage message(QString(), bot, body);
        message.setType(QXmppMessage::Chat);
        person.sendPacket(message);
    }

    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, NetworkTimeoutMs);
    QCOMPARE(replies, QStringList({"Hola!", "Ebrimo"}));
    QCOMPARE(conversationsTable()->rowCount(), 1);
    QCOMPARE(conversationsTable()->item(0, 1)->text(), FriendUser);
    QCOMPARE(sortedColumn(messagesTable(), 1), QStringList({"Como te llamas?", "Hola"}));
    QCOMPARE(sortedColumn(messagesTable(), 2), QStringList({"Ebrimo", "Hola!"}));

    person.disconnectFromServer();
    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);
    QCOMPARE(widget<QLabel>("connectionStatusLabel")->text(), QStringLiteral("Desconectado"));
}

QTEST_MAIN(TestMainWindowChat)
#include "tst_mainwindowchat.moc"
