/*
 * Keeps the bot's properties and its current knowledge set, and passes both to the engine when
 * there is one. Loading runs through the loader, whose loaded() signal ends in setKnowledgeSet(),
 * where the new set replaces the old one. The properties and the catch-all choice are also stored
 * here, so that a set arriving later gets the same values as the present one. propertyUses()
 * counts who reads each property, and checkProperties() turns the uses of blank ones into
 * findings.
 */
#include "back-end/botknowledge.h"

#include "back-end/knowledgesetloader.h"
#include "back-end/rule/rule.h"
#include "back-end/rule/ruletraversal.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/engine.h"

#include <QRegularExpression>
#include <QSet>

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
    // The present set was loaded with the earlier properties, so it is told directly; later sets
    // get them through loadKnowledgeSet().
    if (m_knowledgeSet)
        m_knowledgeSet->setBotProperties(properties);
    // Without an engine nothing has to be taught again, so the signal is left out too.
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

namespace {

/// The names of the bot properties that `texts` read, each once.
QSet<QString> propertiesReadBy(const QStringList &texts)
{
    // The \1 asks for the same quote that opened the value: <bot name="age"/> gives age in the
    // second capture.
    static const QRegularExpression botElement(
        QStringLiteral("<bot\\s+name\\s*=\\s*([\"'])(.*?)\\1"));
    QSet<QString> names;
    for (const QString &text : texts) {
        // A plain search spares most texts the costlier pattern.
        if (!text.contains(QLatin1String("<bot")))
            continue;
        for (auto it = botElement.globalMatch(text); it.hasNext();)
            names.insert(it.next().captured(2));
    }
    // An element with name="" matches with an empty capture, which names no property.
    names.remove(QString());
    return names;
}

} // namespace

QMap<QString, BotKnowledge::PropertyUse> BotKnowledge::propertyUses(const Rule *root) const
{
    QMap<QString, PropertyUse> uses;
    findInPreOrder(root, [&uses](const Rule *rule) {
        if (rule->type() == Rule::OrdinaryRule || rule->type() == Rule::AimlCategoryRule) {
            // The names come as a set, so a rule that reads one property in its input and in two
            // outputs adds 1, not 3.
            for (const QString &name : propertiesReadBy(rule->input() + rule->output()))
                ++uses[name].rules;
        }
        return false;
    });
    if (m_knowledgeSet) {
        const QMap<QString, int> &inSet = m_knowledgeSet->botPropertyUses();
        // A property read only by the knowledge set gets its entry here, with rules left at 0.
        for (auto it = inSet.constBegin(); it != inSet.constEnd(); ++it)
            uses[it.key()].knowledgeSet = it.value();
    }
    return uses;
}

QList<Teaching::Finding> BotKnowledge::checkProperties(const Rule *root) const
{
    QList<Teaching::Finding> findings;
    const QMap<QString, PropertyUse> uses = propertyUses(root);
    for (auto it = uses.constBegin(); it != uses.constEnd(); ++it) {
        // value() gives an empty text for a property that was never set, so that one is reported
        // like one holding only spaces.
        if (!m_botProperties.value(it.key()).trimmed().isEmpty())
            continue;
        Teaching::Finding finding;
        finding.kind = Nlp::RuleFinding::EmptyBotProperty;
        finding.message = tr("The bot property '%1' is empty, and %2 rules and %3 patterns of "
                             "the knowledge set show it as a blank: give it a value in "
                             "Knowledge > Bot properties.")
                              .arg(it.key())
                              .arg(it.value().rules)
                              .arg(it.value().knowledgeSet);
        findings.append(finding);
    }
    return findings;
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
    // Set before the engine receives the set, so that it never answers with another catch-all
    // choice.
    if (m_knowledgeSet)
        m_knowledgeSet->setAnswersCatchAll(m_answersCatchAll);
    if (m_nlpEngine)
        m_nlpEngine->setKnowledgeSet(m_knowledgeSet);
    emit knowledgeSetLoaded();
}

} // namespace BE
} // namespace Qiv
