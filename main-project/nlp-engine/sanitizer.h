#ifndef QIV_NLP_SANITIZER_H
#define QIV_NLP_SANITIZER_H

#include <QString>
#include <QStringList>

namespace Qiv {
namespace Nlp {

/// Normalises text before it is matched; applied alike to rule inputs and user input
/// so that both sides meet in the same form.
class Sanitizer
{
public:
    // Slot order kept as the interface has it: both forms, then the destructor.
    virtual QString sanitize(const QString &str) const = 0;
    /// One result per element, in the same order, each from the string form.
    virtual QStringList sanitize(const QStringList &list) const;

    virtual ~Sanitizer() = default;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_SANITIZER_H
