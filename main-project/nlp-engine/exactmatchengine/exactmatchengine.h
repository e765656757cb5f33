#ifndef QIV_NLP_EXACTMATCHENGINE_H
#define QIV_NLP_EXACTMATCHENGINE_H

#include "nlp-engine/engine.h"

namespace Qiv {
namespace Nlp {

/// The simplest engine: an input matches a rule's input string when the two are equal
/// ignoring letter case; nothing else is normalised and `*` is an ordinary character.
class ExactMatchEngine : public Engine
{
public:
    ExactMatchEngine();

    const RuleList &rules() const override { return m_rules; }
    RuleList &rules() override { return m_rules; }
    void setRules(const RuleList &rules) override;
    /// The answer of the earliest matching input string of the earliest matching rule.
    QString getResponse(const QString &input, MatchList &matches) override;
    /// One answer per matching input string, each with its own random output; the
    /// pairs are appended to `matches`, which is not cleared first.
    QStringList getAllResponses(const QString &input, MatchList &matches) override;

private:
    RuleList m_rules;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_EXACTMATCHENGINE_H
