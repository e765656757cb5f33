#ifndef QIV_FE_KNOWLEDGEACTIONS_H
#define QIV_FE_KNOWLEDGEACTIONS_H

#include <QObject>
#include <QStringList>

class QAction;
class QMainWindow;

namespace Qiv {
namespace BE {
class CoreApp;
}

namespace FE {

/// The Knowledge menu: the AIML files and folders of the knowledge set, remembered
/// between runs, and the bot's properties their patterns use. The window's status bar
/// tells how loading goes.
class KnowledgeActions : public QObject
{
public:
    KnowledgeActions(BE::CoreApp *coreApp, QMainWindow *window);

    /// Gives the facade the bot properties and the knowledge set of the last run.
    void loadSaved();
    void addFiles();
    void addFolder();
    void removeAll();
    void editBotProperties();
    /// "Let the knowledge set answer everything", checkable: whether its catch-all
    /// categories answer in place of the evasive replies; remembered between runs.
    QAction *catchAllAction() const { return m_catchAllAction; }

private:
    void setAnswersCatchAll(bool answers);
    void load(const QStringList &paths);
    void onLoaded();

    BE::CoreApp *m_coreApp;
    QMainWindow *m_window;
    QAction *m_catchAllAction;
    // The files and folders asked for last; the settings keep them once they load.
    QStringList m_paths;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_KNOWLEDGEACTIONS_H
