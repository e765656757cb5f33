#include "back-end/botknowledge.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/exactmatchengine/exactmatchengine.h"

#include <QSignalSpy>
#include <QtTest>

using Qiv::BE::BotKnowledge;

namespace {

/// Keeps what it is given besides its rules.
class RecordingEngine : public Qiv::Nlp::ExactMatchEngine
{
public:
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

} // namespace

class TestBotKnowledge : public QObject
{
    Q_OBJECT

private slots:
    void propertiesReachTheEngine();
    void propertiesAreKeptWithoutAnEngine();
    void loadedKnowledgeSetReachesTheEngine();
};

void TestBotKnowledge::propertiesReachTheEngine()
{
    RecordingEngine engine;
    BotKnowledge knowledge(&engine);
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

    knowledge.loadKnowledgeSet({});
    QVERIFY(knowledge.isLoadingKnowledgeSet());
    QVERIFY(loaded.wait());
    QVERIFY(!knowledge.isLoadingKnowledgeSet());
    QVERIFY(knowledge.knowledgeSet());
    QCOMPARE(engine.knowledgeSet, knowledge.knowledgeSet());
    QCOMPARE(knowledge.knowledgeSet()->categoryCount(), 0);
}

QTEST_GUILESS_MAIN(TestBotKnowledge)
#include "tst_botknowledge.moc"
