/*
 * Drives the real main window through its menu actions to check AIML import and export, the
 * knowledge set and the bot's properties. A test writes its AIML into a temporary working
 * directory, queues an answer for the dialog to come, triggers an action, then reads the outcome
 * from the tree, the status bar, the settings or the test chat. The answer has to be queued first,
 * because the dialog is dealt with while the action runs. Every test gets a new directory, cleared
 * settings and a new window.
 */
#include "back-end/botproperties.h"
#include "back-end/workingfiles.h"
#include "front-end/mainwindow.h"
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"
#include "front-end/ruleproblemswidget.h"
#include "front-end/testconversationwidget.h"
#include "support/hostileaimlfiles.h"
#include "support/modalanswerer.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

#include <memory>

using Qiv::FE::MainWindow;

namespace {

// The import test finds these four categories by row: 0 is PING, 1 is PONG with its srai, 2 is
// WHAT after a given bot sentence, 3 is WHAT inside a topic. Changing their order changes the rows
// that test expects.
const char ImportedAiml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<aiml version="1.0.1">
<category><pattern>PING</pattern><template>pong</template></category>
<category><pattern>PONG</pattern><template><srai>PING</srai></template></category>
<category><pattern>WHAT</pattern><that>I LIKE CATS</that><template>Cats.</template></category>
<topic name="GAMES"><category><pattern>WHAT</pattern><template>Chess.</template></category></topic>
</aiml>
)";

// The answer depends on a bot property: with master set to Ana it reads "Ana made me."
const char KnowledgeAiml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<aiml version="1.0.1">
<category><pattern>WHO MADE YOU</pattern><template><bot name="master"/> made me.</template></category>
</aiml>
)";

// What the A.L.I.C.E. set does in the small: a catch-all, and an answer reading bot
// properties the form does not ask for.
const char WhereAiml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<aiml version="1.0.1">
<category><pattern>WHERE ARE YOU</pattern><template>In <bot name="city"/>, <bot name="state"/>.</template></category>
<category><pattern>*</pattern><template>Tell me about your likes and dislikes?</template></category>
</aiml>
)";

// A relative name lands in the current directory, which is the test's temporary one. The file is
// flushed and closed when the function returns, so the window can read all of it afterwards. A
// failed QVERIFY leaves only this helper; the calling test runs on, already marked as failed.
void writeFile(const QString &name, const char *text)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

/// Picks `path` in the next file dialog.
std::function<void(QWidget *)> choosing(const QString &path)
{
    // The path is captured by value, since the function runs later, when the caller's string may
    // be gone.
    return [path](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        files->selectFile(path);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(files, "accept");
    };
}

// Lists the first column of the root rows only; child rows are not part of a comparison made with
// it.
QStringList topLevelRows(const QTreeView *tree)
{
    QStringList rows;
    for (int row = 0; row < tree->model()->rowCount(); ++row)
        rows.append(tree->model()->index(row, 0).data().toString());
    return rows;
}

} // namespace

/// The File and Knowledge menus: AIML in and out, knowledge sets and the bot's properties.
class TestMainWindowAiml : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void importShowsKeptCategoriesReadOnly();
    void failedImportNamesTheLineAndChangesNothing();
    void exportWritesTheRuleBase();
    void knowledgeSetAnswersAndTheTestChatSaysSo();
    void emptyBotPropertiesAreProblemsUntilSet();
    void catchAllAnswersOnlyWhenChosenInTheMenu();
    void windowStartsAfterAFailingKnowledgeSet();

private:
    void loadWhereAiml();
    QStringList problemsNaming(const QStringList &properties) const;
    QString send(const QString &text);
    void trigger(const char *action);
    QString transcript() const;
    QTreeView *tree() const;

    Qiv::Test::TemporarySettings m_settings;
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<ModalAnswerer> m_answerer;
    // Declared last, so that it is destroyed first with the test object, while the answerer and
    // the directory still exist.
    std::unique_ptr<MainWindow> m_window;
};

// The settings are cleared before the window is built, because the window reads its knowledge
// paths and the catch-all choice from them at start.
void TestMainWindowAiml::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    m_settings.clear();
    m_answerer = std::make_unique<ModalAnswerer>();
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The count is compared before the closing answer is queued, so it covers the test's own dialogs.
// The window goes before the answerer, which still has to answer the closing question, and before
// the directory it works in.
void TestMainWindowAiml::cleanup()
{
    QCOMPARE(m_answerer->unexpectedCount(), 0);
    // Closing asks about unsaved changes; the tests do not keep them.
    m_answerer->pressInNextBox(QMessageBox::No);
    m_window.reset();
    m_answerer.reset();
    m_workDir.reset();
}

// Finds the action by object name, so renaming one in the form breaks the tests that use it. A
// disabled action would do nothing when triggered, and the checks after the call would then fail.
void TestMainWindowAiml::trigger(const char *action)
{
    QAction *found = m_window->findChild<QAction *>(QLatin1String(action));
    QVERIFY(found);
    found->trigger();
}

QTreeView *TestMainWindowAiml::tree() const
{
    return m_window->findChild<QTreeView *>(QStringLiteral("categoriesTree"));
}

// Trimmed, so that endsWith() can be used on the last line without minding a trailing line break.
QString TestMainWindowAiml::transcript() const
{
    return m_window->findChild<TestConversationWidget *>(QStringLiteral("testConversationText"))
        ->toPlainText()
        .trimmed();
}

void TestMainWindowAiml::importShowsKeptCategoriesReadOnly()
{
    writeFile(QStringLiteral("games.aiml"), ImportedAiml);
    m_answerer->handleNextDialog(choosing(m_workDir->filePath(QStringLiteral("games.aiml"))));
    trigger("actionImportAiml");

    QTreeView *tree = this->tree();
    // The file games.aiml becomes a top-level row named after it, which is also the current one,
    // so its children can be counted from the current index.
    QVERIFY(topLevelRows(tree).contains(QStringLiteral("games")));
    QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("games"));
    QCOMPARE(tree->model()->rowCount(tree->currentIndex()), 4);
    // Categories of one pattern are told apart by what the bot said last and their topic.
    const QModelIndex games = tree->currentIndex();
    QCOMPARE(tree->model()->index(2, 0, games).data().toString(),
        QString::fromUtf8("WHAT · after \"I LIKE CATS\""));
    QCOMPARE(tree->model()->index(3, 0, games).data().toString(),
        QString::fromUtf8("WHAT · topic GAMES"));

    // The kept category is shown with its pattern and cannot be edited.
    const QModelIndex kept = tree->model()->index(1, 0, tree->currentIndex());
    QCOMPARE(kept.data().toString(), QStringLiteral("PONG"));
    tree->setCurrentIndex(kept);
    auto *output = m_window->findChild<RuleOutputWidget *>(QStringLiteral("ruleOutputWidget"));
    QVERIFY(output->isReadOnly());
    // The answer of PONG is shown as its AIML markup, not as the text it would lead to.
    QVERIFY(output->toPlainText().contains(QLatin1String("<srai>PING</srai>")));
    auto *input = m_window->findChild<RuleInputWidget *>(QStringLiteral("ruleInputWidget"));
    QVERIFY(input->findChild<QLineEdit *>()->isReadOnly());
    // And looks so: the fields take the window's background.
    for (QWidget *field :
        {static_cast<QWidget *>(output), static_cast<QWidget *>(input->findChild<QLineEdit *>())}) {
        QCOMPARE(field->palette().color(QPalette::Base), field->palette().color(QPalette::Window));
    }

    // Selecting an ordinary rule again makes the editors editable.
    tree->setCurrentIndex(tree->model()->index(0, 0, kept.parent()));
    QVERIFY(!output->isReadOnly());
    // Compared with the application's palette, so the read-only colour has to be taken back fully.
    QCOMPARE(
        output->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));

    auto *line = m_window->findChild<QLineEdit *>(QStringLiteral("testInputText"));
    QTest::keyClicks(line, QStringLiteral("pong"));
    QTest::keyClick(line, Qt::Key_Return);
    QVERIFY(transcript().endsWith(QLatin1String("pong")));
}

void TestMainWindowAiml::failedImportNamesTheLineAndChangesNothing()
{
    writeFile(QStringLiteral("bad.aiml"), "<aiml>\n<category>\n</aiml>\n");
    const QStringList rowsBefore = topLevelRows(tree());
    m_answerer->handleNextDialog(choosing(m_workDir->filePath(QStringLiteral("bad.aiml"))));
    m_answerer->pressInNextBox(QMessageBox::Ok);
    trigger("actionImportAiml");

    // Two dialogs: the file dialog and then the message box, whose text is the last one seen.
    QCOMPARE(m_answerer->seen().size(), 2);
    const QString message = m_answerer->seen().last().text;
    QVERIFY2(message.contains(m_workDir->filePath(QStringLiteral("bad.aiml")) + QStringLiteral(", line 3")),
        qPrintable(message));
    QCOMPARE(topLevelRows(tree()), rowsBefore);
}

void TestMainWindowAiml::exportWritesTheRuleBase()
{
    m_answerer->handleNextDialog(choosing(m_workDir->filePath(QStringLiteral("out.aiml"))));
    trigger("actionExportAiml");
    QFile file(QStringLiteral("out.aiml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.contains(QLatin1String("<aiml version=\"1.0.1\">")));
    // The test adds no rule of its own, so this pattern has to come from the rules a window has
    // when opened in a new directory.
    QVERIFY(text.contains(QLatin1String("<pattern>CUAL ES TU NOMBRE</pattern>")));
}

void TestMainWindowAiml::knowledgeSetAnswersAndTheTestChatSaysSo()
{
    QDir().mkdir(QStringLiteral("knowledge"));
    writeFile(QStringLiteral("knowledge/makers.aiml"), KnowledgeAiml);

    // The bot's master, set in the form, is kept in the bot's folder.
    m_answerer->handleNextDialog([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("master"))->setText(QStringLiteral("Ana"));
        qobject_cast<QDialog *>(dialog)->accept();
    });
    trigger("actionBotProperties");
    QCOMPARE(Qiv::BE::BotProperties::load().value(QStringLiteral("master")), QStringLiteral("Ana"));
    QVERIFY(QFile::exists(Qiv::BE::WorkingFiles::BotPropertiesName));
    // The property belongs to the bot, so it must not end up in the user's settings as well.
    QVERIFY(!QSettings().contains(QStringLiteral("bot/master")));

    m_answerer->handleNextDialog(choosing(m_workDir->filePath(QStringLiteral("knowledge"))));
    trigger("actionAddKnowledgeFolder");
    // Loading may finish after the action has returned, so the message is polled for up to ten
    // seconds while events are processed.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->statusBar()->currentMessage(),
        QStringLiteral("Knowledge set: 1 files, 1 categories"), 10000);
    QCOMPARE(QSettings().value(QStringLiteral("knowledge/paths")).toStringList(),
        QStringList {m_workDir->filePath(QStringLiteral("knowledge"))});

    auto *line = m_window->findChild<QLineEdit *>(QStringLiteral("testInputText"));
    QTest::keyClicks(line, QStringLiteral("Who made you?"));
    QTest::keyClick(line, Qt::Key_Return);
    QVERIFY2(transcript().contains(QLatin1String("Ana made me.")), qPrintable(transcript()));
    // "Who made you?" matches WHO MADE YOU despite case and question mark. Below an answer of the
    // knowledge set, the chat adds a line that ends with the pattern.
    QVERIFY(transcript().endsWith(QLatin1String("pattern: WHO MADE YOU")));

    // A rule of the user's answers before the knowledge set.
    QTest::keyClicks(line, QStringLiteral("Hola"));
    QTest::keyClick(line, Qt::Key_Return);
    // The transcript ends with the answer itself: no pattern line follows, which tells a rule's
    // answer from one of the knowledge set.
    QVERIFY(transcript().endsWith(QLatin1String("Hola!")));
}

// Returns once the status bar reports one file and two categories, so a caller can send text or
// look for problems right away.
void TestMainWindowAiml::loadWhereAiml()
{
    writeFile(QStringLiteral("where.aiml"), WhereAiml);
    m_answerer->handleNextDialog(choosing(m_workDir->filePath(QStringLiteral("where.aiml"))));
    trigger("actionAddKnowledgeFiles");
    QTRY_COMPARE_WITH_TIMEOUT(m_window->statusBar()->currentMessage(),
        QStringLiteral("Knowledge set: 1 files, 2 categories"), 10000);
}

// Properties are matched with their quotes, so a longer name containing one of them does not
// count. The result follows the order of the findings and keeps duplicates, so comparing it with
// {city, state} also checks that each is reported once and in that order.
QStringList TestMainWindowAiml::problemsNaming(const QStringList &properties) const
{
    QStringList named;
    const auto *problems = m_window->findChild<Qiv::FE::RuleProblemsWidget *>();
    for (const auto &finding : problems->findings()) {
        for (const QString &property : properties) {
            if (finding.message.contains(QLatin1Char('\'') + property + QLatin1Char('\'')))
                named.append(property);
        }
    }
    return named;
}

// Returns the whole transcript, earlier exchanges included, so use endsWith() to test the latest
// answer. Typing adds to what the field holds, so a second call counts on Return having emptied
// it.
QString TestMainWindowAiml::send(const QString &text)
{
    auto *line = m_window->findChild<QLineEdit *>(QStringLiteral("testInputText"));
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    return transcript();
}

void TestMainWindowAiml::emptyBotPropertiesAreProblemsUntilSet()
{
    loadWhereAiml();
    const QStringList read {QStringLiteral("city"), QStringLiteral("state")};
    // Polled, since the problems may be updated later than the status bar message.
    QTRY_COMPARE(problemsNaming(read), read);

    // The dialog lists what the set reads, highlighted while empty.
    QStringList usesShown;
    // The list is captured by reference, which works because the dialog opens and closes during
    // itemActivated below, while this function is still running.
    m_answerer->handleNextDialog([&usesShown](QWidget *dialog) {
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("pairsTable"));
        for (int row = 0; row < table->rowCount(); ++row) {
            const QString name = table->item(row, 0)->text();
            QTableWidgetItem *value = table->item(row, 1);
            // Each row becomes one string, such as "city=0 rules, 1 knowledge patterns!": the
            // name, the text of the uses column, and "!" if the value cell has a background brush.
            usesShown.append(name + QLatin1Char('=') + table->item(row, 2)->text()
                + (value->background().style() == Qt::NoBrush ? QString() : QStringLiteral("!")));
            value->setText(name == QLatin1String("city") ? QStringLiteral("Rosario")
                                                         : QStringLiteral("Santa Fe"));
            // The highlight has to go as soon as the value is filled in, before the dialog is
            // accepted. Otherwise this extra entry makes the comparison below fail.
            if (value->background().style() != Qt::NoBrush)
                usesShown.append(QStringLiteral("still highlighted"));
        }
        qobject_cast<QDialog *>(dialog)->accept();
    });
    // Activating the problem opens the dialog.
    auto *problems = m_window->findChild<Qiv::FE::RuleProblemsWidget *>();
    // Takes the last entry, which the next line checks to be the one about state, the second
    // property in the answer.
    QListWidgetItem *problem = problems->item(problems->count() - 1);
    QVERIFY(problem->text().contains(QLatin1String("'state'")));
    // Emitting the signal stands for the user activating the entry, with no need for its position
    // on screen.
    emit problems->itemActivated(problem);
    QCOMPARE(usesShown,
        (QStringList {QStringLiteral("city=0 rules, 1 knowledge patterns!"),
            QStringLiteral("state=0 rules, 1 knowledge patterns!")}));
    QTRY_VERIFY(problemsNaming(read).isEmpty());
    // Shows that the values reached the loaded set: city and state are filled into the template
    // without loading the file again.
    QVERIFY2(send(QStringLiteral("where are you")).contains(QLatin1String("In Rosario, Santa Fe.")),
        qPrintable(transcript()));
}

void TestMainWindowAiml::catchAllAnswersOnlyWhenChosenInTheMenu()
{
    auto *catchAll
        = m_window->findChild<QAction *>(QStringLiteral("actionKnowledgeAnswersCatchAll"));
    QVERIFY(catchAll);
    QVERIFY(m_window->findChild<QMenu *>(QStringLiteral("menuKnowledge"))
                ->actions()
                .contains(catchAll));
    QVERIFY(catchAll->isCheckable());
    // With the settings just cleared, this is the default: the catch-all is off.
    QVERIFY(!catchAll->isChecked());
    loadWhereAiml();

    const QLatin1String catchAllAnswer("Tell me about your likes and dislikes?");
    // The same sentence is sent before and after the switch. It matches no pattern of the set but
    // "*", so only the menu choice can make the difference between the two answers.
    QVERIFY(!send(QStringLiteral("necesito una factura")).contains(catchAllAnswer));
    catchAll->trigger();
    QVERIFY(QSettings().value(QStringLiteral("knowledge/answersCatchAll")).toBool());
    // The test chat names the knowledge set as the one that answered.
    QVERIFY2(send(QStringLiteral("necesito una factura"))
                 .endsWith(catchAllAnswer
                     + QStringLiteral("\nAnswered by the knowledge set, pattern: *")),
        qPrintable(transcript()));

    // Remembered for the next start.
    m_answerer->pressInNextBox(QMessageBox::No);
    // The first window is destroyed before the second is built, so the second can know the choice
    // only from what was stored. It need not be shown for its action to be read, and cleanup()
    // answers its closing question.
    m_window.reset();
    m_window = std::make_unique<MainWindow>();
    QVERIFY(m_window->findChild<QAction *>(QStringLiteral("actionKnowledgeAnswersCatchAll"))
                ->isChecked());
}

void TestMainWindowAiml::windowStartsAfterAFailingKnowledgeSet()
{
    namespace Hostile = Qiv::Test::HostileAimlFiles;
    const QString bomb = m_workDir->filePath(QStringLiteral("bomb.aiml"));
    const QString deep = m_workDir->filePath(QStringLiteral("deep.aiml"));
    const QString pipe = m_workDir->filePath(QStringLiteral("pipe.aiml"));
    const QString good = m_workDir->filePath(QStringLiteral("good.aiml"));
    // Three files that must each fail without stopping the start: entities that expand, very deep
    // nesting, and a named pipe, where a plain open for reading would wait for a writer.
    QVERIFY(Hostile::make(Hostile::Kind::EntityBomb, bomb));
    QVERIFY(Hostile::make(Hostile::Kind::DeepNesting, deep));
    QVERIFY(Hostile::make(Hostile::Kind::Fifo, pipe));
    QVERIFY(Hostile::write(
        good, Hostile::document(QStringLiteral("WHO MADE YOU"), QStringLiteral("Ana"))));
    // The good file comes last, so it is loaded only if the failures before it do not end the
    // loading.
    QSettings().setValue(QStringLiteral("knowledge/paths"), QStringList {bomb, deep, pipe, good});

    // The next start loads what the last one kept.
    m_answerer->pressInNextBox(QMessageBox::No);
    m_window.reset();
    // A new answerer starts with nothing seen, so the count below covers this start alone. The
    // answer is queued before the window is built, since the box may open at any point from then
    // on.
    m_answerer = std::make_unique<ModalAnswerer>();
    m_answerer->pressInNextBox(QMessageBox::Ok);
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Of the four paths, only the good file counts, with its single category.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->statusBar()->currentMessage(),
        QStringLiteral("Knowledge set: 1 files, 1 categories"), 10000);
    // The three failures are told in one box. It is waited for separately, as it may open after
    // the status bar message appears.
    QTRY_COMPARE_WITH_TIMEOUT(m_answerer->seen().size(), 1, 10000);
    const QString told = m_answerer->seen().first().text;
    for (const QString &file : {bomb, deep, pipe})
        QVERIFY2(told.contains(file + QStringLiteral(": ")), qPrintable(told));
    // Paths that failed are dropped from the settings and the good one stays, so the next start
    // does not try the failing files again.
    QCOMPARE(
        QSettings().value(QStringLiteral("knowledge/paths")).toStringList(), QStringList {good});
}

QTEST_MAIN(TestMainWindowAiml)
#include "tst_mainwindowaiml.moc"
