/*
 * Writes two conversation entries to a CSV file, has Python's csv module parse it, and compares
 * the rows, handed back as JSON on standard output, with the expected texts.
 */
#include "back-end/conversationcsv.h"
#include "support/temporaryworkingdirectory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

using Qiv::BE::Conversation;

class TestConversationCsv : public QObject
{
    Q_OBJECT

private slots:
    void readBackByPythonsCsvModule();
};

/// Quotes, commas, line breaks and non-ASCII text come back field for field.
void TestConversationCsv::readBackByPythonsCsvModule()
{
    Qiv::Test::TemporaryWorkingDirectory folder;
    const QList<Conversation::Entry> entries {
        Conversation::Entry(QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7)), "ana@example.org",
            "bot@example.org", "Say \"hi\", please", "Hi,\nthere", true),
        Conversation::Entry(QDateTime(QDate(2026, 3, 2), QTime(23, 0)), "josé@example.org",
            "bot@example.org", "¿Dónde está? 😀", "Perdón, no entiendo", false)};
    const QString path = folder.filePath("exchanges.csv");
    QString error;
    QVERIFY2(Qiv::BE::ConversationCsv::write(path, entries, &error), qPrintable(error));

    QProcess python;
    // strict=True makes the reader raise an error on malformed quoting, which ends Python with a
    // non-zero exit code. newline='' keeps the line break inside a quoted field as written, and
    // utf-8-sig drops a byte order mark if the file starts with one.
    python.start("/usr/bin/python3",
        {"-c",
            "import csv, json, sys\n"
            "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
            "    print(json.dumps(list(csv.reader(f, strict=True))))\n",
            path});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // One header row and two entries, hence row + 1 below; of the header only the number of
    // columns is checked.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).toArray().size(), 6);
    // The seconds are written even when zero, and the entry's final bool becomes yes or no.
    const QStringList expected[] = {{"2026-03-01T09:05:07", "ana@example.org", "bot@example.org",
                                        "Say \"hi\", please", "Hi,\nthere", "yes"},
        {"2026-03-02T23:00:00", "josé@example.org", "bot@example.org", "¿Dónde está? 😀",
            "Perdón, no entiendo", "no"}};
    for (int row = 0; row < 2; ++row) {
        QStringList fields;
        for (const QJsonValue &value : rows.at(row + 1).toArray())
            fields << value.toString();
        QCOMPARE(fields, expected[row]);
    }
}

QTEST_GUILESS_MAIN(TestConversationCsv)
#include "tst_conversationcsv.moc"
