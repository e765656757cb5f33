/*
 * Runs a RuleDocument over the rule tree of a real CoreApp and checks that edits and AIML imports
 * land on the undo stack as single changes that can be taken back and repeated. Data rows name an
 * edit by a Change value, apply() turns it into one call of the document, and the tests compare
 * the tree as text before and after. The document edits the tree the application holds, not a
 * copy, so it has to be reset whenever that tree is replaced and destroyed before it. Import tests
 * read AIML files from the fixture directory and also ask the engine for answers.
 */
#include "front-end/ruledocument.h"

#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"
#include "front-end/ruletreemodel.h"
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"
#include "ruleeditingfixture.h"
#include "support/temporaryworkingdirectory.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using Qiv::BE::CoreApp;
using Qiv::BE::Rule;
using Qiv::FE::RuleContent;
using Qiv::FE::RuleDocument;
using Qiv::FE::RuleInsertCommand;
using Qiv::FE::RuleRemoveCommand;

namespace {

QString fixture(const QString &name)
{
    // The macro has to expand to a string literal: it is joined with the slash at compile time,
    // inside QStringLiteral.
    return QStringLiteral(AIML_FIXTURES "/") + name;
}

/// type, inputs and outputs of every rule below `category`, in tree order.
QStringList describe(const Rule *category)
{
    // Goes one level down only. A rule of type 0 with the inputs HELLO and GOOD MORNING and the
    // output "Hi there!" gives "0|HELLO/GOOD MORNING|Hi there!".
    QStringList lines;
    for (const Rule *rule : category->children()) {
        lines.append(QString::number(rule->type()) + QLatin1Char('|')
            + rule->input().join(QLatin1Char('/')) + QLatin1Char('|')
            + rule->output().join(QLatin1Char('/')));
    }
    return lines;
}

// Looks at direct children only and returns the first match in tree order, or null when there is
// none, so callers verify the result before using it.
const Rule *childNamed(const Rule *parent, const QString &name)
{
    for (const Rule *child : parent->children()) {
        if (child->name() == name) {
            return child;
        }
    }
    return nullptr;
}

// Drops the list of matches. A test that needs to know which rule answered calls getResponse()
// itself.
QString answer(CoreApp &app, const QString &input)
{
    CoreApp::MatchList matches;
    return app.getResponse(input, matches);
}

std::unique_ptr<Rule> newCategory(const QString &name)
{
    return std::make_unique<Rule>(name, Rule::ContainerRule);
}

// The rule has no name, one input and a fixed output. It comes as a unique_ptr because
// RuleDocument::insert() takes the rule over.
std::unique_ptr<Rule> newRule(const QString &input)
{
    return std::make_unique<Rule>(
        QString(), QStringList {input}, QStringList {QStringLiteral("reply")});
}

// Data functions run before init() has built a tree, so rows cannot hold rule pointers. They hold
// one of these values, and apply() finds the rules once the tree exists.
enum Change {
    AddCategory,
    AddRule,
    PasteRule,
    DuplicateRule,
    RemoveRule,
    RemoveCategory,
    CutRule,
    CutCategory,
    MoveRule,
    MoveCategory,
    TeachRule,
    RenameCategory
};

} // namespace

// Change needs this to be a column type of the test data, and the rule pointer needs it to be read
// back from a recorded signal argument. Both stand outside the unnamed namespace because the macro
// specializes a global Qt template.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(const Qiv::BE::Rule *)

class TestRuleDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() around each data row, not just around each test function,
    // so no row sees the changes of another.
    void init();
    void cleanup();
    void everyChangeIsUndoneAndRedone_data();
    void everyChangeIsUndoneAndRedone();
    void refusedInsertionChangesNothing();
    void ruleOutOfTheTreeBelongsToItsCommand_data();
    void ruleOutOfTheTreeBelongsToItsCommand();
    void rulesLeavingTheTreeAreReported_data();
    void rulesLeavingTheTreeAreReported();
    void resetShowsTheNewTreeAndForgetsTheChanges();
    void importIsOneUndoableChange();
    void importMakesMissingEvasivesUndoably();
    void importReadsRulesKeptCategoriesAndEvasives();
    void importedRulesAndKeptCategoriesAnswer_data();
    void importedRulesAndKeptCategoriesAnswer();
    void keptCategoriesSurviveSavingAndLoading();
    void partlyFailedImportNamesWhatWasLeftOut();
    void failedImportChangesNothing_data();
    void failedImportChangesNothing();

private:
    // Asks the application each time instead of keeping the pointer, so after a load() it gives
    // the new tree.
    Rule *root() const { return m_app->rootRule(); }
    // Counts all top-level items. In the tree init() makes, rows 0 and 1 are categories and row 2
    // is the evasive replies.
    Rule *category(int row) const { return root()->child(row); }
    void apply(Change change);

    // Declared in the order of construction, so that the implicit destruction runs the other way
    // round, like cleanup(): document, application, directory.
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<CoreApp> m_app;
    std::unique_ptr<RuleDocument> m_document;
};

// QSignalSpy looks argument types up by the name written in the signal's signature. Without this
// registration the spy on ruleLeftTree could not store the rule pointer.
void TestRuleDocument::initTestCase()
{
    // As the signal names it.
    qRegisterMetaType<const Rule *>("const BE::Rule*");
}

void TestRuleDocument::init()
{
    // Set up before the first load, because the tests use relative file names such as missing.dat
    // and saved.dat.
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    m_app
        = std::make_unique<CoreApp>(new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer));
    // No file: the built-in rules, two categories and the evasive replies.
    QVERIFY(m_app->load(QStringLiteral("missing.dat")));
    // The fixed row numbers in apply() and in the import tests rest on this count.
    QCOMPARE(root()->childCount(), 3);
    m_document = std::make_unique<RuleDocument>(root());
}

void TestRuleDocument::cleanup()
{
    // The commands go before the tree they hold rules of.
    m_document.reset();
    m_app.reset();
    m_workDir.reset();
}

// Each case makes exactly one call that changes the document, which is why callers can expect one
// entry on the undo stack. Rows are looked up at the time of the call: after RemoveCategory,
// category(0) is the former second category. A failing QVERIFY in here leaves only apply(); the
// calling test runs on, though it is already marked as failed.
void TestRuleDocument::apply(Change change)
{
    // Read for every change, so the category in row 0 needs at least one rule even when the case
    // does not use it.
    Rule *first = category(0)->child(0);
    switch (change) {
    case AddCategory:
        // Row 1 lies between the two built-in categories, so the insertion also has to shift what
        // follows.
        QVERIFY(m_document->insert(
            newCategory(QStringLiteral("New")), root(), 1, RuleInsertCommand::Add));
        break;
    case AddRule:
        // The child count as row appends the rule. rulesLeavingTheTreeAreReported() relies on that
        // when it looks for the new rule at the end.
        QVERIFY(m_document->insert(newRule(QStringLiteral("new")), category(0),
            category(0)->childCount(), RuleInsertCommand::Add));
        break;
    case PasteRule:
        // The clone is a separate rule handed over to the document, while the original stays where
        // it is. It goes into the other category, at the front.
        QVERIFY(m_document->insert(
            std::unique_ptr<Rule>(first->clone()), category(1), 0, RuleInsertCommand::Paste));
        break;
    case DuplicateRule:
        // The original is in row 0, so row 1 puts the copy directly behind it.
        QVERIFY(m_document->insert(
            std::unique_ptr<Rule>(first->clone()), category(0), 1, RuleInsertCommand::Duplicate));
        break;
    case RemoveRule:
        m_document->remove(first, RuleRemoveCommand::Remove);
        break;
    case RemoveCategory:
        m_document->remove(category(0), RuleRemoveCommand::Remove);
        break;
    case CutRule:
        m_document->remove(first, RuleRemoveCommand::Cut);
        break;
    case CutCategory:
        m_document->remove(category(1), RuleRemoveCommand::Cut);
        break;
    case MoveRule:
        // Row 1 of the other category is valid only if that category already has a rule.
        m_document->move(first, category(1), 1);
        break;
    case MoveCategory:
        // Moves within the same parent, from row 1 to row 0, which swaps the two built-in
        // categories.
        m_document->move(category(1), root(), 0);
        break;
    case TeachRule: {
        // The rule itself is not touched here. edit() gets the content before and after, and
        // making the change is left to the document.
        RuleContent after = RuleContent::of(first);
        after.input.append(QStringLiteral("another"));
        m_document->edit(first, RuleContent::of(first), after);
        break;
    }
    case RenameCategory: {
        // The same edit() call as for teaching a rule; on a category the undo text is expected to
        // be "Rename category" instead of "Teach rule".
        RuleContent after = RuleContent::of(category(0));
        after.name = QStringLiteral("Renamed");
        m_document->edit(category(0), RuleContent::of(category(0)), after);
        break;
    }
    }
}

// The text expected depends both on the kind passed to the document (Add, Paste, Cut and so on)
// and on whether the item is a category or a rule. RemoveRule and RemoveCategory pass the same
// kind and still read differently.
void TestRuleDocument::everyChangeIsUndoneAndRedone_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("text");

    QTest::newRow("add category") << AddCategory << QStringLiteral("Add category");
    QTest::newRow("add rule") << AddRule << QStringLiteral("Add rule");
    QTest::newRow("paste") << PasteRule << QStringLiteral("Paste rule");
    QTest::newRow("duplicate") << DuplicateRule << QStringLiteral("Duplicate rule");
    QTest::newRow("remove rule") << RemoveRule << QStringLiteral("Remove rule");
    QTest::newRow("remove category") << RemoveCategory << QStringLiteral("Remove category");
    QTest::newRow("cut rule") << CutRule << QStringLiteral("Cut rule");
    QTest::newRow("cut category") << CutCategory << QStringLiteral("Cut category");
    QTest::newRow("move rule") << MoveRule << QStringLiteral("Move rule");
    QTest::newRow("move category") << MoveCategory << QStringLiteral("Move category");
    QTest::newRow("teach") << TeachRule << QStringLiteral("Teach rule");
    QTest::newRow("rename") << RenameCategory << QStringLiteral("Rename category");
}

void TestRuleDocument::everyChangeIsUndoneAndRedone()
{
    QFETCH(Change, change);
    QFETCH(QString, text);

    const QStringList before = ruleTreeText(root());
    apply(change);
    const QStringList after = ruleTreeText(root());
    // Without this check, a change that did nothing would pass all the comparisons below.
    QVERIFY(after != before);
    QCOMPARE(m_document->undoStack()->count(), 1);
    QCOMPARE(m_document->undoStack()->undoText(), text);

    m_document->undo();
    QCOMPARE(ruleTreeText(root()), before);
    // The text has to be the same on the redo side, since the command has only moved to the other
    // side of the stack.
    QCOMPARE(m_document->undoStack()->redoText(), text);
    m_document->redo();
    QCOMPARE(ruleTreeText(root()), after);
    // A second round trip finds every rule where the first one left it.
    m_document->undo();
    m_document->redo();
    QCOMPARE(ruleTreeText(root()), after);
}

// Tries four insertions that must fail: a rule at the top level, a category behind the evasive
// replies, a rule inside the evasive replies, and a row out of range.
void TestRuleDocument::refusedInsertionChangesNothing()
{
    const QStringList before = ruleTreeText(root());
    Rule *evasives = m_document->model()->evasivesItem();
    // A rule needs a category, and no category goes below the evasive replies.
    QVERIFY(!m_document->insert(newRule(QStringLiteral("x")), root(), 0, RuleInsertCommand::Add));
    // With three top-level items the child count is 3, the row behind the evasive replies in row
    // 2. They have to stay last.
    QVERIFY(!m_document->insert(
        newCategory(QStringLiteral("x")), root(), root()->childCount(), RuleInsertCommand::Add));
    QVERIFY(!m_document->insert(newRule(QStringLiteral("x")), evasives, 0, RuleInsertCommand::Add));
    // Category and rule fit together here; only the row is wrong, being far past the last rule.
    QVERIFY(
        !m_document->insert(newRule(QStringLiteral("x")), category(0), 99, RuleInsertCommand::Add));
    QCOMPARE(ruleTreeText(root()), before);
    // A refusal must leave no command behind, not even one that does nothing; otherwise the user
    // could undo a change that never happened.
    QCOMPARE(m_document->undoStack()->count(), 0);
}

// Covers both owners. After a removal, or an insertion that was undone, the rule is out of the
// tree and its command holds it. After a cut that was undone, the tree has the rule again and the
// command must not free it.
void TestRuleDocument::ruleOutOfTheTreeBelongsToItsCommand_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("undone");

    QTest::newRow("removed") << RemoveCategory << false;
    QTest::newRow("cut, put back") << CutCategory << true;
    QTest::newRow("added, undone") << AddCategory << true;
    QTest::newRow("pasted, undone") << PasteRule << true;
}

// Dropping the stack frees what its commands hold and nothing of the tree: a sanitizer
// build reports a leak or a double free here.
void TestRuleDocument::ruleOutOfTheTreeBelongsToItsCommand()
{
    QFETCH(Change, change);
    QFETCH(bool, undone);

    apply(change);
    if (undone) {
        m_document->undo();
    }
    const QStringList inTree = ruleTreeText(root());
    // Destroys the commands while the tree lives on, so rules they still hold go with them.
    m_document->undoStack()->clear();
    // Writing the text reads the tree again, so a rule freed by mistake would be touched here.
    QCOMPARE(ruleTreeText(root()), inTree);
    // The tree stays whole for whatever comes next.
    apply(RemoveRule);
    m_document->undo();
    QCOMPARE(ruleTreeText(root()), inTree);
}

// The last column is a key into the map of rules the test builds, because the pointers do not
// exist yet. An empty string means that no report is expected.
void TestRuleDocument::rulesLeavingTheTreeAreReported_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("undo");
    QTest::addColumn<QString>("leaving");

    QTest::newRow("removed") << RemoveRule << false << QStringLiteral("first rule");
    QTest::newRow("cut") << CutCategory << false << QStringLiteral("second category");
    QTest::newRow("added, undone") << AddRule << true << QStringLiteral("new rule");
    // Put back, moved or changed in place: nothing more has left.
    QTest::newRow("removed, undone") << RemoveRule << true << QStringLiteral("first rule");
    QTest::newRow("moved") << MoveCategory << false << QString();
    QTest::newRow("moved, undone") << MoveRule << true << QString();
    QTest::newRow("taught") << TeachRule << false << QString();
}

void TestRuleDocument::rulesLeavingTheTreeAreReported()
{
    QFETCH(Change, change);
    QFETCH(bool, undo);
    QFETCH(QString, leaving);

    // The pointers are taken before the change, since rows shift once a rule or a category leaves.
    QHash<QString, const Rule *> rules {{QStringLiteral("first rule"), category(0)->child(0)},
        {QStringLiteral("second category"), category(1)}};
    QSignalSpy left(m_document.get(), &RuleDocument::ruleLeftTree);
    apply(change);
    // This is the inserted rule only after AddRule, which appends; the other rows never look the
    // entry up. The category must not be empty after any of the changes, because last() needs an
    // element.
    rules.insert(QStringLiteral("new rule"), category(0)->children().last());
    if (undo) {
        m_document->undo();
    }
    QList<const Rule *> reported;
    for (const QList<QVariant> &arguments : left) {
        reported.append(arguments.first().value<const Rule *>());
    }
    // Comparing whole lists checks the number of reports as well as the rule: "removed, undone"
    // expects one entry, from the removal, and none from the undo.
    QCOMPARE(reported,
        leaving.isEmpty() ? QList<const Rule *>() : QList<const Rule *> {rules.value(leaving)});
}

void TestRuleDocument::resetShowsTheNewTreeAndForgetsTheChanges()
{
    // Leaves a command on the stack that holds a category of the old tree, so that the reset has
    // something to forget.
    apply(RemoveCategory);
    // The facade replaces the tree as a whole, as loading another file does.
    QVERIFY(m_app->load(QStringLiteral("other.dat")));
    // The spy sits on the model as it was before the reset, so the one modelReset has to come from
    // that same object.
    QSignalSpy reset(m_document->model(), &QAbstractItemModel::modelReset);
    // Has to follow the load, because until then the document still refers to the tree that was
    // replaced.
    m_document->reset(root());
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m_document->root(), root());
    QCOMPARE(m_document->model()->rowCount(), root()->childCount());
    QCOMPARE(m_document->undoStack()->count(), 0);
    // undo() returns false when there is nothing to take back.
    QVERIFY(!m_document->undo());
}

void TestRuleDocument::importIsOneUndoableChange()
{
    const QStringList before = ruleTreeText(root());
    // The import adds replies to the evasive rule besides adding categories, so undoing it has to
    // restore this list too.
    const QStringList evasivesBefore = m_document->model()->evasivesItem()->output();
    // Two files in one call make one command. The pointer returned is the category of the first
    // file.
    const Rule *imported = m_document->importAiml(
        {fixture(QStringLiteral("rules.aiml")), fixture(QStringLiteral("kept.aiml"))});
    QVERIFY(imported);
    QCOMPARE(imported->name(), QStringLiteral("rules"));
    QCOMPARE(m_document->undoStack()->count(), 1);
    // The list of children holds non-const pointers and indexOf() wants the same type. The cast
    // serves only the comparison; nothing is modified through it.
    QCOMPARE(m_document->undoStack()->undoText(), QStringLiteral("Import AIML"));
    // The new categories stand where the evasive replies stood, in file order.
    QCOMPARE(root()->children().indexOf(const_cast<Rule *>(imported)), 2);
    QCOMPARE(category(3)->name(), QStringLiteral("kept"));
    // Two new categories in rows 2 and 3 push the evasive replies from row 2 to row 4.
    QCOMPARE(category(4)->type(), Rule::EvasivesRule);
    const QStringList after = ruleTreeText(root());

    m_document->undo();
    QCOMPARE(ruleTreeText(root()), before);
    QCOMPARE(m_document->model()->evasivesItem()->output(), evasivesBefore);
    m_document->redo();
    QCOMPARE(ruleTreeText(root()), after);
}

void TestRuleDocument::partlyFailedImportNamesWhatWasLeftOut()
{
    QString message;
    // The broken file comes first on purpose: the import has to go on past it, and the result is
    // the first category that did come in, not null.
    const Rule *imported = m_document->importAiml(
        {fixture(QStringLiteral("broken.aiml")), fixture(QStringLiteral("rules.aiml"))}, &message);
    QVERIFY(imported);
    QCOMPARE(imported->name(), QStringLiteral("rules"));
    // The message starts with the path as it was passed in, then the line. The wording after that
    // is left open.
    QVERIFY2(
        message.startsWith(fixture(QStringLiteral("broken.aiml")) + QStringLiteral(", line 5: ")),
        qPrintable(message));
    QCOMPARE(m_document->undoStack()->count(), 1);
}

void TestRuleDocument::importMakesMissingEvasivesUndoably()
{
    // The document lets go of the tree before the test takes a child out directly. That bypasses
    // the model, which would otherwise keep showing an item that is gone.
    m_document->reset(nullptr);
    Rule *evasives = root()->children().last();
    // Takes over the removed rule and keeps it alive until the test ends.
    std::unique_ptr<Rule> taken(root()->takeChild(root()->childCount() - 1));
    QCOMPARE(taken.get(), evasives);
    m_document->reset(root());
    const QStringList before = ruleTreeText(root());

    QVERIFY(m_document->importAiml({fixture(QStringLiteral("rules.aiml"))}));
    const Rule *made = m_document->model()->evasivesItem();
    QVERIFY(made);
    QCOMPARE(root()->children().last(), made);
    // Both replies come from rules.aiml: a newly made evasive rule starts with the imported
    // replies and nothing else.
    QCOMPARE(
        made->output(), QStringList({QStringLiteral("Sorry?"), QStringLiteral("Say that again.")}));
    m_document->undo();
    QCOMPARE(ruleTreeText(root()), before);
    // Undoing removes the rule the import made, not just its replies, and evasivesItem() is null
    // again.
    QVERIFY(!m_document->model()->evasivesItem());
}

void TestRuleDocument::importReadsRulesKeptCategoriesAndEvasives()
{
    // Three items before the import and five after it: each file adds one category, while the
    // evasive replies are extended in place.
    const int categoriesBefore = root()->childCount();
    QString error;
    QVERIFY(m_document->importAiml(
        {fixture(QStringLiteral("rules.aiml")), fixture(QStringLiteral("kept.aiml"))}, &error));
    QVERIFY(error.isEmpty());

    QCOMPARE(root()->childCount(), categoriesBefore + 2);
    QCOMPARE(root()->children().last()->type(), Rule::EvasivesRule);
    const Rule *rules = childNamed(root(), QStringLiteral("rules"));
    QVERIFY(rules);
    QCOMPARE(rules->type(), Rule::ContainerRule);
    // The leading 0 is the numeric value of the rule type, so renumbering that enumeration would
    // break these strings. Slashes separate variants: "HOW ARE YOU" has one input and two outputs.
    QCOMPARE(describe(rules),
        QStringList({QStringLiteral("0|HELLO/GOOD MORNING|Hi there!"),
            QStringLiteral("0|HOW ARE YOU|Fine./Not bad."),
            QStringLiteral("0|I LIKE *|Why do you like <star/>?"),
            QStringLiteral("0|MY NAME IS [name]|Nice to meet you, [name]."),
            QStringLiteral("0|AM I ANA|{if [name] = Ana} Yes {else} No, you are [name]"),
            QStringLiteral("0|TOM AND JERRY|Tom & Jerry")}));

    const Rule *kept = childNamed(root(), QStringLiteral("kept"));
    QVERIFY(kept);
    const QStringList keptRules = describe(kept);
    QCOMPARE(keptRules.size(), 6);
    // Five patterns for six rules: these stay AIML categories, while the sixth, checked below,
    // became an ordinary rule of type 0.
    const QStringList keptPatterns = {QStringLiteral("HI"), QStringLiteral("YES"),
        QStringLiteral("WHO WON"), QStringLiteral("_ PLEASE"), QStringLiteral("TWICE")};
    for (int i = 0; i < keptPatterns.size(); ++i) {
        QCOMPARE(kept->child(i)->type(), Rule::AimlCategoryRule);
        QCOMPARE(kept->child(i)->input(), QStringList {keptPatterns.at(i)});
    }
    // A kept category carries its AIML as its first output, so context such as that and topic can
    // be checked there.
    QVERIFY(
        kept->child(1)->output().first().contains(QLatin1String("<that>DO YOU LIKE TEA</that>")));
    QVERIFY(kept->child(2)->output().first().startsWith(QLatin1String("<topic name=\"SPORTS\">")));
    // The file is ISO-8859-1.
    QCOMPARE(keptRules.last(), QString::fromUtf8("0|CAFÉ|Café con leche, señor."));

    const QStringList replies = m_document->model()->evasivesItem()->output();
    // Imported replies are appended, hence the look at the last two only; the replies that were
    // there before stay in front.
    QCOMPARE(replies.mid(replies.size() - 2),
        QStringList({QStringLiteral("Sorry?"), QStringLiteral("Say that again.")}));
    QVERIFY(m_app->hasUnsavedChanges());
}

// Several inputs make a conversation in which only the last answer counts. "my name is Bob" sets
// [name] to Bob, so "am I Ana" then takes the else branch and gives "No, you are Bob".
void TestRuleDocument::importedRulesAndKeptCategoriesAnswer_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("expected");

    QTest::newRow("variant") << QStringList {QStringLiteral("good morning")}
                             << QStringLiteral("Hi there!");
    QTest::newRow("wildcard") << QStringList {QStringLiteral("I like tea")}
                              << QStringLiteral("Why do you like tea?");
    QTest::newRow("variable and condition") << QStringList {QStringLiteral("my name is Bob"),
        QStringLiteral("am I Ana")} << QStringLiteral("No, you are Bob");
    // The kept category for HI comes from one file and the HELLO rule it leads to from the other,
    // so this row needs both imported.
    QTest::newRow("kept srai reaches a rule")
        << QStringList {QStringLiteral("hi")} << QStringLiteral("Hi there!");
    QTest::newRow("kept underscore")
        << QStringList {QStringLiteral("hello please")} << QStringLiteral("Hi there!");
    QTest::newRow("kept blank between elements")
        << QStringList {QStringLiteral("twice")} << QStringLiteral("Ada Ada");
    QTest::newRow("accented") << QStringList {QString::fromUtf8("café")}
                              << QString::fromUtf8("Café con leche, señor.");
}

void TestRuleDocument::importedRulesAndKeptCategoriesAnswer()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, expected);

    QVERIFY(m_document->importAiml(
        {fixture(QStringLiteral("rules.aiml")), fixture(QStringLiteral("kept.aiml"))}));
    // The import has changed the tree, so the engine is brought up to date before it is asked
    // anything.
    m_app->refreshNlpEngine();
    QString last;
    for (const QString &input : inputs) {
        last = answer(*m_app, input);
    }
    QCOMPARE(last, expected);
}

void TestRuleDocument::keptCategoriesSurviveSavingAndLoading()
{
    // The file does not exist yet, so this gives the built-in rules again and sets the name that
    // save() writes to, as save() takes none.
    QVERIFY(m_app->load(QStringLiteral("saved.dat")));
    // load() has replaced the tree that init() gave to the document.
    m_document->reset(root());
    QVERIFY(m_document->importAiml({fixture(QStringLiteral("kept.aiml"))}));
    QVERIFY(m_app->save());

    // A second application shares no memory with the first, so what it knows of the import can
    // only come from the saved file.
    std::unique_ptr<CoreApp> app(
        new CoreApp(new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer)));
    QVERIFY(app->load(QStringLiteral("saved.dat")));
    const Rule *kept = childNamed(app->rootRule(), QStringLiteral("kept"));
    QVERIFY(kept);
    // Row 4 is the category TWICE, as in the pattern list of
    // importReadsRulesKeptCategoriesAndEvasives().
    QCOMPARE(kept->child(4)->type(), Rule::AimlCategoryRule);
    QCOMPARE(answer(*app, QStringLiteral("twice")), QStringLiteral("Ada Ada"));
    CoreApp::MatchList matches;
    app->getResponse(QStringLiteral("twice"), matches);
    QCOMPARE(matches.size(), 1);
    // Compares pointers: the match has to refer to the rule in the loaded tree itself, not to a
    // copy.
    QCOMPARE(matches.first().first, kept->child(4));
}

void TestRuleDocument::failedImportChangesNothing_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("error");

    QTest::newRow("ill-formed") << QStringList {fixture(QStringLiteral("broken.aiml"))}
                                << fixture(QStringLiteral("broken.aiml"))
            + QStringLiteral(", line 5: ");
    QTest::newRow("not AIML") << QStringList {fixture(QStringLiteral("notaiml.xml"))}
                              << fixture(QStringLiteral("notaiml.xml"))
            + QStringLiteral(", line 2: this is not an AIML file");
    QTest::newRow("missing") << QStringList {fixture(QStringLiteral("none.aiml"))}
                             << fixture(QStringLiteral("none.aiml"))
            + QStringLiteral(" cannot be read");
}

void TestRuleDocument::failedImportChangesNothing()
{
    QFETCH(QStringList, files);
    QFETCH(QString, error);

    const QStringList before = ruleTreeText(root());
    // Read through a const view: the modifiable accessors would mark the rule changed.
    const Rule *evasives = m_document->model()->evasivesItem();
    const QStringList evasivesBefore = evasives->output();
    QString message;
    QVERIFY(!m_document->importAiml(files, &message));
    QVERIFY2(message.startsWith(error), qPrintable(message));
    QCOMPARE(ruleTreeText(root()), before);
    QCOMPARE(m_document->undoStack()->count(), 0);
    QVERIFY(!m_app->hasUnsavedChanges());
    // No rule for "hello" may have come in, so the answer has to be an evasive reply. Any entry of
    // the list will do, which is why the test looks for membership and not for one text.
    QVERIFY(evasivesBefore.contains(answer(*m_app, QStringLiteral("hello"))));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below.
QTEST_MAIN(TestRuleDocument)
#include "tst_ruledocument.moc"
