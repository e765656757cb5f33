#include "nlp-engine/aimlengine/simpleaimlengine.h"

#include <QObject>

#include <algorithm>

namespace Qiv {
namespace Nlp {

namespace {

// The keywords "if" and "else" are replaced by their translations before compiling.
constexpr QLatin1String VariablePatternText("\\[([A-Za-z_]+)\\]");
constexpr QLatin1String IfElsePatternText(
    "\\{\\s*if\\s*\\[([A-Za-z_]+)\\]\\s*=\\s*([^}]+)\\}([^{]+)"
    "\\{\\s*else\\s*\\}(.+)");
constexpr QLatin1String IfPatternText("\\{\\s*if\\s*\\[([A-Za-z_]+)\\]\\s*=\\s*([^}]+)\\}([^{]+)");

constexpr QLatin1String IfElseTemplate(
    "<condition><li name=\"%1\" value=\"%2\">%3</li><li>%4</li></condition>");
constexpr QLatin1String IfTemplate("<condition><li name=\"%1\" value=\"%2\">%3</li></condition>");

constexpr QLatin1String WildcardInPattern(" * ");
constexpr QLatin1String CapturedValue("<star/>");

QString storeCapturedValue(const QString &variableName)
{
    return QStringLiteral("<think><set name=\"%1\"><star/></set></think>").arg(variableName);
}

QString variableValue(const QString &variableName)
{
    return QStringLiteral("<get name=\"%1\" />").arg(variableName);
}

QRegExp caseInsensitivePattern(const QString &text)
{
    QRegExp pattern(text);
    pattern.setCaseSensitivity(Qt::CaseInsensitive);
    return pattern;
}

} // namespace

SimpleAimlEngine::InvalidSyntaxException::InvalidSyntaxException(const QString &message)
    : m_message(message.toUtf8())
{ }

const char *SimpleAimlEngine::InvalidSyntaxException::what() const noexcept
{
    return m_message.constData();
}

QString SimpleAimlEngine::InvalidSyntaxException::message() const
{
    return QString::fromUtf8(m_message);
}

SimpleAimlEngine::SimpleAimlEngine()
{
    buildPatterns();
}

SimpleAimlEngine::SimpleAimlEngine(Sanitizer *sanitizer) : AimlEngine(sanitizer)
{
    buildPatterns();
}

const RuleList &SimpleAimlEngine::rules() const
{
    return m_rules;
}

RuleList &SimpleAimlEngine::rules()
{
    return m_rules;
}

void SimpleAimlEngine::setRules(const RuleList &rules)
{
    m_rules = rules;
    RuleList converted;
    converted.reserve(m_rules.size());
    for (const Rule &rule : qAsConst(m_rules)) {
        try {
            converted.append(convertRule(rule));
        } catch (const std::exception &) {
            // A rule that cannot be converted is not taught; the others still are.
        }
    }
    AimlEngine::setRules(converted);
}

Rule SimpleAimlEngine::convertRule(const Rule &rule) const
{
    QString variableName;
    QStringList input;
    input.reserve(rule.input().size());
    for (const QString &text : rule.input())
        input.append(convertInput(text, variableName));
    QStringList output;
    output.reserve(rule.output().size());
    for (const QString &text : rule.output())
        output.append(convertOutput(text, variableName));
    return Rule(rule.id(), input, output);
}

QStringList SimpleAimlEngine::plainTextOutput(const Rule &rule) const
{
    const auto source = std::find_if(
        m_rules.cbegin(), m_rules.cend(), [&rule](const Rule &r) { return r.id() == rule.id(); });
    if (source == m_rules.cend())
        return AimlEngine::plainTextOutput(rule);
    // Escaping leaves brackets and braces alone, so the escaped rule converts as before and
    // only the user's own texts lose their markup.
    try {
        return convertRule(
            Rule(source->id(), source->input(), escapedAsPlainText(source->output())))
            .output();
    } catch (const std::exception &) {
        return AimlEngine::plainTextOutput(rule);
    }
}

void SimpleAimlEngine::buildPatterns()
{
    const QString ifKeyword = QObject::tr("if");
    const QString elseKeyword = QObject::tr("else");
    QString ifElseText = QString(IfElsePatternText);
    ifElseText.replace(QLatin1String("if"), ifKeyword);
    ifElseText.replace(QLatin1String("else"), elseKeyword);
    QString ifText = QString(IfPatternText);
    ifText.replace(QLatin1String("if"), ifKeyword);

    m_variablePattern = caseInsensitivePattern(VariablePatternText);
    m_ifElsePattern = caseInsensitivePattern(ifElseText);
    m_ifPattern = caseInsensitivePattern(ifText);
}

QString SimpleAimlEngine::convertInput(const QString &input, QString &variableName) const
{
    const int first = m_variablePattern.indexIn(input);
    if (first < 0)
        return input;
    if (m_variablePattern.lastIndexIn(input) != first)
        throw InvalidSyntaxException(
            QObject::tr("A rule input cannot contain two or more variables"));
    const QString name = m_variablePattern.cap(1);
    if (!variableName.isNull() && variableName != name)
        throw InvalidSyntaxException(
            QObject::tr("Rules cannot contain two or more different variable names"));
    variableName = name;
    QString converted = input;
    return converted.replace(first, m_variablePattern.matchedLength(), WildcardInPattern);
}

QString SimpleAimlEngine::convertOutput(const QString &output, const QString &variableName) const
{
    QString text = withVariableReferences(output, conditionOf(output), variableName);
    if (!variableName.isNull())
        text.prepend(storeCapturedValue(variableName));
    return text;
}

QString SimpleAimlEngine::conditionOf(const QString &output) const
{
    // The construct replaces the whole output: text before it and, in the one-branch form,
    // everything from the next "{" on is dropped. One arg() call fills every marker, so a
    // "%" in the user's text is never taken for a marker.
    if (m_ifElsePattern.indexIn(output) >= 0)
        return QString(IfElseTemplate)
            .arg(m_ifElsePattern.cap(1), m_ifElsePattern.cap(2).trimmed(),
                m_ifElsePattern.cap(3).trimmed(), m_ifElsePattern.cap(4).trimmed());
    if (m_ifPattern.indexIn(output) >= 0)
        return QString(IfTemplate)
            .arg(m_ifPattern.cap(1), m_ifPattern.cap(2).trimmed(), m_ifPattern.cap(3).trimmed());
    return output;
}

QString SimpleAimlEngine::withVariableReferences(
    const QString &output, QString text, const QString &variableName) const
{
    // References are found in the output as written, but replaced in the text built so far.
    for (int position = m_variablePattern.indexIn(output); position >= 0;
         position = m_variablePattern.indexIn(output, position + 1)) {
        const QString name = m_variablePattern.cap(1);
        const QString reference = QLatin1Char('[') + name + QLatin1Char(']');
        text.replace(reference, name == variableName ? CapturedValue : variableValue(name),
            Qt::CaseInsensitive);
    }
    return text;
}

} // namespace Nlp
} // namespace Qiv
