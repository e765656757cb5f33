/*
 * Turns a rule's patterns and outputs into parser categories in memory. The patterns are checked
 * first, then the outputs become one template tree, and only then is a category appended for each
 * pattern. Declining at either check therefore leaves the caller's list and count untouched.
 */
#include "nlp-engine/aimlengine/directcategories.h"

namespace Qiv {
namespace Nlp {

namespace {

// Copied for every template: a copy carries its tag without looking the name up.
const Aiml::TemplateNode TemplateElement = Aiml::TemplateNode::element(QStringLiteral("template"));
const Aiml::TemplateNode RandomElement = Aiml::TemplateNode::element(QStringLiteral("random"));
const Aiml::TemplateNode ListItemElement = Aiml::TemplateNode::element(QStringLiteral("li"));

} // namespace

bool DirectCategories::build(const QStringList &patterns, const QList<qint64> &ids,
    const QStringList &outputs, QList<AIMLParser::Category> &categories, int &emptyPatterns)
{
    for (const QString &pattern : patterns) {
        if (!Aiml::TemplateMarkup::isPlainText(pattern))
            return false;
    }
    bool understood = true;
    // Built once and given to each category below, so a rule with five patterns still has its
    // outputs converted once.
    const Aiml::TemplatePointer templateNode = templateOf(outputs, understood);
    if (!understood)
        return false;
    emptyPatterns = 0;
    categories.reserve(patterns.size());
    for (int j = 0; j < patterns.size(); ++j) {
        AIMLParser::Category category;
        // The parser drops a pattern's white-space-only text: loading then evaluates the
        // empty pattern element, which has no words and logs a warning.
        if (Aiml::TemplateMarkup::isWhiteSpaceOnly(patterns.at(j)))
            ++emptyPatterns;
        else
            category.pattern = patterns.at(j);
        // A blank pattern still takes its id, so `ids` needs an entry at each index of `patterns`.
        category.id = ids.at(j);
        category.templateNode = templateNode;
        categories.append(category);
    }
    return true;
}

Aiml::TemplatePointer DirectCategories::templateOf(const QStringList &outputs, bool &understood)
{
    understood = true;
    // No outputs is not a refusal: `understood` stays true, and the categories get a
    // default-constructed pointer.
    if (outputs.isEmpty())
        return Aiml::TemplatePointer();
    Aiml::TemplateNode root = TemplateElement;
    if (outputs.size() == 1) {
        understood = appendContent(outputs.first(), root);
        return understood ? Aiml::TemplateNode::pack(std::move(root)) : Aiml::TemplatePointer();
    }
    // Two outputs "Hi" and "Hello" give a template holding one random element with two li
    // children; a single output sits directly in the template.
    Aiml::TemplateNode &random = root.appendChild(RandomElement);
    for (const QString &output : outputs) {
        Aiml::TemplateNode &item = random.appendChild(ListItemElement);
        if (!appendContent(output, item)) {
            understood = false;
            return Aiml::TemplatePointer();
        }
    }
    return Aiml::TemplateNode::pack(std::move(root));
}

bool DirectCategories::appendContent(const QString &text, Aiml::TemplateNode &parent)
{
    if (Aiml::TemplateMarkup::isPlainText(text)) {
        // Shares the rule's own string.
        if (!Aiml::TemplateMarkup::isWhiteSpaceOnly(text))
            parent.appendChild(Aiml::TemplateNode::text(text));
        // Blank text adds no node yet succeeds, so a blank output among several leaves an empty li
        // that still counts as a choice.
        return true;
    }
    return Aiml::TemplateMarkup::parseContent(text, parent);
}

} // namespace Nlp
} // namespace Qiv
