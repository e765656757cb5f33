// Loading AIML documents into the graph.

#include "nlp-engine/aimlparser/loader.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/leaf.h"
#include "nlp-engine/aimlparser/normalization.h"
#include "nlp-engine/aimlparser/patterngraph.h"
#include "nlp-engine/aimlparser/tracewriter.h"
#include "nlp-engine/aimlparser/wordsets.h"

#include <QBuffer>
#include <QDir>
#include <QDomElement>
#include <QFileInfo>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <algorithm>

namespace Qiv {
namespace Aiml {

namespace {

/// The text of the first child of `element` when that child is a text node.
QString firstChildText(const QDomNode &element)
{
    const QDomNode child = element.firstChild();
    return child.isText() ? child.nodeValue() : QString();
}

/// The first direct child of each name a category uses; other children are ignored.
struct CategoryParts
{
    QDomNode pattern;
    QDomNode that;
    QDomNode topic;
    QDomNode templateNode;
    QDomNode id;
    QString patternText; // plainText() of the pattern
    QString thatText; // conditionText() of that
    QString topicText; // conditionText() of the category's own topic
    QString idText; // firstChildText() of id
    bool conditionsNameSets = false;
};

/// Where `name` goes among the parts, or null for a child the category ignores.
QDomNode *partNamed(CategoryParts &parts, const QString &name)
{
    if (name == QLatin1String("pattern"))
        return &parts.pattern;
    if (name == QLatin1String("template"))
        return &parts.templateNode;
    if (name == QLatin1String("that"))
        return &parts.that;
    if (name == QLatin1String("id"))
        return &parts.id;
    if (name == AimlConstants::TopicTag)
        return &parts.topic;
    return nullptr;
}

/// What a that, or a category's own topic, says: the text of its first child, or where
/// it names sets, its texts with the words for the sets (`namesSets` then set).
QString conditionText(const QDomNode &node, bool &namesSets)
{
    const QDomNode first = node.firstChild();
    if (first.isNull() || (first.isText() && first.nextSibling().isNull()))
        return firstChildText(node);
    const TemplateNode markup = TemplateNode::fromDom(node);
    if (!WordSets::holdsSetElement(markup))
        return firstChildText(node);
    namesSets = true;
    return WordSets::textWithSets(markup);
}

/// The concatenated text when every child of `node` is text, which is what
/// evaluation would give; null when evaluation is needed (markup, or no children).
QString plainText(const QDomNode &node)
{
    QString text;
    QDomNode child = node.firstChild();
    if (child.isNull())
        return QString();
    for (; !child.isNull(); child = child.nextSibling()) {
        if (!child.isText())
            return QString();
        text += child.nodeValue();
    }
    return text.isNull() ? QString(QLatin1String("")) : text;
}

CategoryParts categoryParts(const QDomNode &category)
{
    CategoryParts parts;
    for (QDomNode child = category.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        QDomNode *slot = partNamed(parts, child.nodeName());
        if (!slot || !slot->isNull())
            continue;
        *slot = child;
        if (slot == &parts.pattern)
            parts.patternText = plainText(child);
        else if (slot == &parts.that)
            parts.thatText = conditionText(child, parts.conditionsNameSets);
        else if (slot == &parts.topic)
            parts.topicText = conditionText(child, parts.conditionsNameSets);
        else if (slot == &parts.id)
            parts.idText = firstChildText(child);
    }
    return parts;
}

qint64 categoryId(const CategoryParts &parts)
{
    if (parts.id.isNull())
        return -1;
    return parts.idText.toLongLong();
}

/// The normalised topic of the categories below `parent`; empty outside a "topic".
QString topicOf(const QDomNode &parent)
{
    if (parent.nodeName() != AimlConstants::TopicTag)
        return QString();
    return parent.toElement().attribute(AimlConstants::NameAttribute);
}

} // namespace

Loader::Loader(PatternGraph &graph, TraceWriter &log, PatternEvaluator evaluatePattern)
    : m_graph(graph), m_log(log), m_evaluatePattern(std::move(evaluatePattern))
{ }

bool Loader::loadString(const QString &aimlText)
{
    const AimlSource::Error refusal = AimlSource::checkDocument(aimlText);
    if (refusal.isError()) {
        m_log.write(QStringLiteral("Error while parsing the document: %1\n").arg(refusal.text));
        return false;
    }
    std::vector<AimlStreamReader::Entry> entries;
    if (AimlStreamReader(false).read(aimlText, entries)) {
        loadEntries(entries);
        return true;
    }
    // What the streaming reader refuses, the document parser reads or explains, in the
    // words and lines it always has.
    QDomDocument document {AimlConstants::DocumentTypeName};
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(aimlText, true, &message, &line, &column)) {
        m_log.write(QStringLiteral("Error while parsing %2 (line %3 - col %4)\n")
                        .arg(message)
                        .arg(line)
                        .arg(column));
        return false;
    }
    loadDocument(document);
    return true;
}

bool Loader::loadFile(const QString &fileName)
{
    return loadParsedFile(parseFile(fileName));
}

Loader::ParsedFile Loader::parseFile(const QString &fileName)
{
    const AimlSource::Bytes read = AimlSource::readFile(fileName);
    if (!read.error.isError())
        return parseBytes(fileName, read.bytes);
    ParsedFile refused;
    refused.fileName = fileName;
    refused.refusal = read.error;
    // A file that is not there is no news; one that is there and refused is.
    refused.opened = read.error.reason != AimlSource::Reason::Unreadable;
    if (refused.opened)
        refused.error = QStringLiteral("Not loading %1: %2\n").arg(fileName, read.error.text);
    return refused;
}

bool Loader::loadParsedFile(const ParsedFile &file)
{
    if (!file.opened)
        return false;
    const QString loadingKey = QFileInfo(file.fileName).canonicalFilePath();
    return !isBeingLoaded(loadingKey, file.fileName) && addParsedFile(file, loadingKey);
}

// A "learn" in a pattern of a file, or of a file it learns, would load it again while it
// is being loaded, and so on until the stack runs out.
bool Loader::isBeingLoaded(const QString &loadingKey, const QString &fileName)
{
    if (!m_filesBeingLoaded.contains(loadingKey))
        return false;
    m_log.write(QStringLiteral("Not loading %1: it is already being loaded\n").arg(fileName));
    return true;
}

Loader::ParsedFile Loader::parseBytes(const QString &fileName, const QByteArray &bytes)
{
    ParsedFile parsed;
    parsed.fileName = fileName;
    parsed.opened = true;
    parsed.refusal = AimlSource::checkDocument(bytes);
    if (parsed.refusal.isError()) {
        parsed.error
            = QStringLiteral("Error while parsing %1: %2\n").arg(fileName, parsed.refusal.text);
        return parsed;
    }
    auto entries = std::make_shared<std::vector<AimlStreamReader::Entry>>();
    if (AimlStreamReader(true).read(bytes, *entries)) {
        parsed.entries = std::move(entries);
        return parsed;
    }
    // Unlike loadAimlString, white space between elements stays in the document.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QXmlInputSource source(&buffer);
    QXmlSimpleReader reader;
    reader.setFeature(AimlConstants::ReportWhitespaceFeature, true);
    QString message;
    int line = 0;
    int column = 0;
    // The reader-based overload is the one that honours the white-space feature.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const bool ok = parsed.document.setContent(&source, &reader, &message, &line, &column);
    QT_WARNING_POP
    if (!ok) {
        // One arg() call for all four: the file name may itself contain "%2".
        parsed.error = QStringLiteral("Error while parsing %1: %2 (line %3 - col %4)\n")
                           .arg(fileName, message, QString::number(line), QString::number(column));
        parsed.refusal = {AimlSource::Reason::NotWellFormed,
            QStringLiteral("%1 (line %2 - col %3)")
                .arg(message, QString::number(line), QString::number(column))};
        parsed.document.clear();
    }
    return parsed;
}

bool Loader::addParsedFile(const ParsedFile &file, const QString &loadingKey)
{
    if (!file.error.isEmpty()) {
        m_log.write(file.error);
        return false;
    }
    m_filesBeingLoaded.insert(loadingKey);
    // A "learn" loads its file within this one's.
    const QString enclosingDocument = m_documentName;
    m_documentName = file.fileName;
    if (file.entries)
        loadEntries(*file.entries);
    else
        loadDocument(file.document);
    m_documentName = enclosingDocument;
    m_filesBeingLoaded.remove(loadingKey);
    return true;
}

void Loader::loadDocument(const QDomDocument &document)
{
    bool evaluatedPattern = false;
    int added = 0;
    forEachCategory(document,
        [this, &evaluatedPattern, &added](const QDomNode &category, const QString &topic) {
            // The order first: a "learn" in the pattern files its categories after it.
            const quint64 order = m_graph.takeNextOrder();
            addCategory(readCategory(category, topic, evaluatedPattern), order);
            ++added;
        });
    if (added > 0)
        ++m_documentLoads;
}

void Loader::loadEntries(const std::vector<AimlStreamReader::Entry> &entries)
{
    bool evaluatedPattern = false;
    for (const AimlStreamReader::Entry &entry : entries) {
        // The order first: a "learn" in the pattern files its categories after it.
        const quint64 order = m_graph.takeNextOrder();
        addCategory(categoryOf(entry, evaluatedPattern), order);
    }
    if (!entries.empty())
        ++m_documentLoads;
}

Category Loader::categoryOf(const AimlStreamReader::Entry &entry, bool &evaluatedPattern)
{
    Category category = entry.category;
    if (category.pattern.isNull()) {
        category.pattern = evaluatedPatternOf(entry.patternMarkup, category.namesSets);
        evaluatedPattern = true;
    }
    return category;
}

bool Loader::addCategoriesOf(
    const QString &aimlText, quint64 firstOrder, QList<Leaf *> &added, bool &evaluatedPattern)
{
    if (AimlSource::checkDocument(aimlText).isError())
        return false;
    std::vector<AimlStreamReader::Entry> entries;
    if (AimlStreamReader(false).read(aimlText, entries)) {
        evaluatedPattern = false;
        quint64 order = firstOrder;
        for (const AimlStreamReader::Entry &entry : entries)
            added.append(addCategory(categoryOf(entry, evaluatedPattern), order++));
        return true;
    }
    QDomDocument document {AimlConstants::DocumentTypeName};
    if (!document.setContent(aimlText, true))
        return false;
    addCategoriesOf(document, firstOrder, added, evaluatedPattern);
    return true;
}

void Loader::addCategoriesOf(
    const QDomDocument &document, quint64 firstOrder, QList<Leaf *> &added, bool &evaluatedPattern)
{
    evaluatedPattern = false;
    quint64 order = firstOrder;
    forEachCategory(document, [&](const QDomNode &category, const QString &topic) {
        added.append(addCategory(readCategory(category, topic, evaluatedPattern), order++));
    });
}

/// Calls `add` with each "category" element below the document element and its topic.
template<typename Add> void Loader::forEachCategory(const QDomDocument &document, Add add)
{
    // The list is built once from the document's own tree; reading a category never
    // changes the document, so it stays valid.
    const QDomNodeList categories
        = document.documentElement().elementsByTagName(QStringLiteral("category"));
    const int count = categories.size();
    // Neighbouring categories mostly share their parent, and with it their topic.
    QDomNode parent;
    QString topic;
    for (int i = 0; i < count; ++i) {
        const QDomNode category = categories.item(i);
        const QDomNode categoryParent = category.parentNode();
        if (categoryParent != parent) {
            parent = categoryParent;
            topic = topicOf(parent);
        }
        add(category, topic);
    }
}

Category Loader::readCategory(
    const QDomNode &category, const QString &topic, bool &evaluatedPattern)
{
    const CategoryParts parts = categoryParts(category);
    Category result;
    result.pattern = parts.patternText;
    result.namesSets = parts.conditionsNameSets;
    if (result.pattern.isNull()) {
        result.pattern = evaluatedPatternOf(TemplateNode::fromDom(parts.pattern), result.namesSets);
        evaluatedPattern = true;
    }
    result.id = categoryId(parts);
    result.that = parts.thatText;
    result.topic = parts.topic.isNull() ? topic : parts.topicText;
    result.line = category.lineNumber();
    if (!parts.templateNode.isNull())
        result.templateNode = TemplateNode::pack(TemplateNode::fromDom(parts.templateNode));
    return result;
}

QString Loader::evaluatedPatternOf(const TemplateNode &pattern, bool &namesSets)
{
    // Tags in a pattern take effect now, with the state the interpreter has at load;
    // the sets of AIML 2.0 stand as their words.
    if (!WordSets::holdsSetElement(pattern))
        return m_evaluatePattern(pattern);
    namesSets = true;
    TemplateNode withWords = TemplateNode::element(pattern.nodeName());
    for (const TemplateNode &child : pattern.children()) {
        withWords.appendChild(WordSets::isSetElement(child)
                ? TemplateNode::text(WordSets::wordOfElement(child))
                : child);
    }
    return m_evaluatePattern(withWords);
}

void Loader::loadSetsOf(const Category &category)
{
    for (const QString *text : {&category.pattern, &category.that, &category.topic}) {
        for (const QStringRef &word : text->splitRef(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!AimlConstants::isSetWord(word))
                continue;
            const QString name = WordSets::nameOf(word);
            const QString refusal = m_graph.sets().load(name);
            if (refusal.isEmpty())
                continue;
            m_log.write(
                QStringLiteral("%1, line %2: no set \"%3\" (%4); patterns naming it "
                               "match nothing there\n")
                    .arg(m_documentName.isEmpty() ? QStringLiteral("the document") : m_documentName,
                        QString::number(category.line), name, refusal));
        }
    }
}

Leaf *Loader::addCategory(const Category &category, quint64 order)
{
    if (category.namesSets)
        loadSetsOf(category);
    if (Leaf *leaf = m_graph.add(category, order))
        return leaf;
    constexpr int QuotedWords = 8;
    const QStringList words = normalizedWords(category.pattern);
    m_log.write(QStringLiteral("Category %1 not taught: its pattern has %2 words, more than the "
                               "%3 of an input that are matched (%4 ...)\n")
                    .arg(QString::number(category.id), QString::number(words.size()),
                        QString::number(AimlConstants::MaxInputWords),
                        QStringList(words.mid(0, QuotedWords)).join(QLatin1Char(' '))));
    return nullptr;
}

void Loader::learn(const QString &fileName, int depth)
{
    QString canonicalName;
    QString refusal = learnRefusal(fileName, canonicalName);
    AimlSource::Bytes read;
    if (refusal.isEmpty()) {
        read = AimlSource::readFile(canonicalName);
        refusal = read.error.text;
    }
    if (!refusal.isEmpty()) {
        m_log.write(TraceWriter::Indent {depth},
            QStringLiteral("::Not learning \"%1\": %2\n").arg(fileName, refusal));
        return;
    }
    loadParsedFile(parseBytes(canonicalName, read.bytes));
}

QString Loader::learnRefusal(const QString &fileName, QString &canonicalName)
{
    const QString directory = QDir::current().canonicalPath();
    const QFileInfo info(QDir::current(), fileName);
    canonicalName = info.canonicalFilePath();
    if (canonicalName.isEmpty())
        return QStringLiteral("it does not exist");
    const QString prefix
        = directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
    if (!canonicalName.startsWith(prefix))
        return QStringLiteral("it is not inside the working directory");
    // What the file is, AimlSource tells once it is open.
    return QString();
}

} // namespace Aiml
} // namespace Qiv
