#include "nlp-engine/exactmatchengine/exactmatchengine.h"
#include "nlp-engine/randomint.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

#include <cstdlib>

using Qiv::Nlp::ExactMatchEngine;
using Qiv::Nlp::MatchList;
using Qiv::Nlp::Rule;
using Qiv::Nlp::RuleId;
using Qiv::Nlp::RuleList;

namespace {

/// Rule 7 and rule 3 share a main input up to letter case; rule 5 has no outputs.
RuleList sampleRules()
{
    return {Rule(7, {"Hola", "Buen día", "Qué tal", "*"}, {"A"}), Rule(5, {"mudo"}, {}),
        Rule(3, {"HOLA", "hola"}, {"B"}), Rule(9, {"ÉRASE", "Straße"}, {"C"})};
}

} // namespace

class TestExactMatchEngine : public QObject
{
    Q_OBJECT

private slots:
    void answersTheEarliestMatch_data();
    void answersTheEarliestMatch();
    void allResponsesComeOnePerMatchingInput();
    void outputsAreChosenAtRandom();
    void setRulesReplacesTheList();
    void answersLikeAScanOfEveryInput();
    void randomIntStaysInRange_data();
    void randomIntStaysInRange();
    void randomIntDrawsOneValuePerCall_data();
    void randomIntDrawsOneValuePerCall();
};

void TestExactMatchEngine::answersTheEarliestMatch_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("response");
    QTest::addColumn<int>("ruleId"); // -1: nothing matched
    QTest::addColumn<int>("inputIndex");

    QTest::newRow("main input, case differs") << "hOLA"
                                              << "A" << 7 << 0;
    QTest::newRow("second variant") << "qué TAL"
                                    << "A" << 7 << 2;
    QTest::newRow("non-ASCII case folding") << "érase"
                                            << "C" << 9 << 0;
    QTest::newRow("lone asterisk matches lone asterisk") << "*"
                                                         << "A" << 7 << 3;
    QTest::newRow("asterisk is no wildcard") << "anything"
                                             << "" << -1 << 0;
    QTest::newRow("trailing blank") << "Hola "
                                    << "" << -1 << 0;
    QTest::newRow("punctuation") << "Hola!"
                                 << "" << -1 << 0;
    QTest::newRow("missing accent") << "Buen dia"
                                    << "" << -1 << 0;
    QTest::newRow("rule without outputs") << "mudo"
                                          << "" << -1 << 0;
    QTest::newRow("empty input") << ""
                                 << "" << -1 << 0;
}

void TestExactMatchEngine::answersTheEarliestMatch()
{
    QFETCH(QString, input);
    QFETCH(QString, response);
    QFETCH(int, ruleId);
    QFETCH(int, inputIndex);

    ExactMatchEngine engine;
    engine.setRules(sampleRules());
    MatchList matches {qMakePair(42u, 42)}; // stale pairs must not survive
    QCOMPARE(engine.getResponse(input, matches), response);
    if (ruleId < 0) {
        QVERIFY(matches.isEmpty());
    } else {
        QCOMPARE(matches.count(), 1);
        QCOMPARE(matches.first(), qMakePair(quint32(ruleId), inputIndex));
    }
}

void TestExactMatchEngine::allResponsesComeOnePerMatchingInput()
{
    ExactMatchEngine engine;
    engine.setRules(sampleRules());
    MatchList matches {qMakePair(1u, 1)};
    const QStringList responses = engine.getAllResponses("hola", matches);
    QCOMPARE(responses, QStringList({"A", "B", "B"}));
    // Appended to what the caller passed, in rule order, then input order.
    QCOMPARE(matches,
        MatchList({qMakePair(1u, 1), qMakePair(7u, 0), qMakePair(3u, 0), qMakePair(3u, 1)}));

    ExactMatchEngine empty;
    MatchList none;
    QVERIFY(empty.getAllResponses("hola", none).isEmpty());
    QVERIFY(none.isEmpty());
    QCOMPARE(empty.getResponse("hola", none), QString());
}

void TestExactMatchEngine::outputsAreChosenAtRandom()
{
    ExactMatchEngine engine;
    engine.setRules({Rule(0, {"one"}, {"only"}), Rule(1, {"two"}, {"x", "y"})});
    QSet<QString> seenForOne;
    QSet<QString> seenForTwo;
    MatchList matches;
    for (int i = 0; i < 200; ++i) {
        seenForOne << engine.getResponse("one", matches);
        seenForTwo << engine.getResponse("two", matches);
    }
    QCOMPARE(seenForOne, QSet<QString>({"only"}));
    QCOMPARE(seenForTwo, QSet<QString>({"x", "y"}));
}

void TestExactMatchEngine::setRulesReplacesTheList()
{
    ExactMatchEngine engine;
    QVERIFY(engine.rules().isEmpty());
    engine.setRules(sampleRules());
    QCOMPARE(engine.rules().count(), 4);
    engine.setRules({Rule(1, {"nuevo"}, {"N"})});
    MatchList matches;
    QCOMPARE(engine.getResponse("hola", matches), QString());
    QCOMPARE(engine.getResponse("NUEVO", matches), QStringLiteral("N"));
    engine.rules()[0].setOutput({"changed"});
    QCOMPARE(engine.getResponse("nuevo", matches), QStringLiteral("changed"));
}

// The engine finds the inputs through a hash of their case-folded text; a scan that
// compares the query with every input string of every rule must give the same answers,
// the same matches and the same random draws.
void TestExactMatchEngine::answersLikeAScanOfEveryInput()
{
    // Characters whose case folding is special: sharp s (folds to itself, although its
    // full folding is "ss"), the final and the plain sigma, dotted and dotless i, a title
    // case digraph, a letter outside the Basic Multilingual Plane, a lone surrogate.
    const QStringList pieces = {"a", "A", "ß", "SS", "ss", "Σ", "σ", "ς", "İ", "i", "ı", "I",
        "ǅ", "ǆ", "Ǆ", QString::fromUcs4(U"\U00010400"), QString::fromUcs4(U"\U00010428"),
        QString(QChar(0xD801)), " ", "*"};
    QRandomGenerator random(17);
    const auto randomText = [&] {
        QString text;
        const int length = random.bounded(1, 4);
        for (int i = 0; i < length; ++i)
            text += pieces.at(random.bounded(pieces.size()));
        return text;
    };
    RuleList rules;
    for (int r = 0; r < 60; ++r) {
        QStringList inputs;
        for (int j = random.bounded(1, 4); j > 0; --j)
            inputs.append(randomText());
        QStringList outputs;
        for (int k = random.bounded(0, 3); k > 0; --k)
            outputs.append(QStringLiteral("rule %1 output %2").arg(r).arg(k));
        rules.append(Rule(RuleId(100 + r), inputs, outputs));
    }

    ExactMatchEngine engine;
    engine.setRules(rules);
    randomInt(0, 1); // the first call seeds; the seeds below must hold
    for (int q = 0; q < 400; ++q) {
        const QString query = randomText();
        QStringList scanResponses;
        MatchList scanMatches;
        std::srand(unsigned(q));
        for (const Rule &rule : rules) {
            if (rule.output().isEmpty())
                continue;
            for (int j = 0; j < rule.input().size(); ++j) {
                if (rule.input().at(j).compare(query, Qt::CaseInsensitive) != 0)
                    continue;
                scanResponses.append(randomElement(rule.output()));
                scanMatches.append(qMakePair(rule.id(), j));
            }
        }
        MatchList matches;
        std::srand(unsigned(q));
        QCOMPARE(engine.getAllResponses(query, matches), scanResponses);
        QCOMPARE(matches, scanMatches);
    }
}

void TestExactMatchEngine::randomIntStaysInRange_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");

    QTest::newRow("single value") << 4 << 4;
    QTest::newRow("two values") << 0 << 1;
    QTest::newRow("negative range") << -3 << 2;
    QTest::newRow("max below min") << 5 << 2;
    QTest::newRow("whole int range")
        << std::numeric_limits<int>::min() << std::numeric_limits<int>::max();
}

void TestExactMatchEngine::randomIntStaysInRange()
{
    QFETCH(int, min);
    QFETCH(int, max);

    const bool small = qint64(max) - min < 10;
    QSet<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = randomInt(min, max);
        if (max <= min)
            QCOMPARE(value, min);
        else
            QVERIFY2(value >= min && value <= max, qPrintable(QString::number(value)));
        seen << value;
    }
    if (small && max > min)
        QCOMPARE(seen.count(), max - min + 1); // both ends are reachable
}

void TestExactMatchEngine::randomIntDrawsOneValuePerCall_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");

    QTest::newRow("single value") << 4 << 4;
    QTest::newRow("two values") << 0 << 1;
}

// The generator is shared with the interpreter's "random": every call takes exactly the
// next value, whatever the range, so a seeded sequence stays the same.
void TestExactMatchEngine::randomIntDrawsOneValuePerCall()
{
    QFETCH(int, min);
    QFETCH(int, max);

    randomInt(0, 1); // the first call seeds; later seeds must hold
    std::srand(7);
    randomInt(min, max);
    const int afterCall = std::rand();
    std::srand(7);
    std::rand();
    QCOMPARE(afterCall, std::rand());
}

QTEST_APPLESS_MAIN(TestExactMatchEngine)
#include "tst_exactmatchengine.moc"
