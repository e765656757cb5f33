#include "nlp-engine/aimlparser/aimlstreamreader.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/wordsets.h"

#include <QXmlStreamReader>

namespace Qiv {
namespace Aiml {

namespace {

const QLatin1String CategoryTag("category");
const QLatin1String PatternTag("pattern");
const QLatin1String ThatTag("that");
const QLatin1String TemplateTag("template");
const QLatin1String IdTag("id");

/// A copy of its own of what `text` shows: QStringRef::toString() shares the reader's
/// whole buffer, and its room, when the text fills it.
QString copyOf(const QStringRef &text)
{
    return QString(text.unicode(), text.size());
}

/// Whether an attribute is a namespace declaration, which a document's attributes
/// leave out.
bool isNamespaceDeclaration(QStringView name)
{
    return name == QLatin1String("xmlns") || name.startsWith(QLatin1String("xmlns:"));
}

/// The element of a start tag with its attributes, as the document parser names them.
TemplateNode elementOf(const QXmlStreamReader &reader)
{
    TemplateNode element = TemplateNode::element(reader.qualifiedName());
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        if (!isNamespaceDeclaration(attribute.qualifiedName()))
            element.appendAttribute(attribute.qualifiedName(), copyOf(attribute.value()));
    }
    return element;
}

/// The concatenated text when every child of `node` is text; null when the node
/// holds markup or nothing.
QString plainText(const TemplateNode &node)
{
    if (node.children().empty())
        return QString();
    QString text;
    for (const TemplateNode &child : node.children()) {
        if (!child.isText())
            return QString();
        text += child.data();
    }
    return text.isNull() ? QString(QLatin1String("")) : text;
}

/// The text of the first child of `node` when that child is a text.
QString firstChildText(const TemplateNode &node)
{
    const TemplateNode::Children children = node.children();
    return !children.empty() && children.begin()->isText() ? children.begin()->data() : QString();
}

/// What a that, or a category's own topic, says: the text of its first child, or
/// where it names sets, its texts with the words for the sets (`namesSets` then set).
QString conditionText(const TemplateNode &node, bool &namesSets)
{
    if (!WordSets::holdsSetElement(node))
        return firstChildText(node);
    namesSets = true;
    return WordSets::textWithSets(node);
}

/// The topic of the categories directly below `parent`; empty outside a "topic".
QString topicOf(const TemplateNode &parent)
{
    return parent.nodeName() == AimlConstants::TopicTag
        ? parent.attribute(AimlConstants::NameAttribute)
        : QString();
}

} // namespace

bool AimlStreamReader::read(const QByteArray &document, std::vector<Entry> &entries)
{
    QXmlStreamReader reader(document);
    return readDocument(reader, entries);
}

bool AimlStreamReader::read(const QString &document, std::vector<Entry> &entries)
{
    QXmlStreamReader reader(document);
    return readDocument(reader, entries);
}

bool AimlStreamReader::readDocument(QXmlStreamReader &reader, std::vector<Entry> &entries)
{
    // Prefixes are kept as written ("html:br"), declared or not, as the document
    // parser names its nodes.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) { }
    if (reader.hasError() || reader.atEnd())
        return false;
    // The document element is read like any other element that holds categories,
    // though it is none itself.
    TemplateNode root = elementOf(reader);
    m_openCategories = 0;
    m_nestedCategory = false;
    m_categoryLines.clear();
    const std::size_t first = entries.size();
    if (!readElement(reader, root, 1, false, false, entries))
        return false;
    while (!reader.atEnd())
        reader.readNext();
    if (entries.size() - first == m_categoryLines.size()) {
        for (std::size_t i = 0; i < m_categoryLines.size(); ++i)
            entries[first + i].category.line = m_categoryLines[i];
    }
    return !reader.hasError();
}

// Builds the subtree of `element`; each outermost category is turned into its entry as
// soon as it ends, and taken out of the tree. Only the parts of a category and what is
// inside them keep their texts, comments and instructions (`keepsText`): nothing reads
// those of the elements around the parts.
bool AimlStreamReader::readElement(QXmlStreamReader &reader, TemplateNode &element, int depth,
    bool ancestorsDrop, bool keepsText, std::vector<Entry> &entries)
{
    const bool childrenKeepText = keepsText || element.nodeName() == CategoryTag;
    if (depth > AimlConstants::MaxDocumentDepth)
        return false;
    const bool drops = element.dropsBlankText(ancestorsDrop);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const bool category = reader.qualifiedName() == CategoryTag;
            m_nestedCategory = m_nestedCategory || (category && m_openCategories > 0);
            m_openCategories += category;
            if (category)
                m_categoryLines.push_back(int(reader.lineNumber()));
            TemplateNode &child = element.appendChild(elementOf(reader));
            const bool read
                = readElement(reader, child, depth + 1, drops, childrenKeepText, entries);
            m_openCategories -= category;
            if (!read)
                return false;
            if (category && m_openCategories == 0) {
                addCategory(child, element, drops, entries);
                element.removeLastChild();
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::Characters:
            if (keepsText)
                appendText(reader, element);
            break;
        case QXmlStreamReader::Comment:
            if (keepsText)
                element.appendChild(TemplateNode::other(u"#comment"));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (keepsText)
                element.appendChild(TemplateNode::other(reader.processingInstructionTarget()));
            break;
        case QXmlStreamReader::EntityReference:
            // An entity the reader could not resolve: the document parser decides.
            return false;
        default:
            break;
        }
    }
    return false;
}

void AimlStreamReader::appendText(QXmlStreamReader &reader, TemplateNode &parent)
{
    if (!m_keepBlankText && reader.isWhitespace())
        return;
    parent.appendChild(TemplateNode::text(copyOf(reader.text())));
}

// In document order, as a document lists its elements by name: a category before
// those inside it, which are read from copies since the outer one keeps them.
void AimlStreamReader::addCategory(TemplateNode &category, const TemplateNode &parent,
    bool parentDrops, std::vector<Entry> &entries)
{
    std::vector<Entry> nested;
    if (m_nestedCategory) {
        addNestedCategories(category, parentDrops, nested);
        m_nestedCategory = false;
    }
    entries.push_back(entryOf(category, topicOf(parent), parentDrops));
    for (Entry &entry : nested)
        entries.push_back(std::move(entry));
}

void AimlStreamReader::addNestedCategories(
    TemplateNode &element, bool ancestorsDrop, std::vector<Entry> &entries)
{
    const bool drops = element.dropsBlankText(ancestorsDrop);
    for (int i = 0; i < element.children().size(); ++i) {
        TemplateNode &child = element.childAt(i);
        if (!child.isElement())
            continue;
        if (child.nodeName() == CategoryTag) {
            TemplateNode copy = child;
            entries.push_back(entryOf(copy, topicOf(element), drops));
        }
        addNestedCategories(child, drops, entries);
    }
}

AimlStreamReader::Entry AimlStreamReader::entryOf(
    TemplateNode &category, const QString &topic, bool ancestorsDrop)
{
    const bool drops = category.dropsBlankText(ancestorsDrop);
    Entry entry;
    Category &read = entry.category;
    read.topic = topic;
    bool seenPattern = false;
    bool seenThat = false;
    bool seenTopic = false;
    bool seenTemplate = false;
    bool seenId = false;
    const int count = category.children().size();
    for (int i = 0; i < count; ++i) {
        const TemplateNode &child = category.childAt(i);
        if (!child.isElement())
            continue;
        const QString &name = child.nodeName();
        if (name == PatternTag && !seenPattern) {
            seenPattern = true;
            read.pattern = plainText(child);
            if (read.pattern.isNull()) {
                entry.patternMarkup = child;
                entry.patternMarkup.dropBlankText(drops);
            }
        } else if (name == ThatTag && !seenThat) {
            seenThat = true;
            read.that = conditionText(child, read.namesSets);
        } else if (name == AimlConstants::TopicTag && !seenTopic) {
            seenTopic = true;
            read.topic = conditionText(child, read.namesSets);
        } else if (name == IdTag && !seenId) {
            seenId = true;
            read.id = firstChildText(child).toLongLong();
        } else if (name == TemplateTag && !seenTemplate) {
            seenTemplate = true;
            TemplateNode templateNode = category.takeChild(i);
            templateNode.dropBlankText(drops);
            read.templateNode = TemplateNode::pack(std::move(templateNode));
        }
    }
    return entry;
}

} // namespace Aiml
} // namespace Qiv
