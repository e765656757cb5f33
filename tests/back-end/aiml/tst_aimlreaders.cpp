/*
 * Puts hostile files (entity bombs, deep nesting, pipes, devices, oversize) in front of the code
 * that reads AIML, and checks that each is refused with its reason while a good file beside it
 * still loads. One table, hostileFiles(), feeds the row-driven tests; init() builds a fresh folder
 * for each row with the hostile file and the good one, and cleanup() drops it. Each test then
 * fetches the column holding the wording or reason its own reader gives. The folder test has no
 * rows and lays out its files itself.
 */
#include "back-end/aiml/aimlimport.h"
#include "back-end/rule/rule.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/aimlparser/aimlparser.h"
#include "nlp-engine/aimlparser/wordsubstitutions.h"
#include "support/hostileaimlfiles.h"
#include "support/temporaryworkingdirectory.h"

#include <QBuffer>
#include <QtTest>

namespace HostileAimlFiles = Qiv::Test::HostileAimlFiles;
using Kind = Qiv::Test::HostileAimlFiles::Kind;
using Reason = Qiv::Aiml::AimlSource::Reason;

// QTest keeps table cells as meta-type values, so addColumn<Reason>() and QFETCH need the enum
// declared, and the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Qiv::Aiml::AimlSource::Reason)

namespace {

// Relative names, so that they resolve inside the temporary working directory init() sets up.
const QString Good = QStringLiteral("good.aiml");
const QString Bad = QStringLiteral("bad.aiml");

} // namespace

/// Each reader of AIML from outside (the import, the knowledge set and "learn") given a
/// hostile file beside a good one: the hostile one is named with its reason, at once,
/// and the good one loads.
class TestAimlReaders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void importNamesTheFileAndImportsTheRest_data() { hostileFiles(); }
    void importNamesTheFileAndImportsTheRest();
    void knowledgeSetNamesTheFileAndLoadsTheRest_data() { hostileFiles(); }
    void knowledgeSetNamesTheFileAndLoadsTheRest();
    void learnNamesTheFileAndLearnsTheRest_data() { hostileFiles(); }
    void learnNamesTheFileAndLearnsTheRest();
    void knowledgeFolderOfHostileFilesLoadsTheGoodOnes();
    void interpretersOwnFilesRefuseThem_data() { hostileFiles(); }
    void interpretersOwnFilesRefuseThem();

private:
    static void hostileFiles();

    // Held by pointer so that each row gets a directory of its own.
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
};

// The row-driven tests share these rows, so a new kind of file needs the wording of all three
// readers here.
void TestAimlReaders::hostileFiles()
{
    QTest::addColumn<Kind>("kind");
    // What the import tells the user, the reason the knowledge set keeps (none for a
    // folder: a knowledge set loads the AIML files inside it) and what "learn" logs.
    QTest::addColumn<QString>("importReason");
    QTest::addColumn<Reason>("setReason");
    QTest::addColumn<QString>("learnRefusal");

    QTest::newRow("entity bomb") << Kind::EntityBomb
                                 << "it declares XML entities, which are not accepted"
                                 << Reason::EntityDeclaration << "it declares entities";
    QTest::newRow("nested 100,000 deep")
        << Kind::DeepNesting << "its elements are nested deeper than 2000 levels" << Reason::TooDeep
        << "elements nested deeper than 2000";
    // Opening a pipe for reading normally waits until something writes to it, so a reader that did
    // not look at the file type first would hang here instead of failing.
    QTest::newRow("fifo") << Kind::Fifo << "it is not a file (a folder, a pipe or a device)"
                          << Reason::NotRegularFile << "it is not a regular file";
    QTest::newRow("link to a fifo")
        << Kind::LinkToFifo << "it is not a file (a folder, a pipe or a device)"
        << Reason::NotRegularFile << "it is not a regular file";
    // "learn" gives a different reason here than for the pipes: the file lies outside the working
    // directory, and that is what it reports.
    QTest::newRow("/dev/zero") << Kind::DevZero << "it is not a file (a folder, a pipe or a device)"
                               << Reason::NotRegularFile
                               << "it is not inside the working directory";
    // The import refuses the folder by name, but a knowledge set walks into it, finds nothing and
    // has no failure to report, hence Reason::None.
    QTest::newRow("folder named .aiml")
        << Kind::Folder << "it is not a file (a folder, a pipe or a device)" << Reason::None
        << "it is not a regular file";
    // 16 MB is 16 * 1024 * 1024 = 16777216 bytes, the same bound in both wordings.
    QTest::newRow("over the size bound") << Kind::OverSize << "it is larger than 16 MB"
                                         << Reason::TooLarge << "it is larger than 16777216 bytes";
}

// QTest calls this before each row, with the row already current, so the row's kind can be fetched
// here and not in each test.
void TestAimlReaders::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    // A test without a data table has no tag; it starts in an empty directory, and a QFETCH would
    // fail for it.
    if (!QTest::currentDataTag())
        return;
    QFETCH(Kind, kind);
    QVERIFY(HostileAimlFiles::make(kind, Bad));
    QVERIFY(HostileAimlFiles::write(Good, HostileAimlFiles::document("HELLO", "hi")));
}

void TestAimlReaders::cleanup()
{
    // Dropped here and not left to the next init(), which would otherwise create the new directory
    // while the old one still existed.
    m_workDir.reset();
}

void TestAimlReaders::importNamesTheFileAndImportsTheRest()
{
    QFETCH(QString, importReason);

    Qiv::BE::AimlImport import;
    // The hostile file comes first, so an import that stopped at the first failure would miss the
    // good one. One refused file does not make read() return false.
    QVERIFY(import.read({Bad, Good}));
    QCOMPARE(import.errorString(), Bad + ": " + importReason);
    const std::vector<std::unique_ptr<Qiv::BE::Rule>> categories = import.takeCategories();
    QCOMPARE(int(categories.size()), 1);
    QCOMPARE(categories.front()->name(), QStringLiteral("good"));
}

void TestAimlReaders::knowledgeSetNamesTheFileAndLoadsTheRest()
{
    QFETCH(Reason, setReason);

    const std::shared_ptr<Qiv::Nlp::KnowledgeSet> set
        = Qiv::Nlp::KnowledgeSet::load({Bad, Good}, {});
    QCOMPARE(set->fileCount(), 1);
    QCOMPARE(set->categoryCount(), 1);
    // For the folder row there is no failure to look at, and first() on the empty list below would
    // be invalid.
    if (setReason == Reason::None) {
        QVERIFY(set->failures().isEmpty());
        return;
    }
    QCOMPARE(set->failures().size(), 1);
    QCOMPARE(set->failures().first().fileName, Bad);
    QCOMPARE(set->failures().first().error.reason, setReason);
    QCOMPARE(set->failedFiles(), QStringList {Bad});
}

void TestAimlReaders::learnNamesTheFileAndLearnsTheRest()
{
    QFETCH(QString, learnRefusal);

    // Declared before the parser, which holds a pointer to it, so that it is destroyed after the
    // parser.
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    AIMLParser parser(&log);
    QVERIFY(parser.loadAimlString(QString::fromUtf8(HostileAimlFiles::document(
        "LEARN", QStringLiteral("<learn>%1</learn><learn>%2</learn>done").arg(Bad, Good)))));
    // The learn elements add no text of their own, so "done" shows the template ran to its end
    // past the refused file. The next line shows that the second learn took effect.
    QCOMPARE(parser.getResponse(QStringLiteral("learn"), false), QStringLiteral("done"));
    QCOMPARE(parser.getResponse(QStringLiteral("hello"), false), QStringLiteral("hi"));
    const QString logged = QString::fromUtf8(log.data());
    // A file is refused either before it is parsed, and then logged under the name the template
    // gave, or while it is parsed, and then logged under its full path. Either message will do as
    // long as the reason is the row's.
    const QString refused = QStringLiteral("::Not learning \"%1\": %2\n").arg(Bad, learnRefusal);
    const QString unparsed = QStringLiteral("Error while parsing %1: %2\n")
                                 .arg(m_workDir->filePath(Bad), learnRefusal);
    QVERIFY2(logged.contains(refused) || logged.contains(unparsed), qPrintable(logged));
}

void TestAimlReaders::knowledgeFolderOfHostileFilesLoadsTheGoodOnes()
{
    QVERIFY(QDir().mkdir(QStringLiteral("set")));
    const QList<Kind> kinds {Kind::EntityBomb, Kind::DeepNesting, Kind::Fifo, Kind::LinkToFifo,
        Kind::DevZero, Kind::Folder, Kind::OverSize};
    // Each file is named by its index in kinds, which is how the expected list below refers to
    // them: 0 is the entity bomb, 6 the oversize file.
    for (int i = 0; i < kinds.size(); ++i)
        QVERIFY(HostileAimlFiles::make(kinds.at(i), QStringLiteral("set/%1.aiml").arg(i)));
    QVERIFY(HostileAimlFiles::write(
        QStringLiteral("set/good.aiml"), HostileAimlFiles::document("HELLO", "hi")));

    const std::shared_ptr<Qiv::Nlp::KnowledgeSet> set
        = Qiv::Nlp::KnowledgeSet::load({QStringLiteral("set")}, {});
    QCOMPARE(set->fileCount(), 1);
    QCOMPARE(set->categoryCount(), 1);
    // A pipe and a folder are no files of the folder; the links to them are, and are
    // refused once open like the rest.
    QStringList named;
    for (const Qiv::Nlp::KnowledgeSet::FailedFile &failure : set->failures())
        named.append(failure.fileName + QLatin1Char(' ') + failure.error.text);
    // Numbers 2 (the pipe) and 5 (the folder) are absent. The comparison also fixes the order of
    // the failures, and the extra parentheses keep the commas of the braces from splitting the
    // macro's arguments.
    QCOMPARE(named,
        (QStringList {QStringLiteral("set/0.aiml it declares entities"),
            QStringLiteral("set/1.aiml elements nested deeper than 2000"),
            QStringLiteral("set/3.aiml it is not a regular file"),
            QStringLiteral("set/4.aiml it is not a regular file"),
            QStringLiteral("set/6.aiml it is larger than 16777216 bytes")}));
}

void TestAimlReaders::interpretersOwnFilesRefuseThem()
{
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    AIMLParser parser(&log);
    QVERIFY(!parser.loadVariables(Bad, true));
    QVERIFY(!parser.loadSubstitutions(Bad));
    // A refused file leaves the default substitutions in place, not an empty table.
    QCOMPARE(Qiv::Aiml::WordSubstitutions::fromFile(Bad), Qiv::Aiml::WordSubstitutions::defaults());
    // The good file loads through the same call, so the refusals above come from the hostile file
    // and not from a call that fails for any input.
    QVERIFY(parser.loadVariables(Good, true));
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAimlReaders)
#include "tst_aimlreaders.moc"
