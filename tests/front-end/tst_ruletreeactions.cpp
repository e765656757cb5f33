/*
 * Triggers the rule tree's edit actions in a complete editing fixture and checks what they leave
 * in the tree, the selection, the undo stack and the status messages. init() gives every test and
 * data row its own fixture, so no clipboard content or undo history is expected to carry over.
 * Tests select a rule through selectRule() and reach actions by object name through action(). An
 * answer to a message box is armed with pressInNextBox() before the action that opens the box, and
 * results are checked as soon as trigger() returns. Subtrees are compared as text, while ids are
 * compared apart to tell a moved rule from a copy.
 */
#include "front-end/ruletreeactions.h"

#include "ruleeditingfixture.h"
#include "back-end/rule/ruleids.h"
#include "back-end/rule/ruletraversal.h"
#include "support/modalanswerer.h"

#include <QAction>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

using Qiv::BE::Rule;

namespace {

/// Where the clipboard's tests take from and paste to.
enum Place { Root, FirstRule, FirstCategory, SecondCategory, SecondCategoryRule, Nowhere };

/// The item and its subtree.
QStringList describeItem(const Rule *item)
{
    // The item's own line comes first, ahead of the lines of its subtree. The duplicate test
    // relies on this when it rewrites the name in expected.first().
    return QStringList {describeRule(item)} + ruleTreeText(item);
}

/// The ids of the item and its subtree, in pre-order.
QList<quint32> idsOf(const Rule *item)
{
    QList<quint32> ids;
    // The predicate collects the id and answers false, so the search finds no match and goes on
    // through the whole subtree.
    Qiv::BE::findInPreOrder(item, [&ids](const Rule *rule) {
        ids << rule->id();
        return false;
    });
    return ids;
}

} // namespace

// Test data columns are stored by meta type, so both enums have to be declared before addColumn()
// and QFETCH can use them. The macro specializes a template of the global namespace and so stands
// outside the anonymous one.
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestRuleTreeActions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function, and for data-driven ones
    // around each row.
    void init();
    void cleanup();
    void editActionsComeInTheMenuOrder();
    void clipboardPutsCopiesBesideTheSelection_data();
    void clipboardPutsCopiesBesideTheSelection();
    void evasiveRepliesAreNeitherCopiedNorMoved();
    void undoDropsPendingEditsBeforeChanges();
    void removingAsksFirst_data();
    void removingAsksFirst();
    void addRuleAddsOneEmptyRuleToTheCategory();
    void dropMovesThroughTheDocument();
    void filterHidesWhatDoesNotMatch();

private:
    QAction *action(const char *name) const;
    Rule *itemAt(Place place) const;

    std::unique_ptr<RuleEditingFixture> m_fixture;
    std::unique_ptr<ModalAnswerer> m_answerer;
};

void TestRuleTreeActions::init()
{
    // The answerer is made before the fixture and released after it, so it exists for the
    // fixture's whole life.
    m_answerer = std::make_unique<ModalAnswerer>();
    m_fixture = std::make_unique<RuleEditingFixture>();
}

void TestRuleTreeActions::cleanup()
{
    // The count has to be read before the answerer is released; a box that no test expected fails
    // the test that has just run.
    QCOMPARE(m_answerer->unexpectedCount(), 0);
    m_fixture.reset();
    m_answerer.reset();
}

QAction *TestRuleTreeActions::action(const char *name) const
{
    for (QAction *action : m_fixture->actions->editActions()) {
        if (action->objectName() == QLatin1String(name)) {
            return action;
        }
    }
    // An unknown name is a mistake in the test itself and ends the program here, which is why
    // callers use the result without a null check.
    qFatal("no action %s", name);
    return nullptr;
}

// Looks the place up in the tree as it stands at the call, so after a cut the same place can name
// another rule. Nowhere gives null, which stands for no selection.
Rule *TestRuleTreeActions::itemAt(Place place) const
{
    switch (place) {
    case Root:
        return m_fixture->root;
    case FirstRule:
        return m_fixture->category(0)->child(0);
    case FirstCategory:
        return m_fixture->category(0);
    case SecondCategory:
        return m_fixture->category(1);
    case SecondCategoryRule:
        return m_fixture->category(1)->child(0);
    case Nowhere:
        break;
    }
    return nullptr;
}

void TestRuleTreeActions::editActionsComeInTheMenuOrder()
{
    QStringList names;
    for (const QAction *action : m_fixture->actions->editActions()) {
        // Separators are written as "-" so that the grouping is compared along with the order.
        names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    }
    QCOMPARE(names,
        QStringList({"actionUndo", "actionRedo", "-", "actionCut", "actionCopy", "actionPaste",
            "actionDuplicate", "actionRemove", "actionRename", "-", "actionAddCategory",
            "actionAddRule", "actionTeach", "-", "actionFind"}));
    // Del, F2 and the clipboard keys act on the tree's pane only.
    for (const char *name : {"actionCut", "actionCopy", "actionPaste", "actionDuplicate",
             "actionRemove", "actionRename"}) {
        QVERIFY2(m_fixture->treePane->actions().contains(action(name)), name);
        QCOMPARE(action(name)->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    }
    QCOMPARE(action("actionRename")->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(action("actionRedo")->shortcuts().size(), 2);
    // Nothing has been cut or copied in this fresh fixture, so there is nothing to paste.
    QVERIFY(!action("actionPaste")->isEnabled());
}

void TestRuleTreeActions::clipboardPutsCopiesBesideTheSelection_data()
{
    // "take" names the action that picks up the source; "parent" and "row" say where the result
    // must end up. A target of Nowhere means pasting without a selection, or no paste at all for
    // the duplicate.
    QTest::addColumn<QString>("take");
    QTest::addColumn<Place>("source");
    QTest::addColumn<Place>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Place>("parent");
    QTest::addColumn<int>("row");

    // The second category holds two rules, so a paste into it lands at row 2, its end.
    QTest::newRow("rule pasted at the end of a category")
        << "actionCopy" << FirstRule << SecondCategory << "Paste rule" << SecondCategory << 2;
    QTest::newRow("rule pasted after a rule")
        << "actionCut" << FirstRule << SecondCategoryRule << "Paste rule" << SecondCategory << 1;
    // A category cannot go inside a category, so it is placed beside the one that holds the
    // selected rule: that one is at row 1, the copy at row 2.
    QTest::newRow("category pasted after a rule's category")
        << "actionCopy" << FirstCategory << SecondCategoryRule << "Paste rule" << Root << 2;
    // With the second category cut, the first is at row 0 and the evasive replies at row 1. The
    // paste takes row 1 and pushes the evasive replies down.
    QTest::newRow("category pasted before the evasive replies")
        << "actionCut" << SecondCategory << Nowhere << "Paste rule" << Root << 1;
    QTest::newRow("rule duplicated after itself")
        << "actionDuplicate" << FirstRule << Nowhere << "Duplicate rule" << FirstCategory << 1;
}

void TestRuleTreeActions::clipboardPutsCopiesBesideTheSelection()
{
    QFETCH(QString, take);
    QFETCH(Place, source);
    QFETCH(Place, target);
    QFETCH(QString, text);
    QFETCH(Place, parent);
    QFETCH(int, row);

    // Every rule needs an id first; otherwise a moved rule and a copy would both show 0 and the id
    // checks below would prove nothing.
    Qiv::BE::RuleIds::assignMissing(m_fixture->root);
    // Text and ids are noted before the action runs, because a cut takes the source out of its
    // place.
    const QStringList copied = describeItem(itemAt(source));
    const QList<quint32> ids = idsOf(itemAt(source));
    // Cutting the first rule makes the target the first rule of its category no more.
    Rule *expectedParent = itemAt(parent);
    m_fixture->actions->selectRule(itemAt(source));
    action(take.toLatin1().constData())->trigger();
    if (take != QLatin1String("actionDuplicate")) {
        QVERIFY(action("actionPaste")->isEnabled());
        // The source's selection is dropped so that it cannot decide where the paste goes; in the
        // Nowhere row no rule replaces it.
        m_fixture->tree->selectionModel()->clearSelection();
        m_fixture->actions->selectRule(itemAt(target));
        action("actionPaste")->trigger();
    }

    // Both paste and duplicate have to leave the new item selected, which is how the test gets
    // hold of it.
    const Rule *pasted = m_fixture->editor->selectedRule();
    QVERIFY(pasted);
    QCOMPARE(pasted->parent(), expectedParent);
    QCOMPARE(pasted->parent()->children().indexOf(const_cast<Rule *>(pasted)), row);
    QStringList expected = copied;
    if (take == QLatin1String("actionDuplicate")) {
        // Named apart from the rule it copies, which would otherwise answer its input.
        QVERIFY(expected.first().contains(QStringLiteral("||Hola/")));
        // The check above guards this line: replace() changes nothing, without a word, when the
        // marker is absent.
        expected.first().replace(QStringLiteral("||Hola/"), QStringLiteral("||Hola (copy)/"));
    }
    QCOMPARE(describeItem(pasted), expected);
    QCOMPARE(m_fixture->stack()->undoText(), text);
    // A cut rule pasted is the rule moved; a copy is a rule of its own, named at the next
    // teaching, and so is a cut rule pasted once more.
    QList<quint32> unnamed;
    // One 0 for each rule of the subtree, so for a category the rules inside it are checked too.
    for (int i = 0; i < ids.size(); ++i)
        unnamed << 0u;
    QCOMPARE(idsOf(pasted), take == QLatin1String("actionCut") ? ids : unnamed);
    if (take == QLatin1String("actionCut")) {
        action("actionPaste")->trigger();
        QCOMPARE(idsOf(m_fixture->editor->selectedRule()), unnamed);
    }
}

// A refusal must leave Paste disabled, the tree as it was and the undo stack empty. The status
// message, one for each of the three actions, is the only trace.
void TestRuleTreeActions::evasiveRepliesAreNeitherCopiedNorMoved()
{
    const QStringList before = m_fixture->treeText();
    QSignalSpy status(m_fixture->actions, &Qiv::FE::RuleTreeActions::statusMessage);
    m_fixture->actions->selectRule(m_fixture->evasives());
    for (const char *name : {"actionCut", "actionCopy", "actionDuplicate"}) {
        action(name)->trigger();
    }
    QCOMPARE(status.count(), 3);
    QCOMPARE(status.first().first().toString(),
        QStringLiteral("'Si no entiende' cannot be moved or copied"));
    QVERIFY(!action("actionPaste")->isEnabled());
    QCOMPARE(m_fixture->treeText(), before);
    QCOMPARE(m_fixture->stack()->count(), 0);
}

// Undo works in two steps: while the editor holds typed text that is not yet applied, it drops
// that text, and only the next undo takes back a command from the stack. The tooltip tells which
// of the two comes next.
void TestRuleTreeActions::undoDropsPendingEditsBeforeChanges()
{
    QAction *undo = m_fixture->actions->undoAction();
    QAction *redo = m_fixture->actions->redoAction();
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    m_answerer->pressInNextBox(QMessageBox::Yes);
    m_fixture->actions->selectRule(m_fixture->category(1)->child(0));
    m_fixture->actions->removeSelected();
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->toolTip(), QStringLiteral("Undo: Remove rule"));

    // Taken after the removal, so comparing with it later shows that the first undo did not bring
    // the rule back.
    const QStringList removed = m_fixture->treeText();
    m_fixture->actions->selectRule(m_fixture->category(0)->child(0));
    m_fixture->typeInInput(QStringLiteral(" again"));
    QCOMPARE(undo->toolTip(), QStringLiteral("Undo: Undo changes"));
    undo->trigger();
    // The edits went, the removal stays.
    QCOMPARE(m_fixture->treeText(), removed);
    QVERIFY(!m_fixture->editor->hasPendingEdits());
    QCOMPARE(undo->toolTip(), QStringLiteral("Undo: Remove rule"));

    undo->trigger();
    // The category is back from one rule to two, with the restored rule at its old row 0 and
    // selected.
    QCOMPARE(m_fixture->category(1)->childCount(), 2);
    QCOMPARE(m_fixture->editor->selectedRule(), m_fixture->category(1)->child(0));
    QVERIFY(redo->isEnabled());
    QCOMPARE(redo->toolTip(), QStringLiteral("Redo: Remove rule"));
    // Redo waits while edits are pending.
    m_fixture->typeInInput(QStringLiteral(" again"));
    QVERIFY(!redo->isEnabled());
}

void TestRuleTreeActions::removingAsksFirst_data()
{
    QTest::addColumn<bool>("evasives");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("removed");

    QTest::newRow("yes") << false << QMessageBox::Yes << true;
    QTest::newRow("no") << false << QMessageBox::No << false;
    // Here the box is only acknowledged with Ok: the evasive replies stay and no command is
    // pushed.
    QTest::newRow("evasive replies") << true << QMessageBox::Ok << false;
}

void TestRuleTreeActions::removingAsksFirst()
{
    QFETCH(bool, evasives);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, removed);

    const int categories = m_fixture->root->childCount();
    m_fixture->actions->selectRule(evasives ? m_fixture->evasives() : m_fixture->category(0));
    m_answerer->pressInNextBox(answer);
    action("actionRemove")->trigger();
    // Exactly one box is shown in each row, whether or not the removal follows.
    QCOMPARE(m_answerer->seen().size(), 1);
    QCOMPARE(m_fixture->root->childCount(), removed ? categories - 1 : categories);
    QCOMPARE(m_fixture->stack()->count(), removed ? 1 : 0);
}

void TestRuleTreeActions::addRuleAddsOneEmptyRuleToTheCategory()
{
    Rule *category = m_fixture->category(0);
    const int rules = category->childCount();
    m_fixture->actions->selectRule(category);
    action("actionAddRule")->trigger();
    QCOMPARE(category->childCount(), rules + 1);
    QCOMPARE(m_fixture->editor->selectedRule(), category->children().last());
    QCOMPARE(m_fixture->stack()->undoText(), QStringLiteral("Add rule"));
    // The new rule is still empty: no second one.
    action("actionAddRule")->trigger();
    QCOMPARE(category->childCount(), rules + 1);

    m_fixture->actions->selectRule(m_fixture->evasives());
    m_answerer->pressInNextBox(QMessageBox::Ok);
    action("actionAddRule")->trigger();
    QCOMPARE(m_answerer->seen().size(), 1);
    // Still the 1 of the first added rule: neither the repeated action nor the refused one pushed
    // a command.
    QCOMPARE(m_fixture->stack()->count(), 1);
}

void TestRuleTreeActions::dropMovesThroughTheDocument()
{
    Qiv::FE::RuleTreeModel *model = m_fixture->document->model();
    Rule *rule = m_fixture->category(0)->child(0);
    const QStringList before = m_fixture->treeText();
    std::unique_ptr<QMimeData> data(model->mimeData({model->indexFromItem(rule)}));
    const QModelIndex target = model->indexFromItem(m_fixture->category(1));
    // The drop returns false although the move is made. A Qt view that sees a move accepted
    // removes the dragged rows itself, which would take away the rule just moved.
    QVERIFY(!model->dropMimeData(data.get(), Qt::MoveAction, 0, 0, target));

    // The same Rule object sits under the new parent; it was moved, not rebuilt from the dragged
    // data.
    QCOMPARE(rule->parent(), m_fixture->category(1));
    QCOMPARE(m_fixture->editor->selectedRule(), rule);
    QCOMPARE(m_fixture->stack()->undoText(), QStringLiteral("Move rule"));
    m_fixture->actions->undoAction()->trigger();
    QCOMPARE(m_fixture->treeText(), before);
}

void TestRuleTreeActions::filterHidesWhatDoesNotMatch()
{
    QTreeView *tree = m_fixture->tree;
    action("actionFind")->trigger();
    // isHidden() reads the widget's own state, so the check holds even when the window is not on
    // screen.
    QVERIFY(!m_fixture->filter->isHidden());
    m_fixture->tree->selectionModel()->clearSelection();
    QTest::keyClicks(m_fixture->filter, QStringLiteral("PÍNG"));
    // Only the kept category's pattern matches, accents and case aside.
    QVERIFY(tree->isRowHidden(0, QModelIndex()));
    QVERIFY(!tree->isRowHidden(1, QModelIndex()));
    const QModelIndex second = m_fixture->document->model()->indexFromItem(m_fixture->category(1));
    QVERIFY(tree->isRowHidden(0, second));
    // The last rule stays shown while the one at row 0 goes, so rows are filtered one by one
    // inside a category that remains visible.
    QVERIFY(!tree->isRowHidden(m_fixture->category(1)->childCount() - 1, second));

    // Escape must also empty the text and show all rows again, or the tree would stay filtered
    // with no field in sight.
    QTest::keyClick(m_fixture->filter, Qt::Key_Escape);
    QVERIFY(m_fixture->filter->isHidden());
    QVERIFY(m_fixture->filter->text().isEmpty());
    QVERIFY(!tree->isRowHidden(0, QModelIndex()));
    QVERIFY(!tree->isRowHidden(0, second));
}

QTEST_MAIN(TestRuleTreeActions)
#include "tst_ruletreeactions.moc"
