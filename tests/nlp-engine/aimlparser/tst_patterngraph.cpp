/*
 * Tests how a pattern graph files, finds and removes categories. A short text such as
 * "HI|YES|GAMES" is turned into a category and filed under an order number; a search then yields a
 * leaf, whose identifier tells which category won. The tests cover the order of the search, the
 * captures, removal, sets of words in patterns, the limit on length, and a record of failures used
 * for two searches.
 */
#include "nlp-engine/aimlparser/patterngraph.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/sentencecontext.h"

#include <QtTest>

using Qiv::Aiml::Category;
using Qiv::Aiml::Leaf;
using Qiv::Aiml::PatternGraph;
using Qiv::Aiml::SentenceContext;
using Qiv::Aiml::WordSets;
namespace AimlConstants = Qiv::Aiml::AimlConstants;

namespace {

/// A category "pattern[|that[|topic]]" with identifier `id`, without a template.
Category categoryOf(const QString &text, qint64 id)
{
    // Empty parts are kept, so "HI||GAMES" gives an empty that and the topic "GAMES".
    const QStringList parts = text.split(QLatin1Char('|'));
    Category category;
    category.pattern = parts.at(0);
    // value() gives an empty string where a part is missing, so "HI" alone is a category without
    // conditions; at(0) can be used above because split returns at least one part.
    category.that = parts.value(1);
    category.topic = parts.value(2);
    category.id = id;
    return category;
}

/// The identifier of the category that answers `sentence` after the answer `that` in
/// the topic `topic`, or -1; the captures of the that and topic go to `captures`.
qint64 matchedId(PatternGraph &graph, const QString &sentence, const QString &that = QString(),
    const QString &topic = QString(), QStringList *captures = nullptr)
{
    SentenceContext context;
    context.that = that;
    context.topic = topic;
    context.setSentence(sentence);
    // New for each call, so nothing is carried over from an earlier search.
    PatternGraph::WildcardFailures failures;
    const Leaf *leaf = graph.match(context, failures);
    // The captures of the that come first, then those of the topic.
    if (captures)
        *captures = context.thatCaptures + context.topicCaptures;
    return leaf ? leaf->m_id : -1;
}

} // namespace

class TestPatternGraph : public QObject
{
    Q_OBJECT

private slots:
    void searchOrder_data();
    void searchOrder();
    void thatAndTopicCapturesInTheWritersLetters();
    void removalLeavesTheGraphAsBefore();
    void overlongPatternsAreNotFiled();
    void removingASetPatternLeavesNoTraceOfIt();
    void failuresOfOneSearchDoNotHideTheNext();
};

void TestPatternGraph::searchOrder_data()
{
    QTest::addColumn<QStringList>("categories"); // filed with identifiers 0, 1, ...
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("that");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<qint64>("id");

    // The underscore is filed last, with identifier 2, and the star first, with 0.
    const QStringList wildcards {"* THERE", "HELLO THERE", "_ THERE"};
    QTest::newRow("underscore first") << wildcards << "hello there"
                                      << ""
                                      << "" << qint64(2);
    // Leaves out "_ THERE", so the word and the star are left to compete.
    QTest::newRow("then the word") << QStringList(wildcards.mid(0, 2)) << "hello there"
                                   << ""
                                   << "" << qint64(1);
    QTest::newRow("star last") << QStringList(wildcards.mid(0, 2)) << "bye there"
                               << ""
                               << "" << qint64(0);
    // A wildcard takes at least one word, and here nothing stands before "there".
    QTest::newRow("no match") << wildcards << "there"
                              << ""
                              << "" << qint64(-1);
    // The search goes through "a" and "b", finds no "d" beside "C", returns to "a" and lets "*"
    // take "b d".
    QTest::newRow("backtracks out of a word") << QStringList {"A B C", "A *"} << "a b d"
                                              << ""
                                              << "" << qint64(1);
    QTest::newRow("the later of equal categories") << QStringList {"HI", "HI"} << "hi"
                                                   << ""
                                                   << "" << qint64(1);

    // Identifiers 0 to 3 stand for no condition, that only, topic only, and both. With the that
    // "no" and the topic "games", for example, only 0 and 2 fit, and 2 is expected.
    const QStringList conditioned {"HI", "HI|YES", "HI||GAMES", "HI|YES|GAMES"};
    QTest::newRow("topic and that first") << conditioned << "hi"
                                          << "yes"
                                          << "games" << qint64(3);
    QTest::newRow("then topic") << conditioned << "hi"
                                << "no"
                                << "games" << qint64(2);
    QTest::newRow("then that") << conditioned << "hi"
                               << "yes"
                               << "" << qint64(1);
    QTest::newRow("then neither") << conditioned << "hi"
                                  << "no"
                                  << "" << qint64(0);
    // The comma, the question mark and the letter case must not stand in the way of "DO YOU *".
    QTest::newRow("that matched as patterns are") << QStringList {"HI|DO YOU *"} << "hi"
                                                  << "Do you, like it?"
                                                  << "" << qint64(0);
}

void TestPatternGraph::searchOrder()
{
    QFETCH(QStringList, categories);
    QFETCH(QString, sentence);
    QFETCH(QString, that);
    QFETCH(QString, topic);
    QFETCH(qint64, id);

    PatternGraph graph;
    // Identifiers count from 0 and orders from 1, so a later entry in the list has a higher order.
    for (int i = 0; i < categories.size(); ++i)
        QVERIFY(graph.add(categoryOf(categories.at(i), i), quint64(i + 1)));
    QCOMPARE(graph.categoryCount(), categories.size());
    QCOMPARE(matchedId(graph, sentence, that, topic), id);
}

void TestPatternGraph::thatAndTopicCapturesInTheWritersLetters()
{
    PatternGraph graph;
    QVERIFY(graph.add(categoryOf("YES|DO YOU LIKE *|* GAMES", 7), 1));
    QStringList captures;
    QCOMPARE(matchedId(graph, "yes", "Do you like Chess", "Board games", &captures), qint64(7));
    // Matching ignores letter case, but the captures must keep it: "Chess" and not "chess".
    QCOMPARE(captures, QStringList({"Chess", "Board"}));
}

void TestPatternGraph::removalLeavesTheGraphAsBefore()
{
    // The order of filing decides between equal categories, not when they were filed.
    PatternGraph graph;
    QVERIFY(graph.add(categoryOf("A B", 1), 10));
    const QString before = graph.describe();
    Leaf *later = graph.add(categoryOf("A B", 2), 20);
    // Filed after the other two but with the lowest order, so it must not answer while either of
    // them is there.
    Leaf *earlier = graph.add(categoryOf("A B", 3), 5);
    Leaf *deeper = graph.add(categoryOf("A B C D", 4), 30);
    QCOMPARE(matchedId(graph, "a b"), qint64(2));
    QCOMPARE(matchedId(graph, "a b c d"), qint64(4));

    // The orders left for "A B" are 10 and 5, so identifier 1 answers although 3 was filed more
    // recently.
    graph.remove(later);
    QCOMPARE(matchedId(graph, "a b"), qint64(1));
    graph.remove(deeper);
    // "A B" does not cover the two extra words, so nothing matches any more.
    QCOMPARE(matchedId(graph, "a b c d"), qint64(-1));
    graph.remove(earlier);
    // The description lists nodes as well as categories, so the nodes made for "C" and "D" must be
    // gone too.
    QCOMPARE(graph.describe(), before);
    QCOMPARE(graph.categoryCount(), 1);
    // Removing the category with order 30 does not lower the last order.
    QCOMPARE(graph.lastOrder(), quint64(30));
}

void TestPatternGraph::removingASetPatternLeavesNoTraceOfIt()
{
    PatternGraph graph;
    // One entry has two words, so a single set in a pattern may have to take two words of the
    // sentence.
    graph.sets().add("color", {"red", "Light blue"});
    const QString pattern = "I LIKE " + WordSets::wordFor("color");
    QVERIFY(graph.add(categoryOf("I LIKE *", 1), 1));
    const QString before = graph.describe();
    Leaf *set = graph.add(categoryOf(pattern, 2), 2);
    // "I LIKE *" fits as well, but the set is preferred to the star.
    QCOMPARE(matchedId(graph, "i like light blue"), qint64(2));
    graph.remove(set);
    QCOMPARE(graph.describe(), before);
    QCOMPARE(matchedId(graph, "i like light blue"), qint64(1));
    // Files the same set pattern again, to show that removal did not spoil it for later use.
    QVERIFY(graph.add(categoryOf(pattern, 3), 3));
    QCOMPARE(matchedId(graph, "i like red"), qint64(3));
}

void TestPatternGraph::overlongPatternsAreNotFiled()
{
    PatternGraph graph;
    // The blank at the end adds no word, so this pattern has exactly the permitted number; the "w"
    // appended below makes it one too many.
    const QString words = QString("w ").repeated(AimlConstants::MaxInputWords);
    QVERIFY(graph.add(categoryOf(words, 1), 1));
    QVERIFY(!graph.add(categoryOf(words + "w", 2), 2));
    QCOMPARE(graph.categoryCount(), 1);
    QCOMPARE(graph.patternWords(graph.add(categoryOf("A * B", 3), 3)),
        QVector<QStringView>({u"a", u"*", u"b"}));
}

void TestPatternGraph::failuresOfOneSearchDoNotHideTheNext()
{
    PatternGraph graph;
    QVERIFY(graph.add(categoryOf("* Z", 1), 1));
    PatternGraph::WildcardFailures failures;
    SentenceContext failing;
    failing.setSentence("x y");
    // "*" can take "x", but "y" is not "Z", so the search fails and notes the failure at the
    // wildcard.
    QVERIFY(!graph.match(failing, failures));
    QVERIFY(!failures.isEmpty());
    SentenceContext matching;
    matching.setSentence("x z");
    // The same record is passed again. If the earlier failure still counted, the wildcard would be
    // skipped and "x z" would find nothing.
    const Leaf *leaf = graph.match(matching, failures);
    QVERIFY(leaf);
    QCOMPARE(leaf->m_id, qint64(1));
}

QTEST_GUILESS_MAIN(TestPatternGraph)
#include "tst_patterngraph.moc"
