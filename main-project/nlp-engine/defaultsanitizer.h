#ifndef QIV_NLP_DEFAULTSANITIZER_H
#define QIV_NLP_DEFAULTSANITIZER_H

#include "nlp-engine/sanitizer.h"

namespace Qiv {
namespace Nlp {

/// Strips the Spanish accents from vowels and removes sentence punctuation, so that
/// text typed with or without them reaches the same rule. Letter case and blanks are
/// kept.
class DefaultSanitizer : public Sanitizer
{
public:
    using Sanitizer::sanitize;
    QString sanitize(const QString &str) const override;

private:
    static void replaceAccentedVowels(QString &text);
    static void removePunctuation(QString &text);
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_DEFAULTSANITIZER_H
