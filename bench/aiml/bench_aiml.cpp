// Speed figures of AIML in and out, printed for a person to read:
//   bench_aiml [directory of an AIML set]
// 1. importing the set as rules and kept categories, and exporting it again;
// 2. loading it as a knowledge set;
// 3. requests per second of the program answering through its rules plus that
//    knowledge set, beside the interpreter alone on the same set.

#include "back-end/aiml/aimlexport.h"
#include "back-end/aiml/aimlimport.h"
#include "back-end/botknowledge.h"
#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/aimlparser/aimlparser.h"
#include "nlp-engine/defaultsanitizer.h"
#include "support/temporaryworkingdirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <cstdio>
#include <memory>

using Qiv::BE::CoreApp;
using Qiv::BE::Rule;

namespace {

// Upper bound, not a fixed count: inputsFrom returns fewer inputs when the set has fewer usable
// patterns, and rates divide by the real size of the list.
constexpr int Requests = 5000;
const QString DefaultSetDirectory = QStringLiteral(QIV_SOURCE_DIR "/../shared/aiml/alice");
// A reply counts as an answer when it differs from this text, so it has to match the interpreter's
// wording exactly; otherwise every request would count as answered.
const QString InternalError = QStringLiteral("Internal Error!");

double millisecondsSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

/// Inputs made from the set's plain patterns, wildcards filled with a word, taken
/// evenly from all files.
QStringList inputsFrom(const QStringList &files)
{
    QStringList patterns;
    for (const QString &fileName : files) {
        QFile file(fileName);
        QDomDocument document;
        // A file that cannot be opened or is not well-formed XML adds no patterns and does not
        // stop the run.
        if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
            continue;
        const QDomNodeList found = document.elementsByTagName(QStringLiteral("pattern"));
        for (int i = 0; i < found.size(); ++i) {
            const QDomNode pattern = found.item(i);
            // Only patterns that are a single run of text pass; one with child elements has no
            // fixed wording to send, and an empty one has no child at all.
            if (pattern.childNodes().size() == 1 && pattern.firstChild().isText())
                patterns.append(pattern.firstChild().nodeValue().simplified());
        }
    }
    QStringList inputs;
    // Integer division spreads the picks: 10,000 patterns give step 2 and the indexes 0, 2, ...
    // 9998. With 3,000 patterns the quotient is 0, and qMax keeps the step at 1; a step of 0 would
    // repeat the first pattern until the list was full.
    const int step = qMax(1, int(patterns.size() / Requests));
    for (int i = 0; i < patterns.size() && inputs.size() < Requests; i += step) {
        QString input = patterns.at(i);
        // "HELLO *" ends up as "hello blue" once it is in lower case.
        input.replace(QLatin1Char('*'), QLatin1String("blue")).replace(QLatin1Char('_'), QLatin1String("blue"));
        inputs.append(input.toLower());
    }
    return inputs;
}

void benchImportAndExport(const QStringList &files)
{
    QElapsedTimer timer;
    timer.start();
    Qiv::BE::AimlImport import;
    if (!import.read(files)) {
        std::printf("  import failed: %s\n", qPrintable(import.errorString()));
        return;
    }
    const double importTime = millisecondsSince(timer);
    Rule root(QStringLiteral("Rules"));
    int rules = 0;
    int kept = 0;
    for (std::unique_ptr<Rule> &category : import.takeCategories()) {
        // Counts the direct children of each category, splitting those kept as AIML from those
        // that became ordinary rules.
        for (const Rule *rule : category->children())
            (rule->type() == Rule::AimlCategoryRule ? kept : rules) += 1;
        // release() gives the category up to the tree; without it the unique_ptr would delete a
        // node the tree still points to when the list goes away.
        root.appendChild(category.release());
    }
    // Restarted here so that counting and building the tree stay out of the export figure.
    timer.restart();
    const QString document = Qiv::BE::AimlExport::document(&root);
    const double exportTime = millisecondsSince(timer);

    // What File > Import AIML does: read the files, put their categories before the
    // evasive replies, then teach every rule.
    CoreApp app(new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer));
    // Loaded before the restart below, so the program's own rule file is not part of the time.
    app.load(QStringLiteral("rules.dat"));
    timer.restart();
    Qiv::BE::AimlImport windowImport;
    const bool imported = windowImport.read(files);
    // The index is worked out anew for each category, so they keep their order in front of the
    // last child: with 3 children the first goes in at 2 and the next at 3. The root must already
    // have a child, or the index would be -1.
    for (std::unique_ptr<Rule> &category : windowImport.takeCategories())
        app.rootRule()->insertChild(app.rootRule()->childCount() - 1, category.release());
    app.refreshNlpEngine();
    const double importAndTeachTime = millisecondsSince(timer);

    std::printf("Import and export (%d files)\n", int(files.size()));
    std::printf("  import: %8.0f ms  (%d rules, %d kept categories)\n", importTime, rules, kept);
    std::printf("  import and teach, as the window does: %8.0f ms%s\n", importAndTeachTime,
        imported ? "" : " (failed)");
    std::printf("  export: %8.0f ms  (%.1f MB of AIML)\n\n", exportTime,
        document.toUtf8().size() / 1e6);
}

std::shared_ptr<Qiv::Nlp::KnowledgeSet> benchKnowledgeSet(const QString &directory)
{
    QElapsedTimer timer;
    timer.start();
    auto set = Qiv::Nlp::KnowledgeSet::load({directory}, {});
    const double time = millisecondsSince(timer);
    std::printf("Knowledge set\n");
    std::printf("  load: %8.0f ms for %d files (%d failed), %d categories  (target about 1000 ms, "
                "on a thread of its own)\n\n",
        time, set->fileCount(), int(set->failedFiles().size()), set->categoryCount());
    return set;
}

double requestsPerSecond(const std::function<bool(const QString &)> &answer,
    const QStringList &inputs, int &answered)
{
    // Reset here, so the count covers this run alone whatever the caller passed in.
    answered = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString &input : inputs)
        answered += answer(input) ? 1 : 0;
    // The rate covers all inputs, answered or not: 5,000 inputs in 2 seconds give 2,500 per
    // second.
    return inputs.size() / (timer.nsecsElapsed() / 1e9);
}

void benchRequests(const QString &directory, const QStringList &files, const QStringList &inputs)
{
    // Declared before the interpreter, which holds a pointer to it, so that it is destroyed after
    // the interpreter.
    QFile log(QStringLiteral("bench_interpreter.log"));
    log.open(QIODevice::WriteOnly);
    AIMLParser interpreter(&log);
    for (const QString &file : files)
        interpreter.loadAimlFile(file);
    int aloneAnswered = 0;
    const double alone = requestsPerSecond(
        [&interpreter](const QString &input) {
            return interpreter.getResponse(input, false) != InternalError;
        },
        inputs, aloneAnswered);

    CoreApp app(new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer));
    app.load(QStringLiteral("rules.dat"));
    QEventLoop loop;
    // Connected before the load starts so that the signal cannot be missed. It has to arrive while
    // exec() runs, because quit() has no effect on a loop that has not started.
    QObject::connect(&app, &CoreApp::knowledgeSetLoaded, &loop, &QEventLoop::quit);
    app.loadKnowledgeSet({directory});
    loop.exec();
    const auto programAnswer = [&app](const QString &input) {
        CoreApp::MatchList matches;
        CoreApp::Explanation explanation;
        app.getResponse(input, matches, explanation);
        // Either a matching rule or a knowledge set pattern makes an answer; an evasive reply with
        // neither does not count. The test is for a null pattern, so an empty but non-null one
        // still counts.
        return !matches.isEmpty() || !explanation.knowledgePattern.isNull();
    };
    // As it comes, the set's catch-alls give way to the evasive replies (each explained
    // with the closest rules); chosen in the Knowledge menu, they answer.
    int programAnswered = 0;
    const double program = requestsPerSecond(programAnswer, inputs, programAnswered);
    // Changes the same app, so the run without catch-alls has to come first.
    app.knowledge()->setAnswersCatchAll(true);
    int catchAllAnswered = 0;
    const double catchAll = requestsPerSecond(programAnswer, inputs, catchAllAnswered);

    std::printf("Requests (%d inputs from the set's patterns)\n", int(inputs.size()));
    std::printf("  interpreter alone:             %8.0f per second (%d answered)\n", alone,
        aloneAnswered);
    std::printf("  rules plus the knowledge set:  %8.0f per second (%d answered by a rule or "
                "the knowledge set)\n",
        program, programAnswered);
    std::printf("  ratio: %.2f (target >= 0.5)\n", program / alone);
    std::printf("  with the catch-alls answering:  %8.0f per second (%d answered)\n", catchAll,
        catchAllAnswered);
    std::printf("  ratio: %.2f (target >= 0.5)\n", catchAll / alone);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Unbuffered output shows each figure as soon as it is ready; setvbuf must come before
    // anything is written to stdout.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Made absolute before the working directory changes below, or a relative argument would point
    // somewhere else afterwards.
    const QString directory = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : DefaultSetDirectory)
                                  .absolutePath();
    const QStringList files = Qiv::Nlp::KnowledgeSet::aimlFilesIn({directory});
    if (files.isEmpty()) {
        std::printf("No AIML files in %s\n", qPrintable(directory));
        return 1;
    }
    // Has to live until main returns, since the benchmarks open rules.dat and
    // bench_interpreter.log by relative name.
    Qiv::Test::TemporaryWorkingDirectory workDir;
    std::printf("AIML set %s\n\n", qPrintable(directory));
    benchImportAndExport(files);
    benchKnowledgeSet(directory);
    benchRequests(directory, files, inputsFrom(files));
    return 0;
}
