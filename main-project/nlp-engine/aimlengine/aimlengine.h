#ifndef QIV_NLP_AIMLENGINE_H
#define QIV_NLP_AIMLENGINE_H

#include "nlp-engine/aimlengine/backgroundwriter.h"
#include "nlp-engine/aimlengine/conversationmemories.h"
#include "nlp-engine/aimlengine/conversationmemoryfilewriter.h"
#include "nlp-engine/aimlengine/rotatinglogfile.h"
#include "nlp-engine/engine.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class AIMLParser;

namespace Qiv {
namespace Aiml {
class Leaf;
class WordSubstitutions;
} // namespace Aiml

namespace Nlp {

class Sanitizer;
struct TeachingPlan;

/// Answers through the AIML interpreter: every input string of every rule becomes one
/// category whose <id> packs the rule id and the input index, so that the category the
/// interpreter used names the rule and the input that matched. Each correspondent has
/// a conversation memory of its own (bounded as ConversationMemories says), kept across
/// teachings and, in MemoryFileName, across restarts.
class AimlEngine : public Engine
{
public:
    /// Matches the texts as they are (a NullSanitizer of its own).
    AimlEngine();
    /// Takes ownership of `sanitizer`, which must not be null.
    explicit AimlEngine(Sanitizer *sanitizer);
    ~AimlEngine() override;

    AimlEngine(const AimlEngine &) = delete;
    AimlEngine &operator=(const AimlEngine &) = delete;

    const RuleList &rules() const override;
    RuleList &rules() override;
    /// Teaches `rules`, so that nothing of earlier teachings answers any more; what the
    /// correspondents told the chatbot stays. A rule whose outputs are not well-formed
    /// markup is taught with its texts as plain characters, and named in the trace log;
    /// an input with more words than a message is matched with, or an output nested
    /// deeper than the interpreter parses, is left out and named. When only a few
    /// rules changed since the last teaching, only their categories are replaced; the
    /// result is the same as teaching all. AIML category
    /// rules are taught as written.
    void setRules(const RuleList &rules) override;
    /// Answers in the test chat's conversation.
    QString getResponse(const QString &input, MatchList &matches) override;
    QString getResponseFor(
        const QString &input, MatchList &matches, const QString &correspondent) override;
    void forgetConversation(const QString &correspondent) override;
    /// Writes the conversation memories to MemoryFileName now. They are also written
    /// a moment after a change while an event loop runs (on a thread of their own), and
    /// on destruction.
    bool saveConversations();
    /// Returns once every line traced so far is in the trace log, which a thread of its
    /// own writes a moment after each request (and in full on destruction).
    void flushTraceLog();
    /// At most one answer: the category the interpreter evaluated last names the match.
    QStringList getAllResponses(const QString &input, MatchList &matches) override;
    /// The wildcard captures and the output chosen for the latest answer.
    ResponseTrace lastResponseTrace() const override;
    /// Compares the words of the sanitized input with those of every rule's inputs.
    QList<RuleId> closestRules(const QString &input, int count) const override;
    /// Given to the interpreter of every later teaching as well.
    void setBotProperties(const QMap<QString, QString> &properties) override;
    /// Kept across teachings.
    void setKnowledgeSet(std::shared_ptr<KnowledgeSet> knowledgeSet) override;

    /// The interpreter's categories as text (AIMLParser::describeGraph); a diagnostic.
    QString describeGraph() const;

    /// The AIML document taught for `rules`: one category per input string, without
    /// line breaks. Inputs are sanitized and taught as plain text (markup characters
    /// escaped), outputs go in as they are; AIML category rules are left out, as they
    /// are taught on their own.
    static QString aimlDocument(const RuleList &rules, const Sanitizer &sanitizer);
    /// Rule id in the high 32 bits, input index in the low 32 bits: every rule id and
    /// input index fits.
    static qint64 categoryId(RuleId ruleId, int inputIndex);
    static QPair<RuleId, int> decodeCategoryId(qint64 categoryId);

    /// Name of the interpreter's trace log, relative to the working directory.
    static const char *const LogFileName;
    /// The trace log is moved aside as it reaches this size, and so many of the files
    /// moved aside are kept (LogFileName with ".1", ".2", ...; RotatingLogFile).
    static constexpr qint64 MaxLogBytes = 10 * 1024 * 1024;
    static constexpr int KeptLogFiles = 3;
    /// Name of the conversation memories' file, relative to the working directory.
    static const char *const MemoryFileName;

protected:
    /// setRules() with each rule taught in the form taughtForm() gives.
    void teach(const RuleList &rules);
    /// The form in which `rule` is taught; false leaves it out. Depends on the rule's
    /// texts and id only. AimlEngine teaches every rule as it is given.
    virtual bool taughtForm(const Rule &rule, Rule &taught) const;
    /// The rules as last given to teach(); the list is built when asked for, so that
    /// the caller's list is not shared and stays cheap for it to change.
    RuleList &givenRules() const;
    const Sanitizer &sanitizer() const { return *m_sanitizer; }
    /// The current value of an interpreter variable; empty when unset.
    QString interpreterVariable(const QString &name) const;
    /// The match of the latest answer; false when it matched nothing.
    bool lastMatch(QPair<RuleId, int> &match) const;
    /// The outputs with which `rule`, whose generated categories are not well-formed, is
    /// taught instead: its outputs with the markup characters escaped, so that each one
    /// answers its text as written.
    virtual QStringList plainTextOutput(const Rule &rule) const;
    static QStringList escapedAsPlainText(const QStringList &texts);

private:
    struct TaughtRule;

    void teachAfresh(const RuleList &rules);
    void teachWholeDocument(const RuleList &rules);
    void writeEmptyPatternWarnings(int count);
    bool teachChanges(const RuleList &rules);
    bool prepareChanges(
        const RuleList &rules, const TeachingPlan &plan, std::vector<TaughtRule> &added) const;
    void applyPlan(const RuleList &rules, const TeachingPlan &plan, std::vector<TaughtRule> &added);
    void applyInPlace(
        const RuleList &rules, const TeachingPlan &plan, std::vector<TaughtRule> &added);
    TaughtRule prepare(const Rule &rule) const;
    bool isWellFormedRule(const TaughtRule &rule) const;
    void addCategories(TaughtRule &rule, bool logEmptyPatterns);
    void takeOverCategories(TaughtRule &former, TaughtRule &rule);
    void removeCategories(TaughtRule &rule);
    void relabel(TaughtRule &rule, RuleId id);
    void finishTeaching();
    const RuleList &taughtRules() const;
    QString categoriesOf(const Rule &taught) const;
    static void appendCategories(
        QString &document, RuleId ruleId, const QStringList &patterns, const QStringList &output);
    static void appendTemplate(QString &document, const QStringList &output);
    static bool isWellFormed(const QString &categories);
    void replaceInterpreter();
    void releaseRules();
    QString documentWithIllFormedRulesAsPlainText(const RuleList &rules);
    QString plainTextCategoriesOf(const Rule &rule, const QStringList &patterns);
    static QString aimlCategoryOf(const Rule &rule);
    void writeLogLine(const QString &line);
    void logInputsWithTooManyWords();
    void readConversations();
    void conversationsChanged();
    void writeConversationsInBackground();
    void logUnwrittenConversations();

    // One entry per rule given to teach(), in order.
    std::vector<TaughtRule> m_taught;
    // Whether the interpreter holds exactly the categories listed in m_taught, so that
    // the next teaching may replace only those of the rules that changed.
    bool m_graphFollowsRules;
    int m_documentLoadsAtTeaching;
    int m_emptyPatterns;
    // The taught forms of the included rules, and the rules as given, built when asked
    // for.
    mutable RuleList m_rules;
    mutable bool m_rulesCurrent;
    mutable RuleList m_givenRules;
    mutable bool m_givenRulesCurrent;
    // Only m_traceLog writes to the file, and is declared after it: its thread ends
    // before the file closes. Both before the interpreter, which writes to m_traceLog
    // for its whole life.
    RotatingLogFile m_logFile;
    BackgroundWriter m_traceLog;
    AIMLParser *m_parser;
    Sanitizer *m_sanitizer;
    // The match of the latest answer, valid while m_hasLastMatch is set.
    QPair<RuleId, int> m_lastMatch;
    bool m_hasLastMatch;
    QMap<QString, QString> m_botProperties;
    // Read once from the working directory's substitutions file, if there is one.
    std::shared_ptr<const Aiml::WordSubstitutions> m_wordSubstitutions;
    std::shared_ptr<KnowledgeSet> m_knowledgeSet;
    ConversationMemories m_conversations;
    // What each person told the knowledge set; kept while the engine lives.
    ConversationMemories m_knowledgeConversations;
    QString m_memoryFileName;
    // Whose conversation the request in progress belongs to.
    QString m_correspondent;
    // Set from a change of the memories until they are written.
    bool m_conversationsChanged;
    QTimer m_saveTimer;
    // Declared last: its thread ends, and reports nothing more, before the rest goes.
    std::unique_ptr<ConversationMemoryFileWriter> m_memoryWriter;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_AIMLENGINE_H
