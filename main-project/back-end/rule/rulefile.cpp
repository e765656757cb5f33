#include "back-end/rule/rulefile.h"

#include "back-end/rule/rule.h"
#include "back-end/rule/ruleids.h"
#include "back-end/rule/rulerecordreader.h"
#include "back-end/rule/ruletraversal.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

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
// A write goes to "<name>.saving-XXXXXX" beside its target. The marker word keeps the
// clean-up at start from taking a file of the user's own, such as "rules.dat.backup".
const QString TemporaryMarker = QStringLiteral(".saving-");
const QString TemporaryRandomPart = QStringLiteral("XXXXXX");
const QString TemporaryRandomPattern = QStringLiteral("[A-Za-z0-9]{6}");
// The rules' ids follow the root's record, in pre-order, after this marker and their
// count: readers that know only the records stop before them, and a file without them
// (as earlier versions wrote) reads as before, its rules then given ids. Anything else
// after the records is damage.
const quint32 IdsMarker = 0x52494453;
const QFileDevice::Permissions NewFilePermissions = QFileDevice::ReadOwner
    | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

/// A file system that cannot sync a file (EINVAL) has nothing more to tell.
bool syncToDisk(int handle)
{
    return ::fsync(handle) == 0 || errno == EINVAL;
}

/// Makes the rename itself durable; a directory that cannot be synced is left as it is.
void syncDirectory(const QString &directory)
{
    const int handle = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
}

/// A link is written through, so the file it names is replaced and the link stays.
QString finalName(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : QString();
    return target.isEmpty() ? info.absoluteFilePath() : target;
}

/// The temporary takes the target's place only once every byte is flushed and synced;
/// a failure removes it and leaves the target as it was.
bool writeAtomically(const QString &fileName, const std::function<bool(QIODevice *)> &writeTo)
{
    const QString target = finalName(fileName);
    QTemporaryFile file(target + TemporaryMarker + TemporaryRandomPart);
    if (!file.open())
        return false;
    const QFileInfo existing(target);
    if (!file.setPermissions(existing.exists() ? existing.permissions() : NewFilePermissions))
        return false;
    if (!writeTo(&file) || !file.flush() || !syncToDisk(file.handle()))
        return false;
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
            QFile::encodeName(target).constData())
        != 0)
        return false;
    file.setAutoRemove(false);
    syncDirectory(QFileInfo(target).absolutePath());
    return true;
}

void writeIds(QDataStream &out, const Rule *root)
{
    quint32 count = 0;
    findInPreOrder(root, [&count](const Rule *) {
        ++count;
        return false;
    });
    out << IdsMarker << count;
    findInPreOrder(root, [&out](const Rule *rule) {
        out << rule->id();
        return false;
    });
}

/// False when what follows the records is not the ids of exactly the rules read.
bool readIds(QIODevice *device, Rule *root)
{
    if (device->atEnd())
        return true;
    const QByteArray header = device->read(8);
    if (header.size() != 8 || qFromBigEndian<quint32>(header.constData()) != IdsMarker)
        return false;
    const qint64 count = qFromBigEndian<quint32>(header.constData() + 4);
    // No larger than what is left: a damaged count allocates nothing.
    if (count * 4 != device->bytesAvailable())
        return false;
    const QByteArray bytes = device->read(count * 4);
    std::vector<quint32> ids(size_t(bytes.size() / 4));
    qFromBigEndian<quint32>(bytes.constData(), qsizetype(ids.size()), ids.data());
    size_t next = 0;
    findInPreOrder(root, [&](const Rule *rule) {
        if (next < ids.size())
            const_cast<Rule *>(rule)->setId(ids[next]);
        ++next;
        return false;
    });
    if (next != ids.size())
        return false;
    // The root's id is the highest given, the same as a rule's: not a repeat.
    ids.erase(ids.begin());
    std::sort(ids.begin(), ids.end());
    const auto repeated = [](quint32 id, quint32 next) { return id == next && id != 0; };
    if (std::adjacent_find(ids.begin(), ids.end(), repeated) != ids.end())
        RuleIds::assignRepeated(root);
    return true;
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
    // A header alone is what writing no tree leaves: an empty root.
    if (device->atEnd())
        return root;
    RuleRecordReader reader(device);
    reader.read(*root);
    if (reader.status() != QDataStream::Ok || !readIds(device, root.get()))
        return nullptr;
    RuleIds::assignMissing(root.get());
    return root;
}

std::unique_ptr<Rule> read(const QString &fileName)
{
    QFile file(fileName);
    // Checked before opening: opening a FIFO would wait for a writer.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    return read(&file);
}

bool write(const QString &fileName, const Rule *root)
{
    return writeAtomically(fileName, [root](QIODevice *device) {
        QDataStream out(device);
        out << Magic << Version;
        out.setVersion(StreamVersion);
        if (root) {
            out << *root;
            writeIds(out, root);
        }
        return out.status() == QDataStream::Ok;
    });
}

bool isReadableFile(const QString &fileName)
{
    QFile file(fileName);
    return QFileInfo(fileName).isFile() && file.open(QIODevice::ReadOnly);
}

bool keepCopy(const QString &fileName, const QString &copyName)
{
    QFile original(fileName);
    if (!original.exists())
        return true;
    if (!QFileInfo(fileName).isFile() || !original.open(QIODevice::ReadOnly))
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
        QStringLiteral("^%1(%2|%3)?%4%5$")
            .arg(name, QRegularExpression::escape(RefusedCopySuffix),
                QRegularExpression::escape(RecoverySuffix),
                QRegularExpression::escape(TemporaryMarker), TemporaryRandomPattern));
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
