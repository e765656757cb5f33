/*
 * Pairs each accepted client socket with a socket to the target port and copies bytes both ways as
 * the event loop reports them, recording the client's side before passing it on. A disconnect at
 * either end closes the other.
 */
#include "support/recordingrelay.h"

#include <QHostAddress>
#include <QTcpSocket>

RecordingRelay::RecordingRelay(quint16 targetPort, QObject *parent)
    : QObject(parent), m_targetPort(targetPort)
{
    connect(&m_server, &QTcpServer::newConnection, this, &RecordingRelay::relayNextConnection);
}

bool RecordingRelay::listen()
{
    // No port is given, so the system picks a free one; port() is meaningful once this has
    // succeeded.
    return m_server.listen(QHostAddress::LocalHost);
}

void RecordingRelay::relayNextConnection()
{
    // One signal can stand for several waiting connections.
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        ++m_connections;
        // As a child of client, upstream is deleted with it by the deleteLater() below.
        auto *upstream = new QTcpSocket(client);
        connect(client, &QTcpSocket::readyRead, upstream, [this, client, upstream] {
            const QByteArray bytes = client->readAll();
            m_clientBytes += bytes;
            upstream->write(bytes);
        });
        connect(upstream, &QTcpSocket::readyRead, client,
            [client, upstream] { client->write(upstream->readAll()); });
        connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        upstream->connectToHost(QHostAddress::LocalHost, m_targetPort);
    }
}
