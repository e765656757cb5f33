#include "chat-adapters/passwordkeyring.h"

#include "chat-adapters/settingskeys.h"

#include <qt5keychain/keychain.h>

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

void PasswordKeyring::readPassword(const QString &address)
{
    auto *job = newJob<QKeychain::ReadPasswordJob>(address.isEmpty() ? ProbeKey : address);
    connect(job, &QKeychain::Job::finished, this, &PasswordKeyring::onReadFinished);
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

void PasswordKeyring::onReadFinished(QKeychain::Job *job)
{
    const QKeychain::Error error = job->error();
    const bool available = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
    emit availabilityKnown(available, available ? QString() : job->errorString());
    const QString address = job->key() == ProbeKey ? QString() : job->key();
    auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job);
    emit passwordRead(address, error == QKeychain::NoError && read ? read->textData() : QString());
}

} // namespace CA
} // namespace Qiv
