/*
 * Checks how a bot's properties and its AIML knowledge set reach the engine, how the properties
 * file is written, read back and refused, and which properties are reported as empty. A recording
 * engine keeps what it is handed, so the tests can compare it with what the knowledge object
 * holds. Knowledge sets load in the background, so those tests wait for the loaded signal before
 * they look at the result. The file tests share one temporary folder, and the table-driven ones
 * remove their file at the end of a row.
 */
#include "back-end/botknowledge.h"
#include "back-end/botproperties.h"
#include "back-end/rule/rule.h"
#include "back-end/workingfiles.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/exactmatchengine/exactmatchengine.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using Qiv::BE::BotKnowledge;
using Qiv::BE::Rule;
namespace BotProperties = Qiv::BE::BotProperties;

namespace {

/// Keeps what it is given besides its rules.
class RecordingEngine : public Qiv::Nlp::ExactMatchEngine
{
public:
    // Only records the value; the base class is not called, so these tests say nothing about what
    // an engine does with it.
    void setBotProperties(const QMap<QString, QString> &properties) override
    {
        botProperties = properties;
    }
    void setKnowledgeSet(std::shared_ptr<Qiv::Nlp::KnowledgeSet> set) override
    {
        knowledgeSet = std::move(set);
    }

    QMap<QString, QString> botProperties;
    std::shared_ptr<Qiv::Nlp::KnowledgeSet> knowledgeSet;
};

const QMap<QString, QString> Properties {{"name", "Ebrimo"}};
const QString PropertiesFile = Qiv::BE::WorkingFiles::BotPropertiesName;

typedef QMap<QString, QString> PropertyMap;

bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    // A short write counts as a failure too, so a test does not go on with a truncated file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// A category of rules with one rule reading "name" twice, and an AIML category kept as
/// written reading "name" and "city".
std::unique_ptr<Rule> rulesReadingProperties()
{
    auto root = std::make_unique<Rule>();
    auto *category = new Rule(QStringLiteral("Saludos"));
    root->appendChild(category);
    // The same property appears twice, in double and in single quotes, so that both forms are read
    // and one rule is seen to count once.
    category->appendChild(new Rule(QString(), {QStringLiteral("quien eres")},
        {QStringLiteral("Soy <bot name=\"name\"/>, <bot name='name'/>")}));
    // The output of this kind of rule is the whole AIML category as text, so its properties have
    // to be found inside that markup.
    auto *kept = new Rule(QString(), Rule::AimlCategoryRule);
    kept->setInput({QStringLiteral("DONDE")});
    kept->setOutput(
        {QStringLiteral("<category><pattern>DONDE</pattern><template><bot "
                        "name=\"name\"/> en <bot name=\"city\"/></template></category>")});
    category->appendChild(kept);
    category->appendChild(new Rule(QString(), {QStringLiteral("hola")}, {QStringLiteral("Hola")}));
    return root;
}

} // namespace

class TestBotKnowledge : public QObject
{
    Q_OBJECT

private slots:
    void propertiesReachTheEngine();
    void propertiesAreKeptWithoutAnEngine();
    void loadedKnowledgeSetReachesTheEngine();
    void propertiesFileRoundTrips_data();
    void propertiesFileRoundTrips();
    void refusedPropertiesFile_data();
    void refusedPropertiesFile();
    void settingsOfEarlierVersionsMoveToTheFolder();
    void emptyPropertiesTheRulesAndTheSetReadAreFindings();

private:
    Qiv::Test::TemporarySettings m_settings;
    // Made once with the test object and not before each test, so a file left behind would be seen
    // by the tests that follow.
    Qiv::Test::TemporaryWorkingDirectory m_workDir;
};

void TestBotKnowledge::propertiesReachTheEngine()
{
    RecordingEngine engine;
    BotKnowledge knowledge(&engine);
    // The spy has to exist before the properties are set, or the signal would be missed.
    QSignalSpy changed(&knowledge, &BotKnowledge::botPropertiesChanged);

    knowledge.setBotProperties(Properties);
    QCOMPARE(engine.botProperties, Properties);
    QCOMPARE(knowledge.botProperties(), Properties);
    QCOMPARE(changed.count(), 1);
}

void TestBotKnowledge::propertiesAreKeptWithoutAnEngine()
{
    BotKnowledge knowledge(nullptr);
    QSignalSpy changed(&knowledge, &BotKnowledge::botPropertiesChanged);

    knowledge.setBotProperties(Properties);
    QCOMPARE(knowledge.botProperties(), Properties);
    QCOMPARE(changed.count(), 0); // nothing to teach again
}

void TestBotKnowledge::loadedKnowledgeSetReachesTheEngine()
{
    RecordingEngine engine;
    BotKnowledge knowledge(&engine);
    QSignalSpy loaded(&knowledge, &BotKnowledge::knowledgeSetLoaded);
    QVERIFY(!knowledge.knowledgeSet());

    // An empty list of files still goes through the background load: the call returns while
    // loading is under way, and the signal arrives once wait() runs the event loop. The result is
    // a set with no categories, not a null one.
    knowledge.loadKnowledgeSet({});
    QVERIFY(knowledge.isLoadingKnowledgeSet());
    QVERIFY(loaded.wait());
    QVERIFY(!knowledge.isLoadingKnowledgeSet());
    QVERIFY(knowledge.knowledgeSet());
    // Compares shared pointers, so the engine must hold the very same set and not an equal copy.
    QCOMPARE(engine.knowledgeSet, knowledge.knowledgeSet());
    QCOMPARE(knowledge.knowledgeSet()->categoryCount(), 0);
}

void TestBotKnowledge::propertiesFileRoundTrips_data()
{
    QTest::addColumn<PropertyMap>("properties");
    QTest::newRow("none") << PropertyMap();
    QTest::newRow("standard and own")
        << PropertyMap {{"name", "Ebrimo"}, {"city", "Córdoba"}, {"favoritecolor", "verde"}};
    // Quotes, a line break and a backslash have to be escaped in JSON, while the markup has to
    // come back unchanged.
    QTest::newRow("quotes, lines and markup")
        << PropertyMap {{"master", "Ana \"la jefa\"\nPérez"}, {"html", "<b>&amp;</b> \\ /"}};
    // Both lengths are exactly at their limit and must pass. The value's character takes two bytes
    // in UTF-8, so a limit counted in bytes would refuse this row.
    QTest::newRow("longest allowed") << PropertyMap {{QString(BotProperties::MaxNameLength, 'n'),
        QString(BotProperties::MaxValueLength, QChar(0x00e9))}};
}

void TestBotKnowledge::propertiesFileRoundTrips()
{
    QFETCH(PropertyMap, properties);
    // The stale entry must be gone after parsing, which shows that the map is replaced and not
    // added to. The row without properties depends on this most.
    PropertyMap read {{"stale", "x"}};
    QString error;
    QVERIFY2(BotProperties::parse(BotProperties::serialise(properties), read, &error),
        qPrintable(error));
    QCOMPARE(read, properties);

    QVERIFY(BotProperties::save(properties));
    QCOMPARE(BotProperties::load(&error), properties);
    QVERIFY(error.isEmpty());
    QVERIFY(QFile::remove(PropertiesFile));
}

void TestBotKnowledge::refusedPropertiesFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not JSON") << QByteArray("name=Ebrimo");
    QTest::newRow("cut short") << QByteArray("{\"name\": \"Ebri");
    QTest::newRow("a list") << QByteArray("[\"name\", \"Ebrimo\"]");
    QTest::newRow("a number") << QByteArray("{\"age\": 3}");
    QTest::newRow("a nested object") << QByteArray("{\"name\": {\"first\": \"E\"}}");
    QTest::newRow("no name") << QByteArray("{\"\": \"x\"}");
    QTest::newRow("name too long")
        << "{\"" + QByteArray(BotProperties::MaxNameLength + 1, 'n') + "\": \"x\"}";
    QTest::newRow("value too long")
        << "{\"n\": \"" + QByteArray(BotProperties::MaxValueLength + 1, 'v') + "\"}";
    // The inclusive bound writes MaxCount + 1 entries. The last comma is chopped off to keep the
    // JSON well formed, so the count is what gets it refused.
    QByteArray many = "{";
    for (int i = 0; i <= BotProperties::MaxCount; ++i)
        many += "\"p" + QByteArray::number(i) + "\": \"v\",";
    many.chop(1);
    QTest::newRow("too many") << many + "}";
    // The padding alone is MaxFileBytes long, so the braces, name and quotes around it take the
    // text over the limit.
    QTest::newRow("too large") << "{\"n\": \"" + QByteArray(int(BotProperties::MaxFileBytes), ' ')
            + "\"}";
}

void TestBotKnowledge::refusedPropertiesFile()
{
    QFETCH(QByteArray, bytes);
    PropertyMap read {{"stale", "x"}};
    QString error;
    // A refusal has three effects: false is returned, the map is emptied even of what it held
    // before, and the error is filled in.
    QVERIFY(!BotProperties::parse(bytes, read, &error));
    QVERIFY(read.isEmpty());
    QVERIFY(!error.isEmpty());

    // Loading says why, and leaves the file as it was.
    QVERIFY(writeFile(PropertiesFile, bytes));
    // Cleared so that the message left by parse() cannot pass for the one load() has to give,
    // which begins with the file name.
    error.clear();
    QVERIFY(BotProperties::load(&error).isEmpty());
    QVERIFY2(error.startsWith(PropertiesFile), qPrintable(error));
    QFile file(PropertiesFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QVERIFY(file.remove());
}

void TestBotKnowledge::settingsOfEarlierVersionsMoveToTheFolder()
{
    {
        QSettings settings;
        settings.setValue(QStringLiteral("bot/name"), QStringLiteral("Ebrimo"));
        settings.setValue(QStringLiteral("bot/city"), QStringLiteral("Rosario"));
    }
    const PropertyMap earlier {{"name", "Ebrimo"}, {"city", "Rosario"}};
    // The first load finds the values in the settings, writes them to the folder's file and
    // removes the "bot" group. The second load therefore has only the file to read them from.
    QCOMPARE(BotProperties::load(), earlier);
    QVERIFY(QFile::exists(PropertiesFile));
    QVERIFY(!QSettings().childGroups().contains(QStringLiteral("bot")));
    QCOMPARE(BotProperties::load(), earlier);

    // Another bot's folder starts without them.
    Qiv::Test::TemporaryWorkingDirectory otherFolder;
    // The new folder is now the current one, so the same relative name points to a file that does
    // not exist. Loading must find nothing and must not create it.
    QVERIFY(otherFolder.isValid());
    QVERIFY(BotProperties::load().isEmpty());
    QVERIFY(!QFile::exists(PropertiesFile));
}

void TestBotKnowledge::emptyPropertiesTheRulesAndTheSetReadAreFindings()
{
    BotKnowledge knowledge(nullptr);
    QSignalSpy loaded(&knowledge, &BotKnowledge::knowledgeSetLoaded);
    knowledge.loadKnowledgeSet({QStringLiteral(AIML_FIXTURES "/catchall.aiml")});
    QVERIFY(loaded.wait(10000));
    const std::unique_ptr<Rule> rules = rulesReadingProperties();

    const QMap<QString, BotKnowledge::PropertyUse> uses = knowledge.propertyUses(rules.get());
    // QMap keeps its keys sorted, so the order is fixed. "state" comes from the loaded set alone,
    // as no rule in the tree reads it.
    QCOMPARE(uses.keys(), (QStringList {"city", "name", "state"}));
    // Rules are counted, not occurrences: "name" stands three times in the tree but in two rules,
    // the plain one with both quote styles and the kept AIML category.
    QCOMPARE(uses.value("name").rules, 2);
    QCOMPARE(uses.value("name").knowledgeSet, 0);
    QCOMPARE(uses.value("city").rules, 1);
    QCOMPARE(uses.value("city").knowledgeSet, 1);
    QCOMPARE(uses.value("state").knowledgeSet, 1);

    // Runs the check again at each call and lists the properties its messages name. A finding of
    // another kind, or one tied to a rule, adds a marker text that makes the comparison fail.
    auto missing = [&] {
        QStringList named;
        for (const auto &finding : knowledge.checkProperties(rules.get())) {
            if (finding.kind != Qiv::Nlp::RuleFinding::EmptyBotProperty || finding.rule)
                named.append(QStringLiteral("<another kind of finding>"));
            for (const QString &property : uses.keys()) {
                // The quotes around the name keep a property from matching as part of a longer
                // word in the message.
                if (finding.message.contains("'" + property + "'"))
                    named.append(property);
            }
        }
        return named;
    };
    QCOMPARE(missing(), (QStringList {"city", "name", "state"}));
    // A value of blanks counts as empty, so "city" is still reported along with the unset "state".
    // "unread" is empty as well, but nothing reads it, so it gives no finding.
    knowledge.setBotProperties({{"name", "Ebrimo"}, {"city", "  "}, {"unread", ""}});
    QCOMPARE(missing(), (QStringList {"city", "state"}));
    knowledge.setBotProperties({{"name", "Ebrimo"}, {"city", "Rosario"}, {"state", "Santa Fe"}});
    QVERIFY(missing().isEmpty());
    // A null tree is accepted. The set's own reads still count, but "city" and "state" have values
    // by now.
    QVERIFY(knowledge.checkProperties(nullptr).isEmpty());
}

QTEST_GUILESS_MAIN(TestBotKnowledge)
#include "tst_botknowledge.moc"
