/*
 * Sanitizes a list by passing each string through the derived class's single-string form, keeping
 * order.
 */
#include "nlp-engine/sanitizer.h"

namespace Qiv {
namespace Nlp {

QStringList Sanitizer::sanitize(const QStringList &list) const
{
    QStringList result;
    result.reserve(list.size());
    for (const QString &str : list)
        result.append(sanitize(str));
    return result;
}

} // namespace Nlp
} // namespace Qiv
