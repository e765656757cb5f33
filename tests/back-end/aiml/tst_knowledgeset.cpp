/*
 * Checks how a knowledge set answers behind the user's own rules: a rule is tried first, then the
 * set, and an evasive reply is given when neither has an answer. Most tests build an app with
 * newApp(), load AIML into it with loadKnowledge(), which waits for the loaded signal, and then
 * read the reply together with the explanation of where it came from. Others call
 * KnowledgeSet::load() directly, which returns the finished set without an app. The tests share
 * one temporary folder, which also holds the settings, so what one leaves there is still present
 * for the next.
 */
#include "back-end/botknowledge.h"
#include "back-end/botproperties.h"
#include "back-end/coreapp.h"
#include "back-end/defaultvirtualuser.h"
#include "back-end/knowledgesetloader.h"
#include "back-end/rule/rule.h"
#include "back-end/workingfiles.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/aimlparser/conversationmemory.h"
#include "nlp-engine/defaultsanitizer.h"
#include "support/hostileaimlfiles.h"
#include "support/temporaryworkingdirectory.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

using Qiv::BE::CoreApp;
using Qiv::BE::Rule;

namespace {

// AIML_FIXTURES is a string literal defined by the build, joined to the rest at compile time.
const QString KnowledgeFolder = QStringLiteral(AIML_FIXTURES "/knowledge");
/// Catch-all categories, one under a that, beside ordinary ones.
const QString CatchAllFile = QStringLiteral(AIML_FIXTURES "/catchall.aiml");
// Stands in the tables for whichever evasive reply the app picks, since the rows cannot know which
// one it will be.
const QString Evasive = QStringLiteral("<evasive>");

// The environment variable wins over the folder set at build time; when it is set but empty it
// counts as unset.
QString aliceFolder()
{
    const QString named = qEnvironmentVariable("CHATBOT_ALICE_DIR");
    return named.isEmpty() ? QStringLiteral(ALICE_FOLDER) : named;
}

/// `answer`, or Evasive when it is one of the evasive replies of `app`.
QString evasiveOrAnswer(const CoreApp &app, const QString &answer)
{
    // Relies on the evasives being the last child of the root rule, so a test must not append
    // rules directly to the root.
    const Rule *evasives = app.rootRule()->children().last();
    return evasives->output().contains(answer) ? Evasive : answer;
}

/// The built-in rules plus one rule whose answer names the bot.
std::unique_ptr<CoreApp> newApp(Qiv::Nlp::Engine **engine = nullptr)
{
    // The caller can ask for the engine in order to hand it to a DefaultVirtualUser, so that
    // contacts and the test chat are answered by one and the same engine.
    auto *aimlEngine = new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer);
    if (engine)
        *engine = aimlEngine;
    std::unique_ptr<CoreApp> app(new CoreApp(aimlEngine));
    // The tests write no file of this name, which is what leaves the app with its built-in rules.
    app->load(QStringLiteral("missing.dat"));
    // Added inside the first child and not to the root, so that the evasives stay the root's last
    // child.
    app->rootRule()->child(0)->appendChild(new Rule(QStringLiteral(""),
        {QStringLiteral("Quien eres")}, {QStringLiteral("Soy <bot name=\"name\"/>")}));
    // Rules changed in the tree are handed to the engine by this call; the tests make it after
    // each change and before asking for an answer.
    app->refreshNlpEngine();
    return app;
}

// Loads `paths` and returns true once the app has announced the set and is no longer loading;
// false after ten seconds without a signal.
bool loadKnowledge(CoreApp &app, const QStringList &paths)
{
    // The spy has to exist before the load starts. Its wait() runs the event loop and counts only
    // a signal that arrives after the wait begins, so the load must report through the event loop,
    // even for an empty list of paths.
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
    void botPropertiesAreSavedInTheFolder();
    void catchAllsAnswerOnlyWhenChosen_data();
    void catchAllsAnswerOnlyWhenChosen();
    void testChatAnswersAsAContactIsAnswered_data();
    void testChatAnswersAsAContactIsAnswered();
    void aliceNeverTalksOverTheEvasives_data();
    void aliceNeverTalksOverTheEvasives();
    void pathsAreKeptOnlyOnceLoaded();
    void setsOfTheWorkingFolderAnswer();

private:
    // One folder for the whole class, unlike a fresh one per test: QTest runs the slots in the
    // order declared, and files stay until a test removes them.
    Qiv::Test::TemporaryWorkingDirectory m_workDir;
};

// Runs once before the other tests and sends settings to the temporary folder, so that saved paths
// do not end up in the settings of whoever runs the tests. The path is set for the INI format,
// hence that format is made the default for a plain QSettings().
void TestKnowledgeSet::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_workDir.path());
}

// An empty answer means that any evasive will do, and a null pattern that the knowledge set did
// not answer.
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
    // The template passes the question on to another pattern, yet the explanation gives the
    // pattern the user's own words matched, not the one that supplied the text.
    QTest::newRow("knowledge srai names the matched pattern")
        << QStringLiteral("who are you") << QStringLiteral("My name is Ebrimo.") << false
        << QStringLiteral("WHO ARE YOU");
    // The property's value takes its place in the pattern in capitals, as "ARE YOU EBRIMO", and
    // matches the input whatever its case.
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
    // The matches list rules only, so it is empty both for an answer of the knowledge set and for
    // an evasive. The pattern in the explanation tells those two apart.
    QCOMPARE(matches.size(), ruleAnswered ? 1 : 0);
    QCOMPARE(explanation.knowledgePattern, pattern);
    if (answer.isEmpty()) {
        const Rule *evasives = app->rootRule()->children().last();
        QVERIFY(evasives->output().contains(response));
    } else {
        QCOMPARE(response, answer);
    }
}

// The broken file sits in a subfolder, so this also shows that folders are read to their depths.
// It is named with its full path and is not among the two files counted as loaded.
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
    // Kept to compare with the app's set after the teaching: the same set must still be in place,
    // not an equal one loaded again.
    const auto loaded = app->knowledgeSet();
    // Created after the first load, so any signal it counts comes from a reload.
    QSignalSpy reloaded(app.get(), &CoreApp::knowledgeSetLoaded);

    // The user's new rule takes the input over from the knowledge set.
    app->rootRule()->child(0)->appendChild(new Rule(QStringLiteral(""),
        {QStringLiteral("What is your name")}, {QStringLiteral("Ebrimo")}));
    app->refreshNlpEngine();
    CoreApp::MatchList matches;
    QCOMPARE(app->getResponse(QStringLiteral("what is your name"), matches), QStringLiteral("Ebrimo"));
    CoreApp::Explanation explanation;
    // This app was given no bot name, so the property in the template yields nothing and leaves
    // the space before the full stop.
    QCOMPARE(app->getResponse(QStringLiteral("who are you"), matches, explanation),
        QStringLiteral("My name is ."));
    QCOMPARE(explanation.knowledgePattern, QStringLiteral("WHO ARE YOU"));
    QCOMPARE(app->knowledgeSet(), loaded);
    QCOMPARE(reloaded.count(), 0);

    // An empty list of paths replaces the set with one of no categories; it is still a set, and
    // the signal still arrives.
    QVERIFY(loadKnowledge(*app, {}));
    QCOMPARE(app->knowledgeSet()->categoryCount(), 0);
    QVERIFY(app->getResponse(QStringLiteral("who are you"), matches, explanation)
        != QStringLiteral("My name is ."));
    // The same explanation held "WHO ARE YOU" from the earlier question, so getResponse() has to
    // clear it when the set gives no answer.
    QVERIFY(explanation.knowledgePattern.isNull());
}

// Three conversations go through one engine and one set: two contacts and the test chat. A name
// told in one must not show up in another, so the questions are interleaved with the names.
void TestKnowledgeSet::knowledgeSetKeepsEachPersonsVariables()
{
    const QString fileName = m_workDir.path() + QStringLiteral("/names.aiml");
    QVERIFY(Qiv::Test::HostileAimlFiles::write(fileName,
        "<aiml version=\"1.0.1\">"
        "<category><pattern>MY NAME IS *</pattern>"
        "<template>Hi <set name=\"name\"><star/></set></template></category>"
        "<category><pattern>WHAT IS MY NAME</pattern>"
        "<template>You are <get name=\"name\"/></template></category></aiml>"));
    Qiv::Nlp::Engine *engine = nullptr;
    std::unique_ptr<CoreApp> app = newApp(&engine);
    QVERIFY(loadKnowledge(*app, {fileName}));
    Qiv::BE::DefaultVirtualUser chat(engine);
    // A reply that none of the expected answers equals, so an evasive cannot pass for an answer of
    // the set.
    chat.setEvasives({QStringLiteral("?")});
    Qiv::CA::ContactInfo alice;
    alice.username = QStringLiteral("alice@example.org");
    Qiv::CA::ContactInfo bob;
    bob.username = QStringLiteral("bob@example.org");

    QCOMPARE(chat.getResponse(QStringLiteral("my name is Alice"), alice), QStringLiteral("Hi Alice"));
    // Bob has told no name: the variable is empty and the space left at the end is trimmed, giving
    // "You are".
    QCOMPARE(chat.getResponse(QStringLiteral("what is my name"), bob), QStringLiteral("You are"));
    CoreApp::MatchList matches;
    QCOMPARE(app->getResponse(QStringLiteral("what is my name"), matches), QStringLiteral("You are"));
    QCOMPARE(app->getResponse(QStringLiteral("my name is Tester"), matches), QStringLiteral("Hi Tester"));
    // Asked after the test chat has stored "Tester", so a variable shared between the
    // conversations would show here.
    QCOMPARE(chat.getResponse(QStringLiteral("what is my name"), alice), QStringLiteral("You are Alice"));
    QCOMPARE(chat.getResponse(QStringLiteral("what is my name"), bob), QStringLiteral("You are"));
    // Forgetting the test conversation drops its variables too, so "Tester" is gone from the next
    // answer.
    app->forgetTestConversation();
    QCOMPARE(app->getResponse(QStringLiteral("what is my name"), matches), QStringLiteral("You are"));
}

void TestKnowledgeSet::botPropertiesAreSavedInTheFolder()
{
    const QMap<QString, QString> properties = {{QStringLiteral("name"), QStringLiteral("Ebrimo")},
        {QStringLiteral("favoritecolor"), QStringLiteral("verde")}};
    QVERIFY(Qiv::BE::BotProperties::save(properties));
    QVERIFY(QFile::exists(Qiv::BE::WorkingFiles::BotPropertiesName));
    // The properties belong to the working folder and must not be written to the settings as well.
    QVERIFY(!QSettings().contains(QStringLiteral("bot/name")));
    QCOMPARE(Qiv::BE::BotProperties::load(), properties);
    // Saving replaces the whole file: of the two properties saved before, favoritecolor is gone
    // and one is left.
    QVERIFY(Qiv::BE::BotProperties::save({{QStringLiteral("name"), QStringLiteral("Otro")}}));
    QCOMPARE(Qiv::BE::BotProperties::load().size(), 1);
    // Removed because the folder is shared and later tests should not find a bot name in it.
    QVERIFY(QFile::remove(Qiv::BE::WorkingFiles::BotPropertiesName));
}

// The same input is answered with catch-alls held back (asItComes) and allowed (chosen). A null
// string means that the set gives no answer.
void TestKnowledgeSet::catchAllsAnswerOnlyWhenChosen_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("asItComes");
    QTest::addColumn<QString>("chosen");
    // In AIML the wildcard _ ranks before a word, so "_ *" takes "hello there" whenever it is
    // allowed. Held back, it lets the more specific "HELLO *" answer.
    QTest::newRow("word after a catch-all of two wildcards") << "hello there"
                                                             << "hello star"
                                                             << "two wildcards";
    QTest::newRow("word at the end") << "you are a bot"
                                     << "star bot"
                                     << "two wildcards";
    QTest::newRow("only catch-alls match") << "nothing here" << QString() << "two wildcards";
    // Each wildcard needs at least one word, so "_ *" cannot match a single word and the plain "*"
    // answers.
    QTest::newRow("one word") << "word" << QString() << "catch-all";
    // Catch-alls are held back for the user's input, not for what a template passes on. As it
    // comes, "ask me" matches "ASK *", whose srai asks "XYZZY me", and "_ *" answers that. When
    // chosen, "_ *" takes "ask me" directly, with the same text.
    QTest::newRow("a catch-all within a srai") << "ask me"
                                               << "two wildcards"
                                               << "two wildcards";
}

void TestKnowledgeSet::catchAllsAnswerOnlyWhenChosen()
{
    QFETCH(QString, input);
    const QString fileName = m_workDir.path() + QStringLiteral("/wildcards.aiml");
    QVERIFY(Qiv::Test::HostileAimlFiles::write(fileName,
        "<aiml version=\"1.0.1\">"
        "<category><pattern>*</pattern><template>catch-all</template></category>"
        "<category><pattern>_ *</pattern><template>two wildcards</template></category>"
        "<category><pattern>HELLO *</pattern><template>hello star</template></category>"
        "<category><pattern>* BOT</pattern><template>star bot</template></category>"
        "<category><pattern>ASK *</pattern><template><srai>XYZZY <star/></srai>"
        "</template></category></aiml>"));
    const auto set = Qiv::Nlp::KnowledgeSet::load({fileName}, {});
    Qiv::Aiml::ConversationMemory memory;
    QTEST(set->answer(input, memory), "asItComes");
    // The choice applies to a set already loaded, without loading it again, and the third check
    // shows it can be undone.
    set->setAnswersCatchAll(true);
    QTEST(set->answer(input, memory), "chosen");
    set->setAnswersCatchAll(false);
    QTEST(set->answer(input, memory), "asItComes");
}

// Each row: the inputs said in turn, and what the last one gets.
void TestKnowledgeSet::testChatAnswersAsAContactIsAnswered_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("answersCatchAll");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("byKnowledgeSet");

    QTest::newRow("rule") << QStringList {"Hola"} << false << "Hola!" << false;
    QTest::newRow("knowledge set") << QStringList {"price"} << false << "Ten euros." << true;
    QTest::newRow("catch-all") << QStringList {"necesito una factura"} << false << Evasive << false;
    // The reply to "price" comes first so that the catch-all tied to that reply is the one in
    // question; it is held back like a plain one.
    QTest::newRow("catch-all under a that")
        << QStringList {"price", "necesito una factura"} << false << Evasive << false;
    // The third input is answered from the reply to "price", so the catch-all held back in between
    // did not replace it as the last thing the bot said.
    QTest::newRow("a catch-all that gave way is not remembered")
        << QStringList {"price", "necesito una factura", "what did you say"} << false
        << "I said: ten euros" << true;
    // An answer without text counts as no answer: the evasive is given and the reply is not
    // credited to the knowledge set.
    QTest::newRow("empty knowledge answer") << QStringList {"silence"} << false << Evasive << false;
    QTest::newRow("catch-all chosen in the menu")
        << QStringList {"necesito una factura"} << true << "Tell me about your likes and dislikes?"
        << true;
    // The same words get a different catch-all than in the row above, because the reply to "price"
    // came just before.
    QTest::newRow("catch-all under a that, chosen")
        << QStringList {"price", "necesito una factura"} << true << "Anything else?" << true;
}

// Says the same inputs to a contact's chat and to the test chat, which must agree, so that what
// the user tries out is what a contact would get.
void TestKnowledgeSet::testChatAnswersAsAContactIsAnswered()
{
    QFETCH(QStringList, inputs);
    QFETCH(bool, answersCatchAll);
    QFETCH(QString, answer);
    QFETCH(bool, byKnowledgeSet);

    Qiv::Nlp::Engine *engine = nullptr;
    std::unique_ptr<CoreApp> app = newApp(&engine);
    // Chosen before the set is loaded, so the choice has to carry over to the set that arrives
    // later.
    app->knowledge()->setAnswersCatchAll(answersCatchAll);
    QVERIFY(loadKnowledge(*app, {CatchAllFile}));
    Qiv::BE::DefaultVirtualUser chat(engine);
    // The contact's chat gets the app's own evasives; with others, evasiveOrAnswer() would not
    // recognise them.
    chat.setEvasives(app->rootRule()->children().last()->output());
    Qiv::CA::ContactInfo ana;
    ana.username = QStringLiteral("ana@example.org");

    QString contactGot;
    QString testChatGot;
    CoreApp::MatchList matches;
    CoreApp::Explanation explanation;
    // Each input goes to both chats so that each builds up its own history; the replies compared
    // are those to the last input.
    for (const QString &input : inputs) {
        contactGot = chat.getResponse(input, ana);
        testChatGot = app->getResponse(input, matches, explanation);
    }
    QCOMPARE(evasiveOrAnswer(*app, contactGot), answer);
    QCOMPARE(evasiveOrAnswer(*app, testChatGot), answer);
    const Qiv::BE::Conversation::Entry entry = chat.chatConversations().entries().last();
    QCOMPARE(entry.byKnowledgeSet, byKnowledgeSet);
    // A reply from a rule or from the knowledge set counts as a match; an evasive does not.
    QCOMPARE(entry.match, answer != Evasive);
    QCOMPARE(!explanation.knowledgePattern.isNull(), byKnowledgeSet);
    // An evasive is explained by its place in the list of evasives, with no rule named.
    if (answer == Evasive)
        QVERIFY(explanation.replyIndex >= 0 && !explanation.rule);
}

void TestKnowledgeSet::aliceNeverTalksOverTheEvasives_data()
{
    QTest::addColumn<bool>("answersCatchAll");
    QTest::newRow("as it comes") << false;
    QTest::newRow("catch-all chosen in the menu") << true;
}

void TestKnowledgeSet::aliceNeverTalksOverTheEvasives()
{
    QFETCH(bool, answersCatchAll);
    // The set is large and optional, so without its folder the test is skipped and does not fail.
    if (!QFileInfo(aliceFolder()).isDir())
        QSKIP("The A.L.I.C.E. set is not there (CHATBOT_ALICE_DIR names its folder)");
    std::unique_ptr<CoreApp> app = newApp();
    app->knowledge()->setAnswersCatchAll(answersCatchAll);
    // Waits by itself because loadKnowledge() gives up after ten seconds, too short for a set of
    // this size.
    QSignalSpy loaded(app.get(), &CoreApp::knowledgeSetLoaded);
    app->loadKnowledgeSet({aliceFolder()});
    QVERIFY(loaded.wait(120000));

    CoreApp::MatchList matches;
    CoreApp::Explanation explanation;
    // Inputs for which the set has nothing but catch-alls.
    for (const QString &input : {QStringLiteral("necesito una factura"),
             QStringLiteral("el pedido no ha llegado"), QStringLiteral("xyzzy plugh")}) {
        const QString answer = app->getResponse(input, matches, explanation);
        // Compares two truths: with catch-alls held back each answer must be an evasive (true and
        // true), and with them chosen none may be (false and false).
        QCOMPARE(evasiveOrAnswer(*app, answer) == Evasive, !answersCatchAll);
    }
    // What the set knows still answers.
    const QString known = app->getResponse(QStringLiteral("are you a robot"), matches, explanation);
    QVERIFY2(!explanation.knowledgePattern.isEmpty(), qPrintable(known));

    // Every bot property the set reads is known, with how many of its categories read it.
    const auto uses = app->knowledge()->propertyUses(app->rootRule());
    QVERIFY2(uses.size() > 60, qPrintable(QString::number(uses.size())));
    for (const char *property : {"city", "state", "master", "name"})
        QVERIFY2(uses.value(property).knowledgeSet > 0, property);
}

void TestKnowledgeSet::pathsAreKeptOnlyOnceLoaded()
{
    using Qiv::BE::KnowledgeSetLoader;
    const QStringList earlier {KnowledgeFolder + QStringLiteral("/basic.aiml")};
    // Stands for the paths kept from an earlier run, which must survive until the new load has
    // finished.
    QSettings().setValue(QStringLiteral("knowledge/paths"), earlier);
    std::unique_ptr<CoreApp> app = newApp();
    const QString gone = m_workDir.filePath(QStringLiteral("gone.aiml"));
    const QString pipe = m_workDir.filePath(QStringLiteral("pipe.aiml"));
    // A pipe with no writer would block a reader that simply opened it, and the wait below would
    // run out.
    QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);

    QSignalSpy loaded(app.get(), &CoreApp::knowledgeSetLoaded);
    app->loadKnowledgeSet({KnowledgeFolder, gone, pipe});
    // A set that never finished loading must not be what the next start loads.
    QCOMPARE(KnowledgeSetLoader::savedPaths(), earlier);
    QVERIFY(loaded.wait(10000));
    // The broken file inside the folder is listed along with the two paths given directly, in the
    // order of the paths loaded.
    QCOMPARE(app->knowledgeSet()->failedFiles(),
        (QStringList {KnowledgeFolder + QStringLiteral("/more/broken.aiml"), gone, pipe}));
    // The files that failed are left out; the folder stays, with its good files.
    QCOMPARE(KnowledgeSetLoader::savedPaths(), QStringList {KnowledgeFolder});
    // Taken out of the shared folder so that no later test comes across a pipe.
    QFile::remove(pipe);
}

void TestKnowledgeSet::setsOfTheWorkingFolderAnswer()
{
    QVERIFY(QDir().mkpath(QStringLiteral("sets")));
    QVERIFY(QDir().mkpath(QStringLiteral("pets")));
    // The pattern asks for the set "pet", which is found as sets/pet.txt in the working folder
    // although that folder is not among the paths loaded. Each line of the file is one member.
    QVERIFY(
        Qiv::Test::HostileAimlFiles::write(QStringLiteral("sets/pet.txt"), "cat\nguinea pig\n"));
    QVERIFY(Qiv::Test::HostileAimlFiles::write(QStringLiteral("pets/pets.aiml"),
        "<aiml version=\"2.0\"><category><pattern>I HAVE A <set>pet</set></pattern>"
        "<template>A <star/>!</template></category></aiml>"));
    const auto knowledge = Qiv::Nlp::KnowledgeSet::load({QStringLiteral("pets")}, {});
    Qiv::Aiml::ConversationMemory memory;
    // A member of two words fills the one set element, and case is ignored in matching; star gives
    // back the words as the user wrote them.
    QCOMPARE(knowledge->answer(QStringLiteral("I have a Guinea Pig"), memory),
        QStringLiteral("A Guinea Pig!"));
    // "dog" is not a member, so the pattern does not match and the set gives no answer.
    QCOMPARE(knowledge->answer(QStringLiteral("I have a dog"), memory), QString());
}

// The QCoreApplication this creates also provides the event loop that the signal spies wait on.
QTEST_GUILESS_MAIN(TestKnowledgeSet)
#include "tst_knowledgeset.moc"
