/*
 * Evaluates templates without the parser class around them, against stages wired up by a fixture.
 * One test supplies the wildcard captures by hand and calls evaluate on a parsed template, while
 * the others call answer, which matches the input against the graph first. State is kept in the
 * fixture's environment and conversation memory, not in the Evaluation, so the tests look there
 * for variables, histories, the trace and what is left after a request.
 */
#include "nlp-engine/aimlparser/evaluation.h"

#include "nlp-engine/aimlparser/conversationmemory.h"
#include "nlp-engine/aimlparser/environment.h"
#include "nlp-engine/aimlparser/loader.h"
#include "nlp-engine/aimlparser/sentencecontext.h"
#include "nlp-engine/aimlparser/templatenode.h"
#include "nlp-engine/aimlparser/tracewriter.h"
#include "nlp-engine/aimlparser/wordsubstitutions.h"

#include <QBuffer>
#include <QDomDocument>
#include <QtTest>

using Qiv::Aiml::ConversationMemory;
using Qiv::Aiml::Environment;
using Qiv::Aiml::Evaluation;
using Qiv::Aiml::Loader;
using Qiv::Aiml::PatternGraph;
using Qiv::Aiml::SentenceContext;
using Qiv::Aiml::TemplateNode;
using Qiv::Aiml::TraceWriter;
using Qiv::Aiml::WordSubstitutions;

namespace {

/// The stages an evaluation works with, a graph of two categories, and a conversation
/// in which the user was asked "Do you play Chess" in the topic "board games".
class EnvironmentFixture
{
public:
    EnvironmentFixture()
    {
        m_buffer.open(QIODevice::WriteOnly);
        environment.memory = &memory;
        environment.wordSubstitutions = WordSubstitutions::defaults();
        environment.userId = QStringLiteral("ana@example.org");
        environment.botVariables.insert(QStringLiteral("name"), QStringLiteral("Qiv"));
        // One answer of two sentences, separated by the newline. Sentences count from the end:
        // index "1,2" gives "hello", and a plain that gives "do you play chess".
        memory.thatHistory.append(QStringLiteral("Hello\nDo you play Chess"));
        memory.inputHistory.append(QStringLiteral("hi there"));
        memory.variables.insert(QStringLiteral("topic"), QStringLiteral("board games"));
        // The ids are explicit so that tests can recognise them in matchedIds. Category 8 asks for
        // itself, which the test of repeated categories relies on.
        QVERIFY(loader.loadString(QStringLiteral(
            "<aiml><category><id>7</id><pattern>HELLO *</pattern>"
            "<template>Hi <star/></template></category>"
            "<category><id>8</id><pattern>AGAIN</pattern><template><srai>again</srai>"
            "</template></category></aiml>")));
    }
    QString log() const { return QString::fromUtf8(m_buffer.data()); }

    QBuffer m_buffer;
    TraceWriter writer {&m_buffer};
    PatternGraph graph;
    // The callback refers to environment, which is declared further down and constructed later.
    // That holds as long as nothing is loaded before the constructor's body, where all the members
    // exist.
    Loader loader {graph, writer, [this](const TemplateNode &pattern) {
                       return Evaluation::evaluatePattern(environment, pattern);
                   }};
    ConversationMemory memory;
    Environment environment {graph, loader, writer};
};

// The wrapper gives the markup the single root XML requires. Markup that does not parse yields an
// empty node instead of a failure.
TemplateNode templateOf(const QString &markup)
{
    QDomDocument document;
    if (!document.setContent(QStringLiteral("<template>%1</template>").arg(markup)))
        return TemplateNode();
    return TemplateNode::fromDom(document.documentElement());
}

} // namespace

class TestEvaluation : public QObject
{
    Q_OBJECT

private slots:
    void templateAgainstAContext_data();
    void templateAgainstAContext();
    void requestRemembersItsInputAndAnswer();
    void repeatedCategoryIsRefusedWithinARequestOnly();
};

void TestEvaluation::templateAgainstAContext_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("variables"); // the names set after evaluation

    // The fixture itself sets the topic, so it is among the names in every row.
    const QStringList topicOnly {"topic"};
    // There are two star captures, so index 3 is out of range and gives an empty text, which
    // leaves the final "|" bare.
    QTest::newRow("captures") << "<star/>|<star index=\"2\"/>|<thatstar/>|<topicstar/>|"
                                 "<star index=\"3\"/>"
                              << "red|blue|Chess|board|" << topicOnly;
    // Setting a variable also yields its value, and the parts are evaluated from left to right, so
    // the get already sees it.
    QTest::newRow("set and get") << "<set name=\"x\"><star/></set>|<get name=\"x\"/>"
                                 << "red|red" << QStringList {"topic", "x"};
    // Reading must not create the variable, hence the unchanged names. The "*" needs a word to
    // match, so the condition on an unset variable yields nothing.
    QTest::newRow("unset variable read") << "[<get name=\"none\"/>]"
                                            "<condition name=\"other\" value=\"*\">yes</condition>"
                                         << "[]" << topicOnly;
    QTest::newRow("conversation")
        << "<that/>|<that index=\"1,2\"/>|<input/>|<id/>|<bot name=\"name\"/>"
        << "do you play chess|hello|hi there|ana@example.org|Qiv" << topicOnly;
    // The value is a pattern matched without regard to case: "BOARD *" fits "board games", and the
    // item without a value is passed over.
    QTest::newRow("condition on the topic")
        << "<condition name=\"topic\"><li value=\"BOARD *\">board</li><li>other</li></condition>"
        << "board" << topicOnly;
    QTest::newRow("case") << "<uppercase><star/></uppercase>-<formal>big BLUE</formal>"
                          << "RED-Big Blue" << topicOnly;
    // The inner request is "hello blue". Its category gets a star of its own, "blue", separate
    // from the red and blue of the outer context.
    QTest::newRow("srai") << "<srai>hello <star index=\"2\"/></srai>"
                          << "Hi blue" << topicOnly;
    QTest::newRow("srai without a match") << "[<srai>nothing here</srai>]"
                                          << "[Internal Error!]" << topicOnly;
    QTest::newRow("size") << "<size/>"
                          << "2" << topicOnly;
    QTest::newRow("think") << "<think><set name=\"y\">1</set></think>."
                           << "." << QStringList {"topic", "y"};
}

void TestEvaluation::templateAgainstAContext()
{
    QFETCH(QString, markup);
    QFETCH(QString, text);
    QFETCH(QStringList, variables);

    EnvironmentFixture fixture;
    SentenceContext context;
    context.starCaptures = QStringList {"red", "blue"};
    context.thatCaptures = QStringList {"Chess"};
    context.topicCaptures = QStringList {"board"};
    QList<qint64> matchedIds;
    Evaluation evaluation(fixture.environment, matchedIds);
    QCOMPARE(evaluation.evaluate(templateOf(markup), context), text);
    QCOMPARE(fixture.memory.variables.keys(), variables);
}

void TestEvaluation::requestRemembersItsInputAndAnswer()
{
    EnvironmentFixture fixture;
    QList<qint64> matchedIds;
    {
        // The block ends the evaluation before the checks, so they see what a finished request
        // leaves behind.
        Evaluation request(fixture.environment, matchedIds);
        QCOMPARE(request.answer("Hello Ana!", false), QString("Hi Ana"));
    }
    QCOMPARE(matchedIds, QList<qint64>({7}));
    // The newest entry comes first, ahead of those the fixture put in.
    QCOMPARE(fixture.memory.inputHistory.first(), QString("Hello Ana!"));
    QCOMPARE(fixture.memory.thatHistory.first(), QString("Hi Ana"));
    // Captures keep the user's letter case but lose the punctuation, whereas the pattern is
    // reported in lower case.
    QCOMPARE(fixture.environment.lastCategoryTrace.starCaptures, QStringList({"Ana"}));
    QCOMPARE(fixture.environment.lastCategoryTrace.inputPattern, QString("hello *"));
    // The whole log is compared, so loading the fixture's categories must not have written to it.
    QCOMPARE(fixture.log(),
        QString("\n::User Input: Hello Ana!\n::Matched pattern: [hello *]\n::Result: Hi Ana\n"));
    QVERIFY(!fixture.environment.current);
}

void TestEvaluation::repeatedCategoryIsRefusedWithinARequestOnly()
{
    EnvironmentFixture fixture;
    // Both rounds share one environment but have their own evaluation. Category 8 matches, its
    // srai matches it again, and the repeat is refused, so its id is listed once. The second round
    // must go the same way.
    for (int request = 0; request < 2; ++request) {
        QList<qint64> matchedIds;
        Evaluation evaluation(fixture.environment, matchedIds);
        QCOMPARE(evaluation.answer("again", false), QString("Ambrelox: Infinite loop detected!"));
        QCOMPARE(matchedIds, QList<qint64>({8}));
    }
    // The environment outlives the requests, so an id left here would still count as active in the
    // next one.
    QVERIFY(fixture.environment.activeCategories.isEmpty());
}

QTEST_GUILESS_MAIN(TestEvaluation)
#include "tst_evaluation.moc"
