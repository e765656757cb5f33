/*
 * Manages the one channel of the person's chat account, which ChatChannels owns and this class
 * only points to. connectToServer() and conversations() make the channel when it is missing;
 * makeChannel() relays its signals and then hands it over. A change of kind removes the old
 * channel before another is made. The state, error and certificate are read from the channel at
 * each call, with neutral values when there is none.
 */
#include "back-end/chataccount.h"

#include "back-end/chatchannels.h"
#include "chat-adapters/servicechatbot.h"
#include "chat-adapters/xmppchatbot.h"

#include <QMetaEnum>

#include <memory>

namespace Qiv {
namespace BE {

namespace {

/// A channel of `type`; null for a kind not known.
std::unique_ptr<CA::XmppChatbot> newChannel(ChatAccount::Type type)
{
    switch (type) {
    case ChatAccount::FbChat:
        return std::make_unique<CA::FbChatbot>();
    case ChatAccount::GTalkChat:
        return std::make_unique<CA::GTalkChatbot>();
    case ChatAccount::XmppChat:
        return std::make_unique<CA::XmppChatbot>();
    }
    // Reached when a number outside the enumerators was cast to Type.
    return nullptr;
}

} // namespace

bool ChatAccount::isKnownType(int number)
{
    // Asks the meta-object of the enum, so an enumerator added to Type is known here at once: 2 is
    // accepted, 3 is not.
    return QMetaEnum::fromType<Type>().valueToKey(number) != nullptr;
}

ChatAccount::ChatAccount(ChatChannels *channels, QObject *parent)
    : QObject(parent), m_channels(channels), m_type(DefaultType)
{ }

ChatAccount::~ChatAccount()
{
    // Done while this object is still whole, because the ending channel may yet send signals
    // through it.
    removeChannel();
}

void ChatAccount::connectToServer(
    Type type, const QString &user, const QString &passwd, const QString &server)
{
    // A channel of the same kind is kept and used again, along with its conversation entries.
    if (m_channel && m_type != type)
        removeChannel();
    if (!m_channel)
        makeChannel(type);
    if (!m_channel)
        return;

    // The cast below is unchecked: it relies on newChannel() making a ServiceChatbot for each kind
    // but XmppChat. A new kind must keep to that or get its own branch.
    if (type == XmppChat)
        m_channel->connectToAccount(user, passwd, server);
    else
        static_cast<CA::ServiceChatbot *>(m_channel.data())->connectToServer(user, passwd);
}

void ChatAccount::disconnectFromServer()
{
    if (m_channel)
        m_channel->disconnectFromServer();
}

// The channel ends before it goes: every connected() is followed by a disconnected(),
// relayed from here. It is forgotten first, so that whoever hears that finds no channel.
void ChatAccount::removeChannel()
{
    CA::XmppChatbot *channel = m_channel;
    m_channel = nullptr;
    if (channel)
        m_channels->remove(channel);
}

CA::XmppChatbot *ChatAccount::channel() const
{
    return m_channel;
}

CA::Chatbot::State ChatAccount::state() const
{
    return m_channel ? m_channel->state() : CA::Chatbot::Disconnected;
}

CA::Chatbot::Error ChatAccount::lastError() const
{
    return m_channel ? m_channel->lastError() : CA::Chatbot::Error();
}

CA::RefusedCertificate ChatAccount::refusedCertificate() const
{
    return m_channel ? m_channel->refusedCertificate() : CA::RefusedCertificate();
}

void ChatAccount::trustRefusedCertificate()
{
    // Nothing is pinned when no certificate was refused or there is no channel.
    const CA::RefusedCertificate refused = refusedCertificate();
    if (!refused.isNull())
        CA::CertificatePins::pin(
            refused.domain, CA::CertificatePins::fingerprintOf(refused.certificate));
}

const Conversation &ChatAccount::conversations()
{
    // A later connectToServer() for another kind replaces the channel made here.
    if (!m_channel)
        makeChannel(DefaultType);
    return m_channels->conversationsOf(m_channel);
}

void ChatAccount::makeChannel(Type type)
{
    std::unique_ptr<CA::XmppChatbot> channel = newChannel(type);
    if (!channel)
        return;
    // Set only once a channel exists, so an unknown kind leaves type() as it was.
    m_type = type;
    // The plain pointer is taken before the move below empties `channel`.
    m_channel = channel.get();
    relaySignalsOf(m_channel);
    m_channels->add(std::move(channel));
}

// These connections need no undoing by hand: Qt drops them when either object is destroyed.
void ChatAccount::relaySignalsOf(CA::XmppChatbot *channel)
{
    connect(channel, &CA::Chatbot::stateChanged, this, &ChatAccount::stateChanged);
    connect(channel, &CA::Chatbot::connected, this, &ChatAccount::connected);
    connect(channel, &CA::Chatbot::disconnected, this, &ChatAccount::disconnected);
    connect(channel, &CA::Chatbot::reconnecting, this, &ChatAccount::reconnecting);
    connect(channel, &CA::Chatbot::error, this, &ChatAccount::error);
    connect(channel, &CA::XmppChatbot::inputRefused, this, &ChatAccount::inputRefused);
}

} // namespace BE
} // namespace Qiv
