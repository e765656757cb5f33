#include "back-end/botproperties.h"
#include "back-end/coreapp.h"
#include "back-end/defaultvirtualuser.h"
#include "back-end/knowledgesetloader.h"
#include "back-end/rule/rule.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"
#include "support/temporaryworkingdirectory.h"

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

using Qiv::BE::CoreApp;
using Qiv::BE::Rule;

namespace {

const QString KnowledgeFolder = QStringLiteral(AIML_FIXTURES "/knowledge");

/// The built-in rules plus one rule whose answer names the bot.
std::unique_ptr<CoreApp> newApp(Qiv::Nlp::Engine **engine = nullptr)
{
    auto *aimlEngine = new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer);
    if (engine)
        *engine = aimlEngine;
    std::unique_ptr<CoreApp> app(new CoreApp(aimlEngine));
    app->load(QStringLiteral("missing.dat"));
    app->rootRule()->child(0)->appendChild(new Rule(QStringLiteral(""),
        {QStringLiteral("Quien eres")}, {QStringLiteral("Soy <bot name=\"name\"/>")}));
    app->refreshNlpEngine();
    return app;
}

bool loadKnowledge(CoreApp &app, const QStringList &paths)
{
    QSignalSpy loaded(&app, &CoreApp::knowledgeSetLoaded);
    app.loadKnowledgeSet(paths);
    return loaded.wait(10000) && !app.isLoadingKnowledgeSet();
}

} // namespace

class TestKnowledgeSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersBehindTheRules_data();
    void answersBehindTheRules();
    void loadsFoldersAndNamesFailedFiles();
    void teachingKeepsTheKnowledgeSet();
    void knowledgeSetKeepsEachPersonsVariables();
    void botPropertiesAreSavedInTheSettings();
    void pathsAreKeptOnlyOnceLoaded();

private:
    Qiv::Test::TemporaryWorkingDirectory m_workDir;
};

void TestKnowledgeSet::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_workDir.path());
}

void TestKnowledgeSet::answersBehindTheRules_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ruleAnswered");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("rule first") << QStringLiteral("Hola") << QStringLiteral("Hola!") << true
                                << QString();
    QTest::newRow("bot property in a rule") << QStringLiteral("quien eres")
                                            << QStringLiteral("Soy Ebrimo") << true << QString();
    QTest::newRow("knowledge, bot property in a template")
        << QStringLiteral("What is your name?") << QStringLiteral("My name is Ebrimo.") << false
        << QStringLiteral("WHAT IS YOUR NAME");
    QTest::newRow("knowledge srai names the matched pattern")
        << QStringLiteral("who are you") << QStringLiteral("My name is Ebrimo.") << false
        << QStringLiteral("WHO ARE YOU");
    QTest::newRow("bot property in a pattern")
        << QStringLiteral("are you Ebrimo") << QStringLiteral("Yes, that is me.") << false
        << QStringLiteral("ARE YOU EBRIMO");
    QTest::newRow("evasive") << QStringLiteral("xyzzy") << QString() << false << QString();
}

void TestKnowledgeSet::answersBehindTheRules()
{
    QFETCH(QString, input);
    QFETCH(QString, answer);
    QFETCH(bool, ruleAnswered);
    QFETCH(QString, pattern);

    std::unique_ptr<CoreApp> app = newApp();
    app->setBotProperties({{QStringLiteral("name"), QStringLiteral("Ebrimo")}});
    QVERIFY(loadKnowledge(*app, {KnowledgeFolder}));

    CoreApp::MatchList matches;
    CoreApp::Explanation explanation;
    const QString response = app->getResponse(input, matches, explanation);
    QCOMPARE(matches.size(), ruleAnswered ? 1 : 0);
    QCOMPARE(explanation.knowledgePattern, pattern);
    if (answer.isEmpty()) {
        const Rule *evasives = app->rootRule()->children().last();
        QVERIFY(evasives->output().contains(response));
    } else {
        QCOMPARE(response, answer);
    }
}

void TestKnowledgeSet::loadsFoldersAndNamesFailedFiles()
{
    const auto set = Qiv::Nlp::KnowledgeSet::load({KnowledgeFolder}, {});
    QCOMPARE(set->fileCount(), 2);
    QCOMPARE(set->categoryCount(), 4);
    QCOMPARE(set->failedFiles(), QStringList {KnowledgeFolder + QStringLiteral("/more/broken.aiml")});
}

void TestKnowledgeSet::teachingKeepsTheKnowledgeSet()
{
    std::unique_ptr<CoreApp> app = newApp();
    QVERIFY(loadKnowledge(*app, {KnowledgeFolder + QStringLiteral("/basic.aiml")}));
    const auto loaded = app->knowledgeSet();
    QSignalSpy reloaded(app.get(), &CoreApp::knowledgeSetLoaded);

    // The user's new rule takes the input over from the knowledge set.
    app->rootRule()->child(0)->appendChild(new Rule(QStringLiteral(""),
        {QStringLiteral("What is your name")}, {QStringLiteral("Ebrimo")}));
    app->refreshNlpEngine();
    CoreApp::MatchList matches;
    QCOMPARE(app->getResponse(QStringLiteral("what is your name"), matches), QStringLiteral("Ebrimo"));
    CoreApp::Explanation explanation;
    QCOMPARE(app->getResponse(QStringLiteral("who are you"), matches, explanation),
        QStringLiteral("My name is ."));
    QCOMPARE(explanation.knowledgePattern, QStringLiteral("WHO ARE YOU"));
    QCOMPARE(app->knowledgeSet(), loaded);
    QCOMPARE(reloaded.count(), 0);

    QVERIFY(loadKnowledge(*app, {}));
    QCOMPARE(app->knowledgeSet()->categoryCount(), 0);
    QVERIFY(app->getResponse(QStringLiteral("who are you"), matches, explanation)
        != QStringLiteral("My name is ."));
    QVERIFY(explanation.knowledgePattern.isNull());
}

void TestKnowledgeSet::knowledgeSetKeepsEachPersonsVariables()
{
    const QString fileName = m_workDir.path() + QStringLiteral("/names.aiml");
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<aiml version=\"1.0.1\">"
               "<category><pattern>MY NAME IS *</pattern>"
               "<template>Hi <set name=\"name\"><star/></set></template></category>"
               "<category><pattern>WHAT IS MY NAME</pattern>"
               "<template>You are <get name=\"name\"/></template></category></aiml>");
    file.close();
    Qiv::Nlp::Engine *engine = nullptr;
    std::unique_ptr<CoreApp> app = newApp(&engine);
    QVERIFY(loadKnowledge(*app, {fileName}));
    Qiv::BE::DefaultVirtualUser chat(engine);
    chat.setEvasives({QStringLiteral("?")});
    Qiv::CA::ContactInfo alice;
    alice.username = QStringLiteral("alice@example.org");
    Qiv::CA::ContactInfo bob;
    bob.username = QStringLiteral("bob@example.org");

    QCOMPARE(chat.getResponse(QStringLiteral("my name is Alice"), alice), QStringLiteral("Hi Alice"));
    QCOMPARE(chat.getResponse(QStringLiteral("what is my name"), bob), QStringLiteral("You are"));
    CoreApp::MatchList matches;
    QCOMPARE(app->getResponse(QStringLiteral("what is my name"), matches), QStringLiteral("You are"));
    QCOMPARE(app->getResponse(QStringLiteral("my name is Tester"), matches), QStringLiteral("Hi Tester"));
    QCOMPARE(chat.getResponse(QStringLiteral("what is my name"), alice), QStringLiteral("You are Alice"));
    QCOMPARE(chat.getResponse(QStringLiteral("what is my name"), bob), QStringLiteral("You are"));
    app->forgetTestConversation();
    QCOMPARE(app->getResponse(QStringLiteral("what is my name"), matches), QStringLiteral("You are"));
}

void TestKnowledgeSet::botPropertiesAreSavedInTheSettings()
{
    const QMap<QString, QString> properties = {{QStringLiteral("name"), QStringLiteral("Ebrimo")},
        {QStringLiteral("favoritecolor"), QStringLiteral("verde")}};
    Qiv::BE::BotProperties::save(properties);
    QCOMPARE(QSettings().value(QStringLiteral("bot/name")).toString(), QStringLiteral("Ebrimo"));
    QCOMPARE(Qiv::BE::BotProperties::load(), properties);
    Qiv::BE::BotProperties::save({{QStringLiteral("name"), QStringLiteral("Otro")}});
    QCOMPARE(Qiv::BE::BotProperties::load().size(), 1);
}

void TestKnowledgeSet::pathsAreKeptOnlyOnceLoaded()
{
    using Qiv::BE::KnowledgeSetLoader;
    const QStringList earlier {KnowledgeFolder + QStringLiteral("/basic.aiml")};
    QSettings().setValue(QStringLiteral("knowledge/paths"), earlier);
    std::unique_ptr<CoreApp> app = newApp();
    const QString gone = m_workDir.filePath(QStringLiteral("gone.aiml"));
    const QString pipe = m_workDir.filePath(QStringLiteral("pipe.aiml"));
    QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);

    QSignalSpy loaded(app.get(), &CoreApp::knowledgeSetLoaded);
    app->loadKnowledgeSet({KnowledgeFolder, gone, pipe});
    // A set that never finished loading must not be what the next start loads.
    QCOMPARE(KnowledgeSetLoader::savedPaths(), earlier);
    QVERIFY(loaded.wait(10000));
    QCOMPARE(app->knowledgeSet()->failedFiles(),
        (QStringList {KnowledgeFolder + QStringLiteral("/more/broken.aiml"), gone, pipe}));
    // The files that failed are left out; the folder stays, with its good files.
    QCOMPARE(KnowledgeSetLoader::savedPaths(), QStringList {KnowledgeFolder});
    QFile::remove(pipe);
}

QTEST_GUILESS_MAIN(TestKnowledgeSet)
#include "tst_knowledgeset.moc"
