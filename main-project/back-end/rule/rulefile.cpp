#include "back-end/rule/rulefile.h"

#include "back-end/rule/rule.h"
#include "back-end/rule/rulerecordreader.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <functional>
#include <unistd.h>

namespace Qiv {
namespace BE {
namespace RuleFile {

namespace {

const qint32 Magic = 7760241;
const qint32 Version = 1;
// Strings and lists are encoded alike from this stream version on; writing it keeps
// the files readable by every reader of the format.
const int StreamVersion = QDataStream::Qt_4_0;
const QString RefusedCopySuffix = QStringLiteral(".bak");
const QString RecoverySuffix = QStringLiteral(".autosave");
// QSaveFile writes "<name>.XXXXXX", six letters or digits, beside its target.
const QString TemporarySuffixPattern = QStringLiteral("\\.[A-Za-z0-9]{6}");

/// A file system that cannot sync a file (EINVAL) has nothing more to tell.
bool syncToDisk(QSaveFile &file)
{
    return ::fsync(file.handle()) == 0 || errno == EINVAL;
}

/// The buffered bytes are only written when flushed, and QSaveFile::commit() renames
/// even when its own flush fails; so the flush and the sync are checked here first.
bool writeAtomically(const QString &fileName, const std::function<bool(QIODevice *)> &writeTo)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!writeTo(&file) || !file.flush() || !syncToDisk(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QString refusedCopyName(const QString &fileName)
{
    return fileName + RefusedCopySuffix;
}

QString recoveryName(const QString &fileName)
{
    return fileName + RecoverySuffix;
}

std::unique_ptr<Rule> read(QIODevice *device)
{
    QDataStream in(device);
    qint32 magic = 0;
    in >> magic;
    if (magic != Magic)
        return nullptr;
    qint32 version = 0;
    in >> version;
    if (version <= 0)
        return nullptr;

    auto root = std::make_unique<Rule>();
    RuleRecordReader(device).read(*root);
    return root;
}

std::unique_ptr<Rule> read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return read(&file);
}

bool write(const QString &fileName, const Rule *root)
{
    return writeAtomically(fileName, [root](QIODevice *device) {
        QDataStream out(device);
        out << Magic << Version;
        out.setVersion(StreamVersion);
        if (root)
            out << *root;
        return out.status() == QDataStream::Ok;
    });
}

bool keepCopy(const QString &fileName, const QString &copyName)
{
    QFile original(fileName);
    if (!original.exists())
        return true;
    if (!original.open(QIODevice::ReadOnly))
        return false;
    const QByteArray contents = original.readAll();
    if (original.error() != QFileDevice::NoError)
        return false;
    return writeAtomically(copyName,
        [&contents](QIODevice *device) { return device->write(contents) == contents.size(); });
}

void removeInterruptedWrites(const QString &fileName)
{
    const QFileInfo target(fileName);
    const QString name = QRegularExpression::escape(target.fileName());
    const QRegularExpression temporary(
        QStringLiteral("^%1(%2|%3)?%4$")
            .arg(name, QRegularExpression::escape(RefusedCopySuffix),
                QRegularExpression::escape(RecoverySuffix), TemporarySuffixPattern));
    QDir dir = target.absoluteDir();
    const QStringList candidates
        = dir.entryList({target.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QString &candidate : candidates) {
        if (temporary.match(candidate).hasMatch())
            dir.remove(candidate);
    }
}

} // namespace RuleFile
} // namespace BE
} // namespace Qiv
