#include "service/passwordsource.h"

#include "chat-adapters/passwordkeyring.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTimer>

namespace Qiv {
namespace Service {

namespace {

// Anyone but the owner may neither read nor change the file.
constexpr QFileDevice::Permissions OthersPermissions = QFileDevice::ReadGroup
    | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
    | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Where systemd puts the credentials of a unit (LoadCredential=).
const char CredentialsFolderVariable[] = "CREDENTIALS_DIRECTORY";

// A credential that systemd handed to this service lies in a folder only this service may
// enter; its mode is systemd's choice (0440 with an access list since version 254) and
// says nothing about who else may read it.
bool isServiceCredential(const QString &path)
{
    const QString credentials = qEnvironmentVariable(CredentialsFolderVariable);
    return !credentials.isEmpty()
        && QFileInfo(path).canonicalPath() == QFileInfo(credentials).canonicalFilePath();
}

} // namespace

const char *const PasswordSource::EnvironmentVariable = "CHATBOT_PASSWORD";

PasswordSource::PasswordSource(QObject *parent)
    : QObject(parent), m_keyring(new CA::PasswordKeyring(this))
{
    connect(m_keyring, &CA::PasswordKeyring::availabilityKnown, this,
        [this](bool available, const QString &reason) {
            m_keyringError = available ? QString() : reason;
        });
    connect(m_keyring, &CA::PasswordKeyring::passwordRead, this, &PasswordSource::onKeyringRead);
}

void PasswordSource::read(const QString &passwordFile, const QString &address)
{
    if (!passwordFile.isEmpty()) {
        readFile(passwordFile);
        return;
    }
    if (qEnvironmentVariableIsSet(EnvironmentVariable)) {
        const QString password = qEnvironmentVariable(EnvironmentVariable);
        qunsetenv(EnvironmentVariable);
        // Queued like the other answers, so the caller sees one order of events.
        QTimer::singleShot(0, this, [this, password]() { emit passwordFound(password); });
        return;
    }
    m_keyring->readPassword(address);
}

void PasswordSource::readFile(const QString &path)
{
    QString reason;
    QString password;
    QFile file(path);
    if (!QFileInfo::exists(path)) {
        reason = tr("The password file '%1' does not exist.").arg(path);
    } else if ((file.permissions() & OthersPermissions) && !isServiceCredential(path)) {
        reason = tr("The password file '%1' may be read or changed by others than its owner; "
                    "make it private first (chmod 600).")
                     .arg(path);
    } else if (!file.open(QIODevice::ReadOnly)) {
        reason = tr("The password file '%1' could not be read.").arg(path);
    } else {
        // The first line, without its line end: editors add one.
        password = QString::fromUtf8(file.readLine())
                       .remove(QLatin1Char('\n'))
                       .remove(QLatin1Char('\r'));
        if (password.isEmpty()) {
            reason = tr("The password file '%1' is empty.").arg(path);
        }
    }
    QTimer::singleShot(0, this, [this, password, reason]() {
        if (reason.isEmpty()) {
            emit passwordFound(password);
        } else {
            emit passwordMissing(reason);
        }
    });
}

void PasswordSource::onKeyringRead(const QString &address, const QString &password)
{
    Q_UNUSED(address)
    if (!password.isEmpty()) {
        emit passwordFound(password);
        return;
    }
    const QString where = m_keyringError.isEmpty()
        ? tr("the keyring holds no password for this account")
        : tr("the keyring could not be read: %1").arg(m_keyringError);
    emit passwordMissing(tr("No password: %1. Give it with --password-file FILE or in the "
                            "variable %2.")
                             .arg(where, QLatin1String(EnvironmentVariable)));
}

} // namespace Service
} // namespace Qiv
