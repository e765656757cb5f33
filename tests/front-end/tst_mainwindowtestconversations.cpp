/*
 * Drives the real main window through its own widgets: messages go into the test chat, the
 * exchange is saved as a test, and a rule is then retaught to see the result in the problems list.
 * Before each test, fresh rules are written to a temporary directory, and the window is started
 * afterwards by the test itself, so a test can put further files in place first. Modal dialogs are
 * answered by a helper that must be given its answer before the action that opens the dialog.
 * Checks read both the widgets and the file on disk.
 */
#include "back-end/coreapp.h"
#include "back-end/testconversationfile.h"
#include "front-end/mainwindow.h"
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleproblemswidget.h"
#include "front-end/testconversationspanel.h"
#include "support/modalanswerer.h"
#include "support/ruletexts.h"
#include "support/temporaryworkingdirectory.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QTreeWidget>

#include <memory>

using Qiv::BE::CoreApp;
using Qiv::BE::TestConversation;
using Qiv::BE::TestConversationFile;
using Qiv::FE::MainWindow;
using Qiv::FE::RuleProblemsWidget;
using Qiv::FE::TestConversationsPanel;

namespace {

const QString TestsFile = QStringLiteral("test_conversations.txt");

// "input | variant => reply | reply", row by row in the category "Tienda".
const QStringList ShopRules {
    QStringLiteral("precio | cuanto cuesta => Diez euros"), QStringLiteral("chiste => Uno | Dos")};
// Row numbers of the rules inside the category, so the order here has to follow the order of
// ShopRules.
enum ShopRow { Price, Joke };

// Replaces the categories through a short-lived CoreApp, which is gone before a window is started.
// The result of load is left unchecked, while a failed save fails the test.
void writeShopRules()
{
    CoreApp app;
    app.load(QStringLiteral("rules.dat"));
    Qiv::Test::replaceCategories(app.rootRule(), QStringLiteral("Tienda"), ShopRules);
    QVERIFY(app.save());
}

// A file that can't be opened gives an empty array, which differs from the non-empty bytes the
// caller compares with.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

/// Test conversations kept from the test chat and run after every teaching, in the real
/// window on the offscreen platform with the Spanish catalogue.
class TestMainWindowTestConversations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savedConversationPassesThenFailsInProblems();
    void removedTestLeavesProblems();
    void unreadableFileIsNeverWrittenOver();

private:
    void startWindow();
    template<class T> T *widget(const char *name) const;
    RuleProblemsWidget *problems() const { return widget<RuleProblemsWidget>("problemsList"); }
    TestConversationsPanel *tests() const
    {
        return widget<TestConversationsPanel>("testConversationsPanel");
    }
    void sendTestMessage(const QString &text);
    void saveAsTest(const QString &name);
    void teachPriceRuleInput(const QString &text);

    // installTranslator doesn't take ownership, so the translator is a member and lives as long as
    // the test object.
    QTranslator m_translator;
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<ModalAnswerer> m_answerer;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowTestConversations::initTestCase()
{
    QVERIFY(m_translator.load(QStringLiteral(":/strings/strings_es")));
    QApplication::installTranslator(&m_translator);
}

// The directory comes first because writeShopRules saves to a relative path.
void TestMainWindowTestConversations::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    m_answerer = std::make_unique<ModalAnswerer>();
    writeShopRules();
}

// The window goes first, while the answerer still exists, so a dialog opened during its
// destruction would still be counted. The directory goes last, after everything that might use its
// files.
void TestMainWindowTestConversations::cleanup()
{
    m_window.reset();
    QCOMPARE(m_answerer->unexpectedCount(), 0);
    m_answerer.reset();
    m_workDir.reset();
}

void TestMainWindowTestConversations::startWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The first check of the rules runs from the event loop.
    QTest::qWait(0);
    QCoreApplication::processEvents();
}

// Looks the widget up by object name and type, so renaming an object in the window breaks the
// tests here and not at compile time.
template<class T> T *TestMainWindowTestConversations::widget(const char *name) const
{
    T *found = m_window->findChild<T *>(QLatin1String(name));
    Q_ASSERT_X(found, "widget", name);
    return found;
}

void TestMainWindowTestConversations::sendTestMessage(const QString &text)
{
    auto *input = widget<QLineEdit>("testInputText");
    input->setText(text);
    QTest::keyClick(input, Qt::Key_Return);
}

// The name is queued before the click because a modal dialog keeps the click from returning until
// it is closed. No pending answer afterwards proves that the dialog really appeared and took the
// name.
void TestMainWindowTestConversations::saveAsTest(const QString &name)
{
    m_answerer->enterInNextInputDialog(name);
    QTest::mouseClick(widget<QToolButton>("saveAsTestButton"), Qt::LeftButton);
    QCOMPARE(m_answerer->pendingAnswers(), 0);
}

// Selects the price rule under the first category, types over the text of the first line edit
// found in the rule input widget and presses the teach button. Without selectAll the typed text
// would be mixed into the old one.
void TestMainWindowTestConversations::teachPriceRuleInput(const QString &text)
{
    QTreeView *tree = widget<QTreeView>("categoriesTree");
    tree->selectionModel()->setCurrentIndex(
        tree->model()->index(Price, 0, tree->model()->index(0, 0)),
        QItemSelectionModel::ClearAndSelect);
    auto *input = widget<RuleInputWidget>("ruleInputWidget")->findChild<QLineEdit *>();
    input->selectAll();
    QTest::keyClicks(input, text);
    QTest::mouseClick(widget<QPushButton>("teachRuleButton"), Qt::LeftButton);
}

void TestMainWindowTestConversations::savedConversationPassesThenFailsInProblems()
{
    startWindow();
    // The shop rules may have findings of their own, so later counts are compared with this
    // baseline and not with fixed numbers.
    const int findings = problems()->findings().size();
    auto *tabs = widget<QTabWidget>("rightSideTabWidget");
    const QString problemsTab = tabs->tabText(tabs->indexOf(problems()));
    // Matches the variant "cuanto cuesta" despite the accent, the capital and the question marks.
    sendTestMessage(QStringLiteral("¿Cuánto cuesta?"));
    sendTestMessage(QStringLiteral("chiste"));
    sendTestMessage(QStringLiteral("precio"));
    sendTestMessage(QStringLiteral("xyz"));
    saveAsTest(QStringLiteral("Tienda"));

    // Kept in the file as written: the answer, or the rule where replies are random.
    QList<TestConversation> saved;
    TestConversationFile::Error error;
    QVERIFY2(TestConversationFile::read(m_workDir->filePath(TestsFile), &saved, &error),
        qPrintable(error.text));
    // A step holds the message, the expected reply and the expected rule, with one of the last two
    // left empty. "chiste" has two replies, so its rule is kept; "precio" has one, so the text is
    // kept; "xyz" matches no rule and is kept as evasive.
    const QList<TestConversation::Step> steps {
        {QStringLiteral("¿Cuánto cuesta?"), QStringLiteral("Diez euros"), {}},
        {QStringLiteral("chiste"), {}, QStringLiteral("chiste")},
        {QStringLiteral("precio"), QStringLiteral("Diez euros"), {}},
        {QStringLiteral("xyz"), {}, TestConversation::EvasiveReplies}};
    QCOMPARE(saved, QList<TestConversation>({{QStringLiteral("Tienda"), steps}}));
    QCOMPARE(tests()->findChild<QTreeWidget *>()->topLevelItemCount(), 1);
    QVERIFY(tests()->failures().isEmpty());
    // A passing test adds nothing to the problems, so the tab title must be the one read before
    // saving.
    QCOMPARE(tabs->tabText(tabs->indexOf(problems())), problemsTab);

    // The answering rule changes: its step fails, shown as an error in Problems.
    teachPriceRuleInput(QStringLiteral("valor"));

    QCOMPARE(tests()->failures().size(), 1);
    // Steps count from zero, so 2 is "precio", whose wording was just replaced by "valor". Step 0,
    // "¿Cuánto cuesta?", isn't the one reported, since its variant is still in the rule.
    QCOMPARE(tests()->failures().first().step, 2);
    QCOMPARE(problems()->count(), findings + 1);
    // The failure is expected in the first row, ahead of other findings. Its text has to name the
    // test, the message, the expected reply and what answered instead, here the evasive replies.
    const QString error0 = problems()->item(0)->text();
    for (const QString &part : {QStringLiteral("Tienda"), QStringLiteral("precio"),
             QStringLiteral("Diez euros"), QStringLiteral("las respuestas evasivas")}) {
        QVERIFY2(error0.contains(part), qPrintable(error0));
    }
    QCOMPARE(tabs->tabText(tabs->indexOf(problems())),
        QStringLiteral("Problemas (%1)").arg(findings + 1));

    // Back with the saved rules, the test is still there and passes again.
    m_window.reset();
    // Queued before the start because the box opens while the window is starting. After No, the
    // window works with the rules that init saved, in which "precio" still answers.
    m_answerer->pressInNextBox(QMessageBox::No);
    startWindow();
    QCOMPARE(tests()->conversations(), saved);
    QVERIFY(tests()->failures().isEmpty());
}

void TestMainWindowTestConversations::removedTestLeavesProblems()
{
    startWindow();
    const int findings = problems()->findings().size();
    sendTestMessage(QStringLiteral("precio"));
    saveAsTest(QStringLiteral("Tienda"));
    teachPriceRuleInput(QStringLiteral("valor"));
    QCOMPARE(problems()->count(), findings + 1);
    QVERIFY2(problems()->item(0)->text().contains(QStringLiteral("Tienda")),
        qPrintable(problems()->item(0)->text()));

    auto *list = tests()->findChild<QTreeWidget *>();
    list->setCurrentItem(list->topLevelItem(0));
    QTest::mouseClick(widget<QPushButton>("removeTestButton"), Qt::LeftButton);

    QCOMPARE(list->topLevelItemCount(), 0);
    // With no findings the list still has one row, hence at least 1. In that case the count is 1
    // both before and after the removal (0 + 1 and qMax(0, 1)), so only the loop over the texts
    // shows that the failure is gone.
    QCOMPARE(problems()->count(), qMax(findings, 1));
    for (int row = 0; row < problems()->count(); ++row) {
        QVERIFY2(!problems()->item(row)->text().contains(QStringLiteral("Tienda")),
            qPrintable(problems()->item(row)->text()));
    }
}

void TestMainWindowTestConversations::unreadableFileIsNeverWrittenOver()
{
    // The first line is a valid start of a test and the second can't be parsed, so the status
    // label is expected to mention 2.
    const QByteArray bad = "test a\n? not understood\n";
    QFile file(m_workDir->filePath(TestsFile));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bad);
    // Closing flushes the bytes to disk before the window reads the file at its start.
    file.close();
    startWindow();
    const QString status = widget<QLabel>("testConversationsStatus")->text();
    QVERIFY2(status.contains(QStringLiteral("2")), qPrintable(status));
    sendTestMessage(QStringLiteral("precio"));
    // Trying to save must bring up a message box instead of the name dialog. The file is then
    // compared byte for byte, so even a rewrite with equivalent content would fail.
    m_answerer->pressInNextBox(QMessageBox::Ok);
    QTest::mouseClick(widget<QToolButton>("saveAsTestButton"), Qt::LeftButton);
    QCOMPARE(m_answerer->pendingAnswers(), 0);
    QCOMPARE(fileContents(m_workDir->filePath(TestsFile)), bad);
}

QTEST_MAIN(TestMainWindowTestConversations)
#include "tst_mainwindowtestconversations.moc"
