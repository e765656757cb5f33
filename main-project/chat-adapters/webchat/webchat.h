#ifndef QIV_CA_WEBCHAT_H
#define QIV_CA_WEBCHAT_H

#include "chat-adapters/chatbot.h"
#include "chat-adapters/ratelimiter.h"
#include "chat-adapters/webchat/originpolicy.h"
#include "chat-adapters/webchat/webchatinbox.h"
#include "chat-adapters/webchat/webchatoptions.h"

#include <memory>
#include <unordered_map>
#include <vector>

class QTcpSocket;

namespace Qiv {
namespace CA {

class WebChatConnections;
class WebChatListener;
class WebVisitor;

/// The web chat channel: serves the chat page and widget over HTTP(S) and the chat over
/// a WebSocket on the same port, and answers each visitor with its virtual user, as the
/// correspondent WebChatProtocol::correspondentOf its token. Connected means serving.
/// Request heads are read here; an upgraded socket is handed to WebChatConnections on a
/// thread of their own, and its visitor's messages are answered here, on this thread.
class WebChat : public Chatbot
{
    Q_OBJECT
    Q_PROPERTY(int visitorCount READ visitorCount NOTIFY visitorCountChanged)

public:
    explicit WebChat(QObject *parent = nullptr);
    ~WebChat() override;

    void setOptions(const WebChatOptions &options) { m_options = options; }
    const WebChatOptions &options() const { return m_options; }
    /// What heads the chat: the bot's name and a greeting.
    void setBotName(const QString &name) { m_botName = name; }
    void setGreeting(const QString &greeting) { m_greeting = greeting; }

    /// Starts serving with the options: connected() once listening, or error() with
    /// nothing started when the certificate, the sites or the address are refused.
    void start();
    /// start(); the account's arguments mean nothing to a web chat.
    void connectToServer(
        const QString &user, const QString &passwd, const QString &domain) override;
    /// Stops serving and disconnects every visitor.
    void disconnectFromServer() override;

    /// Visitors connected now.
    int visitorCount() const { return m_visitorCount; }
    /// The port served: the one asked for, or the one chosen for port 0; 0 when not
    /// serving.
    quint16 port() const;
    /// The address of the page, as a visitor on this computer would open it.
    QString pageUrl() const;
    /// The line a site adds to its pages to show the chat.
    QString embedLine() const;

signals:
    void visitorCountChanged(int count);

private:
    bool loadTls();
    void acceptConnections();
    void accept(QTcpSocket *socket);
    void deleteWhenClosed(QTcpSocket *socket);
    void handOff(QTcpSocket *socket);
    void readInbox();
    void welcome(const WebChatInbox::Event &opened);
    void leave(quint64 visitor);
    void onText(WebVisitor *visitor, const QString &text);
    void sayHello(WebVisitor *visitor, const QString &token);
    void answer(WebVisitor *visitor, const QString &text);
    void forget(WebVisitor *visitor);
    bool mayWrite(WebVisitor *visitor);
    void setVisitorCount(int count);
    void countConnection(QTcpSocket *connection);

    WebChatOptions m_options;
    OriginPolicy m_policy;
    QString m_botName;
    QString m_greeting;
    std::unique_ptr<WebChatListener> m_listener;
    WebChatInbox m_inbox;
    std::vector<std::unique_ptr<WebChatConnections>> m_connections;
    std::unordered_map<quint64, std::unique_ptr<WebVisitor>> m_visitors;
    RateLimiter m_visitorLimiter;
    RateLimiter m_addressLimiter;
    int m_connectionCount = 0;
    /// Counts the times serving stopped, so that a connection of an earlier time, which
    /// may tell of its end late from another thread, is not taken from today's count.
    int m_servingTime = 0;
    size_t m_nextConnections = 0;
    int m_visitorCount = 0;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_WEBCHAT_H
