#ifndef QIV_FE_STATUSSTYLES_H
#define QIV_FE_STATUSSTYLES_H

#include <QString>

namespace Qiv {
namespace FE {

/// The style sheets of status texts: a problem, and a connection that is up.
namespace StatusStyle {
inline const QString Error = QStringLiteral("color:red");
inline const QString Connected = QStringLiteral("color:green");
} // namespace StatusStyle

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_STATUSSTYLES_H
