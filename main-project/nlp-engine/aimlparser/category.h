#ifndef QIV_AIML_CATEGORY_H
#define QIV_AIML_CATEGORY_H

#include "nlp-engine/aimlparser/templatenode.h"

#include <QString>

namespace Qiv {
namespace Aiml {

/// A category as loading reads it from a "category" element: its pattern (as written;
/// normalised when it is filed), that-pattern and topic, identifier and template (null
/// for none).
struct Category
{
    QString pattern;
    QString that;
    QString topic;
    qint64 id = -1;
    TemplatePointer templateNode;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_CATEGORY_H
