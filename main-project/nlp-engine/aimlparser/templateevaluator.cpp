// Template evaluation: turns a template's tree into text.

#include "nlp-engine/aimlparser/evaluation.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/conversationmemory.h"
#include "nlp-engine/aimlparser/environment.h"
#include "nlp-engine/aimlparser/flatmatch.h"
#include "nlp-engine/aimlparser/loader.h"
#include "nlp-engine/aimlparser/normalization.h"
#include "nlp-engine/aimlparser/sentencecontext.h"
#include "nlp-engine/aimlparser/templatenode.h"
#include "nlp-engine/aimlparser/tracewriter.h"
#include "nlp-engine/aimlparser/wordsubstitutions.h"
#include "nlp-engine/aimlparser/writtenwords.h"
#include "nlp-engine/randomint.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace Qiv {
namespace Aiml {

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

/// What the implicit "*" of a missing that or topic captures of `text`: all its words.
QStringList wholeCapture(const QString &text)
{
    const WrittenWords words(text);
    return {words.span(0, words.size())};
}

/// Every word with its first letter in upper case and the others in lower case.
QString formal(const QString &text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar &c : result) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        wordStart = c.isSpace();
    }
    return result;
}

/// The first letter of every sentence in upper case, the rest as it is.
QString sentenceCase(const QString &text)
{
    QString result = text;
    bool sentenceStart = true;
    for (QChar &c : result) {
        if (sentenceStart && c.isLetter()) {
            c = c.toUpper();
            sentenceStart = false;
        } else if (c == QLatin1Char('.') || c == QLatin1Char('?') || c == QLatin1Char('!')) {
            sentenceStart = true;
        }
    }
    return result;
}

QString programVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("AIML 1.0.1") : version;
}

/// The table of an element of the person family.
WordSubstitutions::Kind substitutionKind(TemplateNode::Tag tag)
{
    switch (tag) {
    case TemplateNode::Tag::Person2:
        return WordSubstitutions::Person2;
    case TemplateNode::Tag::Gender:
        return WordSubstitutions::Gender;
    default:
        return WordSubstitutions::Person;
    }
}

} // namespace

QString Evaluation::evaluate(const TemplateNode &node, SentenceContext &context)
{
    if (m_evaluationDepth >= AimlConstants::MaxEvaluationDepth) {
        m_environment.log.write(TraceWriter::Indent {m_sraiDepth},
            QLatin1String("::Elements nested deeper than ")
                + QString::number(AimlConstants::MaxEvaluationDepth)
                + QLatin1String(" are not evaluated\n"));
        return QString();
    }
    ++m_evaluationDepth;
    const QString result = evaluateNodeBelowLimit(node, context);
    --m_evaluationDepth;
    return result;
}

QString Evaluation::evaluateNodeBelowLimit(const TemplateNode &node, SentenceContext &context)
{
    using Tag = TemplateNode::Tag;
    if (node.isText())
        return node.data();
    switch (node.tag()) {
    case Tag::Random:
        return evaluateRandom(node, context);
    case Tag::Condition:
        return evaluateCondition(node, context);
    default:
        break;
    }

    const QString content = evaluateChildren(node, context);
    switch (node.tag()) {
    case Tag::Set:
        m_memory.variables[attribute(node, NameAttribute)]
            = ConversationMemory::bounded(content.trimmed());
        return content;
    case Tag::Srai:
        return answerRequest(content, true);
    case Tag::Think:
        return QString();
    case Tag::System:
        return content;
    case Tag::Learn:
        m_environment.loader.learn(content, m_sraiDepth);
        return QString();
    case Tag::Uppercase:
        return content.toUpper();
    case Tag::Lowercase:
        return content.toLower();
    case Tag::Formal:
        return formal(content);
    case Tag::Sentence:
        return sentenceCase(content);
    case Tag::Gossip:
        m_environment.log.write(TraceWriter::Indent {m_sraiDepth}, QLatin1String("::Gossip: "),
            content.simplified(), QLatin1Char('\n'));
        return QString();
    default:
        break;
    }
    if (!node.hasChildNodes())
        return evaluateEmptyElement(node, context);
    return evaluateElementWithContent(node, content);
}

QString Evaluation::evaluateChildren(const TemplateNode &node, SentenceContext &context)
{
    QString content;
    for (const TemplateNode &child : node.children())
        content += evaluate(child, context);
    return content;
}

QString Evaluation::evaluateEmptyElement(const TemplateNode &node, SentenceContext &context)
{
    using Tag = TemplateNode::Tag;
    const QString firstIndex = QStringLiteral("1");
    switch (node.tag()) {
    case Tag::Star:
        return entryAt(context.starCaptures, attribute(node, IndexAttribute, firstIndex));
    case Tag::ThatStar:
        return entryAt(context.thatIsImplicit ? wholeCapture(context.that) : context.thatCaptures,
            attribute(node, IndexAttribute, firstIndex));
    case Tag::TopicStar:
        return entryAt(
            context.topicIsImplicit ? wholeCapture(context.topic) : context.topicCaptures,
            attribute(node, IndexAttribute, firstIndex));
    case Tag::That:
        return previousAnswerSentence(attribute(node, IndexAttribute, QStringLiteral("1,1")));
    case Tag::Sr:
        return answerRequest(context.starCaptures.value(0), true);
    case Tag::Br:
        return QStringLiteral("\n");
    case Tag::Get:
        return m_memory.variables.value(attribute(node, NameAttribute));
    case Tag::Bot:
        return m_environment.botVariables.value(attribute(node, NameAttribute));
    case Tag::Person:
    case Tag::Person2:
    case Tag::Gender:
        return m_environment.wordSubstitutions->apply(
            substitutionKind(node.tag()), context.starCaptures.value(0));
    case Tag::Date:
        return QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat);
    case Tag::Size:
        return QString::number(m_environment.graph.categoryCount());
    case Tag::Id:
        return m_environment.userId;
    case Tag::Version:
        return programVersion();
    case Tag::Input:
        return entryAt(m_memory.inputHistory, attribute(node, IndexAttribute, firstIndex));
    case Tag::ListItem:
        return QString();
    default:
        warnUnknownTag(node.nodeName());
        return QString();
    }
}

QString Evaluation::evaluateElementWithContent(const TemplateNode &node, const QString &content)
{
    using Tag = TemplateNode::Tag;
    switch (node.tag()) {
    case Tag::Person:
    case Tag::Person2:
    case Tag::Gender:
        return m_environment.wordSubstitutions->apply(substitutionKind(node.tag()), content);
    case Tag::Template:
    case Tag::Pattern:
    case Tag::ListItem:
    case Tag::ParsedCondition:
        return content;
    default:
        warnUnknownTag(node.nodeName());
        return content;
    }
}

QString Evaluation::previousAnswerSentence(const QString &index) const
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
        || answer > m_memory.thatHistory.size())
        return QString();
    const QStringList sentences
        = m_memory.thatHistory.at(answer - 1).split(ConversationMemory::SentenceSeparator);
    if (sentence > sentences.size())
        return QString();
    // Stored as written for "thatstar"; given as patterns see it.
    QString text = sentences.at(sentences.size() - sentence);
    normalizeString(text);
    return text;
}

QString Evaluation::evaluateRandom(const TemplateNode &node, SentenceContext &context)
{
    int count = 0;
    for (const TemplateNode &child : node.children())
        count += child.isElement() && child.tag() == TemplateNode::Tag::ListItem;
    if (count == 0)
        return QString();
    // Only the chosen item is evaluated, so the others' side effects never happen.
    const int chosen = randomInt(0, count - 1);
    // Only the template's own choice is traced, not one made in a recursive request.
    CategoryTrace &trace = m_environment.lastCategoryTrace;
    if (trace.randomChoice < 0 && trace.sraiDepth == m_sraiDepth)
        trace.randomChoice = chosen;
    int index = 0;
    for (const TemplateNode &child : node.children()) {
        if (child.isElement() && child.tag() == TemplateNode::Tag::ListItem && index++ == chosen)
            return evaluate(child, context);
    }
    return QString();
}

QString Evaluation::evaluateCondition(const TemplateNode &node, SentenceContext &context)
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
        return evaluate(*item, context);
    }
    return QString();
}

bool Evaluation::variableMatches(const QString &name, const QString &value) const
{
    QStringList scratch;
    return AimlFlatMatch::match(value.toUpper(), m_memory.variables.value(name).toUpper(), scratch);
}

QList<const TemplateNode *> Evaluation::childElementsByName(
    const TemplateNode &node, const QString &name)
{
    QList<const TemplateNode *> elements;
    for (const TemplateNode &child : node.children()) {
        if (child.isElement() && child.nodeName() == name)
            elements.append(&child);
    }
    return elements;
}

void Evaluation::warnUnknownTag(const QString &name)
{
    m_environment.log.write(QLatin1String("Warning: unknown tag \""), name, QLatin1String("\"\n"));
}

} // namespace Aiml
} // namespace Qiv
