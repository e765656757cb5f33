#ifndef QIV_SERVICE_PASSWORDSOURCE_H
#define QIV_SERVICE_PASSWORDSOURCE_H

#include <QCoreApplication>
#include <QObject>
#include <QString>

namespace Qiv {
namespace CA {
class PasswordKeyring;
}

namespace Service {

/// Where the windowless chatbot takes the account's password from, never the command
/// line: the file named by --password-file (refused unless it is a regular file that only
/// its owner may read or change), else the variable CHATBOT_PASSWORD, else the keyring entry the
/// window stored for the address. The answer comes by signal, as the keyring answers later.
class PasswordSource : public QObject
{
    Q_OBJECT

public:
    /// The environment variable read when no password file is given. It is wiped from
    /// the environment once read, its bytes included.
    static const char *const EnvironmentVariable;

    explicit PasswordSource(QObject *parent = nullptr);

    /// Looks for the password of `address`; `passwordFile` may be empty.
    void read(const QString &passwordFile, const QString &address);

signals:
    void passwordFound(const QString &password);
    /// No password: `reason` says why, in a sentence.
    void passwordMissing(const QString &reason);

private:
    void readFile(const QString &path);
    static QString readPasswordFile(const QString &path, QString &password);
    void onKeyringRead(const QString &address, const QString &password);

    CA::PasswordKeyring *m_keyring;
    QString m_keyringError;
};

} // namespace Service
} // namespace Qiv

#endif // QIV_SERVICE_PASSWORDSOURCE_H
