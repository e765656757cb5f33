#ifndef QIV_NLP_EXACTMATCHENGINE_H
#define QIV_NLP_EXACTMATCHENGINE_H

#include "nlp-engine/engine.h"

#include <QHash>
#include <QVector>

namespace Qiv {
namespace Nlp {

/// The simplest engine: an input matches a rule's input string when the two are equal
/// ignoring letter case; nothing else is normalised and `*` is an ordinary character.
class ExactMatchEngine : public Engine
{
public:
    ExactMatchEngine();

    const RuleList &rules() const override { return m_rules; }
    /// The list may be changed through the reference; the next answer sees the change.
    RuleList &rules() override;
    void setRules(const RuleList &rules) override;
    /// The answer of the earliest matching input string of the earliest matching rule.
    QString getResponse(const QString &input, MatchList &matches) override;
    /// One answer per matching input string, each with its own random output; the
    /// pairs are appended to `matches`, which is not cleared first.
    QStringList getAllResponses(const QString &input, MatchList &matches) override;

private:
    /// (position of the rule in m_rules, index of the input string)
    typedef QPair<int, int> InputPosition;

    void indexInputs();

    RuleList m_rules;
    // The input strings of the rules with outputs, by their case-folded text, each
    // list in rule order and input order. Built on the first answer after a change:
    // a scan compared every input string of every rule for every answer, 7 ms per
    // answer at 10,000 rules.
    QHash<QString, QVector<InputPosition>> m_inputsByFoldedText;
    bool m_indexed = false;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_EXACTMATCHENGINE_H
