#ifndef QIV_TEST_CHATPEER_H
#define QIV_TEST_CHATPEER_H

#include <QList>
#include <QObject>
#include <QString>

#include <QXmppClient.h>
#include <QXmppMessage.h>
#include <QXmppPresence.h>

class XmppTestServer;

/// A person writing to the bot: a plain QXmpp client logged in to the test server that
/// records every chat message it receives.
class ChatPeer : public QObject
{
    Q_OBJECT

public:
    explicit ChatPeer(QObject *parent = nullptr);

    /// Logs in as `user`@localhost/`resource` and waits for the session.
    bool login(const XmppTestServer &server, const QString &user, const QString &password,
        const QString &resource = QStringLiteral("peer"));
    void send(const QString &to, const QString &body, QXmppMessage::Type type = QXmppMessage::Chat);
    QString jid();
    /// Waits until at least `count` messages arrived in all.
    bool waitForMessages(int count, int timeoutMs);
    /// Asks to see the presence of `bareJid` (a subscription request).
    void subscribeTo(const QString &bareJid);

    QXmppClient client;
    QList<QXmppMessage> received;
    /// Every presence received from others.
    QList<QXmppPresence> presences;
};

#endif // QIV_TEST_CHATPEER_H
