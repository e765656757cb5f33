#ifndef QIV_FE_PLAINTEXTBOX_H
#define QIV_FE_PLAINTEXTBOX_H

#include <QMessageBox>

namespace Qiv {
namespace FE {

/// A modal message box that shows its text as written: the names of rules may hold
/// markup, which a box would otherwise render.
QMessageBox::StandardButton askPlainText(QWidget *parent, QMessageBox::Icon icon,
    const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_PLAINTEXTBOX_H
