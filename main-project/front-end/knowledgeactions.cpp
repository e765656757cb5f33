#include "front-end/knowledgeactions.h"

#include "back-end/aiml/aimlsourcetexts.h"
#include "back-end/botproperties.h"
#include "back-end/coreapp.h"
#include "back-end/knowledgesetloader.h"
#include "front-end/botpropertiesdialog.h"
#include "front-end/windowtexts.h"
#include "nlp-engine/aimlengine/knowledgeset.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

namespace Qiv {
namespace FE {

KnowledgeActions::KnowledgeActions(BE::CoreApp *coreApp, QMainWindow *window)
    : QObject(window), m_coreApp(coreApp), m_window(window)
{
    connect(m_coreApp, &BE::CoreApp::knowledgeSetLoaded, this, &KnowledgeActions::onLoaded);
}

void KnowledgeActions::loadSaved()
{
    m_coreApp->setBotProperties(BE::BotProperties::load());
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
    load(QStringList());
}

void KnowledgeActions::editBotProperties()
{
    BotPropertiesDialog dialog(m_coreApp->botProperties(), m_window);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QMap<QString, QString> properties = dialog.properties();
    if (properties == m_coreApp->botProperties()) {
        return;
    }
    BE::BotProperties::save(properties);
    m_coreApp->setBotProperties(properties);
    // Patterns take the bot's properties when they are loaded.
    if (!m_paths.isEmpty()) {
        load(m_paths);
    }
}

void KnowledgeActions::load(const QStringList &paths)
{
    m_paths = paths;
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
