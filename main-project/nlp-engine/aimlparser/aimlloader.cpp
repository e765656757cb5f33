// Loading AIML documents into the graph, the variables and substitutions files.

#include "aimlparser/aimlparser.h"

#include "aimlparser/aimlconstants.h"
#include "aimlparser/leaf.h"

#include <QDomElement>
#include <QFile>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

namespace {

/// Every element named `name` below `root`, at all depths, in document order. Walks
/// the tree without recursion, so deeply nested documents cannot exhaust the stack.
QList<QDomElement> elementsBelow(const QDomNode &root, const QString &name)
{
    QList<QDomElement> found;
    QDomNode node = root.firstChild();
    while (!node.isNull()) {
        if (node.isElement() && node.nodeName() == name)
            found.append(node.toElement());
        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        while (!node.isNull() && node != root && node.nextSibling().isNull())
            node = node.parentNode();
        if (node.isNull() || node == root)
            break;
        node = node.nextSibling();
    }
    return found;
}

/// The first direct child element named `name`, or a null node.
QDomNode firstChildNamed(const QDomNode &parent, const QString &name)
{
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement() && child.nodeName() == name)
            return child;
    }
    return QDomNode();
}

/// The text of the first child of `element` when that child is a text node.
QString firstChildText(const QDomNode &element)
{
    const QDomNode child = element.firstChild();
    return child.isText() ? child.toText().data() : QString();
}

/// The first direct child of each name a category uses; other children are ignored.
struct CategoryParts
{
    QDomNode pattern;
    QDomNode that;
    QDomNode templateNode;
    QDomNode id;
};

CategoryParts categoryParts(const QDomNode &category)
{
    CategoryParts parts;
    for (QDomNode child = category.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const QString name = child.nodeName();
        QDomNode *slot = name == QLatin1String("pattern") ? &parts.pattern
            : name == QLatin1String("template")           ? &parts.templateNode
            : name == QLatin1String("that")               ? &parts.that
            : name == QLatin1String("id")                 ? &parts.id
                                                          : nullptr;
        if (slot && slot->isNull())
            *slot = child;
    }
    return parts;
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
        text += child.toText().data();
    }
    return text.isNull() ? QString(QLatin1String("")) : text;
}

qint32 categoryId(const QDomNode &id)
{
    if (id.isNull())
        return -1;
    return firstChildText(id).toInt();
}

} // namespace

bool AIMLParser::loadAimlString(const QString &aimlText)
{
    QDomDocument document {QLatin1String(AimlConstants::DocumentTypeName)};
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(aimlText, true, &message, &line, &column)) {
        writeLog(QStringLiteral("Error while parsing %2 (line %3 - col %4)\n")
                     .arg(message)
                     .arg(line)
                     .arg(column));
        return false;
    }
    loadAimlDocument(document);
    return true;
}

bool AIMLParser::loadAimlFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Unlike loadAimlString, white space between elements stays in the document.
    QXmlInputSource source(&file);
    QXmlSimpleReader reader;
    reader.setFeature(QLatin1String(AimlConstants::ReportWhitespaceFeature), true);
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // The reader-based overload is the one that honours the white-space feature.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const bool parsed = document.setContent(&source, &reader, &message, &line, &column);
    QT_WARNING_POP
    file.close();
    if (!parsed) {
        writeLog(QStringLiteral("Error while parsing %1: %2 (line %3 - col %4)\n")
                     .arg(fileName)
                     .arg(message)
                     .arg(line)
                     .arg(column));
        return false;
    }
    loadAimlDocument(document);
    return true;
}

void AIMLParser::loadAimlDocument(const QDomDocument &document)
{
    // The list is built once from the document's own tree; parsing a category never
    // changes the document, so it stays valid.
    const QDomNodeList categories
        = document.documentElement().elementsByTagName(QStringLiteral("category"));
    const int count = categories.size();
    // Each category adds at most one child to the root; sizing its index once spares
    // rehashing a large set again and again.
    m_root.reserveChildren(m_root.literalChildCount() + count);
    for (int i = 0; i < count; ++i)
        parseCategory(categories.item(i));
    if (count > 0)
        m_documents.append(document);
}

void AIMLParser::parseCategory(const QDomNode &category)
{
    const CategoryParts parts = categoryParts(category);
    QString pattern = plainText(parts.pattern);
    if (pattern.isNull()) {
        // Tags in a pattern take effect now, with the state the interpreter has at load.
        QList<int> ignoredIds;
        pattern
            = evaluateNode(parts.pattern, ignoredIds, QStringList(), QStringList(), QStringList());
    }

    Leaf *leaf = m_leaves.create();
    leaf->m_id = categoryId(parts.id);
    leaf->m_that = firstChildText(parts.that);
    if (!leaf->m_that.isEmpty())
        normalizeString(leaf->m_that);
    leaf->m_template = parts.templateNode;
    const QDomNode parent = category.parentNode();
    if (parent.nodeName() == QLatin1String("topic")) {
        leaf->m_topic = parent.toElement().attribute(QStringLiteral("name"));
        normalizeString(leaf->m_topic);
    }
    insertLeaf(pattern, leaf);
}

bool AIMLParser::readXmlFile(const QString &fileName, QDomDocument &document)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const bool parsed = document.setContent(&file);
    file.close();
    if (!parsed) {
        writeLog(QStringLiteral("Error while parsing %1\n").arg(fileName));
        return false;
    }
    return true;
}

bool AIMLParser::loadVariables(const QString &fileName, const bool &botVariables)
{
    QDomDocument document;
    if (!readXmlFile(fileName, document))
        return false;
    QMap<QString, QString> &target = botVariables ? m_botVariables : m_variables;
    for (const QDomElement &set : elementsBelow(document.documentElement(), QStringLiteral("set")))
        target[set.attribute(QStringLiteral("name"))] = set.firstChild().nodeValue();
    return true;
}

bool AIMLParser::saveVariables(const QString &fileName)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("vars"));
    document.appendChild(root);
    for (auto it = m_variables.constBegin(); it != m_variables.constEnd(); ++it) {
        QDomElement set = document.createElement(QStringLiteral("set"));
        set.setAttribute(QStringLiteral("name"), it.key());
        set.appendChild(document.createTextNode(it.value()));
        root.appendChild(set);
    }

    // The backup is emptied first, so a target that cannot be read leaves it empty.
    QFile backup(fileName + QLatin1String(AimlConstants::BackupSuffix));
    if (!backup.open(QIODevice::WriteOnly))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray previous = file.readAll();
    file.close();
    const int nul = previous.indexOf('\0');
    if (nul >= 0)
        previous.truncate(nul);
    const bool backedUp = backup.write(previous) == previous.size() && backup.flush();
    backup.close();
    if (!backedUp)
        return false;

    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = document.toString(1).toUtf8();
    const bool written = file.write(text) == text.size() && file.flush();
    file.close();
    return written;
}

bool AIMLParser::loadSubstitutions(const QString &fileName)
{
    QDomDocument document;
    if (!readXmlFile(fileName, document))
        return false;
    for (const QDomElement &substitution :
        elementsBelow(document.documentElement(), QStringLiteral("substitution"))) {
        const QString oldText
            = firstChildNamed(substitution, QStringLiteral("old")).firstChild().nodeValue();
        const QString newText
            = firstChildNamed(substitution, QStringLiteral("new")).firstChild().nodeValue();
        m_substitutionPatterns.append(QRegExp(oldText, Qt::CaseInsensitive));
        m_substitutionTexts.append(newText);
    }
    return true;
}
