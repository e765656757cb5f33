#ifndef QIV_FE_TRANSLATIONS_H
#define QIV_FE_TRANSLATIONS_H

#include "app/interfacelanguage.h"

#include <QTranslator>

namespace Qiv {
namespace FE {

/// The catalogues of the interface language: the program's own texts, and the
/// toolkit's texts (standard buttons, the text fields' context menus, the command
/// line's help) from the system's Qt translations folder. The texts are written in
/// English, so English needs no catalogue.
class Translations
{
public:
    /// Installs the catalogues of `language` in the application and makes its locale
    /// the default one; false when the toolkit's catalogue is missing (its texts then
    /// stay English).
    bool install(App::InterfaceLanguage::Language language);
    void remove();

    /// `source` in `language`, whichever language is installed; `source` itself when
    /// the catalogue has no entry for it.
    static QString translate(
        App::InterfaceLanguage::Language language, const char *context, const char *source);

private:
    QTranslator m_program;
    QTranslator m_toolkit;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_TRANSLATIONS_H
