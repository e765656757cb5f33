/*
 * Starts the real main window on a prepared set of rules and a prepared conversation log, and
 * checks what the unanswered questions panel makes of them. The log is read in the background, so
 * a test shows the panel, waits until its insights are ready and only then looks at groups, tables
 * or the chart. Buttons of the panel are clicked with dialog answers queued beforehand, and the
 * effects are followed into the rule tree, the saved files and a restarted window. Rules and log
 * must be on disk before the window starts.
 */
#include "back-end/conversation.h"
#include "back-end/conversationlog.h"
#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"
#include "front-end/mainwindow.h"
#include "front-end/unansweredquestionspanel.h"
#include "support/modalanswerer.h"
#include "support/ruletexts.h"
#include "support/temporaryworkingdirectory.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QtCharts/QChartView>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <QTreeView>
#include <QTreeWidget>

#include <memory>

using Qiv::BE::Conversation;
using Qiv::BE::CoreApp;
using Qiv::FE::MainWindow;
using Qiv::FE::UnansweredQuestionsPanel;

namespace {

// Upper limit in milliseconds for reading the log. The waits poll and go on as soon as the state
// is ready, so a large value costs time only on failure.
const int ReadMs = 30000;

// Each of the two rules has a single variant, and "precio" comes first, which
// answersOfEachRuleInTheTreeAndTable relies on when it fetches the rule by position.
void writeShopRules()
{
    CoreApp app;
    app.load(QStringLiteral("rules.dat"));
    Qiv::Test::replaceCategories(app.rootRule(), QStringLiteral("Tienda"),
        {QStringLiteral("precio => Diez euros"), QStringLiteral("hola => Hola")});
    QVERIFY(app.save());
}

/// Today's exchanges (from, message, answered by a rule), in the program's log.
void writeLog(const QList<QPair<QString, QString>> &unanswered)
{
    Qiv::BE::ConversationLog log;
    QVERIFY(log.create());
    // Starts an hour back and moves on one second per message, so the entries are in time order
    // and none lies in the future. The first one is answered by a rule but carries no rule id.
    QDateTime when = QDateTime::currentDateTime().addSecs(-3600);
    QVERIFY(log.append(Conversation::Entry(when, QStringLiteral("ana@x"), QStringLiteral("bot"),
        QStringLiteral("hola"), QStringLiteral("Hola"), true)
                           .toString()));
    for (const auto &message : unanswered) {
        when = when.addSecs(1);
        QVERIFY(log.append(Conversation::Entry(when, message.first, QStringLiteral("bot"),
            message.second, QStringLiteral("Perdon, no entiendo"), false)
                               .toString()));
    }
}

} // namespace

/// The unanswered questions in the real window: listed from the log, turned into a
/// variant of a rule or a rule of their own, or ignored for good.
class TestMainWindowUnanswered : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void groupsLeaveOnceARuleAnswers();
    void addAsRuleOpensTheNewRule();
    void ignoredQuestionStaysHiddenAfterARestart();
    void usageOfThePeriodAsNumbersAndChart();
    void answersOfEachRuleInTheTreeAndTable();

private:
    void startWindow();
    UnansweredQuestionsPanel *panel() const
    {
        return m_window->findChild<UnansweredQuestionsPanel *>("unansweredQuestionsPanel");
    }
    QStringList shownTexts() const;
    QStringList ruleUsageRows(bool visibleOnly = false) const;
    QModelIndex treeIndexOf(const QString &label) const;
    void showPanel();
    void selectGroup(int row);
    void click(const char *button);

    QTranslator m_translator;
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<ModalAnswerer> m_answerer;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowUnanswered::initTestCase()
{
    QVERIFY(m_translator.load(QStringLiteral(":/strings/strings_es")));
    QApplication::installTranslator(&m_translator);
}

// Gives every test five messages: the answered "hola" from writeLog and four unanswered ones.
// Three of those are the same question in different spelling, from two people, and "xyz" stands
// alone.
void TestMainWindowUnanswered::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    m_answerer = std::make_unique<ModalAnswerer>();
    writeShopRules();
    writeLog({{"ana@x", "¿Dónde están?"}, {"bob@x", "donde estan"}, {"ana@x", "DONDE ESTAN"},
        {"eve@x", "xyz"}});
}

// Destroying the window before the count is compared also catches a dialog that opens while it
// closes.
void TestMainWindowUnanswered::cleanup()
{
    m_window.reset();
    QCOMPARE(m_answerer->unexpectedCount(), 0);
    m_answerer.reset();
    m_workDir.reset();
}

void TestMainWindowUnanswered::startWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

QStringList TestMainWindowUnanswered::shownTexts() const
{
    QStringList texts;
    for (const auto &group : panel()->shown())
        texts << group.text;
    return texts;
}

// Waits for the insights to be ready, because the groups and tables are checked right after this
// call.
void TestMainWindowUnanswered::showPanel()
{
    m_window->findChild<QTabWidget *>("mainTabWidget")->setCurrentWidget(panel());
    QTRY_COMPARE_WITH_TIMEOUT(panel()->insights()->state(), Qiv::BE::LogInsights::Ready, ReadMs);
}

// The row is the position in the list as currently shown, so it shifts once a group has left.
void TestMainWindowUnanswered::selectGroup(int row)
{
    auto *list = panel()->findChild<QTreeWidget *>("unansweredQuestionsList");
    list->setCurrentItem(list->topLevelItem(row));
}

// An answer for a dialog has to be queued before this call, since a modal dialog blocks the click.
// The check afterwards fails if the expected dialog never came up.
void TestMainWindowUnanswered::click(const char *button)
{
    QTest::mouseClick(panel()->findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(m_answerer->pendingAnswers(), 0);
}

void TestMainWindowUnanswered::groupsLeaveOnceARuleAnswers()
{
    startWindow();
    showPanel();
    // The larger group comes first, and its text is the last of the three spellings in the log.
    QCOMPARE(shownTexts(), QStringList({"DONDE ESTAN", "xyz"}));
    QCOMPARE(panel()->shown().first().count, 3);
    // ana@x wrote two of the three messages, so they count as two people.
    QCOMPARE(panel()->shown().first().people, 2);

    selectGroup(0);
    // The text entered names the rule that gets the variant. That rule becomes the current one in
    // the tree, where its pointer is read from the index.
    m_answerer->enterInNextInputDialog(QStringLiteral("precio"));
    click("addAsVariantButton");
    const QModelIndex price = m_window->findChild<QTreeView *>("categoriesTree")->currentIndex();
    auto *rule = static_cast<const Qiv::BE::Rule *>(price.internalPointer());
    QCOMPARE(rule->input(), QStringList({"precio", "DONDE ESTAN"}));
    // The group leaves without a restart or a new log entry, because the extended rule now answers
    // its question.
    QCOMPARE(shownTexts(), QStringList({"xyz"}));
}

void TestMainWindowUnanswered::addAsRuleOpensTheNewRule()
{
    startWindow();
    showPanel();
    selectGroup(1);
    // Here the dialog asks for the category, and the new rule must end up as a child of it with
    // the question as its only input.
    m_answerer->enterInNextInputDialog(QStringLiteral("Tienda"));
    click("addAsRuleButton");
    auto *tabs = m_window->findChild<QTabWidget *>("mainTabWidget");
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("trainTab"));
    const QModelIndex added = m_window->findChild<QTreeView *>("categoriesTree")->currentIndex();
    auto *rule = static_cast<const Qiv::BE::Rule *>(added.internalPointer());
    QCOMPARE(rule->input(), QStringList({"xyz"}));
    QCOMPARE(rule->parent()->name(), QStringLiteral("Tienda"));
}

void TestMainWindowUnanswered::ignoredQuestionStaysHiddenAfterARestart()
{
    startWindow();
    showPanel();
    selectGroup(1);
    click("ignoreQuestionButton");
    QCOMPARE(shownTexts(), QStringList({"DONDE ESTAN"}));
    QFile ignored(m_workDir->filePath(QStringLiteral("ignored_questions.txt")));
    QVERIFY(ignored.open(QIODevice::ReadOnly));
    // The line breaks on both sides make sure that the question has a line of its own and isn't
    // just part of a longer one.
    QVERIFY(ignored.readAll().contains("\nxyz\n"));

    // The old window is destroyed before the new one is built, so the question can stay hidden
    // only through what was stored on disk.
    m_window.reset();
    startWindow();
    showPanel();
    QCOMPARE(shownTexts(), QStringList({"DONDE ESTAN"}));
}

void TestMainWindowUnanswered::usageOfThePeriodAsNumbersAndChart()
{
    startWindow();
    showPanel();
    auto *table = panel()->findChild<QTableWidget *>("usageTable");
    QCOMPARE(table->rowCount(), 1);
    // Day, by the rules, by the knowledge set, evasive replies, messages.
    QStringList row;
    // Starts at column 1 because column 0 holds the day, which changes with each run.
    for (int column = 1; column < table->columnCount(); ++column)
        row << table->item(0, column)->text();
    QCOMPARE(row, QStringList({"1", "0", "4", "5"}));
    auto *chart = panel()->findChild<QtCharts::QChartView *>("usageChart");
    QCOMPARE(chart->chart()->series().size(), 1);
    const QString summary = panel()->findChild<QLabel *>("usageSummary")->text();
    // Four of the five messages got an evasive reply, and 4 / 5 is 80 percent.
    QVERIFY2(summary.contains(QStringLiteral("80")), qPrintable(summary));
}

/// Each row of the answers of each rule: its rule, category and count, in the order shown.
QStringList TestMainWindowUnanswered::ruleUsageRows(bool visibleOnly) const
{
    auto *table = panel()->findChild<QTableWidget *>("ruleUsageTable");
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        // The filter hides rows without removing them, so rowCount still includes them and
        // visibleOnly has to ask for each row.
        if (!visibleOnly || !table->isRowHidden(row))
            rows << QStringLiteral("%1 | %2 | %3")
                        .arg(table->item(row, 0)->text(), table->item(row, 1)->text(),
                            table->item(row, 2)->text());
    }
    return rows;
}

// Searches the whole tree from its first row and stops at the first exact match. With no match,
// value(0) returns an invalid index instead of failing on an empty list.
QModelIndex TestMainWindowUnanswered::treeIndexOf(const QString &label) const
{
    const QAbstractItemModel *model = m_window->findChild<QTreeView *>("categoriesTree")->model();
    const QModelIndexList found = model->match(
        model->index(0, 0), Qt::DisplayRole, label, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

// The log names the rules by id: "precio" is renamed since it answered, another rule is
// deleted since, an answer of an earlier log names none (init's "hola"), and one of
// "precio"'s answers is older than the period at first.
void TestMainWindowUnanswered::answersOfEachRuleInTheTreeAndTable()
{
    quint32 price = 0;
    {
        CoreApp app;
        QVERIFY(app.load(QStringLiteral("rules.dat")));
        Qiv::BE::Rule *rule = app.rootRule()->child(0)->child(0);
        // The id is taken before the input changes and stays with the rule, so log entries written
        // under it are counted for the new wording.
        price = rule->id();
        rule->setInput({QStringLiteral("cuánto cuesta")});
        QVERIFY(app.save());
    }
    {
        // Appends to the log that init wrote, without calling create, so the earlier "hola" entry
        // remains and supplies the row for unregistered rules.
        Qiv::BE::ConversationLog log;
        const QDateTime now = QDateTime::currentDateTime().addSecs(-60);
        // Three answers belong to the price rule, one of them 40 days old, so 2 are counted at
        // first and 3 once the period is longer. Adding 1000 gives an id that neither of the two
        // rules has, which stands for a deleted rule.
        for (const auto &answer : QList<QPair<QDateTime, quint32>> {
                 {now, price}, {now.addDays(-40), price}, {now, price}, {now, price + 1000}}) {
            Conversation::Entry entry(answer.first, QStringLiteral("ana@x"), QStringLiteral("bot"),
                QStringLiteral("m"), QStringLiteral("r"), true);
            entry.ruleId = answer.second;
            QVERIFY(log.append(entry.toString()));
        }
    }
    startWindow();
    showPanel();
    // The rules that never answered first.
    QStringList rows = ruleUsageRows();
    QCOMPARE(rows.takeFirst(), QStringLiteral("hola | Tienda | 0"));
    // Only the place of the never answered rule is checked. Sorting makes the rest independent of
    // the shown order, with the capital "R" rows before "cuánto cuesta".
    rows.sort();
    QCOMPARE(rows,
        QStringList({"Regla no registrada (registro anterior) |  | 1",
            "Reglas borradas desde entonces |  | 1", "cuánto cuesta | Tienda | 2"}));
    QCOMPARE(treeIndexOf("cuánto cuesta").siblingAtColumn(1).data().toInt(), 2);
    QCOMPARE(treeIndexOf("hola").siblingAtColumn(1).data().toInt(), 0);
    // A category has no number at all in the count column, unlike a rule that never answered,
    // which shows 0.
    QVERIFY(!treeIndexOf("Tienda").siblingAtColumn(1).data().isValid());

    panel()->findChild<QCheckBox *>("neverAnsweredOnly")->setChecked(true);
    QCOMPARE(ruleUsageRows(true), QStringList({"hola | Tienda | 0"}));

    // Going back 60 days takes in the answer that is 40 days old. The date change leads to another
    // read, so the state is awaited again before the counts are checked.
    panel()->findChild<QDateEdit *>("unansweredFrom")->setDate(QDate::currentDate().addDays(-60));
    QTRY_COMPARE_WITH_TIMEOUT(panel()->insights()->state(), Qiv::BE::LogInsights::Ready, ReadMs);
    // The filter is still on and this row is hidden by it, so the rows are read with the hidden
    // ones included.
    QVERIFY(ruleUsageRows().contains("cuánto cuesta | Tienda | 3"));
    QCOMPARE(treeIndexOf("cuánto cuesta").siblingAtColumn(1).data().toInt(), 3);

    // Selecting a rule's row selects it in the tree.
    auto *table = panel()->findChild<QTableWidget *>("ruleUsageTable");
    // Row 0 is still "hola", the rule without answers, so the selection also works on the row that
    // the filter leaves visible.
    table->selectRow(0);
    const QModelIndex current = m_window->findChild<QTreeView *>("categoriesTree")->currentIndex();
    QCOMPARE(current.siblingAtColumn(0).data().toString(), QStringLiteral("hola"));
}

QTEST_MAIN(TestMainWindowUnanswered)
#include "tst_mainwindowunanswered.moc"
