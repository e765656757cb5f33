// Teaching without the document, and teaching only what changed, compared with the
// definition: the categories of the generated AIML document, loaded afresh.

#include "nlp-engine/aimlengine/aimlengine.h"
#include "nlp-engine/aimlparser/aimlparser.h"
#include "nlp-engine/defaultsanitizer.h"
#include "nlp-engine/randomint.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

using Qiv::Nlp::AimlEngine;
using Qiv::Nlp::DefaultSanitizer;
using Qiv::Nlp::MatchList;
using Qiv::Nlp::Rule;
using Qiv::Nlp::RuleId;
using Qiv::Nlp::RuleList;

namespace {

const QStringList InputWords = {"hola", "qué", "tal", "Cómo", "estás", "*", "_", "item", "Ana",
    "sí", "¿bien?", "árbol", "a", "b", "!"};
// Markup and texts a parser treats specially: elements of every kind the rule syntax
// writes, white space between and around them, references, a CDATA section, a comment,
// a carriage return, and now and then something not well-formed.
const QStringList OutputPieces = {"Hola", "adiós amigo", "  ", "<star/>",
    "<think><set name=\"x\"><star/></set></think>", "<get name=\"x\" />", "<get name='x'/>",
    "<srai>hola</srai>", "<random><li>uno</li><li>dos</li></random>",
    "<condition name=\"x\" value=\"ANA\">sí</condition>",
    "<condition><li name=\"x\" value=\"a\">A</li><li>otro</li></condition>", " <star/> ",
    "<set name=\"y\">v</set>", "<uppercase>alto</uppercase>", "<unknown/>", "\t", "x\ry",
    "tom &amp; jerry", "<![CDATA[<b>]]>", "<!-- nota -->", "<that/>", "<input/>"};
const QStringList IllFormedPieces = {"<b>", "a ]]> b", "tom & jerry", "</template>"};

class Generator
{
public:
    explicit Generator(quint32 seed, bool illFormed) : m_random(seed), m_illFormed(illFormed) { }

    QString input()
    {
        if (m_random.bounded(20) == 0)
            return m_random.bounded(2) ? QString() : QStringLiteral("  ");
        QStringList words;
        for (int n = m_random.bounded(1, 4); n > 0; --n)
            words.append(InputWords.at(m_random.bounded(InputWords.size())));
        return words.join(QLatin1Char(' '));
    }

    QString output()
    {
        QString text;
        for (int n = m_random.bounded(1, 4); n > 0; --n) {
            if (m_illFormed && m_random.bounded(60) == 0)
                text += IllFormedPieces.at(m_random.bounded(IllFormedPieces.size()));
            else
                text += OutputPieces.at(m_random.bounded(OutputPieces.size()));
        }
        return text;
    }

    Rule rule(RuleId id)
    {
        QStringList inputs;
        for (int n = m_random.bounded(1, 4); n > 0; --n)
            inputs.append(input());
        QStringList outputs;
        for (int n = m_random.bounded(0, 4); n > 0; --n)
            outputs.append(output());
        return Rule(id, inputs, outputs);
    }

    /// Random rules, and two that remember a word in a variable and tell it.
    RuleList rules(int count)
    {
        RuleList list {
            Rule(0, {"recuerda *"}, {"<think><set name=\"memo\"><star/></set></think>ok"}),
            Rule(1, {"que recuerdas"}, {"<get name=\"memo\"/>"})};
        for (int i = 2; i < count + 2; ++i)
            list.append(rule(RuleId(i)));
        return list;
    }

    /// One change as a user makes them: an output or an input edited, a rule added,
    /// removed, moved or copied; then the rules numbered in order again, as the facade
    /// does (now and then they keep their ids).
    void edit(RuleList &rules)
    {
        const int at = rules.isEmpty() ? 0 : m_random.bounded(rules.size());
        switch (rules.isEmpty() ? 2 : m_random.bounded(7)) {
        case 0: {
            QStringList outputs = rules.at(at).output();
            if (outputs.isEmpty())
                outputs.append(output());
            else
                outputs[m_random.bounded(outputs.size())] = output();
            rules[at].setOutput(outputs);
            break;
        }
        case 1: {
            QStringList inputs = rules.at(at).input();
            inputs[m_random.bounded(inputs.size())] = input();
            rules[at].setInput(inputs);
            break;
        }
        case 2:
            rules.insert(at, rule(RuleId(rules.size())));
            break;
        case 3:
            rules.removeAt(at);
            break;
        case 4:
            rules.move(at, m_random.bounded(rules.size()));
            break;
        case 5:
            rules.insert(m_random.bounded(rules.size() + 1), rules.at(at));
            break;
        default:
            break;
        }
        if (m_random.bounded(5) != 0) {
            for (int i = 0; i < rules.size(); ++i)
                rules[i].setId(RuleId(i));
        }
    }

    QString query() { return input(); }
    quint32 bounded(quint32 n) { return m_random.bounded(n); }

private:
    QRandomGenerator m_random;
    bool m_illFormed;
};

QByteArray readFile(const QString &fileName, qint64 from = 0)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    file.seek(from);
    return file.readAll();
}

/// An engine in a directory of its own, where it keeps its trace log.
class EngineInDirectory
{
public:
    EngineInDirectory()
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(m_directory.path());
        m_engine = std::make_unique<AimlEngine>(new DefaultSanitizer);
        QDir::setCurrent(previous);
    }

    AimlEngine &engine() { return *m_engine; }
    /// The trace log from byte `from` on, once every line traced so far is in it.
    QByteArray log(qint64 from = 0)
    {
        m_engine->flushTraceLog();
        return readFile(m_directory.filePath(QString::fromLatin1(AimlEngine::LogFileName)), from);
    }
    qint64 logSize() { return log().size(); }

private:
    QTemporaryDir m_directory;
    std::unique_ptr<AimlEngine> m_engine;
};

struct Answer
{
    QString text;
    MatchList matches;
    bool operator==(const Answer &other) const
    {
        return text == other.text && matches == other.matches;
    }
};

/// The same queries with the same random draws.
QList<Answer> answersOf(AimlEngine &engine, const QStringList &queries)
{
    QList<Answer> answers;
    for (int q = 0; q < queries.size(); ++q) {
        std::srand(unsigned(q));
        Answer answer;
        answer.text = engine.getResponse(queries.at(q), answer.matches);
        answers.append(answer);
    }
    return answers;
}

} // namespace

class TestAimlTeaching : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void teachingGivesTheDocumentsCategories();
    void teachingChangesGivesWhatTeachingAllGives();
};

void TestAimlTeaching::initTestCase()
{
    randomInt(0, 1); // the first call seeds; the seeds of the tests must hold
}

// Rules are mostly taught without their document; the graph, the trace of loading and
// the answers must be those of the document loaded by the interpreter.
void TestAimlTeaching::teachingGivesTheDocumentsCategories()
{
    int compared = 0;
    for (quint32 seed = 1; seed <= 40; ++seed) {
        Generator generator(seed, seed % 4 == 0);
        const RuleList rules = generator.rules(int(generator.bounded(60)) + 1);
        QBuffer referenceLog;
        referenceLog.open(QIODevice::WriteOnly);
        AIMLParser reference(&referenceLog);
        if (!reference.loadAimlString(AimlEngine::aimlDocument(rules, DefaultSanitizer())))
            continue; // not well-formed: the engine then loads the document itself
        ++compared;

        EngineInDirectory taught;
        taught.engine().setRules(rules);
        QCOMPARE(taught.engine().describeGraph(), reference.describeGraph());
        QCOMPARE(taught.log(), referenceLog.data());

        const DefaultSanitizer sanitizer;
        for (int q = 0; q < 40; ++q) {
            const QString query = generator.query();
            std::srand(unsigned(q));
            MatchList matches;
            const QString answer = taught.engine().getResponse(query, matches);
            std::srand(unsigned(q));
            QList<qint64> ids;
            const QString expected = reference.getResponse(sanitizer.sanitize(query), query, ids);
            if (expected == QLatin1String("Internal Error!") || ids.isEmpty()) {
                QVERIFY2(matches.isEmpty(), qPrintable(query));
            } else {
                QCOMPARE(answer, expected);
                QCOMPARE(matches, MatchList {AimlEngine::decodeCategoryId(ids.last())});
            }
        }
        QCOMPARE(taught.log(), referenceLog.data());
    }
    QVERIFY(compared >= 25);
}

// After every edit of a random sequence, the engine that replaced only the changed
// rules' categories holds the graph, writes the trace and gives the answers of an
// engine taught the whole list afresh, once its conversation is forgotten (teaching
// itself keeps it).
void TestAimlTeaching::teachingChangesGivesWhatTeachingAllGives()
{
    for (quint32 seed = 1; seed <= 12; ++seed) {
        Generator generator(100 + seed, seed % 3 == 0);
        RuleList rules = generator.rules(int(generator.bounded(40)) + 1);
        EngineInDirectory changed;
        changed.engine().setRules(rules);
        QStringList queries {"que recuerdas"};
        for (int q = 0; q < 12; ++q)
            queries.append(generator.query());
        for (int step = 0; step < 30; ++step) {
            // Conversation state, forgotten before the answers are compared.
            MatchList matches;
            changed.engine().getResponse(QStringLiteral("recuerda algo"), matches);
            answersOf(changed.engine(), queries);
            generator.edit(rules);
            const qint64 logBefore = changed.logSize();
            changed.engine().setRules(rules);

            changed.engine().forgetConversation(QString());
            EngineInDirectory afresh;
            afresh.engine().setRules(rules);
            const QByteArray context
                = QStringLiteral("seed %1, step %2").arg(seed).arg(step).toUtf8();
            QVERIFY2(changed.engine().describeGraph() == afresh.engine().describeGraph(),
                context.constData());
            QCOMPARE(changed.log(logBefore), afresh.log());
            QVERIFY2(answersOf(changed.engine(), queries) == answersOf(afresh.engine(), queries),
                context.constData());
            QCOMPARE(changed.engine().rules().size(), afresh.engine().rules().size());
        }
    }
}

QTEST_APPLESS_MAIN(TestAimlTeaching)
#include "tst_aimlteaching.moc"
