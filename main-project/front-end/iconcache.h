#ifndef QIV_FE_ICONCACHE_H
#define QIV_FE_ICONCACHE_H

#include <QHash>
#include <QIcon>

namespace Qiv {
namespace FE {

/// One shared icon per resource path. Views ask for the same few pictures for every
/// visible row on every repaint, and an icon built from its file decodes the picture anew.
/// Held by the object that uses it rather than in statics, which would outlive the
/// application object.
class IconCache
{
public:
    /// The icon of `path`, a constant string: the cache is keyed by its address.
    const QIcon &icon(const char *path);

private:
    QHash<const char *, QIcon> m_icons;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_ICONCACHE_H
