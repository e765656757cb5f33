// What a stranger's message can cost the chatbot, printed beside the targets:
//   bench_safety
// 1. the time to answer messages of 1,000, 16,000 and 120,000 words against the rule
//    "* a * b *", and the ratio of the largest to the smallest;
// 2. requests per second with 1,000 distinct correspondents against one.

#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using Qiv::Nlp::MatchList;
using Qiv::Nlp::Rule;
using Qiv::Nlp::RuleList;
using Qiv::Nlp::SimpleAimlEngine;

namespace {

// Puts the rule engine under two loads and prints each figure beside its target; a missed target
// shows only in the text, since the program exits with 0 either way. The first load times one
// engine on ever longer messages, the second compares throughput for one and for many
// correspondents on fresh engines. Both keep the best of several rounds, because other work on the
// machine can only make a round slower.
constexpr int Rounds = 5;
const int MessageWords[] = {1000, 16000, 120000};
constexpr double MaxRatio = 20;
constexpr int Correspondents = 1000;
constexpr int Requests = 100000;
constexpr double MinShare = 0.8;

/// Words with many "a" and no "b", so that the pattern fails only after the longest
/// search.
QString messageOf(int words)
{
    // For 1,000 words, i = 0, 3, ... 999 gives 334 times "a", each a new place where the middle
    // "*" could start. The other words repeat after 97, so a longer message brings no new
    // vocabulary.
    QStringList text;
    for (int i = 0; i < words; ++i)
        text.append(i % 3 == 0 ? QStringLiteral("a") : QStringLiteral("word%1").arg(i % 97));
    return text.join(QLatin1Char(' '));
}

double bestMillisecondsToAnswer(SimpleAimlEngine &engine, const QString &message)
{
    double best = -1;
    for (int round = 0; round < Rounds; ++round) {
        MatchList matches;
        QElapsedTimer timer;
        timer.start();
        engine.getResponseFor(message, matches, QStringLiteral("stranger@example.org"));
        const double elapsed = timer.nsecsElapsed() / 1e6;
        // The first round must replace the -1, or std::min would keep it as the best time.
        best = round == 0 ? elapsed : std::min(best, elapsed);
    }
    return best;
}

void benchLongMessages()
{
    SimpleAimlEngine engine(new Qiv::Nlp::DefaultSanitizer);
    engine.setRules({Rule(0, {QStringLiteral("* a * b *")}, {QStringLiteral("found")})});
    std::printf("Answering one message against \"* a * b *\" (best of %d)\n", Rounds);
    double smallest = 0;
    double largest = 0;
    for (const int words : MessageWords) {
        const double ms = bestMillisecondsToAnswer(engine, messageOf(words));
        std::printf("  %7d words: %9.2f ms\n", words, ms);
        // The two ends are picked by position, not by time: MessageWords must stay in ascending
        // order. From first to last the message grows 120 times, while MaxRatio lets the time grow
        // only 20 times.
        if (words == MessageWords[0])
            smallest = ms;
        largest = ms;
    }
    std::printf(
        "  ratio largest / smallest: %.2f (target <= %.0f)\n\n", largest / smallest, MaxRatio);
}

RuleList shopRules()
{
    return {Rule(0, {QStringLiteral("me llamo [nombre]")}, {QStringLiteral("Hola [nombre]")}),
        Rule(1, {QStringLiteral("como me llamo")}, {QStringLiteral("Te llamas [nombre]")}),
        Rule(2, {QStringLiteral("quiero *")},
            {QStringLiteral("Tenemos *"), QStringLiteral("Buscare *")}),
        Rule(3, {QStringLiteral("hola"), QStringLiteral("buenas *")}, {QStringLiteral("Hola!")})};
}

// Building the engine, its rules and the addresses stays outside the timing. `correspondents` must
// be at least 1, as it is a divisor below.
double requestsPerSecond(int correspondents)
{
    SimpleAimlEngine engine(new Qiv::Nlp::DefaultSanitizer);
    engine.setRules(shopRules());
    const QStringList messages {QStringLiteral("Me llamo Ana"), QStringLiteral("como me llamo"),
        QStringLiteral("quiero un libro"), QStringLiteral("hola")};
    QStringList addresses;
    for (int i = 0; i < correspondents; ++i)
        addresses.append(QStringLiteral("person%1@example.org").arg(i));
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < Requests; ++k) {
        MatchList matches;
        // Each address sends all four messages in a row, so "como me llamo" follows the same
        // person's "Me llamo Ana". With 1,000 correspondents, k = 0 to 3 goes to person0, k = 4 to
        // person1, and k = 4000 is person0 again.
        engine.getResponseFor(messages.at(k % messages.size()), matches,
            addresses.at((k / messages.size()) % correspondents));
    }
    return Requests / (timer.nsecsElapsed() / 1e9);
}

void benchCorrespondents()
{
    std::printf(
        "Requests per second, %d requests (best of %d, taken in turns)\n", Requests, Rounds);
    double one = 0;
    double many = 0;
    for (int round = 0; round < Rounds; ++round) {
        // Taking turns within a round lets a slow spell of the machine weigh on both figures, not
        // on one side of the share.
        one = std::max(one, requestsPerSecond(1));
        many = std::max(many, requestsPerSecond(Correspondents));
    }
    std::printf("  one correspondent:       %9.0f\n", one);
    std::printf("  %d correspondents:    %9.0f\n", Correspondents, many);
    std::printf("  share: %.2f (target >= %.1f)\n", many / one, MinShare);
}

} // namespace

int main()
{
    // The engine keeps its trace and its memories in the working directory.
    QTemporaryDir workingDirectory;
    QDir::setCurrent(workingDirectory.path());
    benchLongMessages();
    benchCorrespondents();
    return 0;
}
