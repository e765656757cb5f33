/*
 * Tests the loading of AIML text into a pattern graph: from a string, from a parsed file, at
 * orders the caller gives, and through learn. A test builds a fixture, hands its loader some text
 * and then checks the graph, the counts and the log that this loader filled. Document is shared by
 * three of the tests, so changing it means changing DocumentGraph and the expected counts as well.
 */
#include "nlp-engine/aimlparser/loader.h"

#include "nlp-engine/aimlparser/patterngraph.h"
#include "nlp-engine/aimlparser/tracewriter.h"
#include "support/temporaryworkingdirectory.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Qiv::Aiml::Leaf;
using Qiv::Aiml::Loader;
using Qiv::Aiml::PatternGraph;
using Qiv::Aiml::TemplateNode;
using Qiv::Aiml::TraceWriter;
using Qiv::Test::TemporaryWorkingDirectory;

namespace {

/// A loader into a graph of its own, with its log in memory; a pattern with markup
/// says "evaluated" and counts.
class LoaderFixture
{
public:
    LoaderFixture() { m_buffer.open(QIODevice::WriteOnly); }
    QString log() const { return QString::fromUtf8(m_buffer.data()); }

    // The order of these members matters: the writer takes the buffer's address and the loader
    // takes the graph and the writer, so each must be declared before its user.
    QBuffer m_buffer;
    TraceWriter writer {&m_buffer};
    PatternGraph graph;
    int evaluatedPatterns = 0;
    // The lambda captures this to reach the counter, so the loader must not outlive its fixture.
    Loader loader {graph, writer, [this](const TemplateNode &) {
                       ++evaluatedPatterns;
                       return QStringLiteral("evaluated");
                   }};
};

const QString Document = QStringLiteral(
    "<aiml><category><pattern>HELLO *</pattern><template>Hi <star/></template></category>"
    "<topic name=\"games\"><category><id>42</id><pattern>PLAY</pattern><that>WHAT NOW</that>"
    "<template>ok</template></category></topic>"
    "<category><pattern><bot name=\"name\"/></pattern><template/></category></aiml>");

// Nodes come in sorted order, not in the order of the document, and patterns are in lower case.
// "[hello]" has no category under it because it is only a step towards "[hello *]". A category
// without an id shows as -1.
const QString DocumentGraph
    = QStringLiteral("[]\n"
                     "[evaluated]\n"
                     "  -1 that[] topic[] <template/>\n"
                     "[hello]\n"
                     "[hello *]\n"
                     "  -1 that[] topic[] <template>Hi <star/></template>\n"
                     "[play]\n"
                     "  42 that[what now] topic[games] <template>ok</template>\n");

bool writeFile(const QString &fileName, const QString &contents)
{
    QFile file(fileName);
    const QByteArray bytes = contents.toUtf8();
    // A short write counts as a failure too. The file is closed when it goes out of scope, so a
    // caller can read it back at once.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestLoader : public QObject
{
    Q_OBJECT

private slots:
    void documentGivesItsCategories();
    void illFormedDocumentAddsNothing();
    void categoriesAtGivenOrders();
    void learnLoadsOnlyInsideTheWorkingDirectory();
};

void TestLoader::documentGivesItsCategories()
{
    LoaderFixture fixture;
    QVERIFY(fixture.loader.loadString(Document));
    QCOMPARE(fixture.graph.describe(), DocumentGraph);
    QCOMPARE(fixture.graph.categoryCount(), 3);
    // Only the third category has markup in its pattern, so the callback runs once for three
    // categories.
    QCOMPARE(fixture.evaluatedPatterns, 1);
    QCOMPARE(fixture.loader.documentLoads(), 1);
    QCOMPARE(fixture.log(), QString());

    TemporaryWorkingDirectory directory;
    QVERIFY(writeFile("bot.aiml", Document));
    // A second fixture is needed because the first graph already holds the same three categories.
    LoaderFixture fromFile;
    const Loader::ParsedFile parsed = Loader::parseFile("bot.aiml");
    QVERIFY(parsed.opened);
    QVERIFY(fromFile.loader.loadParsedFile(parsed));
    QCOMPARE(fromFile.graph.describe(), DocumentGraph);
}

void TestLoader::illFormedDocumentAddsNothing()
{
    LoaderFixture fixture;
    QVERIFY(!fixture.loader.loadString("<aiml><category><pattern>A</pattern></aiml>"));
    QCOMPARE(fixture.graph.categoryCount(), 0);
    QCOMPARE(fixture.loader.documentLoads(), 0);
    QVERIFY(fixture.log().startsWith("Error while parsing"));
}

void TestLoader::categoriesAtGivenOrders()
{
    LoaderFixture fixture;
    QList<Leaf *> added;
    // Starts as true so that the check below proves the call itself sets it to false.
    bool evaluatedPattern = true;
    QVERIFY(fixture.loader.addCategoriesOf(
        "<aiml><category><pattern>A</pattern><template>1</template></category>"
        "<category><pattern>A</pattern><template>2</template></category></aiml>",
        100, added, evaluatedPattern));
    QVERIFY(!evaluatedPattern);
    QCOMPARE(added.size(), 2);
    QCOMPARE(added.at(0)->m_order, quint64(100));
    QCOMPARE(added.at(1)->m_order, quint64(101));
    QCOMPARE(fixture.graph.lastOrder(), quint64(101));
    // The list is appended to and not cleared: 2 categories from the first call and 3 from this
    // one make 5, and the failed call further down leaves it at 5.
    QVERIFY(fixture.loader.addCategoriesOf(Document, 200, added, evaluatedPattern));
    QVERIFY(evaluatedPattern);
    QCOMPARE(added.size(), 5);
    // Adding at orders is teaching, which counts no document loads and logs nothing.
    QCOMPARE(fixture.loader.documentLoads(), 0);
    QVERIFY(!fixture.loader.addCategoriesOf("<aiml>", 300, added, evaluatedPattern));
    QCOMPARE(added.size(), 5);
    QCOMPARE(fixture.log(), QString());
}

void TestLoader::learnLoadsOnlyInsideTheWorkingDirectory()
{
    TemporaryWorkingDirectory directory;
    QTemporaryDir outside;
    const QString outsideFile = outside.filePath("learned.aiml");
    QVERIFY(writeFile("learned.aiml", Document));
    QVERIFY(writeFile(outsideFile, Document));
    LoaderFixture fixture;
    fixture.loader.learn("learned.aiml", 0);
    QCOMPARE(fixture.graph.describe(), DocumentGraph);
    fixture.loader.learn(outsideFile, 2);
    // The whole log is compared, so the first learn, which was accepted, must have written
    // nothing.
    QCOMPARE(fixture.log(),
        QString("    ::Not learning \"%1\": it is not inside the working directory\n")
            .arg(outsideFile));
    QCOMPARE(fixture.graph.categoryCount(), 3);
}

QTEST_GUILESS_MAIN(TestLoader)
#include "tst_loader.moc"
