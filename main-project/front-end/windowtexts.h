#ifndef QIV_FE_WINDOWTEXTS_H
#define QIV_FE_WINDOWTEXTS_H

#include <QCoreApplication>

namespace Qiv {
namespace FE {

/// The translation context of the texts the parts of the rule editor show. They were
/// first written in the main window, and the catalogue keeps them under its name; every
/// part looks them up there so that one translation serves them all.
class WindowTexts
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::FE::MainWindow)
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_WINDOWTEXTS_H
