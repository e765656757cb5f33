#ifndef QIV_BE_COREAPP_H
#define QIV_BE_COREAPP_H

#include "back-end/conversation.h"
#include "back-end/conversationlog.h"
#include "nlp-engine/engine.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace CA {
class Chatbot;
}

namespace BE {

class DefaultVirtualUser;
class Rule;

/// The single object through which the user interface reaches the back end: owns the
/// rule tree, the engine and the chatbot.
class CoreApp : public QObject
{
    Q_OBJECT

public:
    /// (tree rule that answered, index of the input that matched)
    typedef QList<QPair<const Rule *, int>> MatchList;
    enum ChatType { FbChat = 0, GTalkChat = 1 };

    /// Uses an exact-match engine of its own.
    explicit CoreApp(QObject *parent = nullptr);
    /// Takes ownership of `nlpEngine`.
    explicit CoreApp(Nlp::Engine *nlpEngine, QObject *parent = nullptr);
    ~CoreApp() override;

    /// Loads the rule file, or builds the built-in rule base when there is none, then
    /// teaches the engine. False when the file was refused (no tree then).
    bool load(const QString &filename);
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
    bool hasUnsavedChanges() const;
    void refreshNlpEngine();
    QString getResponse(const QString &input, MatchList &matches);

    void connectToChat(ChatType type, const QString &user, const QString &passwd);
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
    void connectionError(int err);
    void newConversationEntry(BE::Conversation::Entry entry);

private:
    void markAllAsSaved();
    void buildNlpRulesOf(const Rule *parent, Nlp::RuleList &nlpRules);
    const Rule *taughtRule(Nlp::RuleId id);
    void forgetRemovedRules();
    void forgetTaughtRules();
    bool keepRefusedFile();

    void setupChatbot(ChatType type);
    void deleteCurrentChatbot();
    void connectChatbotSignals();
    void setEvasivesToChatbot(const QStringList &evasives);
    DefaultVirtualUser *defaultVirtualUser() const;

    QString m_filename;
    Rule *m_rootRule;
    Nlp::Engine *m_nlpEngine;
    Nlp::RuleId m_nextRuleId;
    QHash<Nlp::RuleId, const Rule *> m_rulesHash;
    // The serial of each taught rule, and how many rules had been destroyed when
    // m_rulesHash was last known to hold only rules of the tree.
    QHash<Nlp::RuleId, quint64> m_ruleSerials;
    quint64 m_destroyedRulesAtCheck;
    QStringList m_evasives;
    CA::Chatbot *m_chatbot;
    ChatType m_currentChatbotType;
    /// The file load() refused, still on disk; empty once its copy has been kept.
    QString m_refusedFilename;
    ConversationLog m_conversationLog;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_COREAPP_H
