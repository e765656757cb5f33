// Feeds arbitrary text to the AIML interpreter: the part before a line "%%" is loaded
// as an AIML document, every line after it is one request (without such a line the
// whole text is also the one request).

#include "artifactprefix.h"
#include "nlp-engine/aimlparser/aimlparser.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

namespace {

// Bounds the size of one document, hence its nesting depth and the work per input.
constexpr size_t MaxInputSize = 4096;
const QString RequestSeparator = QStringLiteral("\n%%\n");
// "learn" opens files named by the input; device and kernel files would block or
// never end, which says nothing about the interpreter.
const char *const RefusedPaths[] = {"/dev", "/proc", "/sys"};

/// An empty directory for files named by "learn"; removed at exit.
const QString &workingDirectory()
{
    static QTemporaryDir directory;
    static const QString path = directory.path();
    return path;
}

bool namesRefusedPath(const QByteArray &input)
{
    for (const char *path : RefusedPaths) {
        if (input.contains(path))
            return true;
    }
    return false;
}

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    keepArtifactsWhereStarted(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > MaxInputSize)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    if (namesRefusedPath(bytes))
        return 0;

    QString document;
    QStringList requests;
    splitInput(QString::fromUtf8(bytes), document, requests);

    const QString previousDirectory = QDir::currentPath();
    QDir::setCurrent(workingDirectory());
    {
        QByteArray logText;
        QBuffer log(&logText);
        log.open(QIODevice::WriteOnly);
        AIMLParser parser(&log);
        parser.loadAimlString(document);
        QList<qint64> matchedIds;
        for (const QString &request : qAsConst(requests)) {
            matchedIds.clear();
            parser.getResponse(request, matchedIds, false);
        }
    }
    QDir::setCurrent(previousDirectory);
    return 0;
}
