/*
 * Loads small AIML documents into a whole parser and compares its answers, so that template
 * elements are tested by way of pattern matching, evaluation and output. Most tests build a fresh
 * Interpreter, load categories made by the document and category helpers, and then ask for an
 * answer; settings such as the user id or bot properties go in through the parser's setters. The
 * last test leaves the parser out and calls WordSubstitutions directly, with a table read from a
 * file.
 */
#include "nlp-engine/aimlparser/aimlparser.h"
#include "nlp-engine/aimlparser/wordsubstitutions.h"
#include "support/temporaryworkingdirectory.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QtTest>

using Qiv::Aiml::WordSubstitutions;

namespace {

/// An interpreter with a trace kept in memory.
struct Interpreter
{
    Interpreter() : parser(&log) { log.open(QIODevice::WriteOnly); }

    QString answer(const QString &input) { return parser.getResponse(input, false); }
    QString trace() const { return QString::fromUtf8(log.data()); }

    // Must stay declared before the parser, which is given its address: members are constructed in
    // this order and destroyed in reverse, so the buffer outlives its user.
    QBuffer log;
    AIMLParser parser;
};

QString document(const QString &categories)
{
    return QStringLiteral("<aiml>") + categories + QStringLiteral("</aiml>");
}

// Both texts go in unescaped, so markup in them becomes child elements and a bare "&" or "<" would
// break the document. The two-argument arg fills both places in one pass, so a "%2" within the
// pattern would not be replaced.
QString category(const QString &pattern, const QString &templateText)
{
    return QStringLiteral("<category><pattern>%1</pattern><template>%2</template></category>")
        .arg(pattern, templateText);
}

} // namespace

/// The template elements of AIML 1.0.1 beyond the rule syntax's own, and words apart at
/// any white space.
class TestAimlTemplates : public QObject
{
    Q_OBJECT

private slots:
    void templateElements_data();
    void templateElements();
    void idNamesWhoTheInterpreterTalksWith();
    void dateIsInTheLocaleFormat();
    void gossipGoesToTheTrace();
    void botPropertiesInPatternsAndTemplates();
    void substitutionsFileReplacesItsTables();

private:
    // Shared by all the slots, which run in the order declared. The one that writes a file comes
    // last, so the earlier ones run without it.
    Qiv::Test::TemporaryWorkingDirectory m_workDir;
};

void TestAimlTemplates::templateElements_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("answer");

    // The star holds "ada LOVELACE": the rest of each word is lowered as well as its first letter
    // raised.
    QTest::newRow("formal") << "<formal><star/></formal>" << "T ada LOVELACE" << "Ada Lovelace";
    QTest::newRow("sentence") << "<sentence>hello there. how are you?</sentence>" << "T"
                              << "Hello there. How are you?";
    QTest::newRow("uppercase") << "<uppercase><star/></uppercase>" << "T ada" << "ADA";
    QTest::newRow("lowercase") << "<lowercase>ADA</lowercase>" << "T" << "ada";
    // Counts the three categories that templateElements loads for every row, so adding one there
    // changes this number.
    QTest::newRow("size") << "<size/>" << "T" << "3";
    // The answer when no user id has been set.
    QTest::newRow("id") << "<id/>" << "T" << "localhost";
    QTest::newRow("version") << "<version/>" << "T" << "AIML 1.0.1";
    QTest::newRow("person, English") << "<person/>" << "T I think you like my dog"
                                     << "you think I like your dog";
    QTest::newRow("person, phrase and capital") << "<person>I am sure You are</person>" << "T"
                                                << "you are sure I am";
    QTest::newRow("person, Spanish") << "<person/>" << "T yo tengo tu libro"
                                     << "tú tienes mi libro";
    QTest::newRow("person2") << "<person2>he is my friend</person2>" << "T"
                             << "I am his or her friend";
    QTest::newRow("gender") << "<gender>she gave him her book</gender>" << "T"
                            << "he gave her his book";
    QTest::newRow("gender, Spanish") << "<gender>ella y ellos</gender>" << "T" << "él y ellas";
    // Here "her" ends the text and becomes "him", while in "her book" above it becomes "his". The
    // capital of "He" carries over to "She".
    QTest::newRow("gender, contraction") << "<gender>He'd told her</gender>"
                                         << "T"
                                         << "She'd told him";
    QTest::newRow("gender, contractions") << "<gender>she's sure he'll come</gender>"
                                          << "T"
                                          << "he's sure she'll come";
    QTest::newRow("gender, contraction with a typographic apostrophe")
        << "<gender>he\u2019ll see</gender>"
        << "T"
        << "she\u2019ll see";
    QTest::newRow("gender, Spanish with accents") << "<gender>él mismo lo hizo</gender>"
                                                  << "T"
                                                  << "ella misma lo hizo";
    // Without an entry for the contraction, the word before the apostrophe is replaced and the
    // ending kept: I + 'd gives you'd.
    QTest::newRow("person, contraction not in the table") << "<person>I'd go</person>"
                                                          << "T"
                                                          << "you'd go";
    // The entry for the whole contraction has to come first, since replacing only the "I" would
    // give "you'm".
    QTest::newRow("person, contraction in the table") << "<person>I'm sure</person>"
                                                      << "T"
                                                      << "you're sure";
    QTest::newRow("person, word with an inner apostrophe stays") << "<person>don't go</person>"
                                                                 << "T"
                                                                 << "don't go";
    QTest::newRow("srai across a line break") << "<srai>HELLO\n    THERE</srai>" << "T"
                                              << "hi";
    // The input matches HELLO THERE and not T, so the template of this row is never used.
    QTest::newRow("input with a tab") << "unused" << "hello\tthere" << "hi";
}

void TestAimlTemplates::templateElements()
{
    QFETCH(QString, templateText);
    QFETCH(QString, input);
    QFETCH(QString, answer);

    Interpreter interpreter;
    // A "*" needs at least one word, so the bare input "T" is answered by the first category and
    // "T ada" by the second. The third is the target of the rows about white space.
    QVERIFY(interpreter.parser.loadAimlString(document(category("T", templateText)
        + category("T *", templateText) + category("HELLO THERE", "hi"))));
    QCOMPARE(interpreter.answer(input), answer);
}

void TestAimlTemplates::idNamesWhoTheInterpreterTalksWith()
{
    Interpreter interpreter;
    QVERIFY(interpreter.parser.loadAimlString(document(category("WHO", "<id/>"))));
    interpreter.parser.setUserId(QStringLiteral("ana@example.org"));
    QCOMPARE(interpreter.answer(QStringLiteral("who")), QStringLiteral("ana@example.org"));
}

void TestAimlTemplates::dateIsInTheLocaleFormat()
{
    Interpreter interpreter;
    QVERIFY(interpreter.parser.loadAimlString(document(category("D", "<date/>"))));
    const QString before = QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat);
    const QString answer = interpreter.answer(QStringLiteral("d"));
    const QString after = QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat);
    // The clock may tick while the answer is made. If it goes from 10:00:00 to 10:00:01, the
    // answer agrees with one of the two readings.
    QVERIFY2(answer == before || answer == after, qPrintable(answer));
}

void TestAimlTemplates::gossipGoesToTheTrace()
{
    Interpreter interpreter;
    QVERIFY(interpreter.parser.loadAimlString(
        document(category("G *", "<gossip>she said <star/></gossip>ok"))));
    // The gossip adds nothing to the answer, of which only the text after the element remains.
    QCOMPARE(interpreter.answer(QStringLiteral("g hello")), QStringLiteral("ok"));
    QVERIFY(interpreter.trace().contains(QLatin1String("::Gossip: she said hello\n")));
}

void TestAimlTemplates::botPropertiesInPatternsAndTemplates()
{
    Interpreter interpreter;
    // Has to come before loading, since the property in the pattern is replaced by its value when
    // the category is loaded.
    interpreter.parser.setBotVariables({{QStringLiteral("name"), QStringLiteral("Ebrimo")},
        {QStringLiteral("master"), QStringLiteral("Ana")}});
    // Without the property the pattern would be a bare "_" that calls itself.
    QVERIFY(interpreter.parser.loadAimlString(document(category("_ <bot name=\"name\"/>", "<sr/>")
        + category("HELLO", "Hi, <bot name=\"master\"/> made me."))));
    // The pattern reads "_ Ebrimo", so the wildcard takes "Hello", and sr asks again with that
    // word, which reaches the second category.
    QCOMPARE(interpreter.answer(QStringLiteral("Hello Ebrimo!")),
        QStringLiteral("Hi, Ana made me."));
    QCOMPARE(interpreter.answer(QStringLiteral("hello")), QStringLiteral("Hi, Ana made me."));
}

void TestAimlTemplates::substitutionsFileReplacesItsTables()
{
    QFile file(QString::fromLatin1(WordSubstitutions::FileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<substitutions><person><substitute old=\"good day\" new=\"hello\"/>"
               "</person></substitutions>");
    // Writes out what is still buffered; the next call opens the file by name and would otherwise
    // miss it.
    file.close();

    const auto tables = WordSubstitutions::fromFile(file.fileName());
    // "I" stays as it is because the person table of the file takes the place of the built-in one.
    // Had it been added to it, the result would be "Hello, you said".
    QCOMPARE(tables->apply(WordSubstitutions::Person, QStringLiteral("Good day, I said")),
        QStringLiteral("Hello, I said"));
    // The kinds the file has no table for keep the built-in ones.
    QCOMPARE(tables->apply(WordSubstitutions::Gender, QStringLiteral("he")), QStringLiteral("she"));
    QCOMPARE(WordSubstitutions::fromFile(QStringLiteral("missing.xml"))
                 ->apply(WordSubstitutions::Person, QStringLiteral("I")),
        QStringLiteral("you"));
}

QTEST_GUILESS_MAIN(TestAimlTemplates)
#include "tst_aimltemplates.moc"
