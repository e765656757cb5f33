// Speed figures of the AIML interpreter, printed for a person to read:
//   bench_interpreter [directory of an AIML set]
// 1. time per top-level request with 1,000 and with 100,000 categories;
// 2. loading 100,000 categories from a string against parsing the same text alone;
// 3. loading a real AIML set file by file, then answering a few thousand inputs.

#include "nlp-engine/aimlparser/aimlparser.h"
#include "support/aimlsetinputs.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using AimlSetInputs::inputsFrom;
using AimlSetInputs::patternsOf;

constexpr int SmallSetSize = 1000;
constexpr int LargeSetSize = 100000;
constexpr int RequestsPerSet = 20000;
constexpr int RealSetRequests = 5000;
constexpr int LoadingRounds = 5;
const QString InternalError = QStringLiteral("Internal Error!");
const QString DefaultSetDirectory = QStringLiteral(QIV_SOURCE_DIR "/../shared/aiml/alice");

QString syntheticDocument(int categories)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><aiml>");
    for (int i = 0; i < categories; ++i) {
        text += QStringLiteral("<category><id>%1</id><pattern>W%1 X%2 *</pattern>"
                               "<template>answer %1 <star/></template></category>")
                    .arg(i)
                    .arg(i % 97);
    }
    return text + QStringLiteral("</aiml>");
}

double millisecondsSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

/// Microseconds per request for inputs that match the synthetic patterns.
double timePerRequest(int categories, QIODevice *log)
{
    AIMLParser parser(log);
    parser.loadAimlString(syntheticDocument(categories));
    QRandomGenerator random(42);
    QStringList inputs;
    for (int i = 0; i < RequestsPerSet; ++i) {
        const int n = random.bounded(categories);
        inputs.append(QStringLiteral("w%1 x%2 some words here").arg(n).arg(n % 97));
    }
    int answered = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString &input : qAsConst(inputs))
        answered += parser.getResponse(input, false) != InternalError;
    const double micros = timer.nsecsElapsed() / 1e3 / inputs.size();
    if (answered != inputs.size())
        std::printf("  warning: only %d of %d requests answered\n", answered, int(inputs.size()));
    return micros;
}

void benchRequests(QIODevice *log)
{
    std::printf("Requests (patterns W<i> X<i mod 97> *, %d requests each)\n", RequestsPerSet);
    const double small = timePerRequest(SmallSetSize, log);
    const double large = timePerRequest(LargeSetSize, log);
    std::printf("  %7d categories: %8.2f us per request\n", SmallSetSize, small);
    std::printf("  %7d categories: %8.2f us per request\n", LargeSetSize, large);
    std::printf("  ratio: %.2f (target <= 1.5)\n\n", large / small);
}

/// Milliseconds `work` takes in a child process. The allocator's state left by
/// earlier work (a large document just released, say) changes parsing times by a
/// factor of two, so each measurement starts from the same fresh heap.
template<typename Work> double millisecondsInChild(Work work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double elapsed = millisecondsSince(timer);
        const bool written = write(channel[1], &elapsed, sizeof elapsed) == sizeof elapsed;
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    double elapsed = -1;
    if (child < 0 || read(channel[0], &elapsed, sizeof elapsed) != sizeof elapsed)
        elapsed = -1;
    close(channel[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return elapsed;
}

void benchLoading(QIODevice *log)
{
    const QString text = syntheticDocument(LargeSetSize);
    double parseOnly = -1;
    double load = -1;
    for (int round = 0; round < LoadingRounds; ++round) {
        const double parseElapsed = millisecondsInChild([&text] {
            QDomDocument document;
            document.setContent(text, true);
            // Leaving without releasing the document, as the interpreter keeps its own.
            new QDomDocument(document);
        });
        const double loadElapsed = millisecondsInChild([&text, log] {
            AIMLParser *parser = new AIMLParser(log);
            parser->loadAimlString(text);
        });
        parseOnly = round == 0 ? parseElapsed : std::min(parseOnly, parseElapsed);
        load = round == 0 ? loadElapsed : std::min(load, loadElapsed);
    }

    std::printf("Loading %d categories from a string (best of %d, each in a fresh process)\n",
        LargeSetSize, LoadingRounds);
    std::printf("  QDomDocument::setContent alone: %8.1f ms\n", parseOnly);
    std::printf("  loadAimlString:                 %8.1f ms\n", load);
    std::printf("  ratio: %.2f (target <= 1.3)\n\n", load / parseOnly);
}

int benchRealSet(const QString &directory, QIODevice *log)
{
    const QDir dir(directory);
    const QStringList files = dir.entryList({"*.aiml"}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        std::printf("No AIML files in %s\n", qPrintable(directory));
        return 1;
    }
    AIMLParser parser(log);
    QStringList patterns;
    int failedFiles = 0;
    double loadMs = 0;
    for (const QString &name : files) {
        QElapsedTimer timer;
        timer.start();
        if (!parser.loadAimlFile(dir.filePath(name))) {
            std::printf("  failed to load %s\n", qPrintable(name));
            ++failedFiles;
        }
        loadMs += millisecondsSince(timer);
        patterns += patternsOf(dir.filePath(name));
    }
    std::printf("AIML set %s\n", qPrintable(QDir::cleanPath(directory)));
    std::printf("  files: %d (%d failed), categories: %d, load time: %.0f ms\n", int(files.size()),
        failedFiles, int(patterns.size()), loadMs);

    const QStringList inputs = inputsFrom(patterns, RealSetRequests);
    int answered = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString &input : qAsConst(inputs))
        answered += parser.getResponse(input, false) != InternalError;
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("  %d requests: %.0f requests per second, %.1f%% found a category\n",
        int(inputs.size()), inputs.size() / seconds, 100.0 * answered / inputs.size());
    return failedFiles == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const QString setDirectory = argc > 1 ? QString::fromLocal8Bit(argv[1]) : DefaultSetDirectory;
    const QString absoluteSetDirectory = QDir(setDirectory).absolutePath();

    // "learn" in a real set opens files named by its templates: keep them in a
    // directory of their own.
    QTemporaryDir workingDirectory;
    QDir::setCurrent(workingDirectory.path());
    QFile log(QDir(workingDirectory.path()).filePath("aiml_parser.log"));
    log.open(QIODevice::WriteOnly);

    benchRequests(&log);
    benchLoading(&log);
    return benchRealSet(absoluteSetDirectory, &log);
}
