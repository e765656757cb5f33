// The facade: construction, the stages' entry points, and the variables and
// substitutions files.

#include "nlp-engine/aimlparser/aimlparser.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/aimlsource.h"
#include "nlp-engine/aimlparser/evaluation.h"
#include "nlp-engine/aimlparser/leaf.h"
#include "nlp-engine/aimlparser/normalization.h"

#include <QDomElement>
#include <QFile>

namespace AimlConstants = Qiv::Aiml::AimlConstants;
using Qiv::Aiml::ConversationMemory;
using Qiv::Aiml::TemplateNode;
using Qiv::Aiml::TemplatePointer;
using Qiv::Aiml::WordSubstitutions;

// The loader and the environment need each other: the environment is given the loader, and the
// loader a callback that reaches the environment through the captured parser. The callback must
// therefore not run before construction is complete.
AIMLParser::AIMLParser(QIODevice *log)
    : m_log(log)
    , m_loader(m_graph, m_log,
          [this](const TemplateNode &pattern) {
              return Qiv::Aiml::Evaluation::evaluatePattern(m_environment, pattern);
          })
    , m_environment(m_graph, m_loader, m_log)
{
    // The pointer starts at the parser's own memory, so loadVariables() and saveVariables() can
    // follow it without a check.
    m_environment.memory = &m_ownMemory;
    m_environment.wordSubstitutions = WordSubstitutions::defaults();
    m_environment.userId = AimlConstants::DefaultUserId;
}

AIMLParser::~AIMLParser() = default;

bool AIMLParser::loadAimlString(const QString &aimlText)
{
    return m_loader.loadString(aimlText);
}

bool AIMLParser::loadAimlFile(const QString &fileName)
{
    return m_loader.loadFile(fileName);
}

void AIMLParser::loadAimlDocument(const QDomDocument &document)
{
    m_loader.loadDocument(document);
}

AIMLParser::ParsedFile AIMLParser::parseAimlFile(const QString &fileName)
{
    return Qiv::Aiml::Loader::parseFile(fileName);
}

bool AIMLParser::loadParsedAimlFile(const ParsedFile &file)
{
    return m_loader.loadParsedFile(file);
}

QString AIMLParser::getResponse(const QString &input, const bool &isSrai)
{
    QList<qint64> matchedIds;
    return getResponse(input, matchedIds, isSrai);
}

QString AIMLParser::getResponse(const QString &input, QList<qint64> &matchedIds, const bool &isSrai)
{
    // Each request gets an evaluation of its own, while the environment it works on stays with the
    // parser from one request to the next.
    Qiv::Aiml::Evaluation request(m_environment, matchedIds);
    return request.answer(input, isSrai);
}

QString AIMLParser::getResponse(
    const QString &input, const QString &writtenInput, QList<qint64> &matchedIds)
{
    Qiv::Aiml::Evaluation request(m_environment, matchedIds);
    // Must come before answer(), which is handed only the other form of the input.
    request.setWrittenInput(writtenInput);
    return request.answer(input, false);
}

void AIMLParser::setMemory(ConversationMemory *memory)
{
    // Null switches back to the parser's own memory, so no null is stored here. Only the pointer
    // is kept: the caller's memory must outlive its use, or be replaced first.
    m_environment.memory = memory ? memory : &m_ownMemory;
}

void AIMLParser::dumpGraph()
{
    m_log.write(m_graph.dump());
}

QString AIMLParser::describeGraph() const
{
    return m_graph.describe();
}

AIMLParser::Leaf *AIMLParser::addCategory(const Category &category, quint64 order)
{
    return m_loader.addCategory(category, order);
}

void AIMLParser::removeCategory(Leaf *leaf)
{
    m_graph.remove(leaf);
}

void AIMLParser::setCategoryId(Leaf *leaf, qint64 id)
{
    // A null leaf is ignored; otherwise the id changes in place, without touching the graph.
    if (leaf)
        leaf->m_id = id;
}

void AIMLParser::setCategoryTemplate(Leaf *leaf, const TemplatePointer &templateNode)
{
    // Only the answer is swapped: the leaf keeps its place in the graph and its id.
    if (leaf)
        leaf->m_template = templateNode;
}

bool AIMLParser::addCategoriesOf(
    const QString &aimlText, quint64 firstOrder, QList<Leaf *> &added, bool &evaluatedPattern)
{
    return m_loader.addCategoriesOf(aimlText, firstOrder, added, evaluatedPattern);
}

void AIMLParser::addCategoriesOf(
    const QDomDocument &document, quint64 firstOrder, QList<Leaf *> &added, bool &evaluatedPattern)
{
    m_loader.addCategoriesOf(document, firstOrder, added, evaluatedPattern);
}

QStringList AIMLParser::normalizedWords(const QString &text)
{
    return Qiv::Aiml::normalizedWords(text);
}

bool AIMLParser::readXmlFile(const QString &fileName, QDomDocument &document)
{
    const Qiv::Aiml::AimlSource::Bytes read = Qiv::Aiml::AimlSource::readDocument(fileName);
    // An unreadable file fails without a log entry, while a refused document or malformed XML is
    // logged below.
    if (read.error.reason == Qiv::Aiml::AimlSource::Reason::Unreadable)
        return false;
    if (read.error.isError()) {
        m_log.write(QStringLiteral("Error while parsing %1: %2\n").arg(fileName, read.error.text));
        return false;
    }
    if (!document.setContent(read.bytes)) {
        m_log.write(QStringLiteral("Error while parsing %1\n").arg(fileName));
        return false;
    }
    return true;
}

void AIMLParser::setBotVariables(const QMap<QString, QString> &variables)
{
    // Replaces the whole map, whereas loadVariables() adds to it name by name.
    m_environment.botVariables = variables;
}

void AIMLParser::setWordSubstitutions(std::shared_ptr<const WordSubstitutions> substitutions)
{
    m_environment.wordSubstitutions = std::move(substitutions);
}

bool AIMLParser::loadVariables(const QString &fileName, const bool &botVariables)
{
    QDomDocument document;
    if (!readXmlFile(fileName, document))
        return false;
    // A reference, so entries go straight into the map in use; for conversation variables that is
    // the memory chosen at the time of the call.
    QMap<QString, QString> &target
        = botVariables ? m_environment.botVariables : m_environment.memory->variables;
    const QDomNodeList sets = document.documentElement().elementsByTagName(AimlConstants::SetTag);
    for (int i = 0; i < sets.size(); ++i) {
        const QDomElement set = sets.item(i).toElement();
        // Only the first child's value is read, so an element without content stores an empty
        // value. A name already present is overwritten, the last of several duplicates wins, and
        // names absent from the file keep their values.
        target[set.attribute(AimlConstants::NameAttribute)] = set.firstChild().nodeValue();
    }
    return true;
}

bool AIMLParser::saveVariables(const QString &fileName)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("vars"));
    document.appendChild(root);
    const QMap<QString, QString> &variables = m_environment.memory->variables;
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
    // The backup ends before the first zero byte: of the five bytes "ab", zero, "cd", only "ab" is
    // kept.
    const int nul = previous.indexOf('\0');
    if (nul >= 0)
        previous.truncate(nul);
    // The size is compared after the cut. QFile buffers its writes, so a full disk may show only
    // at the flush.
    const bool backedUp = backup.write(previous) == previous.size() && backup.flush();
    backup.close();
    if (!backedUp)
        return false;

    // Opening for writing empties the target, so this has to wait until the backup is known to be
    // written.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = document.toString(1).toUtf8();
    // When this fails, the target may be incomplete and the backup holds the previous text.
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
        // A missing element yields a null node whose value is an empty string, so an incomplete
        // entry is still appended, with that side empty.
        const QString oldText
            = substitution.firstChildElement(QStringLiteral("old")).firstChild().nodeValue();
        const QString newText
            = substitution.firstChildElement(QStringLiteral("new")).firstChild().nodeValue();
        // Entries are appended in document order, after those of earlier calls.
        m_environment.inputSubstitutions.append(oldText, newText);
    }
    return true;
}
