#ifndef QIV_NLP_KNOWLEDGESET_H
#define QIV_NLP_KNOWLEDGESET_H

#include "nlp-engine/aimlparser/aimlsource.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class AIMLParser;
class QDomDocument;

namespace Qiv {
namespace Aiml {
struct ConversationMemory;
} // namespace Aiml

namespace Nlp {

/// AIML files answered behind the user's rules, in an interpreter of their own that
/// teaching the rules does not touch. Made on any thread, then used from one thread
/// at a time.
class KnowledgeSet
{
public:
    /// Loads every AIML file named in `paths`: a file itself, or every ".aiml" file below
    /// a folder, in the order of their paths. Patterns take `botProperties` now.
    static std::shared_ptr<KnowledgeSet> load(
        const QStringList &paths, const QMap<QString, QString> &botProperties);

    ~KnowledgeSet();
    KnowledgeSet(const KnowledgeSet &) = delete;
    KnowledgeSet &operator=(const KnowledgeSet &) = delete;

    /// The answer to an input already sanitized as the rules' engine sanitizes it, or
    /// a null string when no category matches (catch-alls not counted unless they
    /// answer); `memory` is the conversation it belongs to, which the answer reads and
    /// changes.
    QString answer(const QString &input, Aiml::ConversationMemory &memory);
    /// The pattern, in upper case, of the category that the last answered input matched.
    const QString &lastPattern() const { return m_lastPattern; }

    void setBotProperties(const QMap<QString, QString> &botProperties);
    /// Whether a category whose pattern is nothing but wildcards ("*", "_", whatever its
    /// that and topic) answers; by default it does not: the set answers as if it were
    /// not there, and when nothing else matches the bot's own evasive replies are given.
    void setAnswersCatchAll(bool answers);

    int fileCount() const { return m_fileNames.size() - m_failures.size(); }
    int categoryCount() const;

    /// A file left out of the set, and why.
    struct FailedFile
    {
        QString fileName;
        Aiml::AimlSource::Error error;
    };
    /// The files that could not be read, were refused or are not well-formed, in order;
    /// the others are in the set.
    const QList<FailedFile> &failures() const { return m_failures; }
    QStringList failedFiles() const;
    /// For each bot property that "bot" elements read, how many categories read it.
    const QMap<QString, int> &botPropertyUses() const { return m_botPropertyUses; }

    /// The AIML files that `paths` names, as load() takes them.
    static QStringList aimlFilesIn(const QStringList &paths);

private:
    KnowledgeSet();

    std::unique_ptr<AIMLParser> m_parser;
    QStringList m_fileNames;
    QList<FailedFile> m_failures;
    QString m_lastPattern;
    QMap<QString, int> m_botPropertyUses;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_KNOWLEDGESET_H
