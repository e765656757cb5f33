// The chat-facing virtual user in a working directory of its own: answers, evasive
// fallback, error lines and the conversation log across restarts.

#include "back-end/defaultvirtualuser.h"
#include "support/temporaryworkingdirectory.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using Qiv::BE::Conversation;
using Qiv::BE::DefaultVirtualUser;
using Qiv::CA::ContactInfo;

namespace {

/// Answers with a fixed text, reporting a match of `matchedRule` only when told to.
class FixedEngine : public Qiv::Nlp::Engine
{
public:
    // Id 7 stands for an ordinary rule; the knowledge set cases pass KnowledgeSetRuleId in its
    // place.
    FixedEngine(const QString &response, bool reportsMatch, Qiv::Nlp::RuleId matchedRule = 7)
        : m_response(response), m_reportsMatch(reportsMatch), m_matchedRule(matchedRule)
    { }
    const Qiv::Nlp::RuleList &rules() const override { return m_rules; }
    Qiv::Nlp::RuleList &rules() override { return m_rules; }
    void setRules(const Qiv::Nlp::RuleList &rules) override { m_rules = rules; }
    // The input is ignored. The text comes back even when no match is reported, which lets a test
    // pair an answer with an empty match list, and a match with an empty answer.
    QString getResponse(const QString &, Qiv::Nlp::MatchList &matches) override
    {
        if (m_reportsMatch)
            matches.append(qMakePair(m_matchedRule, 0));
        return m_response;
    }
    // Goes through getResponse() so that the match list is filled in the same way; the result has
    // one element even when the text is empty.
    QStringList getAllResponses(const QString &input, Qiv::Nlp::MatchList &matches) override
    {
        return {getResponse(input, matches)};
    }

private:
    Qiv::Nlp::RuleList m_rules;
    QString m_response;
    bool m_reportsMatch;
    Qiv::Nlp::RuleId m_matchedRule;
};

ContactInfo contact(const QString &username, const QString &fullName = QString())
{
    ContactInfo info;
    info.username = username;
    info.fullName = fullName;
    return info;
}

// Reads the log from the current directory as it is on disk. A log that cannot be opened gives an
// empty list, just as an empty one does.
QStringList logLines()
{
    QFile file(DefaultVirtualUser::logFileName());
    // Opened without QIODevice::Text, which would turn CR LF into LF on reading and hide the
    // carriage returns looked for below.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Malformed content comes back as a single marker line, so a test that expects one line has to
    // compare its text too. For example "a\nb" gives the marker, while "a\nb\n" gives two lines.
    if (bytes.contains('\r') || (!bytes.isEmpty() && !bytes.endsWith('\n')))
        return {QStringLiteral("<not line-feed terminated lines>")};
    // Skipping empty parts drops the piece after the final line feed: "a\n" gives one line, not
    // two. Blank lines within the log go uncounted for the same reason.
    return QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// Lets a QVariant carry a ContactInfo, which the "who" test column needs. The macro specialises a
// template, so it has to stand outside the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(Qiv::CA::ContactInfo)

class TestDefaultVirtualUser : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutEngineLogsErrorAndMakesNoEntry();
    void answerIsRecordedLoggedAndEmitted_data();
    void answerIsRecordedLoggedAndEmitted();
    void senderIsFullNameElseUserName_data();
    void senderIsFullNameElseUserName();
    void logSurvivesRestartWithAccents_data();
    void logSurvivesRestartWithAccents();
    void unwritableLogStillAnswers();
    void memoryKeepsTheLatestExchangesAndTheLogAll();

private:
    // Held by pointer so that each test function, and each data row, gets a directory of its own
    // between init() and cleanup().
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
};

void TestDefaultVirtualUser::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
}

void TestDefaultVirtualUser::cleanup()
{
    // Destroys the directory before the next init() makes another. Left to the assignment there,
    // the new one would be constructed while the old one still existed.
    m_workDir.reset();
}

void TestDefaultVirtualUser::withoutEngineLogsErrorAndMakesNoEntry()
{
    DefaultVirtualUser user;
    // An evasive is on offer, so the empty answer below shows that a missing engine is not treated
    // as a question without a match.
    user.setEvasives({QStringLiteral("perdon")});
    QSignalSpy entries(&user, &DefaultVirtualUser::newConversationEntry);
    QCOMPARE(user.getResponse(QStringLiteral("hola"), contact("ana@x")), QString());
    QCOMPARE(entries.size(), 0);
    QVERIFY(user.chatConversations().entries().isEmpty());
    const QStringList lines = logLines();
    // The error is the only line: no exchange is logged beside it.
    QCOMPARE(lines.size(), 1);
    // exactMatch() has to cover the whole line, so nothing may stand before the time stamp or
    // after the message, as in "01-02-12 10:00:00 ERROR: No engine set!".
    QVERIFY2(QRegExp("\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ERROR: No engine set!")
                 .exactMatch(lines.first()),
        qPrintable(lines.first()));
}

void TestDefaultVirtualUser::answerIsRecordedLoggedAndEmitted_data()
{
    QTest::addColumn<QString>("engineResponse");
    QTest::addColumn<bool>("engineMatches");
    QTest::addColumn<QStringList>("evasives");
    // A list, because with two evasives either one may be the answer.
    QTest::addColumn<QStringList>("possibleAnswers");
    QTest::addColumn<bool>("match");
    QTest::addColumn<QString>("errorLine");
    // Tells which rule id the engine reports, not what the entry must hold: an empty answer from
    // the knowledge set still ends as an evasive.
    QTest::addColumn<bool>("byKnowledgeSet");

    const QStringList evasives {QStringLiteral("perdon"), QStringLiteral("como?")};
    QTest::newRow("rule answers") << "hola!" << true << evasives << QStringList {"hola!"} << true
                                  << QString() << false;
    QTest::newRow("no match, evasive")
        << QString() << false << evasives << evasives << false << QString() << false;
    QTest::newRow("match with empty answer, evasive")
        << QString() << true << evasives << evasives << false << QString() << false;
    QTest::newRow("answer without match, evasive")
        << "stray" << false << evasives << evasives << false << QString() << false;
    // A contact never gets an empty message: the test chat's words for not understanding.
    QTest::newRow("no match, no evasives")
        << QString() << false << QStringList()
        << QStringList {QStringLiteral("Sorry, I don't understand that")} << false
        << "No evasives found!" << false;
    QTest::newRow("knowledge set answers")
        << "I am a bot." << true << evasives << QStringList {"I am a bot."} << true << QString()
        << true;
    QTest::newRow("knowledge set answers empty, evasive")
        << QString() << true << evasives << evasives << false << QString() << true;
}

// Follows one question to the four places its answer must reach: the return value, the
// conversation in memory, the signal and the log.
void TestDefaultVirtualUser::answerIsRecordedLoggedAndEmitted()
{
    QFETCH(QString, engineResponse);
    QFETCH(bool, engineMatches);
    QFETCH(QStringList, evasives);
    QFETCH(QStringList, possibleAnswers);
    QFETCH(bool, match);
    QFETCH(QString, errorLine);
    QFETCH(bool, byKnowledgeSet);

    FixedEngine engine(engineResponse, engineMatches,
        byKnowledgeSet ? Qiv::Nlp::KnowledgeSetRuleId : Qiv::Nlp::RuleId(7));
    DefaultVirtualUser user(&engine);
    user.setEvasives(evasives);
    QSignalSpy emitted(&user, &DefaultVirtualUser::newConversationEntry);
    // The second taken off leaves room for a time stamp without milliseconds: a call at
    // 10:00:00.700 stamped 10:00:00 is still later than 09:59:59.700.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString answer = user.getResponse(QStringLiteral("hola"), contact("ana@x"));

    QVERIFY2(possibleAnswers.contains(answer), qPrintable(answer));
    // The count is checked first because last() must not be called on an empty list.
    QCOMPARE(user.chatConversations().entries().size(), 1);
    const Conversation::Entry entry = user.chatConversations().entries().last();
    QCOMPARE(entry.response, answer);
    QCOMPARE(entry.match, match);
    // The flag needs a match as well, so the row "knowledge set answers empty, evasive" expects
    // false here.
    QCOMPARE(entry.byKnowledgeSet, byKnowledgeSet && match);
    QCOMPARE(entry.msg, QStringLiteral("hola"));
    QCOMPARE(entry.to, QStringLiteral("Default"));
    QVERIFY(entry.dateTime >= before && entry.dateTime <= QDateTime::currentDateTime());
    QCOMPARE(emitted.size(), 1);
    // The entry travels in the spy as a QVariant; comparing the text forms covers what a log line
    // would show.
    QCOMPARE(emitted.first().first().value<Conversation::Entry>().toString(), entry.toString());

    const QStringList lines = logLines();
    // A row with an error expects two lines, the error first and the exchange last.
    QCOMPARE(lines.size(), errorLine.isEmpty() ? 1 : 2);
    QCOMPARE(lines.last(), entry.toString());
    // The match is looked at before the knowledge set, so an evasive is marked "!--> " whichever
    // rule id the engine reported.
    const char *flag = !match ? "!--> " : byKnowledgeSet ? "~--> " : "+--> ";
    QVERIFY2(lines.last().contains(flag), qPrintable(lines.last()));
    if (!errorLine.isEmpty())
        QVERIFY2(lines.first().endsWith(" ERROR: " + errorLine), qPrintable(lines.first()));
}

void TestDefaultVirtualUser::senderIsFullNameElseUserName_data()
{
    QTest::addColumn<ContactInfo>("who");
    QTest::addColumn<QString>("from");
    QTest::newRow("no full name") << contact("ana@x") << "ana@x";
    QTest::newRow("full name") << contact("ana@x", "Ana Pérez") << "Ana Pérez";
}

void TestDefaultVirtualUser::senderIsFullNameElseUserName()
{
    QFETCH(ContactInfo, who);
    FixedEngine engine(QStringLiteral("si"), true);
    DefaultVirtualUser user(&engine);
    user.getResponse(QStringLiteral("hola"), who);
    // QTEST compares with the "from" column of the current row, so no QFETCH is needed for it.
    QTEST(user.chatConversations().entries().last().from, "from");
}

void TestDefaultVirtualUser::logSurvivesRestartWithAccents_data()
{
    QTest::addColumn<QByteArray>("earlierLog");
    // One exchange and one error line: the log keeps both, but only the first can be read back as
    // a conversation entry.
    const QByteArray earlier("01-02-12 10:00:00 ana -> Default: uno +--> 1\n"
                             "01-02-12 10:00:01 ERROR: No evasives found!\n");
    QTest::newRow("whole lines") << earlier;
    // As a write cut short by a crash or a full disk leaves it.
    QTest::newRow("last line without its line feed") << earlier.left(earlier.size() - 1);
}

// Both rows expect the same result, so a missing final line feed has to be made good before the
// new exchange is written. Otherwise that exchange would run on from the error line and the log
// would hold two lines instead of three.
void TestDefaultVirtualUser::logSurvivesRestartWithAccents()
{
    QFETCH(QByteArray, earlierLog);
    {
        // The inner block closes the file, and so flushes it, before the virtual user touches the
        // log.
        QFile earlier(DefaultVirtualUser::logFileName());
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(earlierLog);
    }
    FixedEngine engine(QStringLiteral("¡Sí, señora! ¿Qué tal?"), true);
    {
        // This block ends the user's life before the log is read, so what is found below came from
        // the disk and not from its memory.
        DefaultVirtualUser first(&engine);
        QVERIFY(first.chatConversations().entries().isEmpty()); // the log stays on disk
        first.getResponse(QStringLiteral("año, canción"), contact("josé@x"));
    }
    QFile log(DefaultVirtualUser::logFileName());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Copied into a list of its own, as the Conversation is a temporary that is gone after this
    // statement.
    const QList<Conversation::Entry> entries = Conversation::fromLog(log.readAll()).entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.first().msg, QStringLiteral("uno"));
    QCOMPARE(entries.last().from, QStringLiteral("josé@x"));
    QCOMPARE(entries.last().msg, QStringLiteral("año, canción"));
    QCOMPARE(entries.last().response, QStringLiteral("¡Sí, señora! ¿Qué tal?"));
    // The earlier exchange, the error line and the new exchange.
    QCOMPARE(logLines().size(), 3);
}

void TestDefaultVirtualUser::unwritableLogStillAnswers()
{
    // A directory in the log's place can be neither read nor appended to, even by root.
    QVERIFY(QDir().mkdir(DefaultVirtualUser::logFileName()));
    FixedEngine engine(QStringLiteral("si"), true);
    DefaultVirtualUser user(&engine);
    QSignalSpy emitted(&user, &DefaultVirtualUser::newConversationEntry);
    // Failing to log costs neither the answer, nor the entry in memory, nor the signal.
    QCOMPARE(user.getResponse(QStringLiteral("hola"), contact("ana@x")), QStringLiteral("si"));
    QCOMPARE(user.chatConversations().entries().size(), 1);
    QCOMPARE(emitted.size(), 1);
}

void TestDefaultVirtualUser::memoryKeepsTheLatestExchangesAndTheLogAll()
{
    // Five more than memory holds, so the messages "0" to "4" must drop out: the first one kept is
    // "5" and the last is made - 1.
    const int made = DefaultVirtualUser::MaxKeptEntries + 5;
    FixedEngine engine(QStringLiteral("si"), true);
    DefaultVirtualUser user(&engine);
    for (int i = 0; i < made; ++i)
        user.getResponse(QString::number(i), contact("ana@x"));

    const QList<Conversation::Entry> &kept = user.chatConversations().entries();
    QCOMPARE(kept.size(), int(DefaultVirtualUser::MaxKeptEntries));
    QCOMPARE(kept.first().msg, QString::number(made - DefaultVirtualUser::MaxKeptEntries));
    QCOMPARE(kept.last().msg, QString::number(made - 1));
    const QStringList lines = logLines();
    QCOMPARE(lines.size(), made);
    // The oldest exchange has left memory, but its log line still parses back into an entry.
    QCOMPARE(Conversation::Entry(lines.first()).msg, QStringLiteral("0"));
    QCOMPARE(lines.last(), kept.last().toString());
}

// Runs the tests under a QCoreApplication, without a display. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDefaultVirtualUser)
#include "tst_defaultvirtualuser.moc"
