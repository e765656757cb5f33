/*
 * Checks test conversations at two levels: the text file that stores them and their replay against
 * a taught engine. The file tests pass lists of named conversations through write, read and parse,
 * and compare either the whole result or the kind and line of the refusal. The replay tests teach
 * a small set of rules to a Bot, hand the conversations to runTestConversations and look at the
 * failures it returns. Each replay test makes its temporary working directory before the Bot,
 * whose constructor loads a rules file by a relative name.
 */
#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"
#include "back-end/testconversationfile.h"
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"
#include "support/ruletexts.h"
#include "support/temporaryworkingdirectory.h"

#include <QFile>
#include <QtTest>

using Qiv::BE::CoreApp;
using Qiv::BE::TestConversation;
using Qiv::BE::TestConversationFile;
using Qiv::Test::TemporaryWorkingDirectory;

Q_DECLARE_METATYPE(TestConversationFile::Error::Kind)

namespace {

/// The AIML engine taught one category of `rules` ("input | variant => output | output")
/// and the built-in evasive replies.
class Bot
{
public:
    // The rules are loaded before teach is called, since teach works on the rule tree under
    // rootRule. The file name is relative, so it is looked up in the current folder.
    explicit Bot(const QStringList &rules)
        : app(new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer))
    {
        app.load(QStringLiteral("no-such-rules.dat"));
        teach(rules);
    }
    // The rule tree is changed first and the engine refreshed after it. Without the refresh the
    // next answers could still come from the rules taught before.
    void teach(const QStringList &rules)
    {
        Qiv::Test::replaceCategories(app.rootRule(), QStringLiteral("Shop"), rules);
        app.refreshNlpEngine();
    }
    // value(0) gives an empty string when there are no evasive replies, where an index would
    // assert.
    QString evasive() const { return evasives().value(0); }
    // Relies on the evasive replies being the second child of the root, so a change in the order
    // of the root's children breaks it.
    QStringList evasives() const { return app.rootRule()->child(1)->output(); }

    CoreApp app;
};

TestConversation conversation(const QString &name, const QList<TestConversation::Step> &steps)
{
    return {name, steps};
}

} // namespace

class TestTestConversation : public QObject
{
    Q_OBJECT

private slots:
    void fileRoundTrip();
    void fileRefusesWhatItCannotRead_data();
    void fileRefusesWhatItCannotRead();
    void fileIsReadAsAPersonWritesIt();
    void missingFileHoldsNoTest();
    void savedConversationPassesThenFailsAfterAChange();
    void expectationsByRuleAndByEvasiveReply();
    void eachTestStartsAfreshAndKeepsItsOwnMemory();
};

void TestTestConversation::fileRoundTrip()
{
    // Between them the tests cover a step expecting a text, one expecting a rule, one expecting an
    // evasive reply, one expecting nothing, and a test without steps. The first answer holds a
    // backslash and a line break, which need escaping in a format of one line per step.
    const QList<TestConversation> tests {
        conversation(QStringLiteral("Greetings"),
            {{QStringLiteral("Hello"), QStringLiteral("Hi! \\o/\nHow are you?"), {}},
                {QStringLiteral("Joke"), {}, QStringLiteral("joke")},
                {QStringLiteral("¿Qué tal?"), {}, TestConversation::EvasiveReplies}}),
        conversation(QStringLiteral("Empty"), {}),
        conversation(QStringLiteral("No answer kept"), {{QStringLiteral("x"), {}, {}}})};
    TemporaryWorkingDirectory folder;
    QVERIFY(folder.isValid());
    TestConversationFile::Error error;
    const QString path = TestConversationFile::beside(folder.filePath(QStringLiteral("rules.dat")));
    QCOMPARE(path, folder.filePath(QStringLiteral("test_conversations.txt")));
    QVERIFY2(TestConversationFile::write(path, tests, &error), qPrintable(error.text));
    QList<TestConversation> read;
    QVERIFY2(TestConversationFile::read(path, &read, &error), qPrintable(error.text));
    // Compares names, steps and order at once, so an empty test or a step without expectation that
    // got lost on the way would show here.
    QCOMPARE(read, tests);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith("# "));
    // In the file the backslash is doubled and the line break becomes a backslash and an n, so the
    // answer stays on a single line after its mark.
    QVERIFY(text.contains("> Hello\n< Hi! \\\\o/\\nHow are you?\n"));
}

void TestTestConversation::fileRefusesWhatItCannotRead_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");

    QTest::newRow("unknown mark") << QByteArray("test a\n> hi\n? what\n") << 3;
    QTest::newRow("step before any test") << QByteArray("# c\n> hi\n") << 2;
    QTest::newRow("expectation without input") << QByteArray("test a\n< hi\n") << 2;
    QTest::newRow("two expectations") << QByteArray("test a\n> hi\n< a\n= b\n") << 4;
    QTest::newRow("stray backslash") << QByteArray("test a\n> hi\\t\n") << 2;
    QTest::newRow("too many steps")
        << QByteArray("test a\n") + QByteArray("> x\n").repeated(TestConversationFile::MaxSteps + 1)
        << TestConversationFile::MaxSteps + 2;
}

void TestTestConversation::fileRefusesWhatItCannotRead()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QList<TestConversation> read {conversation(QStringLiteral("stale"), {})};
    TestConversationFile::Error error;
    QVERIFY(!TestConversationFile::parse(text, &read, &error));
    QCOMPARE(error.kind, TestConversationFile::Error::BadLine);
    QCOMPARE(error.line, line);
    // The text shown to the user has to name the line too, not just the error's line field.
    QVERIFY(error.text.contains(QString::number(line)));
}

void TestTestConversation::fileIsReadAsAPersonWritesIt()
{
    // Mixes both kinds of line ending, blank lines, a line of spaces, a comment inside a test and
    // extra spaces around the name. None of these may end the test or leave a trace in its name or
    // steps.
    const QByteArray text
        = "# my tests\r\n\r\ntest  Shop  \r\n> price\r\n  \n# later\n> bye\n= bye\n";
    QList<TestConversation> read;
    TestConversationFile::Error error;
    QVERIFY2(TestConversationFile::parse(text, &read, &error), qPrintable(error.text));
    QCOMPARE(read,
        QList<TestConversation>({conversation(QStringLiteral("Shop"),
            {{QStringLiteral("price"), {}, {}},
                {QStringLiteral("bye"), {}, QStringLiteral("bye")}})}));
}

void TestTestConversation::missingFileHoldsNoTest()
{
    TemporaryWorkingDirectory folder;
    // Starts with an old entry, to show that reading a missing file empties the list instead of
    // leaving it as it was.
    QList<TestConversation> read {conversation(QStringLiteral("stale"), {})};
    TestConversationFile::Error error;
    QVERIFY(TestConversationFile::read(folder.filePath(QStringLiteral("none.txt")), &read, &error));
    QVERIFY(read.isEmpty());
    // The folder exists but cannot be read as a file, which is an error, unlike a path where
    // nothing exists.
    QVERIFY(!TestConversationFile::read(folder.path(), &read, &error));
    QCOMPARE(error.kind, TestConversationFile::Error::Unreadable);
}

void TestTestConversation::savedConversationPassesThenFailsAfterAChange()
{
    TemporaryWorkingDirectory folder;
    Bot bot({QStringLiteral("price | how much => Ten euros"), QStringLiteral("bye => Goodbye")});
    // The inputs differ from the taught ones in case and punctuation, and the first uses the
    // second variant of its rule. They have to match all the same.
    const QList<TestConversation> tests {conversation(QStringLiteral("Shop"),
        {{QStringLiteral("How much?"), QStringLiteral("Ten euros"), {}},
            {QStringLiteral("BYE!"), QStringLiteral("Goodbye"), {}}})};
    QVERIFY(bot.app.runTestConversations(tests).isEmpty());

    // Both steps would now fail: "how much" is no longer taught and "bye" has another answer. Only
    // step 0, counted from zero, is to be reported.
    bot.teach({QStringLiteral("price => Ten euros"), QStringLiteral("bye => See you")});
    const auto failures = bot.app.runTestConversations(tests);
    // The first failing step of a test is its only failure.
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.first().testName, QStringLiteral("Shop"));
    QCOMPARE(failures.first().step, 0);
    QCOMPARE(failures.first().input, QStringLiteral("How much?"));
    // Any of the evasive replies may come.
    QVERIFY(bot.evasives().contains(failures.first().answer));
    // The message has to quote the expected text and say that the answer was an evasive one.
    const QString message = failures.first().message();
    QVERIFY2(message.contains(QStringLiteral("\"Ten euros\"")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("evasive")), qPrintable(message));
}

void TestTestConversation::expectationsByRuleAndByEvasiveReply()
{
    TemporaryWorkingDirectory folder;
    // "joke" has three outputs, so its answer can't be foreseen as text; expecting the rule
    // accepts whichever of them comes.
    Bot bot({QStringLiteral("joke => One | Two | Three"), QStringLiteral("hi => Hello")});
    const QList<TestConversation> tests {
        conversation(
            QStringLiteral("random"), {{QStringLiteral("joke"), {}, QStringLiteral("joke")}}),
        conversation(
            QStringLiteral("wrong rule"), {{QStringLiteral("hi"), {}, QStringLiteral("joke")}}),
        conversation(QStringLiteral("evasive by rule"),
            {{QStringLiteral("zzz"), {}, TestConversation::EvasiveReplies}}),
        conversation(
            QStringLiteral("evasive by text"), {{QStringLiteral("zzz"), bot.evasive(), {}}}),
        conversation(QStringLiteral("rule, not evasive"),
            {{QStringLiteral("hi"), {}, TestConversation::EvasiveReplies}})};
    const auto failures = bot.app.runTestConversations(tests);
    QStringList failed;
    for (const auto &failure : failures)
        failed << failure.testName;
    // Compares the whole list, so it also proves that the other three tests passed and that
    // failures keep the order of the tests.
    QCOMPARE(
        failed, QStringList({QStringLiteral("wrong rule"), QStringLiteral("rule, not evasive")}));
    QCOMPARE(failures.first().answeredBy, QStringLiteral("rule \"hi\""));
}

void TestTestConversation::eachTestStartsAfreshAndKeepsItsOwnMemory()
{
    TemporaryWorkingDirectory folder;
    Bot bot({QStringLiteral("my name is [name] => Hi [name]"),
        QStringLiteral("who am i => You are [name]")});
    CoreApp::MatchList matches;
    // Gives the bot's own conversation a name before the tests run, so that the last check can
    // tell whether they changed it.
    bot.app.getResponse(QStringLiteral("my name is Ana"), matches);
    // The first test stores Bob and reads it back within the same test. The second asks without
    // giving a name and must fail, as the memory of the first is not carried over.
    const QList<TestConversation> tests {
        conversation(QStringLiteral("remembers"),
            {{QStringLiteral("my name is Bob"), QStringLiteral("Hi Bob"), {}},
                {QStringLiteral("who am i"), QStringLiteral("You are Bob"), {}}}),
        conversation(QStringLiteral("forgot"),
            {{QStringLiteral("who am i"), QStringLiteral("You are Bob"), {}}})};
    const auto failures = bot.app.runTestConversations(tests);
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.first().testName, QStringLiteral("forgot"));
    // The test chat's own conversation is left as it was.
    QCOMPARE(
        bot.app.getResponse(QStringLiteral("who am i"), matches), QStringLiteral("You are Ana"));
}

QTEST_GUILESS_MAIN(TestTestConversation)
#include "tst_testconversation.moc"
