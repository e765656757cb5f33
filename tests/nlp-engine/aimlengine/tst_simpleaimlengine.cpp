/*
 * Checks how rules in the simple notation, with [variables] and {if ...} {else}, become AIML, and
 * how the engine answers with them. The first tests compare the converted texts of a single rule,
 * or the exception for a rule with ambiguous variables. The next ones teach whole sets with
 * setRules() and hold short conversations, in which the order of the sentences matters because the
 * engine remembers what it was told. The last one converts the keywords of both languages with and
 * without a translator installed.
 */
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"
#include "support/temporaryworkingdirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <QtTest>

using Qiv::Nlp::AimlEngine;
using Qiv::Nlp::DefaultSanitizer;
using Qiv::Nlp::MatchList;
using Qiv::Nlp::Rule;
using Qiv::Nlp::RuleId;
using Qiv::Nlp::RuleList;
using Qiv::Nlp::SimpleAimlEngine;

namespace {

// What conversion puts before an output when the rule captures [x]: the captured words are stored
// under the name, and <think> keeps that step out of the reply.
const QString StoreStar = QStringLiteral("<think><set name=\"x\"><star/></set></think>");

// For conversations where only the reply matters; the list of matched rules is dropped.
QString answerTo(SimpleAimlEngine &engine, const QString &input)
{
    MatchList matches;
    return engine.getResponse(input, matches);
}

} // namespace

class TestSimpleAimlEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void convertsInputsAndOutputs_data();
    void convertsInputsAndOutputs();
    void refusesAmbiguousVariables_data();
    void refusesAmbiguousVariables();
    void teachingLeavesOutRulesThatCannotBeConverted();
    void convertedRulesAnswerWithVariables();
    void capturedNamesKeepTheirLetters();
    void ruleWithLoneAmpersandKeepsItsVariable();
    void keywordsOfBothLanguagesInAnyCase_data();
    void keywordsOfBothLanguagesInAnyCase();

private:
    Qiv::Test::TemporaryWorkingDirectory m_workDir;
};

void TestSimpleAimlEngine::initTestCase()
{
    QVERIFY(m_workDir.isValid());
}

// Qt Test calls this before each test function and each data row. The result of the removal is
// ignored, since before the first engine there is no file to remove.
void TestSimpleAimlEngine::init()
{
    // Every engine reads the memories the one before it wrote.
    QFile::remove(QString::fromLatin1(AimlEngine::MemoryFileName));
}

void TestSimpleAimlEngine::convertsInputsAndOutputs_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QStringList>("expectedInput");
    QTest::addColumn<QStringList>("expectedOutput");

    // The bracket is replaced by a star with a blank on both sides, which makes the wildcard a
    // word of its own; the blank already in the text stays, hence two in a row. In the output, the
    // variable captured by the rule itself becomes <star/>.
    QTest::newRow("input variable inserted in the output")
        << QStringList {QStringLiteral("My favourite colour is [colour]")}
        << QStringList {QStringLiteral("[colour] is a nice colour")}
        << QStringList {QStringLiteral("My favourite colour is  * ")}
        << QStringList {QStringLiteral("<think><set name=\"colour\"><star/></set></think>"
                                       "<star/> is a nice colour")};
    // This rule captures nothing, so [colour] is read from memory with <get>, and no storing step
    // is put before the outputs.
    QTest::newRow("two branches and a stored variable")
        << QStringList {QStringLiteral("Do you like it")}
        << QStringList {QStringLiteral("{if [colour] = blue} Yes, blue {else} Not really"),
               QStringLiteral("You said [colour]")}
        << QStringList {QStringLiteral("Do you like it")}
        << QStringList {
               QStringLiteral("<condition><li name=\"colour\" value=\"blue\">Yes, blue</li>"
                              "<li>Not really</li></condition>"),
               QStringLiteral("You said <get name=\"colour\" />")};
    // Blanks around the value and the branch are trimmed, but the one inside "big one" stays.
    QTest::newRow("one branch")
        << QStringList {QStringLiteral("q")}
        << QStringList {QStringLiteral("{if [a]=  big one } yes ")}
        << QStringList {QStringLiteral("q")}
        << QStringList {
               QStringLiteral("<condition><li name=\"a\" value=\"big one\">yes</li></condition>")};
    QTest::newRow("keywords in any letter case")
        << QStringList {QStringLiteral("q")}
        << QStringList {QStringLiteral("{ IF [a] = 1} one {Else} two")}
        << QStringList {QStringLiteral("q")}
        << QStringList {QStringLiteral(
               "<condition><li name=\"a\" value=\"1\">one</li><li>two</li></condition>")};
    // A condition takes over the whole output, so "Hello" is lost; the rule checker reports such
    // text as unreachable.
    QTest::newRow("text before the construct dropped")
        << QStringList {QStringLiteral("q")}
        << QStringList {QStringLiteral("Hello {if [a] = 1} one {else} other")}
        << QStringList {QStringLiteral("q")}
        << QStringList {QStringLiteral(
               "<condition><li name=\"a\" value=\"1\">one</li><li>other</li></condition>")};
    // Any brace ends the branch, even one that is no keyword, and what follows it is dropped.
    QTest::newRow("one branch ends at the next brace")
        << QStringList {QStringLiteral("q")}
        << QStringList {QStringLiteral("{if [a] = 1} one {b} rest")}
        << QStringList {QStringLiteral("q")}
        << QStringList {
               QStringLiteral("<condition><li name=\"a\" value=\"1\">one</li></condition>")};
    // An empty else gives no second <li>, so the result is the same as with one branch.
    QTest::newRow("else with nothing after it")
        << QStringList {QStringLiteral("q")}
        << QStringList {QStringLiteral("{if [a] = 1} one {else}")}
        << QStringList {QStringLiteral("q")}
        << QStringList {
               QStringLiteral("<condition><li name=\"a\" value=\"1\">one</li></condition>")};
    // Without the equals sign the braces are plain text, but the variable inside them is still
    // converted.
    QTest::newRow("no conditional without '='")
        << QStringList {QStringLiteral("q")} << QStringList {QStringLiteral("{if [a] 1} one")}
        << QStringList {QStringLiteral("q")}
        << QStringList {QStringLiteral("{if <get name=\"a\" /> 1} one")};
    // Inside the branches, too, the captured [x] becomes <star/> and others <get>. The storing
    // step stands before the condition, so it runs whichever branch is chosen.
    QTest::newRow("branches refer to variables")
        << QStringList {QStringLiteral("I am [x]")}
        << QStringList {QStringLiteral("{if [mood] = sad} sorry [x] {else} hi [x], [y]")}
        << QStringList {QStringLiteral("I am  * ")}
        << QStringList {StoreStar
               + QStringLiteral("<condition><li name=\"mood\" value=\"sad\">"
                                "sorry <star/></li><li>hi <star/>, "
                                "<get name=\"y\" /></li></condition>")};
    // Several inputs may share one name. The value is stored once in the output, and an input
    // without a variable passes unchanged.
    QTest::newRow("same variable in several inputs, plain inputs mixed in")
        << QStringList {QStringLiteral("[x] is here"), QStringLiteral("is [x] here"),
               QStringLiteral("plain")}
        << QStringList {QStringLiteral("ok")}
        << QStringList {QStringLiteral(" *  is here"), QStringLiteral("is  *  here"),
               QStringLiteral("plain")}
        << QStringList {StoreStar + QStringLiteral("ok")};
    // [X] is not the captured [x], so it is looked up in memory instead of taken from the
    // sentence.
    QTest::newRow("other letter case is another variable")
        << QStringList {QStringLiteral("call me [x]")} << QStringList {QStringLiteral("[X] it is")}
        << QStringList {QStringLiteral("call me  * ")}
        << QStringList {StoreStar + QStringLiteral("<get name=\"X\" /> it is")};
    QTest::newRow("every output stores the variable")
        << QStringList {QStringLiteral("* said [x]")}
        << QStringList {QStringLiteral("noted"), QStringLiteral("[x]!")}
        << QStringList {QStringLiteral("* said  * ")}
        << QStringList {
               StoreStar + QStringLiteral("noted"), StoreStar + QStringLiteral("<star/>!")};
    // Brackets around anything but a plain name are left alone in inputs and outputs alike.
    QTest::newRow("digits or blanks in brackets are text")
        << QStringList {QStringLiteral("I am [name2]"), QStringLiteral("[a b]")}
        << QStringList {QStringLiteral("[name2] [a b]")}
        << QStringList {QStringLiteral("I am [name2]"), QStringLiteral("[a b]")}
        << QStringList {QStringLiteral("[name2] [a b]")};
    // A reply may contain "%1" or "%2". If the converted text were filled in by successive
    // QString::arg() calls, these would be taken for markers and replaced.
    QTest::newRow("percent signs stay as written")
        << QStringList {QStringLiteral("q")}
        << QStringList {QStringLiteral("{if [a] = %2} %3 off {else} %1")}
        << QStringList {QStringLiteral("q")}
        << QStringList {QStringLiteral(
               "<condition><li name=\"a\" value=\"%2\">%3 off</li><li>%1</li></condition>")};
    // The storing step is attached to outputs, so without any the list stays empty.
    QTest::newRow("no outputs") << QStringList {QStringLiteral("[x]")} << QStringList()
                                << QStringList {QStringLiteral(" * ")} << QStringList();
}

void TestSimpleAimlEngine::convertsInputsAndOutputs()
{
    QFETCH(QStringList, input);
    QFETCH(QStringList, output);
    QFETCH(QStringList, expectedInput);
    QFETCH(QStringList, expectedOutput);

    // Conversion needs neither a sanitizer nor taught rules, so a temporary engine will do. The id
    // must pass through, since matches are reported by it.
    const Rule converted = SimpleAimlEngine().convertRule(Rule(42, input, output));
    QCOMPARE(converted.id(), RuleId(42));
    QCOMPARE(converted.input(), expectedInput);
    QCOMPARE(converted.output(), expectedOutput);
}

void TestSimpleAimlEngine::refusesAmbiguousVariables_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("message");

    const QString twoVariables
        = QStringLiteral("A rule input cannot contain two or more variables");
    const QString twoNames
        = QStringLiteral("Rules cannot contain two or more different variable names");
    // The limit is on the brackets in one input, not on the names: the next row repeats the same
    // name and is refused with the same message.
    QTest::newRow("two variables") << QStringList {QStringLiteral("[a] and [b]")} << twoVariables;
    QTest::newRow("same variable twice")
        << QStringList {QStringLiteral("[a] and [a]")} << twoVariables;
    // Each input alone is fine here; the rule is refused because one output could not tell which
    // name to store.
    QTest::newRow("two names") << QStringList {QStringLiteral("[a]"), QStringLiteral("hi [b]")}
                               << twoNames;
    // Letter case distinguishes names, so these count as two.
    QTest::newRow("names differing in case")
        << QStringList {QStringLiteral("[x]"), QStringLiteral("[X]")} << twoNames;
}

void TestSimpleAimlEngine::refusesAmbiguousVariables()
{
    QFETCH(QStringList, input);
    QFETCH(QString, message);

    try {
        SimpleAimlEngine().convertRule(Rule(0, input, {QStringLiteral("ok")}));
        // Reached only when nothing was thrown. QFAIL returns from the test, so the catch below is
        // not involved.
        QFAIL("the rule was converted");
    } catch (const SimpleAimlEngine::InvalidSyntaxException &error) {
        QCOMPARE(error.message(), message);
        // The standard what() must carry the same text, encoded as UTF-8.
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

void TestSimpleAimlEngine::teachingLeavesOutRulesThatCannotBeConverted()
{
    SimpleAimlEngine engine(new DefaultSanitizer);
    const RuleList rules {Rule(0, {QStringLiteral("hi [x]")}, {QStringLiteral("hello [x]")}),
        Rule(1, {QStringLiteral("[a] and [b]")}, {QStringLiteral("never")}),
        Rule(2, {QStringLiteral("bye")}, {QStringLiteral("ciao")})};
    engine.setRules(rules);

    // The engine's own list keeps the rules as written, including the one that could not be
    // converted, so that the writer's text is not lost.
    QCOMPARE(engine.rules().size(), 3);
    QCOMPARE(engine.rules().at(1).input(), rules.at(1).input());
    // The qualified call reaches the base class's list, which holds the converted rules that can
    // match. Rule 1 is missing there, so rule 2 is at position 1 and must be found by its id.
    const RuleList &taught = engine.AimlEngine::rules();
    QCOMPARE(taught.size(), 2);
    QCOMPARE(taught.at(0).id(), RuleId(0));
    QCOMPARE(taught.at(0).input(), QStringList {QStringLiteral("hi  * ")});
    QCOMPARE(taught.at(1).id(), RuleId(2));

    MatchList matches;
    QCOMPARE(engine.getResponse(QStringLiteral("bye"), matches), QStringLiteral("ciao"));
    QCOMPARE(matches, (MatchList {qMakePair(RuleId(2), 0)}));
    // This sentence would fit "[a] and [b]" if both had become wildcards; no reply shows that the
    // rule was left out entirely.
    QCOMPARE(engine.getResponse(QStringLiteral("x and y"), matches), QString());
    // The list still held the match for "bye" before this call, so getResponse() must clear it
    // even when nothing matches.
    QVERIFY(matches.isEmpty());
}

void TestSimpleAimlEngine::convertedRulesAnswerWithVariables()
{
    SimpleAimlEngine engine(new DefaultSanitizer);
    engine.setRules({Rule(0, {QStringLiteral("My favourite colour is [colour]")},
                         {QStringLiteral("[colour] is a nice colour")}),
        Rule(1, {QStringLiteral("Do you like it")},
            {QStringLiteral("{if [colour] = blue} Yes, blue {else} Not really")}),
        Rule(2, {QStringLiteral("What did I say")}, {QStringLiteral("You said [colour]")})});

    // Asked before any colour was told: the comparison fails and the else answers. The same
    // question gets the other branch after the next sentence.
    QCOMPARE(answerTo(engine, QStringLiteral("Do you like it?")), QStringLiteral("Not really"));
    QCOMPARE(answerTo(engine, QStringLiteral("My favourite colour is blue")),
        QStringLiteral("blue is a nice colour"));
    QCOMPARE(answerTo(engine, QStringLiteral("Do you like it?")), QStringLiteral("Yes, blue"));
    // Another rule than the one that captured the colour reads it here, so the value belongs to
    // the person and not to a rule.
    QCOMPARE(answerTo(engine, QStringLiteral("What did I say")), QStringLiteral("You said blue"));

    // Teaching changes the rules, not what the person told the chatbot.
    engine.setRules(engine.rules());
    QCOMPARE(answerTo(engine, QStringLiteral("What did I say")), QStringLiteral("You said blue"));
}

void TestSimpleAimlEngine::capturedNamesKeepTheirLetters()
{
    SimpleAimlEngine engine(new DefaultSanitizer);
    engine.setRules(
        {Rule(0, {QStringLiteral("Me llamo [nombre]")}, {QStringLiteral("Hola [nombre]")}),
            Rule(1, {QStringLiteral("como me llamo")}, {QStringLiteral("Te llamas [nombre]")})});
    // Matching ignores case, but the captured part must come back as the person wrote it.
    QCOMPARE(answerTo(engine, QStringLiteral("Me llamo Ana")), QStringLiteral("Hola Ana"));
    // The question matches despite its accent and marks, and the name comes from memory, not from
    // this sentence.
    QCOMPARE(
        answerTo(engine, QString::fromUtf8("¿Cómo me llamo?")), QStringLiteral("Te llamas Ana"));
    // Only the rule's own words may be in any case; the capture of two words keeps its accents and
    // capitals.
    QCOMPARE(answerTo(engine, QString::fromUtf8("ME LLAMO José Luis")),
        QString::fromUtf8("Hola José Luis"));
    // The sentence's punctuation is no part of a name; its own marks are.
    QCOMPARE(answerTo(engine, QString::fromUtf8("¡Me llamo María O'Neil-Núñez!")),
        QString::fromUtf8("Hola María O'Neil-Núñez"));
    // A comma inside the capture is dropped, and a single blank remains between the names.
    QCOMPARE(answerTo(engine, QString::fromUtf8("me llamo Ana, José")),
        QString::fromUtf8("Hola Ana José"));
}

void TestSimpleAimlEngine::ruleWithLoneAmpersandKeepsItsVariable()
{
    SimpleAimlEngine engine(new DefaultSanitizer);
    // A lone ampersand is not valid XML, and an output is parsed as XML once it holds tags such as
    // <star/>. The sign must neither spoil the variable nor reach the person in an escaped form.
    engine.setRules({Rule(0, {QStringLiteral("I like [thing]")},
                         {QStringLiteral("Tom & Jerry like [thing] too")}),
        Rule(1, {QStringLiteral("hola")}, {QStringLiteral("hola")})});

    // The rule beside the one with the ampersand must go on answering.
    QCOMPARE(answerTo(engine, QStringLiteral("hola")), QStringLiteral("hola"));
    QCOMPARE(answerTo(engine, QStringLiteral("I like cheese")),
        QStringLiteral("Tom & Jerry like cheese too"));
}

void TestSimpleAimlEngine::keywordsOfBothLanguagesInAnyCase_data()
{
    QTest::addColumn<bool>("spanishInstalled");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("expected");

    const QString twoBranches
        = QStringLiteral("<condition><li name=\"x\" value=\"1\">a</li><li>b</li></condition>");
    const QString oneBranch
        = QStringLiteral("<condition><li name=\"x\" value=\"1\">a</li></condition>");
    // The rows are the same with and without the Spanish translator, because the keywords of both
    // languages must work whatever the interface language is.
    for (const bool spanish : {false, true}) {
        const char *language = spanish ? "with Spanish" : "without translation";
        QTest::addRow("%s: English", language)
            << spanish << QStringLiteral("{if [x] = 1} a {else} b") << twoBranches;
        QTest::addRow("%s: Spanish", language)
            << spanish << QStringLiteral("{si [x] = 1} a {de lo contrario} b") << twoBranches;
        QTest::addRow("%s: upper case", language)
            << spanish << QStringLiteral("{SI [x] = 1} a {DE LO CONTRARIO} b") << twoBranches;
        QTest::addRow("%s: mixed languages and case", language)
            << spanish << QStringLiteral("{If [x] = 1} a {De lo contrario} b") << twoBranches;
        // Blanks are allowed around the keyword and more than one between its words, and none are
        // needed around the equals sign.
        QTest::addRow("%s: blanks in the keyword", language)
            << spanish << QStringLiteral("{ si [x]=1}a{ de  lo contrario }b") << twoBranches;
        QTest::addRow("%s: one branch", language)
            << spanish << QStringLiteral("{Si [x] = 1} a") << oneBranch;
        // "sin" begins with "si" but is another word, so the braces stay as text and only the
        // variable is converted.
        QTest::addRow("%s: keyword inside a word", language)
            << spanish << QStringLiteral("{sin [x] = 1} a")
            << QStringLiteral("{sin <get name=\"x\" /> = 1} a");
    }
}

void TestSimpleAimlEngine::keywordsOfBothLanguagesInAnyCase()
{
    QFETCH(bool, spanishInstalled);
    QFETCH(QString, output);
    QFETCH(QString, expected);

    QTranslator spanish;
    // Loaded for the rows without translation too, so a missing catalogue fails there as well.
    QVERIFY(spanish.load(QStringLiteral(ENGINES_SPANISH_CATALOGUE)));
    if (spanishInstalled)
        QVERIFY(QCoreApplication::installTranslator(&spanish));
    // The engine is built while the translator is in place and converts after it is gone, so the
    // keywords must not depend on a translator still being installed. Removing one that was never
    // installed does nothing.
    SimpleAimlEngine engine;
    QCoreApplication::removeTranslator(&spanish);

    QCOMPARE(engine.convertRule(Rule(0, {QStringLiteral("q")}, {output})).output(),
        QStringList {expected});
}

// Supplies the QCoreApplication on which the keyword test installs and removes its translator.
QTEST_GUILESS_MAIN(TestSimpleAimlEngine)
#include "tst_simpleaimlengine.moc"
