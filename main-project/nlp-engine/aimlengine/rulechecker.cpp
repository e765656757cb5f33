/*
 * Reports, as translated findings, the inputs and replies of simple-syntax rules that cannot work
 * as written; no rule is changed. Each rule is first converted with the same RuleSyntax calls that
 * teaching relies on, which gives a context per rule: whether it converts, and its inputs in
 * matched form. Two tables drawn from all the contexts, the capturing rules and the duplicate
 * inputs, must exist before the rules are gone through one by one, since a finding on one rule may
 * name another. In that pass the input checks complete the context with the captured variable,
 * which the reply checks then read.
 */
#include "nlp-engine/aimlengine/rulechecker.h"

#include "nlp-engine/aimlengine/rulesyntax.h"
#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/aimlparser.h"
#include "nlp-engine/sanitizer.h"

#include <algorithm>
#include <iterator>

namespace Qiv {
namespace Nlp {

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text.trimmed() + QLatin1Char('"');
}

// The first input stands for the whole rule in messages. An id that is not in the list, or a rule
// without inputs, gives an empty string.
QString mainInputOf(const RuleList &rules, RuleId id)
{
    const auto rule
        = std::find_if(rules.cbegin(), rules.cend(), [id](const Rule &r) { return r.id() == id; });
    return rule == rules.cend() ? QString() : rule->input().value(0);
}

// `index` counts within the list that `part` names, the rule's inputs or its outputs. The field
// otherRule is not set here: duplicates() fills it in afterwards.
RuleFinding finding(const Rule &rule, RuleFinding::Kind kind, RuleFinding::Part part, int index,
    const QString &message, RuleFinding::Reason reason = RuleFinding::NoReason)
{
    RuleFinding result;
    result.rule = rule.id();
    result.kind = kind;
    result.reason = reason;
    result.part = part;
    result.index = index;
    result.message = message;
    return result;
}

bool isWildcardValue(const QString &value)
{
    return Aiml::AimlConstants::isWildcardWord(value);
}

} // namespace

/// What converting one rule tells, worked out once per check.
struct RuleChecker::RuleContext
{
    /// Whether the engine teaches the rule (its conversion succeeds).
    bool taught = false;
    /// The inputs as matched (see matchedForm), when taught.
    QStringList matchedInputs;
    /// The variable the rule's inputs capture; null when none does.
    QString variable;
};

// Both arguments are kept as references, so they must outlive the checker.
RuleChecker::RuleChecker(const RuleSyntax &syntax, const Sanitizer &sanitizer)
    : m_syntax(syntax), m_sanitizer(sanitizer)
{ }

RuleFindingList RuleChecker::check(const RuleList &allRules) const
{
    // AIML categories are taught as written; the rule syntax has nothing to say on them.
    RuleList rules;
    // From here on a rule is known by its position in this filtered list, not in `allRules`:
    // contexts and duplicate findings are both looked up by it.
    std::copy_if(allRules.cbegin(), allRules.cend(), std::back_inserter(rules),
        [](const Rule &rule) { return !rule.isAimlCategory(); });
    QVector<RuleContext> contexts;
    contexts.reserve(rules.size());
    for (const Rule &rule : rules)
        contexts.append(contextOf(rule));
    const CapturingRules capturing = capturingRules(rules, contexts);
    const QHash<int, RuleFindingList> duplicateInputs = duplicates(rules, contexts);

    RuleFindingList findings;
    for (int r = 0; r < rules.size(); ++r) {
        // Must come before checkOutputs: it stores the captured variable in the context, and
        // without it every variable in a reply would be reported as uncaptured.
        checkInputs(rules.at(r), contexts[r], findings);
        findings += duplicateInputs.value(r);
        checkOutputs(rules.at(r), contexts.at(r), capturing, rules, findings);
    }
    return findings;
}

// Converts the rule as a whole, so one bad input leaves all of its inputs without a matched form.
// Such a rule takes no part in duplicates() or capturingRules(), as it neither answers nor
// captures anything.
RuleChecker::RuleContext RuleChecker::contextOf(const Rule &rule) const
{
    RuleContext context;
    try {
        const QStringList converted = m_syntax.convertRule(rule).input();
        context.taught = true;
        for (const QString &input : converted)
            context.matchedInputs.append(matchedForm(input));
    } catch (const std::exception &) {
        // Not taught: checkInputs finds out which input is at fault.
    }
    return context;
}

void RuleChecker::checkInputs(
    const Rule &rule, RuleContext &context, RuleFindingList &findings) const
{
    if (rule.input().isEmpty()) {
        findings.append(finding(rule, RuleFinding::NeverMatches, RuleFinding::Input, 0,
            tr("The rule has no input, so nothing can match it."),
            RuleFinding::EmptyAfterSanitizing));
        return;
    }
    for (int i = 0; i < rule.input().size(); ++i)
        checkInput(rule, i, context, findings);
}

// May add several findings for one input, as a bad name does not end the checks. The variable
// found is kept in the context, so the inputs of a rule must be checked in order and with the same
// context.
void RuleChecker::checkInput(
    const Rule &rule, int index, RuleContext &context, RuleFindingList &findings) const
{
    const QString &text = rule.input().at(index);
    // A bad name does not make the conversion fail: "[name1]" is no variable pattern because of
    // the digit, so the brackets stay in the input as ordinary text. Only the first bad name of an
    // input is reported.
    const QStringList badNames = m_syntax.invalidVariableNames(text);
    if (!badNames.isEmpty())
        findings.append(finding(rule, RuleFinding::NeverMatches, RuleFinding::Input, index,
            tr("In the input %1, [%2] is not a variable: a variable name may only hold "
               "letters without accents and \"_\". The input only matches someone writing "
               "that word.")
                .arg(quoted(text), badNames.first()),
            RuleFinding::BadVariableName));

    QString matched;
    if (context.taught) {
        // The conversion yields one input for each input, in order, so the same index fits both
        // lists.
        matched = context.matchedInputs.at(index);
    } else {
        try {
            // Converted alone, an input can fail only by holding two variable patterns, even twice
            // the same one. With inputs "[a] x" and "[b] y" each converts here, and the clash
            // between them is found below.
            matched = matchedForm(m_syntax.convertRule(Rule(rule.id(), {text})).input().first());
        } catch (const std::exception &) {
            findings.append(finding(rule, RuleFinding::NeverMatches, RuleFinding::Input, index,
                tr("The input %1 has two variables, but an input may capture only one; the "
                   "rule is never taught.")
                    .arg(quoted(text)),
                RuleFinding::TwoVariables));
            return;
        }
    }

    // At most one variable can be left at this point. The first input that has one sets the rule's
    // variable and later ones are compared with it, case included, as the conversion does:
    // "[name]" and "[Name]" clash.
    const QStringList variables = m_syntax.variableReferences(text);
    if (!variables.isEmpty()) {
        if (context.variable.isNull())
            context.variable = variables.first();
        else if (context.variable != variables.first())
            findings.append(finding(rule, RuleFinding::NeverMatches, RuleFinding::Input, index,
                tr("The input %1 captures [%2], but another input of the rule captures [%3]; "
                   "a rule may capture only one variable, so it is never taught.")
                    .arg(quoted(text), variables.first(), context.variable),
                RuleFinding::TwoVariables));
    }

    if (matched.isEmpty())
        findings.append(finding(rule, RuleFinding::NeverMatches, RuleFinding::Input, index,
            tr("The input %1 has no letters or digits; punctuation and symbols are ignored "
               "when matching, so nothing can match it.")
                .arg(quoted(text)),
            RuleFinding::EmptyAfterSanitizing));
}

void RuleChecker::checkOutputs(const Rule &rule, const RuleContext &context,
    const CapturingRules &capturingRules, const RuleList &rules, RuleFindingList &findings) const
{
    // One reply that is not blank is enough; blank ones beside it are not reported.
    const bool hasReply = std::any_of(rule.output().cbegin(), rule.output().cend(),
        [](const QString &output) { return !output.trimmed().isEmpty(); });
    if (!hasReply) {
        findings.append(finding(rule, RuleFinding::EmptyOutputList, RuleFinding::Output, 0,
            tr("The rule has no reply: when it matches, the chatbot answers nothing.")));
        return;
    }
    for (int j = 0; j < rule.output().size(); ++j) {
        const QString &output = rule.output().at(j);
        checkCondition(rule, j, context, findings);
        for (const QString &name : m_syntax.variableReferences(output)) {
            if (name == context.variable)
                continue;
            // The rule found here is another one: a rule that converts captures no variable but
            // its own, skipped above, and one that does not convert is not in the table.
            const auto capturing = capturingRules.constFind(name);
            const QString message = capturing == capturingRules.constEnd()
                ? tr("The reply %1 uses [%2], but no rule captures it, so it is always empty.")
                      .arg(quoted(output), name)
                : tr("The reply %1 uses [%2], which no input of this rule captures; it holds "
                     "what the rule %3 captured last, or nothing.")
                      .arg(quoted(output), name, quoted(mainInputOf(rules, capturing.value())));
            findings.append(
                finding(rule, RuleFinding::UncapturedVariable, RuleFinding::Output, j, message));
        }
    }
}

// Judges which parts of a conditional reply can be said. The first checks look at the reply alone;
// the last ones also need to know what the rule's inputs capture.
void RuleChecker::checkCondition(
    const Rule &rule, int index, const RuleContext &context, RuleFindingList &findings) const
{
    const QString &output = rule.output().at(index);
    RuleSyntax::Condition condition;
    if (!m_syntax.findCondition(output, condition)) {
        // A brace without the keyword after it is plain text and gives no finding.
        if (m_syntax.looksLikeCondition(output))
            findings.append(finding(rule, RuleFinding::NeverMatches, RuleFinding::Output, index,
                tr("The reply %1 opens a condition that cannot be read, so it is sent as "
                   "written. Write it as {%2 [name] = value} text {%3} other text.")
                    .arg(quoted(output), QObject::tr("if"), QObject::tr("else")),
                RuleFinding::ConditionSyntaxError));
        return;
    }
    const auto unreachable = [&](const QString &message) {
        findings.append(
            finding(rule, RuleFinding::UnreachableBranch, RuleFinding::Output, index, message));
    };
    if (!condition.textBefore.trimmed().isEmpty())
        unreachable(tr("In the reply %1, the text before the condition is never said: the "
                       "condition takes the place of the whole reply.")
                        .arg(quoted(output)));
    // Only the form without a second branch leaves text over, since the other takes everything up
    // to the end. In "{if [a] = x} yes {else}" nothing follows the last brace, so the one-branch
    // form matches and "{else}" is left over.
    if (!condition.textAfter.trimmed().isEmpty())
        unreachable(tr("In the reply %1, the text from %2 on is never said: only the first "
                       "condition of a reply is used, and {%3} needs a text after it.")
                        .arg(quoted(output), quoted(condition.textAfter), QObject::tr("else")));
    // When every input captures the variable, it always holds the one or more words its
    // wildcard took; an input without it stores an empty value.
    const bool alwaysCaptured = !context.variable.isNull()
        && std::all_of(rule.input().cbegin(), rule.input().cend(), [&](const QString &input) {
               return m_syntax.variableReferences(input).contains(context.variable);
           });
    // Another variable, or one that some input leaves out, may be empty or hold an older value, so
    // either branch could still be said.
    if (condition.variable != context.variable || !alwaysCaptured)
        return;
    if (condition.hasOtherwise && isWildcardValue(condition.value))
        unreachable(tr("In the reply %1, [%2] always holds at least one word here, so the "
                       "text after {%3} is never said.")
                        .arg(quoted(output), condition.variable, QObject::tr("else")));
    else if (condition.value.isEmpty())
        unreachable(tr("In the reply %1, [%2] is never empty here, so the text for an empty "
                       "value is never said.")
                        .arg(quoted(output), condition.variable));
}

QHash<int, RuleFindingList> RuleChecker::duplicates(
    const RuleList &rules, const QVector<RuleContext> &contexts) const
{
    // For each matched form of an input, the rules having it and the input's position
    // in each, in list order.
    QHash<QString, QList<QPair<int, int>>> owners;
    // The forms in order of first appearance: a QHash has no fixed order, and the findings should
    // not change from one run to the next.
    QStringList forms;
    for (int r = 0; r < rules.size(); ++r) {
        const QStringList &matched = contexts.at(r).matchedInputs;
        for (int i = 0; i < matched.size(); ++i) {
            // Inputs with nothing left to match would all look alike here; checkInput reports them
            // instead.
            if (matched.at(i).isEmpty())
                continue;
            QList<QPair<int, int>> &list = owners[matched.at(i)];
            if (list.isEmpty())
                forms.append(matched.at(i));
            // Rules are visited in order, so a rule already listed is the last entry. An input
            // repeated within one rule is thus entered once and never shadows itself.
            if (list.isEmpty() || list.last().first != r)
                list.append(qMakePair(r, i));
        }
    }
    QHash<int, RuleFindingList> found;
    for (const QString &form : qAsConst(forms)) {
        const QList<QPair<int, int>> &list = owners.value(form);
        // The interpreter finds the category inserted last first: the later rule answers.
        const Rule &answering = rules.at(list.last().first);
        // Stops before the last owner, the one that answers. If rules 0, 1 and 2 share a form, 0
        // and 1 each get a finding naming 2; a form with one owner gives none.
        for (int k = 0; k + 1 < list.size(); ++k) {
            const Rule &shadowed = rules.at(list.at(k).first);
            const int index = list.at(k).second;
            RuleFinding duplicate = finding(shadowed, RuleFinding::DuplicateInput,
                RuleFinding::Input, index,
                tr("The input %1 is also an input of the rule %2, which is the one that "
                   "answers it; this rule never does.")
                    .arg(quoted(shadowed.input().at(index)), quoted(answering.input().value(0))));
            duplicate.otherRule = answering.id();
            found[list.at(k).first].append(duplicate);
        }
    }
    // A rule's duplicates in the order of its inputs.
    for (RuleFindingList &list : found) {
        // Findings arrive form by form, not input by input. If rule 0 has "b" and rules 1 and 2
        // both have "a", "b", the form of "b" is seen first, so rule 1 gets its finding for input
        // 1 before the one for input 0.
        std::stable_sort(list.begin(), list.end(),
            [](const RuleFinding &a, const RuleFinding &b) { return a.index < b.index; });
    }
    return found;
}

RuleChecker::CapturingRules RuleChecker::capturingRules(
    const RuleList &rules, const QVector<RuleContext> &contexts) const
{
    CapturingRules capturing;
    for (int r = 0; r < rules.size(); ++r) {
        if (!contexts.at(r).taught)
            continue;
        for (const QString &input : rules.at(r).input()) {
            for (const QString &name : m_syntax.variableReferences(input)) {
                // The first rule in the list that captures a name is the one that messages
                // mention.
                if (!capturing.contains(name))
                    capturing.insert(name, rules.at(r).id());
            }
        }
    }
    return capturing;
}

QString RuleChecker::matchedForm(const QString &convertedInput) const
{
    // Takes an input already converted, so that a variable counts as a wildcard and two inputs
    // differing only in the variable's name come out equal. Joining the words with single blanks
    // makes spacing irrelevant too.
    return AIMLParser::normalizedWords(m_sanitizer.sanitize(convertedInput)).join(QLatin1Char(' '));
}

} // namespace Nlp
} // namespace Qiv
