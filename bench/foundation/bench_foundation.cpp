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
#include <memory>
#include <vector>

using Qiv::BE::CoreApp;
using Qiv::BE::Rule;

namespace {

const int RulesPerCategory = 100;
const int Repetitions = 5;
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

double refreshMs(CoreApp &app, int ruleCount)
{
    fillRuleBase(app, ruleCount);
    return bestMs([&app] { app.refreshNlpEngine(); });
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

    // A fresh facade without an engine: load is then reading the file and marking the
    // tree, with no old tree to delete first.
    std::vector<std::unique_ptr<CoreApp>> readers;
    bool loadedWhole = true;
    const double loadMs = bestMs([&readers, &loadedWhole, &app] {
        readers.emplace_back(new CoreApp(static_cast<Qiv::Nlp::Engine *>(nullptr)));
        loadedWhole = readers.back()->load(RulesFile)
            && readers.back()->rootRule()->childCount() == app.rootRule()->childCount()
            && loadedWhole;
    });
    readers.clear();
    // Both sides of the ratio must have read every byte, or the figure means nothing;
    // the contents are compared once, outside the timing.
    int readBytes = 0;
    const double plainReadMs = bestMs([&readBytes] { readBytes = readAll(PlainFile).size(); });
    const bool readWhole = readBytes == bytes.size() && readAll(PlainFile) == bytes;
    if (!loadedWhole || !readWhole) {
        std::fprintf(stderr, "the rule file did not load or read whole\n");
        return 1;
    }

    const double refresh1k = refreshMs(app, 1000);
    const double refresh10k = refreshMs(app, ruleCount);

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
        "load               %9.2f ms  (plain QFile read  %7.2f ms, ratio %.1fx; target <= 20x)\n",
        loadMs, plainReadMs, loadMs / plainReadMs);
    std::printf("refreshNlpEngine    1,000 rules %8.2f ms\n", refresh1k);
    std::printf("refreshNlpEngine   10,000 rules %8.2f ms  (ratio %.1fx for 10x the rules, target: "
                "linear)\n",
        refresh10k, refresh10k / refresh1k);
    std::printf("getResponse x10,000 %8.2f ms  (%d answered by a rule)\n", responsesMs, answered);
    return 0;
}
