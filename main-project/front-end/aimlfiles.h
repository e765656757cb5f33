#ifndef QIV_FE_AIMLFILES_H
#define QIV_FE_AIMLFILES_H

class QWidget;

namespace Qiv {
namespace BE {
class CoreApp;
class Rule;
} // namespace BE

namespace FE {

class RuleDocument;
class RuleEditorPanel;

// The File menu's AIML files. Both settle the pending edits first, once the user has
// chosen a file: the rules go in or out as the user sees them.

/// Asks for AIML files and imports them into `document` as one change. The first new
/// category; null when the user chose none or a file could not be read, which a box
/// over `parent` then says.
BE::Rule *importAimlFiles(QWidget *parent, RuleDocument &document, RuleEditorPanel &editor);
/// Asks for a file and writes the whole rule base to it as AIML, saying what was left out.
void exportAimlFile(QWidget *parent, const BE::CoreApp &coreApp, RuleEditorPanel &editor);

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_AIMLFILES_H
