#ifndef TEMPORARYKEYRING_H
#define TEMPORARYKEYRING_H

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace Qiv {
namespace Test {

/// A desktop keyring of the test's own: a private D-Bus session bus with a GNOME Keyring
/// secret service on it, its unlocked login keyring kept in a temporary folder. While the
/// object lives, the process's DBUS_SESSION_BUS_ADDRESS names that bus, so QtKeychain
/// stores there and never in the keyring of the user who runs the test. Make it before
/// anything in the process uses D-Bus.
class TemporaryKeyring
{
public:
    TemporaryKeyring();
    /// Stops both daemons.
    ~TemporaryKeyring();
    TemporaryKeyring(const TemporaryKeyring &) = delete;
    TemporaryKeyring &operator=(const TemporaryKeyring &) = delete;

    /// Starts the bus and the keyring. False with errorString() on failure.
    bool start();
    QString errorString() const { return m_errorString; }

private:
    static void stopProcess(QProcess &process);

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_errorString;
};

} // namespace Test
} // namespace Qiv

#endif // TEMPORARYKEYRING_H
