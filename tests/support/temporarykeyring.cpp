/*
 * Starts a private D-Bus daemon, reads the address it prints, and runs a keyring daemon against
 * that address with its data and runtime folders under m_dir. Each step needs the one before;
 * start() returns at the first failure and leaves the daemons already started to the destructor.
 * Success means that the secret service's name has shown up on the bus.
 */
#include "support/temporarykeyring.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTest>

namespace Qiv {
namespace Test {

namespace {

// Limits each wait on its own, stopping included, so start() as a whole can take longer.
const int StartTimeoutMs = 10000;
// The login keyring is made, and unlocked, with this password read from standard input.
const QByteArray KeyringPassword = "test-keyring";

} // namespace

TemporaryKeyring::TemporaryKeyring() = default;

TemporaryKeyring::~TemporaryKeyring()
{
    // The keyring is a client of the bus, so it goes first. Both end before m_dir, destroyed after
    // this body, removes their files.
    stopProcess(m_keyring);
    stopProcess(m_bus);
}

bool TemporaryKeyring::start()
{
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    // The runtime folder is open to its owner alone (mode 0700), as XDG_RUNTIME_DIR requires.
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("data"))
        || !QDir(m_dir.path()).mkpath(QStringLiteral("runtime"))
        || !QFile::setPermissions(
            runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        m_errorString = QStringLiteral("no temporary folder");
        return false;
    }
    // --nofork keeps the daemon a direct child, so stopProcess() reaches it; the address comes on
    // descriptor 1, standard output.
    m_bus.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(StartTimeoutMs)
        || !QTest::qWaitFor([this] { return m_bus.canReadLine(); }, StartTimeoutMs)) {
        m_errorString = QStringLiteral("dbus-daemon did not start: ") + m_bus.errorString();
        return false;
    }
    const QByteArray address = m_bus.readLine().trimmed();
    // This serves D-Bus clients inside this process; the keyring gets the address through its own
    // environment below.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(address));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    m_keyring.setProcessEnvironment(environment);
    m_keyring.setProcessChannelMode(QProcess::MergedChannels);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
            QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted(StartTimeoutMs)) {
        m_errorString
            = QStringLiteral("gnome-keyring-daemon did not start: ") + m_keyring.errorString();
        return false;
    }
    m_keyring.write(KeyringPassword);
    // No newline is sent, so the end of input marks the end of the password.
    m_keyring.closeWriteChannel();
    // Ready once it has taken the secret service's name on the bus.
    QProcess names;
    const auto serviceRuns = [&names, &address] {
        names.start(QStringLiteral("dbus-send"),
            {QStringLiteral("--bus=") + QString::fromLatin1(address),
                QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus.ListNames")});
        // A failed query yields no output and so false, and qWaitFor() asks again until its time
        // is up.
        names.waitForFinished(StartTimeoutMs);
        return names.readAllStandardOutput().contains("org.freedesktop.secrets");
    };
    if (!QTest::qWaitFor(serviceRuns, StartTimeoutMs)) {
        m_errorString = QStringLiteral("no secret service on the bus: ")
            + QString::fromLocal8Bit(m_keyring.readAll());
        return false;
    }
    return true;
}

void TemporaryKeyring::stopProcess(QProcess &process)
{
    // Covers a daemon that was never started, as after a failed start().
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(StartTimeoutMs)) {
        process.kill();
        process.waitForFinished(StartTimeoutMs);
    }
}

} // namespace Test
} // namespace Qiv
