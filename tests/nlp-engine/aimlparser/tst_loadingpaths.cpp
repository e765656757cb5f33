// The streaming reader against the document parser: the same graph, the same log and
// the same answers from every document, read from a string or from a file.

#include "nlp-engine/aimlparser/aimlparser.h"
#include "nlp-engine/randomint.h"
#include "support/temporaryworkingdirectory.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QXmlInputSource>
#include <QXmlSimpleReader>
#include <QtTest>

namespace {

/// The one set file of the random documents, of entries of their words.
const char SetFile[] = "sets/drink.txt";
// "yes" is also the start of the longer entry "yes no", and "Café" is not ASCII, so matching has
// to cope with entries of several words and with UTF-8.
const char SetEntries[] = "tea\nyes no\nCafé\nyes\n";

// Qt's XML reader leaves out text made only of white space unless this feature is on;
// loadFileByDocument turns it on.
const QLatin1String ReportWhitespace(
    "http://trolltech.com/xml/features/report-whitespace-only-CharData");

/// An interpreter with its trace in memory.
struct Interpreter
{
    Interpreter() : parser(&log) { log.open(QIODevice::WriteOnly); }
    QString trace() const { return QString::fromUtf8(log.data()); }

    // Declared before the parser, which is given its address on construction, so that it is also
    // destroyed after it.
    QBuffer log;
    AIMLParser parser;
};

/// Loads `text` as the document parser reads a string: white-space-only text dropped.
bool loadStringByDocument(AIMLParser &parser, const QString &text)
{
    QDomDocument document(QStringLiteral("mydocument"));
    // The second argument turns on namespace processing, which splits a name such as "html:br"
    // into prefix and local name. Text that is not well formed returns here, before the parser has
    // seen any of it.
    if (!document.setContent(text, true))
        return false;
    parser.loadAimlDocument(document);
    return true;
}

/// Loads a file as the document parser reads one: white-space-only text kept.
bool loadFileByDocument(AIMLParser &parser, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlInputSource source(&file);
    QXmlSimpleReader reader;
    // Has to be set before setContent, which does the reading.
    reader.setFeature(ReportWhitespace, true);
    QDomDocument document;
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const bool ok = document.setContent(&source, &reader);
    QT_WARNING_POP
    if (ok)
        parser.loadAimlDocument(document);
    return ok;
}

/// Random AIML documents of the forms sets are written in, and of odd ones: topics,
/// comments, entities, CDATA sections, "xml:space", prefixes, blanks between elements,
/// repeated or missing parts, categories inside templates, AIML 2.0's sets (SetFile, and
/// one that is not there) in patterns, thats and a category's own topic.
class DocumentGenerator
{
public:
    // The seed fixes the draws that follow, so a failing seed can be run again. A draw added or
    // removed anywhere changes everything generated after it.
    explicit DocumentGenerator(quint32 seed) : m_random(seed) { }

    QString document()
    {
        QString text;
        if (chance(2))
            text += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        // The html prefix is declared on the root because templates may contain "<html:br/>",
        // which would otherwise use an undeclared prefix.
        text += QStringLiteral("<aiml version=\"1.0.1\"") + xmlSpace()
            + QStringLiteral(" xmlns:html=\"http://www.w3.org/1999/xhtml\">");
        const int items = bounded(12) + 1;
        for (int i = 0; i < items; ++i) {
            text += blank();
            // The second chance is drawn only if the first fails: 1/4 of the items are topics, 3/4
            // * 1/8 = 3/32 are comments, and the remaining 21/32 are categories.
            if (chance(4)) {
                text += QStringLiteral("<topic name=\"%1\"%2>").arg(words(2), xmlSpace());
                const int inTopic = bounded(3) + 1;
                for (int k = 0; k < inTopic; ++k)
                    text += blank() + category(0);
                text += blank() + QStringLiteral("</topic>");
            } else if (chance(8)) {
                text += QStringLiteral("<!-- a comment -->");
            } else {
                text += category(0);
            }
        }
        return text + blank() + QStringLiteral("</aiml>\n");
    }

    // Draws from the same generator as document(), so the inputs depend on whether document() was
    // called before. They use the vocabulary of the patterns, which gives them a fair chance of
    // matching.
    QStringList inputs()
    {
        QStringList list;
        for (int i = 0; i < 30; ++i)
            list.append(words(bounded(4) + 1));
        return list;
    }

private:
    // Gives 0 to n - 1, which is why callers that need at least one add 1: bounded(3) + 1 is 1, 2
    // or 3.
    int bounded(int n) { return int(m_random.bounded(quint32(n))); }
    bool chance(int oneIn) { return bounded(oneIn) == 0; }

    QString word()
    {
        static const char *const vocabulary[] = {"HELLO", "YES", "NO", "ANA", "PLAY", "GAMES",
            "WHAT", "IS", "MY", "NAME", "TEA", "Café"};
        // The bound must equal the number of words in the table, here 12. The text is read as
        // UTF-8 because of "Café".
        return QString::fromUtf8(vocabulary[bounded(12)]);
    }

    QString words(int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(word());
        return list.join(QLatin1Char(' '));
    }

    QString blank()
    {
        // The two empty entries make a third of the results no blank at all, so elements also
        // follow each other directly.
        static const char *const blanks[] = {"", "", " ", "\n  ", "\t", "\n\n"};
        return QString::fromLatin1(blanks[bounded(6)]);
    }

    QString xmlSpace()
    {
        // One case in six for each value; the other four leave the attribute out, so the element
        // inherits whatever surrounds it.
        switch (bounded(6)) {
        case 0:
            return QStringLiteral(" xml:space=\"default\"");
        case 1:
            return QStringLiteral(" xml:space=\"preserve\"");
        default:
            return QString();
        }
    }

    QString pattern()
    {
        QStringList list;
        const int count = bounded(3) + 1;
        for (int i = 0; i < count; ++i) {
            const int kind = bounded(8);
            // One word in eight is "*", one in eight is "_", and the other six are from the
            // vocabulary.
            list.append(kind == 0 ? QStringLiteral("*") : kind == 1 ? QStringLiteral("_") : word());
            if (chance(6))
                list.append(set());
        }
        QString text = list.join(QLatin1Char(' '));
        // Six results in ten leave the text as it is. Case 1 throws the words away to give an
        // empty pattern, and in case 3 a set element inside the CDATA section turns into plain
        // text.
        switch (bounded(10)) {
        case 0:
            return text + QStringLiteral(" <bot name=\"name\"/>");
        case 1:
            return QString();
        case 2:
            return text + QStringLiteral(" &amp; <!-- c -->");
        case 3:
            return QStringLiteral("<![CDATA[") + text + QStringLiteral("]]>");
        default:
            return text;
        }
    }

    QString set()
    {
        // No file is written for "nothere", so a quarter of the sets name one that cannot be
        // found.
        return chance(4) ? QStringLiteral("<set>nothere</set>")
                         : QStringLiteral("<set>drink</set>");
    }

    QString templateContent(int depth)
    {
        QString text;
        // May be 0, which gives a template with nothing in it.
        const int parts = bounded(4);
        for (int i = 0; i < parts; ++i) {
            text += blank();
            // Below depth 3 only the first three kinds are drawn, and none of them calls this
            // method again, so the nesting ends. Starting from 0, content at depth 4 is words,
            // "<star/>" or entities.
            const int kind = depth > 3 ? bounded(3) : bounded(16);
            switch (kind) {
            case 0:
                text += words(bounded(3) + 1);
                break;
            case 1:
                text += QStringLiteral("<star/>");
                break;
            case 2:
                text += QStringLiteral("&lt;b&gt; &amp; &#233;");
                break;
            case 3:
                // One blank is drawn and used in both places marked %1.
                text += QStringLiteral("<random>%1<li>%2</li>%1<li>%3</li></random>")
                            .arg(blank(), templateContent(depth + 1), templateContent(depth + 1));
                break;
            case 4:
                text += QStringLiteral("<srai>%1</srai>").arg(words(bounded(2) + 1));
                break;
            case 5:
                // Sets the variable that "get" and "condition" read, so an answer can depend on
                // the inputs asked before it.
                text += QStringLiteral("<think><set name=\"x\">%1</set></think>")
                            .arg(templateContent(depth + 1));
                break;
            case 6:
                text += QStringLiteral("<get name=\"x\"/>");
                break;
            case 7:
                // The second li has no value and serves as the default when x is not the word
                // drawn for the first.
                text += QStringLiteral("<condition name=\"x\">%1<li value=\"%2\">%3</li>"
                                       "<li>%4</li></condition>")
                            .arg(blank(), word(), templateContent(depth + 1),
                                templateContent(depth + 1));
                break;
            case 8:
                text += QStringLiteral("<uppercase%1>%2</uppercase>")
                            .arg(xmlSpace(), templateContent(depth + 1));
                break;
            case 9:
                text += QStringLiteral("<html:br/>");
                break;
            case 10:
                text += QStringLiteral("<!-- note -->");
                break;
            case 11:
                // The blanks at both ends and the bare "<" and "&" are plain text here and must
                // come through as such.
                text += QStringLiteral("<![CDATA[ <kept> & ]]>");
                break;
            case 12:
                // Not an element of AIML, and its second attribute holds an escaped quote, so
                // writing it back needs escaping again.
                text += QStringLiteral("<blink a=\"1\" b=\"&quot;\"/>");
                break;
            case 13:
                text += QStringLiteral("<thatstar/> <that/> <input/>");
                break;
            case 14:
                text += QStringLiteral("<?target data?>");
                break;
            default:
                // The blanks just inside the element are part of its content, unlike those that
                // blank() puts between parts.
                text += QStringLiteral("<formal> %1 </formal>").arg(words(2));
                break;
            }
        }
        return text;
    }

    QString category(int depth)
    {
        // The parts are collected first and joined only after shuffling, so a template may come
        // before its pattern.
        QStringList parts;
        parts.append(QStringLiteral("<pattern>%1</pattern>").arg(pattern()));
        if (chance(3))
            parts.append(QStringLiteral("<that>%1</that>").arg(chance(4) ? QString() : words(2)));
        // Drawn apart from the one above, so a category can have two thats, one of them with a
        // set.
        if (chance(8))
            parts.append(QStringLiteral("<that>%1 %2</that>").arg(word(), set()));
        // Drawn for categories inside a topic element too, which then have a topic from each.
        if (chance(10))
            parts.append(QStringLiteral("<topic>%1</topic>").arg(chance(2) ? set() : word()));
        if (chance(4))
            parts.append(QStringLiteral("<id>%1</id>").arg(bounded(1000)));
        // One category in ten has no template at all, which is not the same as an empty one.
        if (!chance(10)) {
            QString content = templateContent(0);
            // Only a category at depth 0 may hold another. The inner one is made with depth 1, so
            // it cannot hold a third.
            if (depth == 0 && chance(25))
                content += category(1);
            parts.append(QStringLiteral("<template%1>%2</template>").arg(xmlSpace(), content));
        }
        // Gives the category a repeated pattern. The shuffle below decides which of the two comes
        // first.
        if (chance(10))
            parts.append(QStringLiteral("<pattern>SECOND</pattern>"));
        // Parts in any order, as sets sometimes have them.
        for (int i = parts.size() - 1; i > 0; --i)
            parts.swapItemsAt(i, bounded(i + 1));
        QString text = QStringLiteral("<category") + xmlSpace() + QLatin1Char('>');
        for (const QString &part : qAsConst(parts))
            text += blank() + part;
        return text + blank() + QStringLiteral("</category>");
    }

    QRandomGenerator m_random;
};

/// Asks both interpreters the same inputs, with the same random choices.
void compareAnswers(Interpreter &streamed, Interpreter &parsed, const QStringList &inputs)
{
    // The first draw of the process seeds the generator from the clock, which would undo
    // the seed of whichever answer drew first.
    randomInt(0, 1);
    // Both interpreters keep their state from one input to the next, so a difference in a stored
    // variable or in the last answer can show up at a later input.
    for (int i = 0; i < inputs.size(); ++i) {
        std::srand(unsigned(i));
        const QString expected = parsed.parser.getResponse(inputs.at(i), false);
        // Seeded again because the call above has used up draws; without this the second
        // interpreter would choose other items from a random element.
        std::srand(unsigned(i));
        QCOMPARE(streamed.parser.getResponse(inputs.at(i), false), expected);
    }
}

QString aliceDirectory()
{
    const QByteArray given = qgetenv("QIV_ALICE_DIR");
    // An unset variable and an empty one both lead to the default folder. QIV_SOURCE_DIR must be a
    // string literal, since it is joined to the path at compile time.
    return given.isEmpty() ? QStringLiteral(QIV_SOURCE_DIR "/../shared/aiml/alice")
                           : QString::fromLocal8Bit(given);
}

} // namespace

class TestLoadingPaths : public QObject
{
    Q_OBJECT

private slots:
    void randomDocumentsGiveTheSameGraphAndAnswers_data();
    void randomDocumentsGiveTheSameGraphAndAnswers();
    void aliceSetGivesTheSameGraphAndAnswers();
    void lineEndsAreReadAsXmlReadsThem();
};

void TestLoadingPaths::randomDocumentsGiveTheSameGraphAndAnswers_data()
{
    QTest::addColumn<bool>("fromFile");
    // The document parser drops white-space-only text from strings but keeps it from files, so
    // each way needs a row of its own.
    QTest::newRow("strings") << false;
    QTest::newRow("files") << true;
}

void TestLoadingPaths::randomDocumentsGiveTheSameGraphAndAnswers()
{
    QFETCH(bool, fromFile);
    Qiv::Test::TemporaryWorkingDirectory dir;
    QVERIFY(dir.isValid());
    // The set file has a relative name, so it is put under the temporary working directory, before
    // any interpreter exists.
    QVERIFY(QDir().mkpath(QStringLiteral("sets")));
    QFile set(QString::fromLatin1(SetFile));
    QVERIFY(set.open(QIODevice::WriteOnly));
    set.write(SetEntries);
    set.close();
    // Each seed gets two new interpreters, so one document cannot affect the next. The two rows
    // together compare 600 documents.
    for (quint32 seed = 1; seed <= 300; ++seed) {
        DocumentGenerator generator(seed);
        const QString text = generator.document();
        Interpreter streamed;
        Interpreter parsed;
        if (fromFile) {
            const QString fileName = dir.filePath(QStringLiteral("%1.aiml").arg(seed));
            QFile file(fileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
            file.close();
            // The generator is meant to write well-formed XML only, so a failure here prints the
            // document.
            QVERIFY2(loadFileByDocument(parsed.parser, fileName), qPrintable(text));
            QVERIFY(streamed.parser.loadAimlFile(fileName));
        } else {
            QVERIFY2(loadStringByDocument(parsed.parser, text), qPrintable(text));
            QVERIFY(streamed.parser.loadAimlString(text));
        }
        // Compared as a plain condition so that a failure prints the document that caused it and
        // not two long graphs.
        QVERIFY2(
            streamed.parser.describeGraph() == parsed.parser.describeGraph(), qPrintable(text));
        QCOMPARE(streamed.parser.documentLoads(), parsed.parser.documentLoads());
        // A document given whole has no file name to tell.
        QString streamedTrace = streamed.trace();
        if (fromFile)
            streamedTrace.replace(
                dir.filePath(QStringLiteral("%1.aiml").arg(seed)), QStringLiteral("the document"));
        QCOMPARE(streamedTrace, parsed.trace());
        compareAnswers(streamed, parsed, generator.inputs());
    }
}

void TestLoadingPaths::aliceSetGivesTheSameGraphAndAnswers()
{
    const QDir set(aliceDirectory());
    // Sorted by name so that the files are filed in a fixed order; between equal categories, the
    // one filed later answers.
    const QStringList files = set.entryList({QStringLiteral("*.aiml")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        QSKIP("The A.L.I.C.E. set is not there (QIV_ALICE_DIR names another folder)");
    Interpreter streamed;
    Interpreter parsed;
    for (const QString &name : files) {
        QVERIFY2(streamed.parser.loadAimlFile(set.filePath(name)), qPrintable(name));
        QVERIFY2(loadFileByDocument(parsed.parser, set.filePath(name)), qPrintable(name));
    }
    // Makes sure that the whole set was read: a folder named by the environment variable must hold
    // exactly this many files too.
    QCOMPARE(files.size(), 66);
    QCOMPARE(streamed.parser.categoryCount(), parsed.parser.categoryCount());
    QVERIFY(streamed.parser.describeGraph() == parsed.parser.describeGraph());
    QCOMPARE(streamed.trace(), parsed.trace());
    // document() is not called here, so the inputs are the first draws of seed 7.
    DocumentGenerator generator(7);
    compareAnswers(streamed, parsed, generator.inputs());
    compareAnswers(streamed, parsed,
        {QStringLiteral("hello"), QStringLiteral("what is your name"),
            QStringLiteral("my name is Ana"), QStringLiteral("do you like music"),
            QStringLiteral("who created you")});
}

// Unlike the document parser, which kept a carriage return in the text: a file written
// with CR LF line ends answers as the same file with LF ones.
void TestLoadingPaths::lineEndsAreReadAsXmlReadsThem()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("crlf.aiml"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // XML reads both CR LF and a lone CR as LF, which turns "x\r\ny\rz" into three lines. The CR
    // written as "&#13;" is exempt from that rule, yet the expected answer ends at "z".
    file.write("<aiml>\r\n<category><pattern>A</pattern>\r\n<template>x\r\ny\rz&#13;</template>"
               "</category>\r\n</aiml>\r\n");
    file.close();
    Interpreter interpreter;
    QVERIFY(interpreter.parser.loadAimlFile(fileName));
    QCOMPARE(interpreter.parser.getResponse(QStringLiteral("a"), false), QStringLiteral("x\ny\nz"));
    // A string goes through the same rule, although no file is read.
    QVERIFY(interpreter.parser.loadAimlString(QStringLiteral(
        "<aiml><category><pattern>B</pattern><template>p\r\nq</template></category></aiml>")));
    QCOMPARE(interpreter.parser.getResponse(QStringLiteral("b"), false), QStringLiteral("p\nq"));
}

QTEST_GUILESS_MAIN(TestLoadingPaths)
#include "tst_loadingpaths.moc"
