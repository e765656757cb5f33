/*
 * Copies the Spanish catalogue into a temporary folder, lets lupdate merge the texts of the
 * current sources into that copy, and fails with a list of the messages still lacking a finished
 * translation. Only the copy is handed to lupdate and read back, so the catalogue itself stays as
 * it was. A copy that cannot be opened or parsed adds its error to the same list, so it fails the
 * test instead of passing as nothing missing.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

constexpr int LupdateTimeoutMs = 120000;

/// "context: source" of every message of the catalogue `path` that has no translation.
QStringList untranslated(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("cannot read ") + path};
    }
    QStringList missing;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool unfinished
                = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            // Plural messages keep their forms in child elements, on which readElementText()
            // raises an error unless told to include them.
            if (xml.readElementText(QXmlStreamReader::IncludeChildElements).isEmpty()
                || unfinished) {
                missing << context + QStringLiteral(": ") + source;
            }
        }
    }
    if (xml.hasError()) {
        missing << xml.errorString();
    }
    return missing;
}

} // namespace

/// Every text the sources hand to tr() has its Spanish translation; English is the
/// sources' own language.
class TestCatalogueCoverage : public QObject
{
    Q_OBJECT

private slots:
    void everyTextHasATranslation();
};

void TestCatalogueCoverage::everyTextHasATranslation()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("strings_es.ts"));
    QVERIFY(QFile::copy(QStringLiteral(CATALOGUE_FILE), copy));
    QProcess lupdate;
    // Dropping obsolete messages keeps a text the sources no longer use from being reported as
    // untranslated.
    lupdate.start(QStringLiteral(LUPDATE_PROGRAM),
        {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral(SOURCE_FOLDER),
            QStringLiteral("-ts"), copy});
    QVERIFY(lupdate.waitForFinished(LupdateTimeoutMs));
    QCOMPARE(lupdate.exitCode(), 0);
    const QStringList missing = untranslated(copy);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestCatalogueCoverage)
#include "tst_cataloguecoverage.moc"
