/*
 * Builds the back end's parts around one language engine and passes calls on to them. The
 * constructor wires the signals: when the rule base replaces its tree, the teaching first drops
 * the engine's old rules, then refreshNlpEngine() names and teaches the new ones; changed bot
 * properties lead to the same teaching. Since the teaching, the answering, the knowledge and the
 * chat channels share that engine, the order in which they are made and taken down matters: rules
 * are forgotten before their tree goes, and channels are removed before the engine is deleted.
 */
#include "back-end/coreapp.h"

#include "back-end/botknowledge.h"
#include "back-end/rule/ruleids.h"
#include "back-end/rulebase.h"
#include "nlp-engine/exactmatchengine/exactmatchengine.h"

namespace Qiv {
namespace BE {

CoreApp::CoreApp(QObject *parent) : CoreApp(new Nlp::ExactMatchEngine(), parent)
{ }

// Members are made in the order the class declares them, so the teaching and the knowledge exist
// when the answering receives them, and the log exists when the channels take its address.
CoreApp::CoreApp(Nlp::Engine *nlpEngine, QObject *parent)
    : QObject(parent)
    , m_nlpEngine(nlpEngine)
    , m_ruleBase(new RuleBase(this))
    , m_teaching(new Teaching(nlpEngine, this))
    , m_knowledge(new BotKnowledge(nlpEngine, this))
    , m_answering(std::make_unique<Answering>(nlpEngine, m_teaching, m_knowledge))
    , m_channels(nlpEngine, &m_conversationLog)
    , m_account(std::make_unique<ChatAccount>(&m_channels))
{
    // Covers the ways a tree is replaced without close(), such as reload(): the engine lets go of
    // the old rules while their tree still exists.
    connect(m_ruleBase, &RuleBase::treeAboutToBeReplaced, m_teaching, &Teaching::forgetEngineRules);
    connect(m_ruleBase, &RuleBase::treeReplaced, this, &CoreApp::refreshNlpEngine);
    connect(m_knowledge, &BotKnowledge::botPropertiesChanged, this, &CoreApp::refreshNlpEngine);
    connect(m_knowledge, &BotKnowledge::knowledgeSetLoaded, this, &CoreApp::knowledgeSetLoaded);
    connect(m_teaching, &Teaching::rulesTaught, this, &CoreApp::rulesTaught);
    connect(m_teaching, &Teaching::evasivesTaught, &m_channels, &ChatChannels::setEvasives);
    m_channels.setTeaching(m_teaching);
    connect(&m_channels, &ChatChannels::newConversationEntry, this, &CoreApp::newConversationEntry);
    relayAccountSignals();
}

// The rule base, the teaching and the knowledge are child objects, deleted by QObject's destructor
// after this body. The engine is gone by then, so their destructors must not use it.
CoreApp::~CoreApp()
{
    // The channels' virtual users answer through the engine, so they go first.
    m_account->removeChannel();
    m_channels.removeAll();
    delete m_nlpEngine;
}

bool CoreApp::load(const QString &filename)
{
    if (m_ruleBase->isOpen())
        close();
    // The new tree is taught inside this call, through treeReplaced. An unreadable block list is
    // only warned about below and does not change the result.
    const bool loaded = m_ruleBase->load(filename);
    // Read after the rules, beside them: the list is kept with the bot it belongs to.
    QString error;
    if (!m_channels.blocked().read(blockedFileName(), &error))
        qWarning("%s", qUtf8Printable(error));
    return loaded;
}

// Works on a copy and puts it in use once it is on disk, so after a failed write the list in use
// still matches the file. Unblocking someone who is not listed is no error. `error` must not be
// null.
bool CoreApp::setBlocked(const QString &correspondent, bool blocked, QString *error)
{
    BlockedCorrespondents changed = m_channels.blocked();
    if (blocked && !changed.block(correspondent)) {
        *error = tr("%1 cannot be blocked.").arg(correspondent);
        return false;
    }
    if (!blocked)
        changed.unblock(correspondent);
    if (!changed.write(blockedFileName(), error))
        return false;
    // Assigned into the channels' own list, so whoever holds a pointer to that list sees the
    // change at the next message.
    m_channels.blocked() = changed;
    return true;
}

// Worked out anew at each call, so the list follows the rule base to whatever file name it has
// now.
QString CoreApp::blockedFileName() const
{
    return BlockedCorrespondents::beside(m_ruleBase->fileName());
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

    // Unlike the destructor, this removes the account's channel alone; the other channels stay in
    // place for the next rules.
    m_account->removeChannel();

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

// Runs after a tree was replaced or bot properties changed, and may be called directly after the
// tree was edited.
void CoreApp::refreshNlpEngine()
{
    // Rules added since the last teaching are named before they can answer anyone.
    RuleIds::assignMissing(m_ruleBase->rootRule());
    m_teaching->teach(m_ruleBase->rootRule());
}

// Virtual users look up the answering rule in the teaching and read its id, so a rule should be
// forgotten here before it is deleted.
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

// The runner is made for this one call and works on the shared engine with the rules taught last;
// edits to the tree count after refreshNlpEngine().
QList<TestConversationRunner::Failure> CoreApp::runTestConversations(
    const QList<TestConversation> &conversations) const
{
    return TestConversationRunner(m_nlpEngine, m_teaching).run(conversations);
}

bool CoreApp::ruleAnswers(const QString &input) const
{
    return TestConversationRunner(m_nlpEngine, m_teaching).ruleAnswers(input);
}

QList<const Rule *> CoreApp::closestRules(const QString &input, int count) const
{
    return m_answering->closestRules(input, count);
}

// `edit` reaches the teaching's check alone; the property check reads the tree as it stands.
QList<CoreApp::Finding> CoreApp::checkRules(const RuleEdit &edit)
{
    return m_teaching->checkRules(edit) + m_knowledge->checkProperties(rootRule());
}

// Teaching follows by signal: botPropertiesChanged from the knowledge runs refreshNlpEngine().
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
    m_account->connectToServer(type, user, passwd, server);
}

CA::Chatbot::State CoreApp::chatState() const
{
    return m_account->state();
}

CA::Chatbot::Error CoreApp::chatError() const
{
    return m_account->lastError();
}

CA::RefusedCertificate CoreApp::refusedCertificate() const
{
    return m_account->refusedCertificate();
}

void CoreApp::trustRefusedCertificate()
{
    m_account->trustRefusedCertificate();
}

void CoreApp::disconnectFromChat()
{
    m_account->disconnectFromServer();
}

const Conversation &CoreApp::chatConversations()
{
    return m_account->conversations();
}

// Connects signal to signal, so the account's signals leave CoreApp unchanged, some under other
// names: error becomes connectionError and inputRefused becomes chatInputRefused. The account must
// exist before this is called.
void CoreApp::relayAccountSignals()
{
    connect(m_account.get(), &ChatAccount::stateChanged, this, &CoreApp::chatStateChanged);
    connect(m_account.get(), &ChatAccount::connected, this, &CoreApp::connected);
    connect(m_account.get(), &ChatAccount::disconnected, this, &CoreApp::disconnected);
    connect(m_account.get(), &ChatAccount::reconnecting, this, &CoreApp::reconnecting);
    connect(m_account.get(), &ChatAccount::error, this, &CoreApp::connectionError);
    connect(m_account.get(), &ChatAccount::inputRefused, this, &CoreApp::chatInputRefused);
}

} // namespace BE
} // namespace Qiv
