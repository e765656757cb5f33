#ifndef QIV_BE_IGNOREDQUESTIONSFILE_H
#define QIV_BE_IGNOREDQUESTIONSFILE_H

#include <QCoreApplication>
#include <QSet>
#include <QString>

namespace Qiv {
namespace BE {

/// The unanswered questions the owner chose to ignore, kept beside the rules: one
/// question a line, as grouped (UnansweredQuestions::keyOf); lines starting with # are
/// comments.
class IgnoredQuestionsFile
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::BE::IgnoredQuestionsFile)

public:
    static const qint64 MaxFileSize = 4 * 1024 * 1024;

    /// The file beside the rules file `rulesFile` (the working folder's when empty).
    static QString beside(const QString &rulesFile);
    /// Reads `path`; a missing file ignores nothing. False, with `error` set, when the
    /// file cannot be read or is larger than MaxFileSize.
    static bool read(const QString &path, QSet<QString> *questions, QString *error);
    /// Writes `questions` at once, leaving the earlier file as it was when that fails.
    static bool write(const QString &path, const QSet<QString> &questions, QString *error);
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_IGNOREDQUESTIONSFILE_H
