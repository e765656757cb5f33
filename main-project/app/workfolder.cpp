/*
 * Finds, remembers and enters the folder the program works in. The remembered path lives in
 * QSettings and is checked again on each reading, with the user's data folder as the fallback.
 * Entering a folder changes the current directory of the whole process, so relative paths used
 * afterwards resolve inside it; it does not remember the folder, which is a separate call.
 */
#include "app/workfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace Qiv {
namespace App {

namespace {

const QString LastUsedKey = QStringLiteral("files/lastFolder");

} // namespace

QString WorkFolder::dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString WorkFolder::lastUsed()
{
    const QString remembered = QSettings().value(LastUsedKey).toString();
    // The stored path is not erased when its folder is missing, so it counts again once the folder
    // is back, for example on a remounted disk.
    return !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : dataFolder();
}

void WorkFolder::remember(const QString &path)
{
    // Stored as absolute because the next start may have another current directory. A relative
    // path is resolved now: after enter("rules"), remembering "rules" would store "rules/rules".
    QSettings().setValue(LastUsedKey, QFileInfo(path).absoluteFilePath());
}

// `errorText` must not be null; it is written only on failure.
bool WorkFolder::enter(const QString &path, QString *errorText)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    // QFileInfo caches what it reads, so this object describes the path before mkpath(); the check
    // for writing below builds a new one.
    const QFileInfo folder(path);
    if (folder.exists() && !folder.isDir()) {
        *errorText = tr("'%1' is a file, not a folder.").arg(shownPath);
        return false;
    }
    // mkpath() also creates missing parent folders. A folder created here stays even if a later
    // step fails.
    if (!folder.exists() && !QDir().mkpath(path)) {
        *errorText = tr("The folder '%1' could not be created.").arg(shownPath);
        return false;
    }
    // Without this the rules could be edited for an hour and then fail to be saved.
    if (!QFileInfo(path).isWritable()) {
        *errorText = tr("The folder '%1' cannot be written to.").arg(shownPath);
        return false;
    }
    // Comes last, so that no failure above leaves the process in another directory.
    if (!QDir::setCurrent(path)) {
        *errorText = tr("The folder '%1' could not be opened.").arg(shownPath);
        return false;
    }
    return true;
}

} // namespace App
} // namespace Qiv
