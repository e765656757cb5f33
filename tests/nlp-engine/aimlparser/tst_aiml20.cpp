// The pattern and template elements of AIML 2.0's core that the interpreter reads, one
// table per feature; AIML 1.0.1 answers are checked by the other interpreter tests.

#include "nlp-engine/aimlparser/aimlparser.h"
#include "support/temporaryworkingdirectory.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <clocale>
#include <ctime>

namespace {

// A parser that writes its trace into memory. Members are built in the order they are declared and
// destroyed in reverse, so log must stay above parser, which holds its address.
struct Interpreter
{
    // The buffer opens only after the parser is constructed, but before a test can load or ask
    // anything.
    Interpreter() : parser(&log) { log.open(QIODevice::WriteOnly); }
    QString trace() const { return QString::fromUtf8(log.data()); }

    QBuffer log;
    AIMLParser parser;
};

// Both places are filled by one call of arg(), in a single pass, so a percent sign with a digit
// inside the pattern would not be taken for the second place.
QString category(const QString &pattern, const QString &templateText)
{
    return QStringLiteral("<category><pattern>%1</pattern><template>%2</template></category>")
        .arg(pattern, templateText);
}

/// The answer to the last of `inputs`, asked one after another.
QString lastAnswer(const QString &categories, const QStringList &inputs, QString *trace = nullptr)
{
    // A new interpreter for each call keeps variables, history and categories from leaking between
    // rows, while the inputs of one call share them, as "set blue" followed by "get" needs.
    Interpreter interpreter;
    // A failed load gives an answer of its own, so the comparison shows it plainly. The trace
    // argument is left untouched in that case.
    if (!interpreter.parser.loadAimlString(
            QStringLiteral("<aiml version=\"2.0\">") + categories + QStringLiteral("</aiml>")))
        return QStringLiteral("(not loaded)");
    QString answer;
    for (const QString &input : inputs)
        answer = interpreter.parser.getResponse(input, false);
    if (trace)
        *trace = interpreter.trace();
    return answer;
}

/// Writes `bytes` to `name` below `dir`, making its folder.
bool writeFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir + QLatin1Char('/') + name);
    // The folder has to exist before the file can be opened. Opening truncates, so writing a name
    // again replaces its old content, and the QFile closes on return, which puts the bytes in
    // place before a parser reads them.
    return QDir().mkpath(QFileInfo(file).path()) && file.open(QIODevice::WriteOnly)
        && file.write(bytes) == bytes.size();
}

/// The sets of the set tests: entries of one and of several words, written as people
/// write them.
bool writeSets(const QString &dir)
{
    // The entries are chosen to collide: "light" is the start of "Light Blue", "navy-blue" loses
    // its hyphen when normalised, and the blank line and the run of 257 letters are lines that
    // should give no usable entry.
    return writeFile(dir, "sets/color.txt",
               "Red\nblue\nLight Blue\nlight\nnavy-blue\n\n" + QByteArray(257, 'z') + "\n")
        && writeFile(dir, "sets/animal.txt", "cat\ndog\n");
}

// For a that or topic element between pattern and template. Mind the order: part is the first
// parameter but the second piece of the markup.
QString categoryWith(const QString &part, const QString &pattern, const QString &templateText)
{
    return QStringLiteral("<category><pattern>%1</pattern>%2<template>%3</template></category>")
        .arg(pattern, part, templateText);
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table, then runs the test once per row. Most tables share the columns
// categories, inputs and answer, and their tests only call compareLastAnswer; those that need
// files or other columns prepare them first.
class TestAiml20 : public QObject
{
    Q_OBJECT

private slots:
    void attributesWrittenAsChildElements_data();
    void attributesWrittenAsChildElements();
    void localVariables_data();
    void localVariables();
    void conditionLoops_data();
    void conditionLoops();
    void wordElements_data();
    void wordElements();
    void requestAndResponse_data();
    void requestAndResponse();
    void dateInAStrftimeFormat();
    void sraixAnswersItsDefaultAndOobIsDropped_data();
    void sraixAnswersItsDefaultAndOobIsDropped();
    void learnfIsConfinedLikeLearn();
    void mapsLookUpTheirFile_data();
    void mapsLookUpTheirFile();
    void zeroOrMoreWildcardsAndTheirPriority_data();
    void zeroOrMoreWildcardsAndTheirPriority();
    void intervals_data();
    void intervals();
    void setsInPatterns_data();
    void setsInPatterns();
    void aSetThatCannotBeReadIsToldOnceWithItsFileAndLine_data();
    void aSetThatCannotBeReadIsToldOnceWithItsFileAndLine();
    void aSetIsReadAgainWhenItsFileChanges();

private:
    // These two stand under plain private, not private slots, or Qt Test would run them as tests.
    void addTableColumns();
    void compareLastAnswer();
};

// The names and types must match the QFETCH lines of compareLastAnswer, which look the columns up
// by name at run time.
void TestAiml20::addTableColumns()
{
    QTest::addColumn<QString>("categories");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("answer");
}

// A failing QCOMPARE returns from this helper only, not from the test that called it, so callers
// keep the call as their last statement.
void TestAiml20::compareLastAnswer()
{
    QFETCH(QString, categories);
    QFETCH(QStringList, inputs);
    QFETCH(QString, answer);
    QCOMPARE(lastAnswer(categories, inputs), answer);
}

void TestAiml20::attributesWrittenAsChildElements_data()
{
    addTableColumns();
    // The think element hides what set puts out, so storing the word answers just "ok" and the
    // later input has to bring the value back.
    const QString set = category("SET *", "<think><set><name>x</name><star/></set></think>ok");
    QTest::newRow("get and set") << set + category("GET", "<get><name>x</name></get>")
                                 << QStringList {"set blue", "get"} << "blue";
    // The name is itself worked out from the input: "get X" is lowered to x, the variable that was
    // set to red.
    QTest::newRow("a name from markup") << set
            + category("GET *", "<get><name><lowercase><star/></lowercase></name></get>")
                                        << QStringList {"set red", "get X"} << "red";
    QTest::newRow("star index") << category("* AND *", "<star><index>2</index></star>")
                                << QStringList {"tea and cake"} << "cake";
    // The stored value is "blue" and the item asks for "BLUE", so values have to be compared
    // without regard to case.
    QTest::newRow("condition and item values")
        << set
            + category("ASK", "<condition><name>x</name><li><value>BLUE</value>sea</li>"
                              "<li>land</li></condition>")
        << QStringList {"set blue", "ask"} << "sea";
    // The full stop stands outside the condition and must survive behind the chosen text.
    QTest::newRow("block condition") << set
            + category("ASK", "<condition><name>x</name><value>RED</value>fire</condition>.")
                                     << QStringList {"set red", "ask"} << "fire.";
    // Nothing sets y, so "blue" can only come from the attribute.
    QTest::newRow("an attribute wins over an element")
        << set + category("GET", "<get name=\"x\"><name>y</name></get>")
        << QStringList {"set blue", "get"} << "blue";
}

void TestAiml20::attributesWrittenAsChildElements()
{
    compareLastAnswer();
}

void TestAiml20::localVariables_data()
{
    addTableColumns();
    // The brackets make an empty value visible in this table: "[]" is a variable without a value,
    // not a missing answer.
    QTest::newRow("set and get in one template")
        << category("T", "<think><set var=\"a\">one</set></think>[<get var=\"a\"/>]")
        << QStringList {"t"} << "[one]";
    // The srai answers within the same request, so this shows that a local variable belongs to one
    // category's template and not to the whole request.
    QTest::newRow("not seen by another category")
        << category("T", "<think><set var=\"a\">one</set></think><srai>OTHER</srai>")
            + category("OTHER", "[<get var=\"a\"/>]")
        << QStringList {"t"} << "[]";
    QTest::newRow("not kept for the next request")
        << category("T", "<think><set var=\"a\">one</set></think>")
            + category("U", "[<get var=\"a\"/>]")
        << QStringList {"t", "u"} << "[]";
    // Same name, but read through name instead of var: the two kinds are stored apart.
    QTest::newRow("not a user variable")
        << category("T", "<think><set var=\"a\">one</set></think>[<get name=\"a\"/>]")
        << QStringList {"t"} << "[]";
    QTest::newRow("a condition on one")
        << category("T", "<think><set var=\"a\">yes</set></think>"
                         "<condition var=\"a\"><li value=\"YES\">local</li><li>other</li></condition>")
        << QStringList {"t"} << "local";
}

void TestAiml20::localVariables()
{
    compareLastAnswer();
}

void TestAiml20::conditionLoops_data()
{
    addTableColumns();
    // Each loop reads n again and picks an item anew: 3 is written and n becomes 2, 2 is written
    // and n becomes 1, the item without a value writes 1 and sets 0, and "go" has no loop, so it
    // ends there. The set has to come before the loop, or the same item would match again.
    const QString countdown = category("COUNT", "<think><set name=\"n\">3</set></think>"
                                                "<condition name=\"n\">"
                                                "<li value=\"0\">go</li>"
                                                "<li value=\"3\">3 <think><set name=\"n\">2</set></think><loop/></li>"
                                                "<li value=\"2\">2 <think><set name=\"n\">1</set></think><loop/></li>"
                                                "<li>1 <think><set name=\"n\">0</set></think><loop/></li>"
                                                "</condition>");
    QTest::newRow("until an item without loop") << countdown << QStringList {"count"}
                                                << "3 2 1 go";
    // The item always matches and nothing changes between rounds, so only the interpreter's own
    // limit ends it, after 100 rounds with one x each.
    QTest::newRow("a loop that never ends stops")
        << category("SPIN", "<condition><li>x<loop/></li></condition>") << QStringList {"spin"}
        << QString(100, QLatin1Char('x'));
    QTest::newRow("loop outside a condition is nothing")
        << category("L", "a<loop/>b") << QStringList {"l"} << "ab";
}

void TestAiml20::conditionLoops()
{
    compareLastAnswer();
}

void TestAiml20::wordElements_data()
{
    addTableColumns();
    // The space between the words doesn't count as a letter: there is one space between y and the
    // i before it, not three.
    QTest::newRow("explode") << category("E *", "<explode><star/></explode>")
                             << QStringList {"e Hi you"} << "H i y o u";
    QTest::newRow("first") << category("F *", "<first><star/></first>")
                           << QStringList {"f one two three"} << "one";
    QTest::newRow("rest") << category("R *", "<rest><star/></rest>")
                          << QStringList {"r one two three"} << "two three";
    // With no word to give, first and rest answer the word NIL instead of an empty text; the next
    // row does the same for rest, where one word leaves nothing behind it.
    QTest::newRow("first of nothing") << category("F", "<first></first>") << QStringList {"f"}
                                      << "NIL";
    QTest::newRow("rest of one word") << category("R", "<rest>one</rest>") << QStringList {"r"}
                                      << "NIL";
    // Lowers the letters, drops the apostrophe, hyphen and exclamation mark and joins the two
    // spaces, but keeps the accented letter. "Ana-María" becomes one word, which the set tests
    // rely on for "navy-blue".
    QTest::newRow("normalize") << category("N", "<normalize>It's  Ana-María!</normalize>")
                               << QStringList {"n"} << "its anamaría";
    // The apostrophe that normalize removes is not put back: "its" stays "its".
    QTest::newRow("denormalize") << category("D", "<denormalize>its ana</denormalize>")
                                 << QStringList {"d"} << "its ana";
    QTest::newRow("program") << category("P", "<program/>") << QStringList {"p"}
                             << "AIML 1.0.1";
}

void TestAiml20::wordElements()
{
    compareLastAnswer();
}

void TestAiml20::requestAndResponse_data()
{
    addTableColumns();
    // HISTORY is a plain word and so wins over the * pattern, which would otherwise echo it too.
    const QString echo = category("*", "You said <star/>. Fine!")
        + category("HISTORY", "<request/>|<request index=\"2\"/>|<response/>|<response index=\"2\"/>");
    // The two count from different places. Request 1 is the input being answered, "history", and
    // request 2 is "two"; response 1 is already the answer before this one. Answers come back
    // without their punctuation, so "You said two. Fine!" reads "You said two Fine".
    QTest::newRow("this and the earlier ones") << echo << QStringList {"one", "two", "history"}
                                               << "history|two|You said two Fine|You said one Fine";
    // An index past what has been said gives an empty text, as does the response in the very first
    // request.
    QTest::newRow("beyond the history") << category("H", "[<request index=\"3\"/>][<response/>]")
                                        << QStringList {"h"} << "[][]";
}

void TestAiml20::requestAndResponse()
{
    compareLastAnswer();
}

void TestAiml20::dateInAStrftimeFormat()
{
    // Taken before the parser is asked, so its year can be behind the year in the answer but not
    // ahead of it.
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so adding 1901 in the check below gives the following year.
    const QString year = QString::number(local.tm_year + 1900);
    // The same format in three spellings: as an attribute, as a child element and as jformat. All
    // three must give the year.
    const QString answer = lastAnswer(category("YEAR",
                                          "<date format=\"%Y\"/>|<date><format>%Y</format></date>|"
                                          "<date jformat=\"%Y\"/>"),
        {"year"});
    // Around midnight on New Year's Eve the year may change between them.
    QVERIFY2(answer == year + "|" + year + "|" + year
            || answer.endsWith(QString::number(local.tm_year + 1901)),
        qPrintable(answer));
}

void TestAiml20::sraixAnswersItsDefaultAndOobIsDropped_data()
{
    addTableColumns();
    // The answer is the default alone, with no trace of the captured word, so no other service is
    // needed to run this.
    QTest::newRow("sraix default") << category("ASK *", "<sraix default=\"I cannot ask\"><star/></sraix>")
                                   << QStringList {"ask pandora"} << "I cannot ask";
    QTest::newRow("sraix default as an element")
        << category("ASK", "<sraix><default>No one to ask</default>weather</sraix>")
        << QStringList {"ask"} << "No one to ask";
    QTest::newRow("sraix without default") << category("ASK", "[<sraix>weather</sraix>]")
                                           << QStringList {"ask"} << "[]";
    // The whole oob element goes, the number inside it included, while the text on both sides is
    // joined.
    QTest::newRow("oob") << category("CALL", "Calling<oob><dial>555</dial></oob>.")
                         << QStringList {"call"} << "Calling.";
}

void TestAiml20::sraixAnswersItsDefaultAndOobIsDropped()
{
    compareLastAnswer();
}

void TestAiml20::learnfIsConfinedLikeLearn()
{
    Qiv::Test::TemporaryWorkingDirectory dir;
    QVERIFY(dir.isValid());
    QString trace;
    // The answer is dropped here. What counts is the reason in the trace, which lastAnswer hands
    // back through its third argument.
    lastAnswer(category("L", "<learnf>/etc/passwd</learnf>done"), {"l"}, &trace);
    QVERIFY2(trace.contains("::Not learning \"/etc/passwd\": it is not inside the working directory"),
        qPrintable(trace));
}

void TestAiml20::mapsLookUpTheirFile_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("answer");

    const QString capital = "<map name=\"capital\"><star/></map>";
    QTest::newRow("a key") << capital << "of France"
                           << "Paris";
    // Covers two things at once: the key is matched whatever its case, and the space after the
    // colon in "United Kingdom: London" doesn't become part of the value.
    QTest::newRow("a key of words, in any case") << capital << "of united KINGDOM"
                                                 << "London";
    QTest::newRow("the name as an element") << "<map><name>capital</name><star/></map>"
                                            << "of France"
                                            << "Paris";
    QTest::newRow("a key it does not hold") << capital << "of Mars"
                                            << "unknown";
    QTest::newRow("a map that is not there") << "<map name=\"river\"><star/></map>"
                                             << "of France"
                                             << "unknown";
    // Followed as a path from the maps folder, this name would reach the capital.txt beside it,
    // which the test fills with Lyon. "unknown" therefore shows that the name was turned down, not
    // that the file was missing.
    QTest::newRow("a name that is a path") << "<map name=\"../capital\"><star/></map>"
                                           << "of France"
                                           << "unknown";
}

void TestAiml20::mapsLookUpTheirFile()
{
    QFETCH(QString, templateText);
    QFETCH(QString, input);
    QFETCH(QString, answer);

    Qiv::Test::TemporaryWorkingDirectory dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath("maps")));
    QFile file(dir.filePath("maps/capital.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The last line has no colon and must not keep the other lines from being read.
    file.write("France:Paris\nUnited Kingdom: London\nno colon here\n");
    // Closing flushes the text to disk before the parser opens the file.
    file.close();
    QFile outside(dir.filePath("capital.txt"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("France:Lyon\n");
    outside.close();
    QCOMPARE(lastAnswer(category("CAPITAL OF *", templateText), {"capital " + input}), answer);
}

void TestAiml20::zeroOrMoreWildcardsAndTheirPriority_data()
{
    addTableColumns();
    // Shows the first two wildcards in brackets, so that an empty match can be told from a missing
    // one: "[|]" means that both are empty.
    const QString stars = QStringLiteral("[<star/>|<star index=\"2\"/>]");
    QTest::newRow("# of no words") << category("HELLO #", stars) << QStringList {"hello"} << "[|]";
    QTest::newRow("# of words") << category("HELLO #", stars) << QStringList {"Hello there Friend"}
                                << "[there Friend|]";
    QTest::newRow("^ of no words first")
        << category("^ BYE", stars) << QStringList {"bye"} << "[|]";
    QTest::newRow("no words on both sides")
        << category("^ AND ^", stars) << QStringList {"and"} << "[|]";
    // If # takes only "x", A fits the first a but B then meets the second one. The match has to go
    // back and let # take "x a".
    QTest::newRow("backtracking to the later word")
        << category("# A B", stars) << QStringList {"x a a b"} << "[x a|]";
    // The * must have a word and # need not, so the only word goes to *.
    QTest::newRow("a wildcard of one word and one of none")
        << category("* #", stars) << QStringList {"tea"} << "[tea|]";
    // From here on, pairs of patterns that both fit the input settle the priority: $word, then #,
    // _, the plain word, ^ and *. In these pairs the expected winner is loaded second, so it can't
    // win merely by coming first.
    QTest::newRow("$word over #") << category("# HI *", "hash") + category("$HI *", "priority")
                                  << QStringList {"hi you"} << "priority";
    QTest::newRow("$word matches its word")
        << category("$HELLO", "hi") << QStringList {"Hello!"} << "hi";
    // Only a $ joined to a word gives priority. Both of these are dropped, which leaves HELLO and
    // a plain *, whose word is the first star.
    QTest::newRow("a $ of its own or before a wildcard goes")
        << category("$ HELLO $*", stars) << QStringList {"hello you"} << "[you|]";
    // Here # is punctuation, so the pattern reads C and *. Taken as a wildcard it would have been
    // the first star, and "rocks" the second.
    QTest::newRow("# within a word stays a symbol")
        << category("C# *", stars) << QStringList {"c rocks"} << "[rocks|]";
    QTest::newRow("# over _") << category("_ YOU", "under") + category("# YOU", "hash")
                              << QStringList {"thank you"} << "hash";
    QTest::newRow("_ over the word") << category("THANK YOU", "word") + category("_ YOU", "under")
                                     << QStringList {"thank you"} << "under";
    QTest::newRow("the word over ^") << category("^ YOU", "caret") + category("THANK YOU", "word")
                                     << QStringList {"thank you"} << "word";
    QTest::newRow("^ over *") << category("* YOU", "star") + category("^ YOU", "caret")
                              << QStringList {"thank you"} << "caret";
    // Both patterns fit "hello", one exactly and one with an empty #. Ending at once wins,
    // although # outranks plain words where a word is still to be matched.
    QTest::newRow("a pattern that ends over one of no words more") << category("HELLO #", "hash")
            + category("HELLO", "plain") << QStringList {"hello"} << "plain";
    // HELLO and THERE make 2; it would be 3 if $THERE counted as a word of its own. The THERE
    // category is there only to put the plain word in the vocabulary as well.
    QTest::newRow("vocabulary counts $word as its word") << category("HELLO $THERE #", "<vocabulary/>")
            + category("HELLO *", "x") + category("THERE", "<size/>")
                                << QStringList {"hello there"} << "2";
    // The answer before was "Do you like coffee?", so the first # takes three words and the last
    // one none. The category with the fitting that wins over the plain YES.
    QTest::newRow("# in a that") << category("YES", "ok")
            + category("COFFEE", "Do you like coffee?")
            + QStringLiteral("<category><pattern>YES</pattern><that># COFFEE #</that>"
                             "<template>good</template></category>")
                                 << QStringList {"coffee", "yes"} << "good";
    QTest::newRow("# in a that, not fitting")
        << category("YES", "ok") + category("TEA", "Some tea?")
            + QStringLiteral("<category><pattern>YES</pattern><that># COFFEE #</that>"
                             "<template>good</template></category>")
        << QStringList {"tea", "yes"} << "ok";
}

void TestAiml20::zeroOrMoreWildcardsAndTheirPriority()
{
    compareLastAnswer();
}

void TestAiml20::intervals_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("answer");

    // A comma would end the sentence of the input.
    const QString written = QStringLiteral("%d %B %Y");
    // One day short of ten years, and only whole years count.
    QTest::newRow("whole years") << written << "years"
                                 << "01 January 2000"
                                 << "31 December 2009"
                                 << "9";
    // The style is accepted with spaces around it and a capital, the month in lower case. The
    // tenth year is complete on the day itself.
    QTest::newRow("years, to the day") << written << " Years "
                                       << "15 March 2000"
                                       << "15 march 2010"
                                       << "10";
    // From the 31st to the 1st crosses two month ends, but the second month isn't complete.
    QTest::newRow("whole months") << "%Y-%m-%d"
                                  << "months"
                                  << "2020-01-31"
                                  << "2020-03-01"
                                  << "1";
    // 2024 is a leap year, so the 29th of February lies in between and adds a day.
    QTest::newRow("days over a leap day") << QString() << "days"
                                          << "2024-02-28"
                                          << "2024-03-01"
                                          << "2";
    // The difference is 30 and a half hours, and the half is dropped.
    QTest::newRow("hours, ISO 8601 without a format") << QString() << "hours"
                                                      << "2024-01-01T00:00:00"
                                                      << "2024-01-02T06:30:00"
                                                      << "30";
    QTest::newRow("minutes of a time") << "%H:%M"
                                       << "minutes"
                                       << "10:00"
                                       << "11:30"
                                       << "90";
    QTest::newRow("seconds") << "%H:%M:%S"
                             << "seconds"
                             << "10:00:00"
                             << "10:01:05"
                             << "65";
    // An end before the start gives a negative count, not an error.
    QTest::newRow("backwards") << "%Y"
                               << "years"
                               << "2010"
                               << "2000"
                               << "-10";
    QTest::newRow("a date not in the format") << written << "days"
                                              << "yesterday"
                                              << "15 March 2010"
                                              << "unknown";
    // The format fits the first four characters, but text left over makes the date invalid.
    QTest::newRow("a date with more after it") << "%Y"
                                               << "years"
                                               << "2000 or so"
                                               << "2010"
                                               << "unknown";
    // The date must be refused, not carried over into March as C's calendar functions would do.
    QTest::newRow("a day that is not there") << "%Y-%m-%d"
                                             << "days"
                                             << "2023-02-30"
                                             << "2023-03-01"
                                             << "unknown";
    QTest::newRow("a date too long to be one")
        << "%Y"
        << "years" << QString(200, QLatin1Char('1')) << "2010"
        << "unknown";
    QTest::newRow("a style it does not know") << "%Y"
                                              << "weeks"
                                              << "2000"
                                              << "2010"
                                              << "unknown";
}

// The parts given by templates: the dates are what the input captured.
void TestAiml20::intervals()
{
    // Month names in English, whatever the locale of the machine.
    struct TimeLocale
    {
        // setlocale returns a pointer to storage that its next call may overwrite, so the name is
        // copied into previous before the locale is changed.
        TimeLocale() : previous(std::setlocale(LC_TIME, nullptr)) { std::setlocale(LC_TIME, "C"); }
        // Restores the locale on each way out, also when a failing QCOMPARE returns early, so
        // later tests don't run with a changed one.
        ~TimeLocale() { std::setlocale(LC_TIME, previous.constData()); }
        const QByteArray previous;
    } english;

    QFETCH(QString, format);
    QFETCH(QString, style);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, answer);

    // The two dates are the first and second wildcard of "FROM * TO *", so they pass through the
    // input's own clean-up before the interval reads them. The format is escaped because it
    // becomes text in XML.
    const QString interval
        = QStringLiteral("<interval><jformat>%1</jformat><style>%2</style><from><star/></from>"
                         "<to><star index=\"2\"/></to></interval>")
              .arg(format.toHtmlEscaped(), style);
    QCOMPARE(lastAnswer(category("FROM * TO *", interval), {"from " + from + " to " + to}), answer);
}

void TestAiml20::setsInPatterns_data()
{
    addTableColumns();
    const QString color = QStringLiteral("I LIKE <set>color</set>");
    const QString stars = QStringLiteral("[<star/>|<star index=\"2\"/>]");
    // The file says "Red" and the input "RED!". The star keeps the spelling of the input, without
    // its punctuation.
    QTest::newRow("an entry, in the writer's letters")
        << category(color, stars) << QStringList {"I like RED!"} << "[RED|]";
    QTest::newRow("an entry of words")
        << category(color, stars) << QStringList {"i like light blue"} << "[light blue|]";
    // The file's "navy-blue" is normalised to the single word "navyblue", which is how it has to
    // be compared with the input.
    QTest::newRow("an entry compared as normalised words")
        << category(color, stars) << QStringList {"i like navyblue"} << "[navyblue|]";
    // "light" is an entry too and would also fit, giving "[light|blue sky]"; the longer entry is
    // tried first.
    QTest::newRow("the longest entry first")
        << category(color + " *", stars) << QStringList {"i like light blue sky"}
        << "[light blue|sky]";
    // "light blue" would use up both words and leave none for BLUE, so the match falls back to the
    // entry "light".
    QTest::newRow("a shorter entry when the longest leaves the rest unmatched")
        << category(color + " BLUE", stars) << QStringList {"i like light blue"} << "[light|]";
    QTest::newRow("two sets") << category("<set>animal</set> LIKES <set>color</set>", stars)
                              << QStringList {"Dog likes blue"} << "[Dog|blue]";
    QTest::newRow("a set among wildcards")
        << category("* IS <set>color</set> #", stars) << QStringList {"the sea is blue today"}
        << "[the sea|blue]";
    // The * first takes "red", but "y" is in no entry. It then grows to "red y", and blue and X
    // fit.
    QTest::newRow("a set failing at one word and matching at a later one") << category(
        "* <set>color</set> X", stars) << QStringList {"red y blue x"} << "[red y|blue]";
    QTest::newRow("a word outside the set") << category(color, "set") + category("I LIKE *", "star")
                                            << QStringList {"i like mud"} << "star";
    // The same 257 letters stand in color.txt, so this shows that the line was left out of the
    // set, not that the word was unknown.
    QTest::newRow("an entry too long to be one")
        << category(color, "set") + category("I LIKE *", "star")
        << QStringList {"i like " + QString(257, QLatin1Char('z'))} << "star";
    // With the next three rows this puts a set below _ and the plain word, but above ^ and *.
    QTest::newRow("the word over the set")
        << category(color, "set") + category("I LIKE RED", "word") << QStringList {"i like red"}
        << "word";
    QTest::newRow("_ over the set") << category("I LIKE _", "under") + category(color, "set")
                                    << QStringList {"i like red"} << "under";
    QTest::newRow("the set over ^") << category("I LIKE ^", "caret") + category(color, "set")
                                    << QStringList {"i like red"} << "set";
    QTest::newRow("the set over *") << category("I LIKE *", "star") + category(color, "set")
                                    << QStringList {"i like red"} << "set";
    QTest::newRow("a set that is not there matches nothing")
        << category("I LIKE <set>flavour</set>", "set") + category("I LIKE *", "star")
        << QStringList {"i like red"} << "star";
    // The path would lead to the color.txt that does hold "red", so falling through to * shows
    // that the name itself is refused.
    QTest::newRow("a set name that is a path matches nothing")
        << category("I LIKE <set>../sets/color</set>", "set") + category("I LIKE *", "star")
        << QStringList {"i like red"} << "star";
    // The bot property has no value and adds no word to the pattern, and the set after it must
    // still work as a set.
    QTest::newRow("a set with other markup in the pattern")
        << category("<bot name=\"missing\"/> I LIKE <set>color</set>", stars)
        << QStringList {"i like blue"} << "[blue|]";
    // The star of the that keeps the letters of the earlier answer, "Light Blue", not those of the
    // pattern or of the input.
    QTest::newRow("a set in a that") << category("PAINT", "Is it Light Blue?")
            + categoryWith("<that>IS IT <set>color</set></that>", "YES", "<thatstar/> it is")
                                     << QStringList {"paint", "yes"} << "Light Blue it is";
    QTest::newRow("a set in a that, not fitting") << category("PAINT", "Is it green?")
            + categoryWith("<that>IS IT <set>color</set></that>", "YES", "no")
            + category("YES", "yes") << QStringList {"paint", "yes"}
                                                  << "yes";
    // The first input makes "cat" the topic, which the set then matches. The fitting topic wins
    // over the plain HI category, as the that does in the rows above.
    QTest::newRow("a set in a category's own topic")
        << category("TALK *", "<think><set name=\"topic\"><star/></set></think>ok")
            + categoryWith("<topic><set>animal</set></topic>", "HI", "<topicstar/> says hi")
            + category("HI", "hi")
        << QStringList {"talk cat", "hi"} << "cat says hi";
    QTest::newRow("a category's own topic of plain words")
        << category("TALK *", "<think><set name=\"topic\"><star/></set></think>ok")
            + categoryWith("<topic>CATS</topic>", "HI", "cats") + category("HI", "hi")
        << QStringList {"talk dogs", "hi"} << "hi";
}

void TestAiml20::setsInPatterns()
{
    Qiv::Test::TemporaryWorkingDirectory dir;
    QVERIFY(dir.isValid());
    // The files have to be there before compareLastAnswer loads the categories. The directory
    // object must live until the test ends, since it is what holds them.
    QVERIFY(writeSets(dir.path()));
    compareLastAnswer();
}

void TestAiml20::aSetThatCannotBeReadIsToldOnceWithItsFileAndLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("not there") << "pet"
                               << "sets/pet.txt is not there";
    QTest::newRow("a folder") << "folder"
                              << "sets/folder.txt is not a regular file";
    QTest::newRow("too large") << "large"
                               << "sets/large.txt is larger than 4 MiB";
    // The name would reach animal.txt, which exists, so the reason given must concern the name and
    // not the file.
    QTest::newRow("a path") << "../sets/animal"
                            << "\"../sets/animal\" is not a set name (only letters, digits, "
                               "\"_\" and \"-\")";
}

void TestAiml20::aSetThatCannotBeReadIsToldOnceWithItsFileAndLine()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    Qiv::Test::TemporaryWorkingDirectory dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeSets(dir.path()));
    // A folder that bears the name of a set file, for the row "a folder".
    QVERIFY(QDir().mkpath(dir.filePath("sets/folder.txt")));
    // The 4 MiB of letters reach the limit and the last three bytes pass it. The short entry "b"
    // at the end would match "my b" below if the file were read all the same.
    QVERIFY(writeFile(dir.path(), "sets/large.txt", QByteArray(4 * 1024 * 1024, 'a') + "\nb\n"));
    const QString set = "<set>" + name + "</set>";
    QVERIFY(writeFile(dir.path(), "pets.aiml",
        ("<aiml version=\"2.0\">\n"
         "<category><pattern>I HAVE A "
            + set
            + "</pattern><template>a</template></category>\n"
              "<category><pattern>MY "
            + set
            + "</pattern><template>b</template></category>\n"
              "<category><pattern>MY <set>animal</set></pattern><template>c</template></category>\n"
              "</aiml>\n")
            .toUtf8()));
    Interpreter interpreter;
    QVERIFY(interpreter.parser.loadAimlFile(dir.filePath("pets.aiml")));
    // Categories whose set can't be read are still loaded and counted; their patterns just match
    // nothing.
    QCOMPARE(interpreter.parser.categoryCount(), 3);
    QCOMPARE(interpreter.parser.getResponse("my dog", false), QStringLiteral("c"));
    // This is the answer when no category matches. It holds for all rows, since none of these sets
    // may give an entry "b".
    QCOMPARE(interpreter.parser.getResponse("my b", false), QStringLiteral("Internal Error!"));
    const QString trace = interpreter.trace();
    // The message carries the path just as it was given to loadAimlFile, and the line of the first
    // pattern naming the set.
    const QString told = dir.filePath("pets.aiml") + ", line 2: no set \"" + name + "\" (" + reason
        + "); patterns naming it match nothing there\n";
    QVERIFY2(trace.contains(told), qPrintable(trace));
    // Two patterns name the set, but it is told once only.
    QCOMPARE(trace.count("no set"), 1);
}

// As when a folder's rules are taught again once its set files are written or changed.
void TestAiml20::aSetIsReadAgainWhenItsFileChanges()
{
    Qiv::Test::TemporaryWorkingDirectory dir;
    QVERIFY(dir.isValid());
    Interpreter interpreter;
    AIMLParser &parser = interpreter.parser;
    // Teaches the same pattern with a different answer each time, so the answer shows which load
    // it came from.
    const auto load = [&parser](const QString &answer) {
        return parser.loadAimlString("<aiml>" + category("MY <set>pet</set>", answer) + "</aiml>");
    };
    // A missing set doesn't make the load fail. This first load is the one that puts the message
    // in the trace.
    QVERIFY(load("none yet"));
    QCOMPARE(parser.getResponse("my cat", false), QStringLiteral("Internal Error!"));
    QVERIFY(writeFile(dir.path(), "sets/pet.txt", "cat\n"));
    // The file is written first and the rules are loaded after it; the test doesn't expect a
    // change to be noticed without a new load.
    QVERIFY(load("a pet"));
    QCOMPARE(parser.getResponse("my cat", false), QStringLiteral("a pet"));
    QVERIFY(writeFile(dir.path(), "sets/pet.txt", "guinea pig\n"));
    QVERIFY(load("another pet"));
    QCOMPARE(parser.getResponse("my guinea pig", false), QStringLiteral("another pet"));
    // The new content replaces the old entries and is not added to them, so "cat" has to be gone.
    QCOMPARE(parser.getResponse("my cat", false), QStringLiteral("Internal Error!"));
    QVERIFY(load("the same pet"));
    // Once the file is there, none of the three later loads reports the set again, not even the
    // last one, for which the file is unchanged.
    QCOMPARE(interpreter.trace().count("no set"), 1);
}

QTEST_GUILESS_MAIN(TestAiml20)
#include "tst_aiml20.moc"
