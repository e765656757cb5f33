#ifndef QIV_BE_COREAPP_H
#define QIV_BE_COREAPP_H

#include "back-end/conversation.h"
#include "back-end/conversationlog.h"
#include "chat-adapters/certificatepins.h"
#include "chat-adapters/chatbot.h"
#include "nlp-engine/engine.h"
#include "nlp-engine/rulefinding.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Qiv {
namespace Nlp {
class KnowledgeSet;
}

namespace BE {

class DefaultVirtualUser;
class KnowledgeSetLoader;
class Rule;

/// The single object through which the user interface reaches the back end: owns the
/// rule tree, the engine and the chatbot.
class CoreApp : public QObject
{
    Q_OBJECT

public:
    /// (tree rule that answered, index of the input that matched)
    typedef QList<QPair<const Rule *, int>> MatchList;
    /// The kinds of chat account; stored in the settings by number (chat/type).
    enum ChatType {
        FbChat = 0, ///< Facebook chat: a user name on its fixed domain
        GTalkChat = 1, ///< Gmail or Google Talk: a user name on its fixed domain
        XmppChat = 2 ///< any XMPP account: a full address and an optional server
    };

    /// A problem of a taught rule (Nlp::RuleFinding), naming rules of the tree.
    struct Finding
    {
        const Rule *rule = nullptr;
        /// For a duplicate input: the rule that answers it.
        const Rule *otherRule = nullptr;
        Nlp::RuleFinding::Kind kind = Nlp::RuleFinding::NeverMatches;
        Nlp::RuleFinding::Reason reason = Nlp::RuleFinding::NoReason;
        Nlp::RuleFinding::Part part = Nlp::RuleFinding::WholeRule;
        int index = -1;
        QString message;
    };

    /// How one answer came about.
    struct Explanation
    {
        /// The rule that answered; null when an evasive reply did.
        const Rule *rule = nullptr;
        int inputIndex = -1;
        /// The words each wildcard of the matched input took.
        QStringList captures;
        /// The variables the rule uses and their values after answering.
        QList<QPair<QString, QString>> variables;
        /// Which of the rule's outputs, or of the evasive replies, was answered; -1 when
        /// not known.
        int replyIndex = -1;
        /// For an evasive reply: the rules whose inputs share most words with the input.
        QList<const Rule *> closestRules;
        /// When the knowledge set answered: the pattern, as written, that the input
        /// matched; null otherwise.
        QString knowledgePattern;
    };
    /// How many close rules an explanation of an evasive reply names.
    static const int ClosestRuleCount = 3;

    /// Uses an exact-match engine of its own.
    explicit CoreApp(QObject *parent = nullptr);
    /// Takes ownership of `nlpEngine`.
    explicit CoreApp(Nlp::Engine *nlpEngine, QObject *parent = nullptr);
    ~CoreApp() override;

    /// Loads the rule file, or builds the built-in rule base when there is none, then
    /// teaches the engine. False when the file was refused (no tree then).
    bool load(const QString &filename);
    /// Reads the file given to load() again and teaches it in place of the rules in use,
    /// leaving the chat connection as it is. False when the file cannot be opened or is
    /// refused: the rules in use then stay, and keep answering.
    bool reload();
    /// Writes the tree to the file given to load(), and drops the recovery copy. False
    /// when any byte could not be written; the previous file, the recovery copy and
    /// every rule's status are then kept.
    bool save();
    void saveAs(const QString &filename);
    void close();
    /// Replaces the tree with the built-in rule base (marked Saved) and teaches it,
    /// keeping the file name. Meant for after load() refused the file: the next save()
    /// over that file first keeps a copy of it (RuleFile::refusedCopyName).
    void useBuiltInRules();

    /// Writes the whole rule base to `filename` as one AIML file. False when it could not
    /// be written; `skipped` receives the main inputs of the rules the rule syntax cannot
    /// convert, which are left out.
    bool exportAiml(const QString &filename, QStringList *skipped = nullptr) const;
    /// Adds one category per AIML file before the evasive replies, adds the files'
    /// catch-all replies to the evasive replies, and teaches the result. When a file
    /// cannot be read, nothing changes and `error` names the file and the line.
    bool importAiml(const QStringList &filenames, QString *error = nullptr);
    /// Writes the unsaved changes to the recovery copy beside the rule file
    /// (RuleFile::recoveryName), leaving the rule file and the rules' status alone.
    /// True when written, or when there is nothing unsaved.
    bool saveRecovery();
    /// Whether a recovery copy newer than the rule file is there to restore.
    bool hasNewerRecovery() const;
    /// Replaces the tree by the recovery copy's and teaches it; its rules are Unsaved,
    /// as they differ from the rule file. False when the copy cannot be read.
    bool restoreRecovery();
    /// Removes the recovery copy, as when the user chose not to keep the changes.
    void discardRecovery();
    /// The rule file's name as given to load().
    QString fileName() const { return m_filename; }

    Rule *rootRule() const { return m_rootRule; }
    /// `rule` and its subtree have left the tree and may be destroyed later; nothing
    /// taught names them any more.
    void forgetRule(const BE::Rule *rule);
    bool hasUnsavedChanges() const;
    /// Marks every rule Saved, for when the tree is known to equal the file again (an
    /// editor that undid every change since the last save).
    void markAllAsSaved();
    void refreshNlpEngine();
    /// How many rules the last refreshNlpEngine() taught the engine.
    int taughtRuleCount() const { return int(m_taughtRules.size()); }
    /// The answer of the rule that matches, else of the knowledge set, else an evasive
    /// reply. When the knowledge set answered, `matches` stays empty.
    QString getResponse(const QString &input, MatchList &matches);
    /// The same answer, and how it came about.
    QString getResponse(const QString &input, MatchList &matches, Explanation &explanation);
    /// Forgets what was said in the test chat (its variables and histories); the chat
    /// correspondents' conversations are kept.
    void forgetTestConversation();
    /// The problems of the rules as last taught, rule by rule in tree order.
    QList<Finding> checkRules();

    /// Given to the engine, which teaches the rules again, and to the knowledge set.
    void setBotProperties(const QMap<QString, QString> &properties);
    const QMap<QString, QString> &botProperties() const { return m_botProperties; }
    /// Starts loading the AIML files and folders in `paths` as the knowledge set, with the
    /// current bot properties; until knowledgeSetLoaded() the previous one answers. An
    /// empty list gives an empty knowledge set.
    void loadKnowledgeSet(const QStringList &paths);
    bool isLoadingKnowledgeSet() const;
    std::shared_ptr<Nlp::KnowledgeSet> knowledgeSet() const { return m_knowledgeSet; }

    /// Connects the chatbot for `type`: `user` is the user name of a service, or the
    /// full address of an XMPP account; `server` ("host" or "host:port", empty for
    /// discovery) matters only for an XMPP account.
    void connectToChat(ChatType type, const QString &user, const QString &passwd,
        const QString &server = QString());
    /// The certificate that ended the last attempt (connectionError() with a certificate
    /// reason); null when none did.
    CA::RefusedCertificate refusedCertificate() const;
    /// Trusts refusedCertificate() for its domain from now on (CA::CertificatePins).
    void trustRefusedCertificate();
    void disconnectFromChat();
    /// The entries made since the chatbot was set up; the log's earlier ones stay in
    /// conversationLog()'s file.
    const Conversation &chatConversations();
    /// The log every exchange is written to; its state says whether lines wait to be
    /// written (stateChanged tells when that changes).
    ConversationLog &conversationLog() { return m_conversationLog; }

signals:
    void connected();
    void disconnected();
    /// A lost connection is being re-established; the next attempt starts in `delayMs`.
    void reconnecting(int delayMs);
    void connectionError(int err, Qiv::CA::Chatbot::ErrorReason reason);
    void newConversationEntry(BE::Conversation::Entry entry);
    void knowledgeSetLoaded();
    /// The engine has been taught the tree anew (refreshNlpEngine); checkRules() now
    /// tells about the rules as taught.
    void rulesTaught();

private:
    QString answer(const QString &input, MatchList &matches, Explanation *explanation);
    void explainMatch(Explanation &explanation);
    /// Puts `tree` in place of the tree in use and teaches it.
    void replaceTree(std::unique_ptr<Rule> tree);
    void updateNlpRulesOf(const Rule *parent);
    void updateTaughtRule(const Rule *rule, Nlp::Rule::Kind kind);
    Rule *evasivesRule() const;
    const Rule *taughtRule(Nlp::RuleId id);
    void forgetRemovedRules();
    void forgetTaughtRules();
    bool keepRefusedFile();

    void setupChatbot(ChatType type);
    void deleteCurrentChatbot();
    void connectChatbotSignals();
    void setEvasivesToChatbot(const QStringList &evasives);
    void setKnowledgeSet(std::shared_ptr<Nlp::KnowledgeSet> knowledgeSet);
    DefaultVirtualUser *defaultVirtualUser() const;

    QString m_filename;
    Rule *m_rootRule;
    Nlp::Engine *m_nlpEngine;
    // The rules taught at the last teaching, by id (they are numbered from 0), null for
    // one removed since; plain vectors, as they are rebuilt at every teaching.
    std::vector<const Rule *> m_taughtRules;
    // What the engine was last taught, kept to be updated where the tree changed.
    Nlp::RuleList m_nlpRules;
    // The serial of each taught rule, and how many rules had been destroyed when
    // m_taughtRules was last known to hold only rules of the tree.
    std::vector<quint64> m_taughtSerials;
    quint64 m_destroyedRulesAtCheck;
    QStringList m_evasives;
    CA::Chatbot *m_chatbot;
    ChatType m_currentChatbotType;
    QMap<QString, QString> m_botProperties;
    std::shared_ptr<Nlp::KnowledgeSet> m_knowledgeSet;
    KnowledgeSetLoader *m_knowledgeSetLoader;
    /// The file load() refused, still on disk; empty once its copy has been kept.
    QString m_refusedFilename;
    ConversationLog m_conversationLog;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_COREAPP_H
