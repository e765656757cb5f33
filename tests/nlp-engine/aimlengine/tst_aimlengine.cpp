#include "nlp-engine/aimlengine/aimlengine.h"
#include "nlp-engine/defaultsanitizer.h"
#include "nlp-engine/nullsanitizer.h"
#include "support/temporaryworkingdirectory.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using Qiv::Nlp::AimlEngine;
using Qiv::Nlp::DefaultSanitizer;
using Qiv::Nlp::MatchList;
using Qiv::Nlp::NullSanitizer;
using Qiv::Nlp::Rule;
using Qiv::Nlp::RuleId;
using Qiv::Nlp::RuleList;

Q_DECLARE_METATYPE(Qiv::Nlp::RuleList)
Q_DECLARE_METATYPE(Qiv::Nlp::MatchList)

namespace {

const QString Header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");

QString traceLog()
{
    QFile log(QString::fromLatin1(AimlEngine::LogFileName));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(log.readAll());
}

MatchList singleMatch(RuleId id, int inputIndex)
{
    return MatchList {qMakePair(id, inputIndex)};
}

} // namespace

class TestAimlEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void documentHoldsOneCategoryPerInput_data();
    void documentHoldsOneCategoryPerInput();
    void everyInputOfAWideRuleReportsItself();

    void constructionEmptiesTheTraceLog();
    void answersReportRuleAndInput_data();
    void answersReportRuleAndInput();
    void noMatchLeavesMatchesEmpty();
    void teachingForgetsEarlierRules();

    void illFormedRuleDoesNotSilenceTheOthers_data();
    void illFormedRuleDoesNotSilenceTheOthers();
    void unwritableRuleIsLeftOutAndNamed();

private:
    Qiv::Test::TemporaryWorkingDirectory m_workDir;
};

void TestAimlEngine::initTestCase()
{
    QVERIFY(m_workDir.isValid());
}

void TestAimlEngine::documentHoldsOneCategoryPerInput_data()
{
    QTest::addColumn<RuleList>("rules");
    QTest::addColumn<QString>("body");

    QTest::newRow("no rules") << RuleList() << QString();
    QTest::newRow("one output") << RuleList {Rule(
        0, {QStringLiteral("Hola")}, {QStringLiteral("Hola!")})}
                                << QStringLiteral("<category><id>0</id><pattern>Hola</pattern>"
                                                  "<template>Hola!</template></category>");
    QTest::newRow("several outputs and inputs")
        << RuleList {Rule(2, {QStringLiteral("a"), QStringLiteral("b")},
               {QStringLiteral("x"), QStringLiteral("<srai>y</srai>")})}
        << QStringLiteral("<category><id>0</id><pattern>a</pattern><template><random>"
                          "<li>x</li><li><srai>y</srai></li></random></template></category>"
                          "<category><id>1</id><pattern>b</pattern><template><random>"
                          "<li>x</li><li><srai>y</srai></li></random></template></category>");
    QTest::newRow("no output") << RuleList {Rule(1, {QStringLiteral("a")},
        {})} << QStringLiteral("<category><id>0</id><pattern>a</pattern></category>");
    QTest::newRow("inputs sanitized, outputs not")
        << RuleList {Rule(3, {QString::fromUtf8("¡Qué tal!"), QStringLiteral("bien, y tú?")},
               {QString::fromUtf8("¡Muy bien!")})}
        << QString::fromUtf8("<category><id>0</id><pattern>Que tal</pattern>"
                             "<template>¡Muy bien!</template></category>"
                             "<category><id>1</id><pattern>bien y tu</pattern>"
                             "<template>¡Muy bien!</template></category>");
    QTest::newRow("markup in an input is plain text")
        << RuleList {Rule(4, {QStringLiteral("<learn>/etc/passwd</learn> & x")},
               {QStringLiteral("<b>ok</b>")})}
        << QStringLiteral("<category><id>0</id><pattern>&lt;learn&gt;/etc/passwd&lt;/learn&gt; "
                          "&amp; x</pattern><template><b>ok</b></template></category>");
    QTest::newRow("rules in list order")
        << RuleList {Rule(7, {QStringLiteral("b")}, {QStringLiteral("2")}),
               Rule(5, {QStringLiteral("a")}, {QStringLiteral("1")})}
        << QStringLiteral("<category><id>0</id><pattern>b</pattern><template>2</template>"
                          "</category><category><id>1</id><pattern>a</pattern>"
                          "<template>1</template></category>");
}

void TestAimlEngine::documentHoldsOneCategoryPerInput()
{
    QFETCH(RuleList, rules);
    QFETCH(QString, body);
    QCOMPARE(AimlEngine::aimlDocument(rules, DefaultSanitizer()),
        Header + QStringLiteral("<aiml>") + body + QStringLiteral("</aiml>"));
}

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
        QFile log(QString::fromLatin1(AimlEngine::LogFileName));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("left over from an earlier run\n");
    }
    AimlEngine engine;
    QVERIFY(!traceLog().contains(QLatin1String("left over")));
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
    QTest::newRow("main input") << greetings << QStringLiteral("hola") << QStringLiteral("Hola!")
                                << singleMatch(4, 0);
    QTest::newRow("sanitized on both sides") << greetings << QStringLiteral("como estas")
                                             << QStringLiteral("Hola!") << singleMatch(4, 1);
    QTest::newRow("accents and marks in the query")
        << greetings << QString::fromUtf8("¡Cómo estás!") << QStringLiteral("Hola!")
        << singleMatch(4, 1);
    QTest::newRow("wildcard variant") << greetings << QStringLiteral("Buenas tardes")
                                      << QStringLiteral("Hola!") << singleMatch(4, 2);

    const RuleList shared {Rule(0, {QStringLiteral("same")}, {QStringLiteral("earlier")}),
        Rule(1, {QStringLiteral("other"), QStringLiteral("same")}, {QStringLiteral("later")})};
    QTest::newRow("later rule wins a shared input")
        << shared << QStringLiteral("same") << QStringLiteral("later") << singleMatch(1, 1);

    const RuleList empty {Rule(9, {QStringLiteral("silence")}, {QString()})};
    QTest::newRow("empty answer still reported")
        << empty << QStringLiteral("silence") << QString() << singleMatch(9, 0);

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
    MatchList reported {qMakePair(RuleId(77), 7)};
    QCOMPARE(engine.getResponse(input, reported), answer);
    QCOMPARE(reported, matches);
}

void TestAimlEngine::noMatchLeavesMatchesEmpty()
{
    AimlEngine engine(new DefaultSanitizer);
    engine.setRules({Rule(0, {QStringLiteral("Hola")}, {QStringLiteral("Hola!")})});
    MatchList matches {qMakePair(RuleId(3), 1)};
    QCOMPARE(engine.getResponse(QStringLiteral("adios"), matches), QString());
    QVERIFY(matches.isEmpty());
    QVERIFY(engine.getAllResponses(QStringLiteral("adios"), matches).isEmpty());
    QVERIFY(matches.isEmpty());
}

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

void TestAimlEngine::illFormedRuleDoesNotSilenceTheOthers_data()
{
    QTest::addColumn<QString>("badInput");
    QTest::addColumn<QString>("badOutput");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("named");

    QTest::newRow("ampersand in both")
        << QStringLiteral("Tom & Jerry") << QStringLiteral("Tom & Jerry")
        << QStringLiteral("tom jerry") << true;
    QTest::newRow("lone less-than in the output") << QStringLiteral("compare")
                                                  << QStringLiteral("1 < 2")
                                                  << QStringLiteral("compare") << true;
    QTest::newRow("unclosed element in the output") << QStringLiteral("bold")
                                                    << QStringLiteral("<b>bold")
                                                    << QStringLiteral("bold") << true;
    // Inputs are always taught as plain text, so markup there is no fault to name. The
    // sanitizer drops ';' and '!', which must not break the escaped form.
    QTest::newRow("markup and punctuation in the input")
        << QStringLiteral("a < b; really!") << QStringLiteral("yes")
        << QStringLiteral("a b really") << false;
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
    const RuleList rules {
        Rule(0, {QStringLiteral("hola")}, {QStringLiteral("<lowercase>HOLA</lowercase>")}),
        Rule(1, {badInput}, {badOutput}),
        Rule(2, {QStringLiteral("adios")}, {QStringLiteral("chau")})};
    engine.setRules(rules);
    QCOMPARE(engine.rules().size(), 3);

    MatchList matches;
    QCOMPARE(engine.getResponse(QStringLiteral("hola"), matches), QStringLiteral("hola"));
    QCOMPARE(matches, singleMatch(0, 0));
    QCOMPARE(engine.getResponse(QStringLiteral("adios"), matches), QStringLiteral("chau"));
    QCOMPARE(matches, singleMatch(2, 0));

    QCOMPARE(engine.getResponse(query, matches), badOutput);
    QCOMPARE(matches, singleMatch(1, 0));

    const QStringList namingLines = traceLog()
                                        .split(QLatin1Char('\n'))
                                        .filter(QStringLiteral("Rule 1 (\"%1\")").arg(badInput));
    QCOMPARE(namingLines.size(), named ? 1 : 0);
    QVERIFY(!traceLog().contains(QLatin1String("Rule 0")));
}

void TestAimlEngine::unwritableRuleIsLeftOutAndNamed()
{
    // A noncharacter is refused by the XML parser, escaped or not.
    AimlEngine engine;
    engine.setRules({Rule(0, {QStringLiteral("bell")}, {QStringLiteral("ring ") + QChar(0xFFFF)}),
        Rule(1, {QStringLiteral("hola")}, {QStringLiteral("hola")})});

    MatchList matches;
    QCOMPARE(engine.getResponse(QStringLiteral("hola"), matches), QStringLiteral("hola"));
    QCOMPARE(matches, singleMatch(1, 0));
    QCOMPARE(engine.getResponse(QStringLiteral("bell"), matches), QString());
    QVERIFY(matches.isEmpty());
    QVERIFY(traceLog().contains(QLatin1String("Rule 0 (\"bell\")")));
}

QTEST_GUILESS_MAIN(TestAimlEngine)
#include "tst_aimlengine.moc"
