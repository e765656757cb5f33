/*
 * Runs a scripted conversation through the interpreter and compares its trace with a stored text.
 * A recording device stands in for the log, gathering the bytes and counting the writes. The
 * categories and the script belong together: replies depend on what was said before, so the inputs
 * must keep their order. After each input the trace so far must be a prefix of the stored text,
 * and at the end equal to it.
 */
#include "nlp-engine/aimlparser/aimlparser.h"
#include "support/temporaryworkingdirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

/// A log device that keeps what it is given and counts the calls that hand it data.
class RecordingDevice : public QIODevice
{
public:
    RecordingDevice() { open(QIODevice::WriteOnly); }

    QByteArray m_data;
    // Counts calls, not bytes, so a request that wrote its lines one by one would show up even
    // with the right text.
    int m_writes = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        ++m_writes;
        m_data.append(data, int(length));
        return length;
    }
};

QString categories(const QString &badFile)
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><aiml>"
        "<category><pattern>HELLO</pattern><template>Hi there. How are you?</template></category>"
        "<category><pattern>HI *</pattern><template><srai>HELLO</srai> <star/>!</template>"
        "</category>"
        "<category><pattern>YES</pattern><that>HOW ARE YOU</that><template>Good.</template>"
        "</category>"
        "<category><pattern>YES</pattern><template>Yes what?</template></category>"
        "<category><pattern>PLAY *</pattern><template><think><set name=\"topic\"><star/>"
        "</set></think>Let us play.</template></category>"
        "<topic name=\"sports\"><category><pattern>SCORE</pattern><template>Two to one."
        "</template></category></topic>"
        "<category><pattern>LOOP</pattern><template>Again <srai>LOOP</srai></template>"
        "</category>"
        "<category><pattern>ODD</pattern><template><blink/>odd</template></category>"
        "<category><pattern>LOST</pattern><template>[<srai>NOTHING KNOWN</srai>]</template>"
        "</category>"
        "<category><pattern>STUDY</pattern><template><learn>%1</learn>Studied.</template>"
        "</category>"
        "</aiml>")
        .arg(badFile);
}

// "yes" follows "hello", whose reply ends in the question the "that" pattern names, and comes
// again after "hi Ana", whose reply ends differently. "score" needs the topic that "play sports"
// sets. The empty input and "..." hold no words, yet must give one write each as well.
const QStringList Script = {"hello", "yes", "hi Ana", "yes", "play sports", "score", "loop", "odd",
    "lost", "nothing at all", "hello. loop, odd", "", "study", "...", "hi ñandú"};

} // namespace

class TestTraceLog : public QObject
{
    Q_OBJECT

private slots:
    void isWrittenOncePerRequestWithTheSameText();
};

// The trace of a scripted conversation, byte for byte as the interpreter has always
// written it; each request hands its lines to the device in one write, right when it
// ends.
void TestTraceLog::isWrittenOncePerRequestWithTheSameText()
{
    // "learn" reads only below the working directory.
    Qiv::Test::TemporaryWorkingDirectory dir;
    QVERIFY(dir.isValid());
    const QString badFile = dir.filePath(QStringLiteral("bad.aiml"));
    QFile bad(badFile);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // Left unclosed on purpose, so that "study" makes the interpreter learn from a malformed
    // document.
    bad.write("<aiml><category>");
    bad.close();

    RecordingDevice log;
    AIMLParser parser(&log);
    QVERIFY(!parser.loadAimlString(QStringLiteral("<aiml><category></aiml>")));
    QVERIFY(parser.loadAimlString(categories(badFile)));
    // The count covers both loads above, the failed one and the good one.
    QCOMPARE(log.m_writes, 1);

    QFile expected(QFINDTESTDATA("tracelog.txt"));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    // The temporary path differs from run to run, so the stored text holds a marker in its place.
    const QByteArray golden = expected.readAll().replace("@BADFILE@", badFile.toUtf8());
    for (const QString &input : Script) {
        const int writesBefore = log.m_writes;
        parser.getResponse(input, false);
        QCOMPARE(log.m_writes, writesBefore + 1);
        // Checking the prefix each time makes a failure name the input at which the trace first
        // departs.
        QVERIFY2(golden.startsWith(log.m_data), qPrintable(input));
    }
    // A prefix may still be too short; only equality shows that no expected lines are missing at
    // the end.
    QCOMPARE(log.m_data, golden);
}

QTEST_APPLESS_MAIN(TestTraceLog)
#include "tst_tracelog.moc"
