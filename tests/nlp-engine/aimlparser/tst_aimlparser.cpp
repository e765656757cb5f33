/*
 * Builds small AIML documents, loads them into an AIMLParser, talks to it and compares its
 * answers, the category ids it reports and the text it logs with exact expectations. The helpers
 * at the top assemble markup, files and conversations, and LoggedParser pairs a parser with a log
 * kept in memory. For a data-driven test, QtTest runs the slot ending in _data first and then
 * calls the matching slot once per row, handing values over by column name. Topic, variables and
 * histories live on in a parser from one getResponse() to the next, so the order of inputs within
 * a row is part of what is checked. Tests that need a parser build their own, which keeps rows
 * independent of each other.
 */
#include "nlp-engine/aimlparser/aimlparser.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/flatmatch.h"
#include "support/temporaryworkingdirectory.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <sys/stat.h>

namespace AimlConstants = Qiv::Aiml::AimlConstants;
using Qiv::Aiml::ConversationMemory;
using Qiv::Aiml::TemplateNode;
namespace AimlFlatMatch = Qiv::Aiml::AimlFlatMatch;

namespace {

// Expected when no category matches. One failing sentence replaces the whole answer, so "hi.
// unknown" gives just this text, while a failing srai merely embeds it in the surrounding
// template.
const QString InternalError = QStringLiteral("Internal Error!");
// Expected in two cases: a category is entered again with the same sentence while still being
// evaluated, or a chain of srai exceeds the depth cap.
const QString Loop = QStringLiteral("Ambrelox: Infinite loop detected!");

// A null "that" leaves the element out, whereas an empty but non-null string would still write an
// empty <that>. The arguments are pasted in unescaped, so markup inside them becomes elements of
// the document.
QString category(
    const QString &pattern, const QString &templateText, const QString &that = QString())
{
    // The text grows piece by piece, with arg() applied to one literal at a time. A "%1" inside
    // the pattern is therefore still there in the result, and learnOfAFileBeingLoadedIsRefused
    // relies on that to fill in a directory later.
    QString text = QStringLiteral("<category><pattern>%1</pattern>").arg(pattern);
    if (!that.isNull())
        text += QStringLiteral("<that>%1</that>").arg(that);
    return text + QStringLiteral("<template>%1</template></category>").arg(templateText);
}

// The id goes in first and takes %1. The two-argument arg() then fills %2 and %3 in a single pass,
// so a percent marker inside the pattern is not taken for the place of the template.
QString categoryWithId(int id, const QString &pattern, const QString &templateText)
{
    return QStringLiteral("<category><id>%1</id><pattern>%2</pattern><template>%3</template>"
                          "</category>")
        .arg(id)
        .arg(pattern, templateText);
}

QString inTopic(const QString &topic, const QString &categories)
{
    return QStringLiteral("<topic name=\"%1\">%2</topic>").arg(topic, categories);
}

// Makes a complete document from any number of concatenated categories and topics, since a
// document needs a single root element.
QString aiml(const QString &categories)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><aiml>%1</aiml>")
        .arg(categories);
}

// Sends the inputs in order to the same parser, so that variables, topic and previous answers of
// one input are in effect for the next. The result holds one answer per input, at the same
// position.
QStringList converse(AIMLParser &parser, const QStringList &inputs)
{
    QStringList answers;
    for (const QString &input : inputs)
        answers.append(parser.getResponse(input, false));
    return answers;
}

// Succeeds only if the file opens and takes the full number of bytes. The QFile closes when the
// function returns, so the contents are flushed before a parser opens the file.
bool writeFile(const QString &fileName, const QByteArray &contents)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// An unreadable file and an empty one both give an empty array, so a caller that must tell them
// apart has to check for existence as well.
QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// An interpreter writing its log into memory.
class LoggedParser
{
public:
    // Runs after both members are constructed: the parser has been given the buffer's address by
    // then, and the buffer is opened for writing before a test can use either.
    LoggedParser() { m_buffer.open(QIODevice::WriteOnly); }
    QString log() const { return QString::fromUtf8(m_buffer.data()); }
    // Empties the log while the parser keeps its pointer to the same buffer. QBuffer ignores
    // setData() while it is open, hence the close first, and without the reopening later log lines
    // could not be written.
    void clearLog()
    {
        m_buffer.close();
        m_buffer.setData(QByteArray());
        m_buffer.open(QIODevice::WriteOnly);
    }

    // Must stay declared before the parser. Members are constructed in this order and destroyed in
    // reverse, so the buffer exists before the parser receives its address and outlives it.
    QBuffer m_buffer;
    AIMLParser parser {&m_buffer};
};

} // namespace

// QtTest finds the tests through the private slots, so a new test has to be declared there to run.
// The column names and types of a _data slot must agree with the QFETCH lines of its test, because
// the values are looked up by name at run time.
class TestAimlParser : public QObject
{
    Q_OBJECT

private slots:
    void matchingPriorityAndWildcards_data();
    void matchingPriorityAndWildcards();
    void flatMatchDoesNotBacktrack_data();
    void flatMatchDoesNotBacktrack();
    void graphKeepsChildAndLeafOrder();
    void categoriesComeAndGoAtAWideNode();
    void thatAndTopic_data();
    void thatAndTopic();
    void templateTags_data();
    void templateTags();
    void capturesKeepTheWritersText_data();
    void capturesKeepTheWritersText();
    void conditions_data();
    void conditions();
    void randomEvaluatesOnlyTheChosenItem();
    void unknownTagsAreWarned_data();
    void unknownTagsAreWarned();
    void loopDetection_data();
    void loopDetection();
    void recursionDepthIsCapped_data();
    void recursionDepthIsCapped();
    void identifiersInEvaluationOrder_data();
    void identifiersInEvaluationOrder();
    void historiesKeepTheirBoundOfEntries();
    void memoriesKeepConversationsApart();
    void longMessagesAreAnsweredFromTheirFirstWords_data();
    void longMessagesAreAnsweredFromTheirFirstWords();
    void overlongPatternsAreRefused_data();
    void overlongPatternsAreRefused();
    void deepNestingIsRefused_data();
    void deepNestingIsRefused();
    void learnAddsCategoriesAtOnce();
    void learnStaysInsideTheWorkingDirectory_data();
    void learnStaysInsideTheWorkingDirectory();
    void learnOfAFileBeingLoadedIsRefused_data();
    void learnOfAFileBeingLoadedIsRefused();
    void stringAndFileLoadingTreatWhitespaceDifferently_data();
    void stringAndFileLoadingTreatWhitespaceDifferently();
    void xmlSpaceOnAnyElementDecidesBlankText_data();
    void xmlSpaceOnAnyElementDecidesBlankText();
    void parseErrorsAreLogged();
    void missingFilesFailSilently();
    void fileEncodingIsHonoured();
    void variablesFiles();
    void saveVariablesKeepsBackup();
    void readingAVariableCreatesNothing_data();
    void readingAVariableCreatesNothing();
    void substitutions_data();
    void substitutions();
    void logOfAShortConversation();
};

void TestAimlParser::matchingPriorityAndWildcards_data()
{
    QTest::addColumn<QString>("categories");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("answer");

    // A pattern without wildcards has to cover the whole sentence: "hello there" has a word left
    // over after HELLO and finds nothing.
    const QString hello = category("HELLO", "hello-rule");
    QTest::newRow("single word") << hello << "hello"
                                 << "hello-rule";
    QTest::newRow("single word refuses longer input") << hello << "hello there" << InternalError;
    // A star stands for one or more words, never for none, which is why "hello" alone fails
    // against HELLO *.
    const QString helloStar = category("HELLO *", "[<star/>]");
    QTest::newRow("star takes one word") << helloStar << "hello there"
                                         << "[there]";
    QTest::newRow("star takes several words") << helloStar << "hello there you"
                                              << "[there you]";
    QTest::newRow("star needs a word") << helloStar << "hello" << InternalError;

    // The next rows fix the priority at a node: underscore, then the literal word, then star. Both
    // loading orders are tried for two of the pairs, to show that the order of loading does not
    // decide.
    const QString underscore = category("_ THERE", "underscore");
    const QString star = category("* THERE", "star");
    const QString literal = category("HELLO THERE", "literal");
    QTest::newRow("underscore beats literal") << underscore + literal << "hello there"
                                              << "underscore";
    QTest::newRow("underscore beats earlier literal") << literal + underscore << "hello there"
                                                      << "underscore";
    QTest::newRow("literal beats star") << literal + star << "hello there"
                                        << "literal";
    QTest::newRow("literal beats later star") << star + literal << "hello there"
                                              << "literal";

    const QString nested = category("A * B", "short [<star/>]") + category("A * B C", "long");
    // After A and the star's "x", the word "b" is reached with "c" still to come, so the search
    // goes on to the deeper node C. In the next row nothing follows "b" and the category ending
    // there answers.
    QTest::newRow("longer pattern while words remain") << nested << "a x b c"
                                                       << "long";
    QTest::newRow("shorter pattern at sentence end") << nested << "a x b"
                                                     << "short [x]";
    // The star first takes "x", finds "y" where B is needed, and grows to "x y" before "b" fits.
    QTest::newRow("wildcard grows to reach a literal") << nested << "a x y b"
                                                       << "short [x y]";
    // The literal branch A, B is tried first and fails because "d" is not C. The search has to
    // return to the node after A and let the star take "b d".
    QTest::newRow("backtracks out of a literal branch")
        << category("A B C", "abc") + category("A *", "a-star [<star/>]") << "a b d"
        << "a-star [b d]";
    // With pattern, that and topic all equal, the category loaded last answers.
    QTest::newRow("later duplicate answers")
        << category("HI", "first") + category("HI", "second") << "hi"
        << "second";

    // Patterns and inputs pass through the same normalisation. WHAT'S and "What's" both become
    // "whats", so either spelling of the input reaches the category.
    const QString whatsUp = category("WHAT'S UP", "up");
    QTest::newRow("apostrophe dropped from pattern") << whatsUp << "whats up"
                                                     << "up";
    QTest::newRow("input normalised like the pattern") << whatsUp << "What's UP"
                                                       << "up";
    // "&" and "<" normalise to nothing and leave no empty word behind, so three words remain to
    // match the three of the pattern. The input is plain text, not markup, and needs no escaping.
    QTest::newRow("symbol-only input word dropped")
        << category("ROCK AND ROLL", "music") << "rock & and < roll"
        << "music";
    // Matching sees the words without the apostrophe and the dashes, but the capture is cut from
    // the text as it was written, including the "--" that took no part in matching.
    QTest::newRow("capture of a normalised input keeps the writer's text")
        << category("I AM *", "[<star/>]") << "i am o'neil -- jr"
        << "[o'neil -- jr]";

    // For the match, the star takes the first "b" and the literal takes the second. The capture
    // still comes out empty, the same result as the flat matcher gives in its row "star stops at
    // first literal".
    QTest::newRow("star capture stops at first equal word") << category("* B", "[<star/>]") << "b b"
                                                            << "[]";
    // The first star ends at the first "and", leaving "blue and green" to the second one. A star
    // that took as much as it could would give "red and blue" and "green" instead.
    QTest::newRow("two wildcards split the sentence")
        << category("I LIKE * AND *", "[<star/>][<star index=\"2\"/>]")
        << "i like red and blue and green"
        << "[red][blue and green]";
    QTest::newRow("lone underscore takes the sentence")
        << category("_", "[<star/>]") << "hello world"
        << "[hello world]";
    // A star is a wildcard only when it is a word of its own. Within A*B it is an ordinary
    // character, so "a x b" does not match.
    const QString starInWord = category("A*B", "literal");
    QTest::newRow("star inside a word is literal") << starInWord << "a*b"
                                                   << "literal";
    QTest::newRow("star inside a word is no wildcard") << starInWord << "a x b" << InternalError;
    // Nothing is left of this pattern after normalisation. Loading it still succeeds, but the
    // category must not become one that answers everything.
    QTest::newRow("pattern without words never matches")
        << category("?!", "never") << "x" << InternalError;
    // Without remembering failed wildcard positions this search would try every way of
    // sharing 40 words among 12 wildcards before giving up.
    const QString manyWildcards = category("* * * * * * * * * * * * Z", "[<star index=\"12\"/>]");
    // Dividing 40 words into 12 runs of at least one word can be done in about 1.7 billion ways
    // (39 over 11), so a search without memory would not finish in reasonable time.
    const QString fortyWords = QString("w ").repeated(40).trimmed();
    QTest::newRow("many wildcards, no match") << manyWildcards << fortyWords << InternalError;
    // Eleven stars take one word each and the last gets the remaining 40 - 11 = 29, before the
    // final "z" meets the literal.
    QTest::newRow("many wildcards, match")
        << manyWildcards << fortyWords + " z"
        << "[w w w w w w w w w w w w w w w w w w w w w w w w w w w w w]";
    // An input with no sentence in it is not a failed match: the answer is empty and no error text
    // appears. Compare the row with " . " below, where a blank stands before the sentence end and
    // the error is the answer.
    QTest::newRow("input without sentences answers nothing") << hello << "?!."
                                                             << "";
    QTest::newRow("blanks after a sentence end are no sentence") << hello << "hello. \t"
                                                                 << "hello-rule";
    // Answers to several sentences are joined by one space.
    QTest::newRow("blank sentence between two") << hello << "hello. , hello"
                                                << "hello-rule hello-rule";
    QTest::newRow("input of blanks only matches nothing") << hello << " . " << InternalError;
}

void TestAimlParser::matchingPriorityAndWildcards()
{
    QFETCH(QString, categories);
    QFETCH(QString, input);
    QFETCH(QString, answer);

    // A new parser for each row, so that neither the categories nor the history of an earlier row
    // can influence this one.
    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlString(aiml(categories)));
    QCOMPARE(logged.parser.getResponse(input, false), answer);
}

// Exercises the matcher on its own, without a parser. The captures column lists what a call adds
// to the list it is given, also in rows where the match fails.
void TestAimlParser::flatMatchDoesNotBacktrack_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QStringList>("captures");

    // The first star ends where the literal "a" begins, and a star at the end of the pattern takes
    // everything that is left.
    QTest::newRow("star literal star") << "* a *"
                                       << "x a y z" << true << QStringList {"x", "y z"};
    // With another wildcard right after it, a star takes a single word and leaves the rest to the
    // next one.
    QTest::newRow("star star") << "* *"
                               << "a b c" << true << QStringList {"a", "b c"};
    QTest::newRow("more pattern than input words") << "a * b"
                                                   << "a b" << false << QStringList();
    QTest::newRow("empty against empty") << ""
                                         << "" << true << QStringList();
    QTest::newRow("star against empty") << "*"
                                        << "" << false << QStringList();
    // The first "b" already equals the word after the star, so the star ends with an empty
    // capture. The literal uses up that "b", the second one is left over, and no other division is
    // tried.
    QTest::newRow("star stops at first literal") << "* b"
                                                 << "b b" << false << QStringList {""};
    // A star that never finds the literal after it adds no capture, not even the words it passed.
    QTest::newRow("literal missing after star") << "* x"
                                                << "a b" << false << QStringList();
    // "a" is captured before "c" fails against "d" and stays in the list, so callers must look at
    // the result before using the captures.
    QTest::newRow("captures survive failure") << "_ b c"
                                              << "a b d" << false << QStringList {"a"};
    QTest::newRow("extra spaces ignored") << " a   b "
                                          << "a  b" << true << QStringList();
    // The function does not fold case, so both texts have to be brought to the same case before
    // the call.
    QTest::newRow("case sensitive") << "A"
                                    << "a" << false << QStringList();
}

void TestAimlParser::flatMatchDoesNotBacktrack()
{
    QFETCH(QString, pattern);
    QFETCH(QString, input);
    QFETCH(bool, matches);
    QFETCH(QStringList, captures);

    // Starting with an entry shows that the function appends to the list and does not clear it,
    // whether it matches or fails.
    QStringList found {"kept"};
    QCOMPARE(AimlFlatMatch::match(pattern, input, found), matches);
    QCOMPARE(found, QStringList {"kept"} + captures);
}

void TestAimlParser::graphKeepsChildAndLeafOrder()
{
    LoggedParser logged;
    // The loading order differs on purpose from the expected order: B comes before "_ X" and A,
    // and at A the unrestricted category comes before those with a that or a topic.
    const QString categories = category("B", "x") + category("_ X", "x") + category("A", "x")
        + category("A", "x", "T") + inTopic("SPORTS", category("A", "x")) + category("*", "x");
    QVERIFY(logged.parser.loadAimlString(aiml(categories)));
    // Drops whatever loading has logged, so that the comparison covers the dump alone.
    logged.clearLog();
    logged.parser.dumpGraph();
    // Each tab is one level down the graph, and the root has an empty name. Leaves are printed
    // below their node, with nothing after "topic-" or "that-" where the category sets no such
    // condition. The order shown is the order of priority: underscore first, star last, and at A
    // the restricted leaves before the plain one.
    QCOMPARE(logged.log(),
        QString(" :\n"
                "\t_ :\n"
                "\t\tx :\n"
                "\t\t\t<topic- that->\n"
                "\ta :\n"
                "\t\t<topic-sports that->\n"
                "\t\t<topic- that-t>\n"
                "\t\t<topic- that->\n"
                "\tb :\n"
                "\t\t<topic- that->\n"
                "\t* :\n"
                "\t\t<topic- that->\n"));
}

void TestAimlParser::categoriesComeAndGoAtAWideNode()
{
    // More children than a node scans are found through an index, which goes when few are
    // left and comes back when they grow again.
    constexpr int Children = 20;
    // Leaves 20 - 17 = 3 children, few enough for the index to go. Adding the 17 again then has to
    // rebuild it.
    constexpr int Removed = 17;
    LoggedParser logged;
    AIMLParser &parser = logged.parser;
    // Adds a category without going through XML. The tree is moved into pack(), so the root must
    // not be used after that, and number n serves as word, id and answer alike, which lets a wrong
    // lookup show up as a wrong number.
    const auto add = [&parser](int n) {
        TemplateNode root = TemplateNode::element(QStringLiteral("template"));
        root.appendChild(TemplateNode::text(QString::number(n)));
        AIMLParser::Category category;
        category.pattern = QStringLiteral("W%1 END").arg(n);
        category.id = n;
        category.templateNode = TemplateNode::pack(std::move(root));
        return parser.addCategory(category, quint64(n));
    };
    // Asks for all 20 words whether or not they are present, so that children which were removed
    // are checked as well as those that stay.
    const auto answers = [&parser] {
        QStringList answers;
        for (int n = 0; n < Children; ++n)
            answers.append(parser.getResponse(QStringLiteral("w%1 end").arg(n), false));
        return answers;
    };
    QStringList all;
    for (int n = 0; n < Children; ++n)
        all.append(QString::number(n));

    // removeCategory() is given the leaf that addCategory() returned, so the pointers have to be
    // kept. Those of removed categories must not be used again.
    QVector<AIMLParser::Leaf *> leaves;
    for (int n = 0; n < Children; ++n)
        leaves.append(add(n));
    QCOMPARE(answers(), all);
    for (int n = 0; n < Removed; ++n)
        parser.removeCategory(leaves.at(n));
    // W0 to W16 are gone and must give the error, while W17 to W19 must still be found after the
    // change of lookup.
    QStringList remaining = all;
    for (int n = 0; n < Removed; ++n)
        remaining[n] = InternalError;
    QCOMPARE(answers(), remaining);
    // The new leaves are not stored, since nothing is removed after this round.
    for (int n = 0; n < Removed; ++n)
        add(n);
    QCOMPARE(answers(), all);
    // Counts what is present, not what was ever added: 20, although add() has run 37 times.
    QCOMPARE(parser.categoryCount(), Children);
}

void TestAimlParser::thatAndTopic_data()
{
    QTest::addColumn<QString>("categories");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("answers");

    // YES exists twice, once plain and once tied to a previous answer that fits DO YOU LIKE *. The
    // rows show which of the two wins and when.
    const QString tea = category("HI", "Hello. Do you like tea?") + category("YES", "plain")
        + category("YES", "that [<thatstar/>]", "DO YOU LIKE *");
    // The first "yes" has no previous answer and falls to the plain category. After "hi" the last
    // sentence, "Do you like tea?", fits the that and the star gives "tea". The answer to this
    // becomes the new previous answer, so the fourth input is plain again.
    QTest::newRow("that preferred only while it matches")
        << tea << QStringList {"yes", "hi", "yes", "yes"}
        << QStringList {"plain", "Hello. Do you like tea?", "that [tea]", "plain"};
    // A that containing an element does not restrict the category: it answers before there is any
    // previous answer and also after "Hello.".
    QTest::newRow("that holding markup accepts any previous answer")
        << category("HI", "Hello.")
            + "<category><pattern>YES</pattern><that><get name=\"x\"/></that>"
              "<template>any</template></category>"
        << QStringList {"yes", "hi", "yes"} << QStringList {"any", "Hello.", "any"};
    // The empty input gives an empty answer, which then counts as the previous one, so DO YOU LIKE
    // * no longer fits.
    QTest::newRow("empty input forgets the previous answer")
        << tea << QStringList {"hi", "", "yes"}
        << QStringList {"Hello. Do you like tea?", "", "plain"};
    // Both sentences of "yes. no" are matched against the answer to the request before. The answer
    // to "yes" does not become the that for "no" within the same request.
    QTest::newRow("all sentences share the that-sentence")
        << tea + category("NO", "no-that", "DO YOU LIKE TEA") << QStringList {"hi", "yes. no"}
        << QStringList {"Hello. Do you like tea?", "that [tea] no-that"};

    // Three SCORE categories differ only in their topic, and TALK * sets the topic to what its
    // star captures, inside think so that just "ok" is answered.
    const QString sports = category("SCORE", "no-topic")
        + inTopic("Sports", category("SCORE", "sports-score"))
        + inTopic("* GAMES", category("SCORE", "games [<topicstar/>]"))
        + category("TALK *", "<think><set name=\"topic\"><star/></set></think>ok");
    // After "talk video games" the topic fits "* GAMES", and the topic's star gives "video".
    QTest::newRow("topic selects categories")
        << sports << QStringList {"score", "talk sports", "score", "talk video games", "score"}
        << QStringList {"no-topic", "ok", "sports-score", "ok", "games [video]"};
    // The topic is read when a request begins. The first sentence sets it to "sports", yet "score"
    // in the same request still gets the category without a topic, and only the next request sees
    // the change.
    QTest::newRow("topic fixed for the request in progress")
        << sports << QStringList {"talk sports. score", "score"}
        << QStringList {"ok no-topic", "sports-score"};

    // In "2,1" the first number counts answers back and the second selects the sentence, giving
    // "first answer". A single number counts sentences back from the end of the last answer: 1,
    // the default, is " three" with its leading blank, 2 is "one two", and 0 selects nothing.
    const QString history = category("A", "First answer.") + category("B", "One, two. Three")
        + category("WHAT", "<that index=\"2,1\"/>|<that/>|<that index=\"2\"/>|<that index=\"0\"/>");
    QTest::newRow("that indexes select stored sentences")
        << history << QStringList {"a", "b", "what"}
        << QStringList {"First answer.", "One, two. Three", "first answer| three|one two|"};
}

void TestAimlParser::thatAndTopic()
{
    QFETCH(QString, categories);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, answers);

    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlString(aiml(categories)));
    // The whole list is compared, since the answers in between are what shows the state changing.
    QCOMPARE(converse(logged.parser, inputs), answers);
}

// The inputs before the last one merely prepare state. Brackets in many templates make empty
// results and blanks at the edges visible, as the finished answer is trimmed.
void TestAimlParser::templateTags_data()
{
    QTest::addColumn<QString>("categories");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("lastAnswer");

    const QString get = category("GET", "[<get name=\"x\"/>]");
    // Storing trims the value to "v", while the row after this one shows that set itself answers "
    // v " with its blanks.
    QTest::newRow("set answers its content and stores it trimmed")
        << category("SET", "[<set name=\"x\"> v </set>]") + get << QStringList {"set", "get"}
        << "[v]";
    QTest::newRow("set answers its content untrimmed")
        << category("SET", "[<set name=\"x\"> v </set>]") << QStringList {"set"} << "[ v ]";
    // Nothing inside think reaches the answer, but the variable is set all the same, as the next
    // row confirms with a second request.
    QTest::newRow("think keeps effects, drops text")
        << category("T", "a<think><set name=\"x\">q</set>lost</think>b") + get << QStringList {"t"}
        << "ab";
    QTest::newRow("think effect visible later")
        << category("T", "<think><set name=\"x\">q</set></think>") + get << QStringList {"t", "get"}
        << "[q]";
    QTest::newRow("get of unset variable") << get << QStringList {"get"} << "[]";
    QTest::newRow("bot of unset property")
        << category("B", "[<bot name=\"name\"/>]") << QStringList {"b"} << "[]";
    // The pattern's elements are evaluated while loading. The property is not set at that moment
    // and gives nothing, so the pattern becomes MY NAME IS and matches exactly those three words.
    QTest::newRow("bot in pattern evaluated at load") << category("MY NAME IS <bot name=\"name\"/>",
        "bot pattern") << QStringList {"my name is"} << "bot pattern";
    QTest::newRow("uppercase covers text and star")
        << category("UP *", "<uppercase>big <star/></uppercase>") << QStringList {"up small"}
        << "BIG SMALL";
    QTest::newRow("lowercase") << category("LOW", "<lowercase>MiXeD</lowercase>")
                               << QStringList {"low"} << "mixed";
    // The content is answered as plain text, and no command is started.
    QTest::newRow("system runs nothing")
        << category("S", "<system>rm -rf x</system>") << QStringList {"s"} << "rm -rf x";
    QTest::newRow("br") << category("BR", "a<br/>b") << QStringList {"br"} << "a\nb";
    QTest::newRow("person family without content swap the star")
        << category("P *", "<person/>|<person2/>|<gender/>") << QStringList {"p I am"}
        << "you are|he or she is|I am";
    // The replacement takes over the capital letter of the word it replaces.
    QTest::newRow("person family with content swap it")
        << category("P", "<person>You</person>|<gender>He</gender>") << QStringList {"p"}
        << "Me|She";
    // The pattern has one star, so index 2 is beyond the end, while 0 and "x" are not valid
    // positions. All three give nothing instead of an error.
    QTest::newRow("star out of range")
        << category("S *", "[<star index=\"2\"/>][<star index=\"0\"/>][<star index=\"x\"/>]")
        << QStringList {"s one"} << "[][][]";
    // Works like an srai whose content is the first star: "hello" is matched anew and its category
    // answers.
    QTest::newRow("sr answers the first star")
        << category("SR *", "<sr/>") + category("HELLO", "hi there") << QStringList {"sr hello"}
        << "hi there";
    QTest::newRow("srai answers its content")
        << category("ASK *", "<srai>HELLO</srai>!") + category("HELLO", "hi")
        << QStringList {"ask me"} << "hi!";
    // The failed lookup yields the error text as the value of the srai, and the template around it
    // goes on. At the top level the same failure would replace the whole answer.
    QTest::newRow("srai to nothing embeds the error")
        << category("ASK", "[<srai>NOTHING HERE</srai>]") << QStringList {"ask"}
        << "[" + InternalError + "]";
    QTest::newRow("input is the top-level input as written")
        << category("*", "<input/>") << QStringList {"Hello There"} << "Hello There";
    // The nested request for INNER is not entered in the input history, so the element still gives
    // what the user typed.
    QTest::newRow("input inside srai is still the top-level input")
        << category("OUTER", "<srai>INNER</srai>") + category("INNER", "<input/>")
        << QStringList {"outer"} << "outer";
    // Position 1 is the input being answered, "two", so 2 is "one", and 3 lies before the start of
    // the conversation.
    QTest::newRow("input index counts back")
        << category("*", "<input index=\"2\"/>|<input index=\"3\"/>") << QStringList {"one", "two"}
        << "one|";
    QTest::newRow("that without history")
        << category("T", "[<that/>]") << QStringList {"t"} << "[]";
    QTest::newRow("random without items")
        << category("R", "[<random></random>]") << QStringList {"r"} << "[]";
    QTest::newRow("random with one item")
        << category("R", "<random><li>only</li></random>") << QStringList {"r"} << "only";
    QTest::newRow("answer is trimmed")
        << category("T", "  spaced  ") << QStringList {"t"} << "spaced";

    // Captures keep the writer's letters; matching ignores them.
    QTest::newRow("star in the writer's letters")
        << category("MY NAME IS *", "Hello <star/>") << QStringList {"my NAME is Ana María"}
        << "Hello Ana María";
    QTest::newRow("star among literals")
        << category("I LIKE * AND *", "[<star/>][<star index=\"2\"/>]")
        << QStringList {"I Like Red AND Blue"} << "[Red][Blue]";
    QTest::newRow("thatstar") << category("HI", "Do you like Green Tea?")
            + category("YES", "[<thatstar/>]", "DO YOU LIKE *")
                              << QStringList {"hi", "yes"} << "[Green Tea]";
    QTest::newRow("topicstar") << category("TALK *",
                                      "<think><set name=\"topic\"><star/></set></think>ok")
            + inTopic("* GAMES", category("SCORE", "[<topicstar/>]"))
                               << QStringList {"talk Video Games", "score"} << "[Video]";
    // A category without a that behaves here as if its that were a single star: the capture is the
    // whole last sentence, in its original letters and without the question mark.
    QTest::newRow("thatstar without a that is the whole that")
        << category("HI", "Do you like Green Tea?") + category("YES", "[<thatstar/>]")
        << QStringList {"hi", "yes"} << "[Do you like Green Tea]";
    // With no previous answer there is nothing to capture, and both positions are empty.
    QTest::newRow("thatstar without a that before any answer")
        << category("YES", "[<thatstar/>][<thatstar index=\"2\"/>]") << QStringList {"yes"}
        << "[][]";
    // Here a that is given but has no wildcard, so nothing is captured. This must not be confused
    // with the row where the that is missing altogether.
    QTest::newRow("thatstar of a that without a wildcard")
        << category("HI", "Do you like tea?") + category("YES", "[<thatstar/>]", "DO YOU LIKE TEA")
        << QStringList {"hi", "yes"} << "[]";
    QTest::newRow("topicstar without a topic is the whole topic")
        << category("TALK *", "<think><set name=\"topic\"><star/></set></think>ok")
            + category("SCORE", "[<topicstar/>]")
        << QStringList {"talk Video Games", "score"} << "[Video Games]";
    // Unlike thatstar, this element returns the normalised sentence in lower case, which is the
    // form patterns are compared with.
    QTest::newRow("that gives the sentence as patterns see it")
        << category("HI", "Do you like Tea?") + category("WHAT", "[<that/>]")
        << QStringList {"hi", "what"} << "[do you like tea]";
    QTest::newRow("matching ignores case")
        << category("NAME *", "<star/>") << QStringList {"nAmE X"} << "X";
}

void TestAimlParser::templateTags()
{
    QFETCH(QString, categories);
    QFETCH(QStringList, inputs);
    QFETCH(QString, lastAnswer);

    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlString(aiml(categories)));
    // Earlier answers are not checked here, so a row has to make its point in the last one.
    QCOMPARE(converse(logged.parser, inputs).last(), lastAnswer);
}

// Matching works on normalised words, while captures have to come from the text as written. The
// rows put characters that normalisation drops or changes at the start, in the middle and at the
// end of a capture.
void TestAimlParser::capturesKeepTheWritersText_data()
{
    QTest::addColumn<QString>("categories");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("lastAnswer");

    const QString iAm = category("I AM *", "[<star/>]");
    QTest::newRow("apostrophe") << iAm << QStringList {"I am Bob's friend"} << "[Bob's friend]";
    QTest::newRow("hyphen") << iAm << QStringList {"i am an e-mail writer"}
                            << "[an e-mail writer]";
    QTest::newRow("accents") << iAm << QStringList {"i am José Núñez"} << "[José Núñez]";
    QTest::newRow("emoji at the end") << iAm << QStringList {"i am happy 😀"} << "[happy 😀]";
    // The emoji is not a word for matching, so it lies between the literal AM and the first
    // matched word. It has to go to the capture that follows it.
    QTest::newRow("emoji before the word") << iAm << QStringList {"i am 🙂 fine"}
                                           << "[🙂 fine]";
    // These letters take two UTF-16 units each in a QString. Cutting a capture between the two
    // halves would destroy the character.
    QTest::newRow("letters outside the basic plane")
        << iAm << QStringList {"i am 𝒜lpha 𐐀"} << "[𝒜lpha 𐐀]";
    // Captures keep the writer's characters except for white space: two blanks and a tab each turn
    // into one space.
    QTest::newRow("runs of white space become one space")
        << iAm << QStringList {"i am  Ana\tMaría"} << "[Ana María]";
    QTest::newRow("between literals")
        << category("I LIKE * AND *", "[<star/>][<star index=\"2\"/>]")
        << QStringList {"I like rock-'n'-roll and Café au lait"} << "[rock-'n'-roll][Café au lait]";
    QTest::newRow("wildcard first") << category("* IS MY NAME", "[<star/>]")
                                    << QStringList {"¡O'Neil is my name"} << "[¡O'Neil]";
    // The first star gets "Bob's". The ":)" normalises to nothing and is no word for either star,
    // so it goes with the word after it into the second capture.
    QTest::newRow("two wildcards side by side")
        << category("SAY * *", "[<star/>][<star index=\"2\"/>]")
        << QStringList {"say Bob's :) friend's"} << "[Bob's][:) friend's]";
    // Only the first letter of the word is raised. An apostrophe does not start a new word,
    // otherwise this would be "O'Neil".
    QTest::newRow("formal") << category("CALL *", "<formal><star/></formal>")
                            << QStringList {"call o'neil"} << "O'neil";
    QTest::newRow("person of a contraction") << category("SAY *", "<person><star/></person>")
                                             << QStringList {"say I'm sure"} << "you're sure";
    QTest::newRow("gender of a contraction") << category("SAY *", "<gender/>")
                                             << QStringList {"say He'd told her"}
                                             << "She'd told him";
    QTest::newRow("sentence") << category("SAY *", "<sentence><star/></sentence>")
                              << QStringList {"say élan's end"} << "Élan's end";
    QTest::newRow("uppercase") << category("SAY *", "<uppercase><star/></uppercase>")
                               << QStringList {"say it's josé"} << "IT'S JOSÉ";
    QTest::newRow("thatstar") << category("HI", "Do you like Crème-Brûlée?")
            + category("YES", "[<thatstar/>]", "DO YOU LIKE *")
                              << QStringList {"hi", "yes"} << "[Crème-Brûlée]";
    QTest::newRow("topicstar")
        << category("TALK *", "<think><set name=\"topic\"><star/></set></think>ok")
            + inTopic("* GAMES", category("SCORE", "[<topicstar/>]"))
        << QStringList {"talk Pac-Man games", "score"} << "[Pac-Man]";
    // If the letter were dropped as a symbol, both patterns would be HELLO, and the one loaded
    // later would answer "hello" instead.
    QTest::newRow("a letter outside the basic plane matches as a letter")
        << category("HELLO 𝒜", "plane") + category("HELLO", "hello")
        << QStringList {"hello 𝒜!"} << "plane";
}

void TestAimlParser::capturesKeepTheWritersText()
{
    // QFETCH looks up columns in the table of the test that is running. This table has the same
    // three columns as that of templateTags(), so the checks can be shared and failures are
    // reported under this test's name.
    templateTags();
}

void TestAimlParser::conditions_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("variableValue");
    QTest::addColumn<QString>("answer");

    // The test uses isNull() to tell "never set" from "set to an empty text", so this has to stay
    // a null string.
    const QString unset; // null: the variable is never set
    const QString blockStar = "<condition name=\"x\" value=\"*\">has</condition>";
    QTest::newRow("block star with a word") << blockStar << "blue sky"
                                            << "has";
    // A star needs at least one word, and an unset variable has none.
    QTest::newRow("block star unset") << blockStar << unset << "";
    // An unset variable reads as empty text, which an empty value matches.
    QTest::newRow("block empty value unset")
        << "<condition name=\"x\" value=\"\">empty</condition>" << unset << "empty";
    QTest::newRow("block ignores case") << "<condition name=\"x\" value=\"bLUE\">yes</condition>"
                                        << "Blue"
                                        << "yes";
    QTest::newRow("block value with wildcard")
        << "<condition name=\"x\" value=\"blue *\">yes</condition>"
        << "blue sky"
        << "yes";
    QTest::newRow("block mismatch") << "<condition name=\"x\" value=\"red\">yes</condition>"
                                    << "blue"
                                    << "";
    QTest::newRow("block evaluates its markup")
        << "<condition name=\"x\" value=\"blue\">[<get name=\"x\"/>]</condition>"
        << "blue"
        << "[blue]";

    const QString list = "<condition name=\"x\"><li value=\"red\">r</li>"
                         "<li value=\"blue\">b</li><li>other</li></condition>";
    QTest::newRow("list picks the matching item") << list << "blue"
                                                  << "b";
    // An item without a value matches anything, also a variable that was never set.
    QTest::newRow("list falls back to default") << list << unset << "other";
    // Items are tried in order and the first that fits ends the search. A default in first place
    // therefore hides everything after it, even value="*".
    QTest::newRow("list default first always wins")
        << "<condition name=\"x\"><li>default</li><li value=\"*\">any</li></condition>"
        << "blue"
        << "default";
    QTest::newRow("list without match or default")
        << "<condition name=\"x\"><li value=\"red\">r</li></condition>"
        << "blue"
        << "";
    QTest::newRow("list ignores text between items")
        << "<condition name=\"x\">text<li value=\"blue\">b</li>more</condition>"
        << "blue"
        << "b";
    // With no name on the condition itself, each item tests its own variable. "y" is not set, so
    // its star fails and the search moves on to "x".
    QTest::newRow("multi-variable list names each variable")
        << "<condition><li name=\"y\" value=\"*\">y</li><li name=\"x\" value=\"blue\">x</li>"
           "</condition>"
        << "blue"
        << "x";
}

void TestAimlParser::conditions()
{
    QFETCH(QString, condition);
    QFETCH(QString, variableValue);
    QFETCH(QString, answer);

    LoggedParser logged;
    // The brackets let an empty condition show as "[]" and keep blanks at its edges from being
    // trimmed with the answer.
    QString categories = category("C", "[" + condition + "]");
    // The SET category is loaded, and later asked, only for rows with a value. Otherwise the
    // variable would exist and the rows for an unset one would test something else.
    if (!variableValue.isNull())
        categories += category("SET", "<think><set name=\"x\">" + variableValue + "</set></think>");
    QVERIFY(logged.parser.loadAimlString(aiml(categories)));
    if (!variableValue.isNull())
        logged.parser.getResponse("set", false);
    QCOMPARE(logged.parser.getResponse("c", false), "[" + answer + "]");
}

// Each item stores its own letter in a variable and also answers it. If items that were not chosen
// were evaluated too, the variable would differ from the answer as soon as an earlier one is
// picked.
void TestAimlParser::randomEvaluatesOnlyTheChosenItem()
{
    LoggedParser logged;
    QString items;
    for (const QString &name : QStringList {"a", "b", "c"})
        items += QString("<li><think><set name=\"picked\">%1</set></think>%1</li>").arg(name);
    QVERIFY(logged.parser.loadAimlString(aiml(category("R", "<random>" + items + "</random>")
        + category("PICKED", "<get name=\"picked\"/>"))));

    QSet<QString> seen;
    // If the three items are equally likely, the chance that one of them is missing after 300
    // draws is about 3 * (2/3)^300, far below anything that could make this test fail at random.
    for (int i = 0; i < 300; ++i) {
        const QString answer = logged.parser.getResponse("r", false);
        QCOMPARE(logged.parser.getResponse("picked", false), answer);
        seen.insert(answer);
    }
    QCOMPARE(seen, QSet<QString>({"a", "b", "c"}));
}

// Elements the evaluator does not know are passed through: their content is answered as if the tag
// were not there, and a warning names the tag. None of the rows makes loading fail.
void TestAimlParser::unknownTagsAreWarned_data()
{
    QTest::addColumn<QString>("categoryText");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("warnedName");

    QTest::newRow("unknown empty tag") << category("T", "a<foo/>b") << "ab"
                                       << "foo";
    QTest::newRow("unknown tag with content") << category("T", "<foo>x</foo>") << "x"
                                              << "foo";
    // A known name is not enough. With content, br and star are not the empty elements the
    // evaluator expects, so they are treated like unknown ones.
    QTest::newRow("br with content") << category("T", "<br>x</br>") << "x"
                                     << "br";
    QTest::newRow("star with content") << category("T", "<star>x</star>") << "x"
                                       << "star";
    // A comment has no tag name and is reported under the name the DOM gives such nodes.
    QTest::newRow("comment") << category("T", "a<!--note-->b") << "ab"
                             << "#comment";
    QTest::newRow("empty template") << "<category><pattern>T</pattern><template/></category>"
                                    << ""
                                    << "template";
    // Without a template there is no element to name, so the warning has empty quotes. The
    // category still matches and answers nothing.
    QTest::newRow("missing template") << "<category><pattern>T</pattern></category>"
                                      << ""
                                      << "";
}

void TestAimlParser::unknownTagsAreWarned()
{
    QFETCH(QString, categoryText);
    QFETCH(QString, answer);
    QFETCH(QString, warnedName);

    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlString(aiml(categoryText)));
    QList<qint64> ids;
    QCOMPARE(logged.parser.getResponse("t", ids, false), answer);
    // None of these categories has an id. The list holds -1, which proves that the category was
    // used even where the answer is empty.
    QCOMPARE(ids, QList<qint64> {-1});
    QVERIFY2(logged.log().contains("Warning: unknown tag \"" + warnedName + "\"\n"),
        qPrintable(logged.log()));
}

// A loop means that a category is reached again, with the same sentence, from within its own
// evaluation. Several rows look similar but are legitimate reuse, and those must not be refused.
void TestAimlParser::loopDetection_data()
{
    QTest::addColumn<QString>("categories");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("answers");

    // The inner LOOP is replaced by the message and the outer template is finished around it.
    // Asking twice shows that the category is released again.
    QTest::newRow("category reaching itself")
        << category("LOOP", "before <srai>LOOP</srai> after") << QStringList {"loop", "loop"}
        << QStringList {"before " + Loop + " after", "before " + Loop + " after"};
    QTest::newRow("same category in two sentences") << category("HI",
        "hello") << QStringList {"hi. hi", "hi"} << QStringList {"hello hello", "hello"};
    // The first srai has ended before the second begins, so the category is used twice in a row
    // but never inside itself.
    QTest::newRow("same category twice in one template")
        << category("HI", "hello") + category("TWICE", "<srai>HI</srai> and <srai>hi</srai>")
        << QStringList {"twice"} << QStringList {"hello and hello"};
    // "count a" gives "a" and asks for COUNT a X. That gives "a X" from the same category and asks
    // for COUNT a X X, where the literal pattern answers "done". The sentence differs at each
    // level, so this is no loop.
    QTest::newRow("same category again with another sentence")
        << category("COUNT *", "<star/><srai>COUNT <star/> X</srai>")
            + category("COUNT A X X", "done")
        << QStringList {"count a"} << QStringList {"aa Xdone"};
    // "b" asks for A, which asks for B again with the same sentence. The message appears at that
    // third step, after both letters.
    QTest::newRow("same sentence again below another category")
        << category("A", "a<srai>B</srai>") + category("B", "b<srai>A</srai>") << QStringList {"b"}
        << QStringList {"ba" + Loop};
    // The request fails at its second sentence, after HI has been used. HI must be usable again in
    // the next request.
    QTest::newRow("failed request frees its categories") << category("HI",
        "hello") << QStringList {"hi. unknown", "hi"} << QStringList {InternalError, "hello"};
    QTest::newRow("mutual recursion")
        << category("A", "a<srai>B</srai>") + category("B", "b<srai>A</srai>") << QStringList {"a"}
        << QStringList {"ab" + Loop};
    // The pattern's srai is evaluated while loading, so Q has to be loaded first and the pattern
    // becomes X q. Running Q at that point must not leave it marked as in use.
    QTest::newRow("recursion in a pattern at load does not count for the next request")
        << category("Q", "q") + category("X <srai>Q</srai>", "x") << QStringList {"q", "x q"}
        << QStringList {"q", "x"};
}

void TestAimlParser::loopDetection()
{
    QFETCH(QString, categories);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, answers);

    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlString(aiml(categories)));
    QCOMPARE(converse(logged.parser, inputs), answers);
    // Nothing of the requests lingers: the first one answers again as before, logged
    // at the top level.
    logged.clearLog();
    // Top-level lines have no indentation, nested ones are indented by two spaces per level. A
    // depth left over from an earlier request would show at the start of the log.
    QCOMPARE(logged.parser.getResponse(inputs.first(), false), answers.first());
    QVERIFY2(logged.log().startsWith("\n::User Input: " + inputs.first() + "\n"),
        qPrintable(logged.log()));
}

// Chains in which no category repeats are stopped by depth. A chain of n links uses n + 1
// categories, so 200 links report 201 ids and succeed. With 201 links the 202nd category is not
// entered, and longer chains stop at the same place.
void TestAimlParser::recursionDepthIsCapped_data()
{
    QTest::addColumn<int>("chainLength");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("reportedIds");

    QTest::newRow("below the cap") << 150 << "end" << 151;
    QTest::newRow("at the cap") << 200 << "end" << 201;
    QTest::newRow("one beyond the cap") << 201 << Loop << 201;
    QTest::newRow("long chain") << 20000 << Loop << 201;
}

void TestAimlParser::recursionDepthIsCapped()
{
    QFETCH(int, chainLength);
    QFETCH(QString, answer);
    QFETCH(int, reportedIds);

    // STEP i has id i and asks for STEP i + 1, so the id shows how deep the chain got. The last
    // step has no srai and ends it with "end".
    QString categories;
    for (int i = 0; i < chainLength; ++i)
        categories += categoryWithId(
            i, QString("STEP %1").arg(i), QString("<srai>STEP %1</srai>").arg(i + 1));
    categories += categoryWithId(chainLength, QString("STEP %1").arg(chainLength), "end");

    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlString(aiml(categories)));
    QList<qint64> ids;
    QCOMPARE(logged.parser.getResponse("step 0", ids, false), answer);
    QCOMPARE(ids.size(), reportedIds);
    QCOMPARE(ids.first(), 0);
    // The ids run from 0 without gaps, so the last one is one less than their number.
    QCOMPARE(ids.last(), reportedIds - 1);
    QCOMPARE(logged.log().count("depth limit"), answer == Loop ? 1 : 0);
    logged.clearLog();
    // A second run must get just as deep, which fails if the depth is not reset after the first,
    // and must again log at the top level.
    QCOMPARE(logged.parser.getResponse("step 0", false), answer);
    QVERIFY(logged.log().startsWith("\n::User Input: step 0\n"));
}

// Ids are listed in the order in which categories are entered, so a caller stands before the
// categories its template asks for.
void TestAimlParser::identifiersInEvaluationOrder_data()
{
    QTest::addColumn<QString>("categories");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QList<qint64>>("ids");

    const QString chain = categoryWithId(1, "A", "<srai>B</srai>") + categoryWithId(2, "B", "b")
        + categoryWithId(3, "C", "c");
    QTest::newRow("srai reports caller then callee") << chain << "a" << QList<qint64> {1, 2};
    QTest::newRow("sentences in order") << chain << "c. a" << QList<qint64> {3, 1, 2};
    QTest::newRow("category used again reports itself again")
        << chain << "a. b" << QList<qint64> {1, 2, 2};
    // The inner L is refused before it is evaluated. The id appears once, for the outer use.
    QTest::newRow("refused category reports nothing")
        << categoryWithId(4, "L", "<srai>L</srai>") << "l" << QList<qint64> {4};
    // The answer as a whole is the error text, yet the id of the sentence that succeeded stays in
    // the list.
    QTest::newRow("failed sentence keeps earlier ids") << chain << "c. x" << QList<qint64> {3};
    QTest::newRow("empty input reports nothing") << chain << "" << QList<qint64>();
    // No id element gives -1, while an id element that is empty or not a number gives 0, as the
    // next two rows show.
    QTest::newRow("category without id") << category("A", "a") << "a" << QList<qint64> {-1};
    QTest::newRow("empty id element") << "<category><id/><pattern>A</pattern></category>"
                                      << "a" << QList<qint64> {0};
    QTest::newRow("id not a number") << "<category><id>twelve</id><pattern>A</pattern></category>"
                                     << "a" << QList<qint64> {0};
    QTest::newRow("loaded twice reports the newer") << categoryWithId(12, "A", "old")
            + categoryWithId(13, "A", "new") << "a" << QList<qint64> {13};
}

void TestAimlParser::identifiersInEvaluationOrder()
{
    QFETCH(QString, categories);
    QFETCH(QString, input);
    QFETCH(QList<qint64>, ids);

    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlString(aiml(categories)));
    QList<qint64> reported;
    logged.parser.getResponse(input, reported, false);
    QCOMPARE(reported, ids);
}

// Fills both histories to their bound and looks at the last valid position and the one after it.
// Positions come from the constant, so the test holds for another bound as long as there are at
// least two entries.
void TestAimlParser::historiesKeepTheirBoundOfEntries()
{
    const int bound = AimlConstants::MaxHistory;
    const QString last = QString::number(bound);
    const QString beyond = QString::number(bound + 1);
    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlString(aiml(category("SAY *", "<star/>")
        + category("RECALL",
            "<input index=\"" + last + "\"/>|<input index=\"" + beyond + "\"/>|<that index=\""
                + last + ",1\"/>|<that index=\"" + beyond + ",1\"/>"))));
    // With a bound of N, this leaves the inputs "say a1" to "say aN" and the answers a1 to aN. The
    // answer to "recall" is not yet stored while it is evaluated, so a1 is still the oldest
    // answer.
    for (int i = 1; i <= bound; ++i)
        logged.parser.getResponse(QString("say a%1").arg(i), false);
    // Entry 1 of the input history is the current input, so "say a1" has dropped out.
    QCOMPARE(logged.parser.getResponse("recall", false), QString("say a2||a1|"));
}

void TestAimlParser::memoriesKeepConversationsApart()
{
    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlString(
        aiml(category("CALL ME *", "<think><set name=\"name\"><star/></set></think>Hello.")
            + category("WHO", "[<get name=\"name\"/>]") + category("YES", "agreed", "HELLO"))));
    // The parser works on the memory object it is pointed to, which stays with the caller. The
    // test can therefore switch between conversations and read the histories directly.
    ConversationMemory alice;
    ConversationMemory bob;
    logged.parser.setMemory(&alice);
    QCOMPARE(logged.parser.getResponse("call me Alice", false), QString("Hello."));
    logged.parser.setMemory(&bob);
    QCOMPARE(logged.parser.getResponse("who", false), QString("[]"));
    // Alice's previous answer does not choose Bob's category.
    QCOMPARE(logged.parser.getResponse("yes", false), InternalError);
    // Returning to the first memory finds its previous answer "Hello." untouched by the other
    // conversation, so the YES category with that condition fits.
    logged.parser.setMemory(&alice);
    QCOMPARE(logged.parser.getResponse("yes", false), QString("agreed"));
    QCOMPARE(logged.parser.getResponse("who", false), QString("[Alice]"));
    // The newest input comes first. Each list contains just what was said while its memory was in
    // use.
    QCOMPARE(alice.inputHistory, QStringList({"who", "yes", "call me Alice"}));
    QCOMPARE(bob.inputHistory, QStringList({"yes", "who"}));
    // With a null pointer the parser goes back to a memory of its own, which knows neither
    // conversation.
    logged.parser.setMemory(nullptr);
    QCOMPARE(logged.parser.getResponse("who", false), QString("[]"));

    // Values are bounded, so that no one can make the memory grow without limit.
    const QString huge = QString("x").repeated(3 * ConversationMemory::MaxValueBytes);
    logged.parser.setMemory(&bob);
    logged.parser.getResponse("call me " + huge, false);
    // The value is cut when stored, not before matching. Had the name been captured from the cut
    // input, it would be 8 characters shorter, the length of "call me ". An "x" is one byte in
    // UTF-8, so left() may count characters here.
    QCOMPARE(bob.variables.value("name"), huge.left(ConversationMemory::MaxValueBytes));
    QCOMPARE(bob.inputHistory.first().toUtf8().size(), ConversationMemory::MaxValueBytes);
    // "ñ" takes two bytes in UTF-8, so 3000 of them are 6000 bytes and the bound has to cut
    // between two letters. The comparison can hold only while the bound is even and no larger than
    // 6000.
    QCOMPARE(ConversationMemory::bounded(QString::fromUtf8("ñ").repeated(3000)).toUtf8().size(),
        ConversationMemory::MaxValueBytes);
}

// Matching looks at the first 1000 words of an input, which keeps the time limited however long
// the message is. The last two rows mark the exact border.
void TestAimlParser::longMessagesAreAnsweredFromTheirFirstWords_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cut");

    // Both texts have 120,000 words, the second as 40,000 groups of three.
    const QString words = QString("w ").repeated(120000);
    const QString spread = QString("a w b ").repeated(40000);
    QTest::newRow("four wildcards, no match") << "* A * B *" << words << InternalError << true;
    // "a w b" repeats from the first word on, so all that the pattern needs lies well within the
    // first 1000 words.
    QTest::newRow("four wildcards, a match in the first words")
        << "* A * B *" << spread << "matched" << true;
    QTest::newRow("twelve wildcards, no match")
        << "* * * * * * * * * * * * Z" << words << InternalError << true;
    QTest::newRow("underscores, no match") << "_ A _ B _" << words << InternalError << true;
    // 1000 words come before "last", making it word 1001. In the next row it is word 1000, so it
    // is matched and nothing is cut.
    QTest::newRow("a word beyond the first thousand is not matched")
        << "* LAST" << QString("w ").repeated(1000) + "last" << InternalError << true;
    QTest::newRow("the thousandth word is matched")
        << "* LAST" << QString("w ").repeated(999) + "last"
        << "matched" << false;
}

void TestAimlParser::longMessagesAreAnsweredFromTheirFirstWords()
{
    QFETCH(QString, pattern);
    QFETCH(QString, input);
    QFETCH(QString, answer);
    QFETCH(bool, cut);

    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlString(
        aiml(category(pattern, "matched") + category("NEXT", "next"))));
    QCOMPARE(logged.parser.getResponse(input, false), answer);
    // The cut is logged once per message, and not at all when the input has exactly 1000 words.
    QCOMPARE(logged.log().count("Only the first 1000 words of the input are matched"), cut ? 1 : 0);
    // The next person is answered right after it.
    QCOMPARE(logged.parser.getResponse("next", false), QString("next"));
}

// An input is cut after 1000 words, so a longer pattern could never be matched in full and is
// refused when it is loaded.
void TestAimlParser::overlongPatternsAreRefused_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<bool>("taught");

    QTest::newRow("as long as an input is matched") << 1000 << true;
    QTest::newRow("one word more") << 1001 << false;
    QTest::newRow("25,000 words") << 25000 << false;
    QTest::newRow("200,000 words") << 200000 << false;
}

void TestAimlParser::overlongPatternsAreRefused()
{
    QFETCH(int, words);
    QFETCH(bool, taught);

    const QString pattern = QString("w ").repeated(words).trimmed();
    LoggedParser logged;
    // A refused pattern does not make loading fail, and the category after it is still added.
    QVERIFY(logged.parser.loadAimlString(
        aiml(categoryWithId(7, pattern, "long") + categoryWithId(8, "SHORT", "short"))));
    // For the refused lengths the input is itself cut to 1000 words. It must not match a shortened
    // form of the pattern.
    QCOMPARE(logged.parser.getResponse(pattern, false), taught ? QString("long") : InternalError);
    QCOMPARE(logged.parser.getResponse("short", false), QString("short"));
    // The message quotes just the first eight words, so a pattern of 200,000 words does not fill
    // the log.
    const QString refusal = QString("Category 7 not taught: its pattern has %1 words, more than "
                                    "the 1000 of an input that are matched (w w w w w w w w ...)\n")
                                .arg(words);
    QCOMPARE(logged.log().count(refusal), taught ? 0 : 1);
}

// Two bounds apply. Up to 2000 levels a document is parsed, and within a loaded one elements below
// 1000 levels are not evaluated. The 2000 elements of the third row already lie inside aiml,
// category and template, so they exceed the first bound.
void TestAimlParser::deepNestingIsRefused_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("logged");

    QTest::newRow("within both bounds") << 500 << true << QString();
    QTest::newRow("deeper than is evaluated")
        << 1500 << true << "::Elements nested deeper than 1000 are not evaluated\n";
    QTest::newRow("deeper than is parsed")
        << 2000 << false << "Error while parsing the document: elements nested deeper than 2000\n";
    QTest::newRow("far deeper than is parsed")
        << 200000 << false
        << "Error while parsing the document: elements nested deeper than 2000\n";
}

void TestAimlParser::deepNestingIsRefused()
{
    QFETCH(int, depth);
    QFETCH(bool, loaded);
    QFETCH(QString, logged);

    // Each level answers its own letter after what the deeper ones answer.
    const QString templateText
        = QString("<uppercase>").repeated(depth) + "a" + QString("</uppercase>").repeated(depth);
    // Has another name than in the other tests because "logged" is the column with the expected
    // log text.
    LoggedParser parser;
    QCOMPARE(parser.parser.loadAimlString(aiml(category("DEEP", templateText))), loaded);
    const QString answer = parser.parser.getResponse("deep", false);
    // Depth 500 gives "A". Depth 1500 loads, but the "a" lies too deep to be evaluated and the
    // answer is empty. The deeper documents are not loaded, so no category matches at all.
    QCOMPARE(answer, loaded ? (depth < 1000 ? QString("A") : QString()) : InternalError);
    if (!logged.isEmpty())
        QVERIFY2(parser.log().contains(logged), qPrintable(parser.log().left(300)));
}

void TestAimlParser::learnAddsCategoriesAtOnce()
{
    // Learning is confined to the working directory, so the file to be learned has to lie in a
    // directory that is the current one during the test.
    Qiv::Test::TemporaryWorkingDirectory dir;
    QVERIFY(dir.isValid());
    const QString learned = dir.filePath("learned.aiml");
    QVERIFY(writeFile(learned, aiml(category("LEARNED", "new knowledge")).toUtf8()));

    LoggedParser logged;
    QVERIFY(
        logged.parser.loadAimlString(aiml(category("LEARN IT", "<learn>" + learned + "</learn>done")
            + category("LEARN MISSING", "<learn>" + dir.filePath("none.aiml") + "</learn>done"))));
    // LEARNED is unknown until "learn it" has run and is there for the very next request. A
    // missing file does not disturb the answer: the template still says "done".
    QCOMPARE(converse(logged.parser, {"learned", "learn missing", "learn it", "learned"}),
        QStringList({InternalError, "done", "done", "new knowledge"}));
}

void TestAimlParser::learnOfAFileBeingLoadedIsRefused_data()
{
    QTest::addColumn<QString>("secondFileCategory");

    // %1 is the directory; the first file's pattern learns the second file.
    QTest::newRow("file learning itself") << QString();
    // The learn element is evaluated while its pattern is loaded and adds no words, so the pattern
    // is simply SECOND. The "%1" passes through category() unchanged and is replaced in the test.
    QTest::newRow("two files learning each other")
        << category("SECOND <learn>%1/first.aiml</learn>", "second");
}

void TestAimlParser::learnOfAFileBeingLoadedIsRefused()
{
    QFETCH(QString, secondFileCategory);

    Qiv::Test::TemporaryWorkingDirectory dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath("first.aiml");
    // A null category means there is no second file, and the first one learns itself.
    const QString learnedByFirst
        = secondFileCategory.isNull() ? first : dir.filePath("second.aiml");
    QVERIFY(writeFile(first,
        aiml(categoryWithId(1, "FIRST <learn>" + learnedByFirst + "</learn>", "first")).toUtf8()));
    if (!secondFileCategory.isNull())
        QVERIFY(writeFile(learnedByFirst, aiml(secondFileCategory.arg(dir.path())).toUtf8()));

    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlFile(first));
    QList<qint64> ids;
    QCOMPARE(logged.parser.getResponse("first", ids, false), QString("first"));
    // The first file's category is there once and complete although its own loading was
    // interrupted by the attempt to load the file again.
    QCOMPARE(ids, QList<qint64> {1});
    if (!secondFileCategory.isNull())
        QCOMPARE(logged.parser.getResponse("second", false), QString("second"));
    // In both rows the chain comes back to the first file exactly once and is stopped there.
    // Without that, loading would call itself without end.
    QCOMPARE(logged.log().count("already being loaded"), 1);
}

void TestAimlParser::learnStaysInsideTheWorkingDirectory_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("refusal");

    // An empty refusal stands for a file that is learned. The other rows name the reason expected
    // in the log.
    QTest::newRow("file below the working directory") << "sub/learned.aiml" << QString();
    // The path is judged by where it leads, so ".." in it does no harm as long as it ends inside
    // the directory.
    QTest::newRow("same file by a path through its parent")
        << "sub/../sub/learned.aiml" << QString();
    QTest::newRow("system file") << "/etc/passwd"
                                 << "it is not inside the working directory";
    QTest::newRow("parent directory") << "../outside.aiml"
                                      << "it is not inside the working directory";
    // The link lies inside the directory but its target does not, and the target decides.
    QTest::newRow("symbolic link out") << "link.aiml"
                                       << "it is not inside the working directory";
    QTest::newRow("directory") << "sub"
                               << "it is not a regular file";
    // Opening a pipe for reading waits until someone writes to it, so it has to be refused by its
    // type, before it is opened.
    QTest::newRow("named pipe") << "pipe"
                                << "it is not a regular file";
    // 16777216 is 16 * 1024 * 1024. The test creates a file of 17 MB.
    QTest::newRow("larger than 16 MB") << "large.aiml"
                                       << "it is larger than 16777216 bytes";
    QTest::newRow("missing file") << "none.aiml"
                                  << "it does not exist";
}

void TestAimlParser::learnStaysInsideTheWorkingDirectory()
{
    QFETCH(QString, path);
    QFETCH(QString, refusal);

    Qiv::Test::TemporaryWorkingDirectory dir;
    QVERIFY(dir.isValid());
    const QByteArray learned = aiml(category("LEARNED", "new knowledge")).toUtf8();
    QVERIFY(QDir().mkdir("sub"));
    QVERIFY(writeFile("sub/learned.aiml", learned));
    const QString outside = QFileInfo(dir.path() + "/../outside.aiml").absoluteFilePath();
    // The file outside has valid contents, so if it were read after all, "learned" would be
    // answered and the test would notice.
    QVERIFY(writeFile(outside, learned));
    QVERIFY(QFile::link(outside, "link.aiml"));
    QVERIFY(mkfifo("pipe", 0600) == 0);
    QFile large("large.aiml");
    QVERIFY(large.open(QIODevice::WriteOnly));
    // Gives the file its size without writing 17 MB of data.
    QVERIFY(large.resize(17 * 1024 * 1024));
    large.close();

    LoggedParser logged;
    QVERIFY(
        logged.parser.loadAimlString(aiml(category("LEARN", "<learn>" + path + "</learn>done"))));
    // The answer is the same whether or not the file was learned. A refusal shows up in the log
    // alone.
    QCOMPARE(logged.parser.getResponse("learn", false), QString("done"));
    QCOMPARE(logged.parser.getResponse("learned", false),
        refusal.isEmpty() ? QString("new knowledge") : InternalError);
    const QString line = QString("::Not learning \"%1\": %2\n").arg(path, refusal);
    QCOMPARE(logged.log().count(line), refusal.isEmpty() ? 0 : 1);
    // This file lies next to the temporary directory, not in it, so it is not removed together
    // with it.
    QFile::remove(outside);
}

void TestAimlParser::stringAndFileLoadingTreatWhitespaceDifferently_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QString>("answer");

    QTest::newRow("string drops whitespace-only text") << false << "xy";
    QTest::newRow("file keeps whitespace-only text") << true << "x y";
}

void TestAimlParser::stringAndFileLoadingTreatWhitespaceDifferently()
{
    QFETCH(bool, fromFile);
    QFETCH(QString, answer);

    // The template of GET has a single blank between two elements. This text node consists of
    // white space alone, which is the kind the two ways of loading treat differently.
    const QString text
        = aiml(category("SET", "<think><set name=\"a\">x</set><set name=\"b\">y</set></think>")
            + category("GET", "<get name=\"a\"/> <get name=\"b\"/>"));
    LoggedParser logged;
    QTemporaryDir dir;
    if (fromFile) {
        const QString fileName = dir.filePath("spaces.aiml");
        QVERIFY(writeFile(fileName, text.toUtf8()));
        QVERIFY(logged.parser.loadAimlFile(fileName));
    } else {
        QVERIFY(logged.parser.loadAimlString(text));
    }
    QCOMPARE(converse(logged.parser, {"set", "get"}).last(), answer);
}

// With xml:space="default" blank text between elements is dropped, with "preserve" it is kept, and
// the nearest element that sets a valid value decides.
void TestAimlParser::xmlSpaceOnAnyElementDecidesBlankText_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("answer");

    const QString gets = "<get name=\"a\"/> <get name=\"b\"/>";
    const QString set
        = category("SET", "<think><set name=\"a\">x</set><set name=\"b\">y</set></think>");
    QTest::newRow("none keeps it") << aiml(set + category("GET", gets)) << "x y";
    QTest::newRow("default on the template") << aiml(set
        + "<category><pattern>GET</pattern><template xml:space=\"default\">" + gets
        + "</template></category>") << "xy";
    // The setting ends with its element. The blank inside uppercase is dropped, the one after it
    // is kept, giving "XY x".
    QTest::newRow("default on an inner element") << aiml(set
        + category(
            "GET", "<uppercase xml:space=\"default\">" + gets + "</uppercase> <get name=\"a\"/>"))
                                                 << "XY x";
    QTest::newRow("default on the category") << aiml(set
        + "<category xml:space=\"default\"><pattern>GET</pattern><template>" + gets
        + "</template></category>") << "xy";
    QTest::newRow("preserve inside default") << "<aiml xml:space=\"default\">" + set
            + category("GET", "<uppercase xml:space=\"preserve\">" + gets + "</uppercase>")
            + "</aiml>"
                                             << "X Y";
    // "odd" is neither of the two values, so the element takes over "default" from the root and
    // the blank is dropped.
    QTest::newRow("an unknown value inherits") << "<aiml xml:space=\"default\">" + set
            + category("GET", "<uppercase xml:space=\"odd\">" + gets + "</uppercase>") + "</aiml>"
                                               << "XY";
}

void TestAimlParser::xmlSpaceOnAnyElementDecidesBlankText()
{
    QFETCH(QString, document);
    QFETCH(QString, answer);

    LoggedParser logged;
    QTemporaryDir dir;
    const QString fileName = dir.filePath("spaces.aiml");
    // Goes through a file because blank text is kept there unless told otherwise. Loaded from a
    // string, the first row would give "xy".
    QVERIFY(writeFile(fileName, document.toUtf8()));
    QVERIFY(logged.parser.loadAimlFile(fileName));
    QCOMPARE(converse(logged.parser, {"set", "get"}).last(), answer);
}

void TestAimlParser::parseErrorsAreLogged()
{
    // The HI category is complete and stands before the error. Checking it afterwards shows that a
    // broken document adds nothing, not even its sound part.
    const QString broken = "<aiml>" + category("HI", "hello") + "<unclosed></aiml>";

    LoggedParser logged;
    QVERIFY(!logged.parser.loadAimlString(broken));
    // The expected message and position come from Qt's own parser, so that the test does not
    // depend on the wording or counting of one Qt version.
    QDomDocument reference;
    QString message;
    int line = 0;
    int column = 0;
    QVERIFY(!reference.setContent(broken, true, &message, &line, &column));
    QCOMPARE(logged.log(),
        QString("Error while parsing %1 (line %2 - col %3)\n").arg(message).arg(line).arg(column));
    QCOMPARE(logged.parser.getResponse("hi", false), InternalError);

    QTemporaryDir dir;
    const QString fileName = dir.filePath("broken.aiml");
    QVERIFY(writeFile(fileName, broken.toUtf8()));
    logged.clearLog();
    QVERIFY(!logged.parser.loadAimlFile(fileName));
    // For files just the form of the message is checked. The name has to be escaped, because a
    // path contains characters such as "." that mean something in an expression.
    const QRegularExpression fileError("^Error while parsing "
        + QRegularExpression::escape(fileName) + ": .+ \\(line \\d+ - col \\d+\\)\\n$");
    QVERIFY2(fileError.match(logged.log()).hasMatch(), qPrintable(logged.log()));
    QCOMPARE(logged.parser.getResponse("hi", false), InternalError);

    // A file name is not a format: its "%1" stays as written.
    const QString percentName = dir.filePath("broken %1 %2.aiml");
    QVERIFY(writeFile(percentName, broken.toUtf8()));
    logged.clearLog();
    QVERIFY(!logged.parser.loadAimlFile(percentName));
    QVERIFY2(logged.log().startsWith("Error while parsing " + percentName + ": "),
        qPrintable(logged.log()));
}

// A file that is not there is reported through the return value alone. Broken files, in contrast,
// also leave a line in the log.
void TestAimlParser::missingFilesFailSilently()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.xml");
    LoggedParser logged;
    QVERIFY(!logged.parser.loadAimlFile(missing));
    QVERIFY(!logged.parser.loadVariables(missing, false));
    QVERIFY(!logged.parser.loadSubstitutions(missing));
    QCOMPARE(logged.log(), QString());
}

void TestAimlParser::fileEncodingIsHonoured()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("latin1.aiml");
    const QString text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><aiml>"
        + category("CAFÉ", "olé") + "</aiml>";
    // In ISO-8859-1 the accented letters are single bytes that are not valid UTF-8 here, so the
    // test passes only if the encoding named in the XML declaration is followed. The input "Café"
    // also shows that case is ignored beyond ASCII.
    QVERIFY(writeFile(fileName, QTextCodec::codecForName("ISO-8859-1")->fromUnicode(text)));

    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlFile(fileName));
    QCOMPARE(logged.parser.getResponse(QString("Café"), false), QString("olé"));
}

void TestAimlParser::variablesFiles()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("vars.xml");
    // Covers three special cases: a set inside another element is found too, one without a name is
    // stored under the empty name, and of two with the same name the later value stays.
    QVERIFY(writeFile(fileName,
        "<vars><set name=\"x\">1</set><group><set name=\"y\">2</set>"
        "</group><set>3</set><set name=\"x\">4</set></vars>"));
    const QString categories = aiml(category("G", "<get name=\"x\"/>|<get name=\"y\"/>|<get/>")
        + category("B", "<bot name=\"x\"/>|<bot name=\"y\"/>|<bot/>"));

    LoggedParser users;
    QVERIFY(users.parser.loadAimlString(categories));
    QVERIFY(users.parser.loadVariables(fileName, false));
    // The second argument selects the target. With false the values become variables for get, and
    // bot sees nothing. With true it is the other way round.
    QCOMPARE(converse(users.parser, {"g", "b"}), QStringList({"4|2|3", "||"}));

    LoggedParser bot;
    QVERIFY(bot.parser.loadAimlString(categories));
    QVERIFY(bot.parser.loadVariables(fileName, true));
    QCOMPARE(converse(bot.parser, {"g", "b"}), QStringList({"||", "4|2|3"}));

    const QString broken = dir.filePath("broken.xml");
    QVERIFY(writeFile(broken, "<vars><set name=\"x\">1</vars>"));
    LoggedParser failing;
    QVERIFY(failing.parser.loadAimlString(categories));
    failing.clearLog();
    QVERIFY(!failing.parser.loadVariables(broken, false));
    QVERIFY(!failing.parser.loadSubstitutions(broken));
    // These two loaders log the file name without message or position. arg() replaces both
    // occurrences of %1, one for each failed call.
    QCOMPARE(
        failing.log(), QString("Error while parsing %1\nError while parsing %1\n").arg(broken));
    QCOMPARE(failing.parser.getResponse("g", false), QString("||"));
}

void TestAimlParser::saveVariablesKeepsBackup()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("vars.xml");
    const QString source = dir.filePath("source.xml");
    // The names are out of order and one value contains an escaped character, which the saved file
    // is checked for further down.
    QVERIFY(writeFile(source, "<vars><set name=\"b\">x&lt;y</set><set name=\"a\">1</set></vars>"));
    LoggedParser logged;
    QVERIFY(logged.parser.loadVariables(source, false));

    // Saving begins with a backup of the existing file. There is none yet, so the call fails,
    // leaves an empty .bak and does not create the file itself. A first file therefore has to be
    // provided before saving can work.
    QVERIFY(!logged.parser.saveVariables(fileName));
    QVERIFY(QFile::exists(fileName + ".bak"));
    QCOMPARE(readFile(fileName + ".bak"), QByteArray());
    QVERIFY(!QFile::exists(fileName));

    // The length is given because a QByteArray made from the literal alone would end at the zero
    // byte: 12 + 1 + 7 = 20. The backup is expected to hold the 12 bytes before the zero.
    QVERIFY(writeFile(fileName, QByteArray("old contents\0ignored", 20)));
    QVERIFY(logged.parser.saveVariables(fileName));
    QCOMPARE(readFile(fileName + ".bak"), QByteArray("old contents"));
    // Variables are written sorted by name, one per line, and "<" is escaped again.
    QCOMPARE(readFile(fileName),
        QByteArray("<vars>\n <set name=\"a\">1</set>\n"
                   " <set name=\"b\">x&lt;y</set>\n</vars>\n"));

    // A new parser reads the file back, which shows that the escaped value survives a round trip.
    LoggedParser reader;
    QVERIFY(
        reader.parser.loadAimlString(aiml(category("G", "<get name=\"a\"/>|<get name=\"b\"/>"))));
    QVERIFY(reader.parser.loadVariables(fileName, false));
    QCOMPARE(reader.parser.getResponse("g", false), QString("1|x<y"));
}

// Covers the ways a template can look at a variable that does not exist. Each has to treat it as
// empty without adding an entry, because entries end up in the saved file.
void TestAimlParser::readingAVariableCreatesNothing_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("answer");

    QTest::newRow("get") << "[<get name=\"unset\"/>]"
                         << "[]";
    QTest::newRow("block condition") << "<condition name=\"unset\" value=\"*\">yes</condition>no"
                                     << "no";
    QTest::newRow("single-variable list")
        << "<condition name=\"unset\"><li value=\"x\">x</li><li>other</li></condition>"
        << "other";
    QTest::newRow("multi-variable list")
        << "<condition><li name=\"unset\" value=\"x\">x</li><li>other</li></condition>"
        << "other";
}

void TestAimlParser::readingAVariableCreatesNothing()
{
    QFETCH(QString, templateText);
    QFETCH(QString, answer);

    QTemporaryDir dir;
    const QString fileName = dir.filePath("vars.xml");
    // saveVariables() needs an existing file to back up, so an empty one is put in place first.
    QVERIFY(writeFile(fileName, "<vars/>"));
    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlString(aiml(category("READ", templateText)
        + category("WRITE", "<think><set name=\"set\">1</set></think>done"))));
    // Reads once before any variable exists and once after another has been set.
    QCOMPARE(
        converse(logged.parser, {"read", "write", "read"}), QStringList({answer, "done", answer}));

    QCOMPARE(logged.parser.memory().variables.keys(), QStringList({"set"}));
    QVERIFY(logged.parser.saveVariables(fileName));
    QCOMPARE(readFile(fileName), QByteArray("<vars>\n <set name=\"set\">1</set>\n</vars>\n"));
}

void TestAimlParser::substitutions_data()
{
    QTest::addColumn<QByteArray>("substitutionFile");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("answers");

    // The old text is a regular expression applied without regard to case: "You" is replaced
    // although the file says YOU.
    const QByteArray youToMe = "<substitutions><substitution><old>\\bYOU\\b</old><new>me</new>"
                               "</substitution></substitutions>";
    // The pattern is ME ARE NICE, so the match succeeds only after the replacement, and the input
    // element shows that the history holds the new text as well.
    QTest::newRow("input rewritten before matching and history")
        << youToMe << QStringList {"You are nice"} << QStringList {"me are nice"};
    QTest::newRow("stored answers rewritten")
        << youToMe << QStringList {"say you too", "what"} << QStringList {"me too", "me too"};
    // The first pair swaps the words of "cats and mice" to "mice and cats", and the second, found
    // although it sits inside a group, turns "cats" into "dogs".
    QTest::newRow("pairs applied in order with back-references")
        << QByteArray("<s><substitution><old>(\\w+) AND (\\w+)</old><new>\\2 and \\1</new>"
                      "</substitution><group><substitution><old>cats</old><new>dogs</new>"
                      "</substitution></group></s>")
        << QStringList {"cats and mice"} << QStringList {"mice and dogs"};
}

void TestAimlParser::substitutions()
{
    QFETCH(QByteArray, substitutionFile);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, answers);

    QTemporaryDir dir;
    const QString fileName = dir.filePath("substitutions.xml");
    QVERIFY(writeFile(fileName, substitutionFile));
    LoggedParser logged;
    QVERIFY(logged.parser.loadAimlString(
        aiml(category("ME ARE NICE", "<input/>") + category("MICE AND DOGS", "<input/>")
            + category("SAY *", "<star/>") + category("WHAT", "<that/>"))));
    QVERIFY(logged.parser.loadSubstitutions(fileName));
    QCOMPARE(converse(logged.parser, inputs), answers);
}

// Fixes the format of the whole log. Lines of an srai are indented by two spaces, a that or topic
// is mentioned only if the category has one, and a sentence without a match leaves neither a
// pattern nor a result line.
void TestAimlParser::logOfAShortConversation()
{
    LoggedParser logged;
    const QString categories = category("HELLO", "Hi! <srai>QUESTION</srai>")
        + category("QUESTION", "How are you?") + category("YES", "Good.", "HOW ARE YOU")
        + category("PLAY", "<think><set name=\"topic\">games</set></think>OK")
        + inTopic("GAMES", category("SCORE", "[<srai>NOTHING</srai>]"));
    QVERIFY(logged.parser.loadAimlString(aiml(categories)));
    // "yes" depends on the answer before it, whose last sentence came from the srai, and "score"
    // depends on the topic set by "play". The order of these inputs can't be changed without
    // changing the log.
    converse(logged.parser, {"Hello", "yes", "play", "score", "unknown"});
    QCOMPARE(logged.log(),
        QString("\n::User Input: Hello\n"
                "::Matched pattern: [hello]\n"
                "  ::SRAI: QUESTION\n"
                "  ::Matched pattern: [question]\n"
                "  ::Result: How are you?\n"
                "::Result: Hi! How are you?\n"
                "\n::User Input: yes\n"
                "::Matched pattern: [yes] - Matched that: [how are you]\n"
                "::Result: Good.\n"
                "\n::User Input: play\n"
                "::Matched pattern: [play]\n"
                "::Result: OK\n"
                "\n::User Input: score\n"
                "::Matched pattern: [score] - Matched topic: [games]\n"
                "  ::SRAI: NOTHING\n"
                "::Result: [Internal Error!]\n"
                "\n::User Input: unknown\n"));
}

// Runs the tests without creating an application object, so nothing used in them may depend on
// one. The moc output has to be included below because the class with Q_OBJECT is defined in a
// source file.
QTEST_APPLESS_MAIN(TestAimlParser)
#include "tst_aimlparser.moc"
