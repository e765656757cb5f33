#ifndef QIV_TEST_XMPPTESTSERVER_H
#define QIV_TEST_XMPPTESTSERVER_H

#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

#include <QXmppConfiguration.h>

/// A private Prosody XMPP server on loopback for tests.
///
/// Everything lives in a temporary directory: configuration, data, pid and log files, and
/// a CA and a server certificate for "localhost" made for the run. The server listens
/// only on 127.0.0.1 at a client port of its own, requires TLS, and serves the virtual
/// host "localhost" without server-to-server links, HTTP or components. A client trusts
/// it only when given caCertificate().
///
/// When the test runs as root, Prosody (which refuses root) is run as the "prosody" user.
class XmppTestServer
{
public:
    enum StopMode {
        Graceful, ///< SIGTERM: the server ends its streams with a shutdown notice
        Kill ///< SIGKILL: connections just break
    };

    XmppTestServer();
    /// Stops the server if it runs.
    ~XmppTestServer();

    /// Prepares the directory and certificates (first time only), starts the server and
    /// waits until it accepts connections. False with errorString() on failure.
    bool start();
    void stop(StopMode mode = Graceful);
    /// Stops and starts again on the same port, with the same accounts and certificates.
    bool restart(StopMode mode = Graceful);
    bool isRunning() const;

    /// Registers `user`@localhost with `password`; works whether or not the server runs.
    bool addAccount(const QString &user, const QString &password);

    /// "127.0.0.1"
    QString host() const;
    quint16 port() const;
    /// "localhost"
    QString domain() const;
    /// The CA that signed the server's certificate.
    QSslCertificate caCertificate() const;
    QString errorString() const;
    /// A client login as `user`@localhost on this server: its port and CA, TLS required,
    /// no automatic reconnection. `resource` is left to the server when empty.
    QXmppConfiguration clientConfiguration(
        const QString &user, const QString &password, const QString &resource = QString()) const;
    /// The server's own log, for diagnosing a failing test.
    QString logText() const;

private:
    bool prepare();
    bool makeCertificates();
    bool writeConfiguration();
    bool handToServerUser();
    bool waitUntilListening(int timeoutMs);
    bool runTool(const QString &program, const QStringList &arguments);
    QStringList asServerUser(
        const QString &program, const QStringList &arguments, bool dieWithTest = false) const;
    QString filePath(const QString &name) const;
    static quint16 pickFreePort();

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port;
    bool m_prepared;
    QString m_errorString;
};

#endif // QIV_TEST_XMPPTESTSERVER_H
