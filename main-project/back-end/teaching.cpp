/*
 * Flattens the rule tree into the numbered list that the engine is taught, and turns the ids in
 * the engine's findings back into tree rules. teach() empties m_taughtRules, walks the tree to
 * refill it in step with m_nlpRules, and hands the latter to the engine. A rule's id is its index
 * in both lists, so a rule that leaves the tree has its slot set to null, not removed, which would
 * shift the ids after it.
 */
#include "back-end/teaching.h"

#include "back-end/rule/rule.h"
#include "back-end/rule/ruletraversal.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace Qiv {
namespace BE {

Teaching::Teaching(Nlp::Engine *engine, QObject *parent) : QObject(parent), m_nlpEngine(engine)
{ }

void Teaching::teach(const Rule *root)
{
    forgetTaughtRules();
    if (!m_nlpEngine)
        return;

    if (root)
        updateNlpRulesOf(root);
    // The walk only overwrites or appends, so a tree that shrank leaves old entries at the end:
    // with 5 entries kept and 3 rules taught, the last 2 go.
    while (m_nlpRules.size() > int(m_taughtRules.size()))
        m_nlpRules.removeLast();
    m_nlpEngine->setRules(m_nlpRules);
    emit rulesTaught();
}

void Teaching::forgetEngineRules()
{
    if (m_nlpEngine)
        m_nlpEngine->setRules(Nlp::RuleList());
}

void Teaching::forgetAll()
{
    m_nlpRules.clear();
    if (m_nlpEngine)
        m_nlpEngine->setRules(m_nlpRules);
    forgetTaughtRules();
}

void Teaching::forgetRule(const Rule *rule)
{
    // Gathered as a set first, so that one pass over the taught rules clears the whole subtree.
    // The rules must still exist at this point, as the walk reads their children.
    QSet<const Rule *> subtree;
    findInPreOrder(rule, [&subtree](const Rule *below) {
        subtree.insert(below);
        return false;
    });
    for (const Rule *&taught : m_taughtRules) {
        if (subtree.contains(taught))
            taught = nullptr;
    }
}

const Rule *Teaching::taughtRule(Nlp::RuleId id) const
{
    return id < m_taughtRules.size() ? m_taughtRules[id] : nullptr;
}

QList<Teaching::Finding> Teaching::checkRules(const Edit &edit) const
{
    QList<Finding> findings;
    if (!m_nlpEngine)
        return findings;
    Nlp::RuleList rules = m_nlpEngine->rules();
    if (edit.rule) {
        const auto taught = std::find(m_taughtRules.cbegin(), m_taughtRules.cend(), edit.rule);
        const int id = int(taught - m_taughtRules.cbegin());
        // The engine can hold fewer rules than m_taughtRules, as after forgetEngineRules(), hence
        // the check of the size. The edited rule keeps its id and kind, so that its findings still
        // lead back to it.
        if (taught != m_taughtRules.cend() && id < rules.size())
            rules[id] = Nlp::Rule(rules.at(id).id(), edit.input, edit.output, rules.at(id).kind());
    }
    for (const Nlp::RuleFinding &found : m_nlpEngine->checkRules(rules)) {
        Finding finding;
        finding.rule = taughtRule(found.rule);
        if (!finding.rule)
            continue;
        if (found.kind == Nlp::RuleFinding::DuplicateInput)
            finding.otherRule = taughtRule(found.otherRule);
        finding.kind = found.kind;
        finding.reason = found.reason;
        finding.part = found.part;
        finding.index = found.index;
        finding.message = found.message;
        findings.append(finding);
    }
    return findings;
}

int Teaching::neverAnsweringRuleCount(const QList<Finding> &findings)
{
    // For each rule, the inputs found never to match.
    QHash<const Rule *, QSet<int>> deadInputs;
    QSet<const Rule *> untaught;
    for (const Finding &finding : findings) {
        if (finding.kind != Nlp::RuleFinding::NeverMatches
            || finding.part != Nlp::RuleFinding::Input)
            continue;
        if (finding.reason == Nlp::RuleFinding::TwoVariables)
            untaught.insert(finding.rule);
        else if (finding.reason == Nlp::RuleFinding::EmptyAfterSanitizing)
            deadInputs[finding.rule].insert(finding.index);
    }
    for (auto it = deadInputs.cbegin(); it != deadInputs.cend(); ++it) {
        // Counts distinct input indexes: a rule with 2 inputs is counted once both are dead, not
        // at 1. The minimum of 1 applies to a rule without inputs.
        if (it.value().size() >= qMax(1, int(it.key()->input().size())))
            untaught.insert(it.key());
    }
    return untaught.size();
}

/// Brings m_nlpRules up to the rules below `parent`, numbered in tree order. Entries
/// that still hold the same texts are left alone: the lists are shared with the tree,
/// so the comparison costs next to nothing, and an engine that teaches only what
/// changed finds the rest untouched.
void Teaching::updateNlpRulesOf(const Rule *parent)
{
    for (const Rule *child : parent->children()) {
        switch (child->type()) {
        case Rule::OrdinaryRule:
            updateTaughtRule(child, Nlp::Rule::OrdinaryRule);
            break;
        case Rule::AimlCategoryRule:
            updateTaughtRule(child, Nlp::Rule::AimlCategoryRule);
            break;
        case Rule::EvasivesRule:
            // With several evasives rules the last one in tree order stays in m_evasives, though
            // the signal goes out for each, before the engine gets its rules.
            m_evasives = child->output();
            emit evasivesTaught(m_evasives);
            break;
        case Rule::ContainerRule:
            updateNlpRulesOf(child);
            break;
        }
    }
}

void Teaching::updateTaughtRule(const Rule *rule, Nlp::Rule::Kind kind)
{
    // The next id is never beyond the end of m_nlpRules: it names either an entry to compare or
    // the place to append. If the second of three rules was removed, id 0 is left alone and id 1,
    // now the former third rule, is overwritten.
    const auto id = Nlp::RuleId(m_taughtRules.size());
    const Nlp::Rule nlpRule(id, rule->input(), rule->output(), kind);
    if (int(id) == m_nlpRules.size())
        m_nlpRules.append(nlpRule);
    else if (m_nlpRules.at(int(id)).input() != rule->input()
        || m_nlpRules.at(int(id)).output() != rule->output()
        || m_nlpRules.at(int(id)).kind() != kind)
        m_nlpRules[int(id)] = nlpRule;
    m_taughtRules.push_back(rule);
}

void Teaching::forgetTaughtRules()
{
    m_taughtRules.clear();
    m_evasives.clear();
}

} // namespace BE
} // namespace Qiv
