#ifndef QIV_BE_COREAPP_H
#define QIV_BE_COREAPP_H

#include "back-end/conversation.h"
#include "nlp-engine/engine.h"
#include "nlp-engine/rulefinding.h"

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
    /// reply. When the knowledge set answered, `matches` stays empty.
    QString getResponse(const QString &input, MatchList &matches);
    /// The same answer, and how it came about.
    QString getResponse(const QString &input, MatchList &matches, Explanation &explanation);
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
    QString answer(const QString &input, MatchList &matches, Explanation *explanation);
    void explainMatch(Explanation &explanation);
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
