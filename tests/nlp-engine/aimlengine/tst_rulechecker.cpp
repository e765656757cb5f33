/*
 * Checks what the rule checker tells the writer of chatbot rules, and that it agrees with how the
 * engine then answers. Rules are written as short texts, turned into numbered rules and passed to
 * checkRules(), and the findings are turned back into short sentences that a table can list. Other
 * tests teach the same rules to the engine with setRules() and ask it for replies, so that a
 * finding about a duplicate or a dead branch is held against real behaviour. Checking takes the
 * rules as an argument and needs no teaching first.
 */
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"
#include "support/ruletexts.h"
#include "support/temporaryworkingdirectory.h"

#include <QtTest>

using Qiv::Nlp::DefaultSanitizer;
using Qiv::Nlp::MatchList;
using Qiv::Nlp::Rule;
using Qiv::Nlp::RuleFinding;
using Qiv::Nlp::RuleFindingList;
using Qiv::Nlp::RuleId;
using Qiv::Nlp::RuleList;
using Qiv::Nlp::SimpleAimlEngine;

namespace {

// The switch has no default, so a compiler that warns of unhandled enumerators points here when a
// kind is added. Until then such a kind prints as "?", which no expected text contains.
const char *kindName(RuleFinding::Kind kind)
{
    switch (kind) {
    case RuleFinding::NeverMatches:
        return "never matches";
    case RuleFinding::DuplicateInput:
        return "duplicate input";
    case RuleFinding::UnreachableBranch:
        return "unreachable branch";
    case RuleFinding::EmptyOutputList:
        return "no reply";
    case RuleFinding::UncapturedVariable:
        return "uncaptured variable";
    case RuleFinding::EmptyBotProperty:
        return "empty bot property";
    }
    return "?";
}

// The texts begin with a blank because describe() joins them to the kind without a separator; no
// reason adds nothing at all.
const char *reasonName(RuleFinding::Reason reason)
{
    switch (reason) {
    case RuleFinding::NoReason:
        return "";
    case RuleFinding::TwoVariables:
        return " (two variables)";
    case RuleFinding::BadVariableName:
        return " (bad variable name)";
    case RuleFinding::EmptyAfterSanitizing:
        return " (empty after sanitizing)";
    case RuleFinding::ConditionSyntaxError:
        return " (condition syntax)";
    }
    return "?";
}

/// "rule 1: never matches (two variables) in input 0", and "-> rule 2" for a duplicate.
QString describe(const RuleFinding &finding)
{
    // Whatever is neither an input nor an output is described as belonging to the rule as a whole.
    const char *part = finding.part == RuleFinding::Input ? "input"
        : finding.part == RuleFinding::Output             ? "output"
                                                          : "rule";
    // The three texts go in with a single arg() call, so a percent sign in one of them could not
    // be taken for a marker. The index fills %5, the one left.
    QString text = QStringLiteral("rule %1: %2%3 in %4 %5")
                       .arg(finding.rule)
                       .arg(QLatin1String(kindName(finding.kind)),
                           QLatin1String(reasonName(finding.reason)), QLatin1String(part))
                       .arg(finding.index);
    // The other rule has a meaning only for duplicates, so it is not printed for the rest.
    if (finding.kind == RuleFinding::DuplicateInput)
        text += QStringLiteral(" -> rule %1").arg(finding.otherRule);
    return text;
}

// Keeps the order of the findings, which makes that order part of what findsProblems() compares.
QStringList describe(const RuleFindingList &findings)
{
    QStringList texts;
    for (const RuleFinding &finding : findings)
        texts.append(describe(finding));
    return texts;
}

/// Rules written as "input | variant => output | output", numbered from 1.
RuleList rulesFrom(const QStringList &texts)
{
    RuleList rules;
    // Numbers start at 1, as in the expected texts, while the indexes of inputs and outputs start
    // at 0.
    RuleId id = 1;
    for (const QString &text : texts) {
        const QPair<QStringList, QStringList> sides = Qiv::Test::ruleTexts(text);
        rules.append(Rule(id++, sides.first, sides.second));
    }
    return rules;
}

} // namespace

class TestRuleChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void findsProblems_data();
    void findsProblems();
    void duplicateNamesTheRuleThatAnswers();
    void unreachableBranchesAgreeWithTheEngine();
    void sentencesFollowTheInterfaceLanguage();
    void inputsWithSymbolsMatchTheirOwnRule_data();
    void inputsWithSymbolsMatchTheirOwnRule();

private:
    // The engine keeps its memories in a file with a relative name, and this gives it a folder for
    // the whole run.
    Qiv::Test::TemporaryWorkingDirectory m_workDir;
};

void TestRuleChecker::initTestCase()
{
    QVERIFY(m_workDir.isValid());
}

void TestRuleChecker::findsProblems_data()
{
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QStringList>("expected");

    // Only the third rule is reported. Its [name] is captured by the second rule, but a variable
    // counts as captured only when the rule's own inputs do it. A bare * in an input, as in the
    // last rule, is no problem.
    QTest::newRow("clean rules") << QStringList {QStringLiteral("hola | buenas => hola!"),
        QStringLiteral("me llamo [name] => Hola [name] | {if [name] = Ana} Hola Ana {else} Hola"),
        QStringLiteral("como me llamo => Te llamas [name] | {si [name] = *} [name] "
                       "{de lo contrario} No se"),
        QStringLiteral("que * es => no se")}
                                 << QStringList {
                                        QStringLiteral("rule 3: uncaptured variable in output 0"),
                                        QStringLiteral("rule 3: uncaptured variable in output 1")};
    // One input may hold one variable, so the whole input is reported and not the second variable.
    QTest::newRow("two variables in one input")
        << QStringList {QStringLiteral("quiero [cantidad] de [producto] => ok")}
        << QStringList {QStringLiteral("rule 1: never matches (two variables) in input 0")};
    // The first name found is the rule's; the input that brings another one is blamed, here input
    // 1.
    QTest::newRow("two variable names in two inputs")
        << QStringList {QStringLiteral("soy [a] | me llamo [b] => hola [a]")}
        << QStringList {QStringLiteral("rule 1: never matches (two variables) in input 1")};
    // An accented letter or a digit makes the name bad. Converting a rule takes such brackets as
    // plain text and does not throw, so the finding is what tells the writer.
    QTest::newRow("bad variable names")
        << QStringList {QStringLiteral("mi telefono es [número] | tengo [2] => ok")}
        << QStringList {QStringLiteral("rule 1: never matches (bad variable name) in input 0"),
               QStringLiteral("rule 1: never matches (bad variable name) in input 1")};
    // An emoji or bare punctuation leaves nothing to match once sanitized. The "hola" beside them
    // is sound and is not reported.
    QTest::newRow("empty after sanitizing")
        << QStringList {QStringLiteral("hola | \U0001F600 | ¿?! => ok")}
        << QStringList {QStringLiteral("rule 1: never matches (empty after sanitizing) in input 1"),
               QStringLiteral("rule 1: never matches (empty after sanitizing) in input 2")};
    // A rule with nothing before the arrow still has one input, the empty one, and it is reported
    // like one that became empty.
    QTest::newRow("empty input")
        << QStringList {QStringLiteral(" => ok")}
        << QStringList {
               QStringLiteral("rule 1: never matches (empty after sanitizing) in input 0")};
    // The first condition lacks its variable and the second its equals sign. "{sin rodeos}" only
    // begins like the keyword "si", so it is plain text and gives no finding.
    QTest::newRow("condition syntax errors")
        << QStringList {QStringLiteral("hola [name] => {if = Ana} Hola Ana {else} Quien sos? | "
                                       "{SI [name] Ana} hola | {sin rodeos}")}
        << QStringList {QStringLiteral("rule 1: never matches (condition syntax) in output 0"),
               QStringLiteral("rule 1: never matches (condition syntax) in output 1")};
    // The five outputs lose a part each in a different way: an else after a test that always
    // holds, text before the condition, a second condition after the first, an else with nothing
    // after it, and a comparison with an empty value.
    QTest::newRow("unreachable parts of conditions")
        << QStringList {QStringLiteral(
               "hola [name] => {if [name] = *} hola {else} nunca | "
               "Hola {if [name] = Ana} Ana {else} otra | {if [name] = Ana} Ana {if [name] = Bo} Bo "
               "| "
               "{if [name] = Ana} Ana {else} | {if [name] = } vacio {else} lleno")}
        << QStringList {QStringLiteral("rule 1: unreachable branch in output 0"),
               QStringLiteral("rule 1: unreachable branch in output 1"),
               QStringLiteral("rule 1: unreachable branch in output 2"),
               QStringLiteral("rule 1: unreachable branch in output 3"),
               QStringLiteral("rule 1: unreachable branch in output 4")};
    // "hola" matches without capturing anything, so [name] may be empty and the else can be
    // reached.
    QTest::newRow("wildcard value when an input does not capture is fine") << QStringList {
        QStringLiteral(
            "soy [name] | hola => {if [name] = *} sos [name] {else} hola")} << QStringList();
    // The rule that tests [name] does not capture it, so the wildcard may fail and the else is
    // reachable; what remains is the note on the uncaptured variable.
    QTest::newRow("wildcard value on another rule's variable is fine")
        << QStringList {QStringLiteral("soy [name] => hola"),
               QStringLiteral("y yo => {if [name] = *} sos [name] {else} no se")}
        << QStringList {QStringLiteral("rule 2: uncaptured variable in output 0")};
    // An output of blanks counts as none, the same as a missing one.
    QTest::newRow("no reply") << QStringList {QStringLiteral("hola => "),
        QStringLiteral("chau =>    ")}
                              << QStringList {QStringLiteral("rule 1: no reply in output 0"),
                                     QStringLiteral("rule 2: no reply in output 0")};
    // Names are compared with their letter case: capturing [x] does not provide [X].
    QTest::newRow("variable of another case or never captured")
        << QStringList {QStringLiteral("soy [x] => hola [X]"), QStringLiteral("y => [nadie]")}
        << QStringList {QStringLiteral("rule 1: uncaptured variable in output 0"),
               QStringLiteral("rule 2: uncaptured variable in output 0")};
    // Inputs are compared as the engine will see them: without accents and marks, and with "hola
    // [x]" and "HOLA *" both turned into the same wildcard. The finding falls on the earlier rule
    // and points to the later one, which is the one that answers.
    QTest::newRow("duplicates after sanitizing and conversion")
        << QStringList {QStringLiteral("¿Cómo estás? | hola => bien"),
               QStringLiteral("como estas => muy bien"), QStringLiteral("hola [x] => a"),
               QStringLiteral("HOLA * | hola => b | c")}
        << QStringList {QStringLiteral("rule 1: duplicate input in input 0 -> rule 2"),
               QStringLiteral("rule 1: duplicate input in input 1 -> rule 4"),
               QStringLiteral("rule 3: duplicate input in input 0 -> rule 4")};
    // Both inputs lead to the same rule, so neither hides anything.
    QTest::newRow("same input twice in one rule is no duplicate")
        << QStringList {QStringLiteral("hola | Hola! => hola")} << QStringList();
    // The second input of rule 2 keeps the whole rule from being taught, so its "hola" cannot take
    // the place of rule 1.
    QTest::newRow("a rule that is not taught shadows nothing")
        << QStringList {QStringLiteral("hola => a"), QStringLiteral("hola | [a] y [b] => b")}
        << QStringList {QStringLiteral("rule 2: never matches (two variables) in input 1")};
}

void TestRuleChecker::findsProblems()
{
    QFETCH(QStringList, rules);
    QFETCH(QStringList, expected);

    SimpleAimlEngine engine(new DefaultSanitizer);
    const RuleFindingList findings = engine.checkRules(rulesFrom(rules));
    // Compares the full list, so an extra finding fails as well as a missing one.
    QCOMPARE(describe(findings), expected);
    // The sentences depend on the interface language, so here they need only be there.
    for (const RuleFinding &finding : findings)
        QVERIFY(!finding.message.isEmpty());
}

void TestRuleChecker::duplicateNamesTheRuleThatAnswers()
{
    SimpleAimlEngine engine(new DefaultSanitizer);
    const RuleList rules
        = rulesFrom({QStringLiteral("hola => primera"), QStringLiteral("Hola! => segunda")});
    const RuleFindingList findings = engine.checkRules(rules);
    QCOMPARE(findings.size(), 1);
    // The message quotes both inputs as the writer typed them, not in their sanitized form.
    QVERIFY(findings.first().message.contains(QStringLiteral("\"Hola!\"")));
    QVERIFY(findings.first().message.contains(QStringLiteral("\"hola\"")));

    engine.setRules(rules);
    MatchList matches;
    engine.getResponse(QStringLiteral("hola"), matches);
    // The rule named by the finding must be the one that really answers, here rule 2. value(0)
    // gives an empty pair when nothing matched, so the test then fails without reading past the
    // end.
    QCOMPARE(matches.value(0).first, findings.first().otherRule);
}

void TestRuleChecker::unreachableBranchesAgreeWithTheEngine()
{
    SimpleAimlEngine engine(new DefaultSanitizer);
    // In the first rule the only input captures [name], so its else is dead. In the second
    // "buenas" captures nothing, so both branches can be reached and only the first rule is
    // reported.
    const RuleList rules
        = rulesFrom({QStringLiteral("me llamo [name] => {if [name] = *} hola {else} nunca"),
            QStringLiteral("soy [x] | buenas => {if [x] = *} sos [x] {else} quien sos")});
    const RuleFindingList findings = engine.checkRules(rules);
    QCOMPARE(
        describe(findings), QStringList {QStringLiteral("rule 1: unreachable branch in output 0")});

    engine.setRules(rules);
    MatchList matches;
    QCOMPARE(engine.getResponse(QStringLiteral("me llamo Ana"), matches), QStringLiteral("hola"));
    // Without case: whether captures keep the writer's letters is not this test's.
    QCOMPARE(
        engine.getResponse(QStringLiteral("soy Bo"), matches).toLower(), QStringLiteral("sos bo"));
    // The same engine has just been told "Bo", yet the else answers: a match of "buenas" must not
    // see the value from the earlier sentence.
    QCOMPARE(engine.getResponse(QStringLiteral("buenas"), matches), QStringLiteral("quien sos"));
}

void TestRuleChecker::sentencesFollowTheInterfaceLanguage()
{
    QTranslator spanish;
    // The path of the compiled translation is a macro defined by the build.
    QVERIFY(spanish.load(QStringLiteral(PROGRAM_SPANISH_CATALOGUE)));
    QVERIFY(QCoreApplication::installTranslator(&spanish));
    SimpleAimlEngine engine(new DefaultSanitizer);
    const RuleFindingList findings
        = engine.checkRules(rulesFrom({QStringLiteral("hola => {if = Ana} Hola")}));
    // The findings already hold their sentences, so removing the translator now does not change
    // them: the language is settled when the rules are checked. The English "if" is still read as
    // a condition while Spanish is installed.
    QCoreApplication::removeTranslator(&spanish);

    QCOMPARE(findings.size(), 1);
    QVERIFY2(findings.first().message.contains(QStringLiteral("{Si [nombre] = valor}")),
        qPrintable(findings.first().message));
}

// AIML is XML, where an ampersand, a less-than sign and quotes have a meaning of their own. The
// rows make sure that such signs in an input neither break the rule nor keep it from matching
// itself.
void TestRuleChecker::inputsWithSymbolsMatchTheirOwnRule_data()
{
    QTest::addColumn<QString>("input");

    QTest::newRow("apostrophe") << QStringLiteral("what's up");
    QTest::newRow("ampersand") << QStringLiteral("rock & roll");
    QTest::newRow("ampersand in a word") << QStringLiteral("B&B barato");
    QTest::newRow("less-than sign") << QStringLiteral("remeras < 500");
    QTest::newRow("quotes and hyphen") << QStringLiteral("el \"super-mercado\"");
}

void TestRuleChecker::inputsWithSymbolsMatchTheirOwnRule()
{
    QFETCH(QString, input);

    SimpleAimlEngine engine(new DefaultSanitizer);
    // The number 7 differs from the rule's position, so a match that reported positions instead of
    // ids would show.
    engine.setRules({Rule(1, {QStringLiteral("otra")}, {QStringLiteral("otra")}),
        Rule(7, {input}, {QStringLiteral("ok")})});
    MatchList matches;
    QCOMPARE(engine.getResponse(input, matches), QStringLiteral("ok"));
    QCOMPARE(matches, (MatchList {qMakePair(RuleId(7), 0)}));
    // The checker must be silent on an input that the engine has just matched.
    QVERIFY(engine.checkRules(engine.rules()).isEmpty());
}

// Runs the tests in a QCoreApplication, which the translator test needs for installing its
// catalogue.
QTEST_GUILESS_MAIN(TestRuleChecker)
#include "tst_rulechecker.moc"
