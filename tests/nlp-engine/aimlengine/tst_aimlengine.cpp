/*
 * Teaches rules to the AIML engine, asks it questions, and compares the answers, the rule and
 * input reported for each, the trace log and the memory file with what is expected. The static
 * helpers that build the AIML document and pack category ids are checked directly, the rest
 * through engines made inside each test. Engines keep their log and their memories under fixed
 * names in a working directory that all tests share, so what one engine leaves on disk is there
 * for the next. Several tests therefore end an engine's scope on purpose before they read a file
 * or make another engine.
 */
#include "nlp-engine/aimlengine/aimlengine.h"
#include "nlp-engine/aimlengine/conversationmemories.h"
#include "nlp-engine/aimlengine/conversationmemoryfile.h"
#include "nlp-engine/defaultsanitizer.h"
#include "nlp-engine/nullsanitizer.h"
#include "support/temporaryworkingdirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

using Qiv::Aiml::ConversationMemory;
using Qiv::Nlp::AimlEngine;
using Qiv::Nlp::DefaultSanitizer;
using Qiv::Nlp::MatchList;
using Qiv::Nlp::NullSanitizer;
using Qiv::Nlp::Rule;
using Qiv::Nlp::RuleId;
using Qiv::Nlp::RuleList;

// Lets these types travel through the test tables: addColumn and QFETCH carry values as QVariant,
// which needs the type declared before its first use.
Q_DECLARE_METATYPE(Qiv::Nlp::RuleList)
Q_DECLARE_METATYPE(Qiv::Nlp::MatchList)
Q_DECLARE_METATYPE(Qiv::Nlp::Rule)

namespace {

// Expected documents are compared as text, so this must match the engine's declaration to the last
// space.
const QString Header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");

/// The trace log, once every line `engine` traced so far is in it.
QString traceLog(AimlEngine &engine)
{
    // Lines still waiting to be written would otherwise be absent from the file read below.
    engine.flushTraceLog();
    QFile log(QString::fromLatin1(AimlEngine::LogFileName));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(log.readAll());
}

// The report expected for one answer: the rule's id and the position of the matching input in that
// rule's list, counted from 0.
MatchList singleMatch(RuleId id, int inputIndex)
{
    return MatchList {qMakePair(id, inputIndex)};
}

} // namespace

// Qt Test runs a slot ending in _data first, to fill the rows of the test it is named after, and
// calls init() before each row. The order of the tests does not matter to the memories, as each
// test starts without a memory file.
class TestAimlEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void documentHoldsOneCategoryPerInput_data();
    void documentHoldsOneCategoryPerInput();
    void categoryIdPacksRuleAndInput_data();
    void categoryIdPacksRuleAndInput();
    void everyInputOfAWideRuleReportsItself();

    void constructionEmptiesTheTraceLog();
    void traceLogIsMovedAsideAtItsSize();
    void answersReportRuleAndInput_data();
    void answersReportRuleAndInput();
    void noMatchLeavesMatchesEmpty();
    void teachingForgetsEarlierRules();

    void illFormedRuleDoesNotSilenceTheOthers_data();
    void illFormedRuleDoesNotSilenceTheOthers();
    void unwritableRuleIsLeftOutAndNamed();
    void overlongAndDeepRulesAreRefusedAndNamed_data();
    void overlongAndDeepRulesAreRefusedAndNamed();

    void correspondentsKeepTheirOwnMemory_data();
    void correspondentsKeepTheirOwnMemory();
    void leastRecentCorrespondentIsForgottenFirst();
    void longMessagesLeaveABoundedMemoryThatKeepsTheName();
    void memoryFileRoundTrip();
    void readingAVariableLeavesTheMemoryFileWithoutIt();
    void unreadableMemoryFileIsKeptAside();
    void changedMemoriesAreWrittenWhileAnswering();

private:
    // Lives as long as the test object, so files stay from one test to the next unless a test or
    // init() removes them.
    Qiv::Test::TemporaryWorkingDirectory m_workDir;
};

void TestAimlEngine::initTestCase()
{
    // A failure here makes Qt Test skip all the tests, so none of them writes its files elsewhere.
    QVERIFY(m_workDir.isValid());
}

// Runs before each data row too, not just once per test. The trace log needs no removal, since
// making an engine empties it.
void TestAimlEngine::init()
{
    // Every engine reads the memories the one before it wrote.
    QFile::remove(QString::fromLatin1(AimlEngine::MemoryFileName));
}

// The ids in the expected texts are the rule id times 2^32 plus the input's index: rule 2 gives 2
// * 4294967296 = 8589934592 for its first input and 8589934593 for its second.
void TestAimlEngine::documentHoldsOneCategoryPerInput_data()
{
    QTest::addColumn<RuleList>("rules");
    QTest::addColumn<QString>("body");

    QTest::newRow("no rules") << RuleList() << QString();
    QTest::newRow("one output") << RuleList {Rule(
        0, {QStringLiteral("Hola")}, {QStringLiteral("Hola!")})}
                                << QStringLiteral("<category><id>0</id><pattern>Hola</pattern>"
                                                  "<template>Hola!</template></category>");
    // Each input gets a category of its own with the whole template repeated. More than one output
    // is wrapped in a random element with one li each; a single output, as in the row above,
    // stands bare.
    QTest::newRow("several outputs and inputs")
        << RuleList {Rule(2, {QStringLiteral("a"), QStringLiteral("b")},
               {QStringLiteral("x"), QStringLiteral("<srai>y</srai>")})}
        << QStringLiteral("<category><id>8589934592</id><pattern>a</pattern><template><random>"
                          "<li>x</li><li><srai>y</srai></li></random></template></category>"
                          "<category><id>8589934593</id><pattern>b</pattern><template><random>"
                          "<li>x</li><li><srai>y</srai></li></random></template></category>");
    // A rule without outputs still gets its category, but with no template element at all.
    QTest::newRow("no output") << RuleList {Rule(1, {QStringLiteral("a")},
        {})} << QStringLiteral("<category><id>4294967296</id><pattern>a</pattern></category>");
    // The sanitizer drops accents and punctuation from patterns, so "bien, y tú?" becomes "bien y
    // tu", while the answer keeps its marks because it is what the user gets to read.
    QTest::newRow("inputs sanitized, outputs not")
        << RuleList {Rule(3, {QString::fromUtf8("¡Qué tal!"), QStringLiteral("bien, y tú?")},
               {QString::fromUtf8("¡Muy bien!")})}
        << QString::fromUtf8("<category><id>12884901888</id><pattern>Que tal</pattern>"
                             "<template>¡Muy bien!</template></category>"
                             "<category><id>12884901889</id><pattern>bien y tu</pattern>"
                             "<template>¡Muy bien!</template></category>");
    // The same characters are treated differently on the two sides: an input is escaped and can
    // never act as an element, an output goes in as markup.
    QTest::newRow("markup in an input is plain text")
        << RuleList {Rule(4, {QStringLiteral("<learn>/etc/passwd</learn> & x")},
               {QStringLiteral("<b>ok</b>")})}
        << QStringLiteral(
               "<category><id>17179869184</id><pattern>&lt;learn&gt;/etc/passwd&lt;/learn&gt; "
               "&amp; x</pattern><template><b>ok</b></template></category>");
    // Rule 7 stays before rule 5. The order matters because the later of two rules sharing an
    // input is the one that answers.
    QTest::newRow("rules in list order")
        << RuleList {Rule(7, {QStringLiteral("b")}, {QStringLiteral("2")}),
               Rule(5, {QStringLiteral("a")}, {QStringLiteral("1")})}
        << QStringLiteral("<category><id>30064771072</id><pattern>b</pattern><template>2</template>"
                          "</category><category><id>21474836480</id><pattern>a</pattern>"
                          "<template>1</template></category>");
}

// Builds the document without an engine and compares it whole, so a single space between elements
// would fail the row.
void TestAimlEngine::documentHoldsOneCategoryPerInput()
{
    QFETCH(RuleList, rules);
    QFETCH(QString, body);
    QCOMPARE(AimlEngine::aimlDocument(rules, DefaultSanitizer()),
        Header + QStringLiteral("<aiml>") + body + QStringLiteral("</aiml>"));
}

void TestAimlEngine::categoryIdPacksRuleAndInput_data()
{
    QTest::addColumn<RuleId>("ruleId");
    QTest::addColumn<int>("inputIndex");
    QTest::addColumn<qint64>("categoryId");

    QTest::newRow("first") << RuleId(0) << 0 << qint64(0);
    // Gives 8589934592 + 1 = 8589934593.
    QTest::newRow("rule 2, input 1") << RuleId(2) << 1 << (qint64(2) << 32) + 1;
    // 4096 is the first index that does not fit in twelve bits; it must stay in the lower half and
    // leave the rule id at 1.
    QTest::newRow("input beyond 4095") << RuleId(1) << 4096 << (qint64(1) << 32) + 4096;
    // Shifted as unsigned because the id fills the upper 32 bits, sign bit included. The category
    // id comes out negative, -4294967296 + 4999 = -4294962297, and must still decode to the same
    // id and index.
    QTest::newRow("largest rule id")
        << RuleId(0xFFFFFFFF) << 4999 << qint64((quint64(0xFFFFFFFF) << 32) + 4999);
}

// Checks both directions on the same row, as packing and unpacking have to agree on where the rule
// id ends and the index begins.
void TestAimlEngine::categoryIdPacksRuleAndInput()
{
    QFETCH(RuleId, ruleId);
    QFETCH(int, inputIndex);
    QFETCH(qint64, categoryId);
    QCOMPARE(AimlEngine::categoryId(ruleId, inputIndex), categoryId);
    QCOMPARE(AimlEngine::decodeCategoryId(categoryId), qMakePair(ruleId, inputIndex));
}

// Asks for each of the 5000 inputs, not a sample. If only twelve bits held the index, input 4096
// of rule 600000 would read as input 0 of rule 600001, which is why that neighbour is taught and
// asked as well.
void TestAimlEngine::everyInputOfAWideRuleReportsItself()
{
    // More inputs than the 4096 and a larger id than the 524288 that packing rule id and
    // input index into 32 bits allowed.
    constexpr int InputCount = 5000;
    QStringList inputs;
    for (int i = 0; i < InputCount; ++i)
        inputs.append(QStringLiteral("w%1 x").arg(i));
    const RuleId wideId = 600000;
    AimlEngine engine;
    engine.setRules({Rule(wideId, inputs, {QStringLiteral("wide")}),
        Rule(wideId + 1, {QStringLiteral("next")}, {QStringLiteral("next")})});
    for (int i = 0; i < InputCount; ++i) {
        MatchList matches;
        QCOMPARE(engine.getResponse(inputs.at(i), matches), QStringLiteral("wide"));
        QCOMPARE(matches, singleMatch(wideId, i));
    }
    MatchList matches;
    QCOMPARE(engine.getResponse(QStringLiteral("next"), matches), QStringLiteral("next"));
    QCOMPARE(matches, singleMatch(wideId + 1, 0));
}

void TestAimlEngine::constructionEmptiesTheTraceLog()
{
    {
        // The inner block closes the file before the engine is made, so the old text is on disk by
        // then.
        QFile log(QString::fromLatin1(AimlEngine::LogFileName));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("left over from an earlier run\n");
    }
    AimlEngine engine;
    QVERIFY(!traceLog(engine).contains(QLatin1String("left over")));
}

// Fills the log until the engine moves it to a file with ".1" added, then checks the size of both
// files and that the newest line is in the current one.
void TestAimlEngine::traceLogIsMovedAsideAtItsSize()
{
    const QString logName = QString::fromLatin1(AimlEngine::LogFileName);
    const QString movedAside = logName + QStringLiteral(".1");
    AimlEngine engine;
    // Echoes whatever follows "say", so that each message puts its words in the trace a second
    // time as the result.
    engine.setRules({Rule(0, {QStringLiteral("say *")}, {QStringLiteral("<star/>")})});
    // About 10 KB of trace each: its words twice, as input and as result.
    const QString message = QStringLiteral("say") + QStringLiteral(" word").repeated(999);
    MatchList matches;
    // Ends the loop if the log is never moved: it allows messages for about twice the size limit.
    // With a limit of 1 MB that would be 2 * 1048576 / 10240, so 204 messages.
    const int enough = int(2 * AimlEngine::MaxLogBytes / (10 * 1024));
    for (int i = 0; i < enough && !QFile::exists(movedAside); ++i) {
        engine.getResponse(message, matches);
        // The loop condition looks at the disk, so waiting lines are pushed out now and then, at
        // messages 0, 100, 200 and so on, without the cost of doing it each time.
        if (i % 100 == 0)
            engine.flushTraceLog();
    }
    engine.flushTraceLog();
    QVERIFY(QFile::exists(movedAside));
    const qint64 kept = QFileInfo(movedAside).size();
    // The upper limit shows that the log was moved before it grew too large, the lower one that it
    // was not moved while still half empty.
    QVERIFY2(kept <= AimlEngine::MaxLogBytes && kept > AimlEngine::MaxLogBytes / 2,
        qPrintable(QString::number(kept)));
    QVERIFY(QFileInfo(logName).size() <= AimlEngine::MaxLogBytes);
    // mid(4) cuts off "say ", leaving the text the star stood for. The trace must end with that
    // answer, so the latest lines went to the new log and not to the one moved aside.
    QVERIFY(traceLog(engine).endsWith(message.mid(4) + QLatin1Char('\n')));
}

void TestAimlEngine::answersReportRuleAndInput_data()
{
    QTest::addColumn<RuleList>("rules");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<MatchList>("matches");

    const RuleList greetings {
        Rule(4,
            {QStringLiteral("Hola"), QString::fromUtf8("¿Cómo estás?"), QStringLiteral("Buenas *")},
            {QStringLiteral("Hola!")}),
    };
    // Matching ignores case: "hola" finds the taught "Hola".
    QTest::newRow("main input") << greetings << QStringLiteral("hola") << QStringLiteral("Hola!")
                                << singleMatch(4, 0);
    // The taught "¿Cómo estás?" loses its accents and marks, so the plain query finds it at index
    // 1.
    QTest::newRow("sanitized on both sides") << greetings << QStringLiteral("como estas")
                                             << QStringLiteral("Hola!") << singleMatch(4, 1);
    QTest::newRow("accents and marks in the query")
        << greetings << QString::fromUtf8("¡Cómo estás!") << QStringLiteral("Hola!")
        << singleMatch(4, 1);
    // The star takes "tardes", and the report names the position of the wildcard input, 2.
    QTest::newRow("wildcard variant") << greetings << QStringLiteral("Buenas tardes")
                                      << QStringLiteral("Hola!") << singleMatch(4, 2);

    // "same" is input 0 of rule 0 and input 1 of rule 1, so the expected pair (1, 1) shows which
    // of the two answered.
    const RuleList shared {Rule(0, {QStringLiteral("same")}, {QStringLiteral("earlier")}),
        Rule(1, {QStringLiteral("other"), QStringLiteral("same")}, {QStringLiteral("later")})};
    QTest::newRow("later rule wins a shared input")
        << shared << QStringLiteral("same") << QStringLiteral("later") << singleMatch(1, 1);

    // An answer can be empty although a rule matched; the report is what tells this from no match
    // at all.
    const RuleList empty {Rule(9, {QStringLiteral("silence")}, {QString()})};
    QTest::newRow("empty answer still reported")
        << empty << QStringLiteral("silence") << QString() << singleMatch(9, 0);

    // "hey" matches rule 1, whose srai asks again with "hi". The report names rule 0, which gave
    // the final text, not the rule matched first.
    const RuleList recursive {Rule(0, {QStringLiteral("hi")}, {QStringLiteral("hello")}),
        Rule(1, {QStringLiteral("hey")}, {QStringLiteral("<srai>hi</srai>")})};
    QTest::newRow("category evaluated last is reported")
        << recursive << QStringLiteral("hey") << QStringLiteral("hello") << singleMatch(0, 0);
}

void TestAimlEngine::answersReportRuleAndInput()
{
    QFETCH(RuleList, rules);
    QFETCH(QString, input);
    QFETCH(QString, answer);
    QFETCH(MatchList, matches);

    AimlEngine engine(new DefaultSanitizer);
    engine.setRules(rules);
    // Starts with a pair that no row expects, so the comparison fails if the engine adds to the
    // list instead of replacing it.
    MatchList reported {qMakePair(RuleId(77), 7)};
    QCOMPARE(engine.getResponse(input, reported), answer);
    QCOMPARE(reported, matches);
}

void TestAimlEngine::noMatchLeavesMatchesEmpty()
{
    AimlEngine engine(new DefaultSanitizer);
    engine.setRules({Rule(0, {QStringLiteral("Hola")}, {QStringLiteral("Hola!")})});
    // The leftover pair must be gone after a question without an answer, or the caller would
    // credit an unrelated rule.
    MatchList matches {qMakePair(RuleId(3), 1)};
    QCOMPARE(engine.getResponse(QStringLiteral("adios"), matches), QString());
    QVERIFY(matches.isEmpty());
    QVERIFY(engine.getAllResponses(QStringLiteral("adios"), matches).isEmpty());
    QVERIFY(matches.isEmpty());
}

// "kept" is taught twice, first as rule 1 and then as rule 0. The second teaching must win with
// its own id, and "old", found only in the first list, must no longer match.
void TestAimlEngine::teachingForgetsEarlierRules()
{
    AimlEngine engine;
    const RuleList first {Rule(0, {QStringLiteral("old")}, {QStringLiteral("old answer")}),
        Rule(1, {QStringLiteral("kept")}, {QStringLiteral("first")})};
    const RuleList second {Rule(0, {QStringLiteral("kept")}, {QStringLiteral("second")})};
    engine.setRules(first);
    engine.setRules(second);
    QCOMPARE(engine.rules().size(), 1);

    MatchList matches;
    QCOMPARE(engine.getResponse(QStringLiteral("old"), matches), QString());
    QVERIFY(matches.isEmpty());
    QCOMPARE(engine.getResponse(QStringLiteral("kept"), matches), QStringLiteral("second"));
    QCOMPARE(matches, singleMatch(0, 0));
}

// The column "named" says whether the trace log has to mention the rule. Only a fault in the
// output counts, as the rows with markup just in the input show.
void TestAimlEngine::illFormedRuleDoesNotSilenceTheOthers_data()
{
    QTest::addColumn<QString>("badInput");
    QTest::addColumn<QString>("badOutput");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("named");

    // The output is not well-formed XML, so it is expected back as literal text, ampersand
    // included. The query leaves the ampersand out and still matches.
    QTest::newRow("ampersand in both")
        << QStringLiteral("Tom & Jerry") << QStringLiteral("Tom & Jerry")
        << QStringLiteral("tom jerry") << true;
    QTest::newRow("lone less-than in the output")
        << QStringLiteral("compare") << QStringLiteral("1 < 2") << QStringLiteral("compare")
        << true;
    QTest::newRow("unclosed element in the output")
        << QStringLiteral("bold") << QStringLiteral("<b>bold") << QStringLiteral("bold") << true;
    // Inputs are always taught as plain text, so markup there is no fault to name. The
    // sanitizer drops ';' and '!', which must not break the escaped form.
    QTest::newRow("markup and punctuation in the input")
        << QStringLiteral("a < b; really!") << QStringLiteral("yes") << QStringLiteral("a b really")
        << false;
    // "adios" is also the input of a healthy rule in the test, so an srai that took effect here
    // would have something to find.
    QTest::newRow("element in the input is not evaluated")
        << QStringLiteral("x <srai>adios</srai>") << QStringLiteral("yes")
        << QStringLiteral("x <srai>adios</srai>") << false;
}

void TestAimlEngine::illFormedRuleDoesNotSilenceTheOthers()
{
    QFETCH(QString, badInput);
    QFETCH(QString, badOutput);
    QFETCH(QString, query);
    QFETCH(bool, named);

    AimlEngine engine(new DefaultSanitizer);
    // The lowercase element in rule 0 shows that well-formed rules are still evaluated beside the
    // bad one: were the whole list taught as plain text, the answer would be the tags themselves
    // and not "hola".
    const RuleList rules {
        Rule(0, {QStringLiteral("hola")}, {QStringLiteral("<lowercase>HOLA</lowercase>")}),
        Rule(1, {badInput}, {badOutput}),
        Rule(2, {QStringLiteral("adios")}, {QStringLiteral("chau")})};
    engine.setRules(rules);
    // The bad rule stays in the engine's list; only the way it is taught differs.
    QCOMPARE(engine.rules().size(), 3);

    MatchList matches;
    QCOMPARE(engine.getResponse(QStringLiteral("hola"), matches), QStringLiteral("hola"));
    QCOMPARE(matches, singleMatch(0, 0));
    QCOMPARE(engine.getResponse(QStringLiteral("adios"), matches), QStringLiteral("chau"));
    QCOMPARE(matches, singleMatch(2, 0));

    // With a faulty output this is the text exactly as the rule has it, with no markup evaluated
    // and nothing cut off.
    QCOMPARE(engine.getResponse(query, matches), badOutput);
    QCOMPARE(matches, singleMatch(1, 0));

    // Searches for the rule's number and its raw, unsanitized input. A fault must be logged once,
    // not once per question or per attempt.
    const QStringList namingLines = traceLog(engine)
                                        .split(QLatin1Char('\n'))
                                        .filter(QStringLiteral("Rule 1 (\"%1\")").arg(badInput));
    QCOMPARE(namingLines.size(), named ? 1 : 0);
    QVERIFY(!traceLog(engine).contains(QLatin1String("Rule 0")));
}

// Differs from ill-formed markup, which can still be taught as plain text: here no form of the
// output can be parsed, so the rule is dropped, its input finds no match, and the log says which
// rule it was.
void TestAimlEngine::unwritableRuleIsLeftOutAndNamed()
{
    // A noncharacter is refused by the XML parser, escaped or not.
    AimlEngine engine;
    // The bad rule comes first, so an answer from the second shows that teaching went on past it.
    engine.setRules({Rule(0, {QStringLiteral("bell")}, {QStringLiteral("ring ") + QChar(0xFFFF)}),
        Rule(1, {QStringLiteral("hola")}, {QStringLiteral("hola")})});

    MatchList matches;
    QCOMPARE(engine.getResponse(QStringLiteral("hola"), matches), QStringLiteral("hola"));
    QCOMPARE(matches, singleMatch(1, 0));
    QCOMPARE(engine.getResponse(QStringLiteral("bell"), matches), QString());
    QVERIFY(matches.isEmpty());
    QVERIFY(traceLog(engine).contains(QLatin1String("Rule 0 (\"bell\")")));
}

void TestAimlEngine::overlongAndDeepRulesAreRefusedAndNamed_data()
{
    QTest::addColumn<Rule>("refused");
    QTest::addColumn<QString>("logLine");

    // 25,000 words against a limit of 1000. The expected log line quotes only the beginning of the
    // input.
    const QStringList longInput {QString("w ").repeated(25000).trimmed()};
    QTest::newRow("25,000-word input")
        << Rule(5, longInput, {QStringLiteral("long")})
        << "Rule 5 (\"w w w w w w w w\"): input 0 has more than 1000 words, which no message "
           "could match; it is not taught\n";
    // The rule is named by its first input, "start", while the index in the message points to the
    // one that is too long, input 1.
    QTest::newRow("200,000-word variant")
        << Rule(5, {QStringLiteral("start"), QString("v ").repeated(200000).trimmed()},
               {QStringLiteral("long")})
        << "Rule 5 (\"start\"): input 1 has more than 1000 words, which no message could "
           "match; it is not taught\n";
    QTest::newRow("output nested 100,000 deep")
        << Rule(5, {QStringLiteral("deep")},
               {QString("<b>").repeated(100000) + "x" + QString("</b>").repeated(100000)})
        << "Rule 5 (\"deep\") nests its markup deeper than 2000 elements; it is not taught\n";
}

// Places the refused rule between two good ones, so that both a rule taught before it and one
// taught after it must survive.
void TestAimlEngine::overlongAndDeepRulesAreRefusedAndNamed()
{
    QFETCH(Rule, refused);
    QFETCH(QString, logLine);

    AimlEngine engine(new DefaultSanitizer);
    engine.setRules({Rule(4, {QStringLiteral("before")}, {QStringLiteral("b")}), refused,
        Rule(6, {QStringLiteral("after")}, {QStringLiteral("a")})});
    MatchList matches;
    QCOMPARE(engine.getResponse(QStringLiteral("before"), matches), QStringLiteral("b"));
    QCOMPARE(engine.getResponse(QStringLiteral("after"), matches), QStringLiteral("a"));
    QCOMPARE(matches, singleMatch(6, 0));
    // In each row the last input is one that must not have been taught, so asking it has to give
    // nothing.
    QCOMPARE(engine.getResponse(refused.input().last(), matches), QString());
    // The expected text includes the line break, so the message must end there, and it may appear
    // only once.
    QCOMPARE(traceLog(engine).count(logLine), 1);
}

void TestAimlEngine::correspondentsKeepTheirOwnMemory_data()
{
    QTest::addColumn<QString>("between");

    QTest::newRow("without a break") << QString();
    QTest::newRow("across a teaching") << "teaching";
    QTest::newRow("across a restart") << "restart";
}

// Keeps three memories apart: Alice's, Bob's, and the one used by getResponse, which names no
// person. The same checks then follow a new teaching or a restart, neither of which may lose or
// mix them.
void TestAimlEngine::correspondentsKeepTheirOwnMemory()
{
    QFETCH(QString, between);

    // think hides the result of storing the name, so the answer is just the greeting. The brackets
    // in the second rule make an unset name visible as "[]".
    const RuleList rules {
        Rule(0, {QStringLiteral("call me *")},
            {QStringLiteral("<think><set name=\"name\"><star/></set></think>Hello <star/>")}),
        Rule(1, {QStringLiteral("who am I")}, {QStringLiteral("[<get name=\"name\"/>]")}),
    };
    const QString alice = QStringLiteral("alice@example.org");
    const QString bob = QStringLiteral("bob@example.org");
    auto engine = std::make_unique<AimlEngine>(new DefaultSanitizer);
    engine->setRules(rules);
    MatchList matches;
    QCOMPARE(engine->getResponseFor(QStringLiteral("call me Alice"), matches, alice),
        QStringLiteral("Hello Alice"));
    QCOMPARE(engine->getResponse(QStringLiteral("call me Tester"), matches),
        QStringLiteral("Hello Tester"));
    // Bob has said nothing yet, and the two names given by others must not show up for him.
    QCOMPARE(
        engine->getResponseFor(QStringLiteral("who am I"), matches, bob), QStringLiteral("[]"));

    if (between == QLatin1String("teaching")) {
        engine->setRules(rules);
    } else if (between == QLatin1String("restart")) {
        // The old engine has to be gone before the new one is made, since its memories must be in
        // the file the new one reads. Assigning directly would construct the new engine first and
        // destroy the old one after.
        engine.reset();
        engine = std::make_unique<AimlEngine>(new DefaultSanitizer);
        engine->setRules(rules);
    }

    QCOMPARE(engine->getResponseFor(QStringLiteral("who am I"), matches, alice),
        QStringLiteral("[Alice]"));
    QCOMPARE(
        engine->getResponseFor(QStringLiteral("who am I"), matches, bob), QStringLiteral("[]"));
    QCOMPARE(engine->getResponse(QStringLiteral("who am I"), matches), QStringLiteral("[Tester]"));
    // An empty name stands for the person behind getResponse. Only that memory is dropped; Alice's
    // has to outlast it, as the last check shows.
    engine->forgetConversation(QString());
    QCOMPARE(engine->getResponse(QStringLiteral("who am I"), matches), QStringLiteral("[]"));
    QCOMPARE(engine->getResponseFor(QStringLiteral("who am I"), matches, alice),
        QStringLiteral("[Alice]"));
}

void TestAimlEngine::leastRecentCorrespondentIsForgottenFirst()
{
    const int bound = Qiv::Nlp::ConversationMemories::MaxPeople;
    AimlEngine engine;
    engine.setRules({Rule(0, {QStringLiteral("set *")},
                         {QStringLiteral("<think><set name=\"x\"><star/></set></think>ok")}),
        Rule(1, {QStringLiteral("get")}, {QStringLiteral("[<get name=\"x\"/>]")})});
    MatchList matches;
    // Fills the memories exactly to their limit, each person storing their own number, so that the
    // next new name must push someone out.
    for (int i = 0; i < bound; ++i)
        engine.getResponseFor(QStringLiteral("set %1").arg(i), matches, QString::number(i));
    // Person 0 writes again, so person 1 is now the one least recently heard from.
    QCOMPARE(engine.getResponseFor(QStringLiteral("get"), matches, QStringLiteral("0")),
        QStringLiteral("[0]"));
    // One person too many. Had asking not counted as being heard from, person 0 would be the one
    // dropped here instead of person 1.
    engine.getResponseFor(QStringLiteral("set new"), matches, QStringLiteral("newcomer"));
    QCOMPARE(engine.getResponseFor(QStringLiteral("get"), matches, QStringLiteral("2")),
        QStringLiteral("[2]"));
    QCOMPARE(engine.getResponseFor(QStringLiteral("get"), matches, QStringLiteral("0")),
        QStringLiteral("[0]"));
    // Asked last: asking makes a forgotten person known again, which forgets another.
    QCOMPARE(engine.getResponseFor(QStringLiteral("get"), matches, QStringLiteral("1")),
        QStringLiteral("[]"));
}

// Sends 32 messages from one person, 30 of them long, and reads the saved file: old messages have
// to give way to keep the memory within its size, while the stored name must stay.
void TestAimlEngine::longMessagesLeaveABoundedMemoryThatKeepsTheName()
{
    using Qiv::Nlp::ConversationMemories;
    const QString ana = QStringLiteral("ana@example.org");
    {
        AimlEngine engine(new DefaultSanitizer);
        engine.setRules({Rule(0, {QStringLiteral("call me *")},
                             {QStringLiteral("<think><set name=\"name\"><star/></set></think>ok")}),
            Rule(1, {QStringLiteral("who am I")}, {QStringLiteral("[<get name=\"name\"/>]")}),
            Rule(2, {QStringLiteral("say *")}, {QStringLiteral("<star/>")})});
        MatchList matches;
        engine.getResponseFor(QStringLiteral("call me Ana"), matches, ana);
        // 600 words of five characters make 3000 characters per message, and the echoed answer
        // adds as many again. With "say" and the number it is 602 words, below the 1000 a pattern
        // may have.
        const QString longText = QStringLiteral("word ").repeated(600);
        for (int i = 0; i < 30; ++i)
            engine.getResponseFor(QStringLiteral("say %1 %2").arg(i).arg(longText), matches, ana);
        QCOMPARE(engine.getResponseFor(QStringLiteral("who am I"), matches, ana),
            QStringLiteral("[Ana]"));
        QVERIFY(engine.saveConversations());
    }
    ConversationMemories read;
    QCOMPARE(Qiv::Nlp::ConversationMemoryFile::read(
                 QString::fromLatin1(AimlEngine::MemoryFileName), read),
        Qiv::Nlp::ConversationMemoryFile::ReadResult::Read);
    // Ana is the only person who wrote, so the first entry is hers.
    const ConversationMemory &memory = read.entries().front().second;
    QCOMPARE(read.entries().front().first, ana);
    QVERIFY(ConversationMemories::bytesOf(memory) <= ConversationMemories::MaxPersonBytes);
    // The history runs from newest to oldest: the last question asked comes first.
    QCOMPARE(memory.inputHistory.first(), QStringLiteral("who am I"));
    // Shows that trimming really happened, since all 32 messages were short enough to be answered.
    QVERIFY(memory.inputHistory.size() < 10);
    QCOMPARE(memory.variables.value(QStringLiteral("name")), QStringLiteral("Ana"));
}

void TestAimlEngine::memoryFileRoundTrip()
{
    using namespace Qiv::Nlp;
    ConversationMemories written;
    // The contents are chosen for what a file format can lose: an accented name, a line break
    // inside an answer, empty strings in both lists, and, further down, a person without a name.
    ConversationMemory &older = written.memoryOf(QStringLiteral("older@example.org"));
    older.variables.insert(QStringLiteral("name"), QString::fromUtf8("Ana María"));
    older.inputHistory = QStringList {QStringLiteral("hi"), QString()};
    older.thatHistory = QStringList {QStringLiteral("Hello\nTwo"), QString()};
    written.memoryOf(QString()).variables.insert(QStringLiteral("topic"), QStringLiteral("games"));
    const QString fileName = QStringLiteral("memories.dat");
    QVERIFY(ConversationMemoryFile::write(fileName, written));

    ConversationMemories read;
    QCOMPARE(
        ConversationMemoryFile::read(fileName, read), ConversationMemoryFile::ReadResult::Read);
    QCOMPARE(read.size(), 2);
    // Walks both lists in step, so the order of the people must survive as well. The size check
    // above keeps this iterator from running past its end.
    auto expected = written.entries().cbegin();
    for (const ConversationMemories::Entry &entry : read.entries()) {
        QCOMPARE(entry.first, expected->first);
        QVERIFY(entry.second == expected->second);
        ++expected;
    }
    // A missing file has its own result, distinct from a damaged one, and the two people read
    // before must be cleared from the target.
    QCOMPARE(ConversationMemoryFile::read(QStringLiteral("none.dat"), read),
        ConversationMemoryFile::ReadResult::Missing);
    QCOMPARE(read.size(), 0);
}

// Asking for a variable that was never set must not create it, or each question would add an empty
// entry to the file.
void TestAimlEngine::readingAVariableLeavesTheMemoryFileWithoutIt()
{
    {
        AimlEngine engine;
        engine.setRules(
            {Rule(0, {QStringLiteral("who")}, {QStringLiteral("[<get name=\"unset\"/>]")}),
                Rule(1, {QStringLiteral("name *")},
                    {QStringLiteral("<think><set name=\"name\"><star/></set></think>ok")})});
        MatchList matches;
        QCOMPARE(engine.getResponse(QStringLiteral("name Ana"), matches), QStringLiteral("ok"));
        QCOMPARE(engine.getResponse(QStringLiteral("who"), matches), QStringLiteral("[]"));
        QVERIFY(engine.saveConversations());
    }
    Qiv::Nlp::ConversationMemories read;
    QCOMPARE(Qiv::Nlp::ConversationMemoryFile::read(
                 QString::fromLatin1(AimlEngine::MemoryFileName), read),
        Qiv::Nlp::ConversationMemoryFile::ReadResult::Read);
    QCOMPARE(read.size(), 1);
    // Only the variable that was set is there; "unset" was looked up and left no trace.
    QCOMPARE(read.entries().cbegin()->second.variables.keys(), QStringList({"name"}));
}

// An engine that finds a damaged file must keep its bytes under another name, tell the log, and go
// on to write a good file in its place.
void TestAimlEngine::unreadableMemoryFileIsKeptAside()
{
    const QString fileName = QString::fromLatin1(AimlEngine::MemoryFileName);
    const QByteArray damaged("not a memory file");
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    {
        AimlEngine engine;
        // Checked before any question is asked: the file is read and set aside while the engine is
        // being made.
        QVERIFY(traceLog(engine).contains(
            fileName + " could not be read; it is kept as " + fileName + ".bak"));
        MatchList matches;
        // Gives the engine a conversation to remember. The block then ends, and the file is read
        // only once the engine is gone.
        engine.getResponse(QStringLiteral("hello"), matches);
    }
    QFile kept(fileName + ".bak");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), damaged);
    Qiv::Nlp::ConversationMemories read;
    // The original name now holds a readable file, while the copy beside it still has the damaged
    // bytes.
    QCOMPARE(Qiv::Nlp::ConversationMemoryFile::read(fileName, read),
        Qiv::Nlp::ConversationMemoryFile::ReadResult::Read);
}

// The engine stays alive and saveConversations is not called, so neither a request nor the
// engine's end can be what writes the file.
void TestAimlEngine::changedMemoriesAreWrittenWhileAnswering()
{
    const QString fileName = QString::fromLatin1(AimlEngine::MemoryFileName);
    QFile::remove(fileName);
    AimlEngine engine;
    engine.setRules({Rule(0, {QStringLiteral("name *")},
        {QStringLiteral("<think><set name=\"name\"><star/></set></think>ok")})});
    MatchList matches;
    QCOMPARE(engine.getResponseFor(QStringLiteral("name Ana"), matches, QStringLiteral("ana@x")),
        QStringLiteral("ok"));
    // Written by the event loop a moment later, on the writer's thread, with no save asked.
    Qiv::Nlp::ConversationMemories read;
    // Runs the event loop between attempts, without which the delayed write would not start, and
    // gives up after ten seconds. Each attempt reads the file anew, so "read" holds the result of
    // the last one.
    QTRY_COMPARE_WITH_TIMEOUT(
        Qiv::Nlp::ConversationMemoryFile::read(fileName, read),
        Qiv::Nlp::ConversationMemoryFile::ReadResult::Read, 10000);
    QCOMPARE(read.entries().front().first, QStringLiteral("ana@x"));
    QCOMPARE(read.entries().front().second.variables.value(QStringLiteral("name")),
        QStringLiteral("Ana"));
}

// Provides a main with a QCoreApplication and no display, which is enough for the event loop the
// delayed write needs.
QTEST_GUILESS_MAIN(TestAimlEngine)
#include "tst_aimlengine.moc"
