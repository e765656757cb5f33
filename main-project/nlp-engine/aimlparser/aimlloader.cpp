// Loading AIML documents into the graph, the variables and substitutions files.

#include "nlp-engine/aimlparser/aimlparser.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/leaf.h"
#include "nlp-engine/aimlparser/xmlnesting.h"

#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// The text of the first child of `element` when that child is a text node.
QString firstChildText(const QDomNode &element)
{
    // A null node, a childless element and one that starts with markup all give a null string, so
    // callers need no check of their own.
    const QDomNode child = element.firstChild();
    return child.isText() ? child.nodeValue() : QString();
}

/// The first direct child of each name a category uses; other children are ignored.
struct CategoryParts
{
    // A null node means that the category has no such child; categoryParts() also relies on this
    // to tell whether a slot is still free.
    QDomNode pattern;
    QDomNode that;
    QDomNode templateNode;
    QDomNode id;
    QString patternText; // plainText() of the pattern
    QString thatText; // firstChildText() of that
    QString idText; // firstChildText() of id
};

/// Where `name` goes among the parts, or null for a child the category ignores.
QDomNode *partNamed(CategoryParts &parts, const QString &name)
{
    // The comparison is case-sensitive, so a child named "Pattern" is ignored.
    if (name == QLatin1String("pattern"))
        return &parts.pattern;
    if (name == QLatin1String("template"))
        return &parts.templateNode;
    if (name == QLatin1String("that"))
        return &parts.that;
    if (name == QLatin1String("id"))
        return &parts.id;
    return nullptr;
}

/// The concatenated text when every child of `node` is text, which is what
/// evaluation would give; null when evaluation is needed (markup, or no children).
QString plainText(const QDomNode &node)
{
    // Null and empty differ here: readCategory() evaluates the pattern when it gets null and takes
    // any other text literally. "HELLO" followed by an element gives null even though it starts
    // with text.
    QString text;
    QDomNode child = node.firstChild();
    if (child.isNull())
        return QString();
    for (; !child.isNull(); child = child.nextSibling()) {
        if (!child.isText())
            return QString();
        text += child.nodeValue();
    }
    // Text children without content must not look like a pattern that needs evaluation, hence an
    // empty string that is not null.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

CategoryParts categoryParts(const QDomNode &category)
{
    CategoryParts parts;
    for (QDomNode child = category.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        QDomNode *slot = partNamed(parts, child.nodeName());
        // A filled slot is left alone, so with two "template" children the first one counts. The
        // texts below are therefore read once, from the child that was kept.
        if (!slot || !slot->isNull())
            continue;
        *slot = child;
        if (slot == &parts.pattern)
            parts.patternText = plainText(child);
        else if (slot == &parts.that)
            parts.thatText = firstChildText(child);
        else if (slot == &parts.id)
            parts.idText = firstChildText(child);
    }
    return parts;
}

// A category without an "id" gets -1, while an "id" whose text is no number gets 0, which is what
// toLongLong() returns on failure.
qint64 categoryId(const CategoryParts &parts)
{
    if (parts.id.isNull())
        return -1;
    return parts.idText.toLongLong();
}

/// The normalised topic of the categories below `parent`; empty outside a "topic".
QString topicOf(const QDomNode &parent)
{
    // Just the direct parent is looked at. The attribute is returned as written; addCategory()
    // normalises it before it becomes a condition.
    if (parent.nodeName() != AimlConstants::TopicTag)
        return QString();
    return parent.toElement().attribute(AimlConstants::NameAttribute);
}

} // namespace

// Null means that the depth is accepted: 2000 levels pass, 2001 do not. It builds the message
// without logging it, so that parseOpenAimlFile() can store it in its result.
QString AIMLParser::nestingError(int depth, const QString &source)
{
    if (depth <= AimlConstants::MaxDocumentDepth)
        return QString();
    return QStringLiteral("Error while parsing %1: elements nested deeper than %2\n")
        .arg(source, QString::number(AimlConstants::MaxDocumentDepth));
}

bool AIMLParser::nestingIsBounded(int depth, const QString &source)
{
    const QString error = nestingError(depth, source);
    if (!error.isEmpty())
        writeLog(error);
    return error.isEmpty();
}

bool AIMLParser::loadAimlString(const QString &aimlText)
{
    if (!nestingIsBounded(XmlNesting::depth(aimlText), QStringLiteral("the document")))
        return false;
    QDomDocument document {AimlConstants::DocumentTypeName};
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
    // Reached after the whole text has parsed, so a malformed document adds none of its
    // categories.
    loadAimlDocument(document);
    return true;
}

bool AIMLParser::loadAimlFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return loadOpenAimlFile(file, fileName);
}

// Parsing is kept apart from adding: neither this method nor parseOpenAimlFile() changes the graph
// or writes to the log. An error travels in the ParsedFile until addParsedFile() logs it.
AIMLParser::ParsedFile AIMLParser::parseAimlFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ParsedFile unopened;
        unopened.fileName = fileName;
        return unopened;
    }
    return parseOpenAimlFile(file, fileName);
}

bool AIMLParser::loadParsedAimlFile(const ParsedFile &file)
{
    if (!file.opened)
        return false;
    // The canonical path is the key, so a file reached through a symbolic link or a ".." is
    // recognised as the same one.
    const QString loadingKey = QFileInfo(file.fileName).canonicalFilePath();
    return !isBeingLoaded(loadingKey, file.fileName) && addParsedFile(file, loadingKey);
}

bool AIMLParser::loadOpenAimlFile(QFile &file, const QString &fileName)
{
    const QString loadingKey = QFileInfo(fileName).canonicalFilePath();
    // The check comes first and short-circuits: a file that is already being loaded is not even
    // parsed again.
    return !isBeingLoaded(loadingKey, fileName)
        && addParsedFile(parseOpenAimlFile(file, fileName), loadingKey);
}

// A "learn" in a pattern of a file, or of a file it learns, would load it again while it
// is being loaded, and so on until the stack runs out.
bool AIMLParser::isBeingLoaded(const QString &loadingKey, const QString &fileName)
{
    if (!m_filesBeingLoaded.contains(loadingKey))
        return false;
    writeLog(QStringLiteral("Not loading %1: it is already being loaded\n").arg(fileName));
    return true;
}

AIMLParser::ParsedFile AIMLParser::parseOpenAimlFile(QFile &file, const QString &fileName)
{
    ParsedFile parsed;
    parsed.fileName = fileName;
    parsed.opened = true;
    // Read twice: the parser reads a file much faster than the same bytes in memory.
    parsed.error = nestingError(XmlNesting::depth(file.readAll()), fileName);
    if (!parsed.error.isEmpty())
        return parsed;
    // readAll() left the position at the end, and the parser needs the file from its start. If the
    // file cannot be rewound it is reported as not opened, which makes addParsedFile() return
    // false without a log line.
    if (!file.seek(0)) {
        parsed.opened = false;
        return parsed;
    }
    // Unlike loadAimlString, white space between elements stays in the document.
    QXmlInputSource source(&file);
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
        // A result with an error carries no half-built tree.
        parsed.document.clear();
    }
    return parsed;
}

bool AIMLParser::addParsedFile(const ParsedFile &file, const QString &loadingKey)
{
    if (!file.opened)
        return false;
    if (!file.error.isEmpty()) {
        writeLog(file.error);
        return false;
    }
    // The key is held for as long as categories are added, because evaluating a pattern can run a
    // "learn" that comes back to isBeingLoaded(). It has to be removed afterwards, or the file
    // could not be loaded a second time.
    m_filesBeingLoaded.insert(loadingKey);
    loadAimlDocument(file.document);
    m_filesBeingLoaded.remove(loadingKey);
    return true;
}

void AIMLParser::loadAimlDocument(const QDomDocument &document)
{
    bool evaluatedPattern = false;
    int added = 0;
    forEachCategory(document,
        [this, &evaluatedPattern, &added](const QDomNode &category, const QString &topic) {
            // Order numbers continue across documents: if the last one was 7, the next two
            // categories get 8 and 9.
            addCategory(readCategory(category, topic, evaluatedPattern), ++m_lastOrder);
            ++added;
        });
    // A document without any category does not count as a load. A category that addCategory()
    // refuses still does, since `added` counts those read.
    if (added > 0)
        ++m_documentLoads;
}

// Failure is reported by the return value alone, with nothing logged, and `added` and
// `evaluatedPattern` stay untouched.
bool AIMLParser::addCategoriesOf(
    const QString &aimlText, quint64 firstOrder, QList<Leaf *> &added, bool &evaluatedPattern)
{
    QDomDocument document {AimlConstants::DocumentTypeName};
    if (XmlNesting::depth(aimlText) > AimlConstants::MaxDocumentDepth
        || !document.setContent(aimlText, true))
        return false;
    addCategoriesOf(document, firstOrder, added, evaluatedPattern);
    return true;
}

void AIMLParser::addCategoriesOf(
    const QDomDocument &document, quint64 firstOrder, QList<Leaf *> &added, bool &evaluatedPattern)
{
    evaluatedPattern = false;
    quint64 order = firstOrder;
    forEachCategory(document, [&](const QDomNode &category, const QString &topic) {
        // A refused category is appended as null and still uses up its order number, so entries
        // line up with the document's categories. With firstOrder 10 and the second of three
        // refused, `added` holds a leaf, null and a leaf, for orders 10, 11 and 12.
        added.append(addCategory(readCategory(category, topic, evaluatedPattern), order++));
    });
}

/// Calls `add` with each "category" element below the document element and its topic.
template<typename Add> void AIMLParser::forEachCategory(const QDomDocument &document, Add add)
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
        // Nodes compare by identity, so two "topic" elements with the same name still count as
        // different parents. The first category always differs from the null start value, which
        // sets the initial topic.
        if (categoryParent != parent) {
            parent = categoryParent;
            topic = topicOf(parent);
        }
        add(category, topic);
    }
}

AIMLParser::Category AIMLParser::readCategory(
    const QDomNode &category, const QString &topic, bool &evaluatedPattern)
{
    const CategoryParts parts = categoryParts(category);
    Category result;
    result.pattern = parts.patternText;
    // Tests for null rather than empty, as plainText() uses null to ask for evaluation.
    if (result.pattern.isNull()) {
        // Tags in a pattern take effect now, with the state the interpreter has at load.
        // Categories that a "srai" here evaluates belong to no request, so they must not
        // be refused as repeats in the next one.
        QList<qint64> ignoredIds;
        Context context(ignoredIds);
        const QVector<const Leaf *> visitedBefore = m_visitedTemplates;
        result.pattern = evaluateNode(TemplateNode::fromDom(parts.pattern), context);
        // The earlier list is put back rather than cleared, so that a load taking place during a
        // request does not lose the templates which that request has already visited.
        m_visitedTemplates = visitedBefore;
        // Set but not reset here, so after a series of categories it tells the caller whether any
        // pattern depended on the interpreter's state at load.
        evaluatedPattern = true;
    }
    result.id = categoryId(parts);
    result.that = parts.thatText;
    result.topic = topic;
    // Without a "template" child the pointer stays null, and answerCategory() then evaluates an
    // empty node in its place.
    if (!parts.templateNode.isNull())
        result.templateNode
            = TemplateNode::pack(TemplateNode::fromDom(parts.templateNode));
    return result;
}

// The leaf belongs to m_leaves; the returned pointer is for reference only. Null means that the
// pattern was refused and nothing was added to the graph.
Leaf *AIMLParser::addCategory(const Category &category, quint64 order)
{
    Leaf *leaf = m_leaves.create();
    leaf->m_id = category.id;
    // A category with neither condition skips setConditions(). Both texts are copied first because
    // normalizeString() works in place and the category is const.
    if (!category.that.isEmpty() || !category.topic.isEmpty()) {
        QString that = category.that;
        normalizeString(that);
        QString topic = category.topic;
        normalizeString(topic);
        leaf->setConditions(that, topic);
    }
    leaf->m_template = category.templateNode;
    leaf->m_order = order;
    // Callers may choose their own order numbers, so the counter is raised to the highest one
    // seen. After order 9 with a counter of 5, the next document starts at 10 instead of reusing 6
    // to 9.
    m_lastOrder = std::max(m_lastOrder, order);
    if (insertLeaf(category.pattern, leaf)) {
        ++m_categoryCount;
        return leaf;
    }
    constexpr int QuotedWords = 8;
    const QStringList words = normalizedWords(category.pattern);
    writeLog(QStringLiteral("Category %1 not taught: its pattern has %2 words, more than the "
                            "%3 of an input that are matched (%4 ...)\n")
                 .arg(QString::number(leaf->m_id), QString::number(words.size()),
                     QString::number(AimlConstants::MaxInputWords),
                     QStringList(words.mid(0, QuotedWords)).join(QLatin1Char(' '))));
    // The leaf never entered the graph, so it goes straight back to its pool, but only after the
    // message above has read its id.
    m_leaves.release(leaf);
    return nullptr;
}

void AIMLParser::removeCategory(Leaf *leaf)
{
    if (!leaf)
        return;
    // The parent has to be read before the leaf is released.
    Node *node = leaf->m_parent;
    node->removeLeaf(leaf);
    m_leaves.release(leaf);
    --m_categoryCount;
    // Walks up and drops nodes that became empty, stopping at the first one still in use or at the
    // root, which is a member and not from the pool. Removing "HELLO THERE" while "HELLO" is
    // taught drops the node for THERE and keeps the one for HELLO.
    while (node != &m_root && node->isEmpty()) {
        Node *parent = node->m_parent;
        parent->removeChild(node, m_childIndexes);
        m_nodes.release(node);
        node = parent;
    }
}

void AIMLParser::setCategoryId(Leaf *leaf, qint64 id)
{
    // Null is accepted because addCategoriesOf() hands out null for a refused category.
    if (leaf)
        leaf->m_id = id;
}

void AIMLParser::setCategoryTemplate(Leaf *leaf, const TemplatePointer &templateNode)
{
    // Swaps the answer while the leaf keeps its place, conditions and order, so the pattern need
    // not be inserted again.
    if (leaf)
        leaf->m_template = templateNode;
}

void AIMLParser::learn(const QString &fileName)
{
    QString canonicalName;
    QString refusal = learnRefusal(fileName, canonicalName);
    // Opened without waiting and checked again once open, so that a file replaced
    // after the checks by a pipe or a device is still refused rather than read.
    QFile file(canonicalName);
    if (refusal.isEmpty()) {
        // O_NONBLOCK makes opening a pipe return at once instead of waiting for a writer, and
        // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
        const int descriptor = ::open(
            QFile::encodeName(canonicalName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat status;
        if (descriptor < 0)
            refusal = QStringLiteral("it cannot be opened");
        else if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_size > AimlConstants::MaxLearnedFileBytes)
            refusal = QStringLiteral("it changed while it was checked");
        // Once QFile has opened the descriptor, AutoCloseHandle makes it the owner. In the other
        // cases the descriptor is still ours and is closed here; closing it in both places could
        // hit an unrelated file that has reused the number.
        if (descriptor >= 0
            && (!refusal.isEmpty()
                || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)))
            ::close(descriptor);
    }
    if (!refusal.isEmpty()) {
        writeLog(indent() + QStringLiteral("::Not learning \"%1\": %2\n").arg(fileName, refusal));
        return;
    }
    loadOpenAimlFile(file, canonicalName);
}

// Returns null when the file may be learned, otherwise the reason for the log. `canonicalName` is
// set in either case and is the name that learn() goes on to open.
QString AIMLParser::learnRefusal(const QString &fileName, QString &canonicalName) const
{
    const QString directory = QDir::current().canonicalPath();
    // A relative name is resolved against the working directory. The canonical form has links and
    // ".." already resolved, so the prefix test below sees where the file really lies.
    const QFileInfo info(QDir::current(), fileName);
    canonicalName = info.canonicalFilePath();
    if (canonicalName.isEmpty())
        return QStringLiteral("it does not exist");
    // The closing slash matters: for a working directory "/data/bot", the bare prefix would also
    // accept "/data/bot2/a.aiml". The root directory already ends in one.
    const QString prefix
        = directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
    if (!canonicalName.startsWith(prefix))
        return QStringLiteral("it is not inside the working directory");
    const QFileInfo target(canonicalName);
    if (!target.isFile())
        return QStringLiteral("it is not a regular file");
    // A file of exactly 16777216 bytes is still accepted.
    if (target.size() > AimlConstants::MaxLearnedFileBytes)
        return QStringLiteral("it is larger than %1 bytes").arg(AimlConstants::MaxLearnedFileBytes);
    return QString();
}

// A file that cannot be opened returns false silently, and one that cannot be parsed is logged as
// well.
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

void AIMLParser::setBotVariables(const QMap<QString, QString> &variables)
{
    m_botVariables = variables;
}

void AIMLParser::setWordSubstitutions(std::shared_ptr<const WordSubstitutions> substitutions)
{
    m_wordSubstitutions = std::move(substitutions);
}

bool AIMLParser::loadVariables(const QString &fileName, const bool &botVariables)
{
    QDomDocument document;
    if (!readXmlFile(fileName, document))
        return false;
    // Entries are merged into the chosen map: a name in the file replaces the value held so far,
    // other names stay, and of two entries with the same name the later one wins.
    QMap<QString, QString> &target = botVariables ? m_botVariables : m_memory->variables;
    const QDomNodeList sets = document.documentElement().elementsByTagName(AimlConstants::SetTag);
    for (int i = 0; i < sets.size(); ++i) {
        const QDomElement set = sets.item(i).toElement();
        target[set.attribute(AimlConstants::NameAttribute)] = set.firstChild().nodeValue();
    }
    return true;
}

// Writes the variables of the current conversation memory, not the bot's, as the "set" elements
// that loadVariables() reads back.
bool AIMLParser::saveVariables(const QString &fileName)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("vars"));
    document.appendChild(root);
    const QMap<QString, QString> &variables = m_memory->variables;
    for (auto it = variables.constBegin(); it != variables.constEnd(); ++it) {
        QDomElement set = document.createElement(AimlConstants::SetTag);
        set.setAttribute(AimlConstants::NameAttribute, it.key());
        set.appendChild(document.createTextNode(it.value()));
        root.appendChild(set);
    }

    // The backup is emptied first, so a target that cannot be read leaves it empty.
    QFile backup(fileName + AimlConstants::BackupSuffix);
    if (!backup.open(QIODevice::WriteOnly))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray previous = file.readAll();
    file.close();
    // The backup ends before the first zero byte. Shortening the array itself keeps the size
    // comparison below correct.
    const int nul = previous.indexOf('\0');
    if (nul >= 0)
        previous.truncate(nul);
    const bool backedUp = backup.write(previous) == previous.size() && backup.flush();
    backup.close();
    // The target has only been read up to this point, so a failed backup leaves it as it was.
    if (!backedUp)
        return false;

    // Opening for writing empties the file; from here until the write ends, the backup holds the
    // previous content.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = document.toString(1).toUtf8();
    // The text is compared in UTF-8 bytes, the unit write() counts in, and the flush brings out
    // errors that buffering would otherwise hide from the result.
    const bool written = file.write(text) == text.size() && file.flush();
    file.close();
    return written;
}

bool AIMLParser::loadSubstitutions(const QString &fileName)
{
    QDomDocument document;
    if (!readXmlFile(fileName, document))
        return false;
    const QDomNodeList substitutions
        = document.documentElement().elementsByTagName(QStringLiteral("substitution"));
    for (int i = 0; i < substitutions.size(); ++i) {
        const QDomNode substitution = substitutions.item(i);
        const QString oldText
            = substitution.firstChildElement(QStringLiteral("old")).firstChild().nodeValue();
        const QString newText
            = substitution.firstChildElement(QStringLiteral("new")).firstChild().nodeValue();
        // Patterns and texts are parallel lists and must grow together, as applySubstitutions()
        // pairs them by index. They add to those of files loaded before and run in that order, so
        // a later substitution sees the result of an earlier one. The old text is a regular
        // expression, matched in any letter case.
        m_substitutionPatterns.append(QRegExp(oldText, Qt::CaseInsensitive));
        m_substitutionTexts.append(newText);
    }
    return true;
}
