/*
 * Runs the built chatbot program under different locale settings and checks whether its terminal
 * texts come out in Spanish or in English. Each data row gives locale variables, an optional
 * language chosen in the settings, and the expected result. The test writes the choice into a
 * fresh configuration folder, then starts the program three times through `run`, which returns
 * what the program printed. Each text is looked for in both languages, so that a mixed or empty
 * output fails too.
 */
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int RunTimeoutMs = 30000;
// Removed from the inherited environment before each run, so that the locale of the machine
// running the tests cannot decide a row.
const QStringList LocaleVariables {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

} // namespace

/// The language of the program's terminal texts: --help, with the toolkit's own lines,
/// and the service's messages.
class TestProgramLanguage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row, so a language chosen in one row is gone in the
    // next.
    void init();
    void followsTheSystemUnlessChosen_data();
    void followsTheSystemUnlessChosen();

private:
    /// The standard output and standard error of `chatbot arguments` in the locale
    /// `variables` name.
    QString run(const QStringList &arguments, const QStringList &variables);

    // Serves as both the configuration home and the working directory of the program.
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestProgramLanguage::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
}

QString TestProgramLanguage::run(const QStringList &arguments, const QStringList &variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : LocaleVariables) {
        environment.remove(variable);
    }
    for (const QString &assignment : variables) {
        // Only the first '=' separates: "LANG=es_ES.UTF-8" gives the name LANG and the value
        // es_ES.UTF-8.
        environment.insert(assignment.section('=', 0, 0), assignment.section('=', 1));
    }
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config->path());
    // Without these the program has no display to use, so its texts must come out without one.
    for (const char *display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(display));
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(m_config->path());
    program.start(QStringLiteral(CHATBOT_PROGRAM), arguments);
    // A program that hangs is killed and waited for again; what it had printed until then is still
    // returned and compared.
    if (!program.waitForFinished(RunTimeoutMs)) {
        program.kill();
        program.waitForFinished();
    }
    return QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
}

void TestProgramLanguage::followsTheSystemUnlessChosen_data()
{
    QTest::addColumn<QStringList>("locale");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("spanish");
    QTest::newRow("LANG Spanish") << QStringList {"LANG=es_ES.UTF-8"} << QString() << true;
    QTest::newRow("LANG Argentina") << QStringList {"LANG=es_AR.UTF-8"} << QString() << true;
    QTest::newRow("LANG English") << QStringList {"LANG=en_US.UTF-8"} << QString() << false;
    // A language that is neither of the two falls back to English.
    QTest::newRow("LANG French") << QStringList {"LANG=fr_FR.UTF-8"} << QString() << false;
    QTest::newRow("no locale") << QStringList() << QString() << false;
    QTest::newRow("C") << QStringList {"LC_ALL=C"} << QString() << false;
    QTest::newRow("LC_MESSAGES Spanish")
        << QStringList {"LANG=en_US.UTF-8", "LC_MESSAGES=es_ES.UTF-8"} << QString() << true;
    // These rows fix the precedence: LANGUAGE, then LC_ALL, then LC_MESSAGES, then LANG.
    QTest::newRow("LC_ALL over LANG")
        << QStringList {"LANG=es_ES.UTF-8", "LC_ALL=en_GB.UTF-8"} << QString() << false;
    QTest::newRow("LANGUAGE Spanish first")
        << QStringList {"LANG=en_US.UTF-8", "LANGUAGE=es:en"} << QString() << true;
    QTest::newRow("LANGUAGE English first")
        << QStringList {"LANG=es_ES.UTF-8", "LANGUAGE=en:es"} << QString() << false;
    // A choice in the settings wins over the system, in both directions.
    QTest::newRow("English chosen on a Spanish system")
        << QStringList {"LANG=es_ES.UTF-8"} << QStringLiteral("en") << false;
    QTest::newRow("Spanish chosen on an English system")
        << QStringList {"LANG=en_US.UTF-8"} << QStringLiteral("es") << true;
}

void TestProgramLanguage::followsTheSystemUnlessChosen()
{
    QFETCH(QStringList, locale);
    QFETCH(QString, chosen);
    QFETCH(bool, spanish);
    if (!chosen.isEmpty()) {
        // The inner scope matters: the destructor of `settings` writes the file before the program
        // starts and reads it.
        QSettings settings(
            m_config->filePath(QStringLiteral("Chatbot/Chatbot.conf")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("interface/language"), chosen);
    }

    const QString help = run({QStringLiteral("--help")}, locale);
    // The program's own lines, and the toolkit's.
    QCOMPARE(help.contains(QStringLiteral("Ejecutar el chatbot sin ventana")), spanish);
    // The negated twin catches what the Spanish check alone would miss: empty output in an English
    // row, or both languages at once.
    QCOMPARE(help.contains(QStringLiteral("Run the chatbot without a window")), !spanish);
    QCOMPARE(help.contains(QStringLiteral("Opciones:")), spanish);
    QCOMPARE(help.contains(QStringLiteral("Options:")), !spanish);
    // Lines the toolkit's own catalogue leaves out, which the program's holds.
    QCOMPARE(help.contains(QStringLiteral("Muestra la ayuda sobre las opciones")), spanish);
    QCOMPARE(help.contains(QStringLiteral("Displays help")), !spanish);
    const QString error = run({QStringLiteral("--bogus")}, locale);
    QCOMPARE(error.contains(QStringLiteral("Opción desconocida")), spanish);
    QCOMPARE(error.contains(QStringLiteral("Unknown option")), !spanish);

    // Without a chat account in the settings, the service says so and ends.
    const QString service = run({QStringLiteral("--serve")}, locale);
    QCOMPARE(service.contains(QStringLiteral("No hay cuenta de chat")), spanish);
    QCOMPARE(service.contains(QStringLiteral("No chat account")), !spanish);
}

QTEST_GUILESS_MAIN(TestProgramLanguage)
#include "tst_programlanguage.moc"
