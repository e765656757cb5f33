/*
 * Stores the text on the widget first, so that the event sent afterwards refers to the new
 * description.
 */
#include "front-end/announcement.h"

#include <QAccessible>
#include <QWidget>

namespace Qiv {
namespace FE {

void announce(QWidget *widget, const QString &text)
{
    widget->setAccessibleDescription(text);
    QAccessibleEvent changed(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace FE
} // namespace Qiv
