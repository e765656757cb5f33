#ifndef QIV_AIML_INPUTSUBSTITUTIONS_H
#define QIV_AIML_INPUTSUBSTITUTIONS_H

#include <QList>
#include <QRegExp>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace Aiml {

/// The substitutions applied to every input and answer before they are matched or
/// remembered: each pattern, case-insensitive, replaced by its text, in order.
class InputSubstitutions
{
public:
    void append(const QString &pattern, const QString &text);
    QString apply(const QString &text) const;

private:
    QList<QRegExp> m_patterns;
    QStringList m_texts;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_INPUTSUBSTITUTIONS_H
