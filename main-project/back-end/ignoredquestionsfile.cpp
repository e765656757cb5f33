/*
 * Reads and writes the list of ignored questions as a set in memory and a plain list of lines on
 * disk, through SavedFile.
 */
#include "back-end/ignoredquestionsfile.h"

#include "back-end/savedfile.h"
#include "back-end/workingfiles.h"

#include <QDir>

#include <algorithm>

namespace Qiv {
namespace BE {

QString IgnoredQuestionsFile::beside(const QString &rulesFile)
{
    return WorkingFiles::besideRules(rulesFile, WorkingFiles::IgnoredQuestionsName);
}

// `questions` is replaced even when reading fails; `error` is set on failure alone. Repeated lines
// become one question.
bool IgnoredQuestionsFile::read(const QString &path, QSet<QString> *questions, QString *error)
{
    QStringList lines;
    const bool read = SavedFile::readList(path, MaxFileSize, &lines);
    *questions = QSet<QString>(lines.cbegin(), lines.cend());
    if (!read)
        *error = tr("%1 cannot be read.").arg(QDir::toNativeSeparators(path));
    return read;
}

bool IgnoredQuestionsFile::write(
    const QString &path, const QSet<QString> &questions, QString *error)
{
    // A set has no fixed order; sorting makes the same questions give the same file.
    QStringList sorted(questions.cbegin(), questions.cend());
    std::sort(sorted.begin(), sorted.end());
    QString reason;
    if (SavedFile::writeList(path,
            "# Unanswered questions not to be listed, one a line, as grouped.", sorted, &reason))
        return true;
    *error = tr("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

} // namespace BE
} // namespace Qiv
