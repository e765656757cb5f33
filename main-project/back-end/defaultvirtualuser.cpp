/*
 * Answers a chat message and keeps a record of the exchange. getResponse() turns blocked
 * correspondents away, asks the engine for a reply with the evasives as fallback, and hands the
 * finished entry to record(), which stores it in memory, writes it to the log and announces it.
 * The engine, the block list and the teaching are borrowed pointers that may be null.
 */
#include "back-end/defaultvirtualuser.h"

#include "back-end/blockedcorrespondents.h"
#include "back-end/conversationlog.h"
#include "back-end/reply.h"
#include "back-end/rule/rule.h"
#include "back-end/teaching.h"

#include <QDateTime>
#include <QPixmap>

namespace Qiv {
namespace BE {

namespace {

const QString ErrorLineFormat = QStringLiteral("%1 ERROR: %2");
const QString AnsweringUser = QStringLiteral("Default");
const QString NoEngineError = QStringLiteral("No engine set!");
const QString NoEvasivesError = QStringLiteral("No evasives found!");

} // namespace

DefaultVirtualUser::DefaultVirtualUser(Nlp::Engine *engine, QObject *parent)
    : DefaultVirtualUser(engine, nullptr, parent)
{ }

// `m_ownLog` is declared before `m_log`, so it is already set when `m_log` takes its address.
DefaultVirtualUser::DefaultVirtualUser(Nlp::Engine *engine, ConversationLog *log, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_ownLog(log ? nullptr : new ConversationLog())
    , m_log(log ? log : m_ownLog.get())
{
    // The signal names its argument "BE::Conversation::Entry"; queued connections and
    // signal spies find the type only under that spelling.
    qRegisterMetaType<Conversation::Entry>("BE::Conversation::Entry");
}

// Defined here because the header only declares ConversationLog, and deleting the owned log needs
// the full type.
DefaultVirtualUser::~DefaultVirtualUser() = default;

QString DefaultVirtualUser::getResponse(const QString &input, const CA::ContactInfo &contact)
{
    // For display only; blocking and the engine's conversations go by the username, which does not
    // change with the shown name.
    const QString from = contact.fullName.isEmpty() ? contact.username : contact.fullName;
    // Checked before the engine, so a blocked message is recorded even when no engine is set.
    if (m_blocked && m_blocked->contains(contact.username)) {
        Conversation::Entry entry(
            QDateTime::currentDateTime(), from, AnsweringUser, input, QString(), false);
        entry.blocked = true;
        record(entry);
        return QString();
    }
    // Leaves an error line in the log but no conversation entry and no signal.
    if (!m_engine) {
        logError(NoEngineError);
        return QString();
    }

    // Each correspondent has a conversation of its own, named by the bare address.
    const Reply reply = Reply::to(*m_engine, input, contact.username, m_evasives);
    if (reply.source == Reply::EvasiveReply && m_evasives.isEmpty())
        logError(NoEvasivesError);

    // The last argument says whether the message was answered: a rule or the knowledge set counts,
    // an evasive does not.
    Conversation::Entry entry(QDateTime::currentDateTime(), from, AnsweringUser, input, reply.text,
        reply.source != Reply::EvasiveReply);
    entry.byKnowledgeSet = reply.source == Reply::KnowledgeSetReply;
    // The reply carries the engine's id for the rule; the entry takes the rule's own id, and names
    // none when the teaching no longer knows it.
    if (reply.source == Reply::RuleReply && m_teaching) {
        if (const Rule *rule = m_teaching->taughtRule(reply.ruleId))
            entry.ruleId = rule->id();
    }
    record(entry);
    return reply.text;
}

// The signal comes last, so a listener already finds the entry in chatConversations().
void DefaultVirtualUser::record(const Conversation::Entry &entry)
{
    keepEntry(entry);
    logConversationEntry(entry);
    emit newConversationEntry(entry);
}

QPixmap DefaultVirtualUser::getAvatar()
{
    return QPixmap();
}

// Uses the same key as getResponse(); the kept entries and the log stay.
void DefaultVirtualUser::forget(const CA::ContactInfo &contact)
{
    if (m_engine)
        m_engine->forgetConversation(contact.username);
}

void DefaultVirtualUser::setEvasives(const QStringList &evasives)
{
    m_evasives = evasives;
}

void DefaultVirtualUser::setNlpEngine(Nlp::Engine *engine)
{
    m_engine = engine;
}

void DefaultVirtualUser::setBlocked(const BlockedCorrespondents *blocked)
{
    m_blocked = blocked;
}

void DefaultVirtualUser::setTeaching(const Teaching *teaching)
{
    m_teaching = teaching;
}

const Conversation &DefaultVirtualUser::chatConversations() const
{
    return m_conversation;
}

QString DefaultVirtualUser::logFileName()
{
    return ConversationLog::defaultFileName();
}

void DefaultVirtualUser::keepEntry(const Conversation::Entry &entry)
{
    QList<Conversation::Entry> &entries = m_conversation.entries();
    // With 100 entries kept, the oldest goes before the new one is added, so the count stays at
    // 100.
    if (entries.size() >= MaxKeptEntries)
        entries.removeFirst();
    entries.append(entry);
}

void DefaultVirtualUser::logError(const QString &msg)
{
    // One arg() call fills both places, so a "%1" inside the message is left as it is.
    m_log->append(ErrorLineFormat.arg(
        QDateTime::currentDateTime().toString(Conversation::logDateTimeFormat()), msg));
}

void DefaultVirtualUser::logConversationEntry(const Conversation::Entry &entry)
{
    m_log->append(entry.toString());
}

} // namespace BE
} // namespace Qiv
