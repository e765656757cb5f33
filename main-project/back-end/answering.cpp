#include "back-end/answering.h"

#include "back-end/botknowledge.h"
#include "back-end/teaching.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/engine.h"
#include "nlp-engine/randomint.h"

#include <QCoreApplication>

namespace Qiv {
namespace BE {

namespace {

const char *const NoEngineResponse = "ERROR: NLP Engine Not implemented";
const char *const NotUnderstoodResponse
    = QT_TRANSLATE_NOOP("QObject", "Sorry, I don't understand that");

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
    matches.clear();
    if (!m_nlpEngine)
        return QString::fromLatin1(NoEngineResponse);

    Nlp::MatchList nlpMatches;
    const QString response = m_nlpEngine->getResponse(input, nlpMatches);
    if (!nlpMatches.isEmpty() && nlpMatches.first().first == Nlp::KnowledgeSetRuleId) {
        if (explanation && m_knowledge->knowledgeSet())
            explanation->knowledgePattern = m_knowledge->knowledgeSet()->lastPattern();
        return response;
    }
    if (nlpMatches.isEmpty())
        return evasiveReply(input, explanation);

    const QPair<Nlp::RuleId, int> &match = nlpMatches.first();
    matches.append(qMakePair(m_teaching->taughtRule(match.first), match.second));
    if (explanation) {
        explanation->rule = matches.first().first;
        explanation->inputIndex = match.second;
        explainMatch(*explanation);
    }
    return response;
}

QString Answering::evasiveReply(const QString &input, Explanation *explanation)
{
    const QStringList &evasives = m_teaching->evasives();
    if (evasives.isEmpty())
        return QCoreApplication::translate("QObject", NotUnderstoodResponse);
    const int chosen = randomInt(0, evasives.count() - 1);
    if (explanation) {
        explanation->replyIndex = chosen;
        for (Nlp::RuleId id : m_nlpEngine->closestRules(input, ClosestRuleCount)) {
            if (const Rule *rule = m_teaching->taughtRule(id))
                explanation->closestRules.append(rule);
        }
    }
    return evasives.at(chosen);
}

void Answering::explainMatch(Explanation &explanation)
{
    const Nlp::ResponseTrace trace = m_nlpEngine->lastResponseTrace();
    explanation.captures = trace.captures;
    explanation.variables = trace.variables;
    explanation.replyIndex = trace.outputIndex;
}

} // namespace BE
} // namespace Qiv
