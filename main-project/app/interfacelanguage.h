#ifndef QIV_APP_INTERFACELANGUAGE_H
#define QIV_APP_INTERFACELANGUAGE_H

#include <QLocale>
#include <QString>

namespace Qiv {
namespace App {

/// The language the program speaks: Spanish for a Spanish system, English otherwise,
/// unless the user chose one in the window. The choice and the language of the first
/// start live in the settings store:
///
/// | key                      | value                                                 |
/// |--------------------------|-------------------------------------------------------|
/// | interface/language       | "es" or "en", chosen in the window; absent: the system |
/// | interface/firstLanguage  | "es" or "en", the language of the first start          |
class InterfaceLanguage
{
public:
    enum Language { English, Spanish };

    /// The language of a system whose preferred interface languages are `uiLanguages`
    /// (as QLocale::uiLanguages() gives them: LANGUAGE first, then LC_MESSAGES).
    static Language ofLocale(const QStringList &uiLanguages);
    static Language system();
    /// The user's choice, or the system's language when there is none.
    static Language chosen();
    /// The language of the interface shown now: that of the default locale, which the
    /// installed catalogues set.
    static Language inUse();
    /// Remembers `language` for the next starts.
    static void choose(Language language);

    /// Remembers the language in use as the first start's, unless one is remembered.
    static void recordFirstStart();
    /// The language of the first start: the built-in rules are written in it. Spanish,
    /// the language of every earlier version, when none is remembered.
    static Language firstStart();

    static QString code(Language language);
    static QLocale locale(Language language);
};

} // namespace App
} // namespace Qiv

#endif // QIV_APP_INTERFACELANGUAGE_H
