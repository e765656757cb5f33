#ifndef QIV_CA_PASSWORDKEYRING_H
#define QIV_CA_PASSWORDKEYRING_H

#include <QObject>
#include <QString>

namespace QKeychain {
class Job;
}

namespace Qiv {
namespace CA {

/// The chat passwords the user asked to remember, in the desktop's keyring (the Secret
/// Service of GNOME Keyring or KWallet, through QtKeychain) under the service
/// SettingsKeys::KeyringService and the account's address. Never in a file: without a
/// keyring service nothing is stored. Every operation answers later, by signal.
class PasswordKeyring : public QObject
{
    Q_OBJECT

public:
    explicit PasswordKeyring(QObject *parent = nullptr);

    /// Reads the password kept for `address` (an empty address only checks whether a
    /// keyring service answers). Answers with availabilityKnown() and passwordRead().
    void readPassword(const QString &address);
    void writePassword(const QString &address, const QString &password);
    void forgetPassword(const QString &address);

signals:
    /// Whether a keyring service answered; `reason` says why not when it did not.
    void availabilityKnown(bool available, const QString &reason);
    /// The password kept for `address`; empty when there is none.
    void passwordRead(const QString &address, const QString &password);

private:
    void onReadFinished(QKeychain::Job *job);
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_PASSWORDKEYRING_H
