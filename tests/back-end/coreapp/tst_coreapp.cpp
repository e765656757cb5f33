/*
 * Checks CoreApp from reading a rule file to answering a text. It keeps a tree of rules, which
 * tests edit through rootRule(), and teaches a numbered copy of the ordinary ones to a matching
 * engine. An edited tree and the engine therefore differ until the next teaching, by
 * refreshNlpEngine() or by an operation that brings a new tree. Tests compare trees as text with
 * describe(), and files byte by byte. Around the rule file they also follow its side files: a
 * backup of a refused file, a recovery copy of unsaved changes, and temporaries of interrupted
 * saves.
 */
#include "app/interfacelanguage.h"
#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"
#include "back-end/rule/ruleids.h"
#include "back-end/rulebase.h"
#include "nlp-engine/exactmatchengine/exactmatchengine.h"
#include "support/limitedspace.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"

#include <QDir>
#include <QFile>
#include <QTranslator>
#include <QtTest>

using Qiv::App::InterfaceLanguage;
using Qiv::BE::CoreApp;
using Qiv::BE::Rule;

namespace {

// Relative names, resolved against the current directory. The .bak file takes the bytes of a
// refused rule file before a save replaces it; the .autosave file holds unsaved changes.
const QString RulesFile = QStringLiteral("rules.dat");
const QString BackupFile = QStringLiteral("rules.dat.bak");
const QString RecoveryFile = QStringLiteral("rules.dat.autosave");
// Must stay above BuiltInTree, which joins these texts while it is initialized: constants of one
// file are initialized in the order they stand in.
const QStringList BuiltInEvasives {
    "Perdon, no entiendo", "No entiendo, puedes explicarlo de otra manera?"};

// The spaces let the literals below show one group per field; they add no bytes.
QByteArray fromHex(const QByteArray &hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// Four fixed bytes and a four-byte version with its highest byte first, eight bytes in all.
// Version 1 is the default as it is the one that saves write.
QByteArray header(const char *versionHex = "00000001")
{
    return fromHex(QByteArray("00766971") + versionHex);
}

/// The record of a root named "Rules" without inputs, outputs or children.
QByteArray rulesRootRecord()
{
    // 0000000A is the length of the name in bytes: five characters of UTF-16 at two bytes each.
    // Four 32-bit zeros follow.
    return fromHex("0000000A 00520075006C00650073 00000000 00000000 00000000 00000000");
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    // The file is closed on return, before the app under test opens it. A failed check ends this
    // helper, not the calling test.
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// One line per node in pre-order: depth, type, name, inputs and outputs.
QStringList describe(const Rule *rule, int depth = 0)
{
    // No tree gives no lines, which differs from an empty root, described by the one line "0 0  []
    // []".
    if (!rule)
        return {};
    // The three texts are filled in by one call, so a percent sign and digit within a rule's text
    // is not taken for a place marker. Ids and saved status are not part of the description.
    QStringList lines {QStringLiteral("%1 %2 %3 [%4] [%5]")
                           .arg(depth)
                           .arg(rule->type())
                           .arg(rule->name(), rule->input().join('|'), rule->output().join('|'))};
    for (const Rule *child : rule->children())
        lines += describe(child, depth + 1);
    return lines;
}

/// Answers every text with its context, to show which context a text is looked up in.
class ContextTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return QStringLiteral("%1: %2").arg(QLatin1String(context), QLatin1String(sourceText));
    }
    // A QTranslator without a loaded file reports itself as empty; this one has answers without
    // any file.
    bool isEmpty() const override { return false; }
};

/// Adds a category of `count` rules with long texts, so that the file outgrows a page.
void addLongCategory(Rule *root, int count)
{
    // With a count of 0 the empty category is still added, so the tree changes in that case too.
    Rule *category = new Rule(QStringLiteral("Categoría larga"), Rule::ContainerRule);
    for (int i = 0; i < count; ++i)
        category->appendChild(
            new Rule(QString(), {QStringLiteral("pregunta número %1 con bastante texto").arg(i)},
                {QStringLiteral("respuesta número %1, también con bastante texto").arg(i)}));
    root->appendChild(category);
}

// Hidden entries are not listed, the others come sorted by name.
QStringList visibleEntries()
{
    return QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// The second number is the type: 0 for ordinary rules and the root, 2 for a category that groups
// rules, 1 for the category whose outputs are the evasive answers. A rule without a name leaves
// two spaces in a row.
const QStringList BuiltInTree {"0 0 Rules [] []", "1 2 Saludos [] []",
    "2 0  [Hola|Holaa|Holaaa|Hola *] [Hola!]",
    "2 0  [Buenas|Buen dia|Buenas tardes|Que haces *] [Buenas, Como estas?]",
    "1 2 Informacion Personal [] []",
    "2 0  [Cual es tu nombre?|Como te llamas?|Quien sos?] [Ebrimo]",
    "1 1 Si no entiende [] [" + BuiltInEvasives.join('|') + "]"};

} // namespace

class TestCoreApp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithTheBuiltInRuleBaseWhenThereIsNoFile();
    void builtInRulesAreInTheFirstStartsLanguage_data();
    void builtInRulesAreInTheFirstStartsLanguage();
    void answersWithTheRuleThatMatched();
    void answersEvasivelyWhenNothingMatches();
    void teachingNumbersOrdinaryRulesInTreeOrder();
    void forgottenRuleIsNeverReported();
    void ruleTakingTheMemoryOfARemovedOneIsNotReported();
    void worksWithoutAnEngine();
    void fileHeaderIsChecked_data();
    void fileHeaderIsChecked();
    void damagedFileIsRefusedWhole();
    void savedFileFollowsTheLayout();
    void saveThenLoadGivesTheSameTree();
    void rulesKeepTheirIdsThroughRenameMoveAndRestart();
    void idsAreReadOrTheFileRefused_data();
    void idsAreReadOrTheFileRefused();
    void failedSaveKeepsFileAndStatus_data();
    void failedSaveKeepsFileAndStatus();
    void saveFaultKeepsTheOldFileAndEveryStatus_data();
    void saveFaultKeepsTheOldFileAndEveryStatus();
    void interruptedSavesAreCleanedUpAtLoad();
    void savingKeepsTheFilesModeAndItsLink();
    void recoveryCopyHoldsTheUnsavedChanges();
    void recoveryCopyIsOfferedOnlyWhenNewer();
    void refusedFileIsKeptAsBackupOnce();
    void refusedFileIsKeptEvenWithoutATree();
    void closeDropsRulesAndFileName();
    void eachNewTreeIsTaughtOnce_data();
    void eachNewTreeIsTaughtOnce();
    void reloadKeepsTheRulesInUseUnlessTheFileIsRead_data();
    void reloadKeepsTheRulesInUseUnlessTheFileIsRead();
    void textsAreTranslatedInTheirContexts();

private:
    // Replaced before each test, so that a test starts without the rule, backup and recovery files
    // of the one before.
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
};

void TestCoreApp::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    // When this fails, Qt Test skips the test function and so writes no files elsewhere.
    QVERIFY(m_workDir->isValid());
}

void TestCoreApp::cleanup()
{
    m_workDir.reset();
}

void TestCoreApp::startsWithTheBuiltInRuleBaseWhenThereIsNoFile()
{
    // The pointer is kept to look at what was taught. The test does not delete the engine and uses
    // it only while the app exists.
    auto *engine = new Qiv::Nlp::ExactMatchEngine();
    CoreApp app(engine);
    QVERIFY(app.load(RulesFile));
    QCOMPARE(describe(app.rootRule()), BuiltInTree);
    QVERIFY(!app.hasUnsavedChanges());
    QVERIFY(!QFile::exists(RulesFile)); // not written until the user saves

    const Qiv::Nlp::RuleList &taught = engine->rules();
    // Of the tree's seven nodes only the three ordinary rules below the categories are taught. The
    // engine's ids are their positions in tree order, 0 to 2, and are not the lasting ids that
    // Rule::id() returns.
    QCOMPARE(taught.count(), 3);
    for (int i = 0; i < taught.count(); ++i)
        QCOMPARE(taught.at(i).id(), quint32(i));
    QCOMPARE(taught.at(2).input().last(), QStringLiteral("Quien sos?"));
}

void TestCoreApp::builtInRulesAreInTheFirstStartsLanguage_data()
{
    QTest::addColumn<int>("firstStart");
    QTest::addColumn<int>("later");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("answer");
    const QStringList spanish {"Saludos", "Informacion Personal", "Si no entiende"};
    const QStringList english {"Greetings", "Personal information", "If it does not understand"};
    QTest::newRow("Spanish") << int(InterfaceLanguage::Spanish) << int(InterfaceLanguage::Spanish)
                             << spanish << QStringLiteral("Hola!");
    QTest::newRow("English") << int(InterfaceLanguage::English) << int(InterfaceLanguage::English)
                             << english << QStringLiteral("Hello!");
    // The language chosen later must not show: rules follow the one recorded at the first start.
    QTest::newRow("English first, Spanish chosen later")
        << int(InterfaceLanguage::English) << int(InterfaceLanguage::Spanish) << english
        << QStringLiteral("Hello!");
    QTest::newRow("Spanish first, English chosen later")
        << int(InterfaceLanguage::Spanish) << int(InterfaceLanguage::English) << spanish
        << QStringLiteral("Hola!");
}

void TestCoreApp::builtInRulesAreInTheFirstStartsLanguage()
{
    QFETCH(int, firstStart);
    QFETCH(int, later);
    QFETCH(QStringList, names);
    QFETCH(QString, answer);
    QCoreApplication::setOrganizationName(QStringLiteral("Chatbot"));
    QCoreApplication::setApplicationName(QStringLiteral("Chatbot"));
    Qiv::Test::TemporarySettings settings;
    // The order matters: recordFirstStart() has to run while the first language is chosen, and the
    // later choice has to come after it.
    InterfaceLanguage::choose(InterfaceLanguage::Language(firstStart));
    InterfaceLanguage::recordFirstStart();
    InterfaceLanguage::choose(InterfaceLanguage::Language(later));

    CoreApp app(new Qiv::Nlp::ExactMatchEngine());
    QVERIFY(app.load(RulesFile));
    QStringList categories;
    for (int i = 0; i < app.rootRule()->childCount(); ++i)
        categories << app.rootRule()->child(i)->name();
    QCOMPARE(categories, names);
    // The greeting is taken from the tree because its text depends on the language.
    const QString hello = app.rootRule()->child(0)->child(0)->input().first();
    CoreApp::MatchList matches;
    QCOMPARE(app.getResponse(hello, matches), answer);
    // The user's file keeps the language it was written in, whatever the first start's.
    app.saveAs(RulesFile);
    // Swaps the two languages, whose values are 0 and 1. With the recorded first start cleared as
    // well, the old names can only come from the file.
    InterfaceLanguage::choose(InterfaceLanguage::Language(1 - firstStart));
    settings.clear();
    CoreApp reread(new Qiv::Nlp::ExactMatchEngine());
    QVERIFY(reread.load(RulesFile));
    QCOMPARE(reread.rootRule()->child(0)->name(), names.first());
}

void TestCoreApp::answersWithTheRuleThatMatched()
{
    CoreApp app;
    app.load(RulesFile);
    const Rule *nameRule = app.rootRule()->child(1)->child(0);

    // Filled with a wrong match beforehand, to show that getResponse() replaces the list instead
    // of adding to it.
    CoreApp::MatchList matches {qMakePair(nameRule, 9)};
    QCOMPARE(app.getResponse("quien SOS?", matches), QStringLiteral("Ebrimo"));
    // The number is the position of the matching input within the rule: "Quien sos?" is the third,
    // so 2. Case makes no difference to the match.
    QCOMPARE(matches, CoreApp::MatchList({qMakePair(nameRule, 2)}));
}

void TestCoreApp::answersEvasivelyWhenNothingMatches()
{
    CoreApp app;
    app.load(RulesFile);
    CoreApp::MatchList matches;
    QSet<QString> seen;
    // Both answers have to turn up. If each is equally likely, 100 questions miss one of them with
    // a chance of 1 in 2^99.
    for (int i = 0; i < 100; ++i) {
        const QString response = app.getResponse("no rule says this", matches);
        QVERIFY2(BuiltInEvasives.contains(response), qPrintable(response));
        QVERIFY(matches.isEmpty());
        seen << response;
    }
    QCOMPARE(seen.count(), 2);

    // Takes away the evasive category, the third child. After teaching again no evasive answer is
    // left, and a fixed text takes its place.
    app.rootRule()->removeChildren(2, 1);
    app.refreshNlpEngine();
    QCOMPARE(app.getResponse("no rule says this", matches),
        QStringLiteral("Sorry, I don't understand that"));
}

void TestCoreApp::teachingNumbersOrdinaryRulesInTreeOrder()
{
    auto *engine = new Qiv::Nlp::ExactMatchEngine();
    CoreApp app(engine);
    app.load(RulesFile);
    Rule *root = app.rootRule();

    // Removing the greetings takes two rules with it, and the remaining one is renumbered from 2
    // to 0. The match must follow the new numbering back to the right node.
    QVERIFY(root->removeChildren(0, 1));
    app.refreshNlpEngine();
    QCOMPARE(engine->rules().count(), 1);
    QCOMPARE(engine->rules().first().id(), 0u);
    CoreApp::MatchList matches;
    QCOMPARE(app.getResponse("Quien sos?", matches), QStringLiteral("Ebrimo"));
    QCOMPARE(matches.first().first, root->child(0)->child(0));

    // Ordinary rules are sent even when empty, their children are not; the last
    // evasive category wins; other types are skipped.
    Rule *empty = new Rule();
    empty->appendChild(new Rule(QString(), {"hidden"}, {"never"}));
    root->appendChild(empty);
    Rule *laterEvasives = new Rule("otra", Rule::EvasivesRule);
    laterEvasives->setOutput({"Otra respuesta"});
    root->appendChild(laterEvasives);
    root->appendChild(new Rule(QString(), Rule::Type(7)));
    app.refreshNlpEngine();

    // The rule about the name and the empty one; "hidden" below the empty rule was not taught, so
    // asking for it brings an evasive answer.
    QCOMPARE(engine->rules().count(), 2);
    QCOMPARE(engine->rules().at(1).id(), 1u);
    QVERIFY(engine->rules().at(1).input().isEmpty());
    // The built-in evasive category is still in the tree, but the later one replaces its answers
    // altogether.
    QCOMPARE(app.getResponse("hidden", matches), QStringLiteral("Otra respuesta"));
    QVERIFY(matches.isEmpty());
}

void TestCoreApp::forgottenRuleIsNeverReported()
{
    CoreApp app;
    app.load(RulesFile);
    // takeChild() hands the rule over to the caller, so it is deleted here. forgetRule() comes
    // first, while the pointer is still valid.
    std::unique_ptr<Rule> removed(app.rootRule()->takeChild(1));
    app.forgetRule(removed.get()); // no teaching afterwards
    removed.reset();

    CoreApp::MatchList matches;
    QCOMPARE(app.getResponse("Quien sos?", matches), QStringLiteral("Ebrimo"));
    // The engine knows the removed rule until the next teaching and still answers with it. The
    // match keeps the input's position but has a null rule, so a caller of getResponse() must
    // expect null.
    QCOMPARE(matches, CoreApp::MatchList({qMakePair(static_cast<const Rule *>(nullptr), 2)}));

    QCOMPARE(app.getResponse("Hola", matches), QStringLiteral("Hola!"));
    QCOMPARE(matches.first().first, app.rootRule()->child(0)->child(0));
}

void TestCoreApp::ruleTakingTheMemoryOfARemovedOneIsNotReported()
{
    CoreApp app;
    app.load(RulesFile);
    Rule *greetings = app.rootRule()->child(0);
    const Rule *removed = greetings->child(1);
    // Has to come before removeChildren(), which frees the rule: afterwards its address may belong
    // to another one.
    app.forgetRule(removed); // no teaching afterwards
    QVERIFY(greetings->removeChildren(1, 1));
    // A new rule is often given the memory just freed; it must not pass for the old one.
    Rule *replacement = new Rule(QString(), {QStringLiteral("otra")}, {}, greetings);
    greetings->appendChild(replacement);
    if (replacement != removed)
        qInfo("the new rule did not reuse the freed memory this time");

    CoreApp::MatchList matches;
    QCOMPARE(app.getResponse("Buenas", matches), QStringLiteral("Buenas, Como estas?"));
    // "Buenas" was the removed rule's first input, hence position 0; the replacement at the same
    // place in the tree is not named.
    QCOMPARE(matches, CoreApp::MatchList({qMakePair(static_cast<const Rule *>(nullptr), 0)}));
}

void TestCoreApp::worksWithoutAnEngine()
{
    // The cast selects the constructor that takes an engine. The default constructor, used by
    // other tests, gives an app that can match.
    CoreApp app(static_cast<Qiv::Nlp::Engine *>(nullptr));
    QVERIFY(app.load(RulesFile));
    app.refreshNlpEngine();
    CoreApp::MatchList matches;
    QCOMPARE(app.getResponse("Hola", matches), QStringLiteral("ERROR: NLP Engine Not implemented"));
    QVERIFY(matches.isEmpty());
    // Closing, like loading and teaching above, has to work without an engine to empty.
    app.close();
}

void TestCoreApp::fileHeaderIsChecked_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("tree");

    const QByteArray record = rulesRootRecord();
    QTest::newRow("version 1") << header() + record << true << QStringList {"0 0 Rules [] []"};
    QTest::newRow("version 2 reads like 1")
        << header("00000002") + record << true << QStringList {"0 0 Rules [] []"};
    // A file that ends after the header is accepted and gives a root without name or children.
    QTest::newRow("header only") << header() << true << QStringList {"0 0  [] []"};
    QTest::newRow("wrong magic") << fromHex("00766972 00000001") + record << false << QStringList();
    QTest::newRow("version 0") << header("00000000") + record << false << QStringList();
    // Read as a signed number, FFFFFFFF is -1.
    QTest::newRow("negative version") << header("FFFFFFFF") + record << false << QStringList();
    QTest::newRow("magic only") << fromHex("00766971") << false << QStringList();
    // An empty file is refused, while a missing one gives the built-in rules.
    QTest::newRow("empty file") << QByteArray() << false << QStringList();
}

void TestCoreApp::fileHeaderIsChecked()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QFETCH(QStringList, tree);

    writeFile(RulesFile, bytes);
    auto *engine = new Qiv::Nlp::ExactMatchEngine();
    CoreApp app(engine);
    // Puts a rule into the engine that no file contains. It must be gone after the load, whether
    // the file is accepted or refused.
    engine->setRules({Qiv::Nlp::Rule(0, {"x"}, {"y"})});

    QCOMPARE(app.load(RulesFile), accepted);
    QCOMPARE(describe(app.rootRule()), tree);
    QVERIFY(!app.hasUnsavedChanges());
    QVERIFY(engine->rules().isEmpty());
    // Loading leaves the file as it was, even a refused one or one of another version.
    QCOMPARE(readFile(RulesFile), bytes);
}

void TestCoreApp::damagedFileIsRefusedWhole()
{
    // A string length far beyond the data, in a 20-byte file.
    const QByteArray damaged = header() + fromHex("7FFFFFFF 00410042 00430044");
    writeFile(RulesFile, damaged);
    CoreApp app;
    QVERIFY(!app.load(RulesFile));
    QVERIFY(!app.rootRule());
    QCOMPARE(readFile(RulesFile), damaged);

    // Every cut of a valid file past its header is refused, never half read: the rules
    // that answer are all of them or the ones there were.
    CoreApp builtIn;
    builtIn.load(QStringLiteral("built-in.dat"));
    QVERIFY(builtIn.save());
    const QByteArray whole = readFile(QStringLiteral("built-in.dat"));
    // Cut just before the rules' ids, it is a file as earlier versions wrote: all the rules.
    const int idsStart = whole.lastIndexOf(fromHex("52494453"));
    QVERIFY(idsStart > 0);
    writeFile(RulesFile, whole.left(idsStart));
    QVERIFY(app.load(RulesFile));
    QCOMPARE(describe(app.rootRule()), BuiltInTree);
    // Starts at 9 because the first 8 bytes are the header, which is a valid file by itself.
    for (int length = 9; length < whole.size(); ++length) {
        if (length == idsStart)
            continue;
        writeFile(RulesFile, whole.left(length));
        QVERIFY2(!app.load(RulesFile), qPrintable(QString::number(length)));
        QVERIFY(!app.rootRule());
        QVERIFY(!app.reload());
    }
    writeFile(RulesFile, whole);
    QVERIFY(app.load(RulesFile));
    QCOMPARE(describe(app.rootRule()), BuiltInTree);
    writeFile(RulesFile, whole.left(whole.size() / 2));
    // A failed reload() keeps the tree in use, whereas the failed load() calls above left none.
    QVERIFY(!app.reload());
    QCOMPARE(describe(app.rootRule()), BuiltInTree);
}

void TestCoreApp::savedFileFollowsTheLayout()
{
    // Read as version 2 and written back as version 1.
    writeFile(RulesFile, header("00000002") + rulesRootRecord());
    CoreApp app;
    QVERIFY(app.load(RulesFile));
    app.rootRule()->setName(QStringLiteral("Rules"));
    QVERIFY(app.save());
    // The ids of the rules in pre-order follow the records: here the root's alone, the
    // highest id given, none yet.
    QCOMPARE(readFile(RulesFile).toHex(' '),
        (header() + rulesRootRecord() + fromHex("52494453 00000001 00000000")).toHex(' '));
}

/// Each rule's id below the root, by its main input or name.
QMap<QString, quint32> idsOf(const Rule *root)
{
    QMap<QString, quint32> ids;
    // Used as a stack, so the order of the walk is not the tree's; the sorted map makes that
    // irrelevant. Two rules with the same main input would overwrite each other's id.
    std::vector<const Rule *> pending(root->children().begin(), root->children().end());
    while (!pending.empty()) {
        const Rule *rule = pending.back();
        pending.pop_back();
        ids.insert(rule->input().value(0, rule->name()), rule->id());
        for (const Rule *child : rule->children())
            pending.push_back(child);
    }
    return ids;
}

/// The built-in rule base as an earlier version saved it: the records without the ids.
QByteArray builtInFileWithoutIds()
{
    CoreApp builtIn;
    builtIn.load(QStringLiteral("built-in.dat"));
    if (!builtIn.save())
        return {};
    const QByteArray whole = readFile(QStringLiteral("built-in.dat"));
    // Leaves built-in.dat behind in the current directory; the tests use rules.dat for the app
    // they check.
    return whole.left(whole.lastIndexOf(fromHex("52494453")));
}

void TestCoreApp::rulesKeepTheirIdsThroughRenameMoveAndRestart()
{
    writeFile(RulesFile, builtInFileWithoutIds());
    CoreApp app;
    QVERIFY(app.load(RulesFile));
    // Given in pre-order, and the same at every load until saved; the root keeps the
    // highest given.
    const QMap<QString, quint32> loaded = idsOf(app.rootRule());
    // Counted from 1 in pre-order: Saludos 1, Hola 2, Buenas 3, Informacion Personal 4, its rule
    // 5, Si no entiende 6.
    QCOMPARE(loaded.value("Hola"), 2u);
    QCOMPARE(loaded.value("Si no entiende"), 6u);
    QCOMPARE(app.rootRule()->id(), 6u);
    QVERIFY(!app.hasUnsavedChanges());
    QVERIFY(app.reload());
    QCOMPARE(idsOf(app.rootRule()), loaded);

    Rule *root = app.rootRule();
    Rule *hola = root->child(0)->child(0);
    hola->setInput({"Hola de nuevo"});
    // Moves the rule to the front of the second category, which pushes "Cual es tu nombre?" from
    // place 0 to 1.
    root->child(1)->insertChild(0, root->child(0)->takeChild(0));
    Rule *added = new Rule(QString(), {"Chau"}, {"Adiós"});
    root->child(0)->appendChild(added);
    Rule *copy = hola->clone();
    copy->setInput({"Copia"});
    root->child(1)->appendChild(copy);
    // A clone does not take over the id; 0 means none until the next teaching gives it one.
    QCOMPARE(copy->id(), 0u);
    // An id repeated (a file edited by hand) stays with the first rule that has it.
    root->child(1)->child(1)->setId(hola->id());
    app.refreshNlpEngine();
    QCOMPARE(hola->id(), 2u);
    QVERIFY(app.save());
    QVERIFY(app.reload());

    QMap<QString, quint32> expected = loaded;
    expected.insert("Hola de nuevo", expected.take("Hola"));
    const QMap<QString, quint32> saved = idsOf(app.rootRule());
    const QList<quint32> newIds {
        saved.value("Cual es tu nombre?"), saved.value("Chau"), saved.value("Copia")};
    // Compared as a set, since which of the three rules gets which id does not matter. The
    // abandoned id 5 is not used again.
    QCOMPARE(QSet<quint32>(newIds.begin(), newIds.end()), (QSet<quint32> {7, 8, 9}));
    for (const QString &kept : expected.keys()) {
        // Its id was replaced on purpose above; each other rule must have come through the edits,
        // the save and the reload with its old one.
        if (kept != "Cual es tu nombre?")
            QCOMPARE(saved.value(kept), expected.value(kept));
    }

    // A deleted rule's id is not given again, in the same session or after a save: the
    // log's answers of the deleted rule must not count for a new one.
    const auto deleteRule = [](Rule *root, quint32 id) {
        // find() returns a pointer to const, but the rule is to be taken out of its parent and
        // deleted.
        Rule *rule = const_cast<Rule *>(Qiv::BE::RuleIds::find(root, id));
        QVERIFY(rule);
        delete rule->parent()->takeChild(rule->parent()->children().indexOf(rule));
    };
    // reload() built a new tree, so the pointers taken before it must not be used any more.
    root = app.rootRule();
    const quint32 highest = root->id();
    QCOMPARE(highest, 9u);
    deleteRule(root, highest);
    root->child(1)->appendChild(new Rule(QString(), {"Otra"}, {"Sí"}));
    app.refreshNlpEngine();
    // Id 9 was free after the deletion, yet the new rule gets 10.
    QCOMPARE(idsOf(root).value("Otra"), highest + 1);
    deleteRule(root, highest + 1);
    QVERIFY(app.save());
    QVERIFY(app.reload());
    app.rootRule()->child(0)->appendChild(new Rule(QString(), {"Más"}, {"Sí"}));
    app.refreshNlpEngine();
    // Id 10 was deleted before the save. The root's id, saved with the others, still remembers it,
    // so the next one is 11.
    QCOMPARE(idsOf(app.rootRule()).value("Más"), highest + 2);
}

void TestCoreApp::idsAreReadOrTheFileRefused_data()
{
    QTest::addColumn<QByteArray>("ids");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<quint32>("rootId");
    QTest::newRow("an id") << fromHex("52494453 00000001 00000005") << true << 5u;
    QTest::newRow("none") << QByteArray() << true << 0u;
    QTest::newRow("0, no id") << fromHex("52494453 00000001 00000000") << true << 0u;
    // Above what a log line can name, so given anew.
    QTest::newRow("ten digits") << fromHex("52494453 00000001 3B9ACA00") << true << 0u;
    QTest::newRow("the highest") << fromHex("52494453 00000001 FFFFFFFF") << true << 0u;
    QTest::newRow("a byte more") << fromHex("52494453 00000001 00000005 00") << false << 0u;
    QTest::newRow("a count that is not the tree's")
        << fromHex("52494453 00000002 00000005 00000006") << false << 0u;
    // Claims 4294967295 ids where the file has one.
    QTest::newRow("a count beyond the data")
        << fromHex("52494453 FFFFFFFF 00000005") << false << 0u;
    QTest::newRow("another marker") << fromHex("52494454 00000001 00000005") << false << 0u;
}

void TestCoreApp::idsAreReadOrTheFileRefused()
{
    QFETCH(QByteArray, ids);
    QFETCH(bool, accepted);
    writeFile(RulesFile, header() + rulesRootRecord() + ids);
    CoreApp app;
    QCOMPARE(app.load(RulesFile), accepted);
    // Only an accepted file leaves a root to ask; QTEST compares its id with the row's column of
    // that name.
    if (accepted)
        QTEST(app.rootRule()->id(), "rootId");
}

void TestCoreApp::saveThenLoadGivesTheSameTree()
{
    CoreApp app;
    app.load(RulesFile);
    Rule *category = new Rule(QStringLiteral("Categoría ñandú"), Rule::ContainerRule);
    // Accents, Cyrillic, Japanese and an emoji, which takes two UTF-16 units, must all survive the
    // file.
    category->appendChild(new Rule(QString(), {"¿Cómo estás?", "Привет *"}, {"Bien 😀", "日本語"}));
    app.rootRule()->appendChild(category);
    app.rootRule()->child(2)->setOutput({"Perdón, ¿qué?"});
    // Editing the tree is enough to count as a change; no call to the app is needed.
    QVERIFY(app.hasUnsavedChanges());
    QVERIFY(app.save());
    QVERIFY(!app.hasUnsavedChanges());

    CoreApp reloaded;
    QVERIFY(reloaded.load(RulesFile));
    QCOMPARE(describe(reloaded.rootRule()), describe(app.rootRule()));
    QVERIFY(!reloaded.hasUnsavedChanges());
    CoreApp::MatchList matches;
    // Either of the two outputs may come, so only the presence of an answer is checked. The
    // question also shows that case is ignored for accented letters.
    QCOMPARE(reloaded.getResponse("¿cómo ESTÁS?", matches).isEmpty(), false);
    QCOMPARE(matches.first().first, reloaded.rootRule()->child(3)->child(0));
}

void TestCoreApp::failedSaveKeepsFileAndStatus_data()
{
    QTest::addColumn<QString>("filename");
    QTest::addColumn<bool>("loads");

    // The rule file does not exist, so loading gives the built-in rules; saving fails because
    // "plain" is a file and cannot hold another.
    QTest::newRow("directory below a regular file") << "plain/rules.dat" << true;
    // There, but no rule file: refused, and never replaced by what takes its place.
    QTest::newRow("directory named as the rule file") << "folder" << false;
}

void TestCoreApp::failedSaveKeepsFileAndStatus()
{
    QFETCH(QString, filename);
    QFETCH(bool, loads);

    writeFile(QStringLiteral("plain"), "not a directory");
    QVERIFY(QDir().mkpath(QStringLiteral("folder/inside")));

    CoreApp app;
    QCOMPARE(app.load(filename), loads);
    // A refused load leaves no tree, and the test needs one to edit.
    if (!loads)
        app.useBuiltInRules();
    app.rootRule()->child(0)->setName(QStringLiteral("Cambiado"));
    QVERIFY(!app.save());
    // Saving without a backup copy must not get past the directory either.
    QVERIFY(!app.ruleBase()->save(Qiv::BE::RuleBase::ReplaceWithoutCopy));
    QVERIFY(app.hasUnsavedChanges());
    QCOMPARE(app.rootRule()->child(0)->status(), Rule::Unsaved);
    QCOMPARE(readFile(QStringLiteral("plain")), QByteArray("not a directory"));
    QVERIFY(QFileInfo(QStringLiteral("folder/inside")).isDir());
    // Neither a temporary nor a backup remains from the two failed saves.
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({"folder", "plain"}));
}

void TestCoreApp::saveFaultKeepsTheOldFileAndEveryStatus_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("longRules");
    // A small file stays in the file's buffer until the save flushes it.
    QTest::newRow("full disk, small file") << "full" << 0;
    QTest::newRow("full disk, large file") << "full" << 100;
    QTest::newRow("nearly full disk") << "nearly full" << 100;
    QTest::newRow("read-only directory") << "read-only" << 0;
}

void TestCoreApp::saveFaultKeepsTheOldFileAndEveryStatus()
{
    QFETCH(QString, fault);
    QFETCH(int, longRules);
    QVERIFY(QDir().mkdir(QStringLiteral("disk")));
    Qiv::Test::LimitedSpace space(m_workDir->filePath(QStringLiteral("disk")));
    CoreApp app;
    app.load(RulesFile);
    addLongCategory(app.rootRule(), longRules);
    // The first save has all the space it needs and provides the old file that the faults must
    // leave intact.
    QVERIFY(app.save());
    const QByteArray saved = readFile(RulesFile);

    // Changes that make the file larger than the space left for it.
    app.rootRule()->child(0)->setName(QStringLiteral("Cambiado"));
    addLongCategory(app.rootRule(), longRules);
    if (fault == QLatin1String("full")) {
        space.leaveFree(0);
    } else if (fault == QLatin1String("nearly full")) {
        // Half the old file's size: enough to begin writing the larger new one, not to finish it.
        space.leaveFree(saved.size() / 2);
    } else if (!space.makeReadOnly()) {
        QSKIP("root without a file system of its own ignores permissions");
    }
    QVERIFY(!app.save());
    // The recovery copy goes to the same directory and meets the same fault.
    QVERIFY(!app.saveRecovery());
    space.release();

    QCOMPARE(readFile(RulesFile), saved);
    QCOMPARE(visibleEntries(), QStringList {RulesFile}); // no temporary left behind
    // The renamed category stays unsaved and the untouched ones stay saved. A failed save that had
    // already marked rules as saved would hide the change from the next one.
    QCOMPARE(app.rootRule()->child(0)->status(), Rule::Unsaved);
    QCOMPARE(app.rootRule()->child(1)->status(), Rule::Saved);
    QCOMPARE(app.rootRule()->child(0)->child(0)->status(), Rule::Saved);
    QVERIFY(!app.hasNewerRecovery());
    // The same app can save once the fault is over, without loading again.
    QVERIFY(app.save());
    CoreApp reloaded;
    QVERIFY(reloaded.load(RulesFile));
    QCOMPARE(describe(reloaded.rootRule()), describe(app.rootRule()));
}

void TestCoreApp::interruptedSavesAreCleanedUpAtLoad()
{
    // A temporary is the name of the rule, backup or recovery file, then ".saving-" and six
    // letters or digits.
    const QStringList interrupted {"rules.dat.saving-a1B2c3", "rules.dat.bak.saving-ZZ9999",
        "rules.dat.autosave.saving-q0Q0q0"};
    // A name the user may have chosen stays, even when it looks like a random suffix.
    const QStringList kept {"rules.dat.notes", "rules.dat.backup", "rules.dat.a1B2c3",
        "rules.dat.saving-abc12", "rules.dat.saving-abcdefg", "other.dat.saving-a1B2c3",
        RecoveryFile, BackupFile};
    for (const QString &name : interrupted + kept)
        writeFile(name, "x");
    CoreApp app;
    app.load(RulesFile);
    QStringList expected = kept;
    expected.sort();
    QCOMPARE(visibleEntries(), expected);
}

void TestCoreApp::savingKeepsTheFilesModeAndItsLink()
{
    QVERIFY(QDir().mkdir(QStringLiteral("store")));
    const QString target = QStringLiteral("store/rules.dat");
    CoreApp first;
    first.load(target);
    QVERIFY(first.save());
    const QFileDevice::Permissions mode
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(target, mode));
    QVERIFY(QFile::link(target, RulesFile));

    CoreApp app;
    QVERIFY(app.load(RulesFile));
    app.rootRule()->child(0)->setName(QStringLiteral("Cambiado"));
    QVERIFY(app.save());

    // The save went through the link to its target; replacing the link itself would have left the
    // target with the old rules.
    QVERIFY(QFileInfo(RulesFile).isSymLink());
    // On Unix, Qt also reports what the current user may do, in flags of their own; they are
    // masked out because mode does not contain them.
    const QFileDevice::Permissions forThisUser
        = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    QCOMPARE(QFileInfo(target).permissions() & ~forThisUser, mode);
    CoreApp reloaded;
    QVERIFY(reloaded.load(target));
    QCOMPARE(describe(reloaded.rootRule()), describe(app.rootRule()));
    QCOMPARE(QDir(QStringLiteral("store")).entryList(QDir::Files), QStringList {"rules.dat"});
}

void TestCoreApp::recoveryCopyHoldsTheUnsavedChanges()
{
    CoreApp app;
    app.load(RulesFile);
    // With nothing to save it reports success and writes no file.
    QVERIFY(app.saveRecovery());
    QVERIFY(!QFile::exists(RecoveryFile)); // nothing unsaved yet

    app.rootRule()->child(0)->setName(QStringLiteral("Cambiado"));
    QVERIFY(app.saveRecovery());
    // The copy neither creates the rule file nor counts as a save.
    QVERIFY(!QFile::exists(RulesFile));
    QVERIFY(app.hasUnsavedChanges());
    QVERIFY(app.hasNewerRecovery());

    // A second app on the same files plays the restart. Loading only offers the copy; the rules
    // change when restoreRecovery() is called.
    CoreApp restarted;
    QVERIFY(restarted.load(RulesFile));
    QVERIFY(restarted.hasNewerRecovery());
    QVERIFY(restarted.restoreRecovery());
    QCOMPARE(describe(restarted.rootRule()), describe(app.rootRule()));
    // The restored rules are in no rule file yet, so they count as unsaved.
    QVERIFY(restarted.hasUnsavedChanges());
    CoreApp::MatchList matches;
    // Restoring also teaches the engine, and matches lead to nodes of the restored tree.
    QCOMPARE(restarted.getResponse(QStringLiteral("hola"), matches), QStringLiteral("Hola!"));
    QCOMPARE(matches.first().first, restarted.rootRule()->child(0)->child(0));

    // A successful save makes the recovery copy superfluous and removes it.
    QVERIFY(restarted.save());
    QVERIFY(!QFile::exists(RecoveryFile));
    QVERIFY(!restarted.hasNewerRecovery());

    // The first app still has its own unsaved change and can write the copy again.
    app.saveRecovery();
    QVERIFY(QFile::exists(RecoveryFile));
    app.discardRecovery();
    QVERIFY(!QFile::exists(RecoveryFile));
    QVERIFY(!app.restoreRecovery());
}

void TestCoreApp::recoveryCopyIsOfferedOnlyWhenNewer()
{
    CoreApp app;
    app.load(RulesFile);
    app.rootRule()->child(0)->setName(QStringLiteral("Cambiado"));
    QVERIFY(app.saveRecovery());
    // Both files have the same bytes, so only their times can decide.
    writeFile(RulesFile, readFile(RecoveryFile));

    QFile recovery(RecoveryFile);
    // Qt sets a file's time only while it is open; ReadWrite keeps the content. A minute either
    // way is well beyond the resolution of file times.
    QVERIFY(recovery.open(QIODevice::ReadWrite));
    const QDateTime rulesTime = QFileInfo(RulesFile).lastModified();
    QVERIFY(recovery.setFileTime(rulesTime.addSecs(-60), QFileDevice::FileModificationTime));
    recovery.close();
    QVERIFY(!app.hasNewerRecovery());
    QVERIFY(recovery.open(QIODevice::ReadWrite));
    QVERIFY(recovery.setFileTime(rulesTime.addSecs(60), QFileDevice::FileModificationTime));
    recovery.close();
    QVERIFY(app.hasNewerRecovery());
}

void TestCoreApp::refusedFileIsKeptAsBackupOnce()
{
    const QByteArray refused = fromHex("00766972 00000001") + rulesRootRecord();
    writeFile(RulesFile, refused);
    // A directory in the backup's place makes the copy fail.
    QVERIFY(QDir().mkpath(BackupFile)); // the backup cannot be written at first

    CoreApp app;
    QVERIFY(!app.load(RulesFile));
    QVERIFY(!app.rootRule());
    app.useBuiltInRules();
    QCOMPARE(describe(app.rootRule()), BuiltInTree);
    QVERIFY(!app.hasUnsavedChanges());
    CoreApp::MatchList matches;
    QCOMPARE(app.getResponse("hola", matches), QStringLiteral("Hola!"));

    app.rootRule()->child(0)->setName(QStringLiteral("Cambiado"));
    // Without a backup the save gives up before it touches the refused file, and the change stays
    // unsaved.
    QVERIFY(!app.save());
    QCOMPARE(readFile(RulesFile), refused);
    QVERIFY(app.hasUnsavedChanges());

    QVERIFY(QDir().rmdir(BackupFile));
    // With the way clear, the refused bytes go to the backup first and then the rule file is
    // replaced.
    QVERIFY(app.save());
    QCOMPARE(readFile(BackupFile), refused);
    CoreApp reloaded;
    QVERIFY(reloaded.load(RulesFile));
    QCOMPARE(reloaded.rootRule()->child(0)->name(), QStringLiteral("Cambiado"));

    // Later saves replace the rule file only; the backup stays the refused file.
    app.rootRule()->child(0)->setName(QStringLiteral("Otra vez"));
    QVERIFY(app.save());
    QCOMPARE(readFile(BackupFile), refused);
}

void TestCoreApp::refusedFileIsKeptEvenWithoutATree()
{
    const QByteArray refused = header("00000000") + rulesRootRecord();
    writeFile(RulesFile, refused);
    CoreApp app;
    QVERIFY(!app.load(RulesFile));
    // With no tree the save writes the header alone, which loads later as an empty root. The
    // refused file still has to be copied before that.
    QVERIFY(app.save());
    QCOMPARE(readFile(RulesFile), header());
    QCOMPARE(readFile(BackupFile), refused);
}

void TestCoreApp::closeDropsRulesAndFileName()
{
    auto *engine = new Qiv::Nlp::ExactMatchEngine();
    CoreApp app(engine);
    app.load(RulesFile);
    app.close();
    QVERIFY(!app.rootRule());
    QVERIFY(engine->rules().isEmpty());
    QVERIFY(!app.hasUnsavedChanges());
    CoreApp::MatchList matches;
    // Closing also drops the evasive answers, so the fixed text is all that is left.
    QCOMPARE(app.getResponse("Hola", matches), QStringLiteral("Sorry, I don't understand that"));
    QVERIFY(!app.save()); // no file name any more
    QVERIFY(app.load(RulesFile));
    QCOMPARE(describe(app.rootRule()), BuiltInTree);
}

void TestCoreApp::eachNewTreeIsTaughtOnce_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("teachings");

    QTest::newRow("load") << "load" << 1;
    QTest::newRow("load through the rule base") << "rule base load" << 1;
    QTest::newRow("reload") << "reload" << 1;
    QTest::newRow("recovery copy restored") << "restore" << 1;
    QTest::newRow("built-in rules") << "built-in" << 1;
    QTest::newRow("bot properties") << "properties" << 1;
    // Closing empties the engine without emitting rulesTaught.
    QTest::newRow("close") << "close" << 0;
}

void TestCoreApp::eachNewTreeIsTaughtOnce()
{
    QFETCH(QString, operation);
    QFETCH(int, teachings);

    auto *engine = new Qiv::Nlp::ExactMatchEngine();
    CoreApp app(engine);
    QVERIFY(app.load(RulesFile));
    // The file serves the reload row; the unsaved change and its recovery copy below serve the
    // restore row.
    QVERIFY(app.save());
    app.rootRule()->child(0)->child(0)->setInput({QStringLiteral("Changed")});
    QVERIFY(app.saveRecovery());
    // Created after the preparations, so that the first load's teaching is not counted.
    QSignalSpy taught(&app, &CoreApp::rulesTaught);

    if (operation == QLatin1String("load"))
        QVERIFY(app.load(RulesFile));
    else if (operation == QLatin1String("rule base load"))
        QVERIFY(app.ruleBase()->load(RulesFile));
    else if (operation == QLatin1String("reload"))
        QVERIFY(app.reload());
    else if (operation == QLatin1String("restore"))
        QVERIFY(app.restoreRecovery());
    else if (operation == QLatin1String("built-in"))
        app.useBuiltInRules();
    else if (operation == QLatin1String("properties"))
        app.setBotProperties({{QStringLiteral("name"), QStringLiteral("Ebrimo")}});
    else
        app.close();

    QCOMPARE(taught.count(), teachings);
    QCOMPARE(engine->rules().size(), app.taughtRuleCount());
    // "Hola" where the operation read the file or built the rules anew, "Changed" where it
    // restored the copy or kept the edited tree.
    if (teachings > 0)
        QCOMPARE(engine->rules().first().input(), app.rootRule()->child(0)->child(0)->input());
}

void TestCoreApp::textsAreTranslatedInTheirContexts()
{
    ContextTranslator translator;
    // Has to be installed before load(), which translates the built-in names while it makes the
    // tree.
    QCoreApplication::installTranslator(&translator);
    CoreApp app;
    app.load(RulesFile);
    // Without the evasive category the answer is the fixed text, which is looked up in another
    // context than the rules.
    app.rootRule()->removeChildren(2, 1);
    app.refreshNlpEngine();
    CoreApp::MatchList matches;
    const QString notUnderstood = app.getResponse("nada", matches);
    // Taken out before the comparisons, as a failed one returns at once.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(app.rootRule()->name(), QStringLiteral("Qiv::BE::CoreApp: Rules"));
    QCOMPARE(notUnderstood, QStringLiteral("QObject: Sorry, I don't understand that"));
}

void TestCoreApp::reloadKeepsTheRulesInUseUnlessTheFileIsRead_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("reloaded");
    QTest::addColumn<QString>("answer");

    QTest::newRow("another rule base") << "replace" << true << "Buen dia!";
    QTest::newRow("not a rule base") << "refuse" << false << "Hola!";
    // Here reload() differs from load(), which would accept a missing file and give the built-in
    // rules.
    QTest::newRow("no file") << "remove" << false << "Hola!";
}

void TestCoreApp::reloadKeepsTheRulesInUseUnlessTheFileIsRead()
{
    QFETCH(QString, change);
    QFETCH(bool, reloaded);
    QFETCH(QString, answer);

    // A second app changes the file behind the back of the one under test.
    CoreApp writer;
    QVERIFY(writer.load(RulesFile));
    QVERIFY(writer.save());
    CoreApp app;
    QVERIFY(app.load(RulesFile));
    if (change == QLatin1String("replace")) {
        writer.rootRule()->child(0)->child(0)->setOutput({QStringLiteral("Buen dia!")});
        QVERIFY(writer.save());
    } else if (change == QLatin1String("refuse")) {
        writeFile(RulesFile, "not a rule base");
    } else {
        QVERIFY(QFile::remove(RulesFile));
    }

    QCOMPARE(app.reload(), reloaded);
    CoreApp::MatchList matches;
    QCOMPARE(app.getResponse(QStringLiteral("Hola"), matches), answer);
    QCOMPARE(matches.size(), 1);
    // The match must point into the tree that is in use after the attempt, whether it is the new
    // one or the one kept.
    QCOMPARE(matches.first().first, app.rootRule()->child(0)->child(0));
    QVERIFY(!app.hasUnsavedChanges());
}

QTEST_GUILESS_MAIN(TestCoreApp)
#include "tst_coreapp.moc"
