#include "front-end/languagemenu.h"
#include "support/modalanswerer.h"
#include "support/temporarysettings.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using Qiv::App::InterfaceLanguage;

Q_DECLARE_METATYPE(InterfaceLanguage::Language)

/// View > Language: the choice is remembered, and a note in the language chosen says
/// when it shows.
class TestLanguageMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuStandsBeforeHelpWithTheChoiceChecked();
    void choosingIsRememberedAndNoted_data();
    void choosingIsRememberedAndNoted();

private:
    QAction *languageAction(const QString &code) const;

    std::unique_ptr<Qiv::Test::TemporarySettings> m_settings;
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<ModalAnswerer> m_answerer;
    QMenu *m_help = nullptr;
};

void TestLanguageMenu::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Chatbot"));
    QCoreApplication::setApplicationName(QStringLiteral("Chatbot"));
}

void TestLanguageMenu::init()
{
    m_settings = std::make_unique<Qiv::Test::TemporarySettings>();
    m_window = std::make_unique<QMainWindow>();
    m_help = m_window->menuBar()->addMenu(QStringLiteral("Help"));
    m_answerer = std::make_unique<ModalAnswerer>();
}

void TestLanguageMenu::cleanup()
{
    m_answerer.reset();
    m_window.reset();
    m_settings.reset();
}

QAction *TestLanguageMenu::languageAction(const QString &code) const
{
    return m_window->findChild<QAction *>(QStringLiteral("actionLanguage_") + code);
}

void TestLanguageMenu::menuStandsBeforeHelpWithTheChoiceChecked()
{
    InterfaceLanguage::choose(InterfaceLanguage::Spanish);
    Qiv::FE::LanguageMenu languages(InterfaceLanguage::Spanish, m_help, m_window.get());
    const QList<QAction *> menus = m_window->menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus.at(0), languages.menu()->menuAction());
    QCOMPARE(menus.at(1), m_help->menuAction());
    QVERIFY(languageAction("es")->isChecked());
    QVERIFY(!languageAction("en")->isChecked());
    QCOMPARE(languageAction("en")->text(), QStringLiteral("English"));
    QCOMPARE(languageAction("es")->text(), QStringLiteral("Español"));
}

void TestLanguageMenu::choosingIsRememberedAndNoted_data()
{
    QTest::addColumn<InterfaceLanguage::Language>("inUse");
    QTest::addColumn<InterfaceLanguage::Language>("remembered");
    QTest::addColumn<QString>("code");
    QTest::addColumn<InterfaceLanguage::Language>("chosen");
    QTest::addColumn<QString>("note");
    QTest::newRow("English to Spanish")
        << InterfaceLanguage::English << InterfaceLanguage::English << "es"
        << InterfaceLanguage::Spanish
        << QStringLiteral("La ventana estará en español a partir del próximo inicio de Chatbot.");
    QTest::newRow("Spanish to English")
        << InterfaceLanguage::Spanish << InterfaceLanguage::Spanish << "en"
        << InterfaceLanguage::English
        << QStringLiteral("The window will be in English from the next start of Chatbot on.");
    QTest::newRow("back to the language in use: no note")
        << InterfaceLanguage::English << InterfaceLanguage::Spanish << "en"
        << InterfaceLanguage::English << QString();
}

void TestLanguageMenu::choosingIsRememberedAndNoted()
{
    QFETCH(InterfaceLanguage::Language, inUse);
    QFETCH(InterfaceLanguage::Language, remembered);
    QFETCH(QString, code);
    QFETCH(QString, note);
    InterfaceLanguage::choose(remembered);
    Qiv::FE::LanguageMenu languages(inUse, m_help, m_window.get());
    if (!note.isEmpty()) {
        m_answerer->pressInNextBox(QMessageBox::Ok);
    }
    languageAction(code)->trigger();
    QTEST(InterfaceLanguage::chosen(), "chosen");
    QVERIFY(languageAction(code)->isChecked());
    if (note.isEmpty()) {
        QVERIFY(m_answerer->seen().isEmpty());
        return;
    }
    QCOMPARE(m_answerer->pendingAnswers(), 0);
    QCOMPARE(m_answerer->seen().size(), 1);
    QCOMPARE(m_answerer->seen().first().text, note);
}

QTEST_MAIN(TestLanguageMenu)
#include "tst_languagemenu.moc"
