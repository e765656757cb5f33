// The conversation log line, written and read back.

#include "back-end/conversation.h"

#include <QRegExp>
#include <QTest>

#include <ctime>

using Qiv::BE::Conversation;
typedef Conversation::Entry Entry;

namespace {

// Local time, as the stamp carries no zone. The year is 2012 here, but the stamp keeps only "12",
// so a line read back gives 1912 and tests compare the time or the mapped date, not this value.
const QDateTime When(QDate(2012, 3, 3), QTime(14, 5, 9));
// When as the log writes it, day-month-year. It ends without a space; tests add the one that parts
// it from the sender.
const QString Stamp = QStringLiteral("03-03-12 14:05:09");

// Central European rules with a daylight-saving gap, given as a rule so that no zone
// file is needed; the machine's own zone comes back afterwards.
class GapZoneAsLocalTime
{
public:
    GapZoneAsLocalTime() : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_zone(qgetenv("TZ"))
    {
        // In a POSIX zone string the sign is reversed, so CET-1 is one hour ahead of UTC. Summer
        // time starts on the last Sunday of March at the default 02:00 and ends on the last Sunday
        // of October at 03:00, so on 28 March 1999 the clock skips from 02:00 to 03:00.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        // The C library has to be told to read TZ again, otherwise local time could still follow
        // the old zone.
        tzset();
    }
    // Being a destructor, it also runs when a failed QCOMPARE returns early from the test, so the
    // changed zone does not leak into later tests.
    ~GapZoneAsLocalTime()
    {
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // qgetenv gives an empty array both for an unset TZ and for an empty one, so whether it was
    // set is remembered apart. Unset and empty can mean different zones.
    bool m_hadZone;
    QByteArray m_zone;
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot it is named after, which then runs once per row and fetches columns by name, so a column's
// name and type must agree with its QFETCH or QTEST.
class TestConversation : public QObject
{
    Q_OBJECT

private slots:
    void entryIsWrittenAsOneLine_data();
    void entryIsWrittenAsOneLine();
    void lineIsReadIntoEntry_data();
    void lineIsReadIntoEntry();
    void readingAgreesWithThePattern_data();
    void readingAgreesWithThePattern();
    void logTextKeepsOnlyEntryLinesInOrder();
    void knowledgeSetAnswerReadsBack();
    void blockedMessageReadsBack();
    void ruleAnswerNamesItsRule_data();
    void ruleAnswerNamesItsRule();
    void writtenEntryReadsBackInThe1900s();
    void writtenEntryReadsBackExactly_data();
    void writtenEntryReadsBackExactly();
};

// Each row gives the fields and the exact line they must become. The flag before the arrow is +
// for a match and ! for none.
void TestConversation::entryIsWrittenAsOneLine_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("response");
    QTest::addColumn<bool>("match");
    QTest::addColumn<QString>("line");

    QTest::newRow("matched") << "ana"
                             << "Hola"
                             << "Hola!" << true << Stamp + " ana -> Default: Hola +--> Hola!";
    QTest::newRow("evasive") << "ana"
                             << "Hola"
                             << "Perdon" << false << Stamp + " ana -> Default: Hola !--> Perdon";
    // The space after the arrow stays even with nothing behind it. The reader needs it, because it
    // is part of the separator.
    QTest::newRow("empty response")
        << "ana"
        << "Hola" << QString() << false << Stamp + " ana -> Default: Hola !--> ";
    // Escaped, and marked as escaped after the stamp.
    QTest::newRow("line breaks and tabs")
        << "an\r\na"
        << "a\nb\tc"
        << "x\r" << true << Stamp + " \\ an\\r\\na -> Default: a\\nb\\tc +--> x\\r";
    // The backslash goes inside the arrow, before its >, so the text no longer holds "-->" and
    // cannot pass for the real flag arrow.
    QTest::newRow("arrow markers")
        << "ana"
        << "p!-->q"
        << "x+-->y" << true << Stamp + " \\ ana -> Default: p!--\\>q +--> x+--\\>y";
    // Control characters become \x and two lowercase hex digits. The response is one character,
    // U+009B, given as its two UTF-8 bytes, so it is written \x9b and not as two escapes.
    QTest::newRow("terminal escape sequence")
        << "ana"
        << "\x1b[2J\x07\x7f"
        << "\xc2\x9b" << true << Stamp + " \\ ana -> Default: \\x1b[2J\\x07\\x7f +--> \\x9b";
    QTest::newRow("sender's arrow and colon in the message")
        << "ana"
        << "x -> y: z"
        << "ok" << true << Stamp + " \\ ana -> Default: x -\\> y:\\ z +--> ok";
    // A backslash alone is enough to mark the line. It is doubled, or the "\n" in this path would
    // read back as a line break.
    QTest::newRow("backslash") << "ana"
                               << "C:\\new"
                               << "ok" << true << Stamp + " \\ ana -> Default: C:\\\\new +--> ok";
    // A colon without a space after it and a dash parted from its > form no separator, so nothing
    // is escaped and the line gets no marker.
    QTest::newRow("colon and arrow apart stay as they are")
        << "ana"
        << "10:30 - >"
        << "a:b" << true << Stamp + " ana -> Default: 10:30 - > +--> a:b";
    // Text from a peer must not be taken for a placeholder. If the line were built with chained
    // QString::arg calls, the sender's own %2 would be filled in by a later one.
    QTest::newRow("percent signs and digits")
        << "%1%2"
        << "50%5 off"
        << "%6 %3" << false << Stamp + " %1%2 -> Default: 50%5 off !--> %6 %3";
}

void TestConversation::entryIsWrittenAsOneLine()
{
    QFETCH(QString, from);
    QFETCH(QString, msg);
    QFETCH(QString, response);
    QFETCH(bool, match);
    QFETCH(QString, line);
    QCOMPARE(Entry(When, from, QStringLiteral("Default"), msg, response, match).toString(), line);
}

// Each row gives a line and all that must be read from it. Lines that are no entry leave every
// field empty and match false.
void TestConversation::lineIsReadIntoEntry_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("response");
    QTest::addColumn<bool>("match");

    // QDateTime::fromString puts a two-digit year in the 1900s, so the "12" of the stamp is read
    // as 1912.
    const QDateTime when1912(QDate(1912, 3, 3), QTime(14, 5, 9));
    QTest::newRow("matched") << Stamp + " ana -> Default: Hola +--> Hola!" << false << when1912
                             << "ana"
                             << "Default"
                             << "Hola"
                             << "Hola!" << true;
    // Without the marker after the stamp nothing is unescaped, so \n and \x41 here remain the
    // characters typed.
    QTest::newRow("backslash in an unmarked line is a backslash")
        << Stamp + " ana -> Default: C:\\new\\x41 +--> ok" << false << when1912 << "ana"
        << "Default"
        << "C:\\new\\x41"
        << "ok" << true;
    // In a marked line a backslash before an unknown letter is dropped and the letter kept: \q
    // gives q. \x4 lacks its second hex digit, so it gives x4 and not a character. A backslash at
    // the very end of a field has nothing to escape and stays.
    QTest::newRow("unknown escape in a marked line")
        << Stamp + " \\ ana -> Default: \\q\\x4 +--> \\" << false << when1912 << "ana"
        << "Default"
        << "qx4"
        << "\\" << true;
    QTest::newRow("escaped text stays escaped")
        << Stamp + " ana -> Default: a b +--> x+ -->y" << false << when1912 << "ana"
        << "Default"
        << "a b"
        << "x+ -->y" << true;
    // The response must be a null string, not just an empty one; the test checks this separately.
    QTest::newRow("empty response is null")
        << Stamp + " ana -> Default: Hola !--> " << false << when1912 << "ana"
        << "Default"
        << "Hola" << QString() << false;
    // The sender reaches to the last " -> " that still leaves a receiver, a message and a flag
    // behind it.
    QTest::newRow("greedy sender")
        << Stamp + " a -> b -> Default: hi +--> ok" << false << when1912 << "a -> b"
        << "Default"
        << "hi"
        << "ok" << true;
    // The receiver likewise reaches to the last ": " before the flag arrow, so part of an
    // unescaped message can end up in it.
    QTest::newRow("greedy receiver")
        << Stamp + " ana -> Default: x: y !--> ok" << false << when1912 << "ana"
        << "Default: x"
        << "y"
        << "ok" << false;
    // Month 13 has the right shape, so the line is still an entry: its texts are kept and only the
    // date-time is null.
    QTest::newRow("impossible date")
        << "03-13-12 14:05:09 ana -> Default: Hola +--> Hola!" << false << QDateTime() << "ana"
        << "Default"
        << "Hola"
        << "Hola!" << true;
    // With neither a valid date nor any text, nothing is left to tell the entry from a null one.
    QTest::newRow("impossible date, no text")
        << "03-13-12 14:05:09  -> :  !--> " << true << QDateTime() << QString() << QString()
        << QString() << QString() << false;
    QTest::newRow("error line") << Stamp + " ERROR: No evasives found!" << true << QDateTime()
                                << QString() << QString() << QString() << QString() << false;
    // The stamp must be at the very start of the line; an entry further in is not searched for.
    QTest::newRow("entry inside a longer line")
        << "x" + Stamp + " ana -> Default: Hola +--> Hola!" << true << QDateTime() << QString()
        << QString() << QString() << QString() << false;
    QTest::newRow("one-digit day")
        << "3-03-12 14:05:09 ana -> Default: Hola +--> Hola!" << true << QDateTime() << QString()
        << QString() << QString() << QString() << false;
}

void TestConversation::lineIsReadIntoEntry()
{
    QFETCH(QString, line);
    QFETCH(bool, isNull);
    const Entry entry(line);
    QCOMPARE(entry.isNull(), isNull);
    QTEST(entry.dateTime, "dateTime");
    QTEST(entry.from, "from");
    QTEST(entry.to, "to");
    QTEST(entry.msg, "msg");
    QTEST(entry.response, "response");
    QTEST(entry.match, "match");
    QFETCH(QString, response);
    // QCOMPARE holds a null and an empty QString equal, so nullness needs a check of its own.
    QCOMPARE(entry.response.isNull(), response.isNull());
}

// The reader uses no regular expression; on every kind of line its groups must be the
// pattern's own, each as long as it can be.
void TestConversation::readingAgreesWithThePattern_data()
{
    QTest::addColumn<QString>("line");
    const QString s = Stamp + ' ';
    QTest::newRow("plain") << s + "ana -> Default: Hola +--> Hola!";
    // The smallest line that still has every separator: all four texts are empty, and each must
    // come out null.
    QTest::newRow("all empty") << s + " -> :  !--> ";
    QTest::newRow("arrow in response") << s + "ana -> Default: a +--> b -> c: d";
    QTest::newRow("colon in sender") << s + "ana: x -> Default: a +--> b";
    QTest::newRow("colon in response") << s + "ana -> Default: a !--> b: c";
    QTest::newRow("two flag arrows") << s + "ana -> Default: a +--> b !--> c";
    QTest::newRow("knowledge set flag") << s + "ana -> Default: a ~--> b";
    QTest::newRow("knowledge set flag after another") << s + "ana -> Default: a +--> b ~--> c";
    QTest::newRow("blocked flag") << s + "ana -> Default: a #--> ";
    QTest::newRow("blocked flag after another") << s + "ana -> Default: a +--> b #--> ";
    QTest::newRow("another flag after the knowledge set's")
        << s + "ana -> Default: a ~--> b !--> c";
    // Read as sender "a -> b: c", receiver "d", message "e +--> f", flag ! and response "g: h ->
    // i". The last " -> " is passed over because no ": " and flag follow it.
    QTest::newRow("every separator twice")
        << s + "a -> b: c -> d: e +--> f !--> g: h -> i";
    // Neighbouring separators share a space, and one space can serve only one of them. The result
    // is sender " ->", receiver ": ", message "!-->" and an empty response.
    QTest::newRow("separators overlapping") << s + " -> -> : : !--> +--> ";
    // No ": " follows the arrow, so there is no receiver to read and the entry must be null.
    QTest::newRow("colon only before the sender's arrow") << s + "a: b -> c +--> d";
    QTest::newRow("flag arrow in sender") << s + "a +--> b -> Default: a +--> c";
    QTest::newRow("flag arrow without flag") << s + "ana -> Default: a x--> b";
    QTest::newRow("flag arrow without space") << s + "ana -> Default: a+--> b";
    QTest::newRow("colon right after arrow") << s + "ana -> : a +--> b";
    QTest::newRow("no colon space") << s + "ana -> Default:a +--> b";
    // In QRegExp a dot matches line-break characters too, so the carriage return belongs to the
    // response.
    QTest::newRow("carriage return") << s + "ana -> Default: a +--> b\r";
    // \d in QRegExp takes any Unicode digit, so this line matches the pattern. The reader must
    // accept it too, with whatever date QDateTime::fromString makes of such digits.
    QTest::newRow("other digits") << QString::fromUtf8("٠٣-٠٣-١٢ ١٤:٠٥:٠٩ a -> b: c +--> d");
    QTest::newRow("year in other digits")
        << QString::fromUtf8("03-03-١٢ 14:05:09 a -> b: c +--> d");
    QTest::newRow("letter in stamp") << "03-03-1x 14:05:09 a -> b: c +--> d";
    QTest::newRow("no space after stamp") << Stamp + "a -> b: c +--> d";
    QTest::newRow("stamp only") << Stamp;
    // 02:30 does not exist on this day in the zone the test sets, so the reader must treat a
    // skipped time just as QDateTime::fromString does.
    QTest::newRow("local time in a daylight-saving gap")
        << QStringLiteral("28-03-99 02:30:00 a -> b: c +--> d");
    QTest::newRow("rule id") << s + "ana -> Default: a +[17]--> b";
    QTest::newRow("rule id after another flag") << s + "ana -> Default: a !--> b +[3]--> c";
    QTest::newRow("flag after a rule id") << s + "ana -> Default: a +[3]--> b ~--> c";
    // Nine digits are the most the pattern allows, and 999999999 still fits in 32 bits. With ten,
    // as in the next row, the token is no flag and the whole line is no entry.
    QTest::newRow("rule id of nine digits") << s + "ana -> Default: a +[999999999]--> b";
    QTest::newRow("rule id of ten digits") << s + "ana -> Default: a +[1234567890]--> b";
    QTest::newRow("rule id without digits") << s + "ana -> Default: a +[]--> b";
    QTest::newRow("rule id with a sign") << s + "ana -> Default: a +[-3]--> b";
    QTest::newRow("rule id after another flag than +") << s + "ana -> Default: a ![3]--> b";
    QTest::newRow("rule id without space") << s + "ana -> Default: a+[3]--> b";
    // Zero is accepted as digits but equals "no rule known", so the entry is a match with ruleId
    // 0.
    QTest::newRow("rule id zero") << s + "ana -> Default: a +[0]--> b";
    // Unlike \d in the stamp, [0-9] takes ASCII digits only, so this line must give a null entry.
    QTest::newRow("rule id in other digits")
        << s + QString::fromUtf8("ana -> Default: a +[١٢]--> b");
    // The space after the stamp and the "+[3]--> " behind it look like a flag token. It belongs to
    // the sender, "+[3]--> a"; the id comes from the last token and is 4.
    QTest::newRow("rule id token at the sender's place") << s + "+[3]--> a -> b: c +[4]--> d";
}

void TestConversation::readingAgreesWithThePattern()
{
    QFETCH(QString, line);
    // Must be in place before the Entry is built and the expected date parsed, so that both use
    // the same zone.
    const GapZoneAsLocalTime localTime;
    // Captures 1 to 4 are stamp, sender, receiver and message, 5 is the flag with any bracketed
    // id, 6 the id's digits and 7 the response. The greedy groups decide which of several
    // separators counts.
    QRegExp rx("(\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) (.*) -> (.*): (.*) "
               "([!+~#]|\\+\\[([0-9]{1,9})\\])--> (.*)");
    const Entry entry(line);
    if (!rx.exactMatch(line)) {
        QVERIFY(entry.isNull());
        return;
    }
    // Invalid date-times compare equal, so being null is compared on its own.
    const QDateTime parsed = QDateTime::fromString(rx.cap(1), "dd-MM-yy hh:mm:ss");
    QCOMPARE(entry.dateTime, parsed);
    QCOMPARE(entry.dateTime.isNull(), parsed.isNull());
    const QString groups[] = {entry.from, entry.to, entry.msg, entry.response};
    // The captures that belong to the four groups above, in the same order. The response is 7
    // because the flag and the id lie between it and the message.
    const int captures[] = {2, 3, 4, 7};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(groups[i], rx.cap(captures[i]));
        // A text that is empty in the line must be a null string in the entry, whichever field it
        // is.
        QCOMPARE(groups[i].isNull(), rx.cap(captures[i]).isEmpty());
    }
    // A knowledge set's answer counts as a match as well; ! and # do not. startsWith covers both a
    // bare + and +[17].
    QCOMPARE(entry.match, rx.cap(5).startsWith('+') || rx.cap(5) == "~");
    // Without an id capture 6 is empty and toUInt gives 0, the value for no rule.
    QCOMPARE(entry.ruleId, rx.cap(6).toUInt());
    QCOMPARE(entry.byKnowledgeSet, rx.cap(5) == "~");
    QCOMPARE(entry.blocked, rx.cap(5) == "#");
}

// The ~ stands in place of the +, so match has to be recovered from it as well as byKnowledgeSet.
void TestConversation::knowledgeSetAnswerReadsBack()
{
    Entry plain(When, "ana", "Default", "hola", "I am a bot.", true);
    plain.byKnowledgeSet = true;
    QCOMPARE(plain.toString(), Stamp + " ana -> Default: hola ~--> I am a bot.");

    // A flag token in a field is escaped like every other separator.
    Entry written(When, "ana", "Default", "a~-->b", "I am a bot.", true);
    written.byKnowledgeSet = true;
    const QString line = written.toString();
    QVERIFY2(line.endsWith(" ~--> I am a bot."), qPrintable(line));
    for (const Entry &read : {Entry(plain.toString()), Entry(line)}) {
        QVERIFY(read.match);
        QVERIFY(read.byKnowledgeSet);
        QCOMPARE(read.response, written.response);
    }
    QCOMPARE(Entry(line).msg, written.msg);
    // A line of an earlier version, which had no such flag, is a rule's answer.
    QVERIFY(!Entry(Stamp + " ana -> Default: Hola +--> Hola!").byKnowledgeSet);
}

// The sender's colon has no space after it, so it is no separator. The message holds a real
// blocked token, which must be escaped for the line to end in the only true one.
void TestConversation::blockedMessageReadsBack()
{
    Entry written(When, "web:7f3a", "Default", "a #--> b", QString(), false);
    written.blocked = true;
    const QString line = written.toString();
    QVERIFY2(line.endsWith(" #--> "), qPrintable(line));
    const Entry read(line);
    QVERIFY(read.blocked);
    QVERIFY(!read.match);
    QCOMPARE(read.from, written.from);
    QCOMPARE(read.msg, written.msg);
    QVERIFY(read.response.isEmpty());
    // Lines of earlier versions were never blocked.
    QVERIFY(!Entry(Stamp + " ana -> Default: Hola !--> Hola!").blocked);
}

void TestConversation::ruleAnswerNamesItsRule_data()
{
    QTest::addColumn<quint32>("ruleId");
    QTest::addColumn<bool>("byKnowledgeSet");
    QTest::addColumn<bool>("match");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<quint32>("readId");

    QTest::newRow("a rule") << 17u << false << true << "+[17]" << 17u;
    QTest::newRow("the highest id a line holds") << Conversation::MaxLoggedRuleId << false << true
                                                 << "+[999999999]" << Conversation::MaxLoggedRuleId;
    // Written out, this id would have ten digits and the reader would refuse the whole line.
    // Leaving the id off loses only the rule's name, not the entry.
    QTest::newRow("an id beyond it names no rule")
        << Conversation::MaxLoggedRuleId + 1 << false << true << "+" << 0u;
    QTest::newRow("no rule known") << 0u << false << true << "+" << 0u;
    // byKnowledgeSet goes before ruleId: an id set beside it is not written and reads back as 0.
    QTest::newRow("the knowledge set names no rule") << 5u << true << true << "~" << 0u;
    QTest::newRow("an evasive reply names no rule") << 5u << false << false << "!" << 0u;
}

/// The id stands beside the flag, so the line still reads as a person reads it; a text
/// that looks like such a flag stays text.
void TestConversation::ruleAnswerNamesItsRule()
{
    QFETCH(quint32, ruleId);
    QFETCH(bool, match);
    QFETCH(QString, flag);
    // Both texts hold a flag token with an id of its own. If either were left unescaped, 9 or 8
    // could be read in place of the row's id.
    Entry written(When, "ana", "Default", "x +[9]--> y", "Hola +[8]--> !", match);
    QFETCH(bool, byKnowledgeSet);
    written.byKnowledgeSet = byKnowledgeSet;
    written.ruleId = ruleId;
    const QString line = written.toString();
    QVERIFY2(line.contains(" " + flag + "--> Hola"), qPrintable(line));

    const Entry read(line);
    QTEST(read.ruleId, "readId");
    QCOMPARE(read.match, match);
    QCOMPARE(read.byKnowledgeSet, byKnowledgeSet);
    QCOMPARE(read.msg, written.msg);
    QCOMPARE(read.response, written.response);
}

// Blank lines and the stamped error line between the two entries are dropped without a trace, and
// the order of the rest is kept.
void TestConversation::logTextKeepsOnlyEntryLinesInOrder()
{
    const QString text = "\n\n" + Stamp + " ana -> Default: uno +--> 1\n" + Stamp
        + " ERROR: No engine set!\n\n" + Stamp + " ben -> Default: dos !--> 2\n";
    const QList<Entry> entries = Conversation(text).entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).msg, QStringLiteral("uno"));
    QCOMPARE(entries.at(1).from, QStringLiteral("ben"));
    QCOMPARE(entries.at(1).match, false);
}

void TestConversation::writtenEntryReadsBackInThe1900s()
{
    Conversation written;
    written.append(Entry(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)), "señora", "Default",
        "¿Qué tal?", "Bien, ¿y usted?", true));
    written.append(Entry(When, "ana", "Default", "nada", QString(), false));
    const QString text = written.toString();
    QVERIFY(text.endsWith('\n'));
    // One line break per entry, the last included, so that another entry can be appended directly.
    QCOMPARE(text.count('\n'), 2);

    const QList<Entry> read = Conversation(text).entries();
    QCOMPARE(read.size(), 2);
    for (int i = 0; i < read.size(); ++i) {
        const Entry &expected = written.entries().at(i);
        QCOMPARE(read.at(i).from, expected.from);
        QCOMPARE(read.at(i).to, expected.to);
        QCOMPARE(read.at(i).msg, expected.msg);
        QCOMPARE(read.at(i).response, expected.response);
        QCOMPARE(read.at(i).match, expected.match);
        QCOMPARE(read.at(i).dateTime.time(), expected.dateTime.time());
        // The century is lost in the stamp: 2026 is written as 26 and read as 1926. A date of 29
        // February 2000 would not do here, as 1900 had no such day.
        const QDate date = expected.dateTime.date();
        QCOMPARE(
            read.at(i).dateTime.date(), QDate(1900 + date.year() % 100, date.month(), date.day()));
    }
}

void TestConversation::writtenEntryReadsBackExactly_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("response");

    QTest::newRow("plain") << "ana"
                           << "Hola"
                           << "Hola!";
    // Covers 0x00 to 0x9f: both control ranges, DEL and all of ASCII between them, the backslash
    // included.
    QTest::newRow("every control character") << "ana" << [] {
        QString all;
        for (ushort c = 0; c < 0xa0; ++c)
            all += QChar(c);
        return all;
    }() << "\x1b]0;title\x07";
    QTest::newRow("a message that looks like a line") << "ana"
                                                      << "x -> y: z +--> w"
                                                      << "a -> b: c !--> d";
    // Here separators arise where a field meets the line's own spaces. Unescaped, the message's
    // last colon and the space before the flag would form ": ", and the sender would be read as
    // "ana: - -> Default: :".
    QTest::newRow("separators at the edges") << "ana: -"
                                             << ": -> :"
                                             << "-> +--> :";
    QTest::newRow("sender that looks like a line") << "a -> b: c"
                                                   << "m"
                                                   << "r";
    // A sender starting with a backslash and a space looks like the marker itself. Since its
    // backslash is doubled and the line marked, the two cannot be confused.
    QTest::newRow("backslashes and escapes as text") << "\\ ana"
                                                     << "\\n\\x41\\"
                                                     << "\\\\ \\";
    QTest::newRow("marker as text") << "\\ "
                                    << " \\ "
                                    << "\\";
    QTest::newRow("non-BMP and accents") << "señora"
                                         << "😀 ¿qué?"
                                         << "Ñ";
}

/// Whatever a peer sends reads back as it was sent, with its real sender, and the line
/// holds no control character a terminal would act on.
void TestConversation::writtenEntryReadsBackExactly()
{
    QFETCH(QString, from);
    QFETCH(QString, msg);
    QFETCH(QString, response);
    const Entry written(When, from, QStringLiteral("Default"), msg, response, true);
    const QString line = written.toString();
    // Checks each UTF-16 unit against both control ranges, 0x00 to 0x1f and 0x7f to 0x9f. The
    // halves of a non-BMP character lie far above them and pass.
    for (const QChar c : line)
        QVERIFY2(
            c.unicode() >= 0x20 && (c.unicode() < 0x7f || c.unicode() > 0x9f), qPrintable(line));

    const QList<Entry> read = Conversation(line + '\n').entries();
    // Exactly one entry also shows that no line break from the texts has split the line.
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().from, from);
    QCOMPARE(read.first().to, QStringLiteral("Default"));
    QCOMPARE(read.first().msg, msg);
    QCOMPARE(read.first().response, response);
    // Only the time is compared, because the date comes back in 1912.
    QCOMPARE(read.first().dateTime.time(), When.time());
}

QTEST_GUILESS_MAIN(TestConversation)
#include "tst_conversation.moc"
