#include "front-end/aimlfiles.h"

#include "back-end/coreapp.h"
#include "front-end/ruledocument.h"
#include "front-end/ruleeditorpanel.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace Qiv {
namespace FE {

namespace {

/// The translation context of the AIML files' texts.
class AimlFiles
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::FE::AimlFiles)
};

} // namespace

BE::Rule *importAimlFiles(QWidget *parent, RuleDocument &document, RuleEditorPanel &editor)
{
    const QStringList files = QFileDialog::getOpenFileNames(parent, AimlFiles::tr("Import AIML"),
        QString(), AimlFiles::tr("AIML files (*.aiml);;All files (*)"));
    if (files.isEmpty()) {
        return nullptr;
    }
    editor.settlePendingEdits();
    QString error;
    BE::Rule *imported = document.importAiml(files, &error);
    if (!imported) {
        QMessageBox::critical(parent, AimlFiles::tr("Import AIML"),
            AimlFiles::tr("Nothing was imported.\n%1").arg(error), QMessageBox::Ok);
    } else if (!error.isEmpty()) {
        QMessageBox::warning(parent, AimlFiles::tr("Import AIML"),
            AimlFiles::tr("These files were left out; the others were imported.\n%1").arg(error),
            QMessageBox::Ok);
    }
    return imported;
}

void exportAimlFile(QWidget *parent, const BE::CoreApp &coreApp, RuleEditorPanel &editor)
{
    const QString file = QFileDialog::getSaveFileName(parent, AimlFiles::tr("Export as AIML"),
        QStringLiteral("chatbot.aiml"), AimlFiles::tr("AIML files (*.aiml)"));
    if (file.isEmpty()) {
        return;
    }
    editor.settlePendingEdits();
    QStringList skipped;
    if (!coreApp.exportAiml(file, &skipped)) {
        QMessageBox::critical(parent, AimlFiles::tr("Export as AIML"),
            AimlFiles::tr("The rules could not be written to '%1'.").arg(file), QMessageBox::Ok);
        return;
    }
    if (!skipped.isEmpty()) {
        QMessageBox::warning(parent, AimlFiles::tr("Export as AIML"),
            AimlFiles::tr("These rules were left out because their variables or conditions are "
                          "not written correctly:\n%1")
                .arg(skipped.join(QLatin1Char('\n'))),
            QMessageBox::Ok);
    }
}

} // namespace FE
} // namespace Qiv
