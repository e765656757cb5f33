// Teaching and answering times of the AIML engine through the facade, for rule bases of
// two sizes. Run by hand: ./bench_engines

#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "back-end/coreapp.h"
#include "nlp-engine/defaultsanitizer.h"
#include "back-end/rule/rule.h"
#include "support/syntheticrules.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using Qiv::BE::CoreApp;
using Qiv::BE::Rule;

namespace {

using SyntheticRules::inputsOf;
using SyntheticRules::outputsOf;
using SyntheticRules::queryFor;
using SyntheticRules::replaceRules;

// Number of requests in each answering loop, whatever the size of the rule base, so rates for both
// sizes rest on equal work.
const int AnsweredInputs = 10000;

// measure() fills this by position in its return statement, so the order of the fields must match
// the order there. `unanswered` concerns the facade's loop; the engine's own loop is not checked.
struct Figures
{
    double teachMs;
    double requestsPerSecond;
    double engineRequestsPerSecond;
    int unanswered;
};

// Builds everything anew on each call, so one size does not profit from what was taught for
// another. Generating the rules happens before the timer starts.
Figures measure(int ruleCount)
{
    CoreApp app(new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer));
    app.load(QStringLiteral("rules.dat"));
    replaceRules(app, ruleCount);

    QElapsedTimer timer;
    timer.start();
    // The timed step: the rules put in place by replaceRules() reach the engine here.
    app.refreshNlpEngine();
    const double teachMs = timer.nsecsElapsed() / 1e6;

    int unanswered = 0;
    CoreApp::MatchList matches;
    timer.restart();
    for (int k = 0; k < AnsweredInputs; ++k) {
        app.getResponse(queryFor(k, ruleCount), matches);
        // The check shows whether the rate was earned by finding rules or by failing to; its small
        // cost is inside the timing.
        if (matches.isEmpty())
            ++unanswered;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;

    // The same inputs asked of the engine alone, without the facade's own work per answer.
    Qiv::Nlp::SimpleAimlEngine engine(new Qiv::Nlp::DefaultSanitizer);
    Qiv::Nlp::RuleList rules;
    // Rules get the ids 0 to ruleCount - 1. Building the list and teaching it are left out of the
    // engine's time, as the timer restarts after setRules().
    for (int n = 0; n < ruleCount; ++n)
        rules.append(Qiv::Nlp::Rule(Qiv::Nlp::RuleId(n), inputsOf(n), outputsOf(n)));
    engine.setRules(rules);
    Qiv::Nlp::MatchList engineMatches;
    timer.restart();
    for (int k = 0; k < AnsweredInputs; ++k)
        engine.getResponse(queryFor(k, ruleCount), engineMatches);
    const double engineSeconds = timer.nsecsElapsed() / 1e9;
    // 10000 requests in 0.5 seconds give 20000 per second.
    return {teachMs, AnsweredInputs / seconds, AnsweredInputs / engineSeconds, unanswered};
}

// Teaching when one rule's text is not well-formed markup, which makes the engine check every
// rule on its own before teaching again.
double teachWithOneIllFormedRuleMs(int ruleCount)
{
    CoreApp app(new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer));
    app.load(QStringLiteral("rules.dat"));
    replaceRules(app, ruleCount);
    // Replaces the output of the rule halfway through the first category, index 5000 for 10000
    // rules, so that category must hold more than ruleCount / 2 rules. The bare "&" is what makes
    // the text ill-formed as XML.
    app.rootRule()->child(0)->child(ruleCount / 2)->setOutput({QStringLiteral("Tom & Jerry")});

    QElapsedTimer timer;
    timer.start();
    app.refreshNlpEngine();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir workDir;
    // Set before the first measurement because rules.dat is opened by a relative name.
    QDir::setCurrent(workDir.path());

    const Figures small = measure(1000);
    const Figures large = measure(10000);

    std::printf("teach  1,000 rules: %9.1f ms\n", small.teachMs);
    // Ten times the rules in strictly linear time would print 10x, so the target of 12x leaves a
    // little room. For example, 50 ms and 550 ms print 11.0x.
    std::printf("teach 10,000 rules: %9.1f ms  (%.1fx the 1,000-rule time, target <= 12x)\n",
        large.teachMs, large.teachMs / small.teachMs);
    // The measurement runs while the arguments are evaluated, so after the two lines above are
    // printed and apart from their figures.
    std::printf(
        "teach 10,000 rules, one not well-formed: %9.1f ms\n", teachWithOneIllFormedRuleMs(10000));
    std::printf("answer with  1,000 rules: %9.0f requests/s (%d of %d unanswered); "
                "engine alone %9.0f requests/s\n",
        small.requestsPerSecond, small.unanswered, AnsweredInputs, small.engineRequestsPerSecond);
    std::printf("answer with 10,000 rules: %9.0f requests/s (%d of %d unanswered); "
                "engine alone %9.0f requests/s\n",
        large.requestsPerSecond, large.unanswered, AnsweredInputs, large.engineRequestsPerSecond);
    return 0;
}
