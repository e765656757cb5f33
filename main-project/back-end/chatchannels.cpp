/*
 * Holds the chat channels and sets up a virtual user for each as it is added. The evasive replies
 * and the teaching are kept here for channels to come and passed on to those already held. The
 * list of blocked correspondents is shared by address instead. Removal takes a channel off the
 * list, disconnects it and then deletes it.
 */
#include "back-end/chatchannels.h"

#include "back-end/defaultvirtualuser.h"
#include "chat-adapters/chatbot.h"

#include <algorithm>

namespace Qiv {
namespace BE {

ChatChannels::ChatChannels(Nlp::Engine *engine, ConversationLog *log, QObject *parent)
    : QObject(parent), m_engine(engine), m_log(log)
{ }

ChatChannels::~ChatChannels()
{
    // Ends each session while the blocked list and the other members that the virtual users point
    // to still exist.
    removeAll();
}

CA::Chatbot *ChatChannels::add(std::unique_ptr<CA::Chatbot> channel)
{
    auto *virtualUser = new DefaultVirtualUser(m_engine, m_log);
    virtualUser->setEvasives(m_evasives);
    // Since the address is given, a change made through blocked() needs no passing on to the
    // channels.
    virtualUser->setBlocked(&m_blocked);
    virtualUser->setTeaching(m_teaching);
    connect(virtualUser, &DefaultVirtualUser::newConversationEntry, this,
        &ChatChannels::newConversationEntry);
    channel->setVirtualUser(virtualUser);
    m_channels.push_back(std::move(channel));
    // `channel` is empty after the move, so the pointer is read from the list.
    return m_channels.back().get();
}

void ChatChannels::remove(CA::Chatbot *channel)
{
    const auto found = std::find_if(m_channels.begin(), m_channels.end(),
        [channel](const std::unique_ptr<CA::Chatbot> &held) { return held.get() == channel; });
    if (found == m_channels.end())
        return;
    // Taken out first, so that nothing it reports while it ends finds it still listed.
    std::unique_ptr<CA::Chatbot> removed = std::move(*found);
    m_channels.erase(found);
    // The channel is deleted when `removed` goes out of scope, after this call.
    removed->disconnectFromServer();
}

void ChatChannels::removeAll()
{
    // Looks at the list afresh each time, because remove() shortens it and would invalidate an
    // iterator.
    while (!m_channels.empty())
        remove(m_channels.back().get());
}

QList<CA::Chatbot *> ChatChannels::all() const
{
    QList<CA::Chatbot *> channels;
    for (const std::unique_ptr<CA::Chatbot> &channel : m_channels)
        channels << channel.get();
    return channels;
}

const Conversation &ChatChannels::conversationsOf(const CA::Chatbot *channel) const
{
    // Static, so that the reference returned stays valid after the call.
    static const Conversation noConversation;
    const DefaultVirtualUser *virtualUser = virtualUserOf(channel);
    return virtualUser ? virtualUser->chatConversations() : noConversation;
}

void ChatChannels::setTeaching(const Teaching *teaching)
{
    m_teaching = teaching;
    for (const std::unique_ptr<CA::Chatbot> &channel : m_channels) {
        if (DefaultVirtualUser *virtualUser = virtualUserOf(channel.get()))
            virtualUser->setTeaching(teaching);
    }
}

void ChatChannels::setEvasives(const QStringList &evasives)
{
    m_evasives = evasives;
    for (const std::unique_ptr<CA::Chatbot> &channel : m_channels) {
        if (DefaultVirtualUser *virtualUser = virtualUserOf(channel.get()))
            virtualUser->setEvasives(evasives);
    }
}

DefaultVirtualUser *ChatChannels::virtualUserOf(const CA::Chatbot *channel) const
{
    // Compares addresses only, so a pointer to a channel no longer held is not followed.
    for (const std::unique_ptr<CA::Chatbot> &held : m_channels) {
        // Null when the channel's virtual user is of another class; the callers then pass it over.
        if (held.get() == channel)
            return dynamic_cast<DefaultVirtualUser *>(held->virtualUser());
    }
    return nullptr;
}

} // namespace BE
} // namespace Qiv
