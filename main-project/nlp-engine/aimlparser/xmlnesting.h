#ifndef QIV_XMLNESTING_H
#define QIV_XMLNESTING_H

#include <QByteArray>
#include <QString>

namespace Qiv {
namespace Aiml {

namespace XmlNesting {

/// How deeply the elements of the XML text `text` nest, found by a linear scan that
/// skips comments, CDATA sections, processing instructions, declarations and quoted
/// attribute values. Parsing a document builds its tree recursively, so a document
/// is measured with this before it is parsed.
int depth(const QString &text);
/// The same for the bytes of a document in any encoding.
int depth(const QByteArray &bytes);

} // namespace XmlNesting

} // namespace Aiml
} // namespace Qiv

#endif // QIV_XMLNESTING_H
