#ifndef QIV_NLP_AIMLMARKUP_H
#define QIV_NLP_AIMLMARKUP_H

#include <QString>

class QDomDocument;
class QDomNode;
class QIODevice;

namespace Qiv {
namespace Nlp {
namespace AimlMarkup {

/// Where and why a text is not well-formed XML.
struct ParseError
{
    QString message;
    int line = 0;
    int column = 0;
};

/// Parses XML keeping the text nodes that hold only white space, as an AIML file is
/// read: between two template elements a blank is part of the answer. A file's own
/// encoding declaration is honoured.
bool parseKeepingWhitespace(QIODevice *device, QDomDocument &document, ParseError *error = nullptr);
bool parseKeepingWhitespace(
    const QString &text, QDomDocument &document, ParseError *error = nullptr);

/// `node` written as markup, without added white space.
QString markupOf(const QDomNode &node);
/// The children of `node` written as markup, without added white space.
QString innerMarkupOf(const QDomNode &node);

/// `input` in the form AIML 1.0.1 gives a pattern: accents and punctuation as the
/// default sanitizer treats them, then only letters, digits, wildcards and single
/// blanks, in upper case.
QString standardPattern(const QString &input);

/// `category` (a "category" element, possibly inside a "topic" element) with an "id"
/// element holding `id` as its first child.
QString withCategoryId(const QString &category, qint64 id);

} // namespace AimlMarkup
} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_AIMLMARKUP_H
