#include "back-end/coreapp.h"

#include "back-end/aiml/aimlexport.h"
#include "back-end/aiml/aimlimport.h"
#include "back-end/defaultvirtualuser.h"
#include "back-end/knowledgesetloader.h"
#include "back-end/rule/builtinrules.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "back-end/rule/rule.h"
#include "back-end/rule/rulefile.h"
#include "chat-adapters/certificatepins.h"
#include "chat-adapters/chatbot.h"
#include "chat-adapters/servicechatbot.h"
#include "nlp-engine/exactmatchengine/exactmatchengine.h"
#include "nlp-engine/randomint.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <vector>

namespace Qiv {
namespace BE {

namespace {

const char *const NoEngineResponse = "ERROR: NLP Engine Not implemented";
const char *const NotUnderstoodResponse
    = QT_TRANSLATE_NOOP("QObject", "Sorry, I don't understand that");

/// Visits `root` and every rule below it in pre-order until `visit` returns true;
/// tells whether it did. Iterative, so a deep tree cannot exhaust the stack; a template
/// and a plain vector, as it runs over every rule at each load and save.
template<typename Visit> bool findInPreOrder(const Rule *root, const Visit &visit)
{
    if (!root)
        return false;
    std::vector<const Rule *> pending {root};
    while (!pending.empty()) {
        const Rule *rule = pending.back();
        pending.pop_back();
        if (visit(rule))
            return true;
        const QList<Rule *> &children = rule->children();
        for (int i = children.count() - 1; i >= 0; --i)
            pending.push_back(children.at(i));
    }
    return false;
}

} // namespace

CoreApp::CoreApp(QObject *parent) : CoreApp(new Nlp::ExactMatchEngine(), parent)
{ }

CoreApp::CoreApp(Nlp::Engine *nlpEngine, QObject *parent)
    : QObject(parent)
    , m_rootRule(nullptr)
    , m_nlpEngine(nlpEngine)
    , m_destroyedRulesAtCheck(0)
    , m_chatbot(nullptr)
    , m_currentChatbotType(FbChat)
    , m_knowledgeSetLoader(new KnowledgeSetLoader(this))
{
    connect(m_knowledgeSetLoader, &KnowledgeSetLoader::loaded, this, &CoreApp::setKnowledgeSet);
}

CoreApp::~CoreApp()
{
    // The chatbot's virtual user answers through the engine, so it goes first.
    delete m_chatbot;
    delete m_rootRule;
    delete m_nlpEngine;
}

bool CoreApp::load(const QString &filename)
{
    if (!m_filename.isEmpty() || m_rootRule)
        close();
    m_filename = filename;
    RuleFile::removeInterruptedWrites(filename);

    QFile file(filename);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        useBuiltInRules();
        return true;
    }
    m_rootRule = RuleFile::read(&file).release();
    const bool result = m_rootRule != nullptr;
    if (result)
        markAllAsSaved();
    else
        m_refusedFilename = filename;
    refreshNlpEngine();
    return result;
}

bool CoreApp::reload()
{
    std::unique_ptr<Rule> reread = RuleFile::read(m_filename);
    if (!reread)
        return false;
    replaceTree(std::move(reread));
    markAllAsSaved();
    m_refusedFilename.clear();
    return true;
}

bool CoreApp::save()
{
    if (m_filename.isEmpty())
        return false;
    if (m_refusedFilename == m_filename && !keepRefusedFile())
        return false;
    if (!RuleFile::write(m_filename, m_rootRule))
        return false;
    markAllAsSaved();
    discardRecovery();
    return true;
}

void CoreApp::saveAs(const QString &filename)
{
    m_filename = filename;
    save();
}

void CoreApp::close()
{
    // The engine forgets its rules before the tree they were taken from is deleted.
    m_nlpRules.clear();
    if (m_nlpEngine)
        m_nlpEngine->setRules(m_nlpRules);

    if (m_chatbot) {
        m_chatbot->disconnectFromServer();
        deleteCurrentChatbot();
    }

    delete m_rootRule;
    m_rootRule = nullptr;

    m_filename.clear();
    m_refusedFilename.clear();
    forgetTaughtRules();
}

void CoreApp::useBuiltInRules()
{
    delete m_rootRule;
    m_rootRule = makeBuiltInRules().release();
    markAllAsSaved();
    refreshNlpEngine();
}

bool CoreApp::saveRecovery()
{
    if (m_filename.isEmpty() || !hasUnsavedChanges())
        return true;
    return RuleFile::write(RuleFile::recoveryName(m_filename), m_rootRule);
}

bool CoreApp::hasNewerRecovery() const
{
    if (m_filename.isEmpty())
        return false;
    const QFileInfo recovery(RuleFile::recoveryName(m_filename));
    const QFileInfo rules(m_filename);
    return recovery.isFile() && (!rules.exists() || recovery.lastModified() > rules.lastModified());
}

bool CoreApp::restoreRecovery()
{
    std::unique_ptr<Rule> restored = RuleFile::read(RuleFile::recoveryName(m_filename));
    if (!restored)
        return false;
    replaceTree(std::move(restored));
    return true;
}

void CoreApp::replaceTree(std::unique_ptr<Rule> tree)
{
    // The engine forgets the old rules before the tree they came from is deleted.
    if (m_nlpEngine)
        m_nlpEngine->setRules(Nlp::RuleList());
    delete m_rootRule;
    m_rootRule = tree.release();
    refreshNlpEngine();
}

bool CoreApp::exportAiml(const QString &filename, QStringList *skipped) const
{
    return AimlExport::write(m_rootRule, filename, skipped);
}

bool CoreApp::importAiml(const QStringList &filenames, QString *error)
{
    AimlImport import;
    if (!import.read(filenames)) {
        if (error)
            *error = import.errorString();
        return false;
    }
    if (!m_rootRule)
        m_rootRule = makeBuiltInRules().release();
    Rule *evasives = evasivesRule();
    int position = evasives ? m_rootRule->children().indexOf(evasives) : m_rootRule->childCount();
    for (std::unique_ptr<Rule> &category : import.takeCategories()) {
        m_rootRule->appendChild(category.release());
        m_rootRule->children().move(m_rootRule->childCount() - 1, position++);
    }
    if (!import.evasives().isEmpty()) {
        if (!evasives) {
            evasives = makeBuiltInEvasives();
            evasives->setOutput(QStringList());
            m_rootRule->appendChild(evasives);
        }
        QStringList replies = evasives->output();
        for (const QString &reply : import.evasives()) {
            if (!replies.contains(reply))
                replies.append(reply);
        }
        if (replies != evasives->output())
            evasives->setOutput(replies);
    }
    refreshNlpEngine();
    return true;
}

void CoreApp::forgetRule(const Rule *)
{
    // implemented with the facade split
}

void CoreApp::discardRecovery()
{
    if (!m_filename.isEmpty())
        QFile::remove(RuleFile::recoveryName(m_filename));
}

Rule *CoreApp::evasivesRule() const
{
    if (!m_rootRule)
        return nullptr;
    for (Rule *child : m_rootRule->children()) {
        if (child->type() == Rule::EvasivesRule)
            return child;
    }
    return nullptr;
}

bool CoreApp::hasUnsavedChanges() const
{
    return findInPreOrder(
        m_rootRule, [](const Rule *rule) { return rule->status() == Rule::Unsaved; });
}

void CoreApp::refreshNlpEngine()
{
    forgetTaughtRules();
    if (!m_nlpEngine)
        return;

    if (m_rootRule)
        updateNlpRulesOf(m_rootRule);
    while (m_nlpRules.size() > int(m_taughtRules.size()))
        m_nlpRules.removeLast();
    m_nlpEngine->setRules(m_nlpRules);
    emit rulesTaught();
}

QString CoreApp::getResponse(const QString &input, MatchList &matches)
{
    return answer(input, matches, nullptr);
}

QString CoreApp::getResponse(const QString &input, MatchList &matches, Explanation &explanation)
{
    explanation = Explanation();
    return answer(input, matches, &explanation);
}

QList<CoreApp::Finding> CoreApp::checkRules()
{
    QList<Finding> findings;
    if (!m_nlpEngine)
        return findings;
    for (const Nlp::RuleFinding &found : m_nlpEngine->checkRules(m_nlpEngine->rules())) {
        Finding finding;
        finding.rule = taughtRule(found.rule);
        if (!finding.rule)
            continue;
        if (found.kind == Nlp::RuleFinding::DuplicateInput)
            finding.otherRule = taughtRule(found.otherRule);
        finding.kind = found.kind;
        finding.reason = found.reason;
        finding.part = found.part;
        finding.index = found.index;
        finding.message = found.message;
        findings.append(finding);
    }
    return findings;
}

void CoreApp::forgetTestConversation()
{
    if (m_nlpEngine)
        m_nlpEngine->forgetConversation(QString());
}

QString CoreApp::answer(const QString &input, MatchList &matches, Explanation *explanation)
{
    matches.clear();
    if (!m_nlpEngine)
        return QString::fromLatin1(NoEngineResponse);

    Nlp::MatchList nlpMatches;
    const QString response = m_nlpEngine->getResponse(input, nlpMatches);
    if (!nlpMatches.isEmpty() && nlpMatches.first().first == Nlp::KnowledgeSetRuleId) {
        if (explanation && m_knowledgeSet)
            explanation->knowledgePattern = m_knowledgeSet->lastPattern();
        return response;
    }

    if (nlpMatches.isEmpty()) {
        if (m_evasives.isEmpty())
            return QCoreApplication::translate("QObject", NotUnderstoodResponse);
        const int chosen = randomInt(0, m_evasives.count() - 1);
        if (explanation) {
            explanation->replyIndex = chosen;
            for (Nlp::RuleId id : m_nlpEngine->closestRules(input, ClosestRuleCount)) {
                if (const Rule *rule = taughtRule(id))
                    explanation->closestRules.append(rule);
            }
        }
        return m_evasives.at(chosen);
    }

    const QPair<Nlp::RuleId, int> &match = nlpMatches.first();
    matches.append(qMakePair(taughtRule(match.first), match.second));
    if (explanation) {
        explanation->rule = matches.first().first;
        explanation->inputIndex = match.second;
        explainMatch(*explanation);
    }
    return response;
}

void CoreApp::explainMatch(Explanation &explanation)
{
    const Nlp::ResponseTrace trace = m_nlpEngine->lastResponseTrace();
    explanation.captures = trace.captures;
    explanation.variables = trace.variables;
    explanation.replyIndex = trace.outputIndex;
}

void CoreApp::setBotProperties(const QMap<QString, QString> &properties)
{
    m_botProperties = properties;
    if (m_knowledgeSet)
        m_knowledgeSet->setBotProperties(properties);
    if (!m_nlpEngine)
        return;
    m_nlpEngine->setBotProperties(properties);
    refreshNlpEngine();
}

void CoreApp::loadKnowledgeSet(const QStringList &paths)
{
    m_knowledgeSetLoader->load(paths, m_botProperties);
}

bool CoreApp::isLoadingKnowledgeSet() const
{
    return m_knowledgeSetLoader->isLoading();
}

void CoreApp::setKnowledgeSet(std::shared_ptr<Nlp::KnowledgeSet> knowledgeSet)
{
    m_knowledgeSet = std::move(knowledgeSet);
    if (m_nlpEngine)
        m_nlpEngine->setKnowledgeSet(m_knowledgeSet);
    emit knowledgeSetLoaded();
}

void CoreApp::forgetTaughtRules()
{
    m_taughtRules.clear();
    m_taughtSerials.clear();
    m_destroyedRulesAtCheck = Rule::destroyedCount();
    m_evasives.clear();
}

void CoreApp::markAllAsSaved()
{
    findInPreOrder(m_rootRule, [](const Rule *rule) {
        const_cast<Rule *>(rule)->setStatus(Rule::Saved);
        return false;
    });
}

/// Brings m_nlpRules up to the rules below `parent`, numbered in tree order. Entries
/// that still hold the same texts are left alone: the lists are shared with the tree,
/// so the comparison costs next to nothing, and an engine that teaches only what
/// changed finds the rest untouched.
void CoreApp::updateNlpRulesOf(const Rule *parent)
{
    for (const Rule *child : parent->children()) {
        switch (child->type()) {
        case Rule::OrdinaryRule:
            updateTaughtRule(child, Nlp::Rule::OrdinaryRule);
            break;
        case Rule::AimlCategoryRule:
            updateTaughtRule(child, Nlp::Rule::AimlCategoryRule);
            break;
        case Rule::EvasivesRule:
            m_evasives = child->output();
            setEvasivesToChatbot(m_evasives);
            break;
        case Rule::ContainerRule:
            updateNlpRulesOf(child);
            break;
        }
    }
}

void CoreApp::updateTaughtRule(const Rule *rule, Nlp::Rule::Kind kind)
{
    const auto id = Nlp::RuleId(m_taughtRules.size());
    const Nlp::Rule nlpRule(id, rule->input(), rule->output(), kind);
    if (int(id) == m_nlpRules.size())
        m_nlpRules.append(nlpRule);
    else if (m_nlpRules.at(int(id)).input() != rule->input()
        || m_nlpRules.at(int(id)).output() != rule->output()
        || m_nlpRules.at(int(id)).kind() != kind)
        m_nlpRules[int(id)] = nlpRule;
    m_taughtRules.push_back(rule);
    m_taughtSerials.push_back(rule->serial());
}

/// The tree rule taught under `id`, or null when it has been removed since.
const Rule *CoreApp::taughtRule(Nlp::RuleId id)
{
    if (Rule::destroyedCount() != m_destroyedRulesAtCheck)
        forgetRemovedRules();
    return id < m_taughtRules.size() ? m_taughtRules[id] : nullptr;
}

/// Clears in m_taughtRules every rule that is no longer in the tree. The pointers
/// themselves may dangle, so they are only compared, never read; the serial tells a
/// removed rule from a new one that was given the same memory.
void CoreApp::forgetRemovedRules()
{
    QHash<const Rule *, quint64> serialsInTree;
    findInPreOrder(m_rootRule, [&serialsInTree](const Rule *rule) {
        serialsInTree.insert(rule, rule->serial());
        return false;
    });
    for (std::size_t id = 0; id < m_taughtRules.size(); ++id) {
        if (!m_taughtRules[id])
            continue;
        const auto found = serialsInTree.constFind(m_taughtRules[id]);
        if (found == serialsInTree.constEnd() || found.value() != m_taughtSerials[id])
            m_taughtRules[id] = nullptr;
    }
    m_destroyedRulesAtCheck = Rule::destroyedCount();
}

bool CoreApp::keepRefusedFile()
{
    if (!RuleFile::keepCopy(m_filename, RuleFile::refusedCopyName(m_filename)))
        return false;
    m_refusedFilename.clear();
    return true;
}

void CoreApp::connectToChat(
    ChatType type, const QString &user, const QString &passwd, const QString &server)
{
    if (m_chatbot && m_currentChatbotType != type) {
        m_chatbot->disconnectFromServer();
        deleteCurrentChatbot();
    }
    if (!m_chatbot)
        setupChatbot(type);

    switch (type) {
    case FbChat:
        if (auto *chatbot = qobject_cast<CA::FbChatbot *>(m_chatbot))
            chatbot->connectToServer(user, passwd);
        break;
    case GTalkChat:
        if (auto *chatbot = qobject_cast<CA::GTalkChatbot *>(m_chatbot))
            chatbot->connectToServer(user, passwd);
        break;
    case XmppChat:
        if (auto *chatbot = qobject_cast<CA::XmppChatbot *>(m_chatbot))
            chatbot->connectToAccount(user, passwd, server);
        break;
    }
}

CA::RefusedCertificate CoreApp::refusedCertificate() const
{
    auto *chatbot = qobject_cast<CA::XmppChatbot *>(m_chatbot);
    return chatbot ? chatbot->refusedCertificate() : CA::RefusedCertificate();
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
    static const Conversation noConversation;
    if (!m_chatbot)
        setupChatbot(FbChat);
    const DefaultVirtualUser *virtualUser = defaultVirtualUser();
    return virtualUser ? virtualUser->chatConversations() : noConversation;
}

void CoreApp::setupChatbot(ChatType type)
{
    switch (type) {
    case FbChat:
        m_chatbot = new CA::FbChatbot();
        break;
    case GTalkChat:
        m_chatbot = new CA::GTalkChatbot();
        break;
    case XmppChat:
        m_chatbot = new CA::XmppChatbot();
        break;
    default:
        return;
    }
    m_currentChatbotType = type;

    auto *virtualUser = new DefaultVirtualUser(m_nlpEngine, &m_conversationLog);
    virtualUser->setEvasives(m_evasives);
    m_chatbot->setVirtualUser(virtualUser);
    connectChatbotSignals();
}

void CoreApp::deleteCurrentChatbot()
{
    delete m_chatbot;
    m_chatbot = nullptr;
}

void CoreApp::connectChatbotSignals()
{
    connect(m_chatbot, &CA::Chatbot::connected, this, &CoreApp::connected);
    connect(m_chatbot, &CA::Chatbot::disconnected, this, &CoreApp::disconnected);
    connect(m_chatbot, &CA::Chatbot::reconnecting, this, &CoreApp::reconnecting);
    connect(m_chatbot, &CA::Chatbot::error, this, &CoreApp::connectionError);
    if (DefaultVirtualUser *virtualUser = defaultVirtualUser())
        connect(virtualUser, &DefaultVirtualUser::newConversationEntry, this,
            &CoreApp::newConversationEntry);
}

void CoreApp::setEvasivesToChatbot(const QStringList &evasives)
{
    if (DefaultVirtualUser *virtualUser = defaultVirtualUser())
        virtualUser->setEvasives(evasives);
}

DefaultVirtualUser *CoreApp::defaultVirtualUser() const
{
    return m_chatbot ? dynamic_cast<DefaultVirtualUser *>(m_chatbot->virtualUser()) : nullptr;
}

} // namespace BE
} // namespace Qiv
