/*
 * Builds each icon at the first request and returns the stored one for later requests.
 */
#include "front-end/iconcache.h"

namespace Qiv {
namespace FE {

const QIcon &IconCache::icon(const char *path)
{
    auto it = m_icons.find(path);
    if (it == m_icons.end()) {
        it = m_icons.insert(path, QIcon(QString::fromLatin1(path)));
    }
    return it.value();
}

} // namespace FE
} // namespace Qiv
