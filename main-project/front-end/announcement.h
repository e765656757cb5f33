#ifndef QIV_FE_ANNOUNCEMENT_H
#define QIV_FE_ANNOUNCEMENT_H

#include <QString>

class QWidget;

namespace Qiv {
namespace FE {

/// Tells a screen reader that `widget` shows something new, `text`: it becomes the
/// widget's accessible description, whose change a screen reader speaks without the
/// user moving to the widget.
void announce(QWidget *widget, const QString &text);

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_ANNOUNCEMENT_H
