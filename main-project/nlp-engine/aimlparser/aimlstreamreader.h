#ifndef QIV_AIML_AIMLSTREAMREADER_H
#define QIV_AIML_AIMLSTREAMREADER_H

#include "nlp-engine/aimlparser/category.h"
#include "nlp-engine/aimlparser/templatenode.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QXmlStreamReader;

namespace Qiv {
namespace Aiml {

/// Reads the categories of an AIML document in one pass of a streaming reader, building
/// their patterns and templates as it goes, without a document tree: the categories,
/// texts and nodes it gives are those a parsed document gives (Loader), in the same
/// order. Refuses, without a reason, any text that is not well-formed or whose elements
/// nest deeper than MaxDocumentDepth; a loader then asks the document parser why.
class AimlStreamReader
{
public:
    /// A category as the document holds it, before its pattern is evaluated and it is
    /// filed.
    struct Entry
    {
        /// Its pattern null when the pattern holds markup (or nothing), which
        /// `patternMarkup` then holds for evaluation; `namesSets` said by the that and
        /// the category's own topic only.
        Category category;
        TemplateNode patternMarkup;
    };

    /// `keepBlankText`: whether white-space-only text between elements stays, as a
    /// file's parser keeps it, or goes, as a string's drops it.
    explicit AimlStreamReader(bool keepBlankText) : m_keepBlankText(keepBlankText) { }

    /// The categories of `document` in document order; false when it is refused.
    bool read(const QByteArray &document, std::vector<Entry> &entries);
    bool read(const QString &document, std::vector<Entry> &entries);

private:
    bool readDocument(QXmlStreamReader &reader, std::vector<Entry> &entries);
    bool readElement(QXmlStreamReader &reader, TemplateNode &element, int depth, bool ancestorsDrop,
        bool keepsText, std::vector<Entry> &entries);
    void appendText(QXmlStreamReader &reader, TemplateNode &parent);
    void addCategory(TemplateNode &category, const TemplateNode &parent, bool parentDrops,
        std::vector<Entry> &entries);
    void addNestedCategories(
        TemplateNode &element, bool ancestorsDrop, std::vector<Entry> &entries);
    static Entry entryOf(TemplateNode &category, const QString &topic, bool ancestorsDrop);

    bool m_keepBlankText;
    // The lines of the category start tags so far, in document order, which is the
    // order of the entries.
    std::vector<int> m_categoryLines;
    // The categories open where the reader is, and whether one holds another.
    int m_openCategories = 0;
    bool m_nestedCategory = false;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_AIMLSTREAMREADER_H
