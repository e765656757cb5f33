#include "nlp-engine/aimlengine/knowledgeset.h"

#include "nlp-engine/aimlengine/aimlmarkup.h"
#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/aimlparser.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace Qiv {
namespace Nlp {

KnowledgeSet::KnowledgeSet() : m_parser(new AIMLParser(nullptr))
{ }

KnowledgeSet::~KnowledgeSet() = default;

std::shared_ptr<KnowledgeSet> KnowledgeSet::load(
    const QStringList &paths, const QMap<QString, QString> &botProperties)
{
    std::shared_ptr<KnowledgeSet> set(new KnowledgeSet);
    set->setBotProperties(botProperties);
    set->m_fileNames = aimlFilesIn(paths);
    for (const QString &fileName : qAsConst(set->m_fileNames))
        set->loadFile(fileName);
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

void KnowledgeSet::setBotProperties(const QMap<QString, QString> &botProperties)
{
    m_parser->setBotVariables(botProperties);
}

void KnowledgeSet::loadFile(const QString &fileName)
{
    QFile file(fileName);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !AimlMarkup::parseKeepingWhitespace(&file, document)) {
        m_failedFiles.append(fileName);
        return;
    }
    // Each category is numbered, so that the identifier the interpreter reports for an
    // answer names its pattern.
    const QString idName = QStringLiteral("id");
    const QDomNodeList categories
        = document.documentElement().elementsByTagName(QStringLiteral("category"));
    for (int i = 0; i < categories.size(); ++i) {
        QDomNode category = categories.item(i);
        QDomElement id = document.createElement(idName);
        id.appendChild(document.createTextNode(QString::number(m_patterns.size())));
        category.insertBefore(id, QDomNode());
        const QDomElement pattern = category.firstChildElement(QStringLiteral("pattern"));
        m_patterns.append(AimlMarkup::innerMarkupOf(pattern).simplified());
    }
    m_parser->loadAimlDocument(document);
}

QString KnowledgeSet::answer(const QString &input, ConversationMemory &memory)
{
    QList<qint64> matchedIds;
    m_parser->setMemory(&memory);
    const QString text = m_parser->getResponse(input, matchedIds, false);
    m_parser->setMemory(nullptr);
    if (text == QLatin1String(AimlConstants::InternalError) || matchedIds.isEmpty())
        return QString();
    m_lastPattern = m_patterns.value(matchedIds.first());
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace Nlp
} // namespace Qiv
