#ifndef QIV_AIML_EVALUATION_H
#define QIV_AIML_EVALUATION_H

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QVector>

namespace Qiv {
namespace Aiml {

struct ConversationMemory;
struct Environment;
class Leaf;
struct SentenceContext;
class TemplateNode;

/// One top-level request: answers its input sentence by sentence, evaluating the
/// templates of the categories found; a "srai" recurses within the same evaluation.
/// Holds all that the request changes as it goes (depths, the categories evaluated
/// so far) and writes the request's trace at once when it ends.
class Evaluation
{
public:
    /// Appends the identifiers of the evaluated categories to `matchedIds`, in
    /// evaluation order. `environment` must outlive the evaluation.
    Evaluation(Environment &environment, QList<qint64> &matchedIds);
    ~Evaluation();

    Evaluation(const Evaluation &) = delete;
    Evaluation &operator=(const Evaluation &) = delete;

    /// The answer to `input`, and the input and answer remembered in the conversation;
    /// with `isSrai` a recursive request, which remembers neither. "Internal Error!"
    /// when a sentence matches nothing. Only the first MaxInputWords words are matched.
    QString answer(const QString &input, bool isSrai);
    /// The top-level input as its writer wrote it, when an engine rewrote it for
    /// matching: the captures of a one-sentence input come from it when its words line
    /// up with the sentence's.
    void setWrittenInput(const QString &text) { m_writtenInput = text; }
    /// The text of `node` for the sentence of `context`, with its side effects.
    QString evaluate(const TemplateNode &node, SentenceContext &context);
    /// The text of a pattern written with markup, which loading evaluates: in the
    /// request in progress if there is one, else in one of its own. The categories
    /// that a "srai" in it evaluates belong to no request.
    static QString evaluatePattern(Environment &environment, const TemplateNode &pattern);

private:
    QString evaluatePattern(const TemplateNode &pattern);

    // Response cycle
    QString answerRequest(const QString &input, bool isSrai);
    QString answerSentences(const QString &input, bool &failed);
    QString answerCategory(Leaf *leaf, SentenceContext &context);
    bool isActive(const Leaf *leaf, const QVector<QStringView> &words) const;
    void rememberAnswer(const QString &answer);
    QString currentThat() const;

    // Template evaluation
    QString evaluateNodeBelowLimit(const TemplateNode &node, SentenceContext &context);
    QString evaluateChildren(const TemplateNode &node, SentenceContext &context);
    QString evaluateRandom(const TemplateNode &node, SentenceContext &context);
    QString evaluateCondition(const TemplateNode &node, SentenceContext &context);
    QString evaluateEmptyElement(const TemplateNode &node, SentenceContext &context);
    QString evaluateElementWithContent(const TemplateNode &node, const QString &content);
    QString previousAnswerSentence(const QString &index) const;
    QString attributeOf(const TemplateNode &node, const QString &name, SentenceContext &context,
        const QString &fallback = QString());
    static bool hasAttributeOf(const TemplateNode &node, const QString &name);
    QString &variableOf(const TemplateNode &node, SentenceContext &context);
    QString valueOfVariable(const TemplateNode &node, SentenceContext &context);
    QMap<QString, QString> &localVariables();
    QString evaluateDate(const TemplateNode &node, SentenceContext &context);
    QString evaluateInterval(const TemplateNode &node, SentenceContext &context);
    QString previousResponse(const QString &index) const;
    bool variableMatches(const QString &variable, const QString &value) const;
    void warnUnknownTag(const QString &name);
    static QList<const TemplateNode *> childElementsByName(
        const TemplateNode &node, const QString &name);

    Environment &m_environment;
    ConversationMemory &m_memory;
    QList<qint64> *m_matchedIds;
    int m_sraiDepth = 0;
    // Elements being evaluated, over all nested requests.
    int m_evaluationDepth = 0;
    Evaluation *const m_enclosing;
    QString m_writtenInput;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_EVALUATION_H
