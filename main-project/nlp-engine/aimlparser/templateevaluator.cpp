// Template evaluation: turns a template's tree into text.

#include "nlp-engine/aimlparser/evaluation.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/aimldates.h"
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
using AimlConstants::VarAttribute;
const QLatin1String ValueAttribute("value");
const QLatin1String IndexAttribute("index");

/// Entry `index` (counted from 1, read as an unsigned decimal) of `list`; empty when
/// the index is not a number or out of range.
QString entryAt(const QStringList &list, const QString &index)
{
    // With three entries, "3" gives list.at(2), while "0", "4" and "x" give an empty string.
    bool ok = false;
    const uint n = index.toUInt(&ok);
    if (!ok || n < 1 || n > uint(list.size()))
        return QString();
    return list.at(int(n - 1));
}

const QLatin1String DefaultAttribute("default");
const QLatin1String FormatAttribute("format");
const QLatin1String JformatAttribute("jformat");
/// What "first" and "rest" give when there is no such word.
const QLatin1String NoWord("NIL");
/// A condition whose chosen item says "loop" is evaluated again at most this many times.
constexpr int MaxConditionLoops = 100;

/// Whether `node` holds anything but attributes written as child elements.
bool hasContent(const TemplateNode &node)
{
    for (const TemplateNode &child : node.children()) {
        if (!child.isAttributeElement())
            return true;
    }
    return false;
}

/// Whether `node` has a direct child of the tag `tag`.
bool hasChildTagged(const TemplateNode &node, TemplateNode::Tag tag)
{
    for (const TemplateNode &child : node.children()) {
        if (child.isElement() && child.tag() == tag)
            return true;
    }
    return false;
}

/// The letters of `text` apart, one word each: "Hi you" gives "H i y o u".
QString exploded(const QString &text)
{
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace())
            continue;
        if (!result.isEmpty())
            result += QLatin1Char(' ');
        result += text.at(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            result += text.at(++i);
    }
    return result;
}

QString firstWord(const QString &text)
{
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString(NoWord) : words.first();
}

QString restWords(const QString &text)
{
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.size() < 2 ? QString(NoWord) : QStringList(words.mid(1)).join(QLatin1Char(' '));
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
        // Only white space starts a new word, so "o'neil" becomes "O'neil", and a word behind an
        // opening bracket stays in lower case.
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
        // The flag stays set until a letter comes, passing over spaces and digits: "hi. 2 cats"
        // becomes "Hi. 2 Cats".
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
    case Tag::Interval:
        return evaluateInterval(node, context);
    default:
        break;
    }

    const QString content = evaluateChildren(node, context);
    switch (node.tag()) {
    case Tag::Set:
        variableOf(node, context) = ConversationMemory::bounded(content.trimmed());
        return content;
    case Tag::Oob:
        return QString();
    case Tag::Sraix:
        // There is no other bot to ask: the answer is the one given for its failure.
        return attributeOf(node, DefaultAttribute, context);
    case Tag::Explode:
        return exploded(content);
    case Tag::First:
        return firstWord(content);
    case Tag::Rest:
        return restWords(content);
    case Tag::Normalize: {
        QString normalized = m_environment.inputSubstitutions.apply(content);
        normalizeString(normalized);
        return normalized.simplified();
    }
    case Tag::Denormalize:
        return content;
    case Tag::Map:
        return m_environment.maps.value(attributeOf(node, NameAttribute, context), content);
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
    if (!hasContent(node))
        return evaluateEmptyElement(node, context);
    return evaluateElementWithContent(node, content);
}

QString Evaluation::evaluateChildren(const TemplateNode &node, SentenceContext &context)
{
    QString content;
    for (const TemplateNode &child : node.children()) {
        if (!child.isAttributeElement())
            content += evaluate(child, context);
    }
    return content;
}

QString Evaluation::attributeOf(const TemplateNode &node, const QString &name,
    SentenceContext &context, const QString &fallback)
{
    if (node.hasAttribute(name))
        return node.attribute(name);
    for (const TemplateNode &child : node.children()) {
        if (child.isAttributeElement() && child.nodeName() == name)
            return evaluateChildren(child, context).trimmed();
    }
    return fallback;
}

bool Evaluation::hasAttributeOf(const TemplateNode &node, const QString &name)
{
    if (node.hasAttribute(name))
        return true;
    return std::any_of(
        node.children().begin(), node.children().end(), [&name](const TemplateNode &child) {
            return child.isAttributeElement() && child.nodeName() == name;
        });
}

QMap<QString, QString> &Evaluation::localVariables()
{
    // Outside any category (a pattern evaluated at load), in a scratch map of its own.
    static thread_local QMap<QString, QString> outside;
    QVector<Environment::ActiveCategory> &active = m_environment.activeCategories;
    if (active.isEmpty()) {
        outside.clear();
        return outside;
    }
    return active.last().locals;
}

/// The variable a "get", "set" or "condition" names: local to the category with "var",
/// else the user's with "name".
QString &Evaluation::variableOf(const TemplateNode &node, SentenceContext &context)
{
    if (hasAttributeOf(node, VarAttribute))
        return localVariables()[attributeOf(node, VarAttribute, context)];
    return m_memory.variables[attributeOf(node, NameAttribute, context)];
}

QString Evaluation::valueOfVariable(const TemplateNode &node, SentenceContext &context)
{
    // Reading creates nothing.
    if (hasAttributeOf(node, VarAttribute))
        return localVariables().value(attributeOf(node, VarAttribute, context));
    return m_memory.variables.value(attributeOf(node, NameAttribute, context));
}

QString Evaluation::evaluateEmptyElement(const TemplateNode &node, SentenceContext &context)
{
    using Tag = TemplateNode::Tag;
    const QString firstIndex = QStringLiteral("1");
    switch (node.tag()) {
    case Tag::Star:
        return entryAt(
            context.starCaptures, attributeOf(node, IndexAttribute, context, firstIndex));
    case Tag::ThatStar:
        return entryAt(context.thatIsImplicit ? wholeCapture(context.that) : context.thatCaptures,
            attributeOf(node, IndexAttribute, context, firstIndex));
    case Tag::TopicStar:
        return entryAt(
            context.topicIsImplicit ? wholeCapture(context.topic) : context.topicCaptures,
            attributeOf(node, IndexAttribute, context, firstIndex));
    case Tag::That:
        return previousAnswerSentence(
            attributeOf(node, IndexAttribute, context, QStringLiteral("1,1")));
    case Tag::Sr:
        return answerRequest(context.starCaptures.value(0), true);
    case Tag::Br:
        return QStringLiteral("\n");
    case Tag::Get:
        return valueOfVariable(node, context);
    case Tag::Bot:
        return m_environment.botVariables.value(attributeOf(node, NameAttribute, context));
    case Tag::Person:
    case Tag::Person2:
    case Tag::Gender:
        return m_environment.wordSubstitutions->apply(
            substitutionKind(node.tag()), context.starCaptures.value(0));
    case Tag::Date:
        return evaluateDate(node, context);
    case Tag::Size:
        return QString::number(m_environment.graph.categoryCount());
    case Tag::Vocabulary:
        return QString::number(m_environment.graph.vocabularySize());
    case Tag::Id:
        return m_environment.userId;
    case Tag::Version:
    case Tag::Program:
        return programVersion();
    case Tag::Input:
    case Tag::Request:
        return entryAt(
            m_memory.inputHistory, attributeOf(node, IndexAttribute, context, firstIndex));
    case Tag::Response:
        return previousResponse(attributeOf(node, IndexAttribute, context, firstIndex));
    case Tag::ListItem:
    case Tag::Loop:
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

QString Evaluation::evaluateDate(const TemplateNode &node, SentenceContext &context)
{
    // AIML 2.0 writes the format as "jformat", in the same form here.
    QString format = attributeOf(node, FormatAttribute, context);
    if (format.isEmpty())
        format = node.attribute(JformatAttribute);
    if (format.isEmpty())
        return QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat);
    return AimlDates::now(format);
}

QString Evaluation::evaluateInterval(const TemplateNode &node, SentenceContext &context)
{
    // Its parts are child elements in AIML 2.0, which an attribute may stand for.
    const auto part = [this, &node, &context](const QString &name) {
        if (node.hasAttribute(name))
            return node.attribute(name);
        const QList<const TemplateNode *> elements = childElementsByName(node, name);
        return elements.isEmpty() ? QString()
                                  : evaluateChildren(*elements.first(), context).trimmed();
    };
    QString format = part(JformatAttribute);
    if (format.isEmpty())
        format = part(FormatAttribute);
    return AimlDates::interval(format, part(QStringLiteral("style")), part(QStringLiteral("from")),
        part(QStringLiteral("to")));
}

QString Evaluation::previousResponse(const QString &index) const
{
    const QString answer = entryAt(m_memory.thatHistory, index);
    QStringList sentences;
    for (const QString &sentence : answer.split(ConversationMemory::SentenceSeparator)) {
        if (!sentence.trimmed().isEmpty())
            sentences.append(sentence.trimmed());
    }
    return sentences.join(QLatin1Char(' '));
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
    const bool named = hasAttributeOf(node, NameAttribute) || hasAttributeOf(node, VarAttribute);
    if (named && hasAttributeOf(node, ValueAttribute)) {
        // Block form: the whole content, text included, when the variable matches.
        if (!variableMatches(
                valueOfVariable(node, context), attributeOf(node, ValueAttribute, context)))
            return QString();
        return evaluateChildren(node, context);
    }

    // List forms: the first "li" that is a default or whose value matches wins. The
    // single-variable form names the variable on the condition, the other on each item.
    // An item that says "loop" has the condition evaluated again.
    QString result;
    for (int round = 0; round < MaxConditionLoops; ++round) {
        bool loops = false;
        for (const TemplateNode *item : childElementsByName(node, ListItemTag)) {
            if (hasAttributeOf(*item, ValueAttribute)
                && !variableMatches(valueOfVariable(named ? node : *item, context),
                    attributeOf(*item, ValueAttribute, context)))
                continue;
            result += evaluate(*item, context);
            loops = hasChildTagged(*item, TemplateNode::Tag::Loop);
            break;
        }
        if (!loops)
            return result;
    }
    m_environment.log.write(TraceWriter::Indent {m_sraiDepth},
        QLatin1String("::A condition looped ") + QString::number(MaxConditionLoops)
            + QLatin1String(" times and stopped\n"));
    return result;
}

bool Evaluation::variableMatches(const QString &variable, const QString &value) const
{
    QStringList scratch;
    return AimlFlatMatch::match(value.toUpper(), variable.toUpper(), scratch);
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
