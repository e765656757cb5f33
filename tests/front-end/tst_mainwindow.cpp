#include "back-end/coreapp.h"
#include "front-end/mainwindow.h"
#include "support/modalanswerer.h"
#include "back-end/rule/rule.h"
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"
#include "support/windowtesting.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

#include <memory>
#include <sys/stat.h>

using Qiv::FE::MainWindow;

namespace {

// A relative name, so it resolves against the current directory, which init() makes a temporary
// one for each run.
const QString RulesFile = QStringLiteral("rules.dat");
// Its presence is how the tests see that taught changes are not yet in the rule file: teaching
// creates it, and saving or discarding removes it.
const QString RecoveryFile = QStringLiteral("rules.dat.autosave");

// The built-in rule base, as the tree shows it.
const QString Greetings = QStringLiteral("Saludos");
// Written without the accent, exactly as the tree shows it; topLevelNamed() compares exactly, so
// an accented spelling would find nothing.
const QString PersonalInfo = QStringLiteral("Informacion Personal");
// A special top-level item that stays last: it holds replies but no rules, and it can be neither
// removed nor given children.
const QString Evasives = QStringLiteral("Si no entiende");

// Gives an empty string for an invalid index, because its data is an invalid QVariant. A
// comparison with an expected label then fails with a readable message when nothing is selected.
QString displayText(const QModelIndex &index)
{
    return index.data(Qt::DisplayRole).toString();
}

} // namespace

/// Drives the real main window on the offscreen platform, each test in an empty
/// working directory, with the Spanish catalogue installed as the program does.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test knows these three by name: initTestCase() runs once before the tests, while init()
    // and cleanup() run around each test, and around each row when a test has data.
    void initTestCase();
    void init();
    void cleanup();

    void startsWithBuiltInRulesWhenThereIsNoFile();
    void startsFromTheRulesFile_data();
    void startsFromTheRulesFile();
    void refusedRulesFileFallsBackToBuiltInRules();
    void refusedRulesFileIsReplacedOnlyWhenAsked_data();
    void refusedRulesFileIsReplacedOnlyWhenAsked();
    void initialGeometryFitsTheScreen_data();
    void initialGeometryFitsTheScreen();

    void addCategory_data();
    void addCategory();
    void addRule_data();
    void addRule();
    void remove_data();
    void remove();

    void editorsFollowTheSelectedItem_data();
    void editorsFollowTheSelectedItem();
    void leavingAnEditedRuleAsksToTeachOrUndo_data();
    void leavingAnEditedRuleAsksToTeachOrUndo();
    void leavingAnEditedCategoryOrEvasiveRepliesAsks_data();
    void leavingAnEditedCategoryOrEvasiveRepliesAsks();
    void renamingACategoryAndUndoing();
    void clearingTheSelectionEmptiesTheEditors();
    void taughtRuleAnswersTheTest_data();
    void taughtRuleAnswersTheTest();
    void testMessageHighlightsWhatAnswered_data();
    void testMessageHighlightsWhatAnswered();
    void clearingTheTestTranscript();

    void closing_data();
    void closing();
    void failedSaveKeepsTheWindowOpen();
    void closingWithUntaughtRepliesAsksOnce_data();
    void closingWithUntaughtRepliesAsksOnce();
    void fileMenuSavesAndQuits();
    void failedSaveFromTheMenuSaysSo();
    void teachingAndTheMinuteTimerWriteTheRecoveryCopy();
    void recoveryCopyIsOfferedAtStart_data();
    void recoveryCopyIsOfferedAtStart();

private:
    void startWindow();
    // Looks a widget, action or timer up in the current window by object name, so renaming one in
    // the window breaks the tests that use it. The type must fit the object.
    template<class T> T *widget(const char *name) const;
    QTreeView *tree() const { return widget<QTreeView>("categoriesTree"); }
    QAbstractItemModel *model() const { return tree()->model(); }
    // Plain indexes like this one are for immediate use. Where rows may be added, removed or
    // relabelled before the index is read again, the tests keep a QPersistentModelIndex.
    QModelIndex topLevel(int row) const { return model()->index(row, 0); }
    // Returns an invalid index when no row has that name. The tests use this on purpose: selecting
    // the invalid index clears the selection, and its row count is the number of top-level items.
    QModelIndex topLevelNamed(const QString &name) const;
    QModelIndex currentSelection() const;
    void select(const QModelIndex &index);
    QLineEdit *inputLine() const;
    QPlainTextEdit *variantsBox() const;
    void sendTestMessage(const QString &text);
    // Leaves the selected rule taught but not saved, the state in which a recovery copy exists and
    // closing asks a question.
    void teachAnEdit();
    void verifyNoUnexpectedDialog();

    // Held as a member because installing a translator does not hand it over to the application;
    // it has to live as long as the tests show translated text.
    QTranslator m_translator;
    // The window remembers its layout in the settings.
    Qiv::Test::TemporarySettings m_settings;
    // The three objects below are rebuilt for each run, in this order: directory, answerer,
    // window. cleanup() takes them down in reverse.
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<ModalAnswerer> m_answerer;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindow::initTestCase()
{
    // The expected titles and messages are Spanish, so without the catalogue nearly every text
    // comparison would fail. A failure here makes Qt Test skip the tests instead.
    QVERIFY(m_translator.load(QStringLiteral(":/strings/strings_es")));
    QApplication::installTranslator(&m_translator);
}

void TestMainWindow::init()
{
    QVERIFY(m_settings.isValid());
    // Without this, the window layout stored by one test would carry over into the next.
    m_settings.clear();
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    // Must exist before a window does, because start-up itself can raise a dialog, for a refused
    // rule file or for a recovery copy.
    m_answerer = std::make_unique<ModalAnswerer>();
}

void TestMainWindow::cleanup()
{
    // The window goes first, while its directory and the answerer still exist. Destroying it does
    // not go through close(), so a test may end with unsaved changes without a question being
    // raised.
    m_window.reset();
    m_answerer.reset();
    m_workDir.reset();
}

// Answers to start-up dialogs must be queued before this call. The check inside it returns from
// this helper alone: on failure the test is marked as failed, but its own body carries on.
void TestMainWindow::startWindow()
{
    m_window = std::make_unique<MainWindow>();
    QVERIFY(Qiv::Test::showActive(m_window.get()));
}

template<class T> T *TestMainWindow::widget(const char *name) const
{
    return Qiv::Test::namedChild<T>(m_window.get(), name);
}

QModelIndex TestMainWindow::topLevelNamed(const QString &name) const
{
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (displayText(topLevel(row)) == name) {
            return topLevel(row);
        }
    }
    return QModelIndex();
}

QModelIndex TestMainWindow::currentSelection() const
{
    // selectedRows() reports the selection and not the current index. The two can differ, as after
    // clearSelection(), which leaves the current index in place.
    const QModelIndexList rows = tree()->selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

void TestMainWindow::select(const QModelIndex &index)
{
    // Sets the current index and the selection together, as a click on the row would. The window
    // reacts during this call, so a question about a pending edit appears before it returns and
    // needs its answer queued beforehand.
    tree()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

QLineEdit *TestMainWindow::inputLine() const
{
    // Found by type inside the composite widget, since a lookup by type returns a matching child:
    // a second QLineEdit added there could be picked up instead.
    return widget<RuleInputWidget>("ruleInputWidget")->findChild<QLineEdit *>();
}

QPlainTextEdit *TestMainWindow::variantsBox() const
{
    return widget<RuleInputWidget>("ruleInputWidget")->findChild<QPlainTextEdit *>();
}

// Sends a message to the chatbot as a user would. The reply moves the tree selection to the rule
// that answered, so tests can read the result from currentSelection().
void TestMainWindow::sendTestMessage(const QString &text)
{
    auto *input = widget<QLineEdit>("testInputText");
    // Focus has to be here first, because the highlight on the answering editor lasts only while
    // the test input keeps it.
    input->setFocus();
    input->setText(text);
    QTest::keyClick(input, Qt::Key_Return);
}

// Works on the rule selected at the time. In a fresh window that is the first one, so the typed
// letter turns "Hola" into "HolaX", the value looked for later in the tree and in the files.
void TestMainWindow::teachAnEdit()
{
    QTest::keyClicks(inputLine(), QStringLiteral("X"));
    QTest::mouseClick(widget<QPushButton>("teachRuleButton"), Qt::LeftButton);
}

void TestMainWindow::verifyNoUnexpectedDialog()
{
    // The two checks cover both directions: a dialog nobody planned for, and a planned answer that
    // was never used because its dialog did not come up.
    QCOMPARE(m_answerer->unexpectedCount(), 0);
    QCOMPARE(m_answerer->pendingAnswers(), 0);
}

// Start-up

void TestMainWindow::startsWithBuiltInRulesWhenThereIsNoFile()
{
    startWindow();

    QCOMPARE(m_window->windowTitle(), QStringLiteral("Chatbot"));
    QCOMPARE(model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Reglas"));
    auto *mainTabs = widget<QTabWidget>("mainTabWidget");
    QCOMPARE(mainTabs->currentIndex(), 0);
    QCOMPARE(mainTabs->tabText(0), QStringLiteral("Enseñar"));
    QCOMPARE(mainTabs->tabText(1), QStringLiteral("Conectar con chat"));
    QCOMPARE(mainTabs->tabText(2), QStringLiteral("Conversaciones"));
    QCOMPARE(
        widget<QTabWidget>("rightSideTabWidget")->tabText(0), QStringLiteral("Pruebe su chatbot"));

    QStringList categories;
    for (int row = 0; row < model()->rowCount(); ++row) {
        categories << displayText(topLevel(row));
    }
    QCOMPARE(categories, QStringList({Greetings, PersonalInfo, Evasives}));

    // The first rule of the first category is selected and shown in the editors.
    const QModelIndex first = model()->index(0, 0, topLevel(0));
    QCOMPARE(currentSelection(), first);
    QVERIFY(tree()->isExpanded(topLevel(0)));
    QCOMPARE(inputLine()->text(), QStringLiteral("Hola"));
    QCOMPARE(variantsBox()->toPlainText(), QStringLiteral("Holaa\nHolaaa\nHola *\n"));
    QCOMPARE(
        widget<RuleOutputWidget>("ruleOutputWidget")->toPlainText(), QStringLiteral("Hola!\n"));
    QVERIFY(widget<RuleInputWidget>("ruleInputWidget")->isVisible());
    QVERIFY(!widget<QLineEdit>("categoryNameTextEdit")->isVisible());
    QVERIFY(!widget<QPushButton>("teachRuleButton")->isEnabled());
    QVERIFY(!widget<QToolButton>("clearTestConversationButton")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), tree());

    verifyNoUnexpectedDialog();
    QVERIFY(!QFile::exists(RulesFile));
}

void TestMainWindow::startsFromTheRulesFile_data()
{
    QTest::addColumn<bool>("emptyFirstCategory");
    QTest::addColumn<QString>("expectedSelection");

    // In the first row the label expected is that of the rule inside the category; in the second
    // there is no rule to select, so the category itself is.
    QTest::newRow("first category has rules") << false << QStringLiteral("Primera");
    QTest::newRow("first category is empty") << true << QStringLiteral("Vacía");
}

void TestMainWindow::startsFromTheRulesFile()
{
    QFETCH(bool, emptyFirstCategory);
    QFETCH(QString, expectedSelection);

    {
        // Scoped so that this engine is gone before the window opens and reads the file it wrote.
        Qiv::BE::CoreApp coreApp;
        // Loading succeeds although the file does not exist yet, and it settles the name that
        // save() writes to, as save() takes none.
        QVERIFY(coreApp.load(RulesFile));
        Qiv::BE::Rule *root = coreApp.rootRule();
        // Inserted at position 0, so that this is the first category the window finds.
        QVERIFY(root->insertChildren(0, 1));
        Qiv::BE::Rule *category = root->child(0);
        category->setType(Qiv::BE::Rule::ContainerRule);
        category->setName(emptyFirstCategory ? QStringLiteral("Vacía") : QStringLiteral("Mía"));
        if (!emptyFirstCategory) {
            QVERIFY(category->appendChild(new Qiv::BE::Rule(
                QString(), {QStringLiteral("Primera")}, {QStringLiteral("Respuesta")})));
        }
        QVERIFY(coreApp.save());
    }

    startWindow();

    QCOMPARE(displayText(currentSelection()), expectedSelection);
    if (emptyFirstCategory) {
        QCOMPARE(widget<QLineEdit>("categoryNameTextEdit")->text(), expectedSelection);
    } else {
        QCOMPARE(inputLine()->text(), expectedSelection);
    }
    verifyNoUnexpectedDialog();
}

void TestMainWindow::refusedRulesFileFallsBackToBuiltInRules()
{
    const QByteArray refused("\x00\x76\x69\x72 not a rule file", 20);
    {
        QFile file(RulesFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(refused);
    }
    m_answerer->pressInNextBox(QMessageBox::Ok);

    startWindow();

    QCOMPARE(m_answerer->seen().count(), 1);
    QCOMPARE(m_answerer->seen().first().icon, QMessageBox::Warning);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Reglas no leídas"));
    QVERIFY(m_answerer->seen().first().text.contains(RulesFile));
    QCOMPARE(model()->rowCount(), 3);
    QCOMPARE(inputLine()->text(), QStringLiteral("Hola"));

    // Saving a change keeps the refused file aside instead of overwriting it, once the
    // user agreed to replace it.
    select(topLevelNamed(PersonalInfo));
    QTest::keyClicks(widget<QLineEdit>("categoryNameTextEdit"), QStringLiteral("!"));
    QTest::mouseClick(widget<QPushButton>("teachRuleButton"), Qt::LeftButton);
    m_answerer->pressInNextBox(QMessageBox::Yes);
    m_answerer->pressInNextBox(QMessageBox::Yes);
    QVERIFY(m_window->close());
    QCOMPARE(m_answerer->seen().last().title, QStringLiteral("Reemplazar reglas ilegibles"));

    QFile kept(RulesFile + QStringLiteral(".bak"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), refused);
    Qiv::BE::CoreApp reloaded;
    QVERIFY(reloaded.load(RulesFile));
    QCOMPARE(reloaded.rootRule()->child(1)->name(), PersonalInfo + QStringLiteral("!"));
    verifyNoUnexpectedDialog();
}

void TestMainWindow::refusedRulesFileIsReplacedOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("copied");
    QTest::newRow("cut short") << "cut short" << true;
    QTest::newRow("fifo: cannot be read") << "fifo" << false;
}

void TestMainWindow::refusedRulesFileIsReplacedOnlyWhenAsked()
{
    QFETCH(QString, kind);
    QFETCH(bool, copied);
    QByteArray original;
    if (kind == QLatin1String("cut short")) {
        {
            Qiv::BE::CoreApp writer;
            QVERIFY(writer.load(RulesFile));
            QVERIFY(writer.save());
        }
        QFile file(RulesFile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        original = file.read(file.size() / 2);
        QVERIFY(file.resize(original.size()));
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(RulesFile).constData(), 0600), 0);
    }
    const auto untouched = [&] {
        if (copied)
            return QFileInfo(RulesFile).size() == original.size();
        return !QFileInfo(RulesFile).isFile() && QFileInfo::exists(RulesFile);
    };
    m_answerer->pressInNextBox(QMessageBox::Ok);
    startWindow();
    QAction *save = widget<QAction>("actionSave");
    QCOMPARE(m_answerer->seen().last().title, QStringLiteral("Reglas no leídas"));
    teachAnEdit();

    // Asked, and told not to.
    m_answerer->pressInNextBox(QMessageBox::No);
    save->trigger();
    QCOMPARE(m_answerer->seen().last().title, QStringLiteral("Reemplazar reglas ilegibles"));
    QVERIFY(untouched());
    verifyNoUnexpectedDialog();

    if (!copied) {
        // No copy to be had: asked once more, and told not to.
        m_answerer->pressInNextBox(QMessageBox::Yes);
        m_answerer->pressInNextBox(QMessageBox::No);
        m_answerer->pressInNextBox(QMessageBox::Ok);
        save->trigger();
        QCOMPARE(m_answerer->seen().last().title, QStringLiteral("Reglas no guardadas"));
        QVERIFY(untouched());
        m_answerer->pressInNextBox(QMessageBox::Yes);
    }
    m_answerer->pressInNextBox(QMessageBox::Yes);
    save->trigger();
    verifyNoUnexpectedDialog();
    QCOMPARE(QFile::exists(RulesFile + QStringLiteral(".bak")), copied);
    if (copied) {
        QFile kept(RulesFile + QStringLiteral(".bak"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), original);
    }
    Qiv::BE::CoreApp reloaded;
    QVERIFY(reloaded.load(RulesFile));
    QCOMPARE(reloaded.rootRule()->child(0)->child(0)->input().first(), QStringLiteral("HolaX"));

    // Replaced: the next save asks nothing.
    teachAnEdit();
    save->trigger();
    QVERIFY(m_window->close());
    verifyNoUnexpectedDialog();
}

void TestMainWindow::initialGeometryFitsTheScreen_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QRect>("expected");

    // The preferred 1024x600 fits, so it is kept and centred: (1920 - 1024) / 2 = 448 and (1040 -
    // 600) / 2 = 220.
    QTest::newRow("large screen") << QSize(1920, 1040) << QRect(448, 220, 1024, 600);
    // 1024x600 exceeds four fifths of this screen, 800x560, so that becomes the size, with margins
    // of (1000 - 800) / 2 = 100 and (700 - 560) / 2 = 70.
    QTest::newRow("small screen") << QSize(1000, 700) << QRect(100, 70, 800, 560);
    // Four fifths of 1003x703 is 802.4x562.4, cut to 802x562. The margins 100.5 and 70.5 are cut
    // as well, to 100 and 70.
    QTest::newRow("fractions truncate") << QSize(1003, 703) << QRect(100, 70, 802, 562);
}

void TestMainWindow::initialGeometryFitsTheScreen()
{
    QFETCH(QSize, available);
    QFETCH(QRect, expected);

    // Called without a window and with the screen size passed in, so the result does not depend on
    // the screen the test runs on.
    QCOMPARE(MainWindow::initialGeometry(QSize(1024, 600), available), expected);
}

// Adding and removing

void TestMainWindow::addCategory_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("errorText");

    QTest::newRow("named") << true << QStringLiteral("Despedidas") << true << QString();
    // Three spaces count as a name and are not trimmed: the new row is expected to show exactly
    // these spaces.
    QTest::newRow("blank name is accepted") << true << QStringLiteral("   ") << true << QString();
    QTest::newRow("empty name") << true << QString() << false
                                << QStringLiteral("No se puede agregar una categoría sin nombre");
    QTest::newRow("cancelled") << false << QStringLiteral("Despedidas") << false << QString();
}

void TestMainWindow::addCategory()
{
    QFETCH(bool, accept);
    QFETCH(QString, name);
    QFETCH(bool, added);
    QFETCH(QString, errorText);

    startWindow();
    if (accept) {
        m_answerer->enterInNextInputDialog(name);
    } else {
        m_answerer->cancelNextInputDialog();
    }
    // Queued after the input dialog's answer, in the order the dialogs appear: the empty name is
    // entered first and the error box follows.
    if (!errorText.isEmpty()) {
        m_answerer->pressInNextBox(QMessageBox::Ok);
    }

    QTest::mouseClick(widget<QToolButton>("addCategoryButton"), Qt::LeftButton);

    verifyNoUnexpectedDialog();
    // The name prompt is recorded like a message box, so it is entry 0 and an error box, if there
    // is one, is entry 1.
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Agregar categoría"));
    QCOMPARE(m_answerer->seen().first().text, QStringLiteral("Nombre de la categoría:"));
    if (!errorText.isEmpty()) {
        QCOMPARE(m_answerer->seen().count(), 2);
        QCOMPARE(m_answerer->seen().at(1).icon, QMessageBox::Critical);
        QCOMPARE(m_answerer->seen().at(1).text, errorText);
    }
    // A refused or cancelled addition must leave the tree and the selection as they were at
    // start-up.
    if (!added) {
        QCOMPARE(model()->rowCount(), 3);
        QCOMPARE(displayText(currentSelection()), QStringLiteral("Hola"));
        return;
    }
    // Just before the evasive replies, which stay last; selected and shown by name.
    QCOMPARE(model()->rowCount(), 4);
    QCOMPARE(displayText(topLevel(2)), name);
    QCOMPARE(displayText(topLevel(3)), Evasives);
    QCOMPARE(currentSelection(), topLevel(2));
    QCOMPARE(widget<QLineEdit>("categoryNameTextEdit")->text(), name);
    QVERIFY(widget<QLineEdit>("categoryNameTextEdit")->isVisible());
}

void TestMainWindow::addRule_data()
{
    QTest::addColumn<QString>("selectedCategory");
    QTest::addColumn<int>("selectedRule");
    QTest::addColumn<int>("expectedIcon");
    QTest::addColumn<QString>("expectedText");

    // An empty expected text marks the rows that succeed, and the icon -1 there is never compared.
    // A rule number of -1 means that the category itself is selected, or nothing when no category
    // is named.
    QTest::newRow("nothing selected")
        << QString() << -1 << int(QMessageBox::Information)
        << QStringLiteral("Seleccione la categoría a la cual pertenecerá la regla");
    QTest::newRow("evasive replies selected")
        << Evasives << -1 << int(QMessageBox::Critical)
        << QStringLiteral("'Si no entiende' es una categoría especial que no puede "
                          "contener reglas");
    QTest::newRow("category selected") << PersonalInfo << -1 << -1 << QString();
    QTest::newRow("rule selected") << Greetings << 0 << -1 << QString();
}

void TestMainWindow::addRule()
{
    QFETCH(QString, selectedCategory);
    QFETCH(int, selectedRule);
    QFETCH(int, expectedIcon);
    QFETCH(QString, expectedText);

    startWindow();
    const QModelIndex category = topLevelNamed(selectedCategory);
    // With nothing selected the index is invalid and this counts the top-level items, so the later
    // comparison shows that no stray top-level row was added either.
    const int rulesBefore = model()->rowCount(category);
    // For a selected rule the new one is still expected at the end of its category, and not next
    // to or below that rule.
    select(selectedRule >= 0 ? model()->index(selectedRule, 0, category) : category);
    if (!expectedText.isEmpty()) {
        m_answerer->pressInNextBox(QMessageBox::Ok);
    }

    QTest::mouseClick(widget<QToolButton>("addRuleButton"), Qt::LeftButton);

    verifyNoUnexpectedDialog();
    if (!expectedText.isEmpty()) {
        QCOMPARE(m_answerer->seen().count(), 1);
        QCOMPARE(int(m_answerer->seen().first().icon), expectedIcon);
        QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Agregar regla"));
        QCOMPARE(m_answerer->seen().first().text, expectedText);
        QCOMPARE(model()->rowCount(category), rulesBefore);
        return;
    }
    // Appended at the end of the category, selected, empty, ready for typing.
    QCOMPARE(model()->rowCount(category), rulesBefore + 1);
    const QModelIndex added = model()->index(rulesBefore, 0, category);
    QCOMPARE(currentSelection(), added);
    // A new rule has no input yet, and so no label; it can be told apart by its position alone.
    QCOMPARE(displayText(added), QString());
    QVERIFY(tree()->isExpanded(category));
    QCOMPARE(inputLine()->text(), QString());
    QCOMPARE(widget<RuleOutputWidget>("ruleOutputWidget")->toPlainText(), QString());
    QCOMPARE(QApplication::focusWidget(), inputLine());
}

void TestMainWindow::remove_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("removed");

    QTest::newRow("rule, yes") << Greetings << 1 << int(QMessageBox::Yes)
                               << QStringLiteral("Borrar regla")
                               << QStringLiteral(
                                      "¿Está seguro de que desea borrar la regla 'Buenas'?")
                               << true;
    QTest::newRow("rule, no") << Greetings << 1 << int(QMessageBox::No)
                              << QStringLiteral("Borrar regla")
                              << QStringLiteral(
                                     "¿Está seguro de que desea borrar la regla 'Buenas'?")
                              << false;
    QTest::newRow("category, yes")
        << Greetings << -1 << int(QMessageBox::Yes) << QStringLiteral("Borrar categoría")
        << QStringLiteral("¿Está seguro de que desea borrar la categoría 'Saludos'?\nTodas las "
                          "reglas que pertenecen a esta categoría también serán borradas")
        << true;
    QTest::newRow("evasive replies")
        << Evasives << -1 << int(QMessageBox::Ok) << QStringLiteral("Borrar categoría")
        << QStringLiteral("La categoría seleccionada no puede ser borrada porque es "
                          "obligatoria para el funcionamiento del programa")
        << false;
    QTest::newRow("nothing selected")
        << QString() << -1 << int(QMessageBox::Ok) << QStringLiteral("Borrar regla o categoría")
        << QStringLiteral("Seleccione la regla o categoría que desea borrar") << false;
}

void TestMainWindow::remove()
{
    QFETCH(QString, category);
    QFETCH(int, rule);
    QFETCH(int, answer);
    QFETCH(QString, expectedTitle);
    QFETCH(QString, expectedText);
    QFETCH(bool, removed);

    startWindow();
    const QModelIndex categoryIndex = topLevelNamed(category);
    // Persistent, so that it turns invalid when its row is removed; that is how the test
    // recognises that this very item went and not a neighbour.
    const QPersistentModelIndex target
        = rule >= 0 ? model()->index(rule, 0, categoryIndex) : categoryIndex;
    select(target);
    // A pending edit of the item being removed must not raise a second question.
    if (rule >= 0) {
        // Typed among the variants and not in the main input, so the label stays 'Buenas' and the
        // question about removal still shows it.
        QTest::keyClicks(variantsBox(), QStringLiteral("x"));
    }
    const int topLevelBefore = model()->rowCount();
    const int rulesBefore = model()->rowCount(categoryIndex);
    m_answerer->pressInNextBox(QMessageBox::StandardButton(answer));

    QTest::mouseClick(widget<QToolButton>("rmItemButton"), Qt::LeftButton);

    verifyNoUnexpectedDialog();
    QCOMPARE(m_answerer->seen().count(), 1);
    QCOMPARE(m_answerer->seen().first().title, expectedTitle);
    QCOMPARE(m_answerer->seen().first().text, expectedText);
    // With nothing selected the target is invalid from the start and would say nothing about
    // removal.
    if (!category.isEmpty()) {
        QCOMPARE(target.isValid(), !removed);
    }
    // The two counts are kept apart because a removed category takes its index with it:
    // categoryIndex is read again only when a rule was the target.
    if (rule >= 0) {
        QCOMPARE(model()->rowCount(categoryIndex), rulesBefore - (removed ? 1 : 0));
    } else {
        QCOMPARE(model()->rowCount(), topLevelBefore - (removed ? 1 : 0));
    }
}

// Editing, teaching and undoing

void TestMainWindow::editorsFollowTheSelectedItem_data()
{
    QTest::addColumn<QString>("firstCategory");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("nameShown");
    QTest::addColumn<bool>("inputShown");
    QTest::addColumn<bool>("repliesShown");
    QTest::addColumn<QString>("repliesLabel");
    QTest::addColumn<QString>("teachText");

    const QString replies = QStringLiteral("El chatbot responde:");
    const QString evasiveReplies
        = QStringLiteral("Si el chatbot no entiende la pregunta responde:");
    const QString teach = QStringLiteral("Enseñar regla al chatbot");

    // The label text is compared even where the label is hidden, so a category still expects the
    // ordinary wording.
    QTest::newRow("category") << QString() << PersonalInfo << -1 << true << false << false
                              << replies << QStringLiteral("Guardar cambios");
    QTest::newRow("evasive replies")
        << QString() << Evasives << -1 << false << false << true << evasiveReplies << teach;
    // Selecting the evasive replies first changes the label above the replies. This row makes sure
    // that a rule selected next gets the ordinary wording back.
    QTest::newRow("rule after the evasive replies")
        << Evasives << Greetings << 1 << false << true << true << replies << teach;
    // Selecting a category first hides the input and reply editors and renames the teach button; a
    // rule selected next must undo each of these.
    QTest::newRow("rule after a category")
        << PersonalInfo << Greetings << 1 << false << true << true << replies << teach;
}

void TestMainWindow::editorsFollowTheSelectedItem()
{
    QFETCH(QString, firstCategory);
    QFETCH(QString, category);
    QFETCH(int, rule);
    QFETCH(bool, nameShown);
    QFETCH(bool, inputShown);
    QFETCH(bool, repliesShown);
    QFETCH(QString, repliesLabel);
    QFETCH(QString, teachText);

    startWindow();
    if (!firstCategory.isEmpty()) {
        select(topLevelNamed(firstCategory));
    }
    const QModelIndex categoryIndex = topLevelNamed(category);
    select(rule >= 0 ? model()->index(rule, 0, categoryIndex) : categoryIndex);

    QCOMPARE(widget<QLabel>("categoryNameLabel")->isVisible(), nameShown);
    QCOMPARE(widget<QLineEdit>("categoryNameTextEdit")->isVisible(), nameShown);
    QCOMPARE(widget<RuleInputWidget>("ruleInputWidget")->isVisible(), inputShown);
    QCOMPARE(widget<QLabel>("chatbotRepliesLabel")->isVisible(), repliesShown);
    QCOMPARE(widget<RuleOutputWidget>("ruleOutputWidget")->isVisible(), repliesShown);
    QCOMPARE(widget<QLabel>("chatbotRepliesLabel")->text(), repliesLabel);
    // Both buttons are on show but disabled, because selecting an item is not an edit.
    for (const char *name : {"undoRuleButton", "teachRuleButton"}) {
        QVERIFY(widget<QPushButton>(name)->isVisible());
        QVERIFY(!widget<QPushButton>(name)->isEnabled());
    }
    QCOMPARE(widget<QPushButton>("teachRuleButton")->text(), teachText);
    verifyNoUnexpectedDialog();
}

void TestMainWindow::leavingAnEditedRuleAsksToTeachOrUndo_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("expectedInputs");
    QTest::addColumn<QString>("expectedLabel");

    // The fifth input is the line typed at the end of the variants; "HolaX" is the edited main
    // input, which also serves as the label.
    QTest::newRow("yes teaches the editors")
        << int(QMessageBox::Yes)
        << QStringList({"HolaX", "Holaa", "Holaaa", "Hola *", "Saludos cordiales"})
        << QStringLiteral("HolaX");
    QTest::newRow("no restores the rule")
        << int(QMessageBox::No) << QStringList({"Hola", "Holaa", "Holaaa", "Hola *"})
        << QStringLiteral("Hola");
}

void TestMainWindow::leavingAnEditedRuleAsksToTeachOrUndo()
{
    QFETCH(int, answer);
    QFETCH(QStringList, expectedInputs);
    QFETCH(QString, expectedLabel);

    startWindow();
    const QPersistentModelIndex edited = currentSelection();
    QTest::keyClicks(inputLine(), QStringLiteral("X"));
    QCOMPARE(displayText(edited), QStringLiteral("HolaX"));
    QVERIFY(widget<QPushButton>("undoRuleButton")->isEnabled());
    variantsBox()->moveCursor(QTextCursor::End);
    QTest::keyClicks(variantsBox(), QStringLiteral("Saludos cordiales"));
    m_answerer->pressInNextBox(QMessageBox::StandardButton(answer));

    select(model()->index(1, 0, topLevel(0)));

    verifyNoUnexpectedDialog();
    QCOMPARE(m_answerer->seen().count(), 1);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Regla cambiada"));
    QCOMPARE(m_answerer->seen().first().text,
        QStringLiteral("La regla 'HolaX' ha cambiado.\n¿Desea enseñar los cambios hechos?"));
    QCOMPARE(displayText(edited), expectedLabel);
    QCOMPARE(inputLine()->text(), QStringLiteral("Buenas"));
    QVERIFY(!widget<QPushButton>("teachRuleButton")->isEnabled());

    select(edited);
    QCOMPARE(widget<RuleInputWidget>("ruleInputWidget")->inputList(), expectedInputs);

    // The engine answers with what was decided.
    sendTestMessage(QStringLiteral("Saludos cordiales"));
    QCOMPARE(currentSelection() == edited, answer == QMessageBox::Yes);
    verifyNoUnexpectedDialog();
}

void TestMainWindow::leavingAnEditedCategoryOrEvasiveRepliesAsks_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("expectedReplies");

    const QString categoryText = QStringLiteral(
        "El nombre de la categoría 'Informacion Personal!' ha cambiado.\n¿Desea guardar los "
        "cambios hechos?");
    const QString evasivesText = QStringLiteral(
        "La regla 'Si no entiende' ha cambiado.\n¿Desea enseñar los cambios hechos?");
    const QString evasiveReplies
        = QStringLiteral("Perdon, no entiendo\nNo entiendo, puedes explicarlo de otra manera?\n");

    QTest::newRow("category, yes")
        << PersonalInfo << int(QMessageBox::Yes) << QStringLiteral("Categoría cambiada")
        << categoryText << PersonalInfo + QStringLiteral("!") << QString();
    QTest::newRow("category, no") << PersonalInfo << int(QMessageBox::No)
                                  << QStringLiteral("Categoría cambiada") << categoryText
                                  << PersonalInfo << QString();
    QTest::newRow("evasive replies, yes")
        << Evasives << int(QMessageBox::Yes) << QStringLiteral("Regla cambiada") << evasivesText
        << Evasives << evasiveReplies + QStringLiteral("!\n");
    QTest::newRow("evasive replies, no")
        << Evasives << int(QMessageBox::No) << QStringLiteral("Regla cambiada") << evasivesText
        << Evasives << evasiveReplies;
}

void TestMainWindow::leavingAnEditedCategoryOrEvasiveRepliesAsks()
{
    QFETCH(QString, category);
    QFETCH(int, answer);
    QFETCH(QString, expectedTitle);
    QFETCH(QString, expectedText);
    QFETCH(QString, expectedName);
    QFETCH(QString, expectedReplies);

    startWindow();
    const QPersistentModelIndex edited = topLevelNamed(category);
    select(edited);
    if (category == Evasives) {
        auto *output = widget<RuleOutputWidget>("ruleOutputWidget");
        // Without this the character could land inside an existing reply instead of starting a new
        // one.
        output->moveCursor(QTextCursor::End);
        QTest::keyClicks(output, QStringLiteral("!"));
    } else {
        QTest::keyClicks(widget<QLineEdit>("categoryNameTextEdit"), QStringLiteral("!"));
    }
    m_answerer->pressInNextBox(QMessageBox::StandardButton(answer));

    select(topLevel(0));

    verifyNoUnexpectedDialog();
    QCOMPARE(m_answerer->seen().count(), 1);
    QCOMPARE(m_answerer->seen().first().icon, QMessageBox::Question);
    QCOMPARE(m_answerer->seen().first().title, expectedTitle);
    QCOMPARE(m_answerer->seen().first().text, expectedText);
    QCOMPARE(displayText(edited), expectedName);

    // Comes back to the item to read its editor. Nothing is pending by then, so the return must
    // not raise a second question, which the last check confirms.
    select(edited);
    if (category == Evasives) {
        QCOMPARE(widget<RuleOutputWidget>("ruleOutputWidget")->toPlainText(), expectedReplies);
    } else {
        QCOMPARE(widget<QLineEdit>("categoryNameTextEdit")->text(), expectedName);
    }
    verifyNoUnexpectedDialog();
}

void TestMainWindow::renamingACategoryAndUndoing()
{
    startWindow();
    const QPersistentModelIndex category = topLevelNamed(PersonalInfo);
    select(category);
    auto *nameField = widget<QLineEdit>("categoryNameTextEdit");

    // The leading space is part of the typed text, so the live label is the old name followed by "
    // Nueva".
    QTest::keyClicks(nameField, QStringLiteral(" Nueva"));
    QCOMPARE(displayText(category), PersonalInfo + QStringLiteral(" Nueva"));
    QVERIFY(widget<QPushButton>("undoRuleButton")->isEnabled());
    QCOMPARE(widget<QPushButton>("teachRuleButton")->text(), QStringLiteral("Guardar cambios"));

    // Undo has to put back both the field and the tree label, since typing changed both of them.
    QTest::mouseClick(widget<QPushButton>("undoRuleButton"), Qt::LeftButton);

    QCOMPARE(displayText(category), PersonalInfo);
    QCOMPARE(nameField->text(), PersonalInfo);
    QVERIFY(!widget<QPushButton>("undoRuleButton")->isEnabled());
    QVERIFY(!widget<QPushButton>("teachRuleButton")->isEnabled());
    // Nothing pending any more: leaving the category asks nothing.
    select(topLevel(0));
    verifyNoUnexpectedDialog();
    QVERIFY(m_answerer->seen().isEmpty());
}

void TestMainWindow::clearingTheSelectionEmptiesTheEditors()
{
    startWindow();
    select(topLevelNamed(PersonalInfo));

    // Drops the selection but leaves the current index alone, so this passes only if the window
    // follows the selection.
    tree()->selectionModel()->clearSelection();

    auto *nameField = widget<QLineEdit>("categoryNameTextEdit");
    QCOMPARE(nameField->text(), QString());
    QVERIFY(!nameField->isVisible());
    QVERIFY(!widget<QWidget>("ruleOutputWidget")->isVisible());
    QVERIFY(!widget<QPushButton>("teachRuleButton")->isVisible());
    QCOMPARE(
        widget<QLabel>("categoryNameLabel")->text(), QStringLiteral("Nombre de la categoría:"));
}

void TestMainWindow::taughtRuleAnswersTheTest_data()
{
    QTest::addColumn<bool>("pressTeach");

    // The first row teaches explicitly; in the second the pending edit is still open when the
    // message is sent, so the window has to ask about it first.
    QTest::newRow("teach button") << true;
    QTest::newRow("asked before the test message") << false;
}

void TestMainWindow::taughtRuleAnswersTheTest()
{
    QFETCH(bool, pressTeach);

    startWindow();
    auto *output = widget<RuleOutputWidget>("ruleOutputWidget");
    // Selecting everything makes the typed text replace the old reply "Hola!", which leaves
    // exactly one reply.
    output->selectAll();
    QTest::keyClicks(output, QStringLiteral("Que tal"));
    QCOMPARE(output->outputList(), QStringList({"Que tal"}));
    if (pressTeach) {
        QTest::mouseClick(widget<QPushButton>("teachRuleButton"), Qt::LeftButton);
        QVERIFY(!widget<QPushButton>("teachRuleButton")->isEnabled());
    } else {
        m_answerer->pressInNextBox(QMessageBox::Yes);
    }

    // "Hola" is the main input of the rule just edited, so its only reply, the new one, must turn
    // up in the transcript.
    sendTestMessage(QStringLiteral("Hola"));

    verifyNoUnexpectedDialog();
    QCOMPARE(m_answerer->seen().count(), pressTeach ? 0 : 1);
    const QString transcript = widget<QTextEdit>("testConversationText")->toPlainText();
    // Prints the whole transcript when the check fails, since the expected words are only a part
    // of it.
    QVERIFY2(transcript.contains(QStringLiteral("Que tal")), qPrintable(transcript));
}

void TestMainWindow::testMessageHighlightsWhatAnswered_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expectedSelection");
    QTest::addColumn<bool>("inputLineHighlighted");
    QTest::addColumn<bool>("variantsHighlighted");
    QTest::addColumn<bool>("outputHighlighted");

    // One highlight is expected per row: the input line when the main input matched, the variants
    // box when a variant did, and the replies when nothing matched and the evasive replies
    // answered.
    QTest::newRow("main input") << QStringLiteral("Hola") << QStringLiteral("Hola") << true << false
                                << false;
    QTest::newRow("second variant")
        << QStringLiteral("Buen dia") << QStringLiteral("Buenas") << false << true << false;
    QTest::newRow("variant of the category's only rule")
        << QStringLiteral("Como te llamas?") << QStringLiteral("Cual es tu nombre?") << false
        << true << false;
    QTest::newRow("no match") << QStringLiteral("zzz qqq") << Evasives << false << false << true;
}

void TestMainWindow::testMessageHighlightsWhatAnswered()
{
    QFETCH(QString, message);
    QFETCH(QString, expectedSelection);
    QFETCH(bool, inputLineHighlighted);
    QFETCH(bool, variantsHighlighted);
    QFETCH(bool, outputHighlighted);

    startWindow();
    // Start from a selection that does not answer, so the selection visibly moves.
    select(topLevelNamed(PersonalInfo));

    sendTestMessage(message);

    QCOMPARE(displayText(currentSelection()), expectedSelection);
    auto *output = widget<RuleOutputWidget>("ruleOutputWidget");
    // The highlight is a style sheet set on the editor, so a non-empty one counts as highlighted,
    // whatever its colours.
    QCOMPARE(!inputLine()->styleSheet().isEmpty(), inputLineHighlighted);
    QCOMPARE(!variantsBox()->styleSheet().isEmpty(), variantsHighlighted);
    QCOMPARE(!output->styleSheet().isEmpty(), outputHighlighted);
    QVERIFY(widget<QToolButton>("clearTestConversationButton")->isEnabled());
    QCOMPARE(widget<QLineEdit>("testInputText")->text(), QString());

    // Leaving the test input removes the highlight.
    tree()->setFocus();
    // Waits with the event loop running, as the focus change may be handled a little later; the
    // two checks after it then read the settled state.
    QTRY_VERIFY(inputLine()->styleSheet().isEmpty());
    QVERIFY(variantsBox()->styleSheet().isEmpty());
    QVERIFY(output->styleSheet().isEmpty());
    verifyNoUnexpectedDialog();
}

void TestMainWindow::clearingTheTestTranscript()
{
    startWindow();
    // Even an empty message leaves text in the transcript, which is enough to enable the clear
    // button.
    sendTestMessage(QString());
    auto *transcript = widget<QTextEdit>("testConversationText");
    QVERIFY(!transcript->toPlainText().isEmpty());
    auto *clearButton = widget<QToolButton>("clearTestConversationButton");
    QVERIFY(clearButton->isEnabled());

    QTest::mouseClick(clearButton, Qt::LeftButton);

    QVERIFY(!clearButton->isEnabled());
    QCOMPARE(transcript->toPlainText(), QString());
}

// Closing

void TestMainWindow::closing_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");

    // An answer of -1 means that no question is expected. The last two columns separate closing
    // from writing: answering no closes the window without creating the rule file.
    QTest::newRow("no changes, nothing asked") << false << -1 << true << false;
    QTest::newRow("yes saves") << true << int(QMessageBox::Yes) << true << true;
    QTest::newRow("no discards") << true << int(QMessageBox::No) << true << false;
    QTest::newRow("cancel stays open") << true << int(QMessageBox::Cancel) << false << false;
}

void TestMainWindow::closing()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, written);

    startWindow();
    if (changed) {
        QTest::keyClicks(inputLine(), QStringLiteral("X"));
        QTest::mouseClick(widget<QPushButton>("teachRuleButton"), Qt::LeftButton);
    }
    if (answer >= 0) {
        m_answerer->pressInNextBox(QMessageBox::StandardButton(answer));
    }

    QCOMPARE(m_window->close(), closed);

    verifyNoUnexpectedDialog();
    QCOMPARE(m_answerer->seen().count(), answer >= 0 ? 1 : 0);
    if (answer >= 0) {
        QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Guardar cambios"));
        QCOMPARE(m_answerer->seen().first().text,
            QStringLiteral("¿Desea guardar los cambios en el disco duro?"));
    }
    QCOMPARE(m_window->isVisible(), !closed);
    QCOMPARE(QFile::exists(RulesFile), written);
    // Kept only while the changes are neither saved nor given up.
    QCOMPARE(QFile::exists(RecoveryFile), changed && !closed);
    if (written) {
        Qiv::BE::CoreApp reloaded;
        QVERIFY(reloaded.load(RulesFile));
        QCOMPARE(reloaded.rootRule()->child(0)->child(0)->input().first(), QStringLiteral("HolaX"));
    }
}

void TestMainWindow::failedSaveKeepsTheWindowOpen()
{
    startWindow();
    // A directory in the way of the rule file: it cannot be replaced.
    QVERIFY(QDir().mkdir(RulesFile));
    QTest::keyClicks(inputLine(), QStringLiteral("X"));
    QTest::mouseClick(widget<QPushButton>("teachRuleButton"), Qt::LeftButton);
    m_answerer->pressInNextBox(QMessageBox::Yes);
    m_answerer->pressInNextBox(QMessageBox::Ok);

    QVERIFY(!m_window->close());

    verifyNoUnexpectedDialog();
    QCOMPARE(m_answerer->seen().count(), 2);
    QCOMPARE(m_answerer->seen().at(1).icon, QMessageBox::Critical);
    QCOMPARE(m_answerer->seen().at(1).title, QStringLiteral("Reglas no guardadas"));
    QVERIFY(m_window->isVisible());
    QCOMPARE(displayText(currentSelection()), QStringLiteral("HolaX"));

    // The changes are still there to be saved once the way is clear.
    QVERIFY(QDir().rmdir(RulesFile));
    m_answerer->pressInNextBox(QMessageBox::Yes);
    QVERIFY(m_window->close());
    QVERIFY(QFile::exists(RulesFile));
    verifyNoUnexpectedDialog();
}

void TestMainWindow::closingWithUntaughtRepliesAsksOnce_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");

    QTest::newRow("save") << int(QMessageBox::Yes) << true << true;
    QTest::newRow("drop") << int(QMessageBox::No) << true << false;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
}

void TestMainWindow::closingWithUntaughtRepliesAsksOnce()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);

    startWindow();
    auto *output = widget<RuleOutputWidget>("ruleOutputWidget");
    output->selectAll();
    QTest::keyClicks(output, QStringLiteral("Buen dia"));
    m_answerer->pressInNextBox(QMessageBox::StandardButton(answer));

    QCOMPARE(m_window->close(), closes);

    // One question, which can be cancelled, covers the edit in the editors too.
    verifyNoUnexpectedDialog();
    QCOMPARE(m_answerer->seen().count(), 1);
    QCOMPARE(m_answerer->seen().at(0).title, QStringLiteral("Guardar cambios"));
    Qiv::BE::CoreApp reloaded;
    reloaded.load(RulesFile);
    QCOMPARE(reloaded.rootRule()->child(0)->child(0)->output() == QStringList({"Buen dia"}), saved);
    if (!closes) {
        QCOMPARE(output->outputList(), QStringList({"Buen dia"}));
    }
}

// Saving and recovery

void TestMainWindow::fileMenuSavesAndQuits()
{
    startWindow();
    auto *menu = widget<QMenu>("menuFile");
    // The menu must belong to the menu bar, and once only; finding it somewhere in the window
    // would not show that.
    QCOMPARE(m_window->menuBar()->findChildren<QMenu *>(QStringLiteral("menuFile")).size(), 1);
    QCOMPARE(menu->title(), QStringLiteral("Archivo"));
    auto *save = widget<QAction>("actionSave");
    auto *quit = widget<QAction>("actionQuit");
    QVERIFY(menu->actions().contains(save));
    QCOMPARE(menu->actions().last(), quit);
    QCOMPARE(save->text(), QStringLiteral("Guardar"));
    QCOMPARE(save->shortcut(), QKeySequence(QKeySequence::Save));
    QCOMPARE(quit->text(), QStringLiteral("Salir"));

    teachAnEdit();
    QVERIFY(QFile::exists(RecoveryFile));
    // Sent to the window and not to an editor, to check that the shortcut itself reaches the save
    // action.
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(RulesFile));
    // A successful save makes the recovery copy obsolete. If it stayed, the next start would offer
    // to restore changes that are already saved.
    QVERIFY(!QFile::exists(RecoveryFile));
    QVERIFY(m_window->statusBar()->currentMessage().contains(RulesFile));
    Qiv::BE::CoreApp reloaded;
    QVERIFY(reloaded.load(RulesFile));
    QCOMPARE(reloaded.rootRule()->child(0)->child(0)->input().first(), QStringLiteral("HolaX"));

    quit->trigger(); // saved: nothing to ask
    QVERIFY(!m_window->isVisible());
    verifyNoUnexpectedDialog();
    QCOMPARE(m_answerer->seen().count(), 0);
}

void TestMainWindow::failedSaveFromTheMenuSaysSo()
{
    startWindow();
    QVERIFY(QDir().mkdir(RulesFile));
    teachAnEdit();
    m_answerer->pressInNextBox(QMessageBox::Ok);
    widget<QAction>("actionSave")->trigger();
    verifyNoUnexpectedDialog();
    QCOMPARE(m_answerer->seen().count(), 1);
    QCOMPARE(m_answerer->seen().first().icon, QMessageBox::Critical);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Reglas no guardadas"));
    QVERIFY(QFileInfo(RulesFile).isDir());
    QVERIFY(QFile::exists(RecoveryFile)); // the changes are still safe

    QVERIFY(QDir().rmdir(RulesFile));
    widget<QAction>("actionSave")->trigger();
    QVERIFY(QFileInfo(RulesFile).isFile());
    QVERIFY(m_window->close());
    verifyNoUnexpectedDialog();
}

void TestMainWindow::teachingAndTheMinuteTimerWriteTheRecoveryCopy()
{
    startWindow();
    auto *timer = widget<QTimer>("autosaveTimer");
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 60 * 1000);
    // Emits the timer's signal directly, so its connected code runs at once without waiting a
    // minute.
    QMetaObject::invokeMethod(timer, "timeout");
    QVERIFY(!QFile::exists(RecoveryFile)); // nothing unsaved

    teachAnEdit();
    QVERIFY(QFile::exists(RecoveryFile));
    // Teaching has just written this copy. Removing it first means that a new one can only come
    // from the timer.
    QVERIFY(QFile::remove(RecoveryFile));
    QMetaObject::invokeMethod(timer, "timeout");
    QVERIFY(QFile::exists(RecoveryFile));
    // Neither teaching nor the timer may touch the real rule file; that is left to an explicit
    // save.
    QVERIFY(!QFile::exists(RulesFile));
}

void TestMainWindow::recoveryCopyIsOfferedAtStart_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("firstRule");
    QTest::newRow("yes restores") << int(QMessageBox::Yes) << "HolaX";
    QTest::newRow("no discards") << int(QMessageBox::No) << "Hola";
}

void TestMainWindow::recoveryCopyIsOfferedAtStart()
{
    QFETCH(int, answer);
    QFETCH(QString, firstRule);
    startWindow();
    teachAnEdit();
    m_window.reset(); // as a crash leaves it: no question, no save
    QVERIFY(QFile::exists(RecoveryFile));

    // The working directory and the answerer outlive the first window, so the second one finds the
    // copy left behind and its question already has an answer.
    m_answerer->pressInNextBox(QMessageBox::StandardButton(answer));
    startWindow();
    verifyNoUnexpectedDialog();
    // The one entry belongs to the second window: the first was destroyed without raising a
    // dialog.
    QCOMPARE(m_answerer->seen().count(), 1);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Cambios sin guardar encontrados"));
    QCOMPARE(displayText(currentSelection()), firstRule);
    // After yes the copy stays, because the restored changes are still not in the rule file; after
    // no it is removed at once.
    QCOMPARE(QFile::exists(RecoveryFile), answer == QMessageBox::Yes);

    // Restored changes are unsaved: closing asks about them.
    if (answer == QMessageBox::Yes)
        m_answerer->pressInNextBox(QMessageBox::No);
    // Answering no to the save question gives up the restored changes and removes the copy. When
    // it was already discarded at start-up, there is nothing to ask.
    QVERIFY(m_window->close());
    verifyNoUnexpectedDialog();
    QVERIFY(!QFile::exists(RecoveryFile));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
