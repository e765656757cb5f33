/*
 * Asks for a path, has the editor settle its edits, then leaves the reading or writing to the
 * document or the core and reports the outcome in a message box. A failure gets a critical box, a
 * partial result a warning, and a complete success stays silent.
 */
#include "front-end/aimlfiles.h"

#include "back-end/coreapp.h"
#include "front-end/ruledocument.h"
#include "front-end/ruleeditorpanel.h"
#include "front-end/windowtexts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace Qiv {
namespace FE {

BE::Rule *importAimlFiles(QWidget *parent, RuleDocument &document, RuleEditorPanel &editor)
{
    const QStringList files = QFileDialog::getOpenFileNames(parent, WindowTexts::tr("Import AIML"),
        QString(), WindowTexts::tr("AIML files (*.aiml);;All files (*)"));
    // An empty list means the user cancelled; leaving here keeps the editor's pending edits
    // unsettled.
    if (files.isEmpty()) {
        return nullptr;
    }
    editor.settlePendingEdits();
    QString error;
    BE::Rule *imported = document.importAiml(files, &error);
    // The error text serves two outcomes, so the null check comes first: without a rule it says
    // why nothing came in, with one it lists the files left out.
    if (!imported) {
        QMessageBox::critical(parent, WindowTexts::tr("Import AIML"),
            WindowTexts::tr("Nothing was imported.\n%1").arg(error), QMessageBox::Ok);
    } else if (!error.isEmpty()) {
        QMessageBox::warning(parent, WindowTexts::tr("Import AIML"),
            WindowTexts::tr("These files were left out; the others were imported.\n%1").arg(error),
            QMessageBox::Ok);
    }
    return imported;
}

void exportAimlFile(QWidget *parent, const BE::CoreApp &coreApp, RuleEditorPanel &editor)
{
    const QString file = QFileDialog::getSaveFileName(parent, WindowTexts::tr("Export as AIML"),
        QStringLiteral("chatbot.aiml"), WindowTexts::tr("AIML files (*.aiml)"));
    if (file.isEmpty()) {
        return;
    }
    editor.settlePendingEdits();
    QStringList skipped;
    if (!coreApp.exportAiml(file, &skipped)) {
        QMessageBox::critical(parent, WindowTexts::tr("Export as AIML"),
            WindowTexts::tr("The rules could not be written to '%1'.").arg(file), QMessageBox::Ok);
        // Leaving here keeps the skipped rules from being reported for a file that was not
        // written.
        return;
    }
    if (!skipped.isEmpty()) {
        QMessageBox::warning(parent, WindowTexts::tr("Export as AIML"),
            WindowTexts::tr("These rules were left out because their variables or conditions are "
                            "not written correctly:\n%1")
                .arg(skipped.join(QLatin1Char('\n'))),
            QMessageBox::Ok);
    }
}

} // namespace FE
} // namespace Qiv
