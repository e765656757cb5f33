#include "service/passwordsource.h"

#include "chat-adapters/passwordkeyring.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Qiv {
namespace Service {

namespace {

// Anyone but the owner may neither read nor change the file.
constexpr QFileDevice::Permissions OthersPermissions = QFileDevice::ReadGroup
    | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
    | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The longest password read from a file; what follows its first line is never read.
constexpr int MaxPasswordBytes = 1024;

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

/// Overwrites the value of `name` where it lies and then removes it: removing alone
/// leaves the bytes of the environment the process was started with, which
/// /proc/PID/environ shows for the process's whole life.
void wipeEnvironmentVariable(const char *name)
{
    if (char *value = std::getenv(name))
        ::explicit_bzero(value, std::strlen(value));
    qunsetenv(name);
}

/// The first line of the file at `handle`, read no further than a password can be
/// long; empty and `tooLong` set when the line goes on beyond it.
QByteArray firstLine(int handle, bool &tooLong)
{
    QByteArray bytes(MaxPasswordBytes + 1, '\0');
    int size = 0;
    while (size < bytes.size()) {
        const ssize_t got = ::read(handle, bytes.data() + size, size_t(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += int(got);
    }
    bytes.truncate(size);
    const int end = bytes.indexOf('\n');
    tooLong = end < 0 ? size > MaxPasswordBytes : end > MaxPasswordBytes;
    const QByteArray line = tooLong ? QByteArray() : bytes.left(end < 0 ? size : end);
    ::explicit_bzero(bytes.data(), size_t(bytes.size()));
    return line;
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
        wipeEnvironmentVariable(EnvironmentVariable);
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
    const QFileInfo info(path);
    // Not opened before it is known to be a regular file: a FIFO would wait for a writer,
    // a device never end.
    if (!info.exists()) {
        reason = tr("The password file '%1' does not exist.").arg(path);
    } else if (!info.isFile()) {
        reason = tr("The password file '%1' is not a regular file.").arg(path);
    } else if ((info.permissions() & OthersPermissions) && !isServiceCredential(path)) {
        reason = tr("The password file '%1' may be read or changed by others than its owner; "
                    "make it private first (chmod 600).")
                     .arg(path);
    } else {
        reason = readPasswordFile(path, password);
    }
    QTimer::singleShot(0, this, [this, password, reason]() {
        if (reason.isEmpty()) {
            emit passwordFound(password);
        } else {
            emit passwordMissing(reason);
        }
    });
}

/// Reads the first line of the file, without its line end (editors add one); the
/// reason it could not, or nothing.
QString PasswordSource::readPasswordFile(const QString &path, QString &password)
{
    // Without blocking, and checked again once open: it may have been replaced meanwhile.
    const int handle
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        return tr("The password file '%1' could not be read.").arg(path);
    }
    struct stat status = {};
    QString reason;
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = tr("The password file '%1' is not a regular file.").arg(path);
    } else {
        bool tooLong = false;
        QByteArray line = firstLine(handle, tooLong);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        password = QString::fromUtf8(line);
        ::explicit_bzero(line.data(), size_t(line.size()));
        if (tooLong) {
            reason = tr("The first line of the password file '%1' is longer than %2 bytes.")
                         .arg(path)
                         .arg(MaxPasswordBytes);
        } else if (password.isEmpty()) {
            reason = tr("The password file '%1' is empty.").arg(path);
        }
    }
    ::close(handle);
    return reason;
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
