#ifndef QIV_BE_CHATCHANNELS_H
#define QIV_BE_CHATCHANNELS_H

#include "back-end/blockedcorrespondents.h"
#include "back-end/conversation.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace Qiv {
namespace CA {
class Chatbot;
}
namespace Nlp {
class Engine;
}

namespace BE {

class ConversationLog;
class DefaultVirtualUser;
class Teaching;

/// The chat channels the chatbot answers on at the same time (the chat account, and any
/// other kind of channel beside it). Each has a virtual user of its own, answering with
/// the one engine and writing to the one conversation log; the channels' states and
/// errors are read from the channels themselves.
class ChatChannels : public QObject
{
    Q_OBJECT

public:
    /// `engine` and `log` are not owned and outlive every channel.
    ChatChannels(Nlp::Engine *engine, ConversationLog *log, QObject *parent = nullptr);
    ~ChatChannels() override;

    /// Takes `channel` and gives it a virtual user with the current evasive replies;
    /// returns the channel.
    CA::Chatbot *add(std::unique_ptr<CA::Chatbot> channel);
    /// Ends the session or attempt of `channel` and deletes it; a channel not held is
    /// left alone.
    void remove(CA::Chatbot *channel);
    /// Removes every channel, the last added first.
    void removeAll();
    /// The channels, in the order they were added.
    QList<CA::Chatbot *> all() const;

    /// The entries the virtual user of `channel` made; empty for a channel not held.
    const Conversation &conversationsOf(const CA::Chatbot *channel) const;
    /// The replies of every channel when the engine has no answer.
    void setEvasives(const QStringList &evasives);
    /// What was taught, so that each logged answer names the rule that gave it; not
    /// owned, outlives every channel. None when null.
    void setTeaching(const Teaching *teaching);
    /// The correspondents no channel answers; their messages are logged as blocked.
    BlockedCorrespondents &blocked() { return m_blocked; }

signals:
    /// An exchange on any of the channels.
    void newConversationEntry(BE::Conversation::Entry entry);

private:
    DefaultVirtualUser *virtualUserOf(const CA::Chatbot *channel) const;

    Nlp::Engine *m_engine;
    ConversationLog *m_log;
    QStringList m_evasives;
    const Teaching *m_teaching = nullptr;
    BlockedCorrespondents m_blocked;
    std::vector<std::unique_ptr<CA::Chatbot>> m_channels;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_CHATCHANNELS_H
