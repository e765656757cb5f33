#ifndef QIV_AIML_CATEGORYTRACE_H
#define QIV_AIML_CATEGORYTRACE_H

#include <QString>
#include <QStringList>

namespace Qiv {
namespace Aiml {

/// What the category evaluated last took from its input: the text of each wildcard of
/// its pattern, and the item its template's "random" chose (counted from 0; -1 when it
/// has none). Reset at the start of every top-level request.
struct CategoryTrace
{
    QStringList starCaptures;
    int randomChoice = -1;
    int sraiDepth = 0;
    /// The pattern, as the graph holds it, that the request's first sentence matched,
    /// before any "srai"; null when none did.
    QString inputPattern;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_CATEGORYTRACE_H
