#ifndef QIV_BE_REPLY_H
#define QIV_BE_REPLY_H

#include "nlp-engine/nlprule.h"

#include <QString>
#include <QStringList>

namespace Qiv {
namespace Nlp {
class Engine;
}

namespace BE {

/// One answer to one message, chosen the same way for every chat correspondent and for
/// the test chat: the rule that matches, else the knowledge set, else one of the evasive
/// replies. A rule or knowledge answer that comes out empty counts as no answer.
struct Reply
{
    /// Who gave the answer.
    enum Source { RuleReply, KnowledgeSetReply, EvasiveReply };

    /// Asks `engine` in the conversation with `correspondent` (empty: the test chat).
    static Reply to(Nlp::Engine &engine, const QString &input, const QString &correspondent,
        const QStringList &evasives);
    /// What is answered when there is no evasive reply to choose.
    static QString notUnderstood();

    QString text;
    Source source = EvasiveReply;
    /// For a rule's reply: the rule and the index of its input that matched.
    Nlp::RuleId ruleId = 0;
    int inputIndex = -1;
    /// For an evasive reply: which one was chosen; -1 when there was none to choose.
    int evasiveIndex = -1;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_REPLY_H
