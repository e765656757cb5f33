#include "nlp-engine/nullsanitizer.h"

namespace Qiv {
namespace Nlp {

QString NullSanitizer::sanitize(const QString &str) const
{
    return str;
}

} // namespace Nlp
} // namespace Qiv
