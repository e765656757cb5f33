#include "nlp-engine/aimlengine/knowledgeset.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/aimlparser.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>

namespace Qiv {
namespace Nlp {

KnowledgeSet::KnowledgeSet() : m_parser(new AIMLParser(nullptr))
{
    setAnswersCatchAll(false);
}

KnowledgeSet::~KnowledgeSet() = default;

namespace {

/// Adds to `names` the property of every "bot" element at or below `node`.
void collectBotProperties(const Aiml::TemplateNode &node, QSet<QString> &names)
{
    if (node.isElement() && node.tag() == Aiml::TemplateNode::Tag::Bot) {
        const QString name = node.attribute(QStringLiteral("name"));
        if (!name.isEmpty())
            names.insert(name);
    }
    for (const Aiml::TemplateNode &child : node.children())
        collectBotProperties(child, names);
}

void countBotPropertyUses(const QDomDocument &document, QMap<QString, int> &uses)
{
    // One pass over the "bot" elements, which come in document order: those of one
    // category follow each other.
    const QDomNodeList bots = document.elementsByTagName(QStringLiteral("bot"));
    QDomNode category;
    QSet<QString> counted;
    for (int i = 0; i < bots.size(); ++i) {
        const QDomElement bot = bots.item(i).toElement();
        QDomNode owner = bot.parentNode();
        while (!owner.isNull() && owner.nodeName() != QLatin1String("category"))
            owner = owner.parentNode();
        if (owner != category) {
            category = owner;
            counted.clear();
        }
        const QString name = bot.attribute(QStringLiteral("name"));
        if (!name.isEmpty() && !counted.contains(name)) {
            counted.insert(name);
            ++uses[name];
        }
    }
}

/// Adds to `uses`, for each property, how many categories of `file` read it.
void countBotPropertyUses(const AIMLParser::ParsedFile &file, QMap<QString, int> &uses)
{
    if (!file.entries) {
        countBotPropertyUses(file.document, uses);
        return;
    }
    // Each category counts once for each property it reads, in its pattern or template.
    for (const Aiml::AimlStreamReader::Entry &entry : *file.entries) {
        QSet<QString> names;
        collectBotProperties(entry.patternMarkup, names);
        if (entry.category.templateNode)
            collectBotProperties(*entry.category.templateNode, names);
        for (const QString &name : names)
            ++uses[name];
    }
}

} // namespace

std::shared_ptr<KnowledgeSet> KnowledgeSet::load(
    const QStringList &paths, const QMap<QString, QString> &botProperties)
{
    std::shared_ptr<KnowledgeSet> set(new KnowledgeSet);
    set->setBotProperties(botProperties);
    set->m_parser->setWordSubstitutions(
        Aiml::WordSubstitutions::fromFile(QString::fromLatin1(Aiml::WordSubstitutions::FileName)));
    set->m_fileNames = aimlFilesIn(paths);
    // Parsing takes most of the time: files are parsed a batch at a time on the pool's
    // threads, then added in their order by this one (bench/aiml, "knowledge set load").
    // A batch of one per thread keeps at most that many documents in memory at once.
    const int batchSize = std::max(1, QThread::idealThreadCount());
    for (int first = 0; first < set->m_fileNames.size(); first += batchSize) {
        const QList<AIMLParser::ParsedFile> parsed = QtConcurrent::blockingMapped(
            set->m_fileNames.mid(first, batchSize), &AIMLParser::parseAimlFile);
        for (const AIMLParser::ParsedFile &file : parsed) {
            if (set->m_parser->loadParsedAimlFile(file))
                countBotPropertyUses(file, set->m_botPropertyUses);
            else
                set->m_failures.append({file.fileName, file.refusal});
        }
    }
    return set;
}

QStringList KnowledgeSet::aimlFilesIn(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        if (!QFileInfo(path).isDir()) {
            files.append(path);
            continue;
        }
        QStringList inFolder;
        QDirIterator it(
            path, {QStringLiteral("*.aiml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            inFolder.append(it.next());
        inFolder.sort();
        files += inFolder;
    }
    return files;
}

QStringList KnowledgeSet::failedFiles() const
{
    QStringList files;
    for (const FailedFile &failure : m_failures)
        files.append(failure.fileName);
    return files;
}

int KnowledgeSet::categoryCount() const
{
    return m_parser->categoryCount();
}

void KnowledgeSet::setBotProperties(const QMap<QString, QString> &botProperties)
{
    m_parser->setBotVariables(botProperties);
}

void KnowledgeSet::setAnswersCatchAll(bool answers)
{
    m_parser->setCatchAllsAnswer(answers);
}

QString KnowledgeSet::answer(const QString &input, Aiml::ConversationMemory &memory)
{
    QList<qint64> matchedIds;
    m_parser->setMemory(&memory);
    const QString text = m_parser->getResponse(input, matchedIds, false);
    m_parser->setMemory(nullptr);
    if (text == Aiml::AimlConstants::InternalError || matchedIds.isEmpty())
        return QString();
    m_lastPattern = m_parser->lastCategoryTrace().inputPattern.toUpper();
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace Nlp
} // namespace Qiv
