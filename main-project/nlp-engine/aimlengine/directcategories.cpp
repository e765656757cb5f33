/*
 * Builds the categories of a rule directly from its texts, all of them sharing one template tree.
 * build() declines first on a pattern with markup, then on an output that appendContent() cannot
 * take in. The caller's list and counter are written after both checks, so a declined rule leaves
 * them as they were.
 */
#include "nlp-engine/aimlengine/directcategories.h"

namespace Qiv {
namespace Nlp {

namespace {

// Copied for every template: a copy carries its tag without looking the name up.
const TemplateNode TemplateElement = TemplateNode::element(QStringLiteral("template"));
const TemplateNode RandomElement = TemplateNode::element(QStringLiteral("random"));
const TemplateNode ListItemElement = TemplateNode::element(QStringLiteral("li"));

} // namespace

bool DirectCategories::build(const QStringList &patterns, const QList<qint64> &ids,
    const QStringList &outputs, QList<AIMLParser::Category> &categories, int &emptyPatterns)
{
    for (const QString &pattern : patterns) {
        if (!TemplateMarkup::isPlainText(pattern))
            return false;
    }
    bool understood = true;
    // A null template is no failure here: it is what a rule without outputs gets. The flag alone
    // tells the two apart.
    const TemplatePointer templateNode = templateOf(outputs, understood);
    if (!understood)
        return false;
    emptyPatterns = 0;
    categories.reserve(patterns.size());
    for (int j = 0; j < patterns.size(); ++j) {
        AIMLParser::Category category;
        // The parser drops a pattern's white-space-only text: loading then evaluates the
        // empty pattern element, which has no words and logs a warning.
        if (TemplateMarkup::isWhiteSpaceOnly(patterns.at(j)))
            ++emptyPatterns;
        else
            category.pattern = patterns.at(j);
        // `ids` runs parallel to `patterns` and must be at least as long.
        category.id = ids.at(j);
        category.templateNode = templateNode;
        categories.append(category);
    }
    return true;
}

TemplatePointer DirectCategories::templateOf(const QStringList &outputs, bool &understood)
{
    understood = true;
    if (outputs.isEmpty())
        return TemplatePointer();
    TemplateNode root = TemplateElement;
    if (outputs.size() == 1) {
        understood = appendContent(outputs.first(), root);
        return understood ? TemplateNode::pack(std::move(root)) : TemplatePointer();
    }
    // Outputs "Hi" and "Bye" become template > random > two li elements. The reference stays good
    // because root gets no further child while it is used.
    TemplateNode &random = root.appendChild(RandomElement);
    for (const QString &output : outputs) {
        TemplateNode &item = random.appendChild(ListItemElement);
        if (!appendContent(output, item)) {
            understood = false;
            return TemplatePointer();
        }
    }
    return TemplateNode::pack(std::move(root));
}

bool DirectCategories::appendContent(const QString &text, TemplateNode &parent)
{
    if (TemplateMarkup::isPlainText(text)) {
        // Shares the rule's own string.
        if (!TemplateMarkup::isWhiteSpaceOnly(text))
            parent.appendChild(TemplateNode::text(text));
        // A blank output succeeds without adding a node, so among several outputs it still keeps
        // its own empty li.
        return true;
    }
    return TemplateMarkup::parseContent(text, parent);
}

} // namespace Nlp
} // namespace Qiv
