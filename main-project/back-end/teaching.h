#ifndef QIV_BE_TEACHING_H
#define QIV_BE_TEACHING_H

#include "nlp-engine/engine.h"
#include "nlp-engine/rulefinding.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace Qiv {
namespace BE {

class Rule;

/// What the engine was taught from the rule tree: the taught rules by the ids the engine
/// reports, the evasive replies, and the problems the engine finds in them.
class Teaching : public QObject
{
    Q_OBJECT

public:
    /// A problem of a taught rule (Nlp::RuleFinding), naming rules of the tree.
    struct Finding
    {
        const Rule *rule = nullptr;
        /// For a duplicate input: the rule that answers it.
        const Rule *otherRule = nullptr;
        Nlp::RuleFinding::Kind kind = Nlp::RuleFinding::NeverMatches;
        Nlp::RuleFinding::Reason reason = Nlp::RuleFinding::NoReason;
        Nlp::RuleFinding::Part part = Nlp::RuleFinding::WholeRule;
        int index = -1;
        QString message;

        Nlp::RuleFinding::Severity severity() const { return Nlp::RuleFinding::severityOf(kind); }
    };

    /// One rule as its editors show it before it is taught.
    struct Edit
    {
        const Rule *rule = nullptr;
        QStringList input;
        QStringList output;
    };

    /// Teaches `engine`, which may be null (then nothing is ever taught); the caller
    /// keeps it.
    explicit Teaching(Nlp::Engine *engine, QObject *parent = nullptr);

    /// Teaches the engine the rules below `root` (null: none), numbered in tree order.
    void teach(const Rule *root);
    /// Makes the engine forget its rules, keeping what is needed to teach the next tree
    /// only where it differs.
    void forgetEngineRules();
    /// Makes the engine and this forget every rule, as when the rule base is closed.
    void forgetAll();
    /// `rule` and its subtree have left the tree and may be destroyed later; nothing
    /// taught names them any more, so answers and findings after this name no rule for
    /// them.
    void forgetRule(const Rule *rule);

    /// The tree rule taught under `id`, or null when it has been forgotten since.
    const Rule *taughtRule(Nlp::RuleId id) const;
    /// How many rules the last teaching taught the engine.
    int taughtRuleCount() const { return int(m_taughtRules.size()); }
    /// The evasive replies of the last teaching.
    const QStringList &evasives() const { return m_evasives; }
    /// The problems of the rules as last taught, rule by rule in tree order, with the
    /// rule of `edit` (if any) as its editors show it.
    QList<Finding> checkRules(const Edit &edit) const;
    QList<Finding> checkRules() const { return checkRules(Edit()); }
    /// How many of the rules that `findings` name can never answer: an input that keeps
    /// the rule from being taught, or no input that anything can match.
    static int neverAnsweringRuleCount(const QList<Finding> &findings);

signals:
    /// The engine has been taught the tree anew; checkRules() now tells about the rules
    /// as taught.
    void rulesTaught();
    /// Teaching met the evasive replies `evasives`.
    void evasivesTaught(const QStringList &evasives);

private:
    void updateNlpRulesOf(const Rule *parent);
    void updateTaughtRule(const Rule *rule, Nlp::Rule::Kind kind);
    void forgetTaughtRules();

    Nlp::Engine *m_nlpEngine;
    // The rules taught at the last teaching, by id (they are numbered from 0), null for
    // one forgotten since; plain vectors, as they are rebuilt at every teaching.
    std::vector<const Rule *> m_taughtRules;
    // What the engine was last taught, kept to be updated where the tree changed.
    Nlp::RuleList m_nlpRules;
    QStringList m_evasives;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_TEACHING_H
