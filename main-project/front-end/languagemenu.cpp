/*
 * Offers the interface languages as checkable entries of a View menu and stores the one picked,
 * without changing the running interface. The language in use stays fixed in m_inUse, while the
 * chosen one is kept by App::InterfaceLanguage. choose() compares a pick with both, to tell
 * whether there is something to store and whether a note is due.
 */
#include "front-end/languagemenu.h"

#include "front-end/translations.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace Qiv {
namespace FE {

namespace {

// Only marked for the catalogues here; restartNote() looks it up under this same context.
const char *const RestartNote = QT_TRANSLATE_NOOP(
    "Qiv::FE::LanguageMenu", "The window will be in English from the next start of Chatbot on.");

/// The note in the language chosen, which the reader reads, not in the one in use.
QString restartNote(App::InterfaceLanguage::Language language)
{
    return Translations::translate(language, "Qiv::FE::LanguageMenu", RestartNote);
}

} // namespace

LanguageMenu::LanguageMenu(
    App::InterfaceLanguage::Language inUse, QMenu *before, QMainWindow *window)
    : QObject(window)
    , m_window(window)
    , m_menu(new QMenu(tr("&View"), window))
    , m_languages(new QMenu(tr("&Language"), m_menu))
    , m_group(new QActionGroup(this))
    , m_inUse(inUse)
{
    m_menu->setObjectName(QStringLiteral("menuView"));
    m_languages->setObjectName(QStringLiteral("menuLanguage"));
    m_menu->addMenu(m_languages);
    // A null action makes insertMenu() append the menu at the end.
    window->menuBar()->insertMenu(before ? before->menuAction() : nullptr, m_menu);
    // Each language is named in itself, so that a reader of either finds their own.
    addLanguage(App::InterfaceLanguage::English, QStringLiteral("English"));
    addLanguage(App::InterfaceLanguage::Spanish, QStringLiteral("Español"));
}

void LanguageMenu::addLanguage(App::InterfaceLanguage::Language language, const QString &name)
{
    QAction *action = m_languages->addAction(name);
    action->setObjectName(
        QStringLiteral("actionLanguage_%1").arg(App::InterfaceLanguage::code(language)));
    action->setCheckable(true);
    action->setChecked(language == App::InterfaceLanguage::chosen());
    m_group->addAction(action);
    // triggered, unlike toggled, is silent for the entry that the group unchecks, so one pick
    // calls choose() once.
    connect(action, &QAction::triggered, this, [this, language] { choose(language); });
}

void LanguageMenu::choose(App::InterfaceLanguage::Language language)
{
    if (language == App::InterfaceLanguage::chosen()) {
        return;
    }
    App::InterfaceLanguage::choose(language);
    // With English in use, picking Spanish shows the note; picking English again is stored without
    // one.
    if (language == m_inUse) {
        return;
    }
    QMessageBox::information(m_window, tr("Language"), restartNote(language));
}

} // namespace FE
} // namespace Qiv
