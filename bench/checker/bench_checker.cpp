// The cost of checking a rule base, printed beside the cost of teaching it and answering
// one message, since the window checks the rules after every teaching. Run by hand:
//   build/bench/checker/bench_checker

#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using Qiv::Nlp::DefaultSanitizer;
using Qiv::Nlp::MatchList;
using Qiv::Nlp::Rule;
using Qiv::Nlp::RuleList;
using Qiv::Nlp::SimpleAimlEngine;

namespace {

constexpr int RuleCount = 10000;
constexpr int Rounds = 3;
// Checking may cost at most this much of teaching and answering once.
constexpr double TargetRatio = 1.0;

// Four inputs and two outputs each; every fifth rule captures a variable and answers
// with a condition on it, every seventh repeats an input of the rule before it.
RuleList ruleBase()
{
    RuleList rules;
    for (int i = 0; i < RuleCount; ++i) {
        const QString stem = QStringLiteral("pregunta numero %1 sobre el tema").arg(i);
        QStringList input {stem, stem + QStringLiteral(" por favor"),
            QStringLiteral("¿") + stem + QStringLiteral("?"), stem + QStringLiteral(" *")};
        QStringList output {
            QStringLiteral("respuesta %1").arg(i), QStringLiteral("otra %1").arg(i)};
        if (i % 5 == 0) {
            input[1] = stem + QStringLiteral(" [dato]");
            output[1] = QStringLiteral("{si [dato] = algo} bien {de lo contrario} [dato]");
        }
        if (i % 7 == 0 && i > 0)
            input[2] = QStringLiteral("pregunta numero %1 sobre el tema").arg(i - 1);
        rules.append(Rule(Qiv::Nlp::RuleId(i), input, output));
    }
    return rules;
}

template<typename Work> double bestOf(const Work &work)
{
    double best = 1e300;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = qMin(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());

    const RuleList rules = ruleBase();
    int findings = 0;
    // A fresh engine each round, so that every round teaches the whole base.
    const double teachingMs = bestOf([&]() {
        SimpleAimlEngine engine(new DefaultSanitizer);
        engine.setRules(rules);
        MatchList matches;
        engine.getResponse(QStringLiteral("pregunta numero 17 sobre el tema"), matches);
    });
    SimpleAimlEngine engine(new DefaultSanitizer);
    const double checkingMs = bestOf([&]() { findings = engine.checkRules(rules).size(); });

    std::printf("rule base: %d rules, %d findings\n", RuleCount, findings);
    std::printf("teaching and one answer        %9.1f ms\n", teachingMs);
    std::printf("checking                       %9.1f ms\n", checkingMs);
    const double ratio = checkingMs / teachingMs;
    std::printf("checking / teaching            %9.2f (target <= %g) %s\n", ratio, TargetRatio,
        ratio <= TargetRatio ? "met" : "MISSED");
    return 0;
}
