/*
 * Pins down what text normalisation does to a string: acute accents and the diaeresis on u are
 * folded to plain vowels, the marks , ; . ! ? ¡ ¿ are dropped, and the other characters tried here
 * pass unchanged. Each _data() slot fills a table whose rows Qt Test feeds one at a time to the
 * slot of the same name without the suffix, which fetches the columns by name. The slots share no
 * state, as each builds its own sanitizer.
 */
#include "nlp-engine/defaultsanitizer.h"
#include "nlp-engine/nullsanitizer.h"

#include <QtTest>

using Qiv::Nlp::DefaultSanitizer;
using Qiv::Nlp::NullSanitizer;

class TestSanitizer : public QObject
{
    Q_OBJECT

private slots:
    void defaultSanitizerNormalisesText_data();
    void defaultSanitizerNormalisesText();
    void listFormSanitizesEachElementInOrder_data();
    void listFormSanitizesEachElementInOrder();
    void nullSanitizerChangesNothing_data();
    void nullSanitizerChangesNothing();
};

void TestSanitizer::defaultSanitizerNormalisesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("spanish question")
        << QString::fromUtf8("¿Cómo estás?") << QStringLiteral("Como estas");
    QTest::newRow("lower-case accents") << QString::fromUtf8("áéíóúü") << QStringLiteral("aeiouu");
    QTest::newRow("upper-case accents") << QString::fromUtf8("ÁÉÍÓÚÜ") << QStringLiteral("AEIOUU");
    QTest::newRow("exclamation") << QStringLiteral("Hola!") << QStringLiteral("Hola");
    QTest::newRow("only punctuation") << QString::fromUtf8(",;.!?¡¿") << QString();
    QTest::newRow("full stop inside a number") << QStringLiteral("3.5") << QStringLiteral("35");
    QTest::newRow("blank before removed mark stays")
        << QStringLiteral("Que tal ?") << QStringLiteral("Que tal ");
    // One blank before the comma and two after it leave three between a and b.
    QTest::newRow("blanks are not collapsed")
        << QStringLiteral("  a ,  b  ") << QStringLiteral("  a   b  ");
    QTest::newRow("enye passes") << QString::fromUtf8("Ñandú año")
                                 << QString::fromUtf8("Ñandu año");
    QTest::newRow("grave and circumflex pass")
        << QString::fromUtf8("àèâêÀÔ") << QString::fromUtf8("àèâêÀÔ");
    // The accent is a code point of its own after the e, so this row fails if the text is composed
    // before accents are folded.
    QTest::newRow("combining accent passes")
        << QString::fromUtf8("e\u0301") << QString::fromUtf8("e\u0301");
    QTest::newRow("other characters pass")
        << QStringLiteral("it's: \"a-b\" * _ %") << QStringLiteral("it's: \"a-b\" * _ %");
    QTest::newRow("letter case kept") << QStringLiteral("HoLa") << QStringLiteral("HoLa");
}

void TestSanitizer::defaultSanitizerNormalisesText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(DefaultSanitizer().sanitize(text), expected);
}

void TestSanitizer::listFormSanitizesEachElementInOrder_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty") << QStringList() << QStringList();
    // An element that becomes empty keeps its place: four go in and four come out.
    QTest::newRow("several") << QStringList {QStringLiteral("Hola!"), QString(),
        QString::fromUtf8("¿Qué?"), QStringLiteral("?")}
                             << QStringList {QStringLiteral("Hola"), QString(),
                                    QStringLiteral("Que"), QString()};
}

void TestSanitizer::listFormSanitizesEachElementInOrder()
{
    QFETCH(QStringList, list);
    QFETCH(QStringList, expected);
    // The const reference keeps the temporary alive to the end of the slot and makes the call go
    // through the base type.
    const Qiv::Nlp::Sanitizer &sanitizer = DefaultSanitizer();
    QCOMPARE(sanitizer.sanitize(list), expected);
}

void TestSanitizer::nullSanitizerChangesNothing_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("accents and punctuation") << QString::fromUtf8("¿Cómo estás? ¡Bien!");
    QTest::newRow("empty") << QString();
}

void TestSanitizer::nullSanitizerChangesNothing()
{
    QFETCH(QString, text);
    QCOMPARE(NullSanitizer().sanitize(text), text);
    // The outer parentheses keep the macro from splitting the braced list at its comma.
    QCOMPARE(NullSanitizer().sanitize(QStringList {text, text}), (QStringList {text, text}));
}

QTEST_APPLESS_MAIN(TestSanitizer)
#include "tst_sanitizer.moc"
