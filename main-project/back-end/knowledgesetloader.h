#ifndef QIV_BE_KNOWLEDGESETLOADER_H
#define QIV_BE_KNOWLEDGESETLOADER_H

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;

namespace Qiv {
namespace Nlp {
class KnowledgeSet;
}

namespace BE {

/// Loads a knowledge set on a thread of its own, so that the window keeps answering;
/// only the newest load is delivered. The files and folders of the knowledge set are
/// kept in the settings under "knowledge/", once they have loaded: a set that stops a
/// load half way is never asked for again at the next start. A file named in the set
/// that failed is left out of what is kept; a folder stays.
class KnowledgeSetLoader : public QObject
{
    Q_OBJECT

public:
    explicit KnowledgeSetLoader(QObject *parent = nullptr);
    /// Waits for a load in progress.
    ~KnowledgeSetLoader() override;

    void load(const QStringList &paths, const QMap<QString, QString> &botProperties);
    bool isLoading() const { return m_thread != nullptr; }

    static QStringList savedPaths();
    /// Whether the knowledge set's catch-all categories answer (BotKnowledge).
    static bool savedAnswersCatchAll();
    static void saveAnswersCatchAll(bool answers);

signals:
    void loaded(std::shared_ptr<Qiv::Nlp::KnowledgeSet> knowledgeSet);

private:
    void startNext();
    static void savePaths(const QStringList &paths, const Nlp::KnowledgeSet &loaded);

    QThread *m_thread;
    // A load asked for while another runs starts when that one ends.
    bool m_pending;
    QStringList m_pendingPaths;
    QMap<QString, QString> m_pendingBotProperties;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_KNOWLEDGESETLOADER_H
