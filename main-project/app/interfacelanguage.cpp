/*
 * Decides between Spanish and English from three sources: a code kept in QSettings, the system's
 * preferred languages and the default locale. Stored codes are read through one helper that falls
 * back when the key is absent or holds something else. The user's choice falls back to the
 * system's language, while the first start's language is written once and then kept. The default
 * QSettings store depends on the application's and organization's names, so these must be set
 * before the stored values are used.
 */
#include "app/interfacelanguage.h"

#include <QSettings>

namespace Qiv {
namespace App {

namespace {

const QString ChosenKey = QStringLiteral("interface/language");
const QString FirstStartKey = QStringLiteral("interface/firstLanguage");
const QString SpanishCode = QStringLiteral("es");
const QString EnglishCode = QStringLiteral("en");

// Accepts "es", "es-MX" and "es_ES". The separator is part of the test so that another code that
// merely begins with the same letters, such as "est", does not match.
bool isSpanish(const QString &name)
{
    return name == SpanishCode || name.startsWith(SpanishCode + QLatin1Char('-'))
        || name.startsWith(SpanishCode + QLatin1Char('_'));
}

/// The language a stored code names; `fallback` when it names none.
InterfaceLanguage::Language stored(const QString &key, InterfaceLanguage::Language fallback)
{
    // A missing key reads as an empty string, which matches neither code and so gives the
    // fallback.
    const QString value = QSettings().value(key).toString();
    if (value == SpanishCode) {
        return InterfaceLanguage::Spanish;
    }
    return value == EnglishCode ? InterfaceLanguage::English : fallback;
}

} // namespace

InterfaceLanguage::Language InterfaceLanguage::ofLocale(const QStringList &uiLanguages)
{
    // Only the first preference counts: "en-US" followed by "es-ES" gives English, and so does an
    // empty list.
    return !uiLanguages.isEmpty() && isSpanish(uiLanguages.first()) ? Spanish : English;
}

InterfaceLanguage::Language InterfaceLanguage::system()
{
    return ofLocale(QLocale::system().uiLanguages());
}

InterfaceLanguage::Language InterfaceLanguage::chosen()
{
    return stored(ChosenKey, system());
}

InterfaceLanguage::Language InterfaceLanguage::inUse()
{
    // Follows QLocale::setDefault(), not the settings, so a new choice() does not show here until
    // the default locale changes.
    return QLocale().language() == QLocale::Spanish ? Spanish : English;
}

void InterfaceLanguage::choose(Language language)
{
    QSettings().setValue(ChosenKey, code(language));
}

void InterfaceLanguage::recordFirstStart()
{
    // Written only while the key is absent, so later choices leave it alone. The value is
    // chosen(): a choice already stored wins over the system's language.
    QSettings settings;
    if (!settings.contains(FirstStartKey)) {
        settings.setValue(FirstStartKey, code(chosen()));
    }
}

InterfaceLanguage::Language InterfaceLanguage::firstStart()
{
    return stored(FirstStartKey, Spanish);
}

QString InterfaceLanguage::code(Language language)
{
    return language == Spanish ? SpanishCode : EnglishCode;
}

QLocale InterfaceLanguage::locale(Language language)
{
    return language == Spanish ? QLocale(QLocale::Spanish) : QLocale(QLocale::English);
}

} // namespace App
} // namespace Qiv
