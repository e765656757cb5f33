#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"
#include "front-end/mainwindow.h"
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"
#include "front-end/ruleproblemswidget.h"
#include "front-end/testconversationwidget.h"
#include "front-end/wildcardhintwidget.h"
#include "support/modalanswerer.h"
#include "support/ruletexts.h"
#include "support/temporaryworkingdirectory.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <memory>

using Qiv::BE::CoreApp;
using Qiv::BE::Rule;
using Qiv::FE::MainWindow;
using Qiv::FE::RuleProblemsWidget;

namespace {

// A relative name, resolved in the current directory. MainWindow is constructed without a path, so
// this has to be the name it opens by itself, and the temporary directory has to be current before
// anything is saved.
const QString RulesFile = QStringLiteral("rules.dat");

// The shop's rules, row by row in its category: "input | variant => reply | reply".
const QStringList ShopRules {QStringLiteral("hola => a"), QStringLiteral("Hola! => b"),
    QStringLiteral("quiero [n] de [p] => c"), QStringLiteral("me llamo [name] => Hola [name]"),
    QStringLiteral("cual es el horario * => De 9 a 18"),
    QStringLiteral("chau => adios | {if = Ana} Ana")};
// The enumerators are positions in ShopRules and, at the same time, child rows under the category
// in the tree. Adding or reordering a rule means changing both: ConditionError is 5 because the
// "chau" rule is the sixth string.
enum ShopRow { Hola, HolaAgain, TwoVariables, MyName, Hours, ConditionError };

/// Writes the rule file the window starts from: one category "Tienda" holding the shop's
/// rules, and the built-in evasive replies.
void writeShopRules()
{
    // This CoreApp is local, so it is gone before a test builds the window. The two share nothing
    // but the saved file, which is why save() has to succeed here.
    CoreApp app;
    app.load(RulesFile);
    Qiv::Test::replaceCategories(app.rootRule(), QStringLiteral("Tienda"), ShopRules);
    QVERIFY(app.save());
}

} // namespace

/// The rule checker, the answer explanations and the syntax help in the real window, on
/// the offscreen platform with the Spanish catalogue installed as the program does.
class TestMainWindowRuleCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls init() and cleanup() around each data row as well as each plain test, so a row
    // that edits or teaches a rule leaves nothing behind for the next one.
    void init();
    void cleanup();

    void problemsAreListedAndMarkedInTheTree();
    void clickingAFindingSelectsItsRule_data();
    void clickingAFindingSelectsItsRule();
    void teachingRefreshesTheProblems();
    void problemsFollowTheEditorsBeforeTeaching_data();
    void problemsFollowTheEditorsBeforeTeaching();
    void aNoteDismissedStaysDismissed();
    void theTaughtCountLeavesOutRulesThatCannotBeTaught();
    void aDuplicateIsNoProblem();
    void testChatExplainsEachAnswer_data();
    void testChatExplainsEachAnswer();
    void syntaxHelpOpensFromTheMenuAndTheButton();
    void finalWildcardHintAddsTheVariant();
    void missingVariantOfAFinalWildcard_data();
    void missingVariantOfAFinalWildcard();

private:
    void startWindow();
    template<class T> T *widget(const char *name) const;
    QTreeView *tree() const { return widget<QTreeView>("categoriesTree"); }
    QModelIndex shopRule(int row) const;
    const Rule *ruleAt(int row) const
    {
        return static_cast<const Rule *>(shopRule(row).internalPointer());
    }
    RuleProblemsWidget *problems() const { return widget<RuleProblemsWidget>("problemsList"); }
    QString problemsTabText() const;
    void clickFinding(int row);
    void sendTestMessage(const QString &text);
    void teachHoursAgain();

    // installTranslator() does not take ownership, so the translator is a member that lives as
    // long as the test object.
    QTranslator m_translator;
    // Members are destroyed in reverse order, so even without cleanup() the window would go first,
    // then the answerer, then the directory the window works in.
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<ModalAnswerer> m_answerer;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowRuleCheck::initTestCase()
{
    // The expected texts, such as "Problemas (3)" and "Ayuda", come from this catalogue. It is
    // installed once, before any window exists, so the widgets are built with translated texts.
    QVERIFY(m_translator.load(QStringLiteral(":/strings/strings_es")));
    QApplication::installTranslator(&m_translator);
}

// The order matters: the directory comes first because writeShopRules() saves to a relative name,
// and the answerer exists before any window that could open a modal dialog.
void TestMainWindowRuleCheck::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    m_answerer = std::make_unique<ModalAnswerer>();
    writeShopRules();
}

void TestMainWindowRuleCheck::cleanup()
{
    // The window is closed while the answerer still exists, so a dialog raised during its
    // destruction is counted too. The count is therefore read after this line and before the
    // answerer is reset.
    m_window.reset();
    QCOMPARE(m_answerer->unexpectedCount(), 0);
    m_answerer.reset();
    m_workDir.reset();
}

void TestMainWindowRuleCheck::startWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    // Focus and key events depend on an exposed, active window, so both states are awaited. A
    // failing QVERIFY returns from this helper, not from the test that called it.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Searches the window's whole object tree for an object with both this type and this object name.
// The name doubles as the assertion message, so a renamed widget is reported by the name that was
// not found. Q_ASSERT_X is compiled out when QT_NO_DEBUG is defined.
template<class T> T *TestMainWindowRuleCheck::widget(const char *name) const
{
    T *found = m_window->findChild<T *>(QLatin1String(name));
    Q_ASSERT_X(found, "widget", name);
    return found;
}

// Builds the index afresh at each call: the category is top-level row 0 and the rule is a row
// below it. Tests call it again after teaching a rule instead of keeping an index across a model
// change.
QModelIndex TestMainWindowRuleCheck::shopRule(int row) const
{
    return tree()->model()->index(row, 0, tree()->model()->index(0, 0));
}

QString TestMainWindowRuleCheck::problemsTabText() const
{
    auto *tabs = widget<QTabWidget>("rightSideTabWidget");
    return tabs->tabText(tabs->indexOf(problems()));
}

void TestMainWindowRuleCheck::clickFinding(int row)
{
    // The list's page is brought to the front first, so that the item is laid out and can receive
    // a click. visualItemRect() answers in viewport coordinates, hence the click goes to the
    // viewport and not to the list itself.
    widget<QTabWidget>("rightSideTabWidget")->setCurrentWidget(problems());
    QListWidgetItem *item = problems()->item(row);
    QVERIFY(item);
    const QRect rect = problems()->visualItemRect(item);
    QTest::mouseClick(problems()->viewport(), Qt::LeftButton, {}, rect.center());
}

void TestMainWindowRuleCheck::sendTestMessage(const QString &text)
{
    auto *input = widget<QLineEdit>("testInputText");
    input->setFocus();
    input->setText(text);
    // Return in the line edit is what sends the message, so the test passes through the same
    // signal path as a user and not through a direct call.
    QTest::keyClick(input, Qt::Key_Return);
}

void TestMainWindowRuleCheck::problemsAreListedAndMarkedInTheTree()
{
    startWindow();

    const QList<CoreApp::Finding> &findings = problems()->findings();
    QCOMPARE(findings.size(), 3);
    QCOMPARE(problems()->count(), 3);
    QCOMPARE(problemsTabText(), QStringLiteral("Problemas (3)"));
    // The errors come first; the shadowed duplicate, which may be intended, is a note
    // and leaves the tree unmarked.
    QCOMPARE(findings.at(0).rule, ruleAt(TwoVariables));
    QCOMPARE(findings.at(1).rule, ruleAt(ConditionError));
    QCOMPARE(findings.at(2).rule, ruleAt(Hola));
    QCOMPARE(findings.at(2).severity(), Qiv::Nlp::RuleFinding::Note);
    for (int row : {TwoVariables, ConditionError}) {
        QVERIFY2(!shopRule(row).data(Qt::ToolTipRole).toString().isEmpty(),
            qPrintable(ShopRules.at(row)));
    }
    for (int row : {Hola, HolaAgain, MyName, Hours}) {
        QVERIFY2(shopRule(row).data(Qt::ToolTipRole).toString().isEmpty(),
            qPrintable(ShopRules.at(row)));
    }
    // Each entry names its rule.
    QVERIFY2(
        problems()->item(0)->text().startsWith(QStringLiteral("Regla \"quiero [n] de [p]\": ")),
        qPrintable(problems()->item(0)->text()));
    QVERIFY2(problems()->item(2)->text().startsWith(QStringLiteral("Regla \"hola\" (nota): ")),
        qPrintable(problems()->item(2)->text()));
    // The sentence of the duplicate names both rules, in Spanish.
    QVERIFY2(findings.last().message.contains(QStringLiteral("\"Hola!\"")),
        qPrintable(findings.last().message));
    QVERIFY2(findings.last().message.startsWith(QStringLiteral("La entrada")),
        qPrintable(findings.last().message));
}

void TestMainWindowRuleCheck::problemsFollowTheEditorsBeforeTeaching_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("problems");

    QTest::newRow("an error mended") << int(TwoVariables) << "quiero [producto]" << 2;
    QTest::newRow("an error made") << int(Hours) << "quiero [a] y [b]" << 4;
    QTest::newRow("a duplicate made, and a variable no longer captured")
        << int(MyName) << "chau" << 5;
}

void TestMainWindowRuleCheck::problemsFollowTheEditorsBeforeTeaching()
{
    QFETCH(int, rule);
    QFETCH(QString, input);
    QFETCH(int, problems);

    startWindow();
    tree()->selectionModel()->setCurrentIndex(shopRule(rule), QItemSelectionModel::ClearAndSelect);
    auto *edit = widget<RuleInputWidget>("ruleInputWidget")->findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClicks(edit, input);

    // Not taught, yet the list follows what the editors show.
    QTRY_COMPARE_WITH_TIMEOUT(this->problems()->count(), problems, 5000);
    QCOMPARE(problemsTabText(), QStringLiteral("Problemas (%1)").arg(problems));
    QVERIFY(widget<QPushButton>("teachRuleButton")->isEnabled());
}

void TestMainWindowRuleCheck::aNoteDismissedStaysDismissed()
{
    startWindow();
    problems()->setCurrentRow(0);
    // An error cannot be dismissed.
    QTest::keyClick(problems(), Qt::Key_Delete);
    QCOMPARE(problems()->count(), 3);
    problems()->setCurrentRow(2);
    QTest::keyClick(problems(), Qt::Key_Delete);
    QCOMPARE(problems()->count(), 2);
    QCOMPARE(problemsTabText(), QStringLiteral("Problemas (2)"));

    // Neither teaching nor the next start bring it back.
    teachHoursAgain();
    QCOMPARE(problems()->count(), 2);
    m_window.reset();
    // The taught edit was not saved: its copy is offered, and declined.
    m_answerer->pressInNextBox(QMessageBox::No);
    startWindow();
    QTRY_COMPARE(problems()->count(), 2);
    QVERIFY(std::none_of(problems()->findings().cbegin(), problems()->findings().cend(),
        [](const CoreApp::Finding &finding) {
            return finding.kind == Qiv::Nlp::RuleFinding::DuplicateInput;
        }));

    // Until the user asks for the dismissed notes again.
    problems()->showDismissedNotes();
    QCOMPARE(problems()->count(), 3);
}

void TestMainWindowRuleCheck::teachHoursAgain()
{
    tree()->selectionModel()->setCurrentIndex(shopRule(Hours), QItemSelectionModel::ClearAndSelect);
    auto *edit = widget<RuleInputWidget>("ruleInputWidget")->findChild<QLineEdit *>();
    QTest::keyClicks(edit, QStringLiteral(" hoy"));
    QTest::mouseClick(widget<QPushButton>("teachRuleButton"), Qt::LeftButton);
}

void TestMainWindowRuleCheck::aDuplicateIsNoProblem()
{
    startWindow();
    tree()->selectionModel()->setCurrentIndex(shopRule(Hours), QItemSelectionModel::ClearAndSelect);
    widget<QAction>("actionDuplicate")->trigger();

    QCOMPARE(ruleAt(Hours + 1)->input().first(), QStringLiteral("cual es el horario * (copia)"));
    QCOMPARE(problems()->count(), 3);
}

void TestMainWindowRuleCheck::theTaughtCountLeavesOutRulesThatCannotBeTaught()
{
    startWindow();
    teachHoursAgain();
    // Six rules, of which "quiero [n] de [p]" has two variables and is never taught.
    QCOMPARE(
        m_window->statusBar()->currentMessage(), QStringLiteral("Reglas enseñadas al chatbot: 5"));
}

void TestMainWindowRuleCheck::clickingAFindingSelectsItsRule_data()
{
    QTest::addColumn<int>("finding");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("selectedInput");
    QTest::addColumn<QString>("selectedOutput");

    QTest::newRow("two variables") << 0 << int(TwoVariables) << "quiero [n] de [p]" << QString();
    QTest::newRow("condition syntax in the second reply")
        << 1 << int(ConditionError) << QString() << "{if = Ana} Ana";
    QTest::newRow("duplicate input, a note") << 2 << int(Hola) << "hola" << QString();
}

void TestMainWindowRuleCheck::clickingAFindingSelectsItsRule()
{
    QFETCH(int, finding);
    QFETCH(int, rule);
    QFETCH(QString, selectedInput);
    QFETCH(QString, selectedOutput);

    startWindow();
    // Starts from a rule without findings, so the later check on the selected row can pass only if
    // the click really moved the selection.
    tree()->selectionModel()->setCurrentIndex(shopRule(Hours), QItemSelectionModel::ClearAndSelect);
    clickFinding(finding);

    const QModelIndexList selected = tree()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), shopRule(rule));
    auto *inputs = widget<RuleInputWidget>("ruleInputWidget");
    auto *outputs = widget<RuleOutputWidget>("ruleOutputWidget");
    if (!selectedInput.isEmpty())
        QCOMPARE(inputs->findChild<QLineEdit *>()->selectedText(), selectedInput);
    if (!selectedOutput.isEmpty())
        QCOMPARE(outputs->textCursor().selectedText(), selectedOutput);
}

void TestMainWindowRuleCheck::teachingRefreshesTheProblems()
{
    startWindow();
    tree()->selectionModel()->setCurrentIndex(
        shopRule(TwoVariables), QItemSelectionModel::ClearAndSelect);
    auto *input = widget<RuleInputWidget>("ruleInputWidget")->findChild<QLineEdit *>();
    input->selectAll();
    QTest::keyClicks(input, QStringLiteral("quiero [producto]"));
    QTest::mouseClick(widget<QPushButton>("teachRuleButton"), Qt::LeftButton);

    QCOMPARE(problems()->count(), 2);
    QCOMPARE(problemsTabText(), QStringLiteral("Problemas (2)"));
    QVERIFY(shopRule(TwoVariables).data(Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(!shopRule(ConditionError).data(Qt::ToolTipRole).toString().isEmpty());
}

void TestMainWindowRuleCheck::testChatExplainsEachAnswer_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("explained");

    // "Hola!" is expected to be answered with "b", from the rule written exactly so, although
    // "hola" stands before it in the category.
    QTest::newRow("matched rule") << "Hola!"
                                  << "b" << QStringList {"\"Hola!\"", "Respuesta: \"b\""};
    QTest::newRow("wildcard and variable") << "me llamo Ana"
                                           << "Hola ana"
                                           << QStringList {"\"me llamo [name]\"", "Comodín 1",
                                                  "ana", "[name]", "Respuesta: \"Hola [name]\""};
    // No answer text is given because the row checks the explanation alone: it must say that no
    // rule matched and still name "cual es el horario *" as a close one.
    QTest::newRow("evasive reply with the closest rules")
        << "el horario de hoy" << QString()
        << QStringList {"Ninguna regla", "\"cual es el horario *\""};
}

void TestMainWindowRuleCheck::testChatExplainsEachAnswer()
{
    QFETCH(QString, message);
    QFETCH(QString, answer);
    QFETCH(QStringList, explained);

    startWindow();
    sendTestMessage(message);
    // A second exchange follows so that the first answer is no longer the last line. This shows
    // that explanations are kept per answer and are not overwritten by the newest one.
    sendTestMessage(QStringLiteral("chau"));

    auto *chat = widget<TestConversationWidget>("testConversationText");
    // The first exchange's answer is its second line; the next exchange keeps its own.
    const QTextBlock answerLine = chat->document()->findBlockByNumber(1);
    if (!answerLine.isValid()) {
        QFAIL("no answer line");
    }
    if (!answer.isEmpty()) {
        QVERIFY2(
            answerLine.text().endsWith(answer, Qt::CaseInsensitive), qPrintable(answerLine.text()));
    }
    const QString explanation = chat->explanationAt(answerLine.position());
    for (const QString &piece : explained) {
        QVERIFY2(explanation.contains(piece, Qt::CaseInsensitive), qPrintable(explanation));
    }
    // The first line is the user's own message and has no explanation, whereas the last line is
    // the answer to "chau" and explains that rule.
    QVERIFY(chat->explanationAt(chat->document()->firstBlock().position()).isEmpty());
    QVERIFY(chat->explanationAt(chat->document()->lastBlock().position())
                .contains(QStringLiteral("\"chau\"")));
}

void TestMainWindowRuleCheck::syntaxHelpOpensFromTheMenuAndTheButton()
{
    startWindow();
    const QList<QMenu *> helpMenus
        = m_window->menuBar()->findChildren<QMenu *>(QStringLiteral("menuHelp"));
    QCOMPARE(helpMenus.size(), 1);
    QCOMPARE(helpMenus.first()->title(), QStringLiteral("Ayuda"));
    QAction *action = widget<QAction>("actionRuleSyntaxHelp");
    QVERIFY(helpMenus.first()->actions().contains(action));

    action->trigger();
    // The lookup follows directly after trigger(), so the help has to be open by the time the
    // action returns and must not hold up the caller until it is closed.
    auto *help = m_window->findChild<QMessageBox *>(QStringLiteral("ruleSyntaxHelp"));
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY2(
        help->text().contains(QStringLiteral("{si [nombre] = Ana}")), qPrintable(help->text()));
    QVERIFY(help->text().contains(QStringLiteral("{if [nombre] = Ana}")));
    help->close();
    // Keeps the event loop running until the closed box is gone from the window. Otherwise the
    // lookup after the button click could find this first box again.
    QTRY_VERIFY(!m_window->findChild<QMessageBox *>(QStringLiteral("ruleSyntaxHelp")));

    tree()->selectionModel()->setCurrentIndex(
        shopRule(MyName), QItemSelectionModel::ClearAndSelect);
    auto *button = widget<QToolButton>("ruleSyntaxHelpButton");
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    help = m_window->findChild<QMessageBox *>(QStringLiteral("ruleSyntaxHelp"));
    QVERIFY(help && help->isVisible());
}

void TestMainWindowRuleCheck::finalWildcardHintAddsTheVariant()
{
    startWindow();
    auto *hint = widget<Qiv::FE::WildcardHintWidget>("wildcardHint");
    tree()->selectionModel()->setCurrentIndex(
        shopRule(MyName), QItemSelectionModel::ClearAndSelect);
    QVERIFY(!hint->isVisible());

    tree()->selectionModel()->setCurrentIndex(shopRule(Hours), QItemSelectionModel::ClearAndSelect);
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->offeredVariant(), QStringLiteral("cual es el horario"));
    QTest::mouseClick(widget<QPushButton>("addVariantWithoutWildcardButton"), Qt::LeftButton);

    auto *inputs = widget<RuleInputWidget>("ruleInputWidget");
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma inside the list would split QCOMPARE's arguments.
    QCOMPARE(inputs->inputList(),
        (QStringList {
            QStringLiteral("cual es el horario *"), QStringLiteral("cual es el horario")}));
    QVERIFY(!hint->isVisible());
    QVERIFY(widget<QPushButton>("teachRuleButton")->isEnabled());
    // The hint's button changes the editors alone. The rule has to be taught before the chat can
    // match "cual es el horario?", which has no word left for the wildcard.
    QTest::mouseClick(widget<QPushButton>("teachRuleButton"), Qt::LeftButton);

    sendTestMessage(QStringLiteral("cual es el horario?"));
    auto *chat = widget<TestConversationWidget>("testConversationText");
    QVERIFY2(chat->document()->lastBlock().text().endsWith(QStringLiteral("De 9 a 18")),
        qPrintable(chat->document()->lastBlock().text()));
}

void TestMainWindowRuleCheck::missingVariantOfAFinalWildcard_data()
{
    // An empty "missing" means that no variant is offered. "hola *" gives "hola", while "hola*"
    // gives nothing because no blank separates the wildcard. An existing variant counts whatever
    // its case and outer blanks, so "  hola  " satisfies "Hola *".
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("missing");

    QTest::newRow("final wildcard") << QStringList {"hola *"} << "hola";
    QTest::newRow("variant already there, in another case")
        << QStringList {"Hola *", "  hola  "} << QString();
    QTest::newRow("second input") << QStringList {"hola", "que tal *"} << "que tal";
    QTest::newRow("wildcard inside") << QStringList {"que * tal"} << QString();
    QTest::newRow("wildcard alone") << QStringList {"*"} << QString();
    QTest::newRow("wildcard glued to a word") << QStringList {"hola*"} << QString();
    QTest::newRow("trailing blanks") << QStringList {"hola *  "} << "hola";
}

void TestMainWindowRuleCheck::missingVariantOfAFinalWildcard()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, missing);

    QCOMPARE(Qiv::FE::WildcardHintWidget::missingVariant(inputs), missing);
}

QTEST_MAIN(TestMainWindowRuleCheck)
#include "tst_mainwindowrulecheck.moc"
