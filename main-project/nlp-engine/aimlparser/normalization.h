#ifndef QIV_AIML_NORMALIZATION_H
#define QIV_AIML_NORMALIZATION_H

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

namespace Qiv {
namespace Aiml {

// How patterns are stored and inputs matched: every character but letters, digits, "*",
// "_" and the space dropped, lower case, split at spaces.

/// Letters, digits and the two wildcards survive normalisation.
bool isWordCharacter(QChar c);
/// `text` normalised in place, words still separated by spaces.
void normalizeString(QString &text);
/// The characters patterns keep, in the writer's letters.
QString wordCharactersOf(const QString &text);
/// `text` lowered character by character, as normalisation lowers it.
QString lowerCase(const QString &text);
/// The normalised words of `text`.
QStringList normalizedWords(const QString &text);
/// normalizedWords() in the writer's letters: the same words, case kept.
QStringList casedWords(const QString &text);
/// The words of `text` split at spaces, without empty words, as views into it.
QVector<QStringView> wordViews(const QString &text);
/// The normalised form of the space-separated token at `c` in `buffer`, which has room
/// for it; returns where the next token starts. `length` is 0 when nothing of the token
/// survives normalisation.
const QChar *normalizedToken(const QChar *c, const QChar *end, QChar *buffer, int &length);

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_NORMALIZATION_H
