#ifndef QIV_NLP_DIRECTCATEGORIES_H
#define QIV_NLP_DIRECTCATEGORIES_H

#include "nlp-engine/aimlparser/aimlparser.h"

#include <QList>
#include <QStringList>

namespace Qiv {
namespace Nlp {

/// The categories the AIML document of a rule holds, built without writing and parsing
/// the document, for the rules whose texts are plain enough to tell what the parser
/// would make of them: patterns without markup, outputs of plain text or plain
/// elements. The document stays the definition: where the texts are anything else,
/// build() declines and the document is parsed.
class DirectCategories
{
public:
    /// The categories of a rule whose sanitized inputs are `patterns`, in input
    /// order, `ids` their identifiers; false when the rule needs the document.
    /// `emptyPatterns` counts the patterns without words but white space, which the
    /// document's parser leaves empty, so that loading them logs a warning each.
    static bool build(const QStringList &patterns, const QList<qint64> &ids,
        const QStringList &outputs, QList<AIMLParser::Category> &categories, int &emptyPatterns);

private:
    static Aiml::TemplatePointer templateOf(const QStringList &outputs, bool &understood);
    static bool appendContent(const QString &text, Aiml::TemplateNode &parent);
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_DIRECTCATEGORIES_H
