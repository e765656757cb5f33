/*
 * Both watcher notifications restart one single-shot timer, and only when it runs out is the
 * file's stat signature compared with the last one told. A burst therefore ends in one comparison,
 * and a change to another file in the folder leaves the signature equal and stays silent.
 */
#include "service/rulesfilewatcher.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace Qiv {
namespace Service {

namespace {

constexpr int SettleTimeMs = 300;

} // namespace

// The signature is taken in the initializer list, which works because m_path is declared before
// m_signature and is already set.
RulesFileWatcher::RulesFileWatcher(const QString &path, QObject *parent)
    : QObject(parent), m_path(QFileInfo(path).absoluteFilePath()), m_signature(signature())
{
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(SettleTimeMs);
    connect(&m_settleTimer, &QTimer::timeout, this, &RulesFileWatcher::onSettled);
    // The folder is watched as well: a file replaced by a rename is a new file, which the
    // watcher of the old one never reports.
    connect(
        &m_watcher, &QFileSystemWatcher::fileChanged, this, &RulesFileWatcher::onSomethingChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
        &RulesFileWatcher::onSomethingChanged);
    m_watcher.addPath(QFileInfo(m_path).absolutePath());
    watch();
}

int RulesFileWatcher::settleTime()
{
    return SettleTimeMs;
}

QByteArray RulesFileWatcher::signature() const
{
    struct stat status = {};
    // A failed stat yields the empty signature, so deletion and creation show up as differences
    // too.
    if (::stat(QFile::encodeName(m_path).constData(), &status) != 0) {
        return QByteArray();
    }
    return QByteArray::number(qulonglong(status.st_ino)) + ' '
        + QByteArray::number(qlonglong(status.st_size)) + ' '
        + QByteArray::number(qlonglong(status.st_ctim.tv_sec)) + '.'
        + QByteArray::number(qlonglong(status.st_ctim.tv_nsec));
}

void RulesFileWatcher::watch()
{
    // QFileSystemWatcher drops a path once its file is removed or replaced, so it is added again
    // when the file is back.
    if (QFileInfo::exists(m_path) && !m_watcher.files().contains(m_path)) {
        m_watcher.addPath(m_path);
    }
}

void RulesFileWatcher::onSomethingChanged()
{
    watch();
    m_settleTimer.start();
}

void RulesFileWatcher::onSettled()
{
    const QByteArray current = signature();
    if (current != m_signature) {
        m_signature = current;
        emit changed();
    }
}

} // namespace Service
} // namespace Qiv
