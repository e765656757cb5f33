/*
 * Turns AIML documents into rule trees, one tree per file. readFile() parses a document and has
 * readCategory() judge its categories in document order: each one either yields an input and
 * outputs in the rule syntax or stays marked as not expressible. The expressible ones go to
 * CategoryBuilder::addRule(), the others to addKept() as markup, and a bare "*" category of plain
 * replies feeds the evasive replies instead. The order matters, because a category labelled as a
 * variant joins the rule directly before it. TemplateReader gives up on a template by throwing
 * NotExpressible, which readCategory() catches.
 */
#include "back-end/aiml/aimlimport.h"

#include "back-end/aiml/aimlexport.h"
#include "back-end/aiml/aimlsourcetexts.h"
#include "back-end/rule/rule.h"
#include "nlp-engine/aimlengine/aimlmarkup.h"
#include "nlp-engine/aimlengine/rulesyntax.h"
#include "nlp-engine/aimlparser/aimlsource.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFileInfo>
#include <QHash>
#include <QRegExp>

#include <algorithm>

namespace Qiv {
namespace BE {

namespace {

using Nlp::AimlMarkup::innerMarkupOf;
using Nlp::AimlMarkup::markupOf;
using Nlp::AimlMarkup::standardPattern;

const QString Wildcard = QStringLiteral("*");

/// Why a template is not one the rule syntax writes.
struct NotExpressible
{ };

// The document is parsed with its white space kept, so the indentation between elements shows up
// as text nodes that have to be skipped.
bool isBlank(const QDomNode &node)
{
    return node.isComment() || (node.isText() && node.nodeValue().trimmed().isEmpty());
}

/// The children of `node` that matter: no comments, no text of white space only.
QList<QDomNode> significantChildren(const QDomNode &node)
{
    QList<QDomNode> children;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!isBlank(child))
            children.append(child);
    }
    return children;
}

// A listed attribute may be absent, so callers that need one check for it themselves; an empty
// `names` demands a node without attributes. Refusing unknown attributes keeps their category as
// markup instead of dropping what they say.
bool hasOnlyAttributes(const QDomNode &node, const QStringList &names)
{
    const QDomNamedNodeMap attributes = node.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        if (!names.contains(attributes.item(i).nodeName()))
            return false;
    }
    return true;
}

// exactMatch() needs the whole name to fit: "user_name" passes, while "x1" and the empty name of a
// missing attribute fail.
bool isVariableName(const QString &name)
{
    static const QRegExp pattern(QStringLiteral("[A-Za-z_]+"));
    return pattern.exactMatch(name);
}

bool isElement(const QDomNode &node, const char *name)
{
    return node.isElement() && node.nodeName() == QLatin1String(name);
}

// A missing index counts as 1, so <star/> and <star index="1"/> are the same. <star index="2"/> is
// not plain, and a template that uses it ends up not expressible.
bool isPlainStar(const QDomNode &node)
{
    if (!isElement(node, "star") || node.hasChildNodes())
        return false;
    const QDomElement element = node.toElement();
    return hasOnlyAttributes(node, {QStringLiteral("index")})
        && element.attribute(QStringLiteral("index"), QStringLiteral("1")) == QLatin1String("1");
}

/// Reads templates back into the rule syntax: the forms RuleSyntax writes, plain text,
/// <star/> and <get/>. Throws NotExpressible for anything else.
class TemplateReader
{
public:
    // Keeps a reference only, so `syntax` must outlive the reader.
    explicit TemplateReader(const Nlp::RuleSyntax &syntax) : m_syntax(syntax) { }

    /// The outputs of `templateNode`; `variable` receives the name the template stores
    /// the captured word in, or stays null.
    QStringList outputsOf(const QDomNode &templateNode, QString &variable)
    {
        // One reader serves all categories of a file, so the variable of the template before must
        // not leak into this one.
        m_variable = QString();
        m_variableKnown = false;
        QStringList outputs;
        const QList<QDomNode> children = significantChildren(templateNode);
        // Only a <random> that stands alone is split, each <li> giving one output. Beside other
        // text it goes to outputOf() as part of a single output, where textOf() refuses it. An
        // empty template gives no outputs at all.
        if (children.size() == 1 && isElement(children.first(), "random")
            && hasOnlyAttributes(children.first(), {})) {
            for (const QDomNode &item : significantChildren(children.first())) {
                if (!isElement(item, "li") || !hasOnlyAttributes(item, {}))
                    throw NotExpressible();
                outputs.append(outputOf(item));
            }
        } else if (!children.isEmpty()) {
            outputs.append(outputOf(templateNode));
        }
        variable = m_variable;
        return outputs;
    }

private:
    QString outputOf(const QDomNode &node)
    {
        QList<QDomNode> children = childrenWithoutComments(node);
        // The capture has to be taken off first: textOf() writes <star/> as [x] or as markup
        // depending on m_variable, and would throw on a <think> still in the list.
        agreeOnVariable(takeCapture(children));
        QList<QDomNode> significant = children;
        significant.erase(std::remove_if(significant.begin(), significant.end(), isBlank),
            significant.end());
        // A condition counts only when it is the whole output after the capture; with text beside
        // it, it reaches textOf() and makes the template not expressible.
        if (significant.size() == 1 && isElement(significant.first(), "condition"))
            return conditionOf(significant.first());
        return textOf(children);
    }

    static QList<QDomNode> childrenWithoutComments(const QDomNode &node)
    {
        QList<QDomNode> children;
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (!child.isComment())
                children.append(child);
        }
        return children;
    }

    /// Removes a leading <think><set name="x"><star/></set></think>, with the blanks
    /// before it, and returns x.
    static QString takeCapture(QList<QDomNode> &children)
    {
        int first = 0;
        while (first < children.size() && isBlank(children.at(first)))
            ++first;
        if (first == children.size() || !isElement(children.at(first), "think"))
            return QString();
        // Each mismatch returns a null name and leaves `children` untouched, so a <think> that
        // does anything else is still there for textOf() to refuse.
        const QList<QDomNode> inThink = significantChildren(children.at(first));
        if (inThink.size() != 1 || !isElement(inThink.first(), "set"))
            return QString();
        const QString name = inThink.first().toElement().attribute(QStringLiteral("name"));
        const QList<QDomNode> inSet = significantChildren(inThink.first());
        if (!isVariableName(name) || inSet.size() != 1 || !isPlainStar(inSet.first()))
            return QString();
        children.erase(children.begin(), children.begin() + first + 1);
        return name;
    }

    // The outputs of one rule share its input, so they must all store the word under the same name
    // or all store none. If the first <li> captures "name" and the second captures nothing, the
    // second call compares "" with "name" and throws.
    void agreeOnVariable(const QString &variable)
    {
        if (m_variableKnown && variable != m_variable)
            throw NotExpressible();
        m_variable = variable;
        m_variableKnown = true;
    }

    QString conditionOf(const QDomNode &condition)
    {
        const QDomElement element = condition.toElement();
        if (element.hasAttribute(QStringLiteral("name"))
            && element.hasAttribute(QStringLiteral("value"))) {
            // The short form, <condition name="x" value="y">text</condition>, has no other branch,
            // hence the null `otherwise`.
            if (!hasOnlyAttributes(condition, {QStringLiteral("name"), QStringLiteral("value")}))
                throw NotExpressible();
            return ifText(element.attribute(QStringLiteral("name")),
                element.attribute(QStringLiteral("value")), textOf(childrenWithoutComments(condition)),
                nullptr);
        }
        // The list form needs one <li> with both name and value, and may have a second without
        // attributes as the other branch. A name on the <condition> itself, or a third item, is
        // refused.
        const QList<QDomNode> items = significantChildren(condition);
        if (!hasOnlyAttributes(condition, {}) || items.isEmpty() || items.size() > 2)
            throw NotExpressible();
        const QDomElement first = items.first().toElement();
        if (!isElement(first, "li")
            || !hasOnlyAttributes(first, {QStringLiteral("name"), QStringLiteral("value")})
            || !first.hasAttribute(QStringLiteral("name"))
            || !first.hasAttribute(QStringLiteral("value")))
            throw NotExpressible();
        QString otherwise;
        if (items.size() == 2) {
            if (!isElement(items.last(), "li") || !hasOnlyAttributes(items.last(), {}))
                throw NotExpressible();
            otherwise = textOf(childrenWithoutComments(items.last()));
        }
        // The pointer tells a missing second <li> (null) from an empty one, which still sets
        // hasOtherwise.
        return ifText(first.attribute(QStringLiteral("name")),
            first.attribute(QStringLiteral("value")), textOf(childrenWithoutComments(first)),
            items.size() == 2 ? &otherwise : nullptr);
    }

    QString ifText(const QString &name, const QString &value, const QString &whenEqual,
        const QString *otherwise) const
    {
        // A blank value, a value holding "}" or an empty text for the equal case gives up the
        // whole template, which keeps the category as markup. An empty `otherwise` is accepted.
        if (!m_syntax.isVariableName(name) || value.trimmed().isEmpty()
            || value.contains(QLatin1Char('}')) || whenEqual.isEmpty()
            || whenEqual.contains(QLatin1Char('{')))
            throw NotExpressible();
        Nlp::RuleSyntax::Condition condition;
        condition.variable = name;
        condition.value = value.trimmed();
        condition.whenEqual = whenEqual;
        condition.hasOtherwise = otherwise != nullptr;
        if (otherwise)
            condition.otherwise = *otherwise;
        return Nlp::RuleSyntax::conditionText(condition);
    }

    /// Text, <star/> and <get name="x"/> as the rule syntax writes them.
    QString textOf(const QList<QDomNode> &nodes) const
    {
        // Two passes are needed because a <star/> anywhere in the output decides how the text
        // before it is written. Without a captured variable, the text "a < b " followed by <star/>
        // becomes "a &lt; b <star/>"; with the variable x it becomes "a < b [x]".
        QStringList pieces;
        bool keepsMarkup = false;
        for (const QDomNode &node : nodes) {
            if (node.isText()) {
                const QString text = node.nodeValue();
                // Variables are written as [x] below, so a literal "[" taken over from the file
                // would be read as the start of one.
                if (text.contains(QLatin1Char('[')) || text.contains(QLatin1Char('{')))
                    throw NotExpressible();
                pieces.append(text);
            } else if (isPlainStar(node)) {
                keepsMarkup = keepsMarkup || m_variable.isEmpty();
                // The empty piece keeps `pieces` in step with `nodes`, as the second pass uses one
                // index for both.
                pieces.append(QString());
            } else if (isElement(node, "get") && !node.hasChildNodes()
                && hasOnlyAttributes(node, {QStringLiteral("name")})
                && isVariableName(node.toElement().attribute(QStringLiteral("name")))) {
                pieces.append(QString());
            } else {
                throw NotExpressible();
            }
        }
        // An output that keeps markup is taught as markup, so its text must be escaped.
        QString result;
        for (int i = 0; i < nodes.size(); ++i) {
            const QDomNode &node = nodes.at(i);
            if (node.isText())
                result += keepsMarkup ? pieces.at(i).toHtmlEscaped() : pieces.at(i);
            else if (isPlainStar(node))
                result += m_variable.isEmpty() ? QStringLiteral("<star/>")
                                               : QLatin1Char('[') + m_variable + QLatin1Char(']');
            else
                result += QLatin1Char('[') + node.toElement().attribute(QStringLiteral("name"))
                    + QLatin1Char(']');
        }
        // Line breaks and indentation inside the template shrink to single spaces, and those at
        // the ends go.
        return result.simplified();
    }

    const Nlp::RuleSyntax &m_syntax;
    QString m_variable;
    bool m_variableKnown = false;
};

/// What the export's comment says about a category.
struct ExportComment
{
    enum Kind { None, RuleStart, Variant } kind = None;
    QString input;
};

// The first comment that starts with one of the two labels decides; other comments are passed
// over, and a category without a labelled one gets kind None and a null input.
ExportComment exportCommentOf(const QDomNode &category)
{
    for (QDomNode child = category.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isComment())
            continue;
        const QString text = child.nodeValue().trimmed();
        for (const auto &label : {qMakePair(ExportComment::RuleStart, AimlExport::RuleComment),
                 qMakePair(ExportComment::Variant, AimlExport::VariantComment)}) {
            // The comment's text was trimmed, so the label must be too, or a space at its edge
            // would prevent the match. What follows the label is the input as written.
            const QString prefix = QLatin1String(label.second).trimmed();
            if (text.startsWith(prefix))
                return {label.first, text.mid(prefix.size()).trimmed()};
        }
    }
    return {};
}

/// The parts of one category and what the rule syntax makes of them.
struct CategoryReading
{
    QDomNode pattern;
    QDomNode templateNode;
    bool onlyPatternAndTemplate = true;
    bool expressible = false;
    QString input;
    QStringList outputs;
    QString variable;
    ExportComment comment;
};

// A "*" is accepted only as a word of its own: "MY NAME IS *" passes, while "HEL*", "_ HELLO" and
// an empty pattern do not, and their categories are kept as markup.
bool isPlainPatternText(const QString &pattern)
{
    const QStringList words = pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    for (const QString &word : words) {
        if (word == Wildcard)
            continue;
        for (const QChar c : word) {
            if (!c.isLetterOrNumber() && c != QLatin1Char('\'') && c != QLatin1Char('-'))
                return false;
        }
    }
    return true;
}

/// The input for a category's pattern: the first "*" stands for the captured variable;
/// the input as written in an export comment wins when it has the same standard form.
QString inputFor(const QString &pattern, const QString &variable, const QString &commentInput)
{
    // For the pattern "MY NAME IS *" and the variable "name", the words join to "MY NAME IS
    // [name]". Later stars stay as they are.
    QStringList words = pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!variable.isEmpty()) {
        const int star = words.indexOf(Wildcard);
        // The template stores a word that the pattern does not capture. The null input makes
        // readCategory() treat the category as not expressible.
        if (star < 0)
            return QString();
        words[star] = QLatin1Char('[') + variable + QLatin1Char(']');
    }
    const QString input = words.join(QLatin1Char(' '));
    if (!commentInput.isEmpty()) {
        QString commentPattern = commentInput;
        // The variable becomes a wildcard again before the comparison, with spaces around it so
        // that it stays a separate word even in "[name]!". If the pattern was edited after the
        // export, the forms differ and the comment's input is ignored.
        if (!variable.isEmpty())
            commentPattern.replace(
                QLatin1Char('[') + variable + QLatin1Char(']'), QStringLiteral(" * "));
        if (standardPattern(commentPattern) == standardPattern(pattern))
            return commentInput;
    }
    return input;
}

// `expressible` starts out false and is set only at the end, so each early return means that the
// category is kept as markup.
CategoryReading readCategory(const QDomNode &category, TemplateReader &templates)
{
    CategoryReading reading;
    const QList<QDomNode> children = significantChildren(category);
    for (const QDomNode &child : children) {
        // A second pattern or template falls through to the last branch just as a <that> does, so
        // none of them is dropped unnoticed.
        if (isElement(child, "pattern") && reading.pattern.isNull())
            reading.pattern = child;
        else if (isElement(child, "template") && reading.templateNode.isNull())
            reading.templateNode = child;
        else
            reading.onlyPatternAndTemplate = false;
    }
    // A category inside a <topic> applies only within that topic, which a rule made here would not
    // record.
    if (!reading.onlyPatternAndTemplate || reading.pattern.isNull()
        || reading.templateNode.isNull() || category.parentNode().nodeName() == QLatin1String("topic"))
        return reading;
    const QList<QDomNode> patternParts = significantChildren(reading.pattern);
    // An element inside the pattern, or a comment that splits its text in two, leaves something
    // other than one text node.
    if (patternParts.size() != 1 || !patternParts.first().isText())
        return reading;
    const QString pattern = patternParts.first().nodeValue().simplified();
    if (!isPlainPatternText(pattern))
        return reading;
    // When outputsOf() throws, neither the outputs nor the variable has been filled in; the
    // pattern has, and addKept() shows it.
    try {
        reading.outputs = templates.outputsOf(reading.templateNode, reading.variable);
    } catch (const NotExpressible &) {
        return reading;
    }
    reading.comment = exportCommentOf(category);
    // Needs the variable found by outputsOf() to put its name in place of the star.
    reading.input = inputFor(pattern, reading.variable, reading.comment.input);
    reading.expressible = !reading.input.isEmpty();
    return reading;
}

// A "*" category with an export label came from a rule's own input and has to come back as a rule.
// Outputs with "[", "{" or "<" also stay with a rule, since evasive replies are plain text.
bool isEvasivesCategory(const CategoryReading &reading)
{
    if (!reading.expressible || reading.comment.kind != ExportComment::None
        || reading.input != Wildcard || !reading.variable.isEmpty() || reading.outputs.isEmpty())
        return false;
    for (const QString &output : reading.outputs) {
        if (output.contains(QLatin1Char('[')) || output.contains(QLatin1Char('{'))
            || output.contains(QLatin1Char('<')))
            return false;
    }
    return true;
}

// The <topic> element lies outside the category's own markup, so it is wrapped around each kept
// category again. The parser has already resolved the entities in its name, which is why the name
// is escaped anew.
QString keptCategoryMarkup(const QDomNode &category)
{
    const QDomNode parent = category.parentNode();
    if (parent.nodeName() != QLatin1String("topic"))
        return markupOf(category);
    const QString name = parent.toElement().attribute(QStringLiteral("name"));
    return QStringLiteral("<topic name=\"%1\">").arg(name.toHtmlEscaped()) + markupOf(category)
        + QLatin1String("</topic>");
}

QString shownPattern(const CategoryReading &reading)
{
    return innerMarkupOf(reading.pattern).simplified();
}

/// Builds the category of one file, joining categories of the same template.
class CategoryBuilder
{
public:
    explicit CategoryBuilder(const QString &name)
        : m_category(new Rule(name, Rule::ContainerRule))
    { }

    // The label decides where the input goes. A rule start opens a new rule even if an earlier one
    // has the same template; a variant joins the rule just before it if their templates agree; an
    // unlabelled category joins the latest rule with its template, wherever that is in the file.
    // If `rule` is still null after the switch, a new one is made.
    void addRule(const CategoryReading &reading)
    {
        // The separators are control characters that XML 1.0 text cannot contain, so the outputs
        // "a" and "b" cannot give the same key as the single output "a b".
        const QString key = reading.variable + QChar(0x1F) + reading.outputs.join(QChar(0x1E));
        Rule *rule = nullptr;
        switch (reading.comment.kind) {
        case ExportComment::RuleStart:
            break;
        case ExportComment::Variant:
            if (m_lastKey == key)
                rule = m_lastRule;
            break;
        case ExportComment::None:
            rule = m_rulesByTemplate.value(key, nullptr);
            break;
        }
        if (rule) {
            rule->input().append(reading.input);
        } else {
            rule = new Rule(QStringLiteral(""), {reading.input}, reading.outputs);
            m_category->appendChild(rule);
            // Replaces an earlier entry with the same key, so later unlabelled categories join the
            // newest rule.
            m_rulesByTemplate.insert(key, rule);
        }
        m_lastKey = key;
        m_lastRule = rule;
    }

    void addKept(const QDomNode &category, const CategoryReading &reading)
    {
        auto *rule = new Rule(QStringLiteral(""), Rule::AimlCategoryRule);
        rule->setInput({shownPattern(reading)});
        rule->setOutput({keptCategoryMarkup(category)});
        m_category->appendChild(rule);
        // A variant that follows a kept category must not join the rule before it. The cleared key
        // cannot match, as a real key holds at least the separator.
        m_lastRule = nullptr;
        m_lastKey.clear();
    }

    // Leaves m_category null, so neither addRule() nor addKept() may be called afterwards.
    std::unique_ptr<Rule> take() { return std::move(m_category); }

private:
    std::unique_ptr<Rule> m_category;
    // These pointers lead into the tree below m_category and own nothing.
    QHash<QString, Rule *> m_rulesByTemplate;
    QString m_lastKey;
    Rule *m_lastRule = nullptr;
};

} // namespace

AimlImport::AimlImport() = default;

// Defined here, where Rule is a complete type: the header only declares it, and destroying a
// std::unique_ptr<Rule> needs the full class.
AimlImport::~AimlImport() = default;

bool AimlImport::read(const QStringList &fileNames)
{
    m_categories.clear();
    m_evasives.clear();
    m_errorString.clear();
    QStringList failures;
    for (const QString &fileName : fileNames) {
        // readFile() overwrites m_errorString with its own reason, so the reasons are gathered
        // here and joined after the loop. The result can therefore be true while errorString()
        // still names refused files.
        if (!readFile(fileName))
            failures.append(m_errorString);
    }
    m_errorString = failures.join(QLatin1Char('\n'));
    return !m_categories.empty();
}

std::vector<std::unique_ptr<Rule>> AimlImport::takeCategories()
{
    // Moves the vector out, so a second call gives an empty one until read() runs again; the
    // evasive replies stay.
    return std::move(m_categories);
}

bool AimlImport::readFile(const QString &fileName)
{
    const Aiml::AimlSource::Bytes read = Aiml::AimlSource::readDocument(fileName);
    if (read.error.isError()) {
        m_errorString = AimlSourceTexts::fileRefusal(fileName, read.error);
        return false;
    }
    QBuffer bytes;
    bytes.setData(read.bytes);
    bytes.open(QIODevice::ReadOnly);
    QDomDocument document;
    Nlp::AimlMarkup::ParseError error;
    // Qt's usual parsing drops text nodes of white space only, which would lose the space between
    // <get name="x"/> and <star/>.
    if (!Nlp::AimlMarkup::parseKeepingWhitespace(&bytes, document, &error)) {
        m_errorString = tr("%1, line %2: %3")
                            .arg(fileName, QString::number(error.line), error.message);
        return false;
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("aiml")) {
        m_errorString = tr("%1, line %2: this is not an AIML file (its root element is \"%3\")")
                            .arg(fileName, QString::number(root.lineNumber()), root.tagName());
        return false;
    }

    Nlp::RuleSyntax syntax;
    TemplateReader templates(syntax);
    CategoryBuilder builder(QFileInfo(fileName).completeBaseName());
    // Searches at any depth, so categories inside <topic> elements are found too, in document
    // order.
    const QDomNodeList categories = root.elementsByTagName(QStringLiteral("category"));
    for (int i = 0; i < categories.size(); ++i) {
        const QDomNode category = categories.item(i);
        const CategoryReading reading = readCategory(category, templates);
        if (isEvasivesCategory(reading)) {
            for (const QString &reply : reading.outputs) {
                // The list spans all files of one read(), so a reply repeated in a later file is
                // not added again.
                if (!m_evasives.contains(reply))
                    m_evasives.append(reply);
            }
        } else if (reading.expressible) {
            builder.addRule(reading);
        } else {
            builder.addKept(category, reading);
        }
    }
    // Reached even if the file gave no rules, for example only evasive replies; its empty category
    // still makes read() return true.
    m_categories.push_back(builder.take());
    return true;
}

} // namespace BE
} // namespace Qiv
