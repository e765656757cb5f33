/*
 * Asks the engine for an answer first and falls back to a random evasive reply, then to a fixed
 * translated text. The engine's text counts only when it comes with a match, and the first match
 * decides which source is credited. The fallbacks leave the source at its default, EvasiveReply.
 */
#include "back-end/reply.h"

#include "nlp-engine/engine.h"
#include "nlp-engine/randomint.h"

#include <QCoreApplication>

namespace Qiv {
namespace BE {

namespace {

const char *const NotUnderstoodResponse
    = QT_TRANSLATE_NOOP("QObject", "Sorry, I don't understand that");

} // namespace

Reply Reply::to(Nlp::Engine &engine, const QString &input, const QString &correspondent,
    const QStringList &evasives)
{
    Reply reply;
    Nlp::MatchList matches;
    reply.text = engine.getResponseFor(input, matches, correspondent);
    if (!reply.text.isEmpty() && !matches.isEmpty()) {
        const QPair<Nlp::RuleId, int> &match = matches.first();
        if (match.first == Nlp::KnowledgeSetRuleId) {
            reply.source = KnowledgeSetReply;
        } else {
            reply.source = RuleReply;
            reply.ruleId = match.first;
            reply.inputIndex = match.second;
        }
        return reply;
    }
    if (evasives.isEmpty()) {
        reply.text = notUnderstood();
        return reply;
    }
    // The list is not empty here, so the upper bound is at least 0; three evasives give 2.
    reply.evasiveIndex = randomInt(0, evasives.count() - 1);
    reply.text = evasives.at(reply.evasiveIndex);
    return reply;
}

QString Reply::notUnderstood()
{
    return QCoreApplication::translate("QObject", NotUnderstoodResponse);
}

} // namespace BE
} // namespace Qiv
