/*
 * Drives a real MainWindow through its actions, keys, dialogs and drag data, then checks the rule
 * tree, the editors, the test chat and the files left on disk. A test calls startWindow() inside
 * the environment that init() has just made, and cleanup() takes both down again. Shared edits go
 * through perform(), which queues the answer to a dialog before it triggers the action that opens
 * it. treeText() turns the rule tree into a string, so a state can be kept and compared after
 * undo, redo or a restart. Tests that close the window rely on the question about unsaved changes
 * as a sign of whether anything was left to save.
 */
#include "back-end/rule/rule.h"
#include "back-end/rule/rulefile.h"
#include "front-end/mainwindow.h"
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"
#include "front-end/ruletreemodel.h"
#include "front-end/testconversationwidget.h"
#include "support/windowtestenvironment.h"
#include "support/windowtesting.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

#include <memory>

using Qiv::BE::Rule;
using Qiv::FE::MainWindow;
using Qiv::FE::RuleTreeModel;

namespace {

// The built-in rule base, as the tree shows it.
const QString Greetings = QStringLiteral("Saludos");
const QString PersonalInfo = QStringLiteral("Informacion Personal");
// This top-level item holds replies but no rules of its own, and the tests expect it to stay last.
const QString Evasives = QStringLiteral("Si no entiende");
const QString Hello = QStringLiteral("Hola");
// The only reply of the Hola rule at the start, so the chat's answer to Hola is predictable.
const QString HelloReply = QStringLiteral("Hola!");

/// The whole tree as text: one line per item, indented by depth, with its type, name,
/// inputs and outputs.
QString treeText(const Rule *rule, int depth = 0)
{
    // The number fills %1 first, then one arg() call with three strings fills %2 to %4 in a single
    // pass. Rule text that happens to contain something like %3 is therefore left alone.
    QString text = QString(depth * 2, QLatin1Char(' '))
        + QStringLiteral("%1 %2 [%3] -> [%4]\n")
              .arg(int(rule->type()))
              .arg(rule->name(), rule->input().join(QLatin1Char('|')),
                  rule->output().join(QLatin1Char('|')));
    // Children are written in tree order, so moving an item changes the text even when its content
    // stays the same. The root stands at the margin, a category is indented by two spaces and a
    // rule by four.
    for (const Rule *child : rule->children()) {
        text += treeText(child, depth + 1);
    }
    return text;
}

} // namespace

/// The rule editor of the real window on the offscreen platform: undo and redo, removal,
/// search, moves, keys, the test chat and the remembered layout.
class TestMainWindowEditing : public QObject
{
    Q_OBJECT

public:
    // Names the edits that perform() can carry out. A new value needs a case there and a row in
    // everyEditIsUndoneAndRedone_data() to be tested.
    enum Edit {
        AddCategory,
        AddRuleAndTeach,
        RemoveRule,
        RemoveCategory,
        RenameCategory,
        TeachRule,
        TeachEvasives,
        DragRuleToCategory,
        DragCategoryUp,
        CutAndPasteRule,
        DuplicateRule
    };
    // Registers the enum with Qt's meta-type system, which lets Edit be a test data column without
    // a separate declaration.
    Q_ENUM(Edit)

private slots:
    // Qt Test finds these three by name: initTestCase() runs once before the tests, init() and
    // cleanup() run around each test, and around each row when the test has a data table.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot with the same name, which then runs once
    // per row.
    void everyEditIsUndoneAndRedone_data();
    void everyEditIsUndoneAndRedone();
    void undoDropsPendingEditsFirst();
    void importIsOneUndoableStep();
    void copyOfUnsavedChangesFollowsUndo();
    void removedRuleNeverAnswersAgain();
    void filterKeepsMatchingItems_data();
    void filterKeepsMatchingItems();
    void filterClearsWithEscapeAndChangesNoRule();
    void dropsKeepTheEvasiveRepliesInPlace_data();
    void dropsKeepTheEvasiveRepliesInPlace();
    void pasteNeedsACategory();
    void tabGoesThroughTheEditorInReadingOrder();
    void keysOfTheTree();
    void deleteConfirmationDefaultsToNo();
    void everyEditActionHasItsShortcutInTheMenu();
    void testChatShowsMarkupAsText();
    void addRuleSelectsTheNewRuleOnce();
    void teachingTellsHowManyRulesWereTaught();
    void editorsKeepTheirHeightInASmallWindow();
    void layoutIsRememberedBetweenRuns();

private:
    void startWindow();
    template<class T> T *widget(const char *name) const;
    // Actions are looked up by object name in the same way as widgets.
    QAction *action(const char *name) const { return widget<QAction>(name); }
    QTreeView *tree() const { return widget<QTreeView>("categoriesTree"); }
    RuleTreeModel *model() const { return qobject_cast<RuleTreeModel *>(tree()->model()); }
    Rule *root() const { return model()->rootItem(); }
    Rule *category(const QString &name) const;
    Rule *ruleNamed(const QString &input) const;
    void select(const Rule *rule);
    Rule *selected() const;
    QLineEdit *inputLine() const;
    QPlainTextEdit *variantsBox() const;
    QPlainTextEdit *outputBox() const { return widget<RuleOutputWidget>("ruleOutputWidget"); }
    QString send(const QString &text);
    bool drop(Rule *item, Rule *target, int row = -1);
    void perform(Edit edit);
    void verifyNoUnexpectedDialog();

    // Installing a translator does not hand over ownership, so it lives as long as the test
    // object.
    QTranslator m_translator;
    // The window remembers its layout in the settings.
    std::unique_ptr<Qiv::Test::WindowTestEnvironment> m_env;
    // Declared after m_env so that it is destroyed first, the order cleanup() follows too.
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowEditing::initTestCase()
{
    // Expected texts such as "Editar", "Deshacer" and "Usted: " need the Spanish strings. If
    // loading fails, Qt Test runs none of the test functions.
    QVERIFY(m_translator.load(QStringLiteral(":/strings/strings_es")));
    QApplication::installTranslator(&m_translator);
}

void TestMainWindowEditing::init()
{
    // A new environment for each test and data row keeps rules, recovery copies and settings of
    // one run away from the next.
    m_env = std::make_unique<Qiv::Test::WindowTestEnvironment>();
    QVERIFY(m_env->isValid());
}

void TestMainWindowEditing::cleanup()
{
    // The window goes while the environment it was started in still exists.
    m_window.reset();
    m_env.reset();
}

void TestMainWindowEditing::startWindow()
{
    // May be called again within a test to play a second run on the same files and settings. Reset
    // m_window first: otherwise the new window is built while the old one still exists, because
    // the assignment destroys the old one last.
    m_window = std::make_unique<MainWindow>();
    // QApplication::focusWidget() is null while no window of the application is active, and many
    // checks below compare it.
    QVERIFY(Qiv::Test::showActive(m_window.get()));
}

template<class T> T *TestMainWindowEditing::widget(const char *name) const
{
    return Qiv::Test::namedChild<T>(m_window.get(), name);
}

// Looks only at the top level and compares the exact name, so a renamed category is no longer
// found under its old name. Returns null when nothing matches.
Rule *TestMainWindowEditing::category(const QString &name) const
{
    for (Rule *child : root()->children()) {
        if (child->name() == name) {
            return child;
        }
    }
    return nullptr;
}

// Finds a rule by its first input, which serves as its name in these tests. With duplicates the
// first in tree order wins: after Hola is pasted into Informacion Personal, this still returns the
// one in Saludos. Returns null when there is none, which tests use to check a removal.
Rule *TestMainWindowEditing::ruleNamed(const QString &input) const
{
    for (Rule *child : root()->children()) {
        for (Rule *rule : child->children()) {
            // value(0) gives an empty string for a rule without inputs, where at(0) would be out
            // of range.
            if (rule->input().value(0) == input) {
                return rule;
            }
        }
    }
    return nullptr;
}

void TestMainWindowEditing::select(const Rule *rule)
{
    // Moves the current index and the selection together, so code reading either one sees the same
    // item.
    tree()->selectionModel()->setCurrentIndex(
        model()->indexFromItem(rule), QItemSelectionModel::ClearAndSelect);
}

Rule *TestMainWindowEditing::selected() const
{
    // An empty selection gives null, so callers can tell "nothing selected" from an item.
    const QModelIndexList rows = tree()->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : model()->itemFromIndex(rows.first());
}

QLineEdit *TestMainWindowEditing::inputLine() const
{
    // The input widget splits a rule's inputs: the first one is in this line, the others are in
    // variantsBox(), one per line.
    return widget<RuleInputWidget>("ruleInputWidget")->findChild<QLineEdit *>();
}

QPlainTextEdit *TestMainWindowEditing::variantsBox() const
{
    return widget<RuleInputWidget>("ruleInputWidget")->findChild<QPlainTextEdit *>();
}

/// Sends a test message and returns the answer the transcript shows for it.
QString TestMainWindowEditing::send(const QString &text)
{
    auto *input = widget<QLineEdit>("testInputText");
    // Focus leaves the rule editor before the message is typed, as it would for a user.
    input->setFocus();
    input->setText(text);
    QTest::keyClick(input, Qt::Key_Return);
    // The answer is taken from the last line of the transcript, so this suits replies of a single
    // line.
    const QStringList lines = widget<TestConversationWidget>("testConversationText")
                                  ->toPlainText()
                                  .split(QLatin1Char('\n'));
    // Drops the speaker's name up to the first ": ", so "Chatbot: pong" gives "pong". Later
    // occurrences of ": " stay in the reply.
    return lines.last().section(QStringLiteral(": "), 1);
}

/// Drops `item` as the tree view would after a drag: on `target`, or before its child
/// `row`.
bool TestMainWindowEditing::drop(Rule *item, Rule *target, int row)
{
    // mimeData() returns an object that the caller owns, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(model()->mimeData({model()->indexFromItem(item)}));
    const QModelIndex parent = model()->indexFromItem(target);
    // Asks the model first, as a view does while dragging. A refusal returns false and leaves the
    // tree untouched.
    if (!model()->canDropMimeData(data.get(), Qt::MoveAction, row, 0, parent)) {
        return false;
    }
    // Nothing here removes the source row afterwards, as a view might after a move, so the model
    // has to complete the whole move itself.
    model()->dropMimeData(data.get(), Qt::MoveAction, row, 0, parent);
    return true;
}

void TestMainWindowEditing::verifyNoUnexpectedDialog()
{
    // Together the two checks work both ways: a dialog nobody prepared for fails the test, and so
    // does a prepared answer whose dialog never came.
    QCOMPARE(m_env->answerer.unexpectedCount(), 0);
    QCOMPARE(m_env->answerer.pendingAnswers(), 0);
}

// Carries out one edit the way a user would, selecting the item first because the actions work on
// the selection. Answers are queued before trigger(), which does not return until a modal dialog
// is closed. The window is left open with the edit applied and nothing saved.
void TestMainWindowEditing::perform(Edit edit)
{
    switch (edit) {
    case AddCategory:
        m_env->answerer.enterInNextInputDialog(QStringLiteral("Precios"));
        action("actionAddCategory")->trigger();
        break;
    // Gives two undo steps: adding the empty rule, then teaching what was typed into it.
    case AddRuleAndTeach:
        select(category(Greetings));
        action("actionAddRule")->trigger();
        QTest::keyClicks(inputLine(), QStringLiteral("Chau"));
        QTest::keyClicks(outputBox(), QStringLiteral("Hasta luego"));
        action("actionTeach")->trigger();
        break;
    case RemoveRule:
        select(ruleNamed(Hello));
        m_env->answerer.pressInNextBox(QMessageBox::Yes);
        action("actionRemove")->trigger();
        break;
    case RemoveCategory:
        select(category(Greetings));
        m_env->answerer.pressInNextBox(QMessageBox::Yes);
        action("actionRemove")->trigger();
        break;
    case RenameCategory:
        select(category(Greetings));
        QTest::keyClicks(widget<QLineEdit>("categoryNameTextEdit"), QStringLiteral(" y mas"));
        action("actionTeach")->trigger();
        break;
    case TeachRule:
        select(ruleNamed(Hello));
        // Typing in both boxes and teaching once makes a single undo step.
        QTest::keyClicks(variantsBox(), QStringLiteral("Hola che"));
        QTest::keyClicks(outputBox(), QStringLiteral("Que tal?"));
        action("actionTeach")->trigger();
        break;
    case TeachEvasives:
        select(category(Evasives));
        QTest::keyClicks(outputBox(), QStringLiteral("Como?"));
        action("actionTeach")->trigger();
        break;
    case DragRuleToCategory:
        QVERIFY(drop(ruleNamed(Hello), category(PersonalInfo)));
        break;
    case DragCategoryUp:
        // A category dropped on another lands before it, so Informacion Personal becomes the first
        // item.
        QVERIFY(drop(category(PersonalInfo), category(Greetings)));
        break;
    // Cutting asks for no confirmation, unlike removing, so no answer is queued. The cut and the
    // paste are separate undo steps.
    case CutAndPasteRule:
        select(ruleNamed(Hello));
        action("actionCut")->trigger();
        select(category(PersonalInfo));
        action("actionPaste")->trigger();
        break;
    case DuplicateRule:
        select(ruleNamed(Hello));
        action("actionDuplicate")->trigger();
        break;
    }
}

// Undo and redo

void TestMainWindowEditing::everyEditIsUndoneAndRedone_data()
{
    QTest::addColumn<Edit>("edit");
    // How many times undo has to be triggered to get back to the tree as it was before the edit.
    QTest::addColumn<int>("steps");

    QTest::newRow("add category") << AddCategory << 1;
    QTest::newRow("add a rule and teach it") << AddRuleAndTeach << 2;
    QTest::newRow("remove rule") << RemoveRule << 1;
    QTest::newRow("remove category") << RemoveCategory << 1;
    QTest::newRow("rename category") << RenameCategory << 1;
    QTest::newRow("teach rule") << TeachRule << 1;
    QTest::newRow("teach evasive replies") << TeachEvasives << 1;
    QTest::newRow("drag rule to another category") << DragRuleToCategory << 1;
    QTest::newRow("drag category up") << DragCategoryUp << 1;
    QTest::newRow("cut and paste rule") << CutAndPasteRule << 2;
    QTest::newRow("duplicate rule") << DuplicateRule << 1;
}

void TestMainWindowEditing::everyEditIsUndoneAndRedone()
{
    QFETCH(Edit, edit);
    QFETCH(int, steps);

    startWindow();
    // Taken before any edit, this is the state the undo steps must restore exactly, including the
    // order of items.
    const QString saved = treeText(root());
    perform(edit);
    const QString edited = treeText(root());
    // Without this check an edit that did nothing would pass the comparisons below.
    QVERIFY(edited != saved);
    QVERIFY(action("actionUndo")->isEnabled());
    // Nothing has been undone yet, so there is nothing to redo.
    QVERIFY(!action("actionRedo")->isEnabled());

    for (int i = 0; i < steps; ++i) {
        action("actionUndo")->trigger();
    }
    QCOMPARE(treeText(root()), saved);
    // Undo must be used up here. A row that gives too few steps fails at this point or at the
    // comparison before it.
    QVERIFY(!action("actionUndo")->isEnabled());
    for (int i = 0; i < steps; ++i) {
        action("actionRedo")->trigger();
    }
    QCOMPARE(treeText(root()), edited);
    // Undoing a second time shows that redone steps go back on the undo history and can be taken
    // back again.
    for (int i = 0; i < steps; ++i) {
        action("actionUndo")->trigger();
    }
    QCOMPARE(treeText(root()), saved);
    // The editors show the selected item as the tree now holds it.
    if (const Rule *shown = selected()) {
        if (shown->type() != Rule::ContainerRule) {
            // The box's text can end in a line break that the joined list of replies lacks, so it
            // is trimmed first.
            QCOMPARE(outputBox()->toPlainText().trimmed(), shown->output().join(QLatin1Char('\n')));
        }
    }

    // Back at the saved state there is nothing to save, so closing asks nothing.
    QVERIFY(m_window->close());
    verifyNoUnexpectedDialog();
    // The name is relative to the working folder of the test. No file there means that closing did
    // not write the unchanged rules.
    QVERIFY(!QFile::exists(QStringLiteral("rules.dat")));
}

// Builds a history of one taught step plus text typed but not taught. The first undo discards only
// the typed text, the second takes back the teaching.
void TestMainWindowEditing::undoDropsPendingEditsFirst()
{
    startWindow();
    perform(TeachRule);
    const QString taught = treeText(root());
    select(ruleNamed(Hello));
    QTest::keyClicks(inputLine(), QStringLiteral("XYZ"));
    // Typing reaches the tree at once, before any teaching: Hola is already found as HolaXYZ, and
    // it is the same selected item.
    QCOMPARE(ruleNamed(Hello + QStringLiteral("XYZ")), selected());
    QVERIFY(!action("actionRedo")->isEnabled());

    action("actionUndo")->trigger();
    QCOMPARE(inputLine()->text(), Hello);
    QCOMPARE(treeText(root()), taught);
    action("actionUndo")->trigger();
    // These are the built-in variants, without the "Hola che" that TeachRule added.
    QCOMPARE(variantsBox()->toPlainText(), QStringLiteral("Holaa\nHolaaa\nHola *\n"));
    QVERIFY(m_window->close());
    verifyNoUnexpectedDialog();
}

void TestMainWindowEditing::importIsOneUndoableStep()
{
    startWindow();
    const QString saved = treeText(root());
    // Written under a relative name but picked below through workDir, so the current folder has to
    // be the work folder.
    QFile aiml(QStringLiteral("games.aiml"));
    QVERIFY(aiml.open(QIODevice::WriteOnly));
    // Holds one fixed pattern and one catch-all pattern, so the import brings in both a normal
    // rule and a general fallback. Undo has to take back both at once.
    aiml.write(
        "<?xml version=\"1.0\"?>\n<aiml version=\"1.0.1\">\n<category><pattern>PING</pattern>"
        "<template>pong</template></category>\n<category><pattern>*</pattern>"
        "<template>Say again?</template></category>\n</aiml>\n");
    aiml.close();
    // Queued before the import is triggered, because the file dialog runs while trigger() is still
    // on the stack.
    m_env->answerer.handleNextDialog([this](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        files->selectFile(m_env->workDir.filePath(QStringLiteral("games.aiml")));
        // accept() is protected in QFileDialog, but as a slot it can still be called by name.
        QMetaObject::invokeMethod(files, "accept");
    });
    action("actionImportAiml")->trigger();
    const QString imported = treeText(root());
    QVERIFY(imported != saved);
    // The chat knows the imported rule without a separate teaching step, and lower case "ping"
    // finds the pattern PING.
    QCOMPARE(send(QStringLiteral("ping")), QStringLiteral("pong"));

    action("actionUndo")->trigger();
    QCOMPARE(treeText(root()), saved);
    // Undo has to reach the chat as well as the tree, otherwise the bot would still answer from a
    // rule no longer shown.
    QVERIFY(send(QStringLiteral("ping")) != QStringLiteral("pong"));
    action("actionRedo")->trigger();
    QCOMPARE(treeText(root()), imported);
    // Ends at the saved state so that closing the window asks nothing.
    action("actionUndo")->trigger();
    QVERIFY(m_window->close());
    verifyNoUnexpectedDialog();
}

void TestMainWindowEditing::copyOfUnsavedChangesFollowsUndo()
{
    // The name of the file that keeps unsaved changes to rules.dat, so that a later start can
    // offer them.
    const QString copy = Qiv::BE::RuleFile::recoveryName(QStringLiteral("rules.dat"));
    startWindow();
    perform(TeachRule);
    // Teaching alone writes the copy; the window is neither saved nor closed.
    QVERIFY(QFile::exists(copy));
    // Undone back to the saved rules, nothing is offered at the next start.
    action("actionUndo")->trigger();
    QVERIFY(!QFile::exists(copy));
    QVERIFY(m_window->close());
    // The old window must be gone before the next one starts, as it would be between two runs.
    m_window.reset();
    startWindow();
    verifyNoUnexpectedDialog();

    // Changes restored at the start are not in the file: undoing later edits leaves
    // them to save.
    perform(TeachRule);
    const QString taught = treeText(root());
    // Gone without closing, as when the program stops: the copy stays.
    m_window.reset();
    QVERIFY(QFile::exists(copy));
    // Queued before startWindow(), because the offer to restore appears while the window is
    // starting.
    m_env->answerer.pressInNextBox(QMessageBox::Yes);
    startWindow();
    QCOMPARE(treeText(root()), taught);
    // Undoing the duplicate returns to the restored rules, not to those in the file. The window
    // therefore still has changes to save, and closing it must ask.
    perform(DuplicateRule);
    action("actionUndo")->trigger();
    m_env->answerer.pressInNextBox(QMessageBox::No);
    QVERIFY(m_window->close());
    // One dialog offered the restore and one asked about saving. The first two windows of this
    // test showed none.
    QCOMPARE(m_env->answerer.seen().size(), 2);
    verifyNoUnexpectedDialog();
}

void TestMainWindowEditing::removedRuleNeverAnswersAgain()
{
    startWindow();
    // Shows that the rule does answer at first; without this the check after the removal would
    // prove nothing.
    QCOMPARE(send(Hello), HelloReply);

    select(ruleNamed(Hello));
    m_env->answerer.pressInNextBox(QMessageBox::Yes);
    action("actionRemove")->trigger();
    QVERIFY(send(Hello) != HelloReply);

    // Removing its category silences its other rules as well.
    QCOMPARE(send(QStringLiteral("Buenas")), QStringLiteral("Buenas, Como estas?"));
    select(category(Greetings));
    m_env->answerer.pressInNextBox(QMessageBox::Yes);
    action("actionRemove")->trigger();
    QVERIFY(send(QStringLiteral("Buenas")) != QStringLiteral("Buenas, Como estas?"));

    // Undo runs backwards: the first brings back Saludos without Hola, the second puts Hola back
    // into it.
    action("actionUndo")->trigger();
    action("actionUndo")->trigger();
    QCOMPARE(send(Hello), HelloReply);
    verifyNoUnexpectedDialog();
}

// Search

void TestMainWindowEditing::filterKeepsMatchingItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    // An expected entry reads "category/first input". An item without rules, such as the evasive
    // replies, is listed by its name alone.
    const QString hello = Greetings + QStringLiteral("/Hola");
    const QString name = PersonalInfo + QStringLiteral("/Cual es tu nombre?");
    // With an empty filter the whole tree is shown, in tree order.
    QTest::newRow("nothing") << QString()
                             << QStringList {
                                    hello, Greetings + QStringLiteral("/Buenas"), name, Evasives};
    QTest::newRow("an input, other case") << QStringLiteral("HOLA") << QStringList {hello};
    QTest::newRow("a variant") << QStringLiteral("buen dia")
                               << QStringList {Greetings + QStringLiteral("/Buenas")};
    QTest::newRow("an output") << QStringLiteral("ebrimo") << QStringList {name};
    // Accents, letter case and punctuation are ignored in the search, so this typed question still
    // finds the name rule.
    QTest::newRow("accents and punctuation") << QStringLiteral("¿Quién sos?") << QStringList {name};
    QTest::newRow("a category name keeps its rules")
        << QStringLiteral("información") << QStringList {name};
    QTest::newRow("evasive replies") << QStringLiteral("otra manera") << QStringList {Evasives};
    // Nothing at all may stay visible, not even the evasive replies.
    QTest::newRow("no match") << QStringLiteral("zapatos") << QStringList();
}

void TestMainWindowEditing::filterKeepsMatchingItems()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);

    startWindow();
    // Starts with no selection, so that the result depends on the typed text alone. The next test
    // covers a selected item that does not match.
    tree()->selectionModel()->clear();
    // The filter field has to appear and take the focus by this key alone.
    QTest::keySequence(m_window.get(), QKeySequence::Find);
    auto *filter = widget<QLineEdit>("ruleFilterText");
    QVERIFY(filter->isVisible());
    QCOMPARE(QApplication::focusWidget(), filter);
    // As typed; key clicks cannot carry accented letters.
    filter->insert(text);

    QStringList visible;
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QModelIndex category = model()->index(row, 0);
        // isRowHidden() tells only about the row itself, so a hidden category is skipped before
        // its rules are looked at.
        if (tree()->isRowHidden(row, QModelIndex())) {
            continue;
        }
        if (model()->rowCount(category) == 0) {
            visible << category.data().toString();
        }
        for (int child = 0; child < model()->rowCount(category); ++child) {
            if (!tree()->isRowHidden(child, category)) {
                visible << category.data().toString() + QLatin1Char('/')
                        + model()->index(child, 0, category).data().toString();
            }
        }
    }
    QCOMPARE(visible, shown);
}

void TestMainWindowEditing::filterClearsWithEscapeAndChangesNoRule()
{
    startWindow();
    const QString before = treeText(root());
    QTest::keySequence(m_window.get(), QKeySequence::Find);
    auto *filter = widget<QLineEdit>("ruleFilterText");
    const QModelIndex selected = tree()->currentIndex();
    // Makes sure the item selected at the start does not match the filter; otherwise the check
    // that it gets hidden would be meaningless.
    QVERIFY(!selected.data().toString().contains(QStringLiteral("ebrimo"), Qt::CaseInsensitive));
    QTest::keyClicks(filter, QStringLiteral("ebrimo"));
    // What the filter shows is what it found: the selected rule, not matching, is hidden
    // too, and stays selected.
    QVERIFY(tree()->isRowHidden(selected.row(), selected.parent()));
    QCOMPARE(tree()->currentIndex(), selected);
    // The second rule of the first category does not match either, so hiding is not limited to the
    // selected item.
    QVERIFY(tree()->isRowHidden(1, model()->index(0, 0)));

    QTest::keyClick(filter, Qt::Key_Escape);
    QVERIFY(filter->text().isEmpty());
    QVERIFY(!filter->isVisible());
    // Escape clears the filter, hides its field and hands the focus back to the tree.
    QCOMPARE(QApplication::focusWidget(), tree());
    for (int row = 0; row < model()->rowCount(); ++row) {
        QVERIFY(!tree()->isRowHidden(row, QModelIndex()));
    }
    QCOMPARE(treeText(root()), before);
    // Filtering affects only the view, so it must not create an undo step.
    QVERIFY(!action("actionUndo")->isEnabled());
    QVERIFY(m_window->close());
    verifyNoUnexpectedDialog();
}

// Moves

void TestMainWindowEditing::dropsKeepTheEvasiveRepliesInPlace_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("target");
    // Row -1 means a drop on the target itself; 0 or more means before that child row. An empty
    // target stands for the top level.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("order");

    // The expected tree, written as "category: first inputs; next category". The refused drops
    // below must leave exactly this.
    const QString unchanged = QStringLiteral("Saludos: Hola Buenas; Informacion Personal: Cual es "
                                             "tu nombre?; Si no entiende");
    // Dropped on a category itself, the rule goes after the rules already there.
    QTest::newRow("rule to the end of another category")
        << Hello << PersonalInfo << -1
        << QStringLiteral("Saludos: Buenas; Informacion Personal: Cual es tu nombre? Hola; Si no "
                          "entiende");
    // Buenas moves from row 1 to row 0, so the two rules of Saludos swap places.
    QTest::newRow("rule reordered in its category")
        << QStringLiteral("Buenas") << Greetings << 0
        << QStringLiteral("Saludos: Buenas Hola; Informacion Personal: Cual es tu nombre?; Si no "
                          "entiende");
    QTest::newRow("rule onto a rule goes after it")
        << Hello << QStringLiteral("Cual es tu nombre?") << -1
        << QStringLiteral("Saludos: Buenas; Informacion Personal: Cual es tu nombre? Hola; Si no "
                          "entiende");
    QTest::newRow("category before another") << PersonalInfo << Greetings << -1
                                             << QStringLiteral("Informacion Personal: Cual es tu "
                                                               "nombre?; Saludos: Hola Buenas; Si "
                                                               "no entiende");
    // The top level has rows 0 to 2, so row 3 would put Saludos after the evasive replies, which
    // must stay last.
    QTest::newRow("category below the evasive replies") << Greetings << QString() << 3 << unchanged;
    QTest::newRow("rule into the evasive replies") << Hello << Evasives << -1 << unchanged;
    QTest::newRow("rule to the top level") << Hello << QString() << 0 << unchanged;
    QTest::newRow("the evasive replies") << Evasives << QString() << 0 << unchanged;
    QTest::newRow("category into a category") << Greetings << PersonalInfo << 0 << unchanged;
}

void TestMainWindowEditing::dropsKeepTheEvasiveRepliesInPlace()
{
    QFETCH(QString, item);
    QFETCH(QString, target);
    QFETCH(int, row);
    QFETCH(QString, order);

    startWindow();
    // Turns a name from the table into an item: empty gives the root, then categories are tried,
    // then rules by their first input.
    const auto find = [this](const QString &name) -> Rule * {
        if (name.isEmpty()) {
            return root();
        }
        Rule *found = category(name);
        return found ? found : ruleNamed(name);
    };
    Rule *dragged = find(item);
    // drop() goes straight to the model, so the flag that stops a view from starting a drag is
    // checked here.
    const bool draggable = model()->flags(model()->indexFromItem(dragged)) & Qt::ItemIsDragEnabled;
    const bool dropped = draggable && drop(dragged, find(target), row);

    QStringList categories;
    for (const Rule *child : root()->children()) {
        QStringList rules;
        for (const Rule *rule : child->children()) {
            rules << rule->input().value(0);
        }
        categories << (rules.isEmpty()
                ? child->name()
                : child->name() + QStringLiteral(": ") + rules.join(QLatin1Char(' ')));
    }
    QCOMPARE(categories.join(QStringLiteral("; ")), order);
    // An accepted drop must be undoable, and a refused one must leave no undo step.
    QCOMPARE(action("actionUndo")->isEnabled(), dropped);
    if (dropped) {
        // Compares the pointer, so the move has to keep the same Rule object and leave it
        // selected.
        QCOMPARE(selected(), dragged);
        // An accepted move is an unsaved change, so closing asks once. A refused drop leaves
        // nothing to ask about.
        m_env->answerer.pressInNextBox(QMessageBox::No);
        QVERIFY(m_window->close());
        QCOMPARE(m_env->answerer.seen().size(), 1);
    }
    verifyNoUnexpectedDialog();
}

void TestMainWindowEditing::pasteNeedsACategory()
{
    startWindow();
    select(ruleNamed(Hello));
    tree()->setFocus();
    QTest::keySequence(tree(), QKeySequence::Copy);
    QVERIFY(action("actionPaste")->isEnabled());
    const QString copied = treeText(root());
    QCOMPARE(copied, treeText(root()));

    // The evasive replies take no rules, so pasting there must leave the tree as it is and explain
    // itself in the status bar.
    select(category(Evasives));
    tree()->setFocus();
    QTest::keySequence(tree(), QKeySequence::Paste);
    QCOMPARE(treeText(root()), copied);
    QVERIFY(!m_window->statusBar()->currentMessage().isEmpty());

    // Pasting twice gives two copies, each a rule of its own.
    select(category(PersonalInfo));
    QTest::keySequence(tree(), QKeySequence::Paste);
    QTest::keySequence(tree(), QKeySequence::Paste);
    // One built-in rule plus two copies. The copies must be distinct objects, or editing one would
    // change the other.
    QCOMPARE(category(PersonalInfo)->childCount(), 3);
    QVERIFY(category(PersonalInfo)->child(1) != category(PersonalInfo)->child(2));
    QCOMPARE(category(PersonalInfo)->child(2)->input(), ruleNamed(Hello)->input());
    // Saludos still has both of its rules, so copying did not take the original away.
    QCOMPARE(category(Greetings)->childCount(), 2);

    // Evasive replies cannot be cut or duplicated.
    select(category(Evasives));
    action("actionCut")->trigger();
    action("actionDuplicate")->trigger();
    // Neither action may remove or add a top-level item, so the three of the built-in tree remain.
    QCOMPARE(root()->childCount(), 3);
    verifyNoUnexpectedDialog();
}

// Keys

void TestMainWindowEditing::tabGoesThroughTheEditorInReadingOrder()
{
    startWindow();
    select(ruleNamed(Hello));
    tree()->setFocus();
    QWidget *const expected[] = {inputLine(), variantsBox(), outputBox()};
    for (QWidget *next : expected) {
        // The key goes to whichever widget has the focus now, so each step starts where the last
        // one landed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Tab never goes into a reply or a variant.
    QVERIFY(!outputBox()->toPlainText().contains(QLatin1Char('\t')));
    QVERIFY(!variantsBox()->toPlainText().contains(QLatin1Char('\t')));
    // Tab skips disabled widgets. With nothing to teach this button is out of the chain, which is
    // why an edit is made before the buttons are checked.
    QVERIFY(!widget<QPushButton>("teachRuleButton")->isEnabled());

    // With an edit pending the buttons are on the way to the test input.
    QTest::keyClicks(outputBox(), QStringLiteral("Buenas!"));
    QWidget *const afterEdit[]
        = {widget<QPushButton>("undoRuleButton"), widget<QPushButton>("teachRuleButton")};
    for (QWidget *next : afterEdit) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    auto *testInput = widget<QLineEdit>("testInputText");
    // Other widgets may stand between the button and the test input, so up to four more Tabs are
    // allowed. The limit stops the loop if the input is never reached.
    for (int i = 0; i < 4 && QApplication::focusWidget() != testInput; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), testInput);

    // And back.
    inputLine()->setFocus();
    QTest::keyClick(inputLine(), Qt::Key_Backtab);
    QWidget *previous = QApplication::focusWidget();
    // Either widget is accepted as the one before the input line.
    QVERIFY(previous == tree() || previous == widget<QLineEdit>("categoryNameTextEdit"));
}

void TestMainWindowEditing::keysOfTheTree()
{
    startWindow();
    // Enter opens the selected item's editor, F2 too, with the name selected.
    select(ruleNamed(Hello));
    tree()->setFocus();
    QTest::keyClick(tree(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), inputLine());

    select(category(Greetings));
    tree()->setFocus();
    QTest::keyClick(tree(), Qt::Key_F2);
    auto *categoryName = widget<QLineEdit>("categoryNameTextEdit");
    QCOMPARE(QApplication::focusWidget(), categoryName);
    QCOMPARE(categoryName->selectedText(), Greetings);

    // Ctrl+Enter teaches from any editor.
    select(ruleNamed(Hello));
    outputBox()->setFocus();
    // Moves to the end of the whole text. The box's text ends in a line break, so what is typed
    // next becomes a second reply without pressing Return.
    QTest::keyClick(outputBox(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(outputBox(), QStringLiteral("Hola de nuevo"));
    QTest::keyClick(outputBox(), Qt::Key_Return, Qt::ControlModifier);
    // A disabled button shows that the teaching took place and no edit is pending.
    QVERIFY(!widget<QPushButton>("teachRuleButton")->isEnabled());
    QCOMPARE(ruleNamed(Hello)->output(),
        QStringList({QStringLiteral("Hola!"), QStringLiteral("Hola de nuevo")}));

    // Del in the tree removes; in a text field it stays a text key.
    inputLine()->setFocus();
    // With the cursor at the start, Del takes the H, so "Hola" becomes "ola".
    inputLine()->setCursorPosition(0);
    QTest::keyClick(inputLine(), Qt::Key_Delete);
    QCOMPARE(inputLine()->text(), QStringLiteral("ola"));
    // Drops the pending edit, so the rule is called Hola again before it is removed.
    action("actionUndo")->trigger();
    tree()->setFocus();
    m_env->answerer.pressInNextBox(QMessageBox::Yes);
    QTest::keyClick(tree(), Qt::Key_Delete);
    // Exactly one question in the whole test shows that Del in the text field did not ask to
    // remove the rule.
    QCOMPARE(m_env->answerer.seen().size(), 1);
    QVERIFY(!ruleNamed(Hello));
    // The offscreen platform gives the window back its activation only when asked.
    QVERIFY(Qiv::Test::showActive(m_window.get()));
    tree()->setFocus();
    QTest::keySequence(tree(), QKeySequence::Undo);
    QVERIFY(ruleNamed(Hello));
    // Both redo keys are tried: Ctrl+Y here, then Ctrl+Shift+Z after another undo.
    QTest::keyClick(tree(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!ruleNamed(Hello));
    QTest::keyClick(tree(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(tree(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!ruleNamed(Hello));
    verifyNoUnexpectedDialog();
}

void TestMainWindowEditing::deleteConfirmationDefaultsToNo()
{
    startWindow();
    const QString marked = QStringLiteral("<b>Hola</b>");
    select(ruleNamed(Hello));
    // Selecting everything makes the typed markup replace Hola instead of being added to it.
    inputLine()->selectAll();
    QTest::keyClicks(inputLine(), marked);
    action("actionTeach")->trigger();
    bool defaultIsNo = false;
    QString shownText;
    // Fires inside the event loop of the message box that the action opens. The box is handled
    // here directly, since the test has to inspect it before answering.
    QTimer::singleShot(0, this, [&defaultIsNo, &shownText]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        // Comparing with the No button tells which answer a plain Return would give.
        defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
        // The rule's markup is shown as written.
        shownText = box->textFormat() == Qt::PlainText ? box->text() : QString();
        // Return presses the default button, so the rule must survive, as the last check confirms.
        QTest::keyClick(box, Qt::Key_Return);
    });
    action("actionRemove")->trigger();
    QVERIFY(defaultIsNo);
    QVERIFY(shownText.contains(marked));
    QVERIFY(ruleNamed(marked));
}

void TestMainWindowEditing::everyEditActionHasItsShortcutInTheMenu()
{
    startWindow();
    QMenu *edit = widget<QMenu>("menuEdit");
    QCOMPARE(edit->title(), QStringLiteral("Editar"));
    QVERIFY(m_window->menuBar()->actions().contains(edit->menuAction()));
    // The name serves both to look up the action and as the message when a check fails.
    const QList<QPair<const char *, QKeySequence>> expected {
        {"actionUndo", QKeySequence(QStringLiteral("Ctrl+Z"))},
        {"actionRedo", QKeySequence(QStringLiteral("Ctrl+Shift+Z"))},
        {"actionCut", QKeySequence(QStringLiteral("Ctrl+X"))},
        {"actionCopy", QKeySequence(QStringLiteral("Ctrl+C"))},
        {"actionPaste", QKeySequence(QStringLiteral("Ctrl+V"))},
        {"actionDuplicate", QKeySequence(QStringLiteral("Ctrl+D"))},
        {"actionRemove", QKeySequence(QStringLiteral("Del"))},
        {"actionRename", QKeySequence(QStringLiteral("F2"))},
        {"actionTeach", QKeySequence(QStringLiteral("Ctrl+Return"))},
        {"actionFind", QKeySequence(QStringLiteral("Ctrl+F"))},
    };
    for (const auto &entry : expected) {
        QAction *item = action(entry.first);
        QVERIFY2(edit->actions().contains(item), entry.first);
        QCOMPARE(item->shortcut(), entry.second);
        QVERIFY2(!item->text().isEmpty(), entry.first);
    }
    // shortcut() returns only the first key, so the second one for redo is looked for in the full
    // list.
    QVERIFY(action("actionRedo")->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Y"))));
    QCOMPARE(action("actionUndo")->text(), QStringLiteral("Deshacer"));
}

// Test chat

void TestMainWindowEditing::testChatShowsMarkupAsText()
{
    const QString reply = QStringLiteral("Remeras < $500 y buzos <b>en oferta</b>");
    startWindow();
    select(ruleNamed(Hello));
    // Replaces the reply. The text has a bare "<" as well as tags, so reading it as markup would
    // change or lose part of it.
    outputBox()->setPlainText(reply);
    // Typed after the existing text, this turns the input into "Hola <script>".
    QTest::keyClicks(inputLine(), QStringLiteral(" <script>"));
    action("actionTeach")->trigger();

    QCOMPARE(send(QStringLiteral("Hola <script>")), reply);
    // Only the presence of an answer is checked, because its wording is not fixed here.
    QCOMPARE(send(QStringLiteral("<b>hola</b>")).isEmpty(), false);
    const QStringList lines = widget<TestConversationWidget>("testConversationText")
                                  ->toPlainText()
                                  .split(QLatin1Char('\n'));
    // Two messages with one answer each, alternating between the two speakers.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("Usted: Hola <script>"));
    QCOMPARE(lines.at(1), QStringLiteral("Chatbot: ") + reply);
    QCOMPARE(lines.at(2), QStringLiteral("Usted: <b>hola</b>"));
}

// Small things

void TestMainWindowEditing::addRuleSelectsTheNewRuleOnce()
{
    startWindow();
    select(category(PersonalInfo));
    action("actionAddRule")->trigger();
    QCOMPARE(category(PersonalInfo)->childCount(), 2);
    // The new rule is added at the end, after the one built-in rule.
    QCOMPARE(selected(), category(PersonalInfo)->child(1));
    QCOMPARE(QApplication::focusWidget(), inputLine());

    // While the new rule is still empty, asking for another by button or by action adds none and
    // returns to its input line.
    QTest::mouseClick(widget<QToolButton>("addRuleButton"), Qt::LeftButton);
    action("actionAddRule")->trigger();
    QCOMPARE(category(PersonalInfo)->childCount(), 2);
    QCOMPARE(QApplication::focusWidget(), inputLine());

    QTest::keyClicks(inputLine(), QStringLiteral("Edad"));
    QTest::keyClicks(outputBox(), QStringLiteral("No se dice"));
    action("actionTeach")->trigger();
    // Once that rule has been taught, the same action adds a third one.
    action("actionAddRule")->trigger();
    QCOMPARE(category(PersonalInfo)->childCount(), 3);
    verifyNoUnexpectedDialog();
}

void TestMainWindowEditing::teachingTellsHowManyRulesWereTaught()
{
    startWindow();
    perform(AddRuleAndTeach);
    // Three built-in rules, Hola, Buenas and Cual es tu nombre?, plus the new Chau make four. The
    // evasive replies are not counted.
    QCOMPARE(
        m_window->statusBar()->currentMessage(), QStringLiteral("Reglas enseñadas al chatbot: 4"));
}

void TestMainWindowEditing::editorsKeepTheirHeightInASmallWindow()
{
    startWindow();
    select(ruleNamed(Hello));
    for (const QSize &size : {QSize(640, 420), QSize(1024, 700)}) {
        m_window->resize(size);
        // Lets the resize and layout events run before heights are read.
        QTest::qWait(20);
        QVERIFY(inputLine()->height() >= inputLine()->minimumSizeHint().height());
        QVERIFY(variantsBox()->height() >= 2 * variantsBox()->fontMetrics().lineSpacing());
        // The variants and the replies share the spare height.
        const int variants = variantsBox()->height();
        const int replies = outputBox()->height();
        // Neither box may be more than twice as high as the other: 60 and 120 pass, 60 and 121 do
        // not.
        QVERIFY2(variants * 2 >= replies && replies * 2 >= variants,
            qPrintable(QStringLiteral("%1 vs %2").arg(variants).arg(replies)));
    }
}

void TestMainWindowEditing::layoutIsRememberedBetweenRuns()
{
    startWindow();
    // A new environment has no stored layout, so anything found after the restart was written by
    // this test.
    QVERIFY(!m_window->hasRememberedGeometry());
    const QRect geometry(60, 50, 900, 560);
    m_window->setGeometry(geometry);
    auto *teachSplitter = widget<QSplitter>("teachTabsplitter");
    teachSplitter->setSizes({150, 500});
    // A splitter adapts the requested sizes to the space it has, so the sizes it really took are
    // read back for the later comparison.
    const QList<int> teachSizes = teachSplitter->sizes();
    auto *history = widget<QSplitter>("conversationHistory");
    history->setSizes({300, 400});
    const QList<int> historySizes = history->sizes();
    auto *messages = qobject_cast<QTableWidget *>(history->widget(1));
    messages->setColumnWidth(1, 210);
    QVERIFY(m_window->close());

    // Checked after close(), while the first window still exists, so the layout must have been
    // stored by closing and not by destruction.
    QVERIFY(QSettings().contains(QStringLiteral("window/geometry")));
    m_window.reset();
    startWindow();
    QVERIFY(m_window->hasRememberedGeometry());
    // Only the size is compared, not the position on the screen.
    QCOMPARE(m_window->size(), geometry.size());
    QCOMPARE(widget<QSplitter>("teachTabsplitter")->sizes(), teachSizes);
    history = widget<QSplitter>("conversationHistory");
    QCOMPARE(history->sizes(), historySizes);
    QCOMPARE(qobject_cast<QTableWidget *>(history->widget(1))->columnWidth(1), 210);
}

// Supplies main() with a QApplication and runs the slots above. The moc output is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestMainWindowEditing)
#include "tst_mainwindowediting.moc"
