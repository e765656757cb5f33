/*
 * Converts between AIML text and DOM trees, and shapes patterns and categories as strings. Both
 * public parsers only prepare an input source and hand it to one shared routine, so files and
 * strings follow the same white-space rule. Writing goes the other way, node by node. The
 * functions share no state and can be called in any order.
 */
#include "nlp-engine/aimlengine/aimlmarkup.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/defaultsanitizer.h"

#include <QDomDocument>
#include <QIODevice>
#include <QTextStream>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

namespace Qiv {
namespace Nlp {
namespace AimlMarkup {

namespace {

bool parse(QXmlInputSource &source, QDomDocument &document, ParseError *error)
{
    QXmlSimpleReader reader;
    reader.setFeature(QLatin1String(Aiml::AimlConstants::ReportWhitespaceFeature), true);
    ParseError found;
    // The reader-based overload is the one that honours the white-space feature.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const bool parsed
        = document.setContent(&source, &reader, &found.message, &found.line, &found.column);
    // The caller's error is written only on failure, so after a success it still holds whatever it
    // held before.
    QT_WARNING_POP
    if (!parsed && error)
        *error = found;
    return parsed;
}

} // namespace

bool parseKeepingWhitespace(QIODevice *device, QDomDocument &document, ParseError *error)
{
    QXmlInputSource source(device);
    return parse(source, document, error);
}

bool parseKeepingWhitespace(const QString &text, QDomDocument &document, ParseError *error)
{
    QXmlInputSource source;
    source.setData(text);
    return parse(source, document, error);
}

QString markupOf(const QDomNode &node)
{
    QString text;
    QTextStream stream(&text);
    node.save(stream, -1);
    stream.flush();
    return text;
}

QString innerMarkupOf(const QDomNode &node)
{
    QString text;
    // The node's own tag is left out; a node without children gives an empty string.
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        text += markupOf(child);
    return text;
}

QString standardPattern(const QString &input)
{
    const QString sanitized = DefaultSanitizer().sanitize(input);
    QString pattern;
    pattern.reserve(sanitized.size());
    // Other characters vanish without leaving a blank, so a hyphen that survives sanitizing joins
    // its neighbours: "A-B" becomes "AB".
    for (const QChar c : sanitized) {
        if (c.isLetterOrNumber() || c == QLatin1Char('*') || c == QLatin1Char('_'))
            pattern.append(c.toUpper());
        else if (c.isSpace())
            pattern.append(QLatin1Char(' '));
    }
    // Punctuation dropped between two blanks leaves both; they collapse here, and blanks at the
    // ends go.
    return pattern.simplified();
}

QString withCategoryId(const QString &category, qint64 id)
{
    const int tagStart = category.indexOf(QLatin1String("<category"));
    const int tagEnd = tagStart < 0 ? -1 : category.indexOf(QLatin1Char('>'), tagStart);
    // Text without a category tag, or with a self-closing one, comes back unchanged, as there is
    // no content to put the id into.
    if (tagEnd < 0 || category.at(tagEnd - 1) == QLatin1Char('/'))
        return category;
    QString result = category;
    result.insert(tagEnd + 1, QLatin1String("<id>") + QString::number(id) + QLatin1String("</id>"));
    return result;
}

} // namespace AimlMarkup
} // namespace Nlp
} // namespace Qiv
