// Feeds arbitrary text to the AIML interpreter: the part before a line "%%" is loaded
// as an AIML document, every line after it is one request (without such a line the
// whole text is also the one request). Requests alternate between two conversations.

#include "fuzzharness.h"
#include "nlp-engine/aimlparser/aimlparser.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

using Qiv::Aiml::ConversationMemory;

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

/// Loads the document and asks each request, inside the fuzzer's own directory, where
/// "learn" finds only files it wrote.
void loadAndAsk(const QByteArray &bytes)
{
    // No path is kept from the input: "learn" itself refuses whatever lies outside
    // the working directory or is no regular file.
    QString document;
    QStringList requests;
    splitInput(QString::fromUtf8(bytes), document, requests);

    QByteArray logText;
    QBuffer log(&logText);
    log.open(QIODevice::WriteOnly);
    AIMLParser parser(&log);
    parser.loadAimlString(document);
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
