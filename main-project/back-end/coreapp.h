#ifndef QIV_BE_COREAPP_H
#define QIV_BE_COREAPP_H

#include "back-end/conversation.h"
#include "nlp-engine/engine.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

namespace Qiv {
namespace CA {
class Chatbot;
}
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
    enum ChatType { FbChat = 0, GTalkChat = 1 };

    /// Uses an exact-match engine of its own.
    explicit CoreApp(QObject *parent = nullptr);
    /// Takes ownership of `nlpEngine`.
    explicit CoreApp(Nlp::Engine *nlpEngine, QObject *parent = nullptr);
    ~CoreApp() override;

    /// Loads the rule file, or builds the built-in rule base when there is none, then
    /// teaches the engine. False when the file was refused (no tree then).
    bool load(const QString &filename);
    /// Writes the tree to the file given to load(). False when the file could not be
    /// written completely; the previous file and every rule's status are then kept.
    bool save();
    void saveAs(const QString &filename);
    void close();
    /// Replaces the tree with the built-in rule base (marked Saved) and teaches it,
    /// keeping the file name. Meant for after load() refused the file: the next save()
    /// over that file first keeps the refused file beside it as filename + ".bak".
    void useBuiltInRules();

    /// Writes the whole rule base to `filename` as one AIML file. False when it could not
    /// be written; `skipped` receives the main inputs of the rules the rule syntax cannot
    /// convert, which are left out.
    bool exportAiml(const QString &filename, QStringList *skipped = nullptr) const;
    /// Adds one category per AIML file before the evasive replies, adds the files'
    /// catch-all replies to the evasive replies, and teaches the result. When a file
    /// cannot be read, nothing changes and `error` names the file and the line.
    bool importAiml(const QStringList &filenames, QString *error = nullptr);

    Rule *rootRule() const { return m_rootRule; }
    bool hasUnsavedChanges() const;
    void refreshNlpEngine();
    /// The answer of the rule that matches, else of the knowledge set, else an evasive
    /// reply. When the knowledge set answered, `matches` stays empty and
    /// `knowledgePattern` receives the pattern it matched; otherwise it is cleared.
    QString getResponse(
        const QString &input, MatchList &matches, QString *knowledgePattern = nullptr);

    /// Given to the engine, which teaches the rules again, and to the knowledge set.
    void setBotProperties(const QMap<QString, QString> &properties);
    const QMap<QString, QString> &botProperties() const { return m_botProperties; }
    /// Starts loading the AIML files and folders in `paths` as the knowledge set, with the
    /// current bot properties; until knowledgeSetLoaded() the previous one answers. An
    /// empty list gives an empty knowledge set.
    void loadKnowledgeSet(const QStringList &paths);
    bool isLoadingKnowledgeSet() const;
    std::shared_ptr<Nlp::KnowledgeSet> knowledgeSet() const { return m_knowledgeSet; }

    void connectToChat(ChatType type, const QString &user, const QString &passwd);
    void disconnectFromChat();
    const Conversation &chatConversations();

signals:
    void connected();
    void disconnected();
    void connectionError(int err);
    void newConversationEntry(BE::Conversation::Entry entry);
    void knowledgeSetLoaded();

private:
    bool read(QIODevice *device);
    bool write(QIODevice *device);
    void markAllAsSaved();
    void setupDefaultRules();
    void buildNlpRulesOf(const Rule *parent, Nlp::RuleList &nlpRules);
    Rule *evasivesRule() const;
    void appendTaughtRule(const Rule *rule, Nlp::Rule::Kind kind, Nlp::RuleList &nlpRules);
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
    Nlp::RuleId m_nextRuleId;
    QHash<Nlp::RuleId, const Rule *> m_rulesHash;
    // The serial of each taught rule, and how many rules had been destroyed when
    // m_rulesHash was last known to hold only rules of the tree.
    QHash<Nlp::RuleId, quint64> m_ruleSerials;
    quint64 m_destroyedRulesAtCheck;
    QStringList m_evasives;
    CA::Chatbot *m_chatbot;
    ChatType m_currentChatbotType;
    QMap<QString, QString> m_botProperties;
    std::shared_ptr<Nlp::KnowledgeSet> m_knowledgeSet;
    KnowledgeSetLoader *m_knowledgeSetLoader;
    /// The file load() refused, still on disk; empty once it has been kept as ".bak".
    QString m_refusedFilename;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_COREAPP_H
