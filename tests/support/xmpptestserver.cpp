/*
 * Runs a real Prosody server on loopback from a temporary directory that holds its configuration,
 * data, log and certificates. The first start(), addAccount() or certificateFingerprint() calls
 * prepare(), which picks the port and writes the files once; later starts reuse them, so port and
 * accounts outlast a restart. Commands for the server go through asServerUser(), because a test
 * run as root hands the directory to the server's own user. Functions that return false leave the
 * reason in m_errorString.
 */
#include "support/xmpptestserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

const QString Host = QStringLiteral("127.0.0.1");
// Must agree with the VirtualHost in the templates and the DNS name in the server certificates.
const QString Domain = QStringLiteral("localhost");
// Serves as both user and group name, for setpriv and for chown.
const QString ServerUser = QStringLiteral("prosody");
const QString ConfigFile = QStringLiteral("prosody.cfg.lua");
// ConfigTemplate spells this name out in its log line; change both together.
const QString LogFile = QStringLiteral("prosody.log");
const QString CaCertFile = QStringLiteral("ca.crt");
const QString CaKeyFile = QStringLiteral("ca.key");
// The base names of the two server certificates and their keys (".crt", ".key").
const QString FirstCertName = QStringLiteral("localhost");
const QString SecondCertName = QStringLiteral("localhost-second");
const int StartTimeoutMs = 15000;
const int StopTimeoutMs = 10000;
const int ToolTimeoutMs = 30000;

// %1 is the temporary directory, %2 the port and %3 the encryption part. %3 has to stay last: it
// opens the VirtualHost section, and options after that line would belong to the host instead of
// the whole server.
const char ConfigTemplate[] = R"(-- Private test server: loopback only, TLS required.
daemonize = false
pidfile = "%1/prosody.pid"
data_path = "%1/data"
log = { info = "%1/prosody.log" }
interfaces = { "127.0.0.1" }
local_interfaces = { "127.0.0.1" }
c2s_ports = { %2 }
c2s_interfaces = { "127.0.0.1" }
s2s_ports = { }
component_ports = { }
http_ports = { }
https_ports = { }
modules_enabled = { "roster"; "saslauth"; "tls"; "disco"; "ping"; "posix" }
modules_disabled = { "s2s"; "s2s_auth_certs"; "offline" }
allow_registration = false
authentication = "internal_hashed"
storage = "internal"
%3
)";

// %1 is the directory and %2 a certificate's base name: "localhost" gives localhost.key and
// localhost.crt.
const char TlsTemplate[] = R"(c2s_require_encryption = true
ssl = { key = "%1/%2.key"; certificate = "%1/%2.crt" }
VirtualHost "localhost"
    ssl = { key = "%1/%2.key"; certificate = "%1/%2.crt" })";

// Has no placeholders. The second modules_disabled replaces the one in ConfigTemplate, so it
// repeats that list and adds "tls".
const char NoTlsTemplate[] = R"(c2s_require_encryption = false
allow_unencrypted_plain_auth = true
modules_disabled = { "s2s"; "s2s_auth_certs"; "offline"; "tls" }
VirtualHost "localhost")";

const char ServerCertExtensions[] = "subjectAltName=DNS:localhost\n"
                                    "basicConstraints=CA:FALSE\n"
                                    "keyUsage=digitalSignature,keyEncipherment\n"
                                    "extendedKeyUsage=serverAuth\n";

bool runningAsRoot()
{
    // The effective user decides, since that is whose rights chown and setpriv act with.
    return geteuid() == 0;
}

} // namespace

XmppTestServer::XmppTestServer(Encryption encryption)
    : m_port(0), m_prepared(false), m_encryption(encryption), m_certificate(FirstCertificate)
{
    // Error output is merged in so that the message of a failed start() includes it.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

XmppTestServer::~XmppTestServer()
{
    stop(Kill);
}

bool XmppTestServer::start()
{
    // A running server counts as success and keeps the configuration it was started with.
    if (isRunning())
        return true;
    if (!m_prepared && !prepare())
        return false;
    // -F keeps Prosody in the foreground, so m_process is the server itself and the signals of
    // stop() reach it.
    const QStringList command = asServerUser(QStringLiteral("prosody"),
        {QStringLiteral("-F"), QStringLiteral("--config"), filePath(ConfigFile)}, true);
    m_process.start(command.first(), command.mid(1));
    if (!m_process.waitForStarted(StartTimeoutMs)) {
        m_errorString = QStringLiteral("prosody did not start: ") + m_process.errorString();
        return false;
    }
    // A started process does not accept clients yet; callers may connect as soon as this returns
    // true.
    if (!waitUntilListening(StartTimeoutMs)) {
        m_errorString = QStringLiteral("prosody is not listening on port %1: %2\n%3")
                            .arg(m_port)
                            .arg(QString::fromLocal8Bit(m_process.readAll()), logText());
        stop(Kill);
        return false;
    }
    return true;
}

void XmppTestServer::stop(StopMode mode)
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Read before waiting, because processId() is 0 once the process has ended.
    const qint64 pid = m_process.processId();
    if (pid > 0)
        ::kill(static_cast<pid_t>(pid), mode == Kill ? SIGKILL : SIGTERM);
    // A server that outlasts the first signal by StopTimeoutMs is killed, then waited for again.
    if (!m_process.waitForFinished(StopTimeoutMs) && pid > 0) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        m_process.waitForFinished(StopTimeoutMs);
    }
}

bool XmppTestServer::restart(StopMode mode)
{
    // The rewritten configuration of useCertificate() takes effect here, on the same port and with
    // the same accounts.
    stop(mode);
    return start();
}

bool XmppTestServer::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

bool XmppTestServer::addAccount(const QString &user, const QString &password)
{
    if (!m_prepared && !prepare())
        return false;
    // Registering as the server's user leaves the account files owned by the user that reads them
    // later. This tool is short-lived and waited for, so it gets no death signal.
    const QStringList command = asServerUser(QStringLiteral("prosodyctl"),
        {QStringLiteral("--config"), filePath(ConfigFile), QStringLiteral("register"), user, Domain,
            password});
    return runTool(command.first(), command.mid(1));
}

QString XmppTestServer::host() const
{
    return Host;
}

quint16 XmppTestServer::port() const
{
    return m_port;
}

QString XmppTestServer::domain() const
{
    return Domain;
}

QSslCertificate XmppTestServer::caCertificate() const
{
    // Does not prepare anything: before the first start() or addAccount() there is no file, and
    // the result is a null certificate.
    QFile file(filePath(CaCertFile));
    if (!file.open(QIODevice::ReadOnly))
        return QSslCertificate();
    return QSslCertificate(&file, QSsl::Pem);
}

bool XmppTestServer::useCertificate(Certificate certificate)
{
    m_certificate = certificate;
    // Before prepare() the choice is just remembered. Afterwards the file is rewritten, but a
    // server already running is not told; call restart() to present the other certificate.
    return !m_prepared || (writeConfiguration() && handToServerUser());
}

QString XmppTestServer::certificateFingerprint(Certificate certificate)
{
    if (!m_prepared && !prepare())
        return QString();
    // Either certificate can be asked for, not just the one in use, so a test can compare both.
    const QString name = certificate == FirstCertificate ? FirstCertName : SecondCertName;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
            QStringLiteral("-sha256"), QStringLiteral("-in"), filePath(name + ".crt")});
    if (!openssl.waitForFinished(ToolTimeoutMs) || openssl.exitCode() != 0)
        return QString();
    // "sha256 Fingerprint=AB:CD:..." (the label's case differs between versions)
    const QString output = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
    // "sha256 Fingerprint=AB:CD" gives "AB:CD". Without a "=", indexOf() is -1 and the whole
    // output is returned.
    return output.mid(output.indexOf(QLatin1Char('=')) + 1);
}

QXmppConfiguration XmppTestServer::clientConfiguration(
    const QString &user, const QString &password, const QString &resource) const
{
    QXmppConfiguration config;
    // User "anna" with resource "home" gives "anna@localhost/home"; an empty resource leaves out
    // the slash.
    QString jid = user + QLatin1Char('@') + domain();
    if (!resource.isEmpty())
        jid += QLatin1Char('/') + resource;
    config.setJid(jid);
    config.setPassword(password);
    config.setHost(host());
    // The port is 0 until the server has been prepared, so ask for a configuration after that.
    config.setPort(port());
    config.setCaCertificates({caCertificate()});
    // Set whatever encryption the server was made with.
    config.setStreamSecurityMode(QXmppConfiguration::TLSRequired);
    // A lost connection stays lost until the test connects again.
    config.setAutoReconnectionEnabled(false);
    return config;
}

QString XmppTestServer::errorString() const
{
    return m_errorString;
}

QString XmppTestServer::logText() const
{
    QFile file(filePath(LogFile));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool XmppTestServer::prepare()
{
    if (!m_dir.isValid()) {
        m_errorString = QStringLiteral("no temporary directory");
        return false;
    }
    // The port is chosen first because writeConfiguration() puts it in the file.
    m_port = pickFreePort();
    if (m_port == 0) {
        m_errorString = QStringLiteral("no free port on loopback");
        return false;
    }
    // The hand-over comes last so that it covers every file made before it. Since m_prepared is
    // set after all of them succeed, a failure makes the next call start over with a new port.
    if (!QDir(m_dir.path()).mkpath(QStringLiteral("data")) || !makeCertificates()
        || !writeConfiguration() || !handToServerUser())
        return false;
    m_prepared = true;
    return true;
}

bool XmppTestServer::makeCertificates()
{
    const QString openssl = QStringLiteral("openssl");
    // -nodes leaves the key without a passphrase, so openssl does not stop to ask for one.
    const QStringList ecKey
        = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile extensions(filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly) || extensions.write(ServerCertExtensions) < 0) {
        m_errorString = QStringLiteral("cannot write the certificate extensions");
        return false;
    }
    // Closing flushes the text to disk before openssl, a separate process, reads it.
    extensions.close();
    // The self-signed CA comes first, as both server certificates are signed with its key. They
    // are valid for 2 days from now.
    return runTool(openssl,
               QStringList {QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                   + QStringList {QStringLiteral("-keyout"), filePath(CaKeyFile),
                       QStringLiteral("-out"), filePath(CaCertFile), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=Chatbot Test CA")})
        && makeServerCertificate(FirstCertName) && makeServerCertificate(SecondCertName);
}

// A key and a certificate for "localhost", signed by the run's CA.
bool XmppTestServer::makeServerCertificate(const QString &name)
{
    const QString openssl = QStringLiteral("openssl");
    const QString request = filePath(name + ".csr");
    // First a key and a signing request, then the CA's signature on it. The extensions are passed
    // to the second step, which is the one that writes the certificate. -CAcreateserial makes the
    // CA's serial number file if there is none.
    return runTool(openssl,
               {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), filePath(name + ".key"),
                   QStringLiteral("-out"), request, QStringLiteral("-subj"),
                   QStringLiteral("/CN=localhost")})
        && runTool(openssl,
            {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                QStringLiteral("-CA"), filePath(CaCertFile), QStringLiteral("-CAkey"),
                filePath(CaKeyFile), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                filePath(name + ".crt"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-extfile"), filePath(QStringLiteral("server.ext"))});
}

bool XmppTestServer::writeConfiguration()
{
    QFile file(filePath(ConfigFile));
    if (!file.open(QIODevice::WriteOnly)) {
        m_errorString = QStringLiteral("cannot write ") + file.fileName();
        return false;
    }
    const QString certificate = m_certificate == FirstCertificate ? FirstCertName : SecondCertName;
    // Both values go in with one arg() call, so text inside the path is not taken for a
    // placeholder of the second.
    const QString encryption = m_encryption == RequireTls
        ? QString::fromUtf8(TlsTemplate).arg(m_dir.path(), certificate)
        : QString::fromUtf8(NoTlsTemplate);
    file.write(
        QString::fromUtf8(ConfigTemplate).arg(m_dir.path()).arg(m_port).arg(encryption).toUtf8());
    return true;
}

// Prosody runs as its own user when the test is root: it must own what it reads and
// writes.
bool XmppTestServer::handToServerUser()
{
    if (!runningAsRoot())
        return true;
    // Recursive from the directory itself, because the server also creates files there, such as
    // its log.
    return runTool(QStringLiteral("chown"),
        {QStringLiteral("-R"), ServerUser + QLatin1Char(':') + ServerUser, m_dir.path()});
}

bool XmppTestServer::waitUntilListening(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning)
            return false;
        // Each attempt gets a new socket. A refusal comes back at once, hence the pause below; an
        // attempt takes up to 500 ms, so the last one can run past the deadline.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress(Host), m_port);
        if (probe.waitForConnected(500))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool XmppTestServer::runTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    // waitForFinished() is false both for a program that did not start and for one that is too
    // slow. The exit status is checked as well, since the exit code means nothing after a crash.
    if (!tool.waitForFinished(ToolTimeoutMs) || tool.exitStatus() != QProcess::NormalExit
        || tool.exitCode() != 0) {
        m_errorString
            = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(tool.readAll()));
        // Still running means that the time ran out; the process is ended before its QProcess is
        // destroyed.
        if (tool.state() != QProcess::NotRunning) {
            tool.kill();
            tool.waitForFinished();
        }
        return false;
    }
    return true;
}

// With `dieWithTest` the program gets SIGKILL when the test ends without stopping it
// (a crash). The death signal is set by the same setpriv that changes the user, since a
// change of user clears it.
QStringList XmppTestServer::asServerUser(
    const QString &program, const QStringList &arguments, bool dieWithTest) const
{
    QStringList command {QStringLiteral("setpriv")};
    if (runningAsRoot())
        command << QStringLiteral("--reuid=") + ServerUser
                << QStringLiteral("--regid=") + ServerUser << QStringLiteral("--init-groups");
    if (dieWithTest)
        command << QStringLiteral("--pdeathsig=KILL");
    // Size 1 means that no option was added, so setpriv has nothing to do and the program runs
    // directly. As root with dieWithTest the list is setpriv, the three user options,
    // --pdeathsig=KILL, then the program. Callers run first() with mid(1) as arguments.
    if (command.size() == 1)
        command.clear();
    return command << program << arguments;
}

QString XmppTestServer::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

quint16 XmppTestServer::pickFreePort()
{
    QTcpServer server;
    // Port 0 lets the system choose. The listener closes on return, which leaves the port for
    // Prosody to bind; 0 as a result means failure.
    if (!server.listen(QHostAddress(Host), 0))
        return 0;
    return server.serverPort();
}
