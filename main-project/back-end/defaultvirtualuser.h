#ifndef QIV_BE_DEFAULTVIRTUALUSER_H
#define QIV_BE_DEFAULTVIRTUALUSER_H

#include "back-end/conversation.h"
#include "chat-adapters/virtualuser.h"
#include "nlp-engine/engine.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace Qiv {
namespace BE {

/// The virtual user that answers chat users with the engine, falls back to an evasive
/// reply, and records every exchange in "chat_conversations.log" (and the latest ones in
/// memory).
class BlockedCorrespondents;
class ConversationLog;
class Teaching;

class DefaultVirtualUser : public QObject, public CA::VirtualUser
{
    Q_OBJECT

public:
    /// Logs into a conversation log of its own; `engine` is not owned.
    explicit DefaultVirtualUser(Nlp::Engine *engine = nullptr, QObject *parent = nullptr);
    /// Logs into `log`, which is not owned and outlives this object, so that what it
    /// could not write yet survives the virtual user.
    DefaultVirtualUser(Nlp::Engine *engine, ConversationLog *log, QObject *parent = nullptr);
    ~DefaultVirtualUser() override;

    QString getResponse(const QString &input, const CA::ContactInfo &contact) override;
    /// Always a null pixmap.
    QPixmap getAvatar() override;
    /// Forgets the conversation the engine keeps with `contact`.
    void forget(const CA::ContactInfo &contact) override;

    void setEvasives(const QStringList &evasives);
    void setNlpEngine(Nlp::Engine *engine);
    /// The correspondents not answered; not owned, outlives this object. None when null.
    void setBlocked(const BlockedCorrespondents *blocked);
    /// What was taught, so that an entry names the rule that answered (its id); not
    /// owned, outlives this object. Entries name no rule when null.
    void setTeaching(const Teaching *teaching);
    /// The entries made by this virtual user, the latest MaxKeptEntries of them: the
    /// log on disk is the record (the history reads it from the file), and a service
    /// that answers for months must not grow with every exchange.
    const Conversation &chatConversations() const;
    static constexpr int MaxKeptEntries = 100;

    /// The file the conversation log is kept in, relative to the working directory.
    static QString logFileName();

signals:
    void newConversationEntry(BE::Conversation::Entry entry);

private:
    void record(const Conversation::Entry &entry);
    void keepEntry(const Conversation::Entry &entry);
    void logError(const QString &msg);
    void logConversationEntry(const Conversation::Entry &entry);

    Nlp::Engine *m_engine;
    const BlockedCorrespondents *m_blocked = nullptr;
    const Teaching *m_teaching = nullptr;
    QStringList m_evasives;
    Conversation m_conversation;
    std::unique_ptr<ConversationLog> m_ownLog;
    ConversationLog *m_log;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_DEFAULTVIRTUALUSER_H
