/*
 * Loads two Spanish catalogues, the program's from resources and Qt's from its translations
 * folder, and installs them in the application. The result of install reports only whether Qt's
 * was found.
 */
#include "front-end/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace Qiv {
namespace FE {

namespace {

const QString ProgramCatalogue = QStringLiteral(":/strings/strings_es");
/// Debian's qttranslations5-l10n puts it in the Qt translations folder.
const QString ToolkitCatalogue = QStringLiteral("qtbase_es");

} // namespace

bool Translations::install()
{
    (void)m_program.load(ProgramCatalogue);
    QCoreApplication::installTranslator(&m_program);
    const bool toolkitLoaded
        = m_toolkit.load(ToolkitCatalogue, QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    if (toolkitLoaded) {
        QCoreApplication::installTranslator(&m_toolkit);
    }
    return toolkitLoaded;
}

void Translations::remove()
{
    // Qt ignores the removal of a translator that was not installed, as when the toolkit catalogue
    // failed to load.
    QCoreApplication::removeTranslator(&m_toolkit);
    QCoreApplication::removeTranslator(&m_program);
}

} // namespace FE
} // namespace Qiv
