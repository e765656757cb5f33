#ifndef QIV_NLP_ENGINE_H
#define QIV_NLP_ENGINE_H

#include "nlp-engine/nlprule.h"
#include "nlp-engine/rulefinding.h"

#include <QPair>

#include <QMap>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>

namespace Qiv {
namespace Nlp {

class KnowledgeSet;

/// The rule identifier with which an engine reports an answer of its knowledge set.
constexpr RuleId KnowledgeSetRuleId = std::numeric_limits<RuleId>::max();

/// What the engine took from the input for its latest answer.
struct ResponseTrace
{
    /// The words each wildcard of the matched input took, in order.
    QStringList captures;
    /// The variables the matched rule uses, with their values after answering.
    QList<QPair<QString, QString>> variables;
    /// Which of the rule's outputs was answered; -1 when not known.
    int outputIndex = -1;
};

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

    /// getResponse in the conversation with `correspondent`, a chat address: an engine
    /// that remembers what it was told keeps one memory per correspondent, and
    /// getResponse answers in the test chat's, named by the empty address. By default
    /// the same as getResponse.
    virtual QString getResponseFor(
        const QString &input, MatchList &matches, const QString &correspondent)
    {
        Q_UNUSED(correspondent);
        return getResponse(input, matches);
    }
    /// Forgets what `correspondent` (empty: the test chat) told the engine; nothing to
    /// forget by default.
    virtual void forgetConversation(const QString &correspondent) { Q_UNUSED(correspondent); }

    /// The bot's properties (name, gender, ...), for engines that answer with them.
    virtual void setBotProperties(const QMap<QString, QString> &properties) { Q_UNUSED(properties) }
    /// AIML answered when no rule matches, for engines that can; its answers are
    /// reported as a match of KnowledgeSetRuleId. Null for none.
    virtual void setKnowledgeSet(std::shared_ptr<KnowledgeSet> knowledgeSet)
    {
        Q_UNUSED(knowledgeSet)
    }
    /// The problems of `rules` as this engine would teach them; none by default.
    virtual RuleFindingList checkRules(const RuleList &rules) const
    {
        Q_UNUSED(rules);
        return RuleFindingList();
    }
    /// How the latest answer came about; empty by default and when nothing matched.
    virtual ResponseTrace lastResponseTrace() const { return ResponseTrace(); }
    /// Up to `count` rules whose inputs share most words with `input`, most first,
    /// rules sharing no word left out; none by default.
    virtual QList<RuleId> closestRules(const QString &input, int count) const
    {
        Q_UNUSED(input);
        Q_UNUSED(count);
        return QList<RuleId>();
    }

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
