#include "back-end/savedfile.h"
#include "support/temporaryworkingdirectory.h"

#include <QFile>
#include <QtTest>

using Qiv::BE::SavedFile::write;

class TestSavedFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesTheWholeFile();
    void unwritablePlaceGivesTheReason();
};

/// A shorter text leaves nothing of the longer one it replaces.
void TestSavedFile::replacesTheWholeFile()
{
    Qiv::Test::TemporaryWorkingDirectory folder;
    const QString path = folder.filePath("kept.txt");
    QString reason;
    QVERIFY2(write(path, "a much longer first text\n", &reason), qPrintable(reason));
    QVERIFY2(write(path, "short\n", &reason), qPrintable(reason));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("short\n"));
}

/// A folder that does not exist: false with a reason, and none asked for is fine too.
void TestSavedFile::unwritablePlaceGivesTheReason()
{
    Qiv::Test::TemporaryWorkingDirectory folder;
    const QString path = folder.filePath("missing/kept.txt");
    QString reason;
    QVERIFY(!write(path, "text", &reason));
    QVERIFY(!reason.isEmpty());
    QVERIFY(!write(path, "text", nullptr));
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestSavedFile)
#include "tst_savedfile.moc"
