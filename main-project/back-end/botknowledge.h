#ifndef QIV_BE_BOTKNOWLEDGE_H
#define QIV_BE_BOTKNOWLEDGE_H

#include "back-end/teaching.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace Qiv {
namespace Nlp {
class Engine;
class KnowledgeSet;
} // namespace Nlp

namespace BE {

class KnowledgeSetLoader;

/// What the bot knows besides its rules: its properties (name, gender, ...) and the AIML
/// knowledge set that answers when no rule does, both handed to the engine.
class BotKnowledge : public QObject
{
    Q_OBJECT

public:
    /// Informs `engine`, which may be null; the caller keeps it.
    explicit BotKnowledge(Nlp::Engine *engine, QObject *parent = nullptr);

    /// Given to the engine and to the knowledge set; botPropertiesChanged() follows.
    void setBotProperties(const QMap<QString, QString> &properties);
    const QMap<QString, QString> &botProperties() const { return m_botProperties; }
    /// Starts loading the AIML files and folders in `paths` as the knowledge set, with the
    /// current bot properties; until knowledgeSetLoaded() the previous one answers. An
    /// empty list gives an empty knowledge set.
    void loadKnowledgeSet(const QStringList &paths);
    bool isLoadingKnowledgeSet() const;
    std::shared_ptr<Nlp::KnowledgeSet> knowledgeSet() const { return m_knowledgeSet; }
    /// Whether the knowledge set's catch-all categories (KnowledgeSet::setAnswersCatchAll)
    /// answer in place of the evasive replies, for this set and every one loaded later; false
    /// until set.
    void setAnswersCatchAll(bool answers);
    bool answersCatchAll() const { return m_answersCatchAll; }

    /// How many patterns read one bot property.
    struct PropertyUse
    {
        /// Rules below the root given (AIML categories kept as written among them).
        int rules = 0;
        /// Categories of the knowledge set.
        int knowledgeSet = 0;
    };
    /// Every bot property that the rules below `root` (may be null) or the knowledge set
    /// read, with how many of each read it.
    QMap<QString, PropertyUse> propertyUses(const Rule *root) const;
    /// One finding (Nlp::RuleFinding::EmptyBotProperty, naming no rule) for each
    /// property of propertyUses() that is empty.
    QList<Teaching::Finding> checkProperties(const Rule *root) const;

signals:
    /// The engine has the new properties; rules that use them are to be taught again.
    void botPropertiesChanged();
    void knowledgeSetLoaded();

private:
    void setKnowledgeSet(std::shared_ptr<Nlp::KnowledgeSet> knowledgeSet);

    Nlp::Engine *m_nlpEngine;
    QMap<QString, QString> m_botProperties;
    std::shared_ptr<Nlp::KnowledgeSet> m_knowledgeSet;
    KnowledgeSetLoader *m_knowledgeSetLoader;
    bool m_answersCatchAll = false;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_BOTKNOWLEDGE_H
