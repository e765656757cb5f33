// Feeds arbitrary text to the AIML interpreter: the part before a line "%%" is loaded
// as an AIML document, every line after it is one request (without such a line the
// whole text is also the one request). Requests alternate between two conversations.

#include "fuzzharness.h"
#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/aimlparser.h"
#include "nlp-engine/aimlparser/xmlnesting.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

using Qiv::Aiml::ConversationMemory;
using Qiv::Aiml::AimlConstants::MaxDocumentDepth;
namespace XmlNesting = Qiv::Aiml::XmlNesting;

namespace {

// Bounds the size of one document, hence its nesting depth and the work per input.
constexpr size_t MaxInputSize = 4096;
const QString RequestSeparator = QStringLiteral("\n%%\n");
void splitInput(const QString &text, QString &document, QStringList &requests)
{
    const int separator = text.indexOf(RequestSeparator);
    if (separator < 0) {
        document = text;
        requests = QStringList {text};
        return;
    }
    document = text.left(separator);
    requests = text.mid(separator + RequestSeparator.size()).split(QLatin1Char('\n'));
}

/// Loads the document with the streaming reader and with the document parser, when it
/// can read it: both must build the same graph. Line ends and tabs become spaces first:
/// the document parser keeps them where XML reads a carriage return as a line end and
/// a line end in an attribute as a space.
void compareWithTheDocumentParser(const QString &document)
{
    // A pattern that tells the time could tell another one the second time.
    if (document.contains(QLatin1String("date")))
        return;
    QString flat = document;
    for (QChar &c : flat) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    QDomDocument parsed(QStringLiteral("mydocument"));
    if (!parsed.setContent(flat, true))
        return;
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    AIMLParser streamed(&log);
    // A "random" in a pattern draws the same in both loads.
    std::srand(1);
    if (!streamed.loadAimlString(flat))
        return;
    AIMLParser reference(&log);
    std::srand(1);
    reference.loadAimlDocument(parsed);
    if (reference.describeGraph() != streamed.describeGraph())
        std::abort();
}

/// The set that patterns naming "color" match, in the fuzzer's own directory.
void writeColorSetOnce()
{
    static const bool written = [] {
        QFile file(QStringLiteral("sets/color.txt"));
        return QDir().mkpath(QStringLiteral("sets")) && file.open(QIODevice::WriteOnly)
            && file.write("red\nlight blue\nlight\n") > 0;
    }();
    (void)written;
}

/// Loads the document and asks each request, inside the fuzzer's own directory, where
/// "learn" finds only files it wrote.
void loadAndAsk(const QByteArray &bytes)
{
    writeColorSetOnce();
    // No path is kept from the input: "learn" itself refuses whatever lies outside
    // the working directory or is no regular file.
    QString document;
    QStringList requests;
    splitInput(QString::fromUtf8(bytes), document, requests);

    QByteArray logText;
    QBuffer log(&logText);
    log.open(QIODevice::WriteOnly);
    AIMLParser parser(&log);
    if (parser.loadAimlString(document) && XmlNesting::depth(document) <= MaxDocumentDepth)
        compareWithTheDocumentParser(document);
    ConversationMemory memories[2];
    QList<qint64> matchedIds;
    for (int i = 0; i < requests.size(); ++i) {
        parser.setMemory(&memories[i % 2]);
        matchedIds.clear();
        parser.getResponse(requests.at(i), matchedIds, false);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    keepArtifactsWhereStarted(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return checkInWorkingDirectory(data, size, MaxInputSize, loadAndAsk);
}
