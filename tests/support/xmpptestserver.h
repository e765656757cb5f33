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
/// a CA of its own with two server certificates for "localhost" made for the run. The
/// server listens only on 127.0.0.1 at a client port of its own, requires TLS (unless
/// made WithoutTls), and serves the virtual host "localhost" without server-to-server
/// links, HTTP or components. A client trusts it only when given caCertificate().
///
/// When the test runs as root, Prosody (which refuses root) is run as the "prosody" user.
class XmppTestServer
{
public:
    enum StopMode {
        Graceful, ///< SIGTERM: the server ends its streams with a shutdown notice
        Kill ///< SIGKILL: connections just break
    };

    enum Encryption {
        RequireTls, ///< offers STARTTLS and refuses clients that do not use it
        WithoutTls ///< offers no encryption at all
    };
    enum Certificate {
        FirstCertificate, ///< the one it starts with
        SecondCertificate ///< another key and certificate under the same name and CA
    };

    explicit XmppTestServer(Encryption encryption = RequireTls);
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
    /// The CA that signed the server's certificates.
    QSslCertificate caCertificate() const;
    /// Which certificate the server presents from its next start on.
    bool useCertificate(Certificate certificate);
    /// The SHA-256 fingerprint of a server certificate as `openssl x509 -fingerprint
    /// -sha256` prints it (upper-case hex pairs joined by colons); empty on failure.
    QString certificateFingerprint(Certificate certificate = FirstCertificate);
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
    bool makeServerCertificate(const QString &name);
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
    Encryption m_encryption;
    Certificate m_certificate;
    QString m_errorString;
};

#endif // QIV_TEST_XMPPTESTSERVER_H
