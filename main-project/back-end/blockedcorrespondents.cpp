/*
 * Keeps the set of correspondents the bot does not answer and stores it as a list file, one name a
 * line. block() holds the rules for an entry, and read() passes the names of a file through it as
 * well.
 */
#include "back-end/blockedcorrespondents.h"

#include "back-end/savedfile.h"
#include "back-end/workingfiles.h"

#include <QDir>

#include <algorithm>

namespace Qiv {
namespace BE {

QString BlockedCorrespondents::beside(const QString &rulesFile)
{
    return WorkingFiles::besideRules(rulesFile, WorkingFiles::BlockedCorrespondentsName);
}

bool BlockedCorrespondents::contains(const QString &correspondent) const
{
    return m_correspondents.contains(correspondent);
}

bool BlockedCorrespondents::block(const QString &correspondent)
{
    const QString name = correspondent.trimmed();
    // A name starting with # would read back as a comment.
    if (name.isEmpty() || name.size() > MaxLength || name.startsWith(QLatin1Char('#'))
        || (m_correspondents.size() >= MaxCount && !m_correspondents.contains(name)))
        return false;
    m_correspondents.insert(name);
    return true;
}

void BlockedCorrespondents::unblock(const QString &correspondent)
{
    m_correspondents.remove(correspondent.trimmed());
}

QStringList BlockedCorrespondents::all() const
{
    // A QSet has no fixed order; sorting makes the same set give the same list and file each time.
    QStringList sorted(m_correspondents.cbegin(), m_correspondents.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

bool BlockedCorrespondents::read(const QString &path, QString *error)
{
    QStringList names;
    if (!SavedFile::readList(path, MaxFileSize, &names)) {
        *error = tr("%1 cannot be read.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    BlockedCorrespondents read;
    for (const QString &name : names) {
        // Skipped before block() sees it, because a refusal there is reported as too many names
        // and fails the whole read.
        if (name.size() > MaxLength)
            continue;
        if (!read.block(name)) {
            *error = tr("%1 names more than %2 correspondents.")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(MaxCount);
            return false;
        }
    }
    // Taken over only once the whole file has passed, so a failed read leaves the current set as
    // it was.
    m_correspondents = read.m_correspondents;
    return true;
}

bool BlockedCorrespondents::write(const QString &path, QString *error) const
{
    QString reason;
    if (SavedFile::writeList(
            path, "# Correspondents the bot does not answer, one a line.", all(), &reason))
        return true;
    *error = tr("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

} // namespace BE
} // namespace Qiv
