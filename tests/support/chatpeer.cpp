/*
 * Drives a QXmpp client whose signals append to two lists that are never cleared, so tests wait
 * for totals and look at the latest entry while the event loop delivers the stanzas.
 */
#include "support/chatpeer.h"

#include "support/xmpptestserver.h"

#include <QSignalSpy>
#include <QTest>

#include <QXmppConfiguration.h>

ChatPeer::ChatPeer(QObject *parent) : QObject(parent)
{
    connect(&client, &QXmppClient::messageReceived, this, [this](const QXmppMessage &message) {
        // Messages without a body, such as typing notices, would upset the totals that
        // waitForMessages() compares.
        if (message.type() == QXmppMessage::Chat && !message.body().isEmpty())
            received.append(message);
    });
    connect(&client, &QXmppClient::presenceReceived, this,
        [this](const QXmppPresence &presence) { presences.append(presence); });
}

bool ChatPeer::login(const XmppTestServer &server, const QString &user, const QString &password,
    const QString &resource)
{
    const QXmppConfiguration config = server.clientConfiguration(user, password, resource);
    // Created before connecting so that the signal is not missed. A refused login shows only as
    // false after 10 seconds.
    QSignalSpy connected(&client, &QXmppClient::connected);
    client.connectToServer(config);
    return connected.wait(10000);
}

void ChatPeer::send(const QString &to, const QString &body, QXmppMessage::Type type)
{
    QXmppMessage message(QString(), to, body);
    message.setType(type);
    client.sendPacket(message);
}

QString ChatPeer::jid()
{
    return client.configuration().jid();
}

void ChatPeer::subscribeTo(const QString &bareJid)
{
    QXmppPresence request(QXmppPresence::Subscribe);
    request.setTo(bareJid);
    client.sendPacket(request);
}

bool ChatPeer::waitForMessages(int count, int timeoutMs)
{
    return QTest::qWaitFor([this, count] { return received.size() >= count; }, timeoutMs);
}
