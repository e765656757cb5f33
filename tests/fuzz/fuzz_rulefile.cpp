// Feeds arbitrary bytes to the facade as its rule file: it loads them, teaches the tree
// to the AIML engine, answers each rule's first input, saves, and loads the saved file
// again, which must give the same tree.

#include "fuzzharness.h"
#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <vector>

using Qiv::BE::CoreApp;
using Qiv::BE::Rule;

namespace {

// Bounds the tree, hence the work of teaching and answering one input.
constexpr size_t MaxInputSize = 16 * 1024;
constexpr int MaxAnswers = 8;
const QString InputFile = QStringLiteral("input.dat");
const QString SavedFile = QStringLiteral("saved.dat");

/// Every node in pre-order, as far as a rule file keeps it.
QStringList describe(const Rule *root)
{
    QStringList lines;
    std::vector<std::pair<const Rule *, int>> pending {{root, 0}};
    while (!pending.empty()) {
        const auto [rule, depth] = pending.back();
        pending.pop_back();
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(depth)
                     .arg(rule->type())
                     .arg(rule->id())
                     .arg(rule->name());
        lines += rule->input();
        lines << QStringLiteral("|");
        lines += rule->output();
        lines << QString::number(rule->childCount());
        for (int i = rule->childCount() - 1; i >= 0; --i)
            pending.emplace_back(rule->child(i), depth + 1);
    }
    return lines;
}

QStringList firstInputs(const Rule *root)
{
    QStringList inputs;
    std::vector<const Rule *> pending {root};
    while (!pending.empty() && inputs.size() < MaxAnswers) {
        const Rule *rule = pending.back();
        pending.pop_back();
        if (!rule->input().isEmpty())
            inputs << rule->input().first();
        for (const Rule *child : rule->children())
            pending.push_back(child);
    }
    return inputs;
}

Qiv::Nlp::Engine *newEngine()
{
    return new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer);
}

void checkRoundTrip(const QByteArray &bytes)
{
    QFile input(InputFile);
    if (!input.open(QIODevice::WriteOnly) || input.write(bytes) != bytes.size())
        std::abort();
    input.close();

    CoreApp app(newEngine());
    if (!app.load(InputFile) || !app.rootRule())
        return;
    CoreApp::MatchList matches;
    for (const QString &text : firstInputs(app.rootRule()))
        app.getResponse(text, matches);
    app.saveAs(SavedFile);

    CoreApp reloaded(newEngine());
    if (!reloaded.load(SavedFile) || describe(reloaded.rootRule()) != describe(app.rootRule()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    keepArtifactsWhereStarted(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return checkInWorkingDirectory(data, size, MaxInputSize, checkRoundTrip);
}
