// Loading an AIML set against its floor, printed for a person to read:
//   bench_loading [directory of an AIML set] [requests per second of the previous version]
// 1. the floor: reading the files and tokenising them with QXmlStreamReader, building
//    nothing; then loadAimlFile file by file on one thread, and the knowledge set's load;
// 2. the peak memory of a load beside what the loaded interpreter keeps (in a process of
//    its own);
// 3. requests per second on the set.

#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/aimlparser/aimlparser.h"
#include "support/aimlsetinputs.h"
#include "support/processmemory.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Rounds = 5;
constexpr int Requests = 5000;
const QString DefaultSetDirectory = QStringLiteral(QIV_SOURCE_DIR "/../shared/aiml/alice");

/// The best time of `Rounds` runs of `run`, in milliseconds. What a run made is freed
/// after its time is taken: the figure is the load's, not the release's.
template<typename Result> double bestOf(const std::function<Result()> &run)
{
    double best = 1e300;
    for (int i = 0; i < Rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        [[maybe_unused]] const Result made = run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

/// Reads and tokenises every file, building nothing; the count of tokens keeps the
/// work from being left out.
qint64 tokenise(const QStringList &files)
{
    qint64 tokens = 0;
    for (const QString &fileName : files) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader reader(file.readAll());
        while (!reader.atEnd()) {
            reader.readNext();
            tokens += reader.text().size() > 0;
        }
    }
    return tokens;
}

void loadFiles(AIMLParser &parser, const QStringList &files)
{
    for (const QString &fileName : files)
        parser.loadAimlFile(fileName);
}

/// In a process of its own: the growth of the peak resident size during a load, and
/// the memory the loaded interpreter holds allocated, in kB.
bool measureMemory(const QStringList &files, long &peak, long &kept)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        QBuffer log;
        log.open(QIODevice::WriteOnly);
        malloc_trim(0);
        const long before = long(ProcessMemory::kilobytes("VmRSS"));
        const std::size_t allocatedBefore = mallinfo2().uordblks;
        // Lets the peak start from here.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        AIMLParser parser(&log);
        loadFiles(parser, files);
        // The interpreter's own size: the bytes it holds allocated, not the pages the
        // allocator keeps for what was freed among them.
        const long values[2] = {long(ProcessMemory::kilobytes("VmHWM")) - before,
            long((mallinfo2().uordblks - allocatedBefore) / 1024)};
        const bool written = write(fds[1], values, sizeof values) == sizeof values;
        _exit(written && parser.categoryCount() > 0 ? 0 : 1);
    }
    close(fds[1]);
    long values[2] = {0, 0};
    const bool read = ::read(fds[0], values, sizeof values) == sizeof values;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    peak = values[0];
    kept = values[1];
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void printRequests(const QStringList &files, double previous)
{
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    AIMLParser parser(&log);
    loadFiles(parser, files);
    QStringList patterns;
    for (const QString &fileName : files)
        patterns += AimlSetInputs::patternsOf(fileName);
    const QStringList inputs = AimlSetInputs::inputsFrom(patterns, Requests);
    QElapsedTimer timer;
    timer.start();
    for (const QString &input : inputs)
        parser.getResponse(input, false);
    const double perSecond = inputs.size() / (timer.nsecsElapsed() / 1e9);
    if (previous > 0) {
        std::printf("  requests: %.0f per second, previous version %.0f (target: not lower)\n",
            perSecond, previous);
    } else {
        std::printf("  requests: %.0f per second (give the previous version's figure, from "
                    "bench_interpreter, as the second argument to compare)\n",
            perSecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const QString directory = argc > 1 ? QString::fromLocal8Bit(argv[1]) : DefaultSetDirectory;
    const double previousRequests = argc > 2 ? QByteArray(argv[2]).toDouble() : 0;
    const QDir set(directory);
    QStringList files;
    for (const QString &name : set.entryList({QStringLiteral("*.aiml")}, QDir::Files, QDir::Name))
        files.append(set.filePath(name));
    if (files.isEmpty()) {
        std::printf("No AIML files in %s\n", qPrintable(directory));
        return 1;
    }

    QBuffer log;
    log.open(QIODevice::WriteOnly);
    int categories = 0;
    const double floor = bestOf<qint64>([&files] { return tokenise(files); });
    const double load = bestOf<std::shared_ptr<AIMLParser>>([&] {
        auto parser = std::make_shared<AIMLParser>(&log);
        loadFiles(*parser, files);
        categories = parser->categoryCount();
        return parser;
    });
    const double knowledge = bestOf<std::shared_ptr<Qiv::Nlp::KnowledgeSet>>(
        [&directory] { return Qiv::Nlp::KnowledgeSet::load({directory}, {}); });
    std::printf("AIML set %s: %d files, %d categories (best of %d)\n",
        qPrintable(QDir::cleanPath(directory)), int(files.size()), categories, Rounds);
    std::printf("  floor (read and tokenise with QXmlStreamReader): %7.1f ms\n", floor);
    std::printf("  loadAimlFile, one thread: %7.1f ms, %.2f x the floor (target <= 3)\n", load,
        load / floor);
    std::printf("  knowledge set load:       %7.1f ms, %.2f x the floor (target <= 1.5)\n",
        knowledge, knowledge / floor);

    long peak = 0;
    long kept = 0;
    if (measureMemory(files, peak, kept)) {
        std::printf("  memory: peak of the load %ld kB, the loaded interpreter %ld kB, %.2f x "
                    "(target <= 1.3)\n",
            peak, kept, kept > 0 ? double(peak) / kept : 0.0);
    } else {
        std::printf("  memory: not measured\n");
    }
    printRequests(files, previousRequests);
    return 0;
}
