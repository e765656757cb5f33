/*
 * Collects the AIML paths that the menu's actions ask for into one list and hands the whole list
 * to the facade. Adding, removing and a change of bot properties meet in load(), which replaces
 * m_paths and starts the loading. The facade's knowledgeSetLoaded signal ends the round in
 * onLoaded(), which takes the list back from the settings and reports counts and refused files.
 * Bot properties have to reach the facade before load(), or the patterns would be read with the
 * old ones.
 */
#include "front-end/knowledgeactions.h"

#include "back-end/aiml/aimlsourcetexts.h"
#include "back-end/botknowledge.h"
#include "back-end/botproperties.h"
#include "back-end/coreapp.h"
#include "back-end/knowledgesetloader.h"
#include "back-end/workingfiles.h"
#include "front-end/botpropertiesdialog.h"
#include "front-end/windowtexts.h"
#include "nlp-engine/aimlengine/knowledgeset.h"

#include <QAction>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

namespace Qiv {
namespace FE {

KnowledgeActions::KnowledgeActions(BE::CoreApp *coreApp, QMainWindow *window)
    : QObject(window)
    , m_coreApp(coreApp)
    , m_window(window)
    , m_catchAllAction(
          new QAction(WindowTexts::tr("Let the knowledge set answer everything"), this))
{
    m_catchAllAction->setObjectName(QStringLiteral("actionKnowledgeAnswersCatchAll"));
    m_catchAllAction->setCheckable(true);
    m_catchAllAction->setToolTip(
        WindowTexts::tr("When checked, the knowledge set's patterns that match any message "
                        "answer instead of the evasive replies"));
    connect(m_coreApp, &BE::CoreApp::knowledgeSetLoaded, this, &KnowledgeActions::onLoaded);
    // toggled is emitted for setChecked() too, so the value restored by loadSaved() takes the same
    // way as a click.
    connect(m_catchAllAction, &QAction::toggled, this, &KnowledgeActions::setAnswersCatchAll);
}

void KnowledgeActions::setAnswersCatchAll(bool answers)
{
    BE::KnowledgeSetLoader::saveAnswersCatchAll(answers);
    m_coreApp->knowledge()->setAnswersCatchAll(answers);
}

void KnowledgeActions::loadSaved()
{
    // The action starts unchecked: a saved true runs setAnswersCatchAll(), while a saved false
    // changes nothing and emits nothing.
    m_catchAllAction->setChecked(BE::KnowledgeSetLoader::savedAnswersCatchAll());
    QString error;
    m_coreApp->setBotProperties(BE::BotProperties::load(&error));
    if (!error.isEmpty()) {
        m_window->statusBar()->showMessage(error);
    }
    m_paths = BE::KnowledgeSetLoader::savedPaths();
    if (!m_paths.isEmpty()) {
        load(m_paths);
    }
}

void KnowledgeActions::addFiles()
{
    const QStringList files
        = QFileDialog::getOpenFileNames(m_window, WindowTexts::tr("Add AIML files"), QString(),
            WindowTexts::tr("AIML files (*.aiml);;All files (*)"));
    if (!files.isEmpty()) {
        // load() replaces the list, so the earlier paths go along with the new ones. With a.aiml
        // held and a.aiml and b.aiml picked, it gets three entries and keeps two.
        load(m_paths + files);
    }
}

void KnowledgeActions::addFolder()
{
    const QString folder
        = QFileDialog::getExistingDirectory(m_window, WindowTexts::tr("Add an AIML folder"));
    if (!folder.isEmpty()) {
        load(QStringList(m_paths) << folder);
    }
}

void KnowledgeActions::removeAll()
{
    // The empty list goes to the facade like any other; load() only leaves out the loading message
    // for it.
    load(QStringList());
}

void KnowledgeActions::editBotProperties()
{
    BotPropertiesDialog dialog(m_coreApp->botProperties(),
        m_coreApp->knowledge()->propertyUses(m_coreApp->rootRule()), m_window);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QMap<QString, QString> properties = dialog.properties();
    // Equal properties end here, which spares a write and a reload of the whole set.
    if (properties == m_coreApp->botProperties()) {
        return;
    }
    if (!BE::BotProperties::save(properties)) {
        QMessageBox::warning(m_window, WindowTexts::tr("Bot properties"),
            WindowTexts::tr("The bot properties could not be saved in '%1'; they are used "
                            "until the program ends.")
                .arg(BE::WorkingFiles::BotPropertiesName),
            QMessageBox::Ok);
    }
    // Done after a failed save as well, as the warning promises, and before the reload below.
    m_coreApp->setBotProperties(properties);
    // Patterns take the bot's properties when they are loaded.
    if (!m_paths.isEmpty()) {
        load(m_paths);
    }
}

void KnowledgeActions::load(const QStringList &paths)
{
    // `paths` may be m_paths itself, as from loadSaved(); assigning a list to itself leaves it
    // unchanged.
    m_paths = paths;
    // The first of equal entries stays, so the paths keep the order in which they were added.
    m_paths.removeDuplicates();
    m_coreApp->loadKnowledgeSet(m_paths);
    if (!m_paths.isEmpty()) {
        m_window->statusBar()->showMessage(WindowTexts::tr("Loading the knowledge set..."));
    }
}

void KnowledgeActions::onLoaded()
{
    // The files that failed are not asked for again.
    m_paths = BE::KnowledgeSetLoader::savedPaths();
    const std::shared_ptr<Nlp::KnowledgeSet> knowledgeSet = m_coreApp->knowledgeSet();
    QStatusBar *statusBar = m_window->statusBar();
    // Failed files count here: with none read and two failed the sum is 2, so the warning below
    // still names them.
    if (!knowledgeSet || knowledgeSet->fileCount() + knowledgeSet->failedFiles().size() == 0) {
        statusBar->showMessage(WindowTexts::tr("No knowledge set"));
        return;
    }
    statusBar->showMessage(WindowTexts::tr("Knowledge set: %1 files, %2 categories")
                               .arg(knowledgeSet->fileCount())
                               .arg(knowledgeSet->categoryCount()));
    if (!knowledgeSet->failures().isEmpty()) {
        QStringList failures;
        for (const Nlp::KnowledgeSet::FailedFile &failure : knowledgeSet->failures()) {
            failures.append(BE::AimlSourceTexts::fileRefusal(failure.fileName, failure.error));
        }
        QMessageBox::warning(m_window, WindowTexts::tr("Knowledge set"),
            WindowTexts::tr("These files could not be read as AIML and were left out:\n%1")
                .arg(failures.join(QLatin1Char('\n'))),
            QMessageBox::Ok);
    }
}

} // namespace FE
} // namespace Qiv
