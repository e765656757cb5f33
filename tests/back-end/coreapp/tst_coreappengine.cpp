#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "back-end/coreapp.h"
#include "nlp-engine/defaultsanitizer.h"
#include "back-end/rule/rule.h"
#include "support/temporaryworkingdirectory.h"

#include <QDir>
#include <QtTest>

using Qiv::BE::CoreApp;

class TestCoreAppEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtInRulesAnswerThroughTheAimlEngine_data();
    void builtInRulesAnswerThroughTheAimlEngine();

private:
    Qiv::Test::TemporaryWorkingDirectory m_workDir;
};

void TestCoreAppEngine::initTestCase()
{
    QVERIFY(m_workDir.isValid());
}

void TestCoreAppEngine::builtInRulesAnswerThroughTheAimlEngine_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("ruleOutput");
    QTest::addColumn<int>("inputIndex");

    QTest::newRow("accents and marks") << QString::fromUtf8("¿Cómo te llamas?")
                                       << QStringLiteral("Ebrimo") << QStringLiteral("Ebrimo") << 1;
    QTest::newRow("rule input ending in a mark")
        << QStringLiteral("cual es tu nombre") << QStringLiteral("Ebrimo")
        << QStringLiteral("Ebrimo") << 0;
    QTest::newRow("wildcard") << QString::fromUtf8("Hola, ¿qué tal?") << QStringLiteral("Hola!")
                              << QStringLiteral("Hola!") << 3;
}

void TestCoreAppEngine::builtInRulesAnswerThroughTheAimlEngine()
{
    QFETCH(QString, input);
    QFETCH(QString, answer);
    QFETCH(QString, ruleOutput);
    QFETCH(int, inputIndex);

    CoreApp app(new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer));
    QVERIFY(app.load(QStringLiteral("rules.dat")));

    CoreApp::MatchList matches;
    QCOMPARE(app.getResponse(input, matches), answer);
    QCOMPARE(matches.size(), 1);
    QVERIFY(matches.first().first);
    QCOMPARE(matches.first().first->output(), QStringList {ruleOutput});
    QCOMPARE(matches.first().second, inputIndex);
}

QTEST_GUILESS_MAIN(TestCoreAppEngine)
#include "tst_coreappengine.moc"
