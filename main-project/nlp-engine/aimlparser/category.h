#ifndef QIV_AIML_CATEGORY_H
#define QIV_AIML_CATEGORY_H

#include "nlp-engine/aimlparser/templatenode.h"

#include <QString>

namespace Qiv {
namespace Aiml {

/// A category as loading reads it from a "category" element: its pattern (as written,
/// a set standing as its word; normalised when it is filed), that-pattern and topic,
/// identifier and template (null for none).
struct Category
{
    QString pattern;
    QString that;
    QString topic;
    qint64 id = -1;
    TemplatePointer templateNode;
    /// Whether its pattern, that or topic names a set; the loader then reads the sets.
    bool namesSets = false;
    /// Where it starts in its document, for what the loader has to tell; 0 when unknown.
    int line = 0;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_CATEGORY_H
