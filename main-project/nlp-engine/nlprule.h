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
    explicit Rule(RuleId id = 0, const QStringList &input = QStringList(),
                  const QStringList &output = QStringList())
        : m_id(id), m_input(input), m_output(output)
    {
    }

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
};

typedef QList<Rule> RuleList;

/// (rule identifier, index of the matching input string) pairs.
typedef QList<QPair<RuleId, int>> MatchList;

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_NLPRULE_H
