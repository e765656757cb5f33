// The real window killed (SIGKILL) at a random moment while a new rule is being typed,
// never taught: the next start offers the copy of unsaved changes, and accepting it
// brings back exactly what the editors showed, shown in them again. The editing window
// runs in a child process of this test (the same program, started with EditorMode),
// which reports what its editors show each time the copy has caught up with them.

#include "back-end/rule/rule.h"
#include "front-end/mainwindow.h"
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"
#include "front-end/ruletreemodel.h"
#include "support/modalanswerer.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"
#include "support/windowtesting.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <cstdio>
#include <memory>

using Qiv::FE::MainWindow;
using Qiv::Test::namedChild;

namespace {

const char EditorMode[] = "--edit-until-killed";
const QByteArray CaughtUp = "CAUGHT-UP ";
const int EditSteps = 6;
// Below the window's delay before it copies the changes: a kill this soon after one
// copy always lands before the next.
const int MaxKillDelayMs = 800;
const QStringList Words {QStringLiteral("factura"), QStringLiteral("pedido"),
    QStringLiteral("envío"), QStringLiteral("¿cuándo"), QStringLiteral("llega?"),
    QStringLiteral("gracias"), QStringLiteral("*")};

QLineEdit *inputLine(const MainWindow &window)
{
    return namedChild<RuleInputWidget>(&window, "ruleInputWidget")->findChild<QLineEdit *>();
}

QPlainTextEdit *variantsBox(const MainWindow &window)
{
    return namedChild<RuleInputWidget>(&window, "ruleInputWidget")->findChild<QPlainTextEdit *>();
}

QByteArray content(const QStringList &input, const QStringList &output)
{
    const QJsonObject object {{QStringLiteral("input"), QJsonArray::fromStringList(input)},
        {QStringLiteral("output"), QJsonArray::fromStringList(output)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

/// What the editors of `window` show.
QByteArray contentOnScreen(const MainWindow &window)
{
    return content(namedChild<RuleInputWidget>(&window, "ruleInputWidget")->inputList(),
        namedChild<RuleOutputWidget>(&window, "ruleOutputWidget")->outputList());
}

/// Types a few words into one of the new rule's editors, as a user would.
void typeSomewhere(MainWindow &window, QRandomGenerator &random)
{
    QLineEdit *line = inputLine(window);
    QPlainTextEdit *boxes[] = {variantsBox(window), namedChild<RuleOutputWidget>(&window, "ruleOutputWidget")};
    const int chosen = random.bounded(3);
    QPlainTextEdit *box = chosen > 0 ? boxes[chosen - 1] : nullptr;
    QWidget *editor = box ? static_cast<QWidget *>(box) : line;
    if (box) {
        box->moveCursor(QTextCursor::End);
        if (random.bounded(2))
            QTest::keyClick(box, Qt::Key_Return); // a further variant or reply
    }
    const QString before = box ? box->toPlainText() : line->text();
    QStringList words;
    for (int i = random.bounded(1, 3); i > 0; --i)
        words.append(Words.at(random.bounded(Words.size())));
    QString text = words.join(QLatin1Char(' '));
    if (!before.isEmpty() && !before.endsWith(QLatin1Char('\n')))
        text.prepend(QLatin1Char(' '));
    for (const QChar c : text) {
        // The test library's key clicks take ASCII only.
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? QTest::asciiToKey(c.toLatin1()) : 0,
            Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
    }
}

/// The child: adds a rule to the first category and keeps typing into it, telling on
/// standard output what the editors show each time the copy has been written after
/// the latest keystroke. Ends when killed (or after a while, should the test be gone).
int editUntilKilled(quint32 seed, const QString &settingsFolder)
{
    // The settings of the test, as a user's next start finds those of the last run.
    QCoreApplication::setOrganizationName(QStringLiteral("Chatbot"));
    QCoreApplication::setApplicationName(QStringLiteral("Chatbot"));
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settingsFolder);
        QSettings::setPath(format, QSettings::SystemScope, settingsFolder);
    }
    MainWindow window;
    if (!Qiv::Test::showActive(&window))
        return 2;
    auto *tree = namedChild<QTreeView>(&window, "categoriesTree");
    tree->selectionModel()->setCurrentIndex(
        tree->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    QTest::mouseClick(namedChild<QToolButton>(&window, "addRuleButton"), Qt::LeftButton);
    auto *recoveryTimer = namedChild<QTimer>(&window, "recoveryTimer");
    QRandomGenerator random(seed);
    for (int step = 0; step < 10 * EditSteps; ++step) {
        typeSomewhere(window, random);
        if (!QTest::qWaitFor([&] { return !recoveryTimer->isActive(); }, 10000))
            return 3;
        std::fputs((CaughtUp + contentOnScreen(window) + '\n').constData(), stdout);
        std::fflush(stdout);
    }
    return 0;
}

const Qiv::BE::Rule *ruleWithContent(
    const Qiv::FE::RuleTreeModel &model, const QModelIndex &parent, const QByteArray &wanted)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const Qiv::BE::Rule *rule = model.itemFromIndex(index);
        if (content(rule->input(), rule->output()) == wanted)
            return rule;
        if (const Qiv::BE::Rule *found = ruleWithContent(model, index, wanted))
            return found;
    }
    return nullptr;
}

} // namespace

class TestCrashRestore : public QObject
{
    Q_OBJECT

private slots:
    void restoreBringsBackWhatWasOnScreen_data();
    void restoreBringsBackWhatWasOnScreen();
};

void TestCrashRestore::restoreBringsBackWhatWasOnScreen_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("killAfter");
    QTest::addColumn<int>("killDelayMs");
    // Random on each run; the row's name says how to repeat it.
    for (int run = 0; run < 3; ++run) {
        const quint32 seed = QRandomGenerator::global()->generate();
        const int killAfter = QRandomGenerator::global()->bounded(1, EditSteps + 1);
        const int delay = QRandomGenerator::global()->bounded(MaxKillDelayMs);
        QTest::addRow("seed %u, killed %d ms after copy %d", seed, delay, killAfter)
            << seed << killAfter << delay;
    }
}

void TestCrashRestore::restoreBringsBackWhatWasOnScreen()
{
    QFETCH(quint32, seed);
    QFETCH(int, killAfter);
    QFETCH(int, killDelayMs);
    Qiv::Test::TemporaryWorkingDirectory workDir;
    QVERIFY(workDir.isValid());
    Qiv::Test::TemporarySettings settings;
    QVERIFY(settings.isValid());
    // The store's file is <folder>/<organisation>/<application>.conf.
    const QString settingsFolder = QFileInfo(settings.fileName()).dir().absoluteFilePath(
        QStringLiteral(".."));

    QProcess editor;
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(QCoreApplication::applicationFilePath(),
        {QString::fromLatin1(EditorMode), QString::number(seed), settingsFolder});
    QVERIFY(editor.waitForStarted(30000));
    QByteArray onScreen;
    for (int copies = 0; copies < killAfter;) {
        if (!editor.canReadLine()) {
            QVERIFY2(editor.waitForReadyRead(60000), "the editing window stopped reporting");
            continue;
        }
        const QByteArray line = editor.readLine().trimmed();
        if (line.startsWith(CaughtUp)) {
            onScreen = line.mid(CaughtUp.size());
            ++copies;
        }
    }
    QTest::qWait(killDelayMs);
    editor.kill();
    QVERIFY(editor.waitForFinished(30000));
    QCOMPARE(editor.exitStatus(), QProcess::CrashExit);

    ModalAnswerer answerer;
    answerer.pressInNextBox(QMessageBox::Yes);
    MainWindow window;
    QVERIFY(Qiv::Test::showActive(&window));
    QCOMPARE(answerer.seen().size(), 1);
    auto *tree = namedChild<QTreeView>(&window, "categoriesTree");
    const auto *model = static_cast<const Qiv::FE::RuleTreeModel *>(tree->model());
    QVERIFY2(ruleWithContent(*model, QModelIndex(), onScreen), onScreen.constData());
    // And the editors show it again, as they did.
    QCOMPARE(contentOnScreen(window), onScreen);
    // Closing asks whether to save the restored changes.
    answerer.pressInNextBox(QMessageBox::No);
    QVERIFY(window.close());
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], EditorMode) == 0)
        return editUntilKilled(QByteArray(argv[2]).toUInt(), QString::fromLocal8Bit(argv[3]));
    TestCrashRestore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashrestore.moc"
