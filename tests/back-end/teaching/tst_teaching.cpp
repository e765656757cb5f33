/*
 * Checks how a rule tree is taught to an engine and how the ids handed out lead back to the rules.
 * The tests build the same small tree, teach it, forget part or all of it, and compare the rules
 * that ids 0 to 2 name with those expected. Forgetting a rule only takes away its name, while the
 * engine's own list stays as taught until the next teaching or until everything is forgotten.
 */
#include "back-end/rule/rule.h"
#include "back-end/teaching.h"
#include "nlp-engine/exactmatchengine/exactmatchengine.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Qiv::BE::Rule;
using Qiv::BE::Teaching;

namespace {

/// Rules "a" and "b" in a category, "c" in another, and the evasive replies; taught in
/// that order, as ids 0, 1 and 2.
std::unique_ptr<Rule> smallTree()
{
    auto root = std::make_unique<Rule>(QStringLiteral("Rules"));
    auto *first = new Rule(QStringLiteral("First"), Rule::ContainerRule);
    first->appendChild(new Rule(QString(), {QStringLiteral("a")}, {QStringLiteral("A")}));
    first->appendChild(new Rule(QString(), {QStringLiteral("b")}, {QStringLiteral("B")}));
    root->appendChild(first);
    auto *second = new Rule(QStringLiteral("Second"), Rule::ContainerRule);
    second->appendChild(new Rule(QString(), {QStringLiteral("c")}, {QStringLiteral("C")}));
    root->appendChild(second);
    auto *evasives = new Rule(QStringLiteral("Evasives"), Rule::EvasivesRule);
    evasives->setOutput({QStringLiteral("What?")});
    // Third child of the root, which the data row with path {2} relies on.
    root->appendChild(evasives);
    return root;
}

/// The rules taught as ids 0 to 2, where `stillNamed` says so; null for the others.
QList<const Rule *> namedRules(const Rule *root, const QList<bool> &stillNamed)
{
    // Ids follow the tree from top to bottom, through one category and then the next; categories
    // and evasive replies take none.
    const QList<const Rule *> rules {
        root->child(0)->child(0), root->child(0)->child(1), root->child(1)->child(0)};
    QList<const Rule *> result;
    for (int id = 0; id < rules.size(); ++id)
        result << (stillNamed.at(id) ? rules.at(id) : nullptr);
    return result;
}

/// The rules ids 0 to 2 name now.
QList<const Rule *> namedRules(const Teaching &teaching)
{
    QList<const Rule *> result;
    for (Qiv::Nlp::RuleId id = 0; id < 3; ++id)
        result << teaching.taughtRule(id);
    return result;
}

const QList<bool> All {true, true, true};

} // namespace

class TestTeaching : public QObject
{
    Q_OBJECT

private slots:
    void teachingTellsTheEvasivesAndWhenItIsDone();
    void forgottenRulesAreNamedNoMore_data();
    void forgottenRulesAreNamedNoMore();
    void forgettingAllEmptiesTheEngine();
    void withoutAnEngineNothingIsTaught();
};

void TestTeaching::teachingTellsTheEvasivesAndWhenItIsDone()
{
    Qiv::Nlp::ExactMatchEngine engine;
    Teaching teaching(&engine);
    // Both spies are set up before teach(), since a spy records only what is emitted after it is
    // made.
    QSignalSpy taught(&teaching, &Teaching::rulesTaught);
    QSignalSpy evasives(&teaching, &Teaching::evasivesTaught);
    const std::unique_ptr<Rule> root = smallTree();

    teaching.teach(root.get());
    QCOMPARE(taught.count(), 1);
    QCOMPARE(evasives.count(), 1);
    QCOMPARE(evasives.first().first().toStringList(), QStringList {"What?"});
    QCOMPARE(teaching.evasives(), QStringList {"What?"});
    QCOMPARE(teaching.taughtRuleCount(), 3);
    QCOMPARE(engine.rules().count(), 3);
    // The engine's list is in id order: index 2 is the rule "c".
    QCOMPARE(engine.rules().at(2).input(), QStringList {"c"});
    QCOMPARE(namedRules(teaching), namedRules(root.get(), All));
    // The first id past the last taught one names nothing and gives null.
    QCOMPARE(teaching.taughtRule(3), nullptr);
}

void TestTeaching::forgottenRulesAreNamedNoMore_data()
{
    // Child rows to follow from the root: {0, 1} leads to "First" and then to rule "b", which is
    // id 1. An empty path means the root itself.
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QList<bool>>("stillNamed");

    QTest::newRow("a rule") << QList<int> {0, 1} << QList<bool> {true, false, true};
    QTest::newRow("a category and its rules") << QList<int> {0} << QList<bool> {false, false, true};
    QTest::newRow("the whole tree") << QList<int>() << QList<bool> {false, false, false};
    QTest::newRow("the evasive replies, never named")
        << QList<int> {2} << QList<bool> {true, true, true};
}

void TestTeaching::forgottenRulesAreNamedNoMore()
{
    QFETCH(QList<int>, path);
    QFETCH(QList<bool>, stillNamed);

    Qiv::Nlp::ExactMatchEngine engine;
    Teaching teaching(&engine);
    const std::unique_ptr<Rule> root = smallTree();
    teaching.teach(root.get());
    const Rule *forgotten = root.get();
    for (int row : path)
        forgotten = forgotten->child(row);

    // Forgetting a category takes its rules along: path {0} clears ids 0 and 1 but leaves 2.
    teaching.forgetRule(forgotten);
    QCOMPARE(namedRules(teaching), namedRules(root.get(), stillNamed));
    // The engine keeps its rules until the next teaching.
    QCOMPARE(teaching.taughtRuleCount(), 3);
    QCOMPARE(engine.rules().count(), 3);

    // Nothing else is forgotten, and the next teaching names them all again.
    teaching.forgetRule(nullptr);
    // Passing null changes nothing, so the names are as they were after the first call.
    QCOMPARE(namedRules(teaching), namedRules(root.get(), stillNamed));
    teaching.teach(root.get());
    QCOMPARE(namedRules(teaching), namedRules(root.get(), All));
}

void TestTeaching::forgettingAllEmptiesTheEngine()
{
    Qiv::Nlp::ExactMatchEngine engine;
    Teaching teaching(&engine);
    const std::unique_ptr<Rule> root = smallTree();
    teaching.teach(root.get());

    // Unlike forgetRule(), this also empties the engine and drops the evasives.
    teaching.forgetAll();
    QVERIFY(engine.rules().isEmpty());
    QCOMPARE(teaching.taughtRuleCount(), 0);
    QVERIFY(teaching.evasives().isEmpty());
    QCOMPARE(teaching.taughtRule(0), nullptr);
}

void TestTeaching::withoutAnEngineNothingIsTaught()
{
    // With a null engine the calls below must still be possible: nothing is taught, rulesTaught is
    // not emitted, and checking the rules finds nothing to report.
    Teaching teaching(nullptr);
    QSignalSpy taught(&teaching, &Teaching::rulesTaught);
    const std::unique_ptr<Rule> root = smallTree();

    teaching.teach(root.get());
    teaching.forgetEngineRules();
    QCOMPARE(taught.count(), 0);
    QCOMPARE(teaching.taughtRuleCount(), 0);
    QVERIFY(teaching.checkRules().isEmpty());
}

QTEST_GUILESS_MAIN(TestTeaching)
#include "tst_teaching.moc"
