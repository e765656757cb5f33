#ifndef QIV_BE_CHATACCOUNT_H
#define QIV_BE_CHATACCOUNT_H

#include "chat-adapters/certificatepins.h"
#include "chat-adapters/chatbot.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace Qiv {
namespace CA {
class XmppChatbot;
}

namespace BE {

class ChatChannels;
class Conversation;

/// The chat account the person set up: which kind it is, its channel among the chat
/// channels (made when first needed, and made anew for another kind), connecting and
/// disconnecting it, and its certificate question. Its state and error are the channel's
/// own, read from it; its signals are the channel's, relayed.
class ChatAccount : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Qiv::CA::Chatbot::State state READ state NOTIFY stateChanged)

public:
    /// The kinds of chat account; stored in the settings by number (chat/type).
    enum Type {
        FbChat = 0, ///< Facebook chat: a user name on its fixed domain
        GTalkChat = 1, ///< Gmail or Google Talk: a user name on its fixed domain
        XmppChat = 2 ///< any XMPP account: a full address and an optional server
    };
    Q_ENUM(Type)

    /// The kind of the channel made when one is needed before any was asked for.
    static constexpr Type DefaultType = FbChat;
    /// Whether `number` (as stored in the settings) names one of the kinds.
    static bool isKnownType(int number);

    /// Adds its channel to `channels`, which owns it and outlives this account.
    explicit ChatAccount(ChatChannels *channels, QObject *parent = nullptr);
    /// Removes its channel.
    ~ChatAccount() override;

    /// Connects the channel for `type`: `user` is the user name of a service, or the
    /// full address of an XMPP account; `server` ("host" or "host:port", empty for
    /// discovery) matters only for an XMPP account. A channel of another kind is removed
    /// first; an unknown kind leaves no channel.
    void connectToServer(
        Type type, const QString &user, const QString &passwd, const QString &server = QString());
    /// Ends the session or attempt under way; nothing happens before there is a channel.
    void disconnectFromServer();
    /// Ends the session or attempt and removes the channel; the next need makes another.
    void removeChannel();

    /// The kind of the channel last made; DefaultType before the first.
    Type type() const { return m_type; }
    /// The channel; null before the first need and after removeChannel().
    CA::XmppChatbot *channel() const;
    /// The channel's state; Disconnected while there is none.
    CA::Chatbot::State state() const;
    /// Why the last attempt or session ended (while state() is Failed).
    CA::Chatbot::Error lastError() const;
    /// The certificate that ended the last attempt (error() with a certificate reason);
    /// null when none did.
    CA::RefusedCertificate refusedCertificate() const;
    /// Trusts refusedCertificate() for its domain from now on (CA::CertificatePins).
    void trustRefusedCertificate();
    /// The latest entries made on the account since its channel was made
    /// (DefaultVirtualUser::chatConversations), which this makes when there is none; the
    /// log's file holds them all.
    const Conversation &conversations();

signals:
    /// CA::Chatbot::stateChanged of the channel.
    void stateChanged(Qiv::CA::Chatbot::State state);
    void connected();
    void disconnected();
    /// A lost session is being re-established; the next attempt starts in `delayMs`.
    void reconnecting(int delayMs);
    void error(const Qiv::CA::Chatbot::Error &error);
    /// CA::XmppChatbot::inputRefused: the server sent what passes a bound, and the
    /// session, cut for it, is being re-established.
    void inputRefused(const Qiv::CA::Chatbot::Error &error);

private:
    void makeChannel(Type type);
    void relaySignalsOf(CA::XmppChatbot *channel);

    ChatChannels *m_channels;
    // Held by m_channels, which may also remove it (ChatChannels::removeAll()).
    QPointer<CA::XmppChatbot> m_channel;
    Type m_type;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_CHATACCOUNT_H
