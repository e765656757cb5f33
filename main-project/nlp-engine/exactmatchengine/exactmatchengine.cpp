#include "nlp-engine/exactmatchengine/exactmatchengine.h"

#include "nlp-engine/randomint.h"

namespace Qiv {
namespace Nlp {

namespace {

/// Case folding maps each character to one character, so strings of different lengths
/// never compare equal and the costly comparison can be skipped.
bool equalIgnoringCase(const QString &a, const QString &b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ExactMatchEngine::ExactMatchEngine() = default;

void ExactMatchEngine::setRules(const RuleList &rules)
{
    m_rules = rules;
}

QString ExactMatchEngine::getResponse(const QString &input, MatchList &matches)
{
    return firstOfAllResponses(input, matches);
}

QStringList ExactMatchEngine::getAllResponses(const QString &input, MatchList &matches)
{
    QStringList responses;
    for (const Rule &rule : qAsConst(m_rules)) {
        const QStringList &outputs = rule.output();
        if (outputs.isEmpty() || rule.isAimlCategory())
            continue;
        const QStringList &inputs = rule.input();
        for (int j = 0; j < inputs.count(); ++j) {
            if (!equalIgnoringCase(inputs.at(j), input))
                continue;
            responses.append(randomElement(outputs));
            matches.append(qMakePair(rule.id(), j));
        }
    }
    return responses;
}

} // namespace Nlp
} // namespace Qiv
