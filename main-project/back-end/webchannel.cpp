/*
 * Ties a web chat to the application's channels for as long as this object lives, and keeps the
 * bot's name on it up to date.
 */
#include "back-end/webchannel.h"

#include "back-end/botknowledge.h"
#include "back-end/coreapp.h"
#include "chat-adapters/webchat/webchat.h"

namespace Qiv {
namespace BE {

namespace {

const QString BotNameProperty = QStringLiteral("name");

} // namespace

WebChannel::WebChannel(CoreApp *coreApp, QObject *parent) : QObject(parent), m_coreApp(coreApp)
{
    // The channels take ownership of the chat; the pointer kept here merely watches it and turns
    // null if the chat is deleted elsewhere.
    m_chat = static_cast<CA::WebChat *>(coreApp->channels().add(std::make_unique<CA::WebChat>()));
    connect(
        coreApp->knowledge(), &BotKnowledge::botPropertiesChanged, this, &WebChannel::showBotName);
    // The signal tells of later changes only, so the present name is set by hand.
    showBotName();
}

WebChannel::~WebChannel()
{
    if (m_coreApp && m_chat)
        m_coreApp->channels().remove(m_chat);
}

void WebChannel::start(const WebChatSettings &settings)
{
    if (!m_chat)
        return;
    m_chat->setOptions(settings.options);
    m_chat->setGreeting(settings.greeting);
    m_chat->start();
}

void WebChannel::stop()
{
    if (m_chat)
        m_chat->disconnectFromServer();
}

void WebChannel::showBotName()
{
    if (m_chat && m_coreApp)
        m_chat->setBotName(m_coreApp->botProperties().value(BotNameProperty));
}

} // namespace BE
} // namespace Qiv
