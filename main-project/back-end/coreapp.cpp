#include "back-end/coreapp.h"

#include "back-end/botknowledge.h"
#include "back-end/rulebase.h"
#include "chat-adapters/certificatepins.h"
#include "chat-adapters/chatbot.h"
#include "chat-adapters/servicechatbot.h"
#include "nlp-engine/exactmatchengine/exactmatchengine.h"

namespace Qiv {
namespace BE {

CoreApp::CoreApp(QObject *parent) : CoreApp(new Nlp::ExactMatchEngine(), parent)
{ }

CoreApp::CoreApp(Nlp::Engine *nlpEngine, QObject *parent)
    : QObject(parent)
    , m_nlpEngine(nlpEngine)
    , m_ruleBase(new RuleBase(this))
    , m_teaching(new Teaching(nlpEngine, this))
    , m_knowledge(new BotKnowledge(nlpEngine, this))
    , m_answering(std::make_unique<Answering>(nlpEngine, m_teaching, m_knowledge))
    , m_chatbot(nullptr)
    , m_currentChatbotType(FbChat)
    , m_channels(nlpEngine, &m_conversationLog)
{
    connect(m_ruleBase, &RuleBase::treeAboutToBeReplaced, m_teaching, &Teaching::forgetEngineRules);
    connect(m_ruleBase, &RuleBase::treeReplaced, this, &CoreApp::refreshNlpEngine);
    connect(m_knowledge, &BotKnowledge::botPropertiesChanged, this, &CoreApp::refreshNlpEngine);
    connect(m_knowledge, &BotKnowledge::knowledgeSetLoaded, this, &CoreApp::knowledgeSetLoaded);
    connect(m_teaching, &Teaching::rulesTaught, this, &CoreApp::rulesTaught);
    connect(m_teaching, &Teaching::evasivesTaught, &m_channels, &ChatChannels::setEvasives);
    connect(&m_channels, &ChatChannels::newConversationEntry, this, &CoreApp::newConversationEntry);
}

CoreApp::~CoreApp()
{
    // The channels' virtual users answer through the engine, so they go first.
    deleteCurrentChatbot();
    m_channels.removeAll();
    delete m_nlpEngine;
}

bool CoreApp::load(const QString &filename)
{
    if (m_ruleBase->isOpen())
        close();
    return m_ruleBase->load(filename);
}

bool CoreApp::reload()
{
    return m_ruleBase->reload();
}

bool CoreApp::save()
{
    return m_ruleBase->save();
}

void CoreApp::saveAs(const QString &filename)
{
    m_ruleBase->saveAs(filename);
}

void CoreApp::close()
{
    // The engine forgets its rules before the tree they were taken from is deleted.
    m_teaching->forgetAll();

    deleteCurrentChatbot();

    m_ruleBase->close();
}

void CoreApp::useBuiltInRules()
{
    m_ruleBase->useBuiltInRules();
}

bool CoreApp::exportAiml(const QString &filename, QStringList *skipped) const
{
    return m_ruleBase->exportAiml(filename, skipped);
}

bool CoreApp::saveRecovery()
{
    return m_ruleBase->saveRecovery();
}

bool CoreApp::hasNewerRecovery() const
{
    return m_ruleBase->hasNewerRecovery();
}

bool CoreApp::restoreRecovery()
{
    return m_ruleBase->restoreRecovery();
}

void CoreApp::discardRecovery()
{
    m_ruleBase->discardRecovery();
}

QString CoreApp::fileName() const
{
    return m_ruleBase->fileName();
}

Rule *CoreApp::rootRule() const
{
    return m_ruleBase->rootRule();
}

bool CoreApp::hasUnsavedChanges() const
{
    return m_ruleBase->hasUnsavedChanges();
}

void CoreApp::markAllAsSaved()
{
    m_ruleBase->markAllAsSaved();
}

void CoreApp::refreshNlpEngine()
{
    m_teaching->teach(m_ruleBase->rootRule());
}

void CoreApp::forgetRule(const Rule *rule)
{
    m_teaching->forgetRule(rule);
}

int CoreApp::taughtRuleCount() const
{
    return m_teaching->taughtRuleCount();
}

QString CoreApp::getResponse(const QString &input, MatchList &matches)
{
    return m_answering->getResponse(input, matches);
}

QString CoreApp::getResponse(const QString &input, MatchList &matches, Explanation &explanation)
{
    return m_answering->getResponse(input, matches, explanation);
}

void CoreApp::forgetTestConversation()
{
    m_answering->forgetTestConversation();
}

QList<CoreApp::Finding> CoreApp::checkRules()
{
    return m_teaching->checkRules();
}

void CoreApp::setBotProperties(const QMap<QString, QString> &properties)
{
    m_knowledge->setBotProperties(properties);
}

const QMap<QString, QString> &CoreApp::botProperties() const
{
    return m_knowledge->botProperties();
}

void CoreApp::loadKnowledgeSet(const QStringList &paths)
{
    m_knowledge->loadKnowledgeSet(paths);
}

bool CoreApp::isLoadingKnowledgeSet() const
{
    return m_knowledge->isLoadingKnowledgeSet();
}

std::shared_ptr<Nlp::KnowledgeSet> CoreApp::knowledgeSet() const
{
    return m_knowledge->knowledgeSet();
}

void CoreApp::connectToChat(
    ChatType type, const QString &user, const QString &passwd, const QString &server)
{
    if (m_chatbot && m_currentChatbotType != type)
        deleteCurrentChatbot();
    if (!m_chatbot)
        setupChatbot(type);
    if (!m_chatbot)
        return;

    if (type == XmppChat)
        m_chatbot->connectToAccount(user, passwd, server);
    else
        static_cast<CA::ServiceChatbot *>(m_chatbot)->connectToServer(user, passwd);
}

CA::Chatbot::State CoreApp::chatState() const
{
    return m_chatbot ? m_chatbot->state() : CA::Chatbot::Disconnected;
}

CA::Chatbot::Error CoreApp::chatError() const
{
    return m_chatbot ? m_chatbot->lastError() : CA::Chatbot::Error();
}

CA::RefusedCertificate CoreApp::refusedCertificate() const
{
    return m_chatbot ? m_chatbot->refusedCertificate() : CA::RefusedCertificate();
}

void CoreApp::trustRefusedCertificate()
{
    const CA::RefusedCertificate refused = refusedCertificate();
    if (!refused.isNull())
        CA::CertificatePins::pin(
            refused.domain, CA::CertificatePins::fingerprintOf(refused.certificate));
}

void CoreApp::disconnectFromChat()
{
    if (m_chatbot)
        m_chatbot->disconnectFromServer();
}

const Conversation &CoreApp::chatConversations()
{
    if (!m_chatbot)
        setupChatbot(FbChat);
    return m_channels.conversationsOf(m_chatbot);
}

void CoreApp::setupChatbot(ChatType type)
{
    std::unique_ptr<CA::XmppChatbot> chatbot;
    switch (type) {
    case FbChat:
        chatbot = std::make_unique<CA::FbChatbot>();
        break;
    case GTalkChat:
        chatbot = std::make_unique<CA::GTalkChatbot>();
        break;
    case XmppChat:
        chatbot = std::make_unique<CA::XmppChatbot>();
        break;
    default:
        return;
    }
    m_currentChatbotType = type;
    m_chatbot = chatbot.get();
    connectChatbotSignals();
    m_channels.add(std::move(chatbot));
}

// The account's channel ends before it goes: every connected() is followed by a
// disconnected(), heard here.
void CoreApp::deleteCurrentChatbot()
{
    CA::XmppChatbot *chatbot = m_chatbot;
    m_chatbot = nullptr;
    if (chatbot)
        m_channels.remove(chatbot);
}

void CoreApp::connectChatbotSignals()
{
    connect(m_chatbot, &CA::Chatbot::stateChanged, this, &CoreApp::chatStateChanged);
    connect(m_chatbot, &CA::Chatbot::connected, this, &CoreApp::connected);
    connect(m_chatbot, &CA::Chatbot::disconnected, this, &CoreApp::disconnected);
    connect(m_chatbot, &CA::Chatbot::reconnecting, this, &CoreApp::reconnecting);
    connect(m_chatbot, &CA::Chatbot::error, this, &CoreApp::connectionError);
}

} // namespace BE
} // namespace Qiv
