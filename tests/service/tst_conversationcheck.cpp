/*
 * Runs the chatbot program as a separate process with --check and tests its exit status and
 * output. Each data row gives a conversation file's text, extra arguments, the expected status and
 * strings that must be printed. For each row the test writes a fresh rules file and, if the row
 * has text, the conversation file, then starts the program and examines what it left on both
 * output streams.
 */
#include "back-end/coreapp.h"
#include "back-end/testconversationfile.h"
#include "support/ruletexts.h"
#include "support/temporaryworkingdirectory.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using Qiv::BE::TestConversation;
using Qiv::BE::TestConversationFile;

namespace {

const int FinishMs = 60000;

/// A rules.dat of one category in `folder`.
bool writeRules(const QString &folder, const QStringList &rules)
{
    Qiv::BE::CoreApp app;
    app.load(QDir(folder).filePath(QStringLiteral("no-such-rules.dat")));
    Qiv::Test::replaceCategories(app.rootRule(), QStringLiteral("Shop"), rules);
    app.saveAs(QDir(folder).filePath(QStringLiteral("rules.dat")));
    return app.save();
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class TestConversationCheck : public QObject
{
    Q_OBJECT

private slots:
    void exitStatusAndOutput_data();
    void exitStatusAndOutput();
};

// Status 0 stands for all conversations passing, 1 for a failed one, and 2 for a run that could
// not test anything: no file, or one with a line that cannot be read. Empty `tests` means that no
// file is written at all.
void TestConversationCheck::exitStatusAndOutput_data()
{
    QTest::addColumn<QByteArray>("tests");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("printed");

    const QByteArray passing = "test Shop\n> How much?\n< Ten euros\n> bye\n= bye\n";
    // The rules answer "price" with "Ten euros", so expecting "Nine euros" fails. The report must
    // then show the test's name, the input, and both the expected and the actual answer.
    const QByteArray failing = passing + "test Lost\n> price\n< Nine euros\n";
    // A passing run prints only its summary line.
    QTest::newRow("all pass") << passing << QStringList() << 0 << QStringList {"1"};
    QTest::newRow("one fails") << failing << QStringList() << 1
                               << QStringList {"Lost", "price", "Nine euros", "Ten euros"};
    QTest::newRow("a file named, its rules beside it")
        << failing << QStringList {"bot/tests.txt"} << 1 << QStringList {"Nine euros"};
    QTest::newRow("no tests") << QByteArray() << QStringList() << 2 << QStringList();
    // The unreadable line is the second of the file, hence the "2" looked for in the output.
    QTest::newRow("a bad line") << QByteArray("test a\n? b\n") << QStringList() << 2
                                << QStringList {"2"};
}

void TestConversationCheck::exitStatusAndOutput()
{
    QFETCH(QByteArray, tests);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, printed);

    Qiv::Test::TemporaryWorkingDirectory folder;
    QVERIFY(folder.isValid());
    // With an argument the files go into "bot", while the program still runs in the folder above
    // it. The row passes only if the rules are found beside the named file.
    const QString bot
        = arguments.isEmpty() ? folder.path() : folder.filePath(QStringLiteral("bot"));
    QVERIFY(QDir().mkpath(bot));
    QVERIFY(writeRules(bot,
        {QStringLiteral("price | how much => Ten euros"),
            QStringLiteral("bye => Goodbye | See you")}));
    if (!tests.isEmpty()) {
        const QString name = arguments.isEmpty() ? QStringLiteral("test_conversations.txt")
                                                 : QStringLiteral("tests.txt");
        QVERIFY(writeFile(QDir(bot).filePath(name), tests));
    }

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables the program has no display to connect to and no platform plugin
    // chosen for it, so the check has to work without a screen.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(variable));
    }
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    program.start(
        QStringLiteral(CHATBOT_PROGRAM), QStringList {QStringLiteral("--check")} + arguments);
    QVERIFY(program.waitForFinished(FinishMs));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // Comes before the exit code is compared, because that code means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == status, qPrintable(out + err));
    for (const QString &text : printed) {
        QVERIFY2((out + err).contains(text), qPrintable(text + QStringLiteral(": ") + out + err));
    }
    // Standard output holds one summary line, plus one line for the single failing test: 1 line
    // for status 0, 2 for status 1.
    const int failureLines = status == 1 ? 1 : 0;
    if (status != 2) {
        QCOMPARE(out.count(QLatin1Char('\n')), failureLines + 1);
    } else {
        QVERIFY(!err.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestConversationCheck)
#include "tst_conversationcheck.moc"
