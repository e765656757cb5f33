/*
 * Opens a real main window and checks that it can be used without mouse or sight: one test walks
 * the accessibility tree for focusable nodes with a blank name, the other presses Tab and notes
 * which widgets get the focus. Both collect what fails as text, so one run reports it together.
 * Before destroying the window, each test queues the answer to the message box that may open on
 * the way out.
 */
#include "front-end/mainwindow.h"
#include "support/modalanswerer.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"
#include "support/windowtesting.h"

#include <QAccessible>
#include <QApplication>
#include <QSet>
#include <QTest>
#include <QTranslator>
#include <QWidget>

using Qiv::FE::MainWindow;

namespace {

/// A line for every focusable control under `node` that a screen reader could not
/// name: its role and its object's name.
void collectUnnamed(QAccessibleInterface *node, QStringList &unnamed, int depth = 0)
{
    // The limit of 64 levels ends the recursion even if an interface turns up among its own
    // descendants.
    if (!node || depth > 64) {
        return;
    }
    const auto *widget = qobject_cast<const QWidget *>(node->object());
    // A node that is no widget, such as an item of a view, gives null here and goes on to the name
    // check. Returning leaves out the whole subtree of a hidden widget.
    if (widget && widget->isHidden()) {
        return; // hidden on purpose, as a hint is until it applies: nothing to reach
    }
    const QAccessible::State state = node->state();
    if (state.focusable && node->text(QAccessible::Name).trimmed().isEmpty()) {
        const QObject *object = node->object();
        unnamed << QStringLiteral("%1 %2 (%3)")
                       .arg(int(node->role()))
                       .arg(object ? object->objectName() : QString())
                       .arg(object ? QString::fromLatin1(object->metaObject()->className())
                                   : QString());
    }
    for (int i = 0; i < node->childCount(); ++i) {
        collectUnnamed(node->child(i), unnamed, depth + 1);
    }
}

} // namespace

/// What a screen reader finds in the window: a name on every control it can reach.
class TestMainWindowAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyFocusableControlHasAName_data();
    void everyFocusableControlHasAName();
    void tabReachesEveryControlShown();

private:
    Qiv::Test::TemporarySettings m_settings;
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<ModalAnswerer> m_answerer;
    // Outlives the single test, so cleanup() has to take it out of the application again, or the
    // rows and tests that follow would run in Spanish.
    QTranslator m_translator;
};

void TestMainWindowAccessibility::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    m_settings.clear();
    m_answerer = std::make_unique<ModalAnswerer>();
}

void TestMainWindowAccessibility::cleanup()
{
    QApplication::removeTranslator(&m_translator);
    m_answerer.reset();
    m_workDir.reset();
}

void TestMainWindowAccessibility::everyFocusableControlHasAName_data()
{
    QTest::addColumn<bool>("spanish");
    QTest::newRow("English") << false;
    QTest::newRow("Spanish") << true;
}

void TestMainWindowAccessibility::everyFocusableControlHasAName()
{
    QFETCH(bool, spanish);
    // Installed before the window is built, so that texts translated in its constructor already
    // come out in Spanish.
    if (spanish) {
        QVERIFY(m_translator.load(QStringLiteral(":/strings/strings_es")));
        QApplication::installTranslator(&m_translator);
    }
    QAccessible::setActive(true);
    auto window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window.get()), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));

    m_answerer->pressInNextBox(QMessageBox::No);
    window.reset();
}

void TestMainWindowAccessibility::tabReachesEveryControlShown()
{
    auto window = std::make_unique<MainWindow>();
    QVERIFY(Qiv::Test::showActive(window.get()));
    QSet<QWidget *> expected;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // A widget with a focus proxy hands the focus on and would not be seen as the focus widget
        // itself.
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
            && !widget->focusProxy()) {
            expected.insert(widget);
        }
    }
    QSet<QWidget *> reached;
    // The bound ends the loop when a widget cannot be reached: 10 expected widgets allow 48
    // presses. Focus on a widget outside the expected set keeps the two sets unequal, so the loop
    // then runs to its bound; the verdict rests on the difference below.
    for (int i = 0; i < 4 * expected.size() + 8 && reached != expected; ++i) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        reached.insert(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QStringList missed;
    for (QWidget *widget : expected - reached) {
        missed << widget->objectName() + QStringLiteral(" (")
                + QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(')');
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QLatin1Char('\n'))));
    m_answerer->pressInNextBox(QMessageBox::No);
    window.reset();
}

QTEST_MAIN(TestMainWindowAccessibility)
#include "tst_mainwindowaccessibility.moc"
