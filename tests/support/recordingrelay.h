#ifndef RECORDINGRELAY_H
#define RECORDINGRELAY_H

#include <QByteArray>
#include <QObject>
#include <QTcpServer>

/// A TCP relay on loopback in front of a server: passes every connection on to
/// 127.0.0.1:`targetPort` both ways and keeps all that the clients sent, so a test can
/// check what reached the server.
class RecordingRelay : public QObject
{
    Q_OBJECT

public:
    explicit RecordingRelay(quint16 targetPort, QObject *parent = nullptr);

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    /// Everything the clients sent, in order.
    QByteArray clientBytes() const { return m_clientBytes; }
    int connectionCount() const { return m_connections; }

private:
    void relayNextConnection();

    QTcpServer m_server;
    quint16 m_targetPort;
    QByteArray m_clientBytes;
    int m_connections = 0;
};

#endif // RECORDINGRELAY_H
