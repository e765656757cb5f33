// The facade's chat side without a server: creating, reusing and replacing chatbots and
// relaying their errors. Answering through a live connection is in tst_chatserver.

#include "back-end/coreapp.h"
#include "back-end/defaultvirtualuser.h"
#include "chat-adapters/xmppchatbot.h"
#include "support/signalarguments.h"
#include "support/temporaryworkingdirectory.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using Qiv::BE::CoreApp;
using Qiv::BE::DefaultVirtualUser;
using Qiv::CA::Chatbot;
using Qiv::CA::XmppChatbot;

namespace {

// Adds one exchange to the log as if an earlier session had written it, so a test can check
// whether a new facade picks it up. The QVERIFY here returns from this helper only: a failed open
// marks the test as failed, but the calling test function runs on.
void appendLogLine(const QString &msg)
{
    QFile log(DefaultVirtualUser::logFileName());
    // Append keeps what earlier calls wrote, so two calls leave two lines, and it creates the file
    // if there is none.
    QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Append));
    log.write(QStringLiteral("01-02-12 10:00:00 ana -> Default: %1 +--> ok\n").arg(msg).toUtf8());
}

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test function, and
// around each row of a data-driven one. Log files and other leftovers therefore don't pass from
// one row to the next.
class TestCoreAppChat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void disconnectingBeforeAnyChatbotDoesNothing();
    void earlierExchangesStayInTheLog();
    void switchingNetworksNeverReadsTheLog();
    void chatbotErrorsAreRelayed_data();
    void chatbotErrorsAreRelayed();
    void unknownNetworkConnectsNothing();

private:
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    QTcpServer m_closed;
};

void TestCoreAppChat::initTestCase()
{
    // Nothing listens behind this port once it is closed: connecting fails at once and
    // never leaves the machine.
    QVERIFY(m_closed.listen(QHostAddress::LocalHost, 0));
    // Port 0 above lets the system pick a free port. It has to be read before close(), because a
    // closed server reports port 0.
    const quint16 port = m_closed.serverPort();
    m_closed.close();
    // The override is set through the class, not on one chatbot, so this single call covers the
    // chatbots the facade creates internally later on.
    XmppChatbot::setServerOverride(QStringLiteral("127.0.0.1"), port);
}

void TestCoreAppChat::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
}

void TestCoreAppChat::cleanup()
{
    m_workDir.reset();
}

void TestCoreAppChat::disconnectingBeforeAnyChatbotDoesNothing()
{
    CoreApp app;
    QSignalSpy disconnected(&app, &CoreApp::disconnected);
    app.disconnectFromChat();
    QCOMPARE(disconnected.size(), 0);
    QVERIFY(!QFile::exists(DefaultVirtualUser::logFileName()));
}

// A long log would fill the memory; the history reads it from the file instead.
void TestCoreAppChat::earlierExchangesStayInTheLog()
{
    appendLogLine(QStringLiteral("uno"));
    appendLogLine(QStringLiteral("dos"));
    CoreApp app;
    QVERIFY(app.chatConversations().entries().isEmpty());
    // Compares addresses, not contents: both calls must return the same object.
    QCOMPARE(&app.chatConversations(), &app.chatConversations());
    QCOMPARE(app.conversationLog().fileName(), DefaultVirtualUser::logFileName());
}

// Each new virtual user (another network) starts with no entries of its own.
void TestCoreAppChat::switchingNetworksNeverReadsTheLog()
{
    appendLogLine(QStringLiteral("uno"));
    CoreApp app;
    // The order covers a change of network (FbChat to GTalkChat), the same network twice in a row,
    // and a return to the first one. The logged "uno" must not show up after any of them.
    for (CoreApp::ChatType type :
        {CoreApp::FbChat, CoreApp::GTalkChat, CoreApp::GTalkChat, CoreApp::FbChat}) {
        app.connectToChat(type, QStringLiteral("bot"), QStringLiteral("pw"));
        QCOMPARE(app.chatConversations().entries().size(), 0);
    }
}

void TestCoreAppChat::chatbotErrorsAreRelayed_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("code");
    QTest::addColumn<Qiv::CA::Chatbot::ErrorReason>("reason");
    QTest::newRow("facebook") << int(CoreApp::FbChat) << "bot" << 0
                              << Qiv::CA::Chatbot::ServerUnreachable;
    QTest::newRow("google talk") << int(CoreApp::GTalkChat) << "bot" << 0
                                 << Qiv::CA::Chatbot::ServerUnreachable;
    QTest::newRow("xmpp account") << int(CoreApp::XmppChat) << "bot@localhost" << 0
                                  << Qiv::CA::Chatbot::ServerUnreachable;
    // The same "bot" that the two named networks accept is refused here, since a plain XMPP
    // account needs a domain, as in "bot@localhost".
    QTest::newRow("xmpp account, invalid address")
        << int(CoreApp::XmppChat) << "bot" << 3 << Qiv::CA::Chatbot::InvalidAddress;
}

void TestCoreAppChat::chatbotErrorsAreRelayed()
{
    QFETCH(int, type);
    QFETCH(QString, user);
    QFETCH(int, code);
    QFETCH(Qiv::CA::Chatbot::ErrorReason, reason);
    CoreApp app;
    app.chatConversations();
    QSignalSpy errors(&app, &CoreApp::connectionError);
    QSignalSpy states(&app, &CoreApp::chatStateChanged);
    app.connectToChat(CoreApp::ChatType(type), user, QStringLiteral("pw"));
    // The error may already be emitted inside connectToChat(). wait() only notices emissions that
    // come after it starts, so the spy is checked first to avoid a needless timeout.
    QVERIFY(!errors.isEmpty() || errors.wait(5000));
    const Chatbot::Error error = errors.first().first().value<Chatbot::Error>();
    QCOMPARE(int(error.kind), code);
    QCOMPARE(error.reason, reason);
    // The facade reads the account's channel: no copy of its state to fall behind.
    QCOMPARE(app.chatState(), Chatbot::Failed);
    QCOMPARE(app.chatError().reason, reason);
    QCOMPARE(app.chatError().text, error.text);
    // The whole sequence of states is compared. A bad address goes straight to Failed without ever
    // reaching Connecting, while an unreachable server passes through Connecting first.
    const QList<Chatbot::State> seen = firstArguments<Chatbot::State>(states);
    if (reason == Chatbot::InvalidAddress)
        QCOMPARE(seen, QList<Chatbot::State>({Chatbot::Failed}));
    else
        QCOMPARE(seen, QList<Chatbot::State>({Chatbot::Connecting, Chatbot::Failed}));
}

void TestCoreAppChat::unknownNetworkConnectsNothing()
{
    appendLogLine(QStringLiteral("uno"));
    CoreApp app;
    QSignalSpy errors(&app, &CoreApp::connectionError);
    // 7 lies outside the chat types used in this test. The call must leave the state at
    // Disconnected rather than Failed.
    app.connectToChat(CoreApp::ChatType(7), QStringLiteral("bot"), QStringLiteral("pw"));
    // Errors can arrive later through the event loop, so it runs for half a second before the
    // count is taken.
    QTest::qWait(500);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(app.chatState(), Chatbot::Disconnected);
    QCOMPARE(app.chatConversations().entries().size(), 0);
}

QTEST_MAIN(TestCoreAppChat)
#include "tst_coreappchat.moc"
