/*
 * Exercises the limits AIML input must meet before a parser gets it. One data-driven pair hands
 * documents in memory to checkDocument, first as bytes and then as decoded text; the other writes
 * files into a temporary working directory and reads one back by name with readDocument. Qt Test
 * calls a slot once per row that its _data companion filled. The outcome compared is a Reason,
 * where None means accepted, together with the error text that goes with it.
 */
#include "nlp-engine/aimlparser/aimlsource.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "support/hostileaimlfiles.h"
#include "support/temporaryworkingdirectory.h"

#include <QTextCodec>
#include <QtTest>

namespace AimlSource = Qiv::Aiml::AimlSource;
namespace HostileAimlFiles = Qiv::Test::HostileAimlFiles;
using Qiv::Aiml::AimlConstants::MaxDocumentBytes;
using Qiv::Aiml::AimlConstants::MaxDocumentDepth;
using Qiv::Aiml::AimlConstants::MaxDocumentElements;
using Reason = Qiv::Aiml::AimlSource::Reason;
using Kind = Qiv::Test::HostileAimlFiles::Kind;

// Lets Reason travel through addColumn, newRow and QFETCH, which store values by meta type. It has
// to stand outside any namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(Qiv::Aiml::AimlSource::Reason)

namespace {

// The wrapper is an element too, so a body of n elements makes a document of n + 1.
QByteArray inRoot(const QByteArray &body)
{
    return "<aiml>" + body + "</aiml>";
}

// The codec puts a byte order mark in front, and each ASCII character takes two bytes, one of them
// zero. A search for plain "<" followed by a letter in the raw bytes would therefore find nothing.
QByteArray utf16(const QByteArray &bytes)
{
    return QTextCodec::codecForName("UTF-16")->fromUnicode(QString::fromUtf8(bytes));
}

} // namespace

/// The bounds every AIML reader goes through: a file's kind and size, then what its
/// document would make a parser build.
class TestAimlSource : public QObject
{
    Q_OBJECT

private slots:
    void checksDocuments_data();
    void checksDocuments();
    void readsOnlyBoundedRegularFiles_data();
    void readsOnlyBoundedRegularFiles();
};

void TestAimlSource::checksDocuments_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<Reason>("reason");

    const QByteArray good = HostileAimlFiles::document("HELLO", "hi");
    QTest::newRow("a category") << good << Reason::None;
    QTest::newRow("a document type without entities")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE aiml><aiml/>") << Reason::None;
    QTest::newRow("entity bomb") << HostileAimlFiles::entityBomb() << Reason::EntityDeclaration;
    QTest::newRow("one internal entity")
        << QByteArray("<!DOCTYPE aiml [<!ENTITY a \"b\">]><aiml>&a;</aiml>")
        << Reason::EntityDeclaration;
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE aiml [<!ENTITY z SYSTEM \"/dev/zero\">]><aiml>&z;</aiml>")
        << Reason::EntityDeclaration;
    // The declaration of a sits inside the value of p and would only appear once %p; is expanded.
    // Declaring p is already enough to be refused.
    QTest::newRow("parameter entity")
        << QByteArray("<!DOCTYPE aiml [<!ENTITY % p \"<!ENTITY a 'b'>\"> %p;]><aiml/>")
        << Reason::EntityDeclaration;
    // This row and the next are neighbours, the last depth accepted and the first refused, so a
    // limit that is off by one in either direction fails one of them.
    QTest::newRow("nested to the bound")
        << HostileAimlFiles::nested(MaxDocumentDepth - 1) << Reason::None;
    QTest::newRow("nested one deeper")
        << HostileAimlFiles::nested(MaxDocumentDepth) << Reason::TooDeep;
    QTest::newRow("nested 100,000 deep") << HostileAimlFiles::nested(100000) << Reason::TooDeep;
    QTest::newRow("nested deep in UTF-16")
        << utf16(HostileAimlFiles::nested(100000)) << Reason::TooDeep;
    // The streaming reader stops at the undeclared entity; the parser after it might not.
    QTest::newRow("nested deep after an error")
        << inRoot("&undeclared;" + HostileAimlFiles::nested(100000)) << Reason::TooDeep;
    // The unsupported version is an error that comes ahead of the document type, so a reader that
    // stops there has not yet seen the declaration. It must be reported all the same.
    QTest::newRow("entity after an error")
        << QByteArray("<?xml version=\"9\"?><!DOCTYPE aiml [<!ENTITY a \"b\">]><aiml/>")
        << Reason::EntityDeclaration;
    // With the root from inRoot this is MaxDocumentElements - 1 + 1 elements, exactly the limit.
    // The next row has one more and is refused.
    QTest::newRow("elements to the bound")
        << inRoot(QByteArray("<a/>").repeated(MaxDocumentElements - 1)) << Reason::None;
    QTest::newRow("elements one more")
        << inRoot(QByteArray("<a/>").repeated(MaxDocumentElements)) << Reason::TooManyElements;
    // What a quick scan cannot tell apart from a declaration, the streaming reader can.
    QTest::newRow("entity declaration in a comment")
        << QByteArray("<aiml><!-- <!ENTITY a \"b\"> --></aiml>") << Reason::None;
    QTest::newRow("many elements in a comment")
        << inRoot("<!--" + QByteArray("<a/>").repeated(MaxDocumentElements) + "-->")
        << Reason::None;
    // Left to the parser that follows, which says where.
    QTest::newRow("not well-formed") << QByteArray("<aiml><category></aiml>") << Reason::None;
}

void TestAimlSource::checksDocuments()
{
    QFETCH(QByteArray, document);
    QFETCH(Reason, reason);

    const AimlSource::Error fromBytes = AimlSource::checkDocument(document);
    QCOMPARE(fromBytes.reason, reason);
    QCOMPARE(fromBytes.text.isEmpty(), reason == Reason::None);
    // A text already decoded (the rules' own document) is held to the same bounds but
    // the count of elements, which grows with the rules.
    const QString text = QTextCodec::codecForUtfText(document)->toUnicode(document);
    QCOMPARE(AimlSource::checkDocument(text).reason,
        reason == Reason::TooManyElements ? Reason::None : reason);
}

void TestAimlSource::readsOnlyBoundedRegularFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<QString>("text");

    QTest::newRow("good") << "good.aiml" << Reason::None << QString();
    QTest::newRow("exactly the size bound") << "full.aiml" << Reason::None << QString();
    // Its size is measured as 0; what is there is read all the same.
    QTest::newRow("larger than measured") << "/proc/self/status" << Reason::None << QString();
    // The number is written out, 16 * 1024 * 1024, and so is the 2000 in the last row. If the
    // limits in these messages change, both rows have to follow.
    QTest::newRow("over the size bound")
        << "oversize.aiml" << Reason::TooLarge << "it is larger than 16777216 bytes";
    QTest::newRow("fifo") << "fifo.aiml" << Reason::NotRegularFile << "it is not a regular file";
    QTest::newRow("link to a fifo")
        << "link.aiml" << Reason::NotRegularFile << "it is not a regular file";
    QTest::newRow("/dev/zero") << "zero.aiml" << Reason::NotRegularFile
                               << "it is not a regular file";
    QTest::newRow("folder named .aiml")
        << "folder.aiml" << Reason::NotRegularFile << "it is not a regular file";
    // A missing file and a forbidden one share the reason Unreadable; only the text tells them
    // apart.
    QTest::newRow("missing") << "none.aiml" << Reason::Unreadable << "it does not exist";
    QTest::newRow("no permission")
        << "locked.aiml" << Reason::Unreadable << "it cannot be read: Permission denied";
    QTest::newRow("entity bomb") << "bomb.aiml" << Reason::EntityDeclaration
                                 << "it declares entities";
    QTest::newRow("nested 100,000 deep")
        << "deep.aiml" << Reason::TooDeep << "elements nested deeper than 2000";
}

void TestAimlSource::readsOnlyBoundedRegularFiles()
{
    QFETCH(QString, fileName);
    QFETCH(Reason, reason);
    QFETCH(QString, text);

    // The file names that follow are relative, so the directory has to be in place before the
    // first one is written.
    Qiv::Test::TemporaryWorkingDirectory dir;
    QVERIFY(dir.isValid());
    const QByteArray good = HostileAimlFiles::document("HELLO", "hi");
    QVERIFY(HostileAimlFiles::write("good.aiml", good));
    // The padding brings the file to exactly MaxDocumentBytes. White space after the root element
    // is allowed in XML, so the document stays well-formed and size alone is on trial.
    QVERIFY(HostileAimlFiles::write(
        "full.aiml", good + QByteArray(int(MaxDocumentBytes) - good.size(), ' ')));
    QVERIFY(HostileAimlFiles::make(Kind::OverSize, "oversize.aiml"));
    QVERIFY(HostileAimlFiles::make(Kind::Fifo, "fifo.aiml"));
    QVERIFY(HostileAimlFiles::make(Kind::LinkToFifo, "link.aiml"));
    QVERIFY(HostileAimlFiles::make(Kind::DevZero, "zero.aiml"));
    QVERIFY(HostileAimlFiles::make(Kind::Folder, "folder.aiml"));
    QVERIFY(HostileAimlFiles::make(Kind::EntityBomb, "bomb.aiml"));
    QVERIFY(HostileAimlFiles::make(Kind::DeepNesting, "deep.aiml"));
    QVERIFY(HostileAimlFiles::write("locked.aiml", good));
    QVERIFY(QFile::setPermissions("locked.aiml", QFileDevice::WriteOwner));
    // A process with enough privileges opens the file in spite of its mode, and then the expected
    // refusal cannot happen. QSKIP leaves out this row only; the others still run.
    if (fileName == "locked.aiml" && QFile("locked.aiml").open(QIODevice::ReadOnly))
        QSKIP("Run with the power to read any file");

    const AimlSource::Bytes read = AimlSource::readDocument(fileName);
    QCOMPARE(read.error.reason, reason);
    QCOMPARE(read.error.text, text);
    // A refused file must hand over no bytes at all, not even the part read before the refusal.
    QCOMPARE(read.bytes.isEmpty(), reason != Reason::None);
    if (fileName == "good.aiml")
        QCOMPARE(read.bytes, good);
    // The content differs from one process to the next, so a single field is looked for. The
    // leading newline keeps "PPid:" and "TracerPid:" from matching.
    if (fileName == "/proc/self/status")
        QVERIFY(read.bytes.contains("\nPid:"));
}

QTEST_GUILESS_MAIN(TestAimlSource)
#include "tst_aimlsource.moc"
