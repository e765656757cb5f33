#ifndef QIV_BE_COREAPP_H
#define QIV_BE_COREAPP_H

#include "back-end/answering.h"
#include "back-end/chataccount.h"
#include "back-end/chatchannels.h"
#include "back-end/conversation.h"
#include "back-end/conversationlog.h"
#include "back-end/teaching.h"
#include "back-end/testconversationrunner.h"
#include "chat-adapters/certificatepins.h"
#include "chat-adapters/chatbot.h"
#include "nlp-engine/engine.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace Qiv {
namespace Nlp {
class KnowledgeSet;
}

namespace BE {

class BotKnowledge;
class Rule;
class RuleBase;

/// The single object through which the user interface reaches the back end: ties the
/// rule base, the teaching, the answering, the bot's knowledge and the chat account, and
/// owns the engine they share. Its functions forward to the part that does the job.
class CoreApp : public QObject
{
    Q_OBJECT

public:
    typedef Answering::MatchList MatchList;
    typedef Answering::Explanation Explanation;
    typedef Teaching::Finding Finding;
    /// ChatAccount::Type and its kinds, under the names the window and the service use.
    typedef ChatAccount::Type ChatType;
    static constexpr ChatType FbChat = ChatAccount::FbChat;
    static constexpr ChatType GTalkChat = ChatAccount::GTalkChat;
    static constexpr ChatType XmppChat = ChatAccount::XmppChat;

    /// Uses an exact-match engine of its own.
    explicit CoreApp(QObject *parent = nullptr);
    /// Takes ownership of `nlpEngine`.
    explicit CoreApp(Nlp::Engine *nlpEngine, QObject *parent = nullptr);
    ~CoreApp() override;

    /// The rule tree and its file; every new tree it holds is taught.
    RuleBase *ruleBase() const { return m_ruleBase; }
    /// What the engine was taught from the tree.
    Teaching *teaching() const { return m_teaching; }
    /// The test chat's answers and their explanations.
    Answering *answering() const { return m_answering.get(); }
    /// The bot's properties and its knowledge set.
    BotKnowledge *knowledge() const { return m_knowledge; }
    /// The chat account and its channel.
    ChatAccount *account() const { return m_account.get(); }

    // The rule base's functions; every tree it puts in place is taught at once.
    /// RuleBase::load, after close() when something was open.
    bool load(const QString &filename);
    /// RuleBase::reload, leaving the chat connection as it is: when the file is not
    /// read, the rules in use keep answering.
    bool reload();
    bool save();
    void saveAs(const QString &filename);
    /// Forgets the rules, ends the chat connection and drops the tree and the file name.
    void close();
    void useBuiltInRules();
    bool exportAiml(const QString &filename, QStringList *skipped = nullptr) const;
    bool saveRecovery();
    bool hasNewerRecovery() const;
    bool restoreRecovery();
    void discardRecovery();
    QString fileName() const;
    Rule *rootRule() const;
    bool hasUnsavedChanges() const;
    void markAllAsSaved();

    // The teaching's and the answering's functions.
    /// Teaches the engine the tree as it is now.
    void refreshNlpEngine();
    void forgetRule(const Rule *rule);
    int taughtRuleCount() const;
    typedef Teaching::Edit RuleEdit;
    /// The teaching's findings, then the bot knowledge's (BotKnowledge::checkProperties).
    QList<Finding> checkRules(const RuleEdit &edit);
    QList<Finding> checkRules() { return checkRules(RuleEdit()); }
    QString getResponse(const QString &input, MatchList &matches);
    QString getResponse(const QString &input, MatchList &matches, Explanation &explanation);
    void forgetTestConversation();
    /// The failing steps of `conversations` with the rules as taught
    /// (TestConversationRunner).
    QList<TestConversationRunner::Failure> runTestConversations(
        const QList<TestConversation> &conversations) const;
    /// TestConversationRunner::ruleAnswers.
    bool ruleAnswers(const QString &input) const;
    /// Up to `count` taught rules whose inputs share most words with `input`, most first.
    QList<const Rule *> closestRules(const QString &input, int count) const;

    // The bot knowledge's functions; new bot properties are taught at once.
    void setBotProperties(const QMap<QString, QString> &properties);
    const QMap<QString, QString> &botProperties() const;
    void loadKnowledgeSet(const QStringList &paths);
    bool isLoadingKnowledgeSet() const;
    std::shared_ptr<Nlp::KnowledgeSet> knowledgeSet() const;

    // The chat account's functions.
    /// ChatAccount::connectToServer.
    void connectToChat(ChatType type, const QString &user, const QString &passwd,
        const QString &server = QString());
    /// ChatAccount::state.
    CA::Chatbot::State chatState() const;
    /// ChatAccount::lastError.
    CA::Chatbot::Error chatError() const;
    CA::RefusedCertificate refusedCertificate() const;
    void trustRefusedCertificate();
    /// ChatAccount::disconnectFromServer.
    void disconnectFromChat();
    /// ChatAccount::conversations; the log's earlier entries stay in conversationLog()'s
    /// file.
    const Conversation &chatConversations();
    /// The log every exchange is written to; its state says whether lines wait to be
    /// written (stateChanged tells when that changes).
    ConversationLog &conversationLog() { return m_conversationLog; }
    /// Every chat channel that answers with these rules, the chat account's among them.
    ChatChannels &channels() { return m_channels; }

signals:
    // The chat account's signals.
    /// ChatAccount::stateChanged.
    void chatStateChanged(Qiv::CA::Chatbot::State state);
    void connected();
    void disconnected();
    /// ChatAccount::reconnecting.
    void reconnecting(int delayMs);
    /// ChatAccount::error.
    void connectionError(const Qiv::CA::Chatbot::Error &error);
    /// ChatAccount::inputRefused.
    void chatInputRefused(const Qiv::CA::Chatbot::Error &error);
    /// An exchange on any of the chat channels.
    void newConversationEntry(BE::Conversation::Entry entry);
    void knowledgeSetLoaded();
    /// Teaching::rulesTaught.
    void rulesTaught();

private:
    void relayAccountSignals();

    Nlp::Engine *m_nlpEngine;
    RuleBase *m_ruleBase;
    Teaching *m_teaching;
    BotKnowledge *m_knowledge;
    std::unique_ptr<Answering> m_answering;
    ConversationLog m_conversationLog;
    // After the log and the engine, which its virtual users write to and answer with.
    ChatChannels m_channels;
    // After the channels, which hold its channel.
    std::unique_ptr<ChatAccount> m_account;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_COREAPP_H
