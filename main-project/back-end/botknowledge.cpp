#include "back-end/botknowledge.h"

#include "back-end/knowledgesetloader.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/engine.h"

namespace Qiv {
namespace BE {

BotKnowledge::BotKnowledge(Nlp::Engine *engine, QObject *parent)
    : QObject(parent), m_nlpEngine(engine), m_knowledgeSetLoader(new KnowledgeSetLoader(this))
{
    connect(
        m_knowledgeSetLoader, &KnowledgeSetLoader::loaded, this, &BotKnowledge::setKnowledgeSet);
}

void BotKnowledge::setBotProperties(const QMap<QString, QString> &properties)
{
    m_botProperties = properties;
    if (m_knowledgeSet)
        m_knowledgeSet->setBotProperties(properties);
    if (!m_nlpEngine)
        return;
    m_nlpEngine->setBotProperties(properties);
    emit botPropertiesChanged();
}

void BotKnowledge::loadKnowledgeSet(const QStringList &paths)
{
    m_knowledgeSetLoader->load(paths, m_botProperties);
}

bool BotKnowledge::isLoadingKnowledgeSet() const
{
    return m_knowledgeSetLoader->isLoading();
}

void BotKnowledge::setAnswersCatchAll(bool answers)
{
    m_answersCatchAll = answers;
    if (m_knowledgeSet)
        m_knowledgeSet->setAnswersCatchAll(answers);
}

void BotKnowledge::setKnowledgeSet(std::shared_ptr<Nlp::KnowledgeSet> knowledgeSet)
{
    m_knowledgeSet = std::move(knowledgeSet);
    if (m_knowledgeSet)
        m_knowledgeSet->setAnswersCatchAll(m_answersCatchAll);
    if (m_nlpEngine)
        m_nlpEngine->setKnowledgeSet(m_knowledgeSet);
    emit knowledgeSetLoaded();
}

} // namespace BE
} // namespace Qiv
