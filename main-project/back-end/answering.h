#ifndef QIV_BE_ANSWERING_H
#define QIV_BE_ANSWERING_H

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace Nlp {
class Engine;
}

namespace BE {

class BotKnowledge;
class Rule;
class Teaching;

/// Answers the test chat with the engine and tells how each answer came about, naming
/// the tree rules that were taught.
class Answering
{
public:
    /// (tree rule that answered, index of the input that matched)
    typedef QList<QPair<const Rule *, int>> MatchList;

    /// How one answer came about.
    struct Explanation
    {
        /// The rule that answered; null when an evasive reply did.
        const Rule *rule = nullptr;
        int inputIndex = -1;
        /// The words each wildcard of the matched input took.
        QStringList captures;
        /// The variables the rule uses and their values after answering.
        QList<QPair<QString, QString>> variables;
        /// Which of the rule's outputs, or of the evasive replies, was answered; -1 when
        /// not known.
        int replyIndex = -1;
        /// For an evasive reply: the rules whose inputs share most words with the input.
        QList<const Rule *> closestRules;
        /// When the knowledge set answered: the pattern, as written, that the input
        /// matched; null otherwise.
        QString knowledgePattern;
    };
    /// How many close rules an explanation of an evasive reply names.
    static const int ClosestRuleCount = 3;

    /// Asks `engine` (may be null); none of the three is owned.
    Answering(Nlp::Engine *engine, const Teaching *teaching, const BotKnowledge *knowledge);

    /// The answer a chat correspondent would get (Reply::to), in the test chat's own
    /// conversation. When the knowledge set answered, `matches` stays empty.
    QString getResponse(const QString &input, MatchList &matches);
    /// The same answer, and how it came about.
    QString getResponse(const QString &input, MatchList &matches, Explanation &explanation);
    /// Forgets what was said in the test chat (its variables and histories); the chat
    /// correspondents' conversations are kept.
    void forgetTestConversation();
    /// The taught rules whose inputs share most words with `input`, at most `count`, the
    /// closest first.
    QList<const Rule *> closestRules(const QString &input, int count) const;

private:
    QString answer(const QString &input, MatchList &matches, Explanation *explanation);
    void explainEvasive(const QString &input, int chosen, Explanation &explanation);
    void explainMatch(Explanation &explanation);

    Nlp::Engine *m_nlpEngine;
    const Teaching *m_teaching;
    const BotKnowledge *m_knowledge;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_ANSWERING_H
