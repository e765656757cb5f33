/*
 * Checks the item model that shows a tree of rules, on a small tree that init() builds anew for
 * each test. The tree's root has no row of its own: it is the invalid index, and its name serves
 * as the header. The test owns the rules and the model works on them directly, so results are read
 * both through indexes and from the rules themselves. Signal spies check that each change is
 * announced once and a refused one not at all, while a QAbstractItemModelTester follows the
 * model's signals all along. The rules must outlive the model, and the model its tester.
 */
#include "front-end/ruletreemodel.h"

#include "back-end/rule/rule.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

#include <memory>

using Qiv::BE::Rule;
using Qiv::FE::RuleTreeModel;

namespace {

/// Rules
///   Greetings (category)
///     "hello" / "hi"
///     (rule without inputs)
///   Evasives (evasive replies)
std::unique_ptr<Rule> makeTree()
{
    auto root = std::make_unique<Rule>(QStringLiteral("Rules"));
    // Naming the parent in the constructor does not put a rule among the parent's children;
    // appendChild() does that, so both steps are needed.
    auto *greetings = new Rule(QStringLiteral("Greetings"), Rule::ContainerRule, root.get());
    root->appendChild(greetings);
    greetings->appendChild(new Rule(QString(), {QStringLiteral("hello"), QStringLiteral("hi")},
        {QStringLiteral("Hello!")}, greetings));
    // Has no inputs and therefore an empty label; several tests use it as the edge case beside
    // "hello".
    greetings->appendChild(new Rule(greetings));
    root->appendChild(new Rule(QStringLiteral("Evasives"), Rule::EvasivesRule, root.get()));
    return root;
}

QImage iconImage(const QVariant &decoration)
{
    // Both image helpers convert to the same format, because QImage treats images of different
    // formats as unequal even when their pixels agree. The size of 16 matches the icon files, so
    // nothing is scaled.
    return decoration.value<QIcon>().pixmap(16, 16).toImage().convertToFormat(
        QImage::Format_ARGB32);
}

QImage resourceImage(const QString &path)
{
    // A path that cannot be loaded gives a null image, which callers comparing icons have to rule
    // out first.
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestRuleTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void indexesMapRulesAndRootIsInvalid();
    void labelAndIconFollowTheRuleType_data();
    void labelAndIconFollowTheRuleType();
    void headerIsTheRootName();
    void flagsAreNeverEditable();
    void setDataChangesTheLabel_data();
    void setDataChangesTheLabel();
    void setDataRefusesOtherRoles();
    void insertAndRemoveRowsNotifyViews();
    void outOfRangeChangesAreRefusedSilently_data();
    void outOfRangeChangesAreRefusedSilently();
    void appendItemAddsTheLastChild();
    void nullRootShowsNothing();
    void rulesWithProblemsShowAWarningAndTheirSentences();
    void placesKeepRulesInCategoriesAndTheEvasiveRepliesLast_data();
    void placesKeepRulesInCategoriesAndTheEvasiveRepliesLast();
    void moveAndDetachNotifyViews();
    void dragCarriesOnlyARuleOfTheTree();
    void newRootReplacesTheShownTree();
    void answerCountsAreAColumnUntilANewTree();

private:
    // Declared in order of dependence: the model points to the rules and the tester to the model.
    // Members are destroyed in reverse, so each goes before what it points to.
    std::unique_ptr<Rule> m_root;
    std::unique_ptr<RuleTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestRuleTreeModel::init()
{
    m_root = makeTree();
    m_model = std::make_unique<RuleTreeModel>(m_root.get());
    // In this mode a broken model contract fails the running test. The tester also listens to the
    // model's signals, so later inserts, moves and resets are checked without further calls.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestRuleTreeModel::cleanup()
{
    // The tester goes first and the rules last, since each object still points to the next one
    // here.
    m_tester.reset();
    m_model.reset();
    m_root.reset();
}

void TestRuleTreeModel::indexesMapRulesAndRootIsInvalid()
{
    Rule *greetings = m_root->child(0);
    Rule *hello = greetings->child(0);

    // The root and the invalid index stand for each other in both directions; top-level categories
    // therefore have an invalid parent.
    QVERIFY(!m_model->indexFromItem(m_root.get()).isValid());
    QCOMPARE(m_model->itemFromIndex(QModelIndex()), m_root.get());
    QCOMPARE(m_model->rowCount(), 2);
    QCOMPARE(m_model->columnCount(), 1);

    const QModelIndex category = m_model->index(0, 0);
    QCOMPARE(m_model->itemFromIndex(category), greetings);
    QVERIFY(!m_model->parent(category).isValid());

    const QModelIndex rule = m_model->index(0, 0, category);
    QCOMPARE(m_model->itemFromIndex(rule), hello);
    QCOMPARE(m_model->parent(rule), category);
    QCOMPARE(m_model->indexFromItem(hello), rule);
    QCOMPARE(m_model->indexFromItem(m_root->child(1)), m_model->index(1, 0));

    // Both levels have rows 0 and 1, so 2 is the first row out of range. Column 1 exists only once
    // answer counts are set.
    QVERIFY(!m_model->index(2, 0, category).isValid());
    QVERIFY(!m_model->index(2, 0).isValid());
    QVERIFY(!m_model->index(0, 1).isValid());
    QVERIFY(!m_model->index(-1, 0).isValid());
}

void TestRuleTreeModel::labelAndIconFollowTheRuleType_data()
{
    // A ruleRow of -1 means the category itself; otherwise it is a row inside that category.
    QTest::addColumn<int>("categoryRow");
    QTest::addColumn<int>("ruleRow");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("iconPath");

    QTest::newRow("category") << 0 << -1 << "Greetings"
                              << ":/icons/category_16x16.png";
    QTest::newRow("evasive replies") << 1 << -1 << "Evasives"
                                     << ":/icons/category_locked_16x16.png";
    QTest::newRow("rule shows its main input") << 0 << 0 << "hello"
                                               << ":/icons/rule_16x16.png";
    QTest::newRow("rule without inputs") << 0 << 1 << ""
                                         << ":/icons/rule_16x16.png";
}

void TestRuleTreeModel::labelAndIconFollowTheRuleType()
{
    QFETCH(int, categoryRow);
    QFETCH(int, ruleRow);
    QFETCH(QString, label);
    QFETCH(QString, iconPath);

    QModelIndex index = m_model->index(categoryRow, 0);
    if (ruleRow >= 0) {
        index = m_model->index(ruleRow, 0, index);
    }
    QCOMPARE(index.data(Qt::DisplayRole).toString(), label);
    QCOMPARE(index.data(Qt::EditRole).toString(), label);
    // An invalid QVariant also turns into an empty string, so the rule without inputs needs this
    // check to show that its label is empty but present.
    QVERIFY(index.data(Qt::DisplayRole).isValid());
    const QImage expected = resourceImage(iconPath);
    // If neither image could be loaded, two null images would compare equal and the icon check
    // would pass for nothing.
    QVERIFY(!expected.isNull());
    QCOMPARE(iconImage(index.data(Qt::DecorationRole)), expected);
    // A tooltip appears only on rules marked through setProblems().
    QVERIFY(!index.data(Qt::ToolTipRole).isValid());
    QVERIFY(!m_model->data(QModelIndex(), Qt::DisplayRole).isValid());
}

void TestRuleTreeModel::headerIsTheRootName()
{
    // The root cannot be seen as a row, so the header is where its name is shown.
    QCOMPARE(m_model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
        QStringLiteral("Rules"));
    QVERIFY(!m_model->headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    QVERIFY(!m_model->headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
}

void TestRuleTreeModel::flagsAreNeverEditable()
{
    const Qt::ItemFlags dropTarget
        = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    const QModelIndex category = m_model->index(0, 0);
    // A category and an ordinary rule share the same flags: both can be dragged and dropped upon,
    // and neither has the editable flag, though setData() accepts a new label.
    for (const QModelIndex &index : {category, m_model->index(0, 0, category)}) {
        QCOMPARE(m_model->flags(index), dropTarget | Qt::ItemIsDragEnabled);
    }
    // The evasive replies stay where they are.
    QCOMPARE(m_model->flags(m_model->index(1, 0)), dropTarget);
    // The invalid index takes drops so that a category can be let go between the top-level rows.
    QCOMPARE(m_model->flags(QModelIndex()), Qt::ItemIsDropEnabled);
}

void TestRuleTreeModel::setDataChangesTheLabel_data()
{
    QTest::addColumn<int>("categoryRow");
    QTest::addColumn<int>("ruleRow");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("text");
    // "name" and "input" are what the rule must hold afterwards. A category takes the text as its
    // name and keeps no inputs; a rule takes it as its first input and keeps its empty name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("input");

    QTest::newRow("category renamed") << 0 << -1 << int(Qt::EditRole) << "Hellos"
                                      << "Hellos" << QStringList();
    QTest::newRow("evasive replies renamed") << 1 << -1 << int(Qt::DisplayRole) << "Other"
                                             << "Other" << QStringList();
    // From "hello", "hi" the text "good day" replaces the first entry only, which leaves "good
    // day", "hi".
    QTest::newRow("only the main input is replaced") << 0 << 0 << int(Qt::EditRole) << "good day"
                                                     << "" << QStringList {"good day", "hi"};
    // Setting an equal text still counts as a change: it succeeds, is announced and marks the rule
    // Unsaved.
    QTest::newRow("same text still marks the rule") << 0 << 0 << int(Qt::DisplayRole) << "hello"
                                                    << "" << QStringList {"hello", "hi"};
    QTest::newRow("empty inputs get a main input") << 0 << 1 << int(Qt::EditRole) << "bye"
                                                   << "" << QStringList {"bye"};
}

void TestRuleTreeModel::setDataChangesTheLabel()
{
    QFETCH(int, categoryRow);
    QFETCH(int, ruleRow);
    QFETCH(int, role);
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QStringList, input);

    QModelIndex index = m_model->index(categoryRow, 0);
    if (ruleRow >= 0) {
        index = m_model->index(ruleRow, 0, index);
    }
    // Read through a const rule: the modifiable accessors would mark it Unsaved.
    const Rule *rule = m_model->itemFromIndex(index);
    // Starts from Saved, so that the Unsaved found at the end can only come from setData().
    m_model->itemFromIndex(index)->setStatus(Rule::Saved);
    const QStringList outputBefore = rule->output();
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);

    QVERIFY(m_model->setData(index, text, role));

    // One signal whose first and last index are both the changed one: no other row is redrawn.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), index);
    QCOMPARE(changed.at(0).at(1).toModelIndex(), index);
    QCOMPARE(rule->name(), name);
    QCOMPARE(rule->input(), input);
    QCOMPARE(rule->output(), outputBefore);
    QCOMPARE(rule->status(), Rule::Unsaved);
    QCOMPARE(index.data().toString(), text);
}

void TestRuleTreeModel::setDataRefusesOtherRoles()
{
    const QModelIndex rule = m_model->index(0, 0, m_model->index(0, 0));
    m_model->itemFromIndex(rule)->setStatus(Rule::Saved);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);

    QVERIFY(!m_model->setData(rule, QStringLiteral("x"), Qt::ToolTipRole));
    QVERIFY(!m_model->setData(m_model->index(0, 0), QStringLiteral("x"), Qt::UserRole));
    // The invalid index stands for the root, so the next check makes sure that the text did not
    // end up among the root's inputs.
    QVERIFY(!m_model->setData(QModelIndex(), QStringLiteral("x"), Qt::EditRole));
    QVERIFY(qAsConst(*m_root).input().isEmpty());

    // Read through a const rule: the modifiable accessors would mark it Unsaved.
    const Rule *item = m_model->itemFromIndex(rule);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(item->input(), (QStringList {"hello", "hi"}));
    QCOMPARE(item->status(), Rule::Saved);
    QCOMPARE(m_root->child(0)->name(), QStringLiteral("Greetings"));
}

void TestRuleTreeModel::insertAndRemoveRowsNotifyViews()
{
    const QModelIndex category = m_model->index(0, 0);
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);

    // Two rules go in at row 1, so the signal must name rows 1 to 2 and the category grows from
    // two rules to four.
    QVERIFY(m_model->insertRows(1, 2, category));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(0).toModelIndex(), category);
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    Rule *greetings = m_root->child(0);
    QCOMPARE(greetings->childCount(), 4);
    QCOMPARE(greetings->child(1)->type(), Rule::OrdinaryRule);
    QVERIFY(qAsConst(*greetings->child(1)).input().isEmpty());
    // Row 3 is the tree's own rule without inputs, pushed down from row 1 by the two new ones.
    QCOMPARE(m_model->index(3, 0, category).data().toString(), QStringLiteral(""));

    // Three rows from row 0 end at row 0 + 3 - 1 = 2, which is the last row the signal has to
    // give.
    QVERIFY(m_model->removeRows(0, 3, category));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 0);
    QCOMPARE(removed.at(0).at(2).toInt(), 2);
    QCOMPARE(m_model->rowCount(category), 1);

    // Removing a category takes its rules with it.
    QVERIFY(m_model->removeRows(0, 1));
    QCOMPARE(m_model->rowCount(), 1);
    // With the first category gone, the evasive replies move up to row 0.
    QCOMPARE(m_model->index(0, 0).data().toString(), QStringLiteral("Evasives"));
}

void TestRuleTreeModel::outOfRangeChangesAreRefusedSilently_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");

    QTest::newRow("insert before the first row") << true << -1 << 1;
    // The category has two rules, so row 2 would still append; row 3 is the first that is refused.
    QTest::newRow("insert past the end") << true << 3 << 1;
    QTest::newRow("remove from a negative row") << false << -1 << 1;
    // Row 1 exists, but rows 1 and 2 are asked for and only 1 is there. The whole call is refused
    // and not cut down to what fits.
    QTest::newRow("remove past the end") << false << 1 << 2;
    // An empty range would have -1 as its last row, which is no range a view could be told about.
    QTest::newRow("remove nothing") << false << 0 << 0;
    // Adding 1 to the largest int overflows, so a range check that relies on that sum cannot be
    // trusted to refuse this.
    QTest::newRow("remove a count that overflows the row range")
        << false << 1 << std::numeric_limits<int>::max();
}

void TestRuleTreeModel::outOfRangeChangesAreRefusedSilently()
{
    QFETCH(bool, insert);
    QFETCH(int, row);
    QFETCH(int, count);

    const QModelIndex category = m_model->index(0, 0);
    // The signals sent before a change are watched, because a refusal must come before them: a
    // view told of a coming change waits for its end.
    QSignalSpy aboutToInsert(m_model.get(), &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy aboutToRemove(m_model.get(), &QAbstractItemModel::rowsAboutToBeRemoved);

    const bool done = insert ? m_model->insertRows(row, count, category)
                             : m_model->removeRows(row, count, category);

    QVERIFY(!done);
    QCOMPARE(aboutToInsert.count() + aboutToRemove.count(), 0);
    QCOMPARE(m_model->rowCount(category), 2);
}

void TestRuleTreeModel::appendItemAddsTheLastChild()
{
    Rule *greetings = m_root->child(0);
    const QModelIndex category = m_model->index(0, 0);
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);

    // The parent is only named here. appendItem() reads it from the rule to find the place, puts
    // the rule at row 2 and announces it.
    auto *rule = new Rule(QString(), {QStringLiteral("bye")}, {QStringLiteral("Bye!")}, greetings);
    QVERIFY(m_model->appendItem(rule));

    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(0).toModelIndex(), category);
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    QCOMPARE(greetings->child(2), rule);
    QCOMPARE(m_model->index(2, 0, category).data().toString(), QStringLiteral("bye"));

    // A rule without a parent has no place to go and is refused. It lives on the stack, so the
    // tree must not take it over.
    Rule orphan;
    QVERIFY(!m_model->appendItem(&orphan));
    QCOMPARE(inserted.count(), 1);
}

void TestRuleTreeModel::answerCountsAreAColumnUntilANewTree()
{
    Rule *greetings = m_root->child(0);
    // Answer counts are looked up by rule id, so both rules need one of their own first.
    greetings->child(0)->setId(4);
    greetings->child(1)->setId(5);
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::columnsInserted);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);

    // Id 4 gives "hello" its 7. Id 9 belongs to no rule here and shows nowhere, and rule 5, which
    // has no entry, shows 0.
    m_model->setAnswerCounts({{4, 7}, {9, 2}});
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(m_model->columnCount(), 2);
    QCOMPARE(m_model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Answers"));
    const QModelIndex category = m_model->index(0, 0);
    const QModelIndex hello = m_model->index(0, 1, category);
    QCOMPARE(hello.data().toInt(), 7);
    QCOMPARE(m_model->index(1, 1, category).data().toInt(), 0);
    // Categories and the evasive replies answer nothing themselves.
    QVERIFY(!m_model->index(0, 1).data().isValid());
    QVERIFY(!m_model->index(1, 1).data().isValid());
    QCOMPARE(m_model->index(0, 0, category).data().toString(), QStringLiteral("hello"));
    // The counts are for reading only; the label in column 0 is what setData() changes.
    QVERIFY(!m_model->setData(hello, 3));

    // The column is already there, so new counts replace the old ones without inserting it again:
    // "hello" falls from 7 to 0 and the other rule rises from 0 to 1.
    m_model->setAnswerCounts({{5, 1}});
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(hello.data().toInt(), 0);
    QCOMPARE(m_model->index(1, 1, category).data().toInt(), 1);
    bool helloChanged = false;
    for (const QList<QVariant> &arguments : changed) {
        const QModelIndex first = arguments.at(0).toModelIndex();
        const QModelIndex last = arguments.at(1).toModelIndex();
        // A signal may cover several rows, so it is enough that one range inside the category
        // includes row 0 and starts at the count column.
        helloChanged = helloChanged
            || (first.parent() == category && first.row() <= 0 && last.row() >= 0
                && first.column() == 1);
    }
    QVERIFY(helloChanged);

    // Even the same root counts as a new tree: the counts are dropped and their column goes with
    // them.
    m_model->setRootItem(m_root.get());
    QCOMPARE(m_model->columnCount(), 1);
}

// Without a root every query comes back empty and every change is refused, and the tester must
// find the model sound in this state too.
void TestRuleTreeModel::nullRootShowsNothing()
{
    RuleTreeModel model(nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.index(0, 0).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
    QVERIFY(!model.insertRows(0, 1));
    QVERIFY(!model.removeRows(0, 1));
    QVERIFY(!model.setData(QModelIndex(), QStringLiteral("x")));
    // The invalid index still stands for the root, which is null here, so callers have to be ready
    // for a null item.
    QCOMPARE(model.itemFromIndex(QModelIndex()), nullptr);
}

void TestRuleTreeModel::rulesWithProblemsShowAWarningAndTheirSentences()
{
    Rule *greetings = m_root->child(0);
    const QModelIndex hello = m_model->index(0, 0, m_model->index(0, 0));
    const QModelIndex empty = m_model->index(1, 0, m_model->index(0, 0));
    const QImage ruleIcon = resourceImage(QStringLiteral(":/icons/rule_16x16.png"));
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);

    // Marks are keyed by rule. Only the marked one is announced, and its sentences become the
    // lines of one tooltip.
    m_model->setProblems({{greetings->child(1), {QStringLiteral("one"), QStringLiteral("two")}}});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), empty);
    QCOMPARE(empty.data(Qt::ToolTipRole).toString(), QStringLiteral("one\ntwo"));
    QVERIFY(iconImage(empty.data(Qt::DecorationRole)) != ruleIcon);
    QCOMPARE(iconImage(hello.data(Qt::DecorationRole)), ruleIcon);

    // The marked rule is removed: the next marks neither follow nor notify it.
    QVERIFY(m_model->removeRows(1, 1, m_model->index(0, 0)));
    // The signals so far are dropped, so the count below covers the new marks alone. A second
    // signal would mean that the removed rule was still remembered.
    changed.clear();
    m_model->setProblems({{greetings->child(0), {QStringLiteral("three")}}});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), hello);
    QCOMPARE(hello.data(Qt::ToolTipRole).toString(), QStringLiteral("three"));

    // Each call replaces the whole set, so an empty one brings back the plain icon and takes away
    // the tooltip.
    m_model->setProblems({});
    QCOMPARE(iconImage(hello.data(Qt::DecorationRole)), ruleIcon);
    QVERIFY(!hello.data(Qt::ToolTipRole).isValid());
}

void TestRuleTreeModel::placesKeepRulesInCategoriesAndTheEvasiveRepliesLast_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("accepted");

    // "rule" and "aiml" are new rules, "category" a new category; the others are the
    // fixture's items.
    QTest::newRow("rule into a category") << "rule"
                                          << "Greetings" << 2 << true;
    QTest::newRow("imported rule into a category") << "aiml"
                                                   << "Greetings" << 0 << true;
    QTest::newRow("rule past the category's end") << "rule"
                                                  << "Greetings" << 3 << false;
    QTest::newRow("rule at the top level") << "rule"
                                           << "Rules" << 0 << false;
    QTest::newRow("imported rule at the top level") << "aiml"
                                                    << "Rules" << 0 << false;
    QTest::newRow("rule into the evasive replies") << "rule"
                                                   << "Evasives" << 0 << false;
    // Row 1 lies between "Greetings" at 0 and the evasive replies at 1, which then move to 2. Row
    // 2 would come after them and is refused.
    QTest::newRow("category before the evasive replies") << "category"
                                                         << "Rules" << 1 << true;
    QTest::newRow("category after the evasive replies") << "category"
                                                        << "Rules" << 2 << false;
    QTest::newRow("category into a category") << "category"
                                              << "Greetings" << 0 << false;
    QTest::newRow("moved category stays before them") << "Greetings"
                                                      << "Rules" << 0 << true;
    // For an item already in the tree the row counts without that item: once "Greetings" is lifted
    // out, the evasive replies are at row 0 and row 1 comes after them.
    QTest::newRow("moved category after them") << "Greetings"
                                               << "Rules" << 1 << false;
    QTest::newRow("the evasive replies moved") << "Evasives"
                                               << "Rules" << 0 << false;
}

void TestRuleTreeModel::placesKeepRulesInCategoriesAndTheEvasiveRepliesLast()
{
    QFETCH(QString, item);
    QFETCH(QString, parent);
    QFETCH(int, row);
    QFETCH(bool, accepted);

    // Searches the root and its direct children only, which is enough for the names used in the
    // rows above.
    const auto find = [this](const QString &name) -> Rule * {
        if (name == m_root->name()) {
            return m_root.get();
        }
        for (Rule *child : m_root->children()) {
            if (child->name() == name) {
                return child;
            }
        }
        return nullptr;
    };
    std::unique_ptr<Rule> made;
    if (item == QLatin1String("rule")) {
        made = std::make_unique<Rule>(QString(), Rule::OrdinaryRule);
    } else if (item == QLatin1String("aiml")) {
        made = std::make_unique<Rule>(QString(), Rule::AimlCategoryRule);
    } else if (item == QLatin1String("category")) {
        made = std::make_unique<Rule>(QStringLiteral("New"), Rule::ContainerRule);
    }
    // A new rule stays owned by "made" throughout, since acceptsAt() is only asked and nothing is
    // placed.
    const Rule *placed = made ? made.get() : find(item);
    QCOMPARE(m_model->acceptsAt(placed, find(parent), row), accepted);
}

void TestRuleTreeModel::moveAndDetachNotifyViews()
{
    Rule *greetings = m_root->child(0);
    Rule *hello = greetings->child(0);
    QSignalSpy moved(m_model.get(), &QAbstractItemModel::rowsMoved);
    // The row is where the item ends up, not the gap it is put into as in Qt's beginMoveRows(),
    // which would call this move down 2.
    QVERIFY(m_model->moveItem(hello, greetings, 1));
    QCOMPARE(greetings->child(1), hello);
    QCOMPARE(moved.count(), 1);
    // The rule is already at row 1, so there is nothing to move. Row 2 on the next line is out of
    // range, as only rows 0 and 1 exist once the rule is lifted out.
    QVERIFY(!m_model->moveItem(hello, greetings, 1));
    QVERIFY(!m_model->moveItem(hello, greetings, 2));

    QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);
    // takeItem() hands the rule over to the caller, detached from its parent; a row that does not
    // exist gives null.
    std::unique_ptr<Rule> taken(m_model->takeItem(greetings, 1));
    QCOMPARE(taken.get(), hello);
    QVERIFY(!hello->parent());
    QCOMPARE(removed.count(), 1);
    QVERIFY(!m_model->takeItem(greetings, 5));

    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    // One rule is left, so row 3 is past the end. The refused rule still belongs to "taken", which
    // is why it is released only for the insert that succeeds.
    QVERIFY(!m_model->insertItem(greetings, 3, hello));
    QVERIFY(m_model->insertItem(greetings, 0, taken.release()));
    QCOMPARE(greetings->child(0), hello);
    QCOMPARE(hello->parent(), greetings);
    QCOMPARE(inserted.count(), 1);
}

void TestRuleTreeModel::dragCarriesOnlyARuleOfTheTree()
{
    Rule *greetings = m_root->child(0);
    Rule *hello = greetings->child(0);
    const QModelIndex target = m_model->indexFromItem(greetings);
    std::unique_ptr<QMimeData> dragged(m_model->mimeData({m_model->indexFromItem(hello)}));
    QVERIFY(dragged);
    // Drop rows count gaps with the dragged rule still in place: row 2 is the gap below the last
    // rule, although the rule would end up at row 1.
    QVERIFY(m_model->canDropMimeData(dragged.get(), Qt::MoveAction, 2, 0, target));
    // Dragging only moves rules; a copy is refused even at a place where the move is allowed.
    QVERIFY(!m_model->canDropMimeData(dragged.get(), Qt::CopyAction, 2, 0, target));

    // Once the rule has left the tree, what was dragged names nothing in it.
    std::unique_ptr<Rule> taken(m_model->takeItem(greetings, 0));
    QVERIFY(!m_model->canDropMimeData(dragged.get(), Qt::MoveAction, 1, 0, target));
    int requests = 0;
    connect(m_model.get(), &RuleTreeModel::moveRequested, this, [&requests] { ++requests; });
    QVERIFY(!m_model->dropMimeData(dragged.get(), Qt::MoveAction, 1, 0, target));
    // A false result alone would not show a refusal, because a drop that is carried out returns
    // false as well. What counts is that no move was requested.
    QCOMPARE(requests, 0);

    QMimeData garbage;
    // The format is the model's own and only the content is wrong, so looking at the mime type is
    // not enough to accept a drop.
    garbage.setData(m_model->mimeTypes().first(), QByteArrayLiteral("not a rule"));
    QVERIFY(!m_model->canDropMimeData(&garbage, Qt::MoveAction, 1, 0, target));
}

void TestRuleTreeModel::newRootReplacesTheShownTree()
{
    m_model->setProblems({{m_root->child(0), {QStringLiteral("a problem")}}});
    std::unique_ptr<Rule> other = makeTree();
    other->child(0)->setName(QStringLiteral("Other"));
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    // The model is given the new tree while the old one still exists. The assignment below then
    // frees the old rules, which the model must no longer point to.
    m_model->setRootItem(other.get());
    m_root = std::move(other);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m_model->rootItem(), m_root.get());
    const QModelIndex first = m_model->index(0, 0);
    QCOMPARE(first.data().toString(), QStringLiteral("Other"));
    // Marks of the old tree are gone with it.
    QVERIFY(!first.data(Qt::ToolTipRole).isValid());
}

// The icon checks use pixmaps, which need the application object that this macro creates.
QTEST_MAIN(TestRuleTreeModel)
#include "tst_ruletreemodel.moc"
