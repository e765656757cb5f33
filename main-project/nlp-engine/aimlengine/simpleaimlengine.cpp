/*
 * Keeps rules in the simple syntax as the user wrote them and hands AimlEngine their AIML form to
 * match against. setRules() passes the rules on for teaching, and taughtForm() supplies the
 * converted form of a single rule. The trace and the plain-text output start from the matched or
 * requested rule's id and look up the rule as given, because variable names in brackets are read
 * from that form.
 */
#include "nlp-engine/aimlengine/simpleaimlengine.h"

#include "nlp-engine/aimlengine/rulechecker.h"

#include <algorithm>

namespace Qiv {
namespace Nlp {

SimpleAimlEngine::SimpleAimlEngine() = default;

SimpleAimlEngine::SimpleAimlEngine(Sanitizer *sanitizer) : AimlEngine(sanitizer)
{ }

const RuleList &SimpleAimlEngine::rules() const
{
    return givenRules();
}

RuleList &SimpleAimlEngine::rules()
{
    return givenRules();
}

void SimpleAimlEngine::setRules(const RuleList &rules)
{
    teach(rules);
}

// `taught` is assigned after the conversion has succeeded, so a rule that throws leaves the
// caller's object as it was.
bool SimpleAimlEngine::taughtForm(const Rule &rule, Rule &taught) const
{
    try {
        taught = convertRule(rule);
        return true;
    } catch (const std::exception &) {
        // A rule that cannot be converted is not taught; the others still are.
        return false;
    }
}

RuleFindingList SimpleAimlEngine::checkRules(const RuleList &rules) const
{
    return RuleChecker(m_syntax, sanitizer()).check(rules);
}

ResponseTrace SimpleAimlEngine::lastResponseTrace() const
{
    ResponseTrace trace = AimlEngine::lastResponseTrace();
    QPair<RuleId, int> match;
    // Without a match, or when the matched id is no longer among the given rules, the base's trace
    // goes back with no variables added.
    if (!lastMatch(match))
        return trace;
    const RuleList &given = givenRules();
    const auto source = std::find_if(given.cbegin(), given.cend(),
        [&match](const Rule &r) { return r.id() == match.first; });
    if (source == given.cend())
        return trace;
    QStringList names;
    for (const QString &text : source->input() + source->output()) {
        for (const QString &name : m_syntax.variableReferences(text)) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    for (const QString &name : qAsConst(names))
        trace.variables.append(qMakePair(name, interpreterVariable(name)));
    return trace;
}

QStringList SimpleAimlEngine::plainTextOutput(const Rule &rule) const
{
    const RuleList &given = givenRules();
    const auto source = std::find_if(
        given.cbegin(), given.cend(), [&rule](const Rule &r) { return r.id() == rule.id(); });
    if (source == given.cend())
        return AimlEngine::plainTextOutput(rule);
    // Escaping leaves brackets and braces alone, so the escaped rule converts as before and
    // only the user's own texts lose their markup.
    try {
        return convertRule(
            Rule(source->id(), source->input(), escapedAsPlainText(source->output())))
            .output();
    } catch (const std::exception &) {
        return AimlEngine::plainTextOutput(rule);
    }
}

} // namespace Nlp
} // namespace Qiv
