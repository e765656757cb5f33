// Chat channels of any kind beside the chat account: each answers with the facade's rules
// through a virtual user of its own, and tells its state and its error as one value each.
// The channel here is a fake one with no network; the XMPP one is in tst_chatserver.

#include "back-end/chatchannels.h"
#include "back-end/conversation.h"
#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"
#include "chat-adapters/chatbot.h"
#include "chat-adapters/contactinfo.h"
#include "chat-adapters/virtualuser.h"
#include "support/temporaryworkingdirectory.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Qiv::BE::ChatChannels;
using Qiv::BE::Conversation;
using Qiv::BE::CoreApp;
using Qiv::BE::Rule;
using Qiv::CA::Chatbot;

namespace {

const QString Evasive = QStringLiteral("no entiendo");

/// A channel that is no chat network: it logs in at once, and a test makes messages
/// arrive and errors happen.
class FakeChannel : public Chatbot
{
public:
    void connectToServer(const QString &, const QString &, const QString &) override
    {
        setState(Connecting);
        setState(Connected);
        emit connected();
    }
    void disconnectFromServer() override
    {
        const bool wasConnected = state() == Connected;
        setState(Disconnected);
        if (wasConnected)
            emit disconnected();
    }
    QString receive(const QString &from, const QString &text)
    {
        Qiv::CA::ContactInfo contact;
        contact.username = from;
        return virtualUser()->getResponse(text, contact);
    }
    void breakDown(ErrorKind kind, ErrorReason reason) { fail(kind, reason); }
    void enter(State state) { setState(state); }
};

FakeChannel *addFake(ChatChannels &channels)
{
    return static_cast<FakeChannel *>(channels.add(std::make_unique<FakeChannel>()));
}

} // namespace

class TestChatChannels : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void channelsAnswerSideBySideWithTheSameRules();
    void loggedAnswerNamesTheRuleThatGaveIt();
    void removingAChannelEndsItsSession();
    void stateChangesOnceAndNamesItsActivity_data();
    void stateChangesOnceAndNamesItsActivity();
    void failureIsReadableWhenTheStateSaysSo();

private:
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
};

void TestChatChannels::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
}

void TestChatChannels::cleanup()
{
    m_workDir.reset();
}

// Two channels and the chat account at once: the same taught rules answer on each, and
// each channel keeps the exchanges of its own virtual user.
void TestChatChannels::channelsAnswerSideBySideWithTheSameRules()
{
    CoreApp app;
    QVERIFY(app.load(QStringLiteral("rules.dat")));
    FakeChannel *web = addFake(app.channels());
    app.connectToChat(CoreApp::XmppChat, QStringLiteral("not an address"), QStringLiteral("pw"));
    FakeChannel *other = addFake(app.channels());
    QCOMPARE(app.channels().all().size(), 3);
    QSignalSpy entries(&app, &CoreApp::newConversationEntry);

    for (Rule *child : app.rootRule()->children()) {
        if (child->type() == Rule::EvasivesRule)
            child->setOutput({Evasive});
    }
    app.refreshNlpEngine();
    web->connectToServer(QString(), QString(), QString());
    QCOMPARE(web->receive(QStringLiteral("ana"), QStringLiteral("xyzzy")), Evasive);
    QCOMPARE(other->receive(QStringLiteral("ben"), QStringLiteral("plugh")), Evasive);
    QCOMPARE(web->receive(QStringLiteral("ana"), QStringLiteral("again")), Evasive);

    QCOMPARE(entries.size(), 3);
    QCOMPARE(app.channels().conversationsOf(web).entries().size(), 2);
    QCOMPARE(app.channels().conversationsOf(other).entries().size(), 1);
    QCOMPARE(app.channels().conversationsOf(other).entries().first().from, QStringLiteral("ben"));
    QVERIFY(app.chatConversations().entries().isEmpty());
    // The other channels are not the account's: its state and error are its own.
    QCOMPARE(app.chatState(), Chatbot::Failed);
    QCOMPARE(web->state(), Chatbot::Connected);
    QCOMPARE(other->state(), Chatbot::Disconnected);
}

// Every channel's virtual user writes the id of the answering rule into the log, the
// same id before and after the rule is renamed.
void TestChatChannels::loggedAnswerNamesTheRuleThatGaveIt()
{
    CoreApp app;
    QVERIFY(app.load(QStringLiteral("rules.dat")));
    FakeChannel *web = addFake(app.channels());
    app.refreshNlpEngine();
    Rule *hola = app.rootRule()->child(0)->child(0);
    QVERIFY(hola->id() != 0);
    web->receive(QStringLiteral("ana"), QStringLiteral("Hola"));
    hola->setInput({QStringLiteral("Buen día, amigo")});
    app.refreshNlpEngine();
    FakeChannel *later = addFake(app.channels());
    later->receive(QStringLiteral("ben"), QStringLiteral("Buen día, amigo"));
    web->receive(QStringLiteral("ana"), QStringLiteral("xyzzy"));

    QFile log(app.conversationLog().fileName());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<Conversation::Entry> logged = Conversation::fromLog(log.readAll()).entries();
    QCOMPARE(logged.size(), 3);
    QCOMPARE(logged.at(0).ruleId, hola->id());
    QCOMPARE(logged.at(1).ruleId, hola->id());
    QVERIFY(!logged.at(2).match);
    QCOMPARE(logged.at(2).ruleId, 0u);
}

void TestChatChannels::removingAChannelEndsItsSession()
{
    CoreApp app;
    ChatChannels &channels = app.channels();
    QPointer<FakeChannel> first = addFake(channels);
    QPointer<FakeChannel> second = addFake(channels);
    first->connectToServer(QString(), QString(), QString());
    QSignalSpy disconnected(first.data(), &Chatbot::disconnected);

    channels.remove(first);
    QCOMPARE(disconnected.size(), 1);
    QVERIFY(first.isNull());
    QCOMPARE(channels.all(), QList<Chatbot *>({second.data()}));
    QVERIFY(channels.conversationsOf(first).entries().isEmpty());

    FakeChannel stranger;
    channels.remove(&stranger);
    QCOMPARE(channels.all().size(), 1);
    channels.removeAll();
    QVERIFY(second.isNull());
}

void TestChatChannels::stateChangesOnceAndNamesItsActivity_data()
{
    QTest::addColumn<Chatbot::State>("state");
    QTest::addColumn<bool>("active");
    QTest::newRow("disconnected") << Chatbot::Disconnected << false;
    QTest::newRow("connecting") << Chatbot::Connecting << true;
    QTest::newRow("connected") << Chatbot::Connected << true;
    QTest::newRow("waiting to retry") << Chatbot::WaitingToRetry << true;
    QTest::newRow("reconnecting") << Chatbot::Reconnecting << true;
    QTest::newRow("failed") << Chatbot::Failed << false;
}

void TestChatChannels::stateChangesOnceAndNamesItsActivity()
{
    QFETCH(Chatbot::State, state);
    QFETCH(bool, active);
    FakeChannel channel;
    QSignalSpy changes(&channel, &Chatbot::stateChanged);
    channel.enter(state);
    channel.enter(state);
    QCOMPARE(changes.size(), state == Chatbot::Disconnected ? 0 : 1);
    QCOMPARE(channel.property("state").value<Chatbot::State>(), state);
    QCOMPARE(channel.isActive(), active);
}

// A watcher of the state finds the error already in place when the state turns Failed.
void TestChatChannels::failureIsReadableWhenTheStateSaysSo()
{
    FakeChannel channel;
    Chatbot::ErrorReason seenWithState = Chatbot::UnknownReason;
    connect(&channel, &Chatbot::stateChanged, this, [&](Chatbot::State state) {
        if (state == Chatbot::Failed)
            seenWithState = channel.lastError().reason;
    });
    QSignalSpy errors(&channel, &Chatbot::error);
    channel.breakDown(Chatbot::KeepAliveError, Chatbot::NoAnswer);

    QCOMPARE(seenWithState, Chatbot::NoAnswer);
    QCOMPARE(errors.size(), 1);
    const Chatbot::Error error = errors.first().first().value<Chatbot::Error>();
    QCOMPARE(int(error.kind), 1);
    QCOMPARE(error.reason, Chatbot::NoAnswer);
    QCOMPARE(error.text, Chatbot::reasonText(Chatbot::NoAnswer));
    QVERIFY(!error.text.isEmpty());
    QCOMPARE(channel.state(), Chatbot::Failed);
}

QTEST_MAIN(TestChatChannels)
#include "tst_chatchannels.moc"
