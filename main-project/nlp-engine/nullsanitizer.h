#ifndef QIV_NLP_NULLSANITIZER_H
#define QIV_NLP_NULLSANITIZER_H

#include "nlp-engine/sanitizer.h"

namespace Qiv {
namespace Nlp {

/// Leaves every text as it is.
class NullSanitizer : public Sanitizer
{
public:
    using Sanitizer::sanitize;
    QString sanitize(const QString &str) const override;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_NULLSANITIZER_H
