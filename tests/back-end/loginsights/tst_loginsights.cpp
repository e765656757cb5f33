/*
 * Checks how a chat log is turned into groups of unanswered questions and into usage figures. The
 * tests that need a log first enter a temporary working directory, as the log goes by a bare file
 * name, then write it with writeLog() and read it with readInsights(). That helper starts the
 * reading and waits for the Ready state, and only then are unanswered() and usage() compared with
 * the entries written. The comparison of grouping keys and the round trip of the ignored questions
 * work without a log.
 */
#include "back-end/conversation.h"
#include "back-end/conversationlog.h"
#include "back-end/ignoredquestionsfile.h"
#include "back-end/loginsights.h"
#include "back-end/unansweredquestions.h"
#include "support/temporaryworkingdirectory.h"

#include <QSignalSpy>
#include <QtTest>

using Qiv::BE::Conversation;
using Qiv::BE::LogInsights;
using Qiv::BE::UnansweredQuestions;

namespace {

const QString LogName = QStringLiteral("chat_conversations.log");

// One exchange to log. The tests fill it from brace lists, so the order of the fields matters, and
// a new one belongs at the end with a default.
struct Logged
{
    QString day;
    QString from;
    QString msg;
    bool match;
    // Left out, it stays 0, which the figures by rule count as an answer whose rule is not known.
    quint32 ruleId = 0;
};

// A time in the eleventh hour of an ISO day. The minute has to be 0 to 59, or the QTime is
// invalid.
QDateTime at(const QString &day, int minute = 0)
{
    return QDateTime(QDate::fromString(day, Qt::ISODate), QTime(10, minute));
}

/// Writes `entries` with the program's own log writer.
void writeLog(const QList<Logged> &entries)
{
    Qiv::BE::ConversationLog log(LogName);
    QVERIFY(log.create());
    int minute = 0;
    for (const Logged &logged : entries) {
        // Each entry moves on one minute, whatever its day, so the entry at index 3 is stamped
        // 10:03. The remainder keeps the minute valid past sixty entries, where the times start
        // again from 10:00.
        Conversation::Entry entry(at(logged.day, minute++ % 60), logged.from,
            QStringLiteral("bot"), logged.msg, QStringLiteral("reply"), logged.match);
        // The knowledge set's answers are told by the message in these logs.
        entry.byKnowledgeSet = logged.msg == QLatin1String("knowledge");
        // So are the messages of blocked correspondents, which neither count nor list.
        entry.blocked = logged.msg == QLatin1String("blocked");
        entry.ruleId = logged.ruleId;
        QVERIFY(log.append(entry.toString()));
    }
}

/// The log's insights for the period, once read.
void readInsights(LogInsights &insights, const QDate &from = {}, const QDate &to = {})
{
    // A null date leaves its end of the period open.
    insights.start(LogName, from, to);
    // Keeps the event loop running while it polls, so the reading can go on; after 30 seconds
    // without Ready the test fails.
    QTRY_COMPARE_WITH_TIMEOUT(insights.state(), LogInsights::Ready, 30000);
}

} // namespace

class TestLogInsights : public QObject
{
    Q_OBJECT

private slots:
    void groupsAsTheEngineMatches_data();
    void groupsAsTheEngineMatches();
    void groupsCountTimesPeopleAndDays();
    void periodAndOrder();
    void usageFiguresDayByDay();
    void answersOfEachRuleInThePeriod();
    void ignoredQuestionsRoundTrip();
};

void TestLogInsights::groupsAsTheEngineMatches_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("together");

    QTest::newRow("letter case") << "Where is it"
                                 << "WHERE IS IT" << true;
    QTest::newRow("accents") << "¿Dónde está?"
                             << "donde esta" << true;
    QTest::newRow("punctuation") << "hours, please!"
                                 << "hours please" << true;
    QTest::newRow("blanks") << "  open   today "
                            << "open today" << true;
    QTest::newRow("other words") << "open today"
                                 << "open tomorrow" << false;
}

void TestLogInsights::groupsAsTheEngineMatches()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, together);
    // Compares the outcome of the comparison with the column, so the one row that expects
    // different keys is checked in the same way.
    QCOMPARE(UnansweredQuestions::keyOf(first) == UnansweredQuestions::keyOf(second), together);
}

void TestLogInsights::groupsCountTimesPeopleAndDays()
{
    Qiv::Test::TemporaryWorkingDirectory folder;
    // Three spellings share the key "donde estan": count 3, but 2 people, as ana@x asked twice.
    // The matched "hola" and the blocked message form no group, which leaves "precio" as the
    // second.
    writeLog({{"2026-03-01", "ana@x", "¿Dónde están?", false},
        {"2026-03-02", "bob@x", "donde estan", false},
        {"2026-03-03", "ana@x", "DONDE ESTAN", false}, {"2026-03-03", "ana@x", "hola", true},
        {"2026-03-04", "eve@x", "precio?", false}, {"2026-03-04", "eve@x", "blocked", false}});
    LogInsights insights;
    readInsights(insights);
    const auto groups = insights.unanswered().groups(UnansweredQuestions::MostFrequentFirst);
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups.at(0).key, QStringLiteral("donde estan"));
    // The text shown is that of the latest message in the group, not of the first.
    QCOMPARE(groups.at(0).text, QStringLiteral("DONDE ESTAN"));
    QCOMPARE(groups.at(0).count, 3);
    QCOMPARE(groups.at(0).people, 2);
    QCOMPARE(groups.at(0).firstSeen.date(), QDate(2026, 3, 1));
    QCOMPARE(groups.at(0).lastSeen.date(), QDate(2026, 3, 3));
    QCOMPARE(groups.at(1).key, QStringLiteral("precio"));
    // An ignored question is left out.
    QCOMPARE(
        insights.unanswered().groups(UnansweredQuestions::NewestFirst, {"donde estan"}).size(), 1);
}

void TestLogInsights::periodAndOrder()
{
    Qiv::Test::TemporaryWorkingDirectory folder;
    // The period from 2 to 3 March includes both its days and drops "old" and "later". That leaves
    // "many" asked twice and "new" once but a day later, so the two orders must differ.
    writeLog({{"2026-03-01", "a", "old", false}, {"2026-03-02", "a", "many", false},
        {"2026-03-02", "b", "many", false}, {"2026-03-03", "a", "new", false},
        {"2026-03-09", "a", "later", false}});
    LogInsights insights;
    readInsights(insights, QDate(2026, 3, 2), QDate(2026, 3, 3));
    // Captures the insights by reference, so the same lambda shows the new groups after the second
    // reading.
    auto keys = [&](UnansweredQuestions::Order order) {
        QStringList result;
        for (const auto &group : insights.unanswered().groups(order))
            result << group.key;
        return result;
    };
    QCOMPARE(keys(UnansweredQuestions::MostFrequentFirst), QStringList({"many", "new"}));
    QCOMPARE(keys(UnansweredQuestions::NewestFirst), QStringList({"new", "many"}));
    // A second reading replaces the first.
    readInsights(insights, QDate(2026, 3, 9));
    QCOMPARE(keys(UnansweredQuestions::NewestFirst), QStringList({"later"}));
}

void TestLogInsights::usageFiguresDayByDay()
{
    Qiv::Test::TemporaryWorkingDirectory folder;
    // On 1 March two answers come from rules, one is evasive and one is from the knowledge set,
    // while the blocked message adds nothing. 3 March has one evasive, and 5 March lies after the
    // period.
    writeLog({{"2026-03-01", "a", "hola", true}, {"2026-03-01", "b", "x", false},
        {"2026-03-01", "k", "knowledge", true}, {"2026-03-01", "z", "blocked", false},
        {"2026-03-01", "c", "hola", true}, {"2026-03-03", "a", "y", false},
        {"2026-03-05", "a", "out of the period", true}});
    LogInsights insights;
    readInsights(insights, QDate(2026, 3, 1), QDate(2026, 3, 4));
    using Qiv::BE::UsageFigures;
    const auto &days = insights.usage().days();
    // A day without exchanges, such as 2 March, gets no key at all rather than a row of zeros.
    QCOMPARE(days.keys(), QList<QDate>({QDate(2026, 3, 1), QDate(2026, 3, 3)}));
    QCOMPARE(days.first().counts[UsageFigures::ByRules], 2);
    QCOMPARE(days.first().counts[UsageFigures::ByEvasiveReplies], 1);
    QCOMPARE(days.first().counts[UsageFigures::ByKnowledgeSet], 1);
    QCOMPARE(days.last().counts[UsageFigures::ByRules], 0);
    QCOMPARE(days.last().counts[UsageFigures::ByEvasiveReplies], 1);
    // Four exchanges on 1 March and one on 3 March.
    QCOMPARE(insights.usage().total().total(), 5);
}

void TestLogInsights::answersOfEachRuleInThePeriod()
{
    Qiv::Test::TemporaryWorkingDirectory folder;
    writeLog(
        {{"2026-02-28", "a", "before the period", true, 7}, {"2026-03-01", "a", "hola", true, 7},
            {"2026-03-01", "b", "chau", true, 9}, {"2026-03-02", "c", "hola", true, 7},
            {"2026-03-02", "b", "x", false}, {"2026-03-02", "k", "knowledge", true},
            {"2026-03-02", "z", "blocked", false, 9}, {"2026-03-02", "d", "earlier log", true}});
    {
        // A line as earlier versions wrote it, naming no rule.
        Qiv::BE::ConversationLog log(LogName);
        // Dated 2 March 2026, day first, so it falls within the period; its "+-->" marks a match.
        QVERIFY(log.append(QStringLiteral("02-03-26 11:00:00 e -> bot: hola +--> reply")));
    }
    LogInsights insights;
    readInsights(insights, QDate(2026, 3, 1), QDate(2026, 3, 2));
    const auto &rules = insights.usage().rules();
    // The keys are 7, 9 and 0. The knowledge set's answer also has rule id 0 here, yet it is not
    // counted under it.
    QCOMPARE(rules.keys().size(), 3);
    QCOMPARE(rules.value(7).answers, 2);
    // Rule 7 answered at indexes 0, 1 and 3. The first is before the period, which leaves two
    // answers, the later one stamped 10:03.
    QCOMPARE(rules.value(7).lastAnswered(), at("2026-03-02", 3));
    // The blocked message also names rule 9 but is not counted, so the last answer stays the one
    // of 1 March at 10:02.
    QCOMPARE(rules.value(9).answers, 1);
    QCOMPARE(rules.value(9).lastAnswered(), at("2026-03-01", 2));
    // Not known: the rule's answers of the earlier log line and of "earlier log".
    QCOMPARE(rules.value(0).answers, 2);
}

void TestLogInsights::ignoredQuestionsRoundTrip()
{
    Qiv::Test::TemporaryWorkingDirectory folder;
    // The path is derived from that of a rule file, which need not exist for it.
    const QString path = Qiv::BE::IgnoredQuestionsFile::beside(folder.filePath("rules.dat"));
    const QSet<QString> ignored {"donde estan", "precio"};
    QString error;
    QVERIFY2(Qiv::BE::IgnoredQuestionsFile::write(path, ignored, &error), qPrintable(error));
    // Starts with an entry that is not in the file, to show that reading replaces the set instead
    // of adding to it.
    QSet<QString> read {"stale"};
    QVERIFY2(Qiv::BE::IgnoredQuestionsFile::read(path, &read, &error), qPrintable(error));
    QCOMPARE(read, ignored);
    // A folder cannot be read as a file, so this must fail and give a reason.
    QVERIFY(!Qiv::BE::IgnoredQuestionsFile::read(folder.path(), &read, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestLogInsights)
#include "tst_loginsights.moc"
