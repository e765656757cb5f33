#ifndef QIV_FE_ABOUTBOX_H
#define QIV_FE_ABOUTBOX_H

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace Qiv {
namespace FE {

/// The Help menu's "About" box: the program's version, its licence and the libraries
/// it runs on.
class AboutBox
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::FE::AboutBox)

public:
    static QString title();
    /// The box's rich text.
    static QString text();
    static void show(QWidget *parent);
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_ABOUTBOX_H
