// Times the rule file and teaching on a large rule base. Run by hand:
//   build/bench/foundation/bench_foundation
#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using Qiv::BE::CoreApp;
using Qiv::BE::Rule;

namespace {

const int RulesPerCategory = 100;
const int Repetitions = 5;
const int LoadRounds = 11;
const QString RulesFile = QStringLiteral("bench-rules.dat");
const QString PlainFile = QStringLiteral("bench-plain.dat");

QString inputText(int rule, int variant)
{
    return QStringLiteral("¿Cómo está el señor número %1, variante %2? ñandú")
        .arg(rule)
        .arg(variant);
}

/// Replaces the facade's tree below the root with `ruleCount` rules of 5 inputs and 3
/// outputs each, in categories of RulesPerCategory rules.
void fillRuleBase(CoreApp &app, int ruleCount)
{
    Rule *root = app.rootRule();
    root->removeAllChildren();
    Rule *category = nullptr;
    for (int r = 0; r < ruleCount; ++r) {
        if (r % RulesPerCategory == 0) {
            category = new Rule(QStringLiteral("Categoría Ñ %1 — Привет").arg(r / RulesPerCategory),
                Rule::ContainerRule);
            root->appendChild(category);
        }
        QStringList input;
        for (int v = 0; v < 5; ++v)
            input << inputText(r, v);
        const QStringList output {QStringLiteral("Respuesta añeja %1").arg(r),
            QStringLiteral("Otra canción %1 日本").arg(r),
            QStringLiteral("Última opción %1").arg(r)};
        category->appendChild(new Rule(QStringLiteral("Regla é%1").arg(r), input, output));
    }
    Rule *evasives = new Rule(QStringLiteral("Si no entiende"), Rule::EvasivesRule);
    evasives->setOutput({QStringLiteral("Perdón")});
    root->appendChild(evasives);
}

/// Best of Repetitions runs, in milliseconds.
double bestMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < Repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return *std::min_element(times.begin(), times.end());
}

QByteArray readAll(const QString &name)
{
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void writeAll(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

struct LoadTimes
{
    double loadMs = 0;
    double plainReadMs = 0;
    double ratio = 0;
    bool readWhole = true;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Times `load` on a fresh facade without an engine (reading the file and marking the
/// tree) against a plain read of the same bytes, in alternating rounds so that both
/// meet the machine in the same state. Both keep what they read until every round is
/// done, so each takes fresh memory from the system as at start-up; freeing and reusing
/// a 7 MB buffer would time the plain read on memory already touched and the load on
/// new memory. A plain read takes about a millisecond, so one round's figure swings with
/// the machine's load: the medians of many rounds are printed.
LoadTimes timeLoadAgainstPlainRead(const CoreApp &app, const QByteArray &bytes)
{
    LoadTimes times;
    std::vector<std::unique_ptr<CoreApp>> loaded;
    std::vector<QByteArray> plainReads;
    std::vector<double> loadMs, plainReadMs, ratios;
    for (int round = 0; round < LoadRounds; ++round) {
        loaded.emplace_back(new CoreApp(static_cast<Qiv::Nlp::Engine *>(nullptr)));
        QElapsedTimer timer;
        timer.start();
        const bool loadedFile = loaded.back()->load(RulesFile);
        loadMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        plainReads.push_back(readAll(PlainFile));
        plainReadMs.push_back(timer.nsecsElapsed() / 1e6);
        ratios.push_back(loadMs.back() / plainReadMs.back());
        // Both sides must have read every byte, or the figure means nothing; checked
        // outside the timing.
        times.readWhole = times.readWhole && loadedFile
            && loaded.back()->rootRule()->childCount() == app.rootRule()->childCount()
            && plainReads.back() == bytes;
    }
    times.loadMs = median(loadMs);
    times.plainReadMs = median(plainReadMs);
    times.ratio = median(ratios);
    return times;
}

/// A fresh facade each round, started from the built-in rules: teaching the same rules
/// again finds nothing changed and does nothing, so it would not measure teaching.
double refreshMs(int ruleCount)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < Repetitions; ++i) {
        CoreApp app;
        app.load(QStringLiteral("no-such-file.dat"));
        fillRuleBase(app, ruleCount);
        QElapsedTimer timer;
        timer.start();
        app.refreshNlpEngine();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());

    const int ruleCount = 10000;
    CoreApp app;
    app.load(RulesFile);
    fillRuleBase(app, ruleCount);

    const double saveMs = bestMs([&app] { app.save(); });
    const QByteArray bytes = readAll(RulesFile);
    const double plainWriteMs = bestMs([&bytes] { writeAll(PlainFile, bytes); });

    const LoadTimes load = timeLoadAgainstPlainRead(app, bytes);
    if (!load.readWhole) {
        std::fprintf(stderr, "the rule file did not load or read whole\n");
        return 1;
    }

    const double refresh1k = refreshMs(1000);
    const double refresh10k = refreshMs(ruleCount);
    fillRuleBase(app, ruleCount);
    app.refreshNlpEngine();

    CoreApp::MatchList matches;
    int answered = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 10000; ++i) {
        app.getResponse(inputText((i * 7919) % ruleCount, i % 5), matches);
        answered += matches.isEmpty() ? 0 : 1;
    }
    const double responsesMs = timer.nsecsElapsed() / 1e6;

    std::printf(
        "rule base: %d rules, file %lld bytes\n", ruleCount, static_cast<long long>(bytes.size()));
    std::printf(
        "save               %9.2f ms  (plain QFile write %7.2f ms, ratio %.1fx; target <= 20x)\n",
        saveMs, plainWriteMs, saveMs / plainWriteMs);
    std::printf(
        "load               %9.2f ms  (plain QFile read  %7.2f ms, ratio %.1fx; target <= 20x;\n"
        "                   median of %d alternating rounds)\n",
        load.loadMs, load.plainReadMs, load.ratio, LoadRounds);
    std::printf("refreshNlpEngine    1,000 rules %8.2f ms\n", refresh1k);
    std::printf("refreshNlpEngine   10,000 rules %8.2f ms  (ratio %.1fx for 10x the rules, target: "
                "linear)\n",
        refresh10k, refresh10k / refresh1k);
    std::printf("getResponse x10,000 %8.2f ms  (%d answered by a rule)\n", responsesMs, answered);
    return 0;
}
