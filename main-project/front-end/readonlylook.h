#ifndef QIV_FE_READONLYLOOK_H
#define QIV_FE_READONLYLOOK_H

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace Qiv {
namespace FE {

/// Gives `editor` and the fields inside it the window's background while they are
/// read-only, so that they do not look as if they took typing, and the usual field
/// background again once they are editable.
inline void showAsReadOnly(QWidget *editor, bool readOnly)
{
    QPalette palette = QApplication::palette(editor);
    if (readOnly) {
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    }
    editor->setPalette(palette);
}

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_READONLYLOOK_H
