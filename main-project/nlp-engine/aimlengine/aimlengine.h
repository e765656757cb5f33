#ifndef QIV_NLP_AIMLENGINE_H
#define QIV_NLP_AIMLENGINE_H

#include "nlp-engine/engine.h"

#include <QFile>
#include <QPair>
#include <QString>

class AIMLParser;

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
    /// Teaches `rules` to a fresh interpreter, so that nothing of earlier teachings
    /// answers any more. AIML category rules are taught as written. A rule whose texts are not well-formed markup is taught with
    /// its texts as plain characters, and named in the trace log.
    void setRules(const RuleList &rules) override;
    QString getResponse(const QString &input, MatchList &matches) override;
    /// At most one answer: the category the interpreter evaluated last names the match.
    QStringList getAllResponses(const QString &input, MatchList &matches) override;
    /// Given to the interpreter of every later teaching as well.
    void setBotProperties(const QMap<QString, QString> &properties) override;
    /// Kept across teachings.
    void setKnowledgeSet(std::shared_ptr<KnowledgeSet> knowledgeSet) override;
    /// The wildcard captures and the output chosen for the latest answer.
    ResponseTrace lastResponseTrace() const override;
    /// Compares the words of the sanitized input with those of every rule's inputs.
    QList<RuleId> closestRules(const QString &input, int count) const override;

    /// The AIML document taught for `rules`: one category per input string, without
    /// line breaks. Inputs are sanitized, outputs go in as they are; an AIML category
    /// rule gives its category as written, with its identifier.
    static QString aimlDocument(const RuleList &rules, const Sanitizer &sanitizer);
    /// Rule id in the high bits, input index (0 to 4095) in the low 12 bits.
    static qint32 categoryId(RuleId ruleId, int inputIndex);
    static QPair<RuleId, int> decodeCategoryId(qint32 categoryId);

    /// Name of the interpreter's trace log, relative to the working directory.
    static const char *const LogFileName;

protected:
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
    static void appendCategories(
        QString &document, RuleId ruleId, const QStringList &patterns, const QStringList &output);
    static void appendTemplate(QString &document, const QStringList &output);
    static bool isWellFormed(const QString &categories);
    void replaceInterpreter();
    QString documentWithIllFormedRulesAsPlainText(const RuleList &rules);
    QString plainTextCategoriesOf(const Rule &rule, const QStringList &patterns);
    static QString aimlCategoryOf(const Rule &rule);
    QString wellFormedAimlCategoryOf(const Rule &rule);
    void writeLogLine(const QString &line);

    RuleList m_rules;
    // Declared before the interpreter, which writes to it for its whole life.
    QFile m_logFile;
    AIMLParser *m_parser;
    Sanitizer *m_sanitizer;
    QMap<QString, QString> m_botProperties;
    std::shared_ptr<KnowledgeSet> m_knowledgeSet;
    // The match of the latest answer, valid while m_hasLastMatch is set.
    QPair<RuleId, int> m_lastMatch;
    bool m_hasLastMatch;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_AIMLENGINE_H
