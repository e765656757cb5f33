#ifndef QIV_BE_DEFAULTVIRTUALUSER_H
#define QIV_BE_DEFAULTVIRTUALUSER_H

#include "back-end/conversation.h"
#include "nlp-engine/engine.h"
#include "chat-adapters/virtualuser.h"

#include <QFile>
#include <QObject>
#include <QStringList>

namespace Qiv {
namespace BE {

/// The virtual user that answers chat users with the engine, falls back to an evasive
/// reply, and records every exchange in memory and in "chat_conversations.log".
class DefaultVirtualUser : public QObject, public CA::VirtualUser
{
    Q_OBJECT

public:
    /// Reads the existing conversation log at once; `engine` is not owned.
    explicit DefaultVirtualUser(Nlp::Engine *engine = nullptr, QObject *parent = nullptr);

    QString getResponse(const QString &input, const CA::ContactInfo &contact) override;
    /// Always a null pixmap.
    QPixmap getAvatar() override;

    void setEvasives(const QStringList &evasives);
    void setNlpEngine(Nlp::Engine *engine);
    /// Every entry of the log as read at construction, then every entry made since.
    const Conversation &chatConversations() const;

    /// The file the conversation log is kept in, relative to the working directory.
    static QString logFileName();

signals:
    void newConversationEntry(BE::Conversation::Entry entry);

private:
    /// Fills the conversation from the log; true when its last line lacks the line feed
    /// (a write cut short).
    bool readLog();
    void logError(const QString &msg);
    void logConversationEntry(const Conversation::Entry &entry);
    void writeLogLine(const QString &line);

    Nlp::Engine *m_engine;
    QStringList m_evasives;
    Conversation m_conversation;
    QFile m_logFile;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_DEFAULTVIRTUALUSER_H
