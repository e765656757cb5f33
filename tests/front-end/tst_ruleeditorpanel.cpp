/*
 * Operates a RuleEditorPanel through its real widgets: the tests select items in the tree, type
 * into the editors and check what reaches the rules, their status and the undo stack. Typing only
 * makes pending edits; teach() turns them into one change of the document, while the undo button
 * or a No to the question on leaving drops them. withPendingEditsInTree() puts them into the tree
 * just for the length of a callback. The fixture supplies document, tree view and editors, and a
 * ModalAnswerer presses the buttons of modal boxes.
 */
#include "front-end/ruleeditorpanel.h"

#include "ruleeditingfixture.h"
#include "support/modalanswerer.h"

#include <QAction>
#include <QMessageBox>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

using Qiv::BE::Rule;
using Qiv::FE::RuleEditorPanel;

namespace {

// Stands for an item in the data rows, which are filled before init() builds the fixture; item()
// finds the rule later.
enum Item { NoItem, Category, OrdinaryRule, Evasives, KeptCategory };

} // namespace

// Needed for both types to serve as columns of the test data.
Q_DECLARE_METATYPE(Item)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestRuleEditorPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editorsFollowTheSelectedItem_data();
    void editorsFollowTheSelectedItem();
    void teachingIsOneChangeOfTheDocument_data();
    void teachingIsOneChangeOfTheDocument();
    void teachingAnUnchangedRuleChangesNothing();
    void undoingChangesGivesTheRuleBack();
    void pendingEditsAreInTheTreeOnlyWhileCopied_data();
    void pendingEditsAreInTheTreeOnlyWhileCopied();
    void leavingAnEditedRuleAsks_data();
    void leavingAnEditedRuleAsks();
    void syntaxHelpStaysOpenBesideTheEditors();

private:
    // Null for NoItem, which is also what selectedRule() must return when nothing is selected.
    Rule *item(Item which) const;
    void select(Item which) const;

    std::unique_ptr<RuleEditingFixture> m_fixture;
    std::unique_ptr<ModalAnswerer> m_answerer;
};

void TestRuleEditorPanel::init()
{
    // Exists before the fixture and is reset after it, so it covers boxes opened while the fixture
    // is built or torn down.
    m_answerer = std::make_unique<ModalAnswerer>();
    m_fixture = std::make_unique<RuleEditingFixture>();
}

void TestRuleEditorPanel::cleanup()
{
    // Checked after each row, so a message box that a test did not prepare for makes it fail.
    QCOMPARE(m_answerer->unexpectedCount(), 0);
    m_fixture.reset();
    m_answerer.reset();
}

Rule *TestRuleEditorPanel::item(Item which) const
{
    switch (which) {
    case NoItem:
        break;
    case Category:
        return m_fixture->category(0);
    case OrdinaryRule:
        return m_fixture->category(0)->child(0);
    case Evasives:
        return m_fixture->evasives();
    case KeptCategory:
        return m_fixture->keptCategory();
    }
    return nullptr;
}

// Goes through the selection instead of calling the panel, so the tests also cover the way from
// the tree view to the editors.
void TestRuleEditorPanel::select(Item which) const
{
    if (which == NoItem) {
        m_fixture->tree->selectionModel()->clearSelection();
        return;
    }
    m_fixture->actions->selectRule(item(which));
}

// The kept AIML category is the one row that is read-only: its pattern and its text are shown, but
// not for editing.
void TestRuleEditorPanel::editorsFollowTheSelectedItem_data()
{
    QTest::addColumn<Item>("which");
    QTest::addColumn<RuleEditorPanel::DisplayMode>("mode");
    QTest::addColumn<bool>("nameShown");
    QTest::addColumn<bool>("inputShown");
    QTest::addColumn<bool>("outputShown");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("category") << Category << RuleEditorPanel::CategoryShown << true << false
                              << false << false;
    QTest::newRow("rule") << OrdinaryRule << RuleEditorPanel::RuleShown << false << true << true
                          << false;
    QTest::newRow("evasive replies")
        << Evasives << RuleEditorPanel::EvasivesShown << false << false << true << false;
    QTest::newRow("kept AIML category")
        << KeptCategory << RuleEditorPanel::AimlCategoryShown << false << true << true << true;
    QTest::newRow("nothing") << NoItem << RuleEditorPanel::NothingShown << false << false << false
                             << false;
}

void TestRuleEditorPanel::editorsFollowTheSelectedItem()
{
    QFETCH(Item, which);
    QFETCH(RuleEditorPanel::DisplayMode, mode);
    QFETCH(bool, nameShown);
    QFETCH(bool, inputShown);
    QFETCH(bool, outputShown);
    QFETCH(bool, readOnly);

    const RuleEditorPanel::Editors &editors = m_fixture->editors;
    // From another mode, so that the change is told.
    select(which == OrdinaryRule ? Category : OrdinaryRule);
    // Created after the first selection, so the count of one below belongs to the second selection
    // alone.
    QSignalSpy changed(m_fixture->editor, &RuleEditorPanel::displayModeChanged);
    select(which);
    QCOMPARE(m_fixture->editor->displayMode(), mode);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_fixture->editor->selectedRule(), item(which));
    // isHidden() tells whether the panel itself hid the widget. isVisible() would also depend on
    // whether the window around it is shown.
    QCOMPARE(!editors.categoryName->isHidden(), nameShown);
    QCOMPARE(!editors.input->isHidden(), inputShown);
    QCOMPARE(!editors.output->isHidden(), outputShown);
    QCOMPARE(editors.output->isReadOnly(), readOnly);
    // Selecting fills the editors, and that must not count as an edit.
    QVERIFY(!editors.teachButton->isEnabled());

    // Null in the row without a selection. All the flags are false there, so none of the branches
    // below uses it.
    const Rule *shown = item(which);
    if (nameShown) {
        QCOMPARE(editors.categoryName->text(), shown->name());
    }
    if (inputShown) {
        QCOMPARE(editors.input->inputList(), shown->input());
    }
    if (outputShown && !readOnly) {
        QCOMPARE(editors.output->outputList(), shown->output());
    }
    if (readOnly) {
        // The kept category shows as written.
        QCOMPARE(editors.output->toPlainText(), shown->output().first());
    }
}

// Evasive replies count as a rule here, so their undo text is the same as for an ordinary rule.
void TestRuleEditorPanel::teachingIsOneChangeOfTheDocument_data()
{
    QTest::addColumn<Item>("which");
    QTest::addColumn<QString>("text");

    QTest::newRow("rule") << OrdinaryRule << QStringLiteral("Teach rule");
    QTest::newRow("evasive replies") << Evasives << QStringLiteral("Teach rule");
    QTest::newRow("category") << Category << QStringLiteral("Rename category");
}

void TestRuleEditorPanel::teachingIsOneChangeOfTheDocument()
{
    QFETCH(Item, which);
    QFETCH(QString, text);

    select(which);
    Rule *rule = item(which);
    const QStringList before = m_fixture->treeText();
    // Both spies have to be in place before the first key, or the change to pending would be
    // missed.
    QSignalSpy pending(m_fixture->editor, &RuleEditorPanel::pendingEditsChanged);
    QSignalSpy taught(m_fixture->editor, &RuleEditorPanel::taught);
    if (which == Category) {
        QTest::keyClicks(m_fixture->editors.categoryName, QStringLiteral(" nuevos"));
    } else {
        // The line break starts another reply, so the text becomes a new last output and does not
        // extend the existing one.
        m_fixture->typeInOutput(QStringLiteral("\nOtra respuesta"));
    }
    QVERIFY(m_fixture->editor->hasPendingEdits());
    QVERIFY(m_fixture->editors.teachButton->isEnabled());
    m_fixture->editor->teach();

    QCOMPARE(taught.count(), 1);
    // Many keys but only two signals: true with the first edit and false after teaching. The keys
    // in between do not repeat it.
    QCOMPARE(pending.count(), 2);
    QCOMPARE(pending.at(0).first().toBool(), true);
    QCOMPARE(pending.at(1).first().toBool(), false);
    QVERIFY(!m_fixture->editors.teachButton->isEnabled());
    // Everything typed is taught as one change, so a single undo below gives the whole tree back.
    QCOMPARE(m_fixture->stack()->count(), 1);
    QCOMPARE(m_fixture->stack()->undoText(), text);
    if (which == Category) {
        QCOMPARE(rule->name(), QStringLiteral("Saludos nuevos"));
    } else {
        QCOMPARE(rule->output().last(), QStringLiteral("Otra respuesta"));
    }
    QCOMPARE(rule->status(), Rule::Unsaved);
    m_fixture->document->undo();
    QCOMPARE(m_fixture->treeText(), before);
}

void TestRuleEditorPanel::teachingAnUnchangedRuleChangesNothing()
{
    select(OrdinaryRule);
    const Rule *rule = item(OrdinaryRule);
    m_fixture->typeInInput(QStringLiteral("x"));
    // The key goes to the line edit inside the input editor, the widget that has the text, and
    // takes back the "x" typed above.
    QTest::keyClick(m_fixture->editors.input->findChild<QLineEdit *>(), Qt::Key_Backspace);
    m_fixture->editor->teach();
    // teach() compares contents: with nothing different there is no command, although the editors
    // were used.
    QCOMPARE(m_fixture->stack()->count(), 0);
    // Typed and taken back: the rule is as saved as before.
    QCOMPARE(rule->status(), Rule::Saved);
    QVERIFY(!m_fixture->editor->hasPendingEdits());
}

// Drops pending edits with the panel's own undo button, which is separate from the undo stack of
// the document. The stack therefore stays empty throughout.
void TestRuleEditorPanel::undoingChangesGivesTheRuleBack()
{
    select(OrdinaryRule);
    const Rule *rule = item(OrdinaryRule);
    const QStringList input = rule->input();
    // Taken before typing, to watch the text the view gets for this rule while the input is being
    // edited.
    const QModelIndex index = m_fixture->document->model()->indexFromItem(rule);
    m_fixture->typeInInput(QStringLiteral(" amigo"));
    m_fixture->typeInOutput(QStringLiteral("\nOtra"));
    // The tree shows the main input as it is typed.
    QCOMPARE(index.data().toString(), input.first() + QStringLiteral(" amigo"));

    m_fixture->editors.undoButton->click();
    QCOMPARE(index.data().toString(), input.first());
    QCOMPARE(m_fixture->editors.input->inputList(), input);
    QCOMPARE(m_fixture->editors.output->outputList(), rule->output());
    // The rule's own input is checked besides the editor and the model, since all three have to
    // agree again.
    QCOMPARE(rule->input(), input);
    QCOMPARE(rule->status(), Rule::Saved);
    QVERIFY(!m_fixture->editor->hasPendingEdits());
    QCOMPARE(m_fixture->stack()->count(), 0);
}

// The last row has nothing pending and makes sure that copying alone neither changes the tree nor
// marks the rule.
void TestRuleEditorPanel::pendingEditsAreInTheTreeOnlyWhileCopied_data()
{
    QTest::addColumn<Item>("which");
    QTest::addColumn<bool>("edited");
    QTest::newRow("rule") << OrdinaryRule << true;
    QTest::newRow("evasive replies") << Evasives << true;
    QTest::newRow("category") << Category << true;
    QTest::newRow("nothing pending") << OrdinaryRule << false;
}

// What a copy of the tree written meanwhile holds, as the recovery copy is written.
void TestRuleEditorPanel::pendingEditsAreInTheTreeOnlyWhileCopied()
{
    QFETCH(Item, which);
    QFETCH(bool, edited);

    select(which);
    const Rule *rule = item(which);
    const QStringList saved = m_fixture->treeText();
    QSignalSpy editSignals(m_fixture->editor, &RuleEditorPanel::edited);
    if (edited && which == Category) {
        QTest::keyClicks(m_fixture->editors.categoryName, QStringLiteral(" nuevos"));
    } else if (edited) {
        m_fixture->typeInInput(QStringLiteral(" amigo"));
        m_fixture->typeInOutput(QStringLiteral("\nOtra respuesta"));
    }
    // Typing must emit edited(), and merely selecting an item must not.
    QCOMPARE(editSignals.isEmpty(), !edited);
    // Taken after typing, because the tree may already show part of the edit. This state, not the
    // saved one, has to return after the copy.
    const QStringList beforeCopy = m_fixture->treeText();
    const Rule::Status statusBeforeCopy = rule->status();

    QStringList copied;
    Rule::Status statusCopied = Rule::Saved;
    // The lambda runs while the edits are in the tree, so it records both text and status there.
    // Its result is passed on, hence true here and false in the next call.
    QVERIFY(m_fixture->editor->withPendingEditsInTree([&] {
        copied = m_fixture->treeText();
        statusCopied = rule->status();
        return true;
    }));
    // A copy that fails has to take the edits out of the tree again as well; the checks at the end
    // cover both calls.
    QVERIFY(!m_fixture->editor->withPendingEditsInTree([] { return false; }));

    if (!edited) {
        QCOMPARE(copied, saved);
        QCOMPARE(statusCopied, Rule::Saved);
    } else {
        QVERIFY(copied != saved);
        QCOMPARE(statusCopied, Rule::Unsaved);
        // The bars around the name make the search match the whole field, not a longer name that
        // contains it.
        const QString edit = which == Category ? QStringLiteral("|Saludos nuevos|")
                                               : QStringLiteral("Otra respuesta");
        const bool holdsTheEdit = std::any_of(copied.cbegin(), copied.cend(),
            [&edit](const QString &line) { return line.contains(edit); });
        QVERIFY2(holdsTheEdit, qPrintable(copied.join(QLatin1Char('\n'))));
    }
    // Afterwards the tree, the rule's status and the editors are as before.
    QCOMPARE(m_fixture->treeText(), beforeCopy);
    QCOMPARE(rule->status(), statusBeforeCopy);
    QCOMPARE(m_fixture->editor->hasPendingEdits(), edited);
    // Putting the edits in and taking them out must not go over the undo stack.
    QCOMPARE(m_fixture->stack()->count(), 0);
}

// Yes teaches the pending edits and No drops them. Either way the selection moves on.
void TestRuleEditorPanel::leavingAnEditedRuleAsks_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("taught");

    QTest::newRow("teach") << QMessageBox::Yes << true;
    QTest::newRow("drop") << QMessageBox::No << false;
}

void TestRuleEditorPanel::leavingAnEditedRuleAsks()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, taught);

    select(OrdinaryRule);
    const Rule *rule = item(OrdinaryRule);
    const QStringList output = rule->output();
    m_fixture->typeInOutput(QStringLiteral("\nOtra"));
    // The answer has to be arranged beforehand: the box opens within the select() below, which
    // does not return until a button is pressed.
    m_answerer->pressInNextBox(answer);
    select(Evasives);

    QCOMPARE(m_answerer->seen().size(), 1);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Rule changed"));
    // The question names the rule by its first input, so the user can tell which one is meant.
    QVERIFY(m_answerer->seen().first().text.contains(rule->input().first()));
    // With Yes the new reply follows the old ones and makes one entry on the stack; with No the
    // rule and the stack stay as they were.
    QCOMPARE(rule->output(), taught ? output + QStringList {QStringLiteral("Otra")} : output);
    QCOMPARE(m_fixture->stack()->count(), taught ? 1 : 0);
    // The editors show the item chosen, without edits.
    QCOMPARE(m_fixture->editor->displayMode(), RuleEditorPanel::EvasivesShown);
    QVERIFY(!m_fixture->editor->hasPendingEdits());
    QCOMPARE(m_fixture->editors.output->outputList(), m_fixture->evasives()->output());
}

// The help must not block the editors, so it is a modeless box that can stay open while rules are
// written.
void TestRuleEditorPanel::syntaxHelpStaysOpenBesideTheEditors()
{
    QAction *help = m_fixture->editor->syntaxHelpAction();
    QCOMPARE(help->objectName(), QStringLiteral("actionRuleSyntaxHelp"));
    QCOMPARE(help->shortcut(), QKeySequence(QKeySequence::HelpContents));
    help->trigger();
    // The second trigger comes while the box is still open and must not make another one, as the
    // count of one below checks.
    help->trigger();
    const QList<QMessageBox *> boxes
        = m_fixture->window.findChildren<QMessageBox *>(QStringLiteral("ruleSyntaxHelp"));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first()->isVisible());
    QVERIFY(!boxes.first()->isModal());
    // Closed here so that no open box is left for cleanup().
    boxes.first()->close();
}

QTEST_MAIN(TestRuleEditorPanel)
#include "tst_ruleeditorpanel.moc"
