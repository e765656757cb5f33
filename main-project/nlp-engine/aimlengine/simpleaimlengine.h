#ifndef QIV_NLP_SIMPLEAIMLENGINE_H
#define QIV_NLP_SIMPLEAIMLENGINE_H

#include "nlp-engine/aimlengine/aimlengine.h"
#include "nlp-engine/aimlengine/rulesyntax.h"

namespace Qiv {
namespace Nlp {

/// Teaches rules written in the simple rule syntax (RuleSyntax): the rules are converted
/// into AIML patterns and templates and taught to AimlEngine.
class SimpleAimlEngine : public AimlEngine
{
public:
    using InvalidSyntaxException = RuleSyntax::InvalidSyntaxException;

    SimpleAimlEngine();
    /// Takes ownership of `sanitizer`.
    explicit SimpleAimlEngine(Sanitizer *sanitizer);

    /// The rules as given to setRules(), unconverted. AimlEngine::rules() holds the
    /// converted ones.
    const RuleList &rules() const override;
    RuleList &rules() override;
    /// Converts and teaches every rule; a rule that cannot be converted is left out.
    void setRules(const RuleList &rules) override;
    /// What RuleChecker finds in `rules`, with this engine's sanitizer.
    RuleFindingList checkRules(const RuleList &rules) const override;
    /// The base's trace, with the values of the variables the matched rule uses.
    ResponseTrace lastResponseTrace() const override;

    const RuleSyntax &syntax() const { return m_syntax; }
    /// The rule with its inputs as AIML patterns and its outputs as AIML templates;
    /// same id, same number of inputs in the same order. Throws InvalidSyntaxException.
    Rule convertRule(const Rule &rule) const { return m_syntax.convertRule(rule); }

protected:
    /// The converted rule; false when it cannot be converted.
    bool taughtForm(const Rule &rule, Rule &taught) const override;
    QStringList plainTextOutput(const Rule &rule) const override;

private:
    RuleSyntax m_syntax;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_SIMPLEAIMLENGINE_H
