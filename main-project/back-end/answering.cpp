/*
 * Answers the test chat through Reply::to() and, if asked, records how the answer came about. Both
 * getResponse() overloads end in answer(), which branches on the source of the reply; a null
 * explanation skips the extra work. The test chat is the conversation with the null name, the one
 * forgetTestConversation() clears.
 */
#include "back-end/answering.h"

#include "back-end/botknowledge.h"
#include "back-end/reply.h"
#include "back-end/teaching.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/engine.h"

namespace Qiv {
namespace BE {

namespace {

const char *const NoEngineResponse = "ERROR: NLP Engine Not implemented";

} // namespace

Answering::Answering(Nlp::Engine *engine, const Teaching *teaching, const BotKnowledge *knowledge)
    : m_nlpEngine(engine), m_teaching(teaching), m_knowledge(knowledge)
{ }

QString Answering::getResponse(const QString &input, MatchList &matches)
{
    return answer(input, matches, nullptr);
}

QString Answering::getResponse(const QString &input, MatchList &matches, Explanation &explanation)
{
    // answer() fills only the fields that fit the kind of reply, so those of an earlier question
    // must be reset first.
    explanation = Explanation();
    return answer(input, matches, &explanation);
}

void Answering::forgetTestConversation()
{
    if (m_nlpEngine)
        m_nlpEngine->forgetConversation(QString());
}

QString Answering::answer(const QString &input, MatchList &matches, Explanation *explanation)
{
    // Cleared before the engine is checked, so the caller gets no old matches with the error text
    // either.
    matches.clear();
    if (!m_nlpEngine)
        return QString::fromLatin1(NoEngineResponse);

    const Reply reply = Reply::to(*m_nlpEngine, input, QString(), m_teaching->evasives());
    switch (reply.source) {
    case Reply::KnowledgeSetReply:
        if (explanation && m_knowledge->knowledgeSet())
            explanation->knowledgePattern = m_knowledge->knowledgeSet()->lastPattern();
        break;
    case Reply::RuleReply:
        matches.append(qMakePair(m_teaching->taughtRule(reply.ruleId), reply.inputIndex));
        if (explanation) {
            explanation->rule = matches.first().first;
            explanation->inputIndex = reply.inputIndex;
            explainMatch(*explanation);
        }
        break;
    case Reply::EvasiveReply:
        if (explanation)
            explainEvasive(input, reply.evasiveIndex, *explanation);
        break;
    }
    return reply.text;
}

void Answering::explainEvasive(const QString &input, int chosen, Explanation &explanation)
{
    // A negative index means no evasive reply was picked; replyIndex stays -1 and closestRules
    // empty.
    if (chosen < 0)
        return;
    explanation.replyIndex = chosen;
    explanation.closestRules = closestRules(input, ClosestRuleCount);
}

QList<const Rule *> Answering::closestRules(const QString &input, int count) const
{
    QList<const Rule *> rules;
    if (!m_nlpEngine)
        return rules;
    for (Nlp::RuleId id : m_nlpEngine->closestRules(input, count)) {
        // Ids without a taught rule are skipped, so the list can be shorter than `count`.
        if (const Rule *rule = m_teaching->taughtRule(id))
            rules.append(rule);
    }
    return rules;
}

// Reads the engine's last trace, so it must run after the reply and before the engine is asked
// anything else.
void Answering::explainMatch(Explanation &explanation)
{
    const Nlp::ResponseTrace trace = m_nlpEngine->lastResponseTrace();
    explanation.captures = trace.captures;
    explanation.variables = trace.variables;
    explanation.replyIndex = trace.outputIndex;
}

} // namespace BE
} // namespace Qiv
