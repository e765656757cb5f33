#include "chat-adapters/stanzascanner.h"

#include <QtTest>

using Qiv::CA::StanzaScanner;

Q_DECLARE_METATYPE(StanzaScanner::Verdict)

namespace {

const QByteArray Header = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                          "xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>";

QByteArray nested(int levels)
{
    return "<message><body>Hola</body>" + QByteArray("<x>").repeated(levels - 1)
        + QByteArray("</x>").repeated(levels - 1) + "</message>";
}

QByteArray withAttributes(int count)
{
    QByteArray element = "<message";
    for (int i = 0; i < count; ++i)
        element += " a" + QByteArray::number(i) + "='v'";
    return element + "/>";
}

} // namespace

class TestStanzaScanner : public QObject
{
    Q_OBJECT

private slots:
    void boundsAreKeptWhateverTheChunks_data();
    void boundsAreKeptWhateverTheChunks();
    void boundaryIsBetweenStanzas_data();
    void boundaryIsBetweenStanzas();
    void verdictStays();
};

void TestStanzaScanner::boundsAreKeptWhateverTheChunks_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<StanzaScanner::Verdict>("verdict");
    const QByteArray restart = "<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>" + Header;
    QTest::newRow("32 levels") << Header + nested(32) << StanzaScanner::WithinBounds;
    QTest::newRow("33 levels") << Header + nested(33) << StanzaScanner::TooDeep;
    QTest::newRow("10,000 levels") << Header + nested(10000) << StanzaScanner::TooDeep;
    QTest::newRow("empty element below the limit")
        << Header + "<message>" + QByteArray("<x>").repeated(30) + "<y/>"
        << StanzaScanner::WithinBounds;
    QTest::newRow("empty element past the limit")
        << Header + "<message>" + QByteArray("<x>").repeated(31) + "<y/>" << StanzaScanner::TooDeep;
    QTest::newRow("levels closed again")
        << Header + nested(32).repeated(50) << StanzaScanner::WithinBounds;
    QTest::newRow("stream started again after TLS")
        << Header + restart + nested(32) << StanzaScanner::WithinBounds;
    QTest::newRow("stream started again and again")
        << Header + restart.repeated(40) << StanzaScanner::TooDeep;
    QTest::newRow("stream started again after the login") << Header
            + "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>ZG9uZQ==</success>" + Header
            + nested(32) << StanzaScanner::WithinBounds;
    // Where no new stream is due, a header is an element that nests what follows.
    QTest::newRow("headers where none is due")
        << Header + Header.repeated(40) + QByteArray("</stream:stream>").repeated(41)
        << StanzaScanner::TooDeep;
    QTest::newRow("header after a stanza")
        << restart + "<presence/>" + Header.repeated(40) << StanzaScanner::TooDeep;
    // A header inside a stanza must not take the depth back to the stream's.
    QTest::newRow("header hiding depth")
        << Header + "<message>" + (QByteArray("<x>").repeated(10) + "<stream:stream>").repeated(3)
        << StanzaScanner::TooDeep;
    QTest::newRow("64 attributes") << Header + withAttributes(64) << StanzaScanner::WithinBounds;
    QTest::newRow("65 attributes")
        << Header + withAttributes(65) << StanzaScanner::TooManyAttributes;
    QTest::newRow("50,000 attributes")
        << Header + withAttributes(50000) << StanzaScanner::TooManyAttributes;
    QTest::newRow("signs inside values")
        << Header + "<message a='=<x>=' b=\"'>=\"><body>a = b > c</body></message>"
        << StanzaScanner::WithinBounds;
    QTest::newRow("tags inside a comment") << Header + "<!-- " + QByteArray("<x>").repeated(100)
            + " -->" << StanzaScanner::WithinBounds;
    QTest::newRow("tags inside CDATA") << Header + "<message><body><![CDATA[ > "
            + QByteArray("<x>").repeated(100)
            + " ]]></body></message>" << StanzaScanner::WithinBounds;
    QTest::newRow("document type") << "<?xml version='1.0'?><!DOCTYPE s [<!ENTITY a 'aaaa'>]>"
            + Header << StanzaScanner::DocumentType;
    const QByteArray body
        = "<message><body>" + QByteArray(256 * 1024 - 40, 'a') + "</body></message>";
    QTest::newRow("stanza of 256 KiB") << Header + body << StanzaScanner::WithinBounds;
    QTest::newRow("many stanzas of 256 KiB")
        << Header + body.repeated(4) << StanzaScanner::WithinBounds;
    QTest::newRow("stanza past 256 KiB")
        << Header + "<message><body>" + QByteArray(256 * 1024, 'a') << StanzaScanner::TooLarge;
    QTest::newRow("header that never ends")
        << "<stream:stream a='" + QByteArray(300 * 1024, 'a') << StanzaScanner::TooLarge;
    QTest::newRow("whitespace between stanzas")
        << Header + QByteArray(300 * 1024, ' ') + "<presence/>" << StanzaScanner::WithinBounds;
    QTest::newRow("invalid UTF-8")
        << Header + "<message><body>\xff\xfe\xc3</body></message>" << StanzaScanner::WithinBounds;
}

// Bytes come in chunks of any size: one at a time, a few, all at once.
void TestStanzaScanner::boundsAreKeptWhateverTheChunks()
{
    QFETCH(QByteArray, stream);
    QFETCH(StanzaScanner::Verdict, verdict);
    for (int chunk : {1, 7, int(stream.size())}) {
        StanzaScanner scanner;
        for (int at = 0; at < stream.size(); at += chunk)
            scanner.feed(stream.constData() + at, qMin(chunk, int(stream.size()) - at));
        QCOMPARE(scanner.verdict(), verdict);
    }
}

void TestStanzaScanner::boundaryIsBetweenStanzas_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("boundary");
    QTest::newRow("nothing") << QByteArray() << true;
    QTest::newRow("declaration") << QByteArray("<?xml version='1.0'?>") << true;
    QTest::newRow("header in part") << QByteArray("<stream:stream a='>") << false;
    QTest::newRow("header") << Header << true;
    QTest::newRow("stanza in part") << Header + "<message><body>Ho" << false;
    QTest::newRow("stanza tag in part") << Header + "<message to='a" << false;
    QTest::newRow("stanza") << Header + "<message><body>Hola</body></message>" << true;
    QTest::newRow("empty stanza") << Header + "<presence/>" << true;
    QTest::newRow("whitespace ping") << Header + "<presence/> " << true;
    QTest::newRow("end tag in part") << Header + "<message></message" << false;
    QTest::newRow("comment in part") << Header + "<!-- a --" << false;
    QTest::newRow("stream ended") << Header + "<presence/></stream:stream>" << true;
}

void TestStanzaScanner::boundaryIsBetweenStanzas()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, boundary);
    StanzaScanner scanner;
    QCOMPARE(scanner.feed(stream.constData(), stream.size()), StanzaScanner::WithinBounds);
    QCOMPARE(scanner.atStanzaBoundary(), boundary);
}

void TestStanzaScanner::verdictStays()
{
    StanzaScanner::Limits limits;
    limits.maxDepth = 2;
    StanzaScanner scanner(limits);
    const QByteArray deep = Header + nested(3);
    QCOMPARE(scanner.feed(deep.constData(), deep.size()), StanzaScanner::TooDeep);
    const QByteArray fine = "</stream:stream>";
    QCOMPARE(scanner.feed(fine.constData(), fine.size()), StanzaScanner::TooDeep);
}

QTEST_APPLESS_MAIN(TestStanzaScanner)
#include "tst_stanzascanner.moc"
