/*
 * Installs the Spanish texts in the application from two translators, one for the program and one
 * for the toolkit, and looks up single texts without installing anything. For any other language,
 * install() sets the default locale only.
 */
#include "front-end/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace Qiv {
namespace FE {

namespace {

const QString ProgramCatalogue = QStringLiteral(":/strings/strings_es");
/// Debian's qttranslations5-l10n puts it in the Qt translations folder.
const QString ToolkitCatalogue = QStringLiteral("qtbase_es");

} // namespace

bool Translations::install(App::InterfaceLanguage::Language language)
{
    QLocale::setDefault(App::InterfaceLanguage::locale(language));
    if (language != App::InterfaceLanguage::Spanish) {
        return true;
    }
    (void)m_program.load(ProgramCatalogue);
    // Qt searches the translator installed last first, so the toolkit's catalogue, when present,
    // comes before this one.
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
    // Removing a translator that was not installed does nothing; the default locale stays as
    // install() set it.
    QCoreApplication::removeTranslator(&m_toolkit);
    QCoreApplication::removeTranslator(&m_program);
}

QString Translations::translate(
    App::InterfaceLanguage::Language language, const char *context, const char *source)
{
    // A translator of its own, never installed, so the application's language is not touched.
    QTranslator catalogue;
    const QString translated
        = language == App::InterfaceLanguage::Spanish && catalogue.load(ProgramCatalogue)
        ? catalogue.translate(context, source)
        : QString();
    return translated.isEmpty() ? QString::fromUtf8(source) : translated;
}

} // namespace FE
} // namespace Qiv
