#ifndef QIV_NLP_AIMLENGINE_H
#define QIV_NLP_AIMLENGINE_H

#include "nlp-engine/engine.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

class AIMLParser;
class Leaf;
class WordSubstitutions;

namespace Qiv {
namespace Nlp {

class Sanitizer;

/// Answers through the AIML interpreter: every input string of every rule becomes one
/// category whose <id> packs the rule id and the input index, so that the category the
/// interpreter used names the rule and the input that matched.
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
    /// Teaches `rules`, so that nothing of earlier teachings answers any more and the
    /// interpreter starts its conversation afresh. A rule whose texts are not
    /// well-formed markup is taught with its texts as plain characters, and named in
    /// the trace log. When only a few rules changed since the last teaching, only
    /// their categories are replaced; the result is the same as teaching all. AIML
    /// category rules are taught as written.
    void setRules(const RuleList &rules) override;
    QString getResponse(const QString &input, MatchList &matches) override;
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
    /// line breaks. Inputs are sanitized, outputs go in as they are; AIML category
    /// rules are left out, as they are taught on their own.
    static QString aimlDocument(const RuleList &rules, const Sanitizer &sanitizer);
    /// Rule id in the high bits, input index (0 to 4095) in the low 12 bits.
    static qint32 categoryId(RuleId ruleId, int inputIndex);
    /// The most input strings a rule may have: the input indexes a category id holds.
    static const int MaxInputsPerRule;
    static QPair<RuleId, int> decodeCategoryId(qint32 categoryId);

    /// Name of the interpreter's trace log, relative to the working directory.
    static const char *const LogFileName;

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
    bool teachChanges(const RuleList &rules);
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
    QString documentWithIllFormedRulesAsPlainText(const RuleList &rules);
    QString plainTextCategoriesOf(const Rule &rule, const QStringList &patterns);
    static QString aimlCategoryOf(const Rule &rule);
    void writeLogLine(const QString &line);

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
    // Declared before the interpreter, which writes to it for its whole life.
    QFile m_logFile;
    AIMLParser *m_parser;
    Sanitizer *m_sanitizer;
    // The match of the latest answer, valid while m_hasLastMatch is set.
    QPair<RuleId, int> m_lastMatch;
    bool m_hasLastMatch;
    QMap<QString, QString> m_botProperties;
    // Read once from the working directory's substitutions file, if there is one.
    std::shared_ptr<const WordSubstitutions> m_wordSubstitutions;
    std::shared_ptr<KnowledgeSet> m_knowledgeSet;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_AIMLENGINE_H
