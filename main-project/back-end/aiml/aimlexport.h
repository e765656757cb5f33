#ifndef QIV_BE_AIMLEXPORT_H
#define QIV_BE_AIMLEXPORT_H

#include <QString>
#include <QStringList>

namespace Qiv {
namespace BE {

class Rule;

/// Writes a rule base as one AIML 1.0.1 document: one category per input of every rule,
/// in the order the rules are taught, the rule syntax's variables and conditions in
/// standard AIML, each imported AIML category as it was read, and the evasive replies
/// last, as the catch-all "*" category. Patterns are in the standard form; a comment in
/// each category keeps the input as written and where a rule starts, which AimlImport
/// reads back and other interpreters ignore.
class AimlExport
{
public:
    /// The document for the rule base below `root`. The main inputs of rules that the
    /// rule syntax cannot convert (and that are therefore never taught) are appended to
    /// `skipped`; those rules are left out.
    static QString document(const Rule *root, QStringList *skipped = nullptr);
    /// Writes document() to `fileName` in UTF-8, replacing it only when complete.
    static bool write(const Rule *root, const QString &fileName, QStringList *skipped = nullptr);

    /// The comment that opens a category made from the main input of a rule, and the
    /// one of a category made from a variant.
    static const char *const RuleComment;
    static const char *const VariantComment;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_AIMLEXPORT_H
