/*
 * Checks how the interface language is picked: from the system's list of languages, from a stored
 * choice, and from the record of the first start. InterfaceLanguage is used through static
 * functions and the choice lives in the settings, so init() renews the settings before every check
 * and every data row. Within a check the order of the calls matters, as each one builds on what
 * the earlier ones stored.
 */
#include "app/interfacelanguage.h"
#include "support/temporarysettings.h"

#include <QSettings>
#include <QTest>

using Qiv::App::InterfaceLanguage;

// Lets a QVariant hold the enumeration, which the data columns and QFETCH need.
Q_DECLARE_METATYPE(InterfaceLanguage::Language)

/// Which language the program speaks: the system's, the user's choice, the first start's.
class TestInterfaceLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void systemLanguage_data();
    void systemLanguage();
    void choiceIsRememberedOverTheSystem_data();
    void choiceIsRememberedOverTheSystem();
    void firstStartIsRecordedOnce();
    void firstStartOfAnEarlierVersionIsSpanish();

private:
    std::unique_ptr<Qiv::Test::TemporarySettings> m_settings;
};

void TestInterfaceLanguage::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Chatbot"));
    QCoreApplication::setApplicationName(QStringLiteral("Chatbot"));
}

void TestInterfaceLanguage::init()
{
    // From the second call on, the new object is built before the assignment destroys the old one,
    // so the two overlap for a moment.
    m_settings = std::make_unique<Qiv::Test::TemporarySettings>();
    QVERIFY(m_settings->isValid());
}

void TestInterfaceLanguage::systemLanguage_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<InterfaceLanguage::Language>("language");
    QTest::newRow("Spain") << QStringList {"es-ES", "es"} << InterfaceLanguage::Spanish;
    QTest::newRow("Argentina") << QStringList {"es-AR"} << InterfaceLanguage::Spanish;
    QTest::newRow("Spanish alone") << QStringList {"es"} << InterfaceLanguage::Spanish;
    QTest::newRow("underscore form") << QStringList {"es_MX"} << InterfaceLanguage::Spanish;
    QTest::newRow("English") << QStringList {"en-GB", "en"} << InterfaceLanguage::English;
    QTest::newRow("French: English") << QStringList {"fr-FR"} << InterfaceLanguage::English;
    // The first entry decides; Spanish further down the list does not count.
    QTest::newRow("English first, Spanish second")
        << QStringList {"en-US", "es-ES"} << InterfaceLanguage::English;
    QTest::newRow("Estonian is no Spanish") << QStringList {"et-EE"} << InterfaceLanguage::English;
    QTest::newRow("C locale") << QStringList {"C"} << InterfaceLanguage::English;
    // An empty list is valid input and gives English, as a language the program does not speak
    // does.
    QTest::newRow("none") << QStringList() << InterfaceLanguage::English;
}

void TestInterfaceLanguage::systemLanguage()
{
    QFETCH(QStringList, uiLanguages);
    // QTEST compares with the row's language column directly, so no QFETCH is needed for it.
    QTEST(InterfaceLanguage::ofLocale(uiLanguages), "language");
}

void TestInterfaceLanguage::choiceIsRememberedOverTheSystem_data()
{
    QTest::addColumn<InterfaceLanguage::Language>("language");
    QTest::newRow("Spanish") << InterfaceLanguage::Spanish;
    QTest::newRow("English") << InterfaceLanguage::English;
}

void TestInterfaceLanguage::choiceIsRememberedOverTheSystem()
{
    QFETCH(InterfaceLanguage::Language, language);
    QCOMPARE(InterfaceLanguage::chosen(), InterfaceLanguage::system());
    InterfaceLanguage::choose(language);
    QCOMPARE(InterfaceLanguage::chosen(), language);
    // Written past choose() to imitate a damaged setting: an unknown name must lead back to the
    // system's language, not to the earlier choice.
    QSettings().setValue(QStringLiteral("interface/language"), QStringLiteral("klingon"));
    QCOMPARE(InterfaceLanguage::chosen(), InterfaceLanguage::system());
}

void TestInterfaceLanguage::firstStartIsRecordedOnce()
{
    const InterfaceLanguage::Language first = InterfaceLanguage::chosen();
    // The opposite of the current language, whichever the system has, so a second
    // recordFirstStart() that overwrote the first would be noticed.
    const InterfaceLanguage::Language other = first == InterfaceLanguage::Spanish
        ? InterfaceLanguage::English
        : InterfaceLanguage::Spanish;
    InterfaceLanguage::recordFirstStart();
    QCOMPARE(InterfaceLanguage::firstStart(), first);
    InterfaceLanguage::choose(other);
    InterfaceLanguage::recordFirstStart();
    QCOMPARE(InterfaceLanguage::firstStart(), first);
}

void TestInterfaceLanguage::firstStartOfAnEarlierVersionIsSpanish()
{
    InterfaceLanguage::choose(InterfaceLanguage::English);
    // Nothing was recorded here, and the answer must be Spanish and not the English just chosen.
    QCOMPARE(InterfaceLanguage::firstStart(), InterfaceLanguage::Spanish);
}

QTEST_GUILESS_MAIN(TestInterfaceLanguage)
#include "tst_interfacelanguage.moc"
