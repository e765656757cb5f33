/*
 * Loads knowledge sets one at a time on a worker thread. load() stores the request, startNext()
 * runs it, and the finished handler either starts a newer request or saves the paths and emits
 * loaded(). The request fields are touched on the loader's own thread alone; the worker gets
 * copies.
 */
#include "back-end/knowledgesetloader.h"

#include "nlp-engine/aimlengine/knowledgeset.h"

#include <QSettings>
#include <QThread>

namespace Qiv {
namespace BE {

namespace {

const QString PathsKey = QStringLiteral("knowledge/paths");
const QString AnswersCatchAllKey = QStringLiteral("knowledge/answersCatchAll");

} // namespace

KnowledgeSetLoader::KnowledgeSetLoader(QObject *parent)
    : QObject(parent), m_thread(nullptr), m_pending(false)
{ }

KnowledgeSetLoader::~KnowledgeSetLoader()
{
    if (m_thread) {
        // Disconnected first, so the finished handler cannot start another load on an object being
        // destroyed.
        m_thread->disconnect(this);
        m_thread->wait();
        delete m_thread;
    }
}

void KnowledgeSetLoader::load(const QStringList &paths, const QMap<QString, QString> &botProperties)
{
    // A newer request overwrites a waiting one: with A running, asking for B and then C loads C
    // next and never B.
    m_pending = true;
    m_pendingPaths = paths;
    m_pendingBotProperties = botProperties;
    if (!m_thread)
        startNext();
}

void KnowledgeSetLoader::startNext()
{
    m_pending = false;
    // Shared by the worker, which fills it, and the handler, which reads it after the thread has
    // finished, so no lock is needed.
    auto result = std::make_shared<std::shared_ptr<Nlp::KnowledgeSet>>();
    const QStringList paths = m_pendingPaths;
    const QMap<QString, QString> botProperties = m_pendingBotProperties;
    m_thread = QThread::create(
        [result, paths, botProperties] { *result = Nlp::KnowledgeSet::load(paths, botProperties); });
    connect(m_thread, &QThread::finished, this, [this, result, paths] {
        m_thread->deleteLater();
        m_thread = nullptr;
        // The finished set is outdated: it is neither delivered nor are its paths saved.
        if (m_pending) {
            startNext();
            return;
        }
        savePaths(paths, **result);
        emit loaded(*result);
    });
    m_thread->start(QThread::LowPriority);
}

QStringList KnowledgeSetLoader::savedPaths()
{
    return QSettings().value(PathsKey).toStringList();
}

void KnowledgeSetLoader::savePaths(const QStringList &paths, const Nlp::KnowledgeSet &loaded)
{
    const QStringList failed = loaded.failedFiles();
    QStringList kept;
    for (const QString &path : paths) {
        if (!failed.contains(path))
            kept.append(path);
    }
    QSettings().setValue(PathsKey, kept);
}

bool KnowledgeSetLoader::savedAnswersCatchAll()
{
    return QSettings().value(AnswersCatchAllKey, false).toBool();
}

void KnowledgeSetLoader::saveAnswersCatchAll(bool answers)
{
    QSettings().setValue(AnswersCatchAllKey, answers);
}

} // namespace BE
} // namespace Qiv
