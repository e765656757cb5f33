/*
 * Checks the plan that TeachingPlan::make draws up when a list of rules is taught again over an
 * earlier one: which old rules stay, which are replaced and which orders the new ones get. Each
 * table row spells both lists as letters, rulesOf turns them into rules, and the test numbers the
 * old ones in multiples of Step before it asks for the plan. The expected lists run along the new
 * rules, with -1 where no old rule is meant. A separate test covers old orders too close together
 * to take all the added rules.
 */
#include "nlp-engine/aimlengine/teachingplan.h"

#include <QtTest>

#include <vector>

using Qiv::Nlp::Rule;
using Qiv::Nlp::RuleList;
using Qiv::Nlp::TeachingPlan;

namespace {

// Rules taught afresh stand this far apart; added rules need this much room.
constexpr quint64 Step = 100;
constexpr quint64 Gap = 10;

/// One rule per letter of `texts`, the letter as its input and output; ids in order.
RuleList rulesOf(const QString &texts)
{
    RuleList rules;
    // The size before the append becomes the id, so ids count from 0, and a letter that comes
    // twice gives two rules that differ only in id.
    for (const QChar letter : texts)
        rules.append(Rule(rules.size(), {QString(letter)}, {QString(letter)}));
    return rules;
}

/// A rule taught before, as the plan reads it.
struct OldRule
{
    // The tests fill this by brace initialisation, so the rule must stay in front of its order.
    Rule given;
    quint64 order;
};

// The table holds QList, which Qt Test takes as a column without a metatype declaration, while the
// plan's lists are compared as std::vector.
std::vector<int> indexes(const QList<int> &list)
{
    return std::vector<int>(list.cbegin(), list.cend());
}

std::vector<quint64> orders(const QList<quint64> &list)
{
    return std::vector<quint64>(list.cbegin(), list.cend());
}

} // namespace

class TestTeachingPlan : public QObject
{
    Q_OBJECT

private slots:
    void planFollowsTheTexts_data();
    void planFollowsTheTexts();
    void addedRulesWithoutRoomMakeNoPlan();
};

void TestTeachingPlan::planFollowsTheTexts_data()
{
    QTest::addColumn<QString>("oldTexts");
    QTest::addColumn<QString>("newTexts");
    // No row gives a new rule both an index here and one in replaces; -1 in both marks a rule that
    // is purely added.
    QTest::addColumn<QList<int>>("keptFrom");
    QTest::addColumn<QList<int>>("replaces");
    QTest::addColumn<QList<quint64>>("orders");
    // True only where the old rules are all kept or replaced one for one; equal counts are not
    // enough, as "swapped" shows.
    QTest::addColumn<bool>("inPlace");

    QTest::newRow("unchanged") << "abc"
                               << "abc" << QList<int> {0, 1, 2} << QList<int> {-1, -1, -1}
                               << QList<quint64> {100, 200, 300} << true;
    QTest::newRow("one changed in the middle")
        << "abc"
        << "axc" << QList<int> {0, -1, 2} << QList<int> {-1, 1, -1}
        << QList<quint64> {100, 200, 300} << true;
    QTest::newRow("all changed") << "ab"
                                 << "xy" << QList<int> {-1, -1} << QList<int> {0, 1}
                                 << QList<quint64> {100, 200} << true;
    QTest::newRow("added between") << "ac"
                                   << "abc" << QList<int> {0, -1, 1} << QList<int> {-1, -1, -1}
                                   << QList<quint64> {100, 150, 200} << false;
    // The 100 between the neighbours is split in three and rounded down: 100 + 33 and 100 + 66.
    QTest::newRow("two added between")
        << "ad"
        << "abcd" << QList<int> {0, -1, -1, 1} << QList<int> {-1, -1, -1, -1}
        << QList<quint64> {100, 133, 166, 200} << false;
    // With nothing before it, the new rule goes halfway between 0 and 100; at the end it would go
    // one Step after the last.
    QTest::newRow("added at the start") << "bc"
                                        << "abc" << QList<int> {-1, 0, 1} << QList<int> {-1, -1, -1}
                                        << QList<quint64> {50, 100, 200} << false;
    QTest::newRow("added at the end") << "ab"
                                      << "abc" << QList<int> {0, 1, -1} << QList<int> {-1, -1, -1}
                                      << QList<quint64> {100, 200, 300} << false;
    QTest::newRow("removed") << "abc"
                             << "ac" << QList<int> {0, 2} << QList<int> {-1, -1}
                             << QList<quint64> {100, 300} << false;
    QTest::newRow("all removed") << "ab"
                                 << "" << QList<int> {} << QList<int> {} << QList<quint64> {}
                                 << false;
    QTest::newRow("from nothing") << ""
                                  << "ab" << QList<int> {-1, -1} << QList<int> {-1, -1}
                                  << QList<quint64> {100, 200} << false;
    // Rules found again keep their categories only in the same order: the first one
    // found wins, and the rules it passed over are added again after it.
    QTest::newRow("moved to the front")
        << "abc"
        << "cab" << QList<int> {2, -1, -1} << QList<int> {-1, -1, -1}
        << QList<quint64> {300, 400, 500} << false;
    // c is found at 2, past b, so b can't be kept any more and is added between 300 and 400.
    QTest::newRow("swapped") << "abcd"
                             << "acbd" << QList<int> {0, 2, -1, 3} << QList<int> {-1, -1, -1, -1}
                             << QList<quint64> {100, 300, 350, 400} << false;
    QTest::newRow("copied") << "ab"
                            << "aab" << QList<int> {0, -1, 1} << QList<int> {-1, -1, -1}
                            << QList<quint64> {100, 150, 200} << false;
    QTest::newRow("duplicates kept in order")
        << "aba"
        << "aa" << QList<int> {0, 2} << QList<int> {-1, -1} << QList<quint64> {100, 300} << false;
}

void TestTeachingPlan::planFollowsTheTexts()
{
    QFETCH(QString, oldTexts);
    QFETCH(QString, newTexts);
    QFETCH(QList<int>, keptFrom);
    QFETCH(QList<int>, replaces);
    QFETCH(QList<quint64>, orders);
    QFETCH(bool, inPlace);

    const RuleList oldRules = rulesOf(oldTexts);
    std::vector<OldRule> old;
    for (int i = 0; i < oldRules.size(); ++i)
        old.push_back({oldRules.at(i), quint64(i + 1) * Step});
    const TeachingPlan plan = TeachingPlan::make(old, rulesOf(newTexts), Step, Gap);

    QVERIFY(plan.possible);
    QCOMPARE(plan.keptFrom, indexes(keptFrom));
    QCOMPARE(plan.replaces, indexes(replaces));
    // The column variable hides the helper of the same name, hence the leading colons.
    QCOMPARE(plan.orders, ::orders(orders));
    QCOMPARE(plan.inPlace(oldRules.size()), inPlace);
    // Turns keptFrom round into one flag per old rule: {0, 2} over three old rules gives true,
    // false, true.
    std::vector<bool> kept(oldRules.size(), false);
    for (const int index : keptFrom) {
        if (index >= 0)
            kept[index] = true;
    }
    QCOMPARE(plan.keptOld(oldRules.size()), kept);
}

void TestTeachingPlan::addedRulesWithoutRoomMakeNoPlan()
{
    // Two neighbours a gap apart leave room for one rule, not for two.
    const RuleList oldRules = rulesOf(QStringLiteral("ac"));
    // One rule fits at 110, ten from both sides. Two would have to share the 20 and stand closer
    // than Gap, so the plan is refused.
    const std::vector<OldRule> old {{oldRules.at(0), 100}, {oldRules.at(1), 120}};
    QVERIFY(TeachingPlan::make(old, rulesOf(QStringLiteral("abc")), Step, Gap).possible);
    QVERIFY(!TeachingPlan::make(old, rulesOf(QStringLiteral("abbc")), Step, Gap).possible);
}

QTEST_GUILESS_MAIN(TestTeachingPlan)
#include "tst_teachingplan.moc"
