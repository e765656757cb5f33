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
    /// How long a keyring service may take to answer before it counts as missing: a
    /// service that was started but never answers (a locked keyring with no one to
    /// unlock it) must not keep the window looking for it.
    static constexpr int DefaultAnswerTimeoutMs = 5000;

    explicit PasswordKeyring(QObject *parent = nullptr);
    /// Waits `answerTimeoutMs` at most for the keyring's answer to a read.
    void setAnswerTimeout(int answerTimeoutMs) { m_answerTimeoutMs = answerTimeoutMs; }

    /// Reads the password kept for `address` (an empty address only checks whether a
    /// keyring service answers). Answers with availabilityKnown() and passwordRead().
    void readPassword(const QString &address);
    void writePassword(const QString &address, const QString &password);
    void forgetPassword(const QString &address);

signals:
    /// Whether a keyring service answered; `reason` says why not when it did not. Told
    /// once per read, after the answer timeout at the latest.
    void availabilityKnown(bool available, const QString &reason);
    /// The password kept for `address`; empty when there is none.
    void passwordRead(const QString &address, const QString &password);

private:
    void onReadFinished(QKeychain::Job *job, const QString &address);
    void onReadTimedOut(const QString &address);

    int m_answerTimeoutMs = DefaultAnswerTimeoutMs;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_PASSWORDKEYRING_H
