#ifndef QIV_NLP_ENGINE_H
#define QIV_NLP_ENGINE_H

#include "nlp-engine/nlprule.h"

#include <QString>
#include <QStringList>

namespace Qiv {
namespace Nlp {

/// Answers one line of user text from a flat list of rules and reports which rule
/// and which of its input strings matched.
class Engine
{
public:
    virtual const RuleList &rules() const = 0;
    virtual RuleList &rules() = 0;
    /// Replaces the rule set; engines that compile rules do it here.
    virtual void setRules(const RuleList &rules) = 0;
    /// The single best answer; on return `matches` holds the one match that produced
    /// it, or nothing (then the answer is empty).
    virtual QString getResponse(const QString &input, MatchList &matches) = 0;
    /// Every answer the engine can give; answer k was produced by the pair appended
    /// k-th to `matches`.
    virtual QStringList getAllResponses(const QString &input, MatchList &matches) = 0;

    // Last on purpose: in the virtual table the destructor follows the operations.
    virtual ~Engine() = default;

protected:
    /// getResponse for an engine whose answers come best first: the first answer of
    /// getAllResponses, with its match.
    QString firstOfAllResponses(const QString &input, MatchList &matches)
    {
        matches.clear();
        MatchList localMatches;
        // Virtual on purpose: a derived engine answers with its own matching.
        const QStringList responses = getAllResponses(input, localMatches);
        if (localMatches.isEmpty())
            return QString();
        Q_ASSERT_X(!responses.empty(), "Engine::getResponse", "!responses.empty()");
        matches.append(localMatches.first());
        return responses.isEmpty() ? QString() : responses.first();
    }
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_ENGINE_H
