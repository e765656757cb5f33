#ifndef QIV_NLP_NLPRULE_H
#define QIV_NLP_NLPRULE_H

#include <QList>
#include <QPair>
#include <QStringList>

namespace Qiv {
namespace Nlp {

/// Identifies one rule inside one rule list; chosen by the caller.
typedef quint32 RuleId;

/// The engines' flat rule: an identifier, the input strings (main input first) and
/// the alternative outputs.
class Rule
{
public:
    /// An AIML category rule holds one AIML category, as written, in its only output
    /// and that category's pattern in its only input; AIML engines teach it unchanged,
    /// other engines never answer with it.
    enum Kind { OrdinaryRule, AimlCategoryRule };

    explicit Rule(RuleId id = 0, const QStringList &input = QStringList(),
                  const QStringList &output = QStringList(), Kind kind = OrdinaryRule)
        : m_id(id), m_input(input), m_output(output), m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    bool isAimlCategory() const { return m_kind == AimlCategoryRule; }

    RuleId id() const { return m_id; }
    void setId(RuleId id) { m_id = id; }
    const QStringList &input() const { return m_input; }
    void setInput(const QStringList &input) { m_input = input; }
    const QStringList &output() const { return m_output; }
    void setOutput(const QStringList &output) { m_output = output; }

private:
    RuleId m_id;
    QStringList m_input;
    QStringList m_output;
    Kind m_kind;
};

typedef QList<Rule> RuleList;

/// (rule identifier, index of the matching input string) pairs.
typedef QList<QPair<RuleId, int>> MatchList;

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_NLPRULE_H
