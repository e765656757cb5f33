#include "back-end/ignoredquestionsfile.h"

#include "back-end/savedfile.h"
#include "back-end/workingfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Qiv {
namespace BE {

QString IgnoredQuestionsFile::beside(const QString &rulesFile)
{
    return WorkingFiles::besideRules(rulesFile, WorkingFiles::IgnoredQuestionsName);
}

bool IgnoredQuestionsFile::read(const QString &path, QSet<QString> *questions, QString *error)
{
    questions->clear();
    QFile file(path);
    if (!file.exists()) {
        return true;
    }
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize) {
        *error = tr("%1 cannot be read.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.read(MaxFileSize)).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString question = line.trimmed();
        if (!question.isEmpty() && !question.startsWith(QLatin1Char('#'))) {
            questions->insert(question);
        }
    }
    return true;
}

bool IgnoredQuestionsFile::write(
    const QString &path, const QSet<QString> &questions, QString *error)
{
    QStringList sorted(questions.cbegin(), questions.cend());
    std::sort(sorted.begin(), sorted.end());
    QByteArray text = "# Unanswered questions not to be listed, one a line, as grouped.\n";
    for (const QString &question : sorted) {
        text += question.toUtf8() + '\n';
    }
    QString reason;
    if (SavedFile::write(path, text, &reason))
        return true;
    *error = tr("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

} // namespace BE
} // namespace Qiv
