// The figures of the rule engine at scale, each printed beside its floor and target:
// memory per category, teaching, teaching again after one change, freeing, requests
// with the trace log, a real AIML set, and start-up of the main window. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/scale/bench_scale [directory of an AIML set]
//   build/bench/scale/bench_scale --requests     (only the two request figures)
// Every timed part runs in fresh child processes, so that the heap left by one part
// does not change the next one's figures; each time is the least of several rounds, and
// a figure and its floor are measured by turns.

#include "back-end/conversation.h"
#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"
#include "front-end/mainwindow.h"
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/aimlparser/aimlparser.h"
#include "nlp-engine/defaultsanitizer.h"
#include "support/aimlsetinputs.h"
#include "support/processmemory.h"
#include "support/syntheticlog.h"
#include "support/syntheticrules.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using Qiv::BE::Conversation;
using Qiv::BE::CoreApp;
using Qiv::BE::Rule;

namespace {

using AimlSetInputs::inputsFrom;
using AimlSetInputs::patternsOf;
using SyntheticRules::inputsOf;
using SyntheticRules::outputsOf;
using SyntheticRules::queryFor;
using SyntheticRules::replaceRules;

constexpr int InputsPerRule = 4;
constexpr int MemoryRules = 100000;
constexpr int TeachingRules = 10000;
constexpr int FreeingRules = 100000;
constexpr int ChangedRules = 20;
constexpr int Requests = 5000;
constexpr int RequestRounds = 6;
constexpr int RealSetRequests = 5000;
// Five: on a shared machine the least of three still moved by a third between runs.
constexpr int Rounds = 5;
constexpr int StartupRules = 10000;
constexpr int LogEntries = 100000;
// A.L.I.C.E. requests per second of the interpreter before it kept its templates
// compact and cached its split patterns: this program built from that version and run
// just before this one on the same machine (same inputs, trace log on). The machine was
// shared and busy; idle, that version answered 22,300 per second.
constexpr double AliceRequestsBefore = 13100;

const QString DefaultSetDirectory = QStringLiteral(QIV_SOURCE_DIR "/../shared/aiml/alice");
const QString InternalError = QStringLiteral("Internal Error!");

// ---- rule bases -------------------------------------------------------------------

Qiv::Nlp::RuleList engineRules(int ruleCount)
{
    Qiv::Nlp::RuleList rules;
    rules.reserve(ruleCount);
    for (int n = 0; n < ruleCount; ++n)
        rules.append(Qiv::Nlp::Rule(Qiv::Nlp::RuleId(n), inputsOf(n), outputsOf(n)));
    return rules;
}

CoreApp *newFacade()
{
    auto *app = new CoreApp(new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer));
    app->load(QStringLiteral("rules.dat"));
    return app;
}

// ---- measuring ----------------------------------------------------------------------

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

/// Runs `work` in a child process and returns the figures it reports.
template<typename Work> std::vector<double> inChild(int figureCount, Work work)
{
    std::vector<double> figures(figureCount, -1);
    int channel[2];
    if (pipe(channel) != 0)
        return figures;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const std::vector<double> result = work();
        const auto size = ssize_t(sizeof(double) * result.size());
        _exit(write(channel[1], result.data(), size) == size ? 0 : 1);
    }
    close(channel[1]);
    if (child > 0) {
        const auto size = ssize_t(sizeof(double) * figures.size());
        if (read(channel[0], figures.data(), size) != size)
            std::fill(figures.begin(), figures.end(), -1);
        waitpid(child, nullptr, 0);
    }
    close(channel[0]);
    return figures;
}

/// The best of each figure (the least time) over `Rounds` fresh children: on a
/// machine that other work shares, the least time is the one least disturbed.
template<typename Work> std::vector<double> bestInChildren(int figureCount, Work work)
{
    std::vector<double> best;
    for (int round = 0; round < Rounds; ++round) {
        const std::vector<double> figures = inChild(figureCount, work);
        if (best.empty())
            best = figures;
        for (int f = 0; f < figureCount; ++f)
            best[f] = std::min(best[f], figures.at(f));
    }
    return best;
}

void printRatio(const char *what, double value, const char *unit, const char *floorName,
    double floor, double target, bool atMost = true)
{
    const double ratio = floor > 0 ? value / floor : 0;
    const bool met = atMost ? ratio <= target : ratio >= target;
    std::printf("%-46s %10.3f %-4s | %-34s %10.3f | ratio %7.3f (target %s %g) %s\n", what,
        value, unit, floorName, floor, ratio, atMost ? "<=" : ">=", target, met ? "met" : "MISSED");
}

// ---- the figures --------------------------------------------------------------------

void memoryPerCategory()
{
    const std::vector<double> figures = inChild(2, [] {
        CoreApp *app = newFacade();
        const double before = ProcessMemory::kilobytes("VmRSS");
        replaceRules(*app, MemoryRules);
        const double withTree = ProcessMemory::kilobytes("VmRSS");
        app->refreshNlpEngine();
        const double after = ProcessMemory::kilobytes("VmRSS");
        const double categories = double(MemoryRules) * InputsPerRule;
        return std::vector<double> {(after - before) / categories, (withTree - before) / categories};
    });
    std::printf("memory through the facade, %d rules of %d inputs: %.3f KB per category "
                "(the rule tree alone %.3f KB of it); target <= 0.7 KB %s\n",
        MemoryRules, InputsPerRule, figures[0], figures[1], figures[0] <= 0.7 ? "met" : "MISSED");
}

void teaching()
{
    const std::vector<double> figures = bestInChildren(3, [] {
        const Qiv::Nlp::RuleList rules = engineRules(TeachingRules);
        QElapsedTimer timer;
        timer.start();
        const Qiv::Nlp::DefaultSanitizer sanitizer;
        QHash<QString, int> inputs;
        for (const Qiv::Nlp::Rule &rule : rules) {
            for (const QString &input : rule.input())
                inputs.insert(sanitizer.sanitize(input), int(rule.id()));
        }
        const double floorMs = msSince(timer);

        CoreApp *app = newFacade();
        replaceRules(*app, TeachingRules);
        timer.restart();
        app->refreshNlpEngine();
        const double teachMs = msSince(timer);

        // Each change on its own, a different rule each time.
        std::vector<double> again;
        Rule *category = app->rootRule()->child(0);
        for (int c = 0; c < ChangedRules; ++c) {
            Rule *changed = category->child((c * 487 + TeachingRules / 2) % TeachingRules);
            changed->setOutput({QStringLiteral("Changed answer %1").arg(c)});
            timer.restart();
            app->refreshNlpEngine();
            again.push_back(msSince(timer));
        }
        std::sort(again.begin(), again.end());
        return std::vector<double> {floorMs, teachMs, again.at(again.size() / 2)};
    });
    printRatio("teaching 10,000 rules (4 inputs, 2 outputs)", figures[1], "ms",
        "sanitize inputs + QHash insert", figures[0], 5);
    printRatio("teaching again after changing one rule", figures[2], "ms", "full teaching",
        figures[1], 0.01);
}

void freeing()
{
    const std::vector<double> figures = bestInChildren(2, [] {
        const Qiv::Nlp::RuleList rules = engineRules(FreeingRules);
        auto *engine = new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer);
        QElapsedTimer timer;
        timer.start();
        engine->setRules(rules);
        const double teachMs = msSince(timer);
        timer.restart();
        delete engine;
        return std::vector<double> {teachMs, msSince(timer)};
    });
    printRatio("freeing an interpreter of 100,000 rules", figures[1], "ms",
        "teaching those rules", figures[0], 0.1);
}

void requestsWithTraceLog(int categories)
{
    const std::vector<double> figures = bestInChildren(2, [categories] {
        const int ruleCount = categories / InputsPerRule;
        const Qiv::Nlp::RuleList rules = engineRules(ruleCount);
        QStringList queries;
        for (int k = 0; k < Requests; ++k)
            queries.append(queryFor(k, ruleCount));

        // The floor: a hash lookup of the sanitized input and one trace line written.
        const Qiv::Nlp::DefaultSanitizer sanitizer;
        QHash<QString, int> inputs;
        for (const Qiv::Nlp::Rule &rule : rules) {
            for (const QString &input : rule.input())
                inputs.insert(sanitizer.sanitize(input).toLower(), int(rule.id()));
        }
        QFile floorLog(QStringLiteral("floor.log"));
        floorLog.open(QIODevice::WriteOnly);
        Qiv::Nlp::SimpleAimlEngine engine(new Qiv::Nlp::DefaultSanitizer);
        engine.setRules(rules);
        Qiv::Nlp::MatchList matches;
        int found = 0;
        int unanswered = 0;
        double floorUs = 1e9;
        double engineUs = 1e9;
        QElapsedTimer timer;
        for (int round = 0; round < RequestRounds; ++round) {
            timer.start();
            for (const QString &query : qAsConst(queries)) {
                const QString input = sanitizer.sanitize(query);
                found += inputs.contains(input.toLower());
                floorLog.write(
                    (QLatin1String("\n::User Input: ") + input + QLatin1Char('\n')).toUtf8());
                floorLog.flush();
            }
            floorUs = std::min(floorUs, timer.nsecsElapsed() / 1e3 / queries.size());
            timer.restart();
            for (const QString &query : qAsConst(queries)) {
                matches.clear();
                engine.getResponse(query, matches);
                unanswered += matches.isEmpty();
            }
            // Timed until the last line is in the file, as the floor's are.
            engine.flushTraceLog();
            engineUs = std::min(engineUs, timer.nsecsElapsed() / 1e3 / queries.size());
        }
        Q_UNUSED(found);
        if (unanswered > 0)
            std::printf("  warning: %d requests unanswered\n", unanswered);
        return std::vector<double> {floorUs, engineUs};
    });
    char what[80];
    std::snprintf(what, sizeof what, "request with trace log, %d categories", categories);
    printRatio(what, figures[1], "us", "hash lookup + one trace line", figures[0], 2);
    std::printf("%-46s %10.0f /s\n", "  that is", 1e6 / figures[1]);
}

void realSet(const QString &directory)
{
    const QDir dir(directory);
    const QStringList files = dir.entryList({"*.aiml"}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        std::printf("A.L.I.C.E. requests: no AIML files in %s\n", qPrintable(directory));
        return;
    }
    const std::vector<double> figures = bestInChildren(2, [&dir, &files] {
        QFile log(QStringLiteral("aiml_parser.log"));
        log.open(QIODevice::WriteOnly);
        AIMLParser parser(&log);
        QStringList patterns;
        for (const QString &name : files) {
            parser.loadAimlFile(dir.filePath(name));
            patterns += patternsOf(dir.filePath(name));
        }
        const QStringList inputs = inputsFrom(patterns, RealSetRequests);
        int answered = 0;
        QElapsedTimer timer;
        timer.start();
        for (const QString &input : qAsConst(inputs))
            answered += parser.getResponse(input, false) != InternalError;
        return std::vector<double> {timer.nsecsElapsed() / 1e9, 100.0 * answered / RealSetRequests};
    });
    printRatio("A.L.I.C.E. requests per second", RealSetRequests / figures[0], "/s",
        "before, on this machine", AliceRequestsBefore, 2, false);
    std::printf("%-46s %10.1f %%\n", "  requests that found a category", figures[1]);
}

// ---- start-up -------------------------------------------------------------------------

void writeStartupFiles()
{
    CoreApp *app = newFacade();
    Rule *root = app->rootRule();
    const int categories = StartupRules / 100;
    for (int c = 0; c < categories; ++c) {
        root->insertChildren(root->childCount() - 1, 1);
        Rule *category = root->child(root->childCount() - 2);
        category->setType(Rule::ContainerRule);
        category->setName(QStringLiteral("Categoría %1").arg(c));
        for (int r = 0; r < 100; ++r) {
            const int n = c * 100 + r;
            category->appendChild(new Rule(QString(), inputsOf(n), outputsOf(n)));
        }
    }
    app->save();
    delete app;

    SyntheticLog::write(QStringLiteral("chat_conversations.log"), LogEntries,
        QDateTime(QDate(2026, 11, 1), QTime(8, 0)), 25);
}

void startup()
{
    writeStartupFiles();
    const std::vector<double> figures = bestInChildren(2, [] {
        QElapsedTimer timer;
        double teachMs = 0;
        {
            // The same rules as the file holds, taught to a new engine.
            const Qiv::Nlp::RuleList rules = engineRules(StartupRules);
            Qiv::Nlp::SimpleAimlEngine engine(new Qiv::Nlp::DefaultSanitizer);
            timer.start();
            engine.setRules(rules);
            teachMs = msSince(timer);
        }
        timer.restart();
        auto *window = new Qiv::FE::MainWindow;
        window->show();
        const double startupMs = msSince(timer);
        // The rest of the start-up may go on from the event loop; it is not part of it.
        QCoreApplication::processEvents();
        delete window;
        return std::vector<double> {teachMs, startupMs};
    });
    printRatio("start-up, 10,000 rules + 100,000 log entries", figures[1], "ms",
        "teaching those rules", figures[0], 1.5);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const bool onlyRequests = argc > 1 && qstrcmp(argv[1], "--requests") == 0;
    const QString setDirectory = argc > 1 ? QString::fromLocal8Bit(argv[1]) : DefaultSetDirectory;
    const QString absoluteSetDirectory = QDir(setDirectory).absolutePath();
    // "learn" in a real set opens files named by its templates: a directory of its own.
    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());
    if (onlyRequests) {
        requestsWithTraceLog(1000);
        requestsWithTraceLog(100000);
        return 0;
    }

    memoryPerCategory();
    teaching();
    freeing();
    requestsWithTraceLog(1000);
    requestsWithTraceLog(100000);
    realSet(absoluteSetDirectory);
    startup();
    return 0;
}
