#include "chat-adapters/passwordkeyring.h"

#include "chat-adapters/settingskeys.h"

#include <qt5keychain/keychain.h>

#include <QTimer>

namespace Qiv {
namespace CA {

namespace {

// Read for an empty address, only to learn whether a keyring service answers.
const QString ProbeKey = QStringLiteral("chat/availability-probe");

// Without a parent: the keyring's answer may come after the asker is gone, and a job
// deleted before its answer would be called back all the same. It deletes itself once
// answered.
template<class JobType> JobType *newJob(const QString &address)
{
    auto *job = new JobType(SettingsKeys::KeyringService);
    job->setKey(address);
    job->setAutoDelete(true);
    // Never a plain-text file in place of a missing keyring.
    job->setInsecureFallback(false);
    return job;
}

} // namespace

PasswordKeyring::PasswordKeyring(QObject *parent) : QObject(parent)
{ }

// Whichever comes first, the answer or the timeout, is told; the other is not heard. A
// job that never answers stays alive, as deleting it unanswered is not safe.
void PasswordKeyring::readPassword(const QString &address)
{
    auto *job = newJob<QKeychain::ReadPasswordJob>(address.isEmpty() ? ProbeKey : address);
    auto *timeout = new QTimer(this);
    timeout->setSingleShot(true);
    connect(
        job, &QKeychain::Job::finished, timeout, [this, timeout, address](QKeychain::Job *done) {
            timeout->stop();
            timeout->deleteLater();
            onReadFinished(done, address);
        });
    connect(timeout, &QTimer::timeout, this, [this, timeout, job, address] {
        timeout->deleteLater();
        job->disconnect(timeout);
        onReadTimedOut(address);
    });
    timeout->start(m_answerTimeoutMs);
    job->start();
}

void PasswordKeyring::writePassword(const QString &address, const QString &password)
{
    auto *job = newJob<QKeychain::WritePasswordJob>(address);
    job->setTextData(password);
    job->start();
}

void PasswordKeyring::forgetPassword(const QString &address)
{
    newJob<QKeychain::DeletePasswordJob>(address)->start();
}

void PasswordKeyring::onReadFinished(QKeychain::Job *job, const QString &address)
{
    const QKeychain::Error error = job->error();
    const bool available = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
    emit availabilityKnown(available, available ? QString() : job->errorString());
    auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job);
    emit passwordRead(address, error == QKeychain::NoError && read ? read->textData() : QString());
}

void PasswordKeyring::onReadTimedOut(const QString &address)
{
    const int seconds = (m_answerTimeoutMs + 999) / 1000;
    emit availabilityKnown(
        false, tr("The keyring service did not answer within %n second(s).", nullptr, seconds));
    emit passwordRead(address, QString());
}

} // namespace CA
} // namespace Qiv
