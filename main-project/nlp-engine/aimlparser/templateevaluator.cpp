// Template evaluation: turns a template's XML subtree into text.

#include "nlp-engine/aimlparser/aimlparser.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/flatmatch.h"
#include "nlp-engine/randomint.h"

namespace {

using AimlConstants::ListItemTag;
using AimlConstants::NameAttribute;
const QLatin1String ValueAttribute("value");
const QLatin1String IndexAttribute("index");

/// Entry `index` (counted from 1, read as an unsigned decimal) of `list`; empty when
/// the index is not a number or out of range.
QString entryAt(const QStringList &list, const QString &index)
{
    bool ok = false;
    const uint n = index.toUInt(&ok);
    if (!ok || n < 1 || n > uint(list.size()))
        return QString();
    return list.at(int(n - 1));
}

QString attribute(
    const TemplateNode &node, const QString &name, const QString &fallback = QString())
{
    return node.attribute(name, fallback);
}

bool hasAttribute(const TemplateNode &node, const QString &name)
{
    return node.hasAttribute(name);
}

} // namespace

QString AIMLParser::evaluateNode(const TemplateNode &node, Context &context)
{
    if (m_evaluationDepth >= AimlConstants::MaxEvaluationDepth) {
        writeLog(indent() + QLatin1String("::Elements nested deeper than ")
            + QString::number(AimlConstants::MaxEvaluationDepth)
            + QLatin1String(" are not evaluated\n"));
        return QString();
    }
    ++m_evaluationDepth;
    const QString result = evaluateNodeBelowLimit(node, context);
    --m_evaluationDepth;
    return result;
}

QString AIMLParser::evaluateNodeBelowLimit(const TemplateNode &node, Context &context)
{
    const QString &name = node.nodeName();
    if (name == QLatin1String("random"))
        return evaluateRandom(node, context);
    if (name == QLatin1String("condition"))
        return evaluateCondition(node, context);
    if (node.isText())
        return node.data();

    const QString content = evaluateChildren(node, context);
    if (name == AimlConstants::SetTag) {
        m_memory->variables[attribute(node, NameAttribute)]
            = ConversationMemory::bounded(content.trimmed());
        return content;
    }
    if (name == QLatin1String("srai"))
        return getResponse(content, context.matchedIds, true);
    if (name == QLatin1String("think"))
        return QString();
    if (name == QLatin1String("system"))
        return content;
    if (name == QLatin1String("learn")) {
        learn(content);
        return QString();
    }
    if (name == QLatin1String("uppercase"))
        return content.toUpper();
    if (name == QLatin1String("lowercase"))
        return content.toLower();
    if (!node.hasChildNodes())
        return evaluateEmptyElement(node, context);
    return evaluateElementWithContent(node, content);
}

QString AIMLParser::evaluateChildren(const TemplateNode &node, Context &context)
{
    QString content;
    for (const TemplateNode &child : node.children())
        content += evaluateNode(child, context);
    return content;
}

QString AIMLParser::evaluateEmptyElement(const TemplateNode &node, Context &context)
{
    const QString &name = node.nodeName();
    const QString firstIndex = QStringLiteral("1");
    if (name == QLatin1String("star"))
        return entryAt(context.starCaptures, attribute(node, IndexAttribute, firstIndex));
    if (name == QLatin1String("thatstar"))
        return entryAt(context.thatCaptures, attribute(node, IndexAttribute, firstIndex));
    if (name == QLatin1String("topicstar"))
        return entryAt(context.topicCaptures, attribute(node, IndexAttribute, firstIndex));
    if (name == QLatin1String("that"))
        return previousAnswerSentence(attribute(node, IndexAttribute, QStringLiteral("1,1")));
    if (name == QLatin1String("sr"))
        return getResponse(context.starCaptures.value(0), context.matchedIds, true);
    if (name == QLatin1String("br") || name == QLatin1String("html:br"))
        return QStringLiteral("\n");
    if (name == QLatin1String("get"))
        return m_memory->variables[attribute(node, NameAttribute)];
    if (name == QLatin1String("bot"))
        return m_botVariables[attribute(node, NameAttribute)];
    if (name == QLatin1String("person") || name == QLatin1String("person2")
        || name == QLatin1String("gender"))
        return context.starCaptures.value(0);
    if (name == QLatin1String("input"))
        return entryAt(m_memory->inputHistory, attribute(node, IndexAttribute, firstIndex));
    if (name == ListItemTag)
        return QString();
    warnUnknownTag(name);
    return QString();
}

QString AIMLParser::evaluateElementWithContent(const TemplateNode &node, const QString &content)
{
    static const QStringList containers = {QStringLiteral("template"), QStringLiteral("pattern"),
        ListItemTag, QStringLiteral("person"), QStringLiteral("person2"), QStringLiteral("gender"),
        QStringLiteral("parsedCondition")};
    if (!containers.contains(node.nodeName()))
        warnUnknownTag(node.nodeName());
    return content;
}

QString AIMLParser::previousAnswerSentence(const QString &index) const
{
    // "n,m": sentence m (1 = last) of the n-th previous answer; a bare "m" means "1,m".
    const QString fullIndex
        = index.contains(QLatin1Char(',')) ? index : QLatin1String("1,") + index;
    const QStringList parts = fullIndex.split(QLatin1Char(','));
    bool answerOk = false;
    bool sentenceOk = false;
    const int answer = parts.at(0).toInt(&answerOk);
    const int sentence = parts.at(1).toInt(&sentenceOk);
    if (!answerOk || !sentenceOk || answer < 1 || sentence < 1
        || answer > m_memory->thatHistory.size())
        return QString();
    const QStringList sentences
        = m_memory->thatHistory.at(answer - 1).split(ConversationMemory::SentenceSeparator);
    if (sentence > sentences.size())
        return QString();
    // Stored in the writer's letters for "thatstar"; given as patterns see it.
    return lowerCase(sentences.at(sentences.size() - sentence));
}

QString AIMLParser::evaluateRandom(const TemplateNode &node, Context &context)
{
    const QList<const TemplateNode *> items = childElementsByName(node, ListItemTag);
    if (items.isEmpty())
        return QString();
    // Only the chosen item is evaluated, so the others' side effects never happen.
    const int chosen = randomInt(0, int(items.size()) - 1);
    // Only the template's own choice is traced, not one made in a recursive request.
    if (m_lastCategoryTrace.randomChoice < 0 && m_lastCategoryTrace.sraiDepth == m_sraiDepth)
        m_lastCategoryTrace.randomChoice = chosen;
    return evaluateNode(*items.at(chosen), context);
}

QString AIMLParser::evaluateCondition(const TemplateNode &node, Context &context)
{
    const bool named = hasAttribute(node, NameAttribute);
    if (named && hasAttribute(node, ValueAttribute)) {
        // Block form: the whole content, text included, when the variable matches.
        if (!variableMatches(attribute(node, NameAttribute), attribute(node, ValueAttribute)))
            return QString();
        return evaluateChildren(node, context);
    }

    // List forms: the first "li" that is a default or whose value matches wins. The
    // single-variable form names the variable on the condition, the other on each item.
    const QString conditionVariable = attribute(node, NameAttribute);
    for (const TemplateNode *item : childElementsByName(node, ListItemTag)) {
        if (hasAttribute(*item, ValueAttribute)) {
            const QString variable = named ? conditionVariable : attribute(*item, NameAttribute);
            if (!variableMatches(variable, attribute(*item, ValueAttribute)))
                continue;
        }
        return evaluateNode(*item, context);
    }
    return QString();
}

bool AIMLParser::variableMatches(const QString &name, const QString &value)
{
    QStringList scratch;
    return AimlFlatMatch::match(value.toUpper(), m_memory->variables[name].toUpper(), scratch);
}

QList<const TemplateNode *> AIMLParser::childElementsByName(
    const TemplateNode &node, const QString &name)
{
    QList<const TemplateNode *> elements;
    for (const TemplateNode &child : node.children()) {
        if (child.isElement() && child.nodeName() == name)
            elements.append(&child);
    }
    return elements;
}

void AIMLParser::warnUnknownTag(const QString &name)
{
    writeLog(QLatin1String("Warning: unknown tag \"") + name + QLatin1String("\"\n"));
}
