#include "nlp-engine/aimlengine/rulesyntax.h"

#include <QObject>

namespace Qiv {
namespace Nlp {

namespace {

// The keywords "if" and "else" are replaced by their translations before compiling.
const char VariablePatternText[] = "\\[([A-Za-z_]+)\\]";
const char IfElsePatternText[] = "\\{\\s*if\\s*\\[([A-Za-z_]+)\\]\\s*=\\s*([^}]+)\\}([^{]+)"
                                 "\\{\\s*else\\s*\\}(.+)";
const char IfPatternText[] = "\\{\\s*if\\s*\\[([A-Za-z_]+)\\]\\s*=\\s*([^}]+)\\}([^{]+)";

const char IfElseTemplate[]
    = "<condition><li name=\"%1\" value=\"%2\">%3</li><li>%4</li></condition>";
const char IfTemplate[] = "<condition><li name=\"%1\" value=\"%2\">%3</li></condition>";

const QString WildcardInPattern = QStringLiteral(" * ");
const QString CapturedValue = QStringLiteral("<star/>");

QRegExp caseInsensitivePattern(const QString &text)
{
    QRegExp pattern(text);
    pattern.setCaseSensitivity(Qt::CaseInsensitive);
    return pattern;
}

} // namespace

RuleSyntax::InvalidSyntaxException::InvalidSyntaxException(const QString &message)
    : m_message(message.toUtf8())
{ }

const char *RuleSyntax::InvalidSyntaxException::what() const noexcept
{
    return m_message.constData();
}

QString RuleSyntax::InvalidSyntaxException::message() const
{
    return QString::fromUtf8(m_message);
}

RuleSyntax::RuleSyntax()
    : m_ifKeyword(QObject::tr("if"))
    , m_elseKeyword(QObject::tr("else"))
    , m_variablePattern(caseInsensitivePattern(QString::fromLatin1(VariablePatternText)))
{
    QString ifElseText = QString::fromLatin1(IfElsePatternText);
    ifElseText.replace(QLatin1String("if"), m_ifKeyword);
    ifElseText.replace(QLatin1String("else"), m_elseKeyword);
    QString ifText = QString::fromLatin1(IfPatternText);
    ifText.replace(QLatin1String("if"), m_ifKeyword);
    m_ifElsePattern = caseInsensitivePattern(ifElseText);
    m_ifPattern = caseInsensitivePattern(ifText);
}

QString RuleSyntax::storeCapturedValue(const QString &variableName)
{
    return QStringLiteral("<think><set name=\"%1\"><star/></set></think>").arg(variableName);
}

QString RuleSyntax::variableValue(const QString &variableName)
{
    return QStringLiteral("<get name=\"%1\" />").arg(variableName);
}

Rule RuleSyntax::convertRule(const Rule &rule) const
{
    if (rule.isAimlCategory())
        return rule;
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

QString RuleSyntax::convertInput(const QString &input, QString &variableName) const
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

QString RuleSyntax::convertOutput(const QString &output, const QString &variableName) const
{
    QString text = withVariableReferences(output, conditionOf(output), variableName);
    if (!variableName.isNull())
        text.prepend(storeCapturedValue(variableName));
    return text;
}

QString RuleSyntax::conditionOf(const QString &output) const
{
    // The construct replaces the whole output: text before it and, in the one-branch form,
    // everything from the next "{" on is dropped. One arg() call fills every marker, so a
    // "%" in the user's text is never taken for a marker.
    if (m_ifElsePattern.indexIn(output) >= 0)
        return QString::fromLatin1(IfElseTemplate)
            .arg(m_ifElsePattern.cap(1), m_ifElsePattern.cap(2).trimmed(),
                m_ifElsePattern.cap(3).trimmed(), m_ifElsePattern.cap(4).trimmed());
    if (m_ifPattern.indexIn(output) >= 0)
        return QString::fromLatin1(IfTemplate)
            .arg(m_ifPattern.cap(1), m_ifPattern.cap(2).trimmed(), m_ifPattern.cap(3).trimmed());
    return output;
}

QString RuleSyntax::withVariableReferences(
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
