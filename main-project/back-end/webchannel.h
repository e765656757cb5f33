#ifndef QIV_BE_WEBCHANNEL_H
#define QIV_BE_WEBCHANNEL_H

#include "back-end/webchatsettings.h"
#include "chat-adapters/webchat/webchat.h"

#include <QObject>
#include <QPointer>

namespace Qiv {
namespace BE {

class CoreApp;

/// The web chat as one of the facade's chat channels, beside the chat account: it
/// answers with the same rules and logs to the same conversation log, and heads the chat
/// with the bot's name from its properties.
class WebChannel : public QObject
{
    Q_OBJECT

public:
    /// Adds a web chat to the channels of `coreApp`, which is not owned.
    explicit WebChannel(CoreApp *coreApp, QObject *parent = nullptr);
    /// Stops serving and removes the channel.
    ~WebChannel() override;

    CA::WebChat *chat() const { return m_chat; }
    /// Serves with `settings`; the outcome is the chat's state (connected() or error()).
    void start(const WebChatSettings &settings);
    void stop();

private:
    void showBotName();

    QPointer<CoreApp> m_coreApp;
    QPointer<CA::WebChat> m_chat;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_WEBCHANNEL_H
