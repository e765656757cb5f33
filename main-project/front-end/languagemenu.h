#ifndef QIV_FE_LANGUAGEMENU_H
#define QIV_FE_LANGUAGEMENU_H

#include "app/interfacelanguage.h"

#include <QObject>

class QActionGroup;
class QMainWindow;
class QMenu;

namespace Qiv {
namespace FE {

/// View > Language: English or Spanish, the one in use checked. A choice is remembered
/// and shown from the next start on; a note says so.
class LanguageMenu : public QObject
{
    Q_OBJECT

public:
    /// Adds the View menu before `before` (the Help menu) in the window's menu bar.
    LanguageMenu(App::InterfaceLanguage::Language inUse, QMenu *before, QMainWindow *window);

    QMenu *menu() const { return m_menu; }

private:
    void addLanguage(App::InterfaceLanguage::Language language, const QString &name);
    void choose(App::InterfaceLanguage::Language language);

    QMainWindow *m_window;
    QMenu *m_menu;
    QMenu *m_languages;
    QActionGroup *m_group;
    App::InterfaceLanguage::Language m_inUse;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_LANGUAGEMENU_H
