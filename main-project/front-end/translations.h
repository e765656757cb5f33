#ifndef QIV_FE_TRANSLATIONS_H
#define QIV_FE_TRANSLATIONS_H

#include <QTranslator>

namespace Qiv {
namespace FE {

/// The Spanish catalogues of the program: its own texts, and the toolkit's texts
/// (standard buttons, the text fields' context menus) from the system's Qt
/// translations folder. Installed whatever the system language.
class Translations
{
public:
    /// Installs both catalogues in the application; false when the toolkit's catalogue
    /// is missing (its texts then stay English).
    bool install();
    void remove();

private:
    QTranslator m_program;
    QTranslator m_toolkit;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_TRANSLATIONS_H
