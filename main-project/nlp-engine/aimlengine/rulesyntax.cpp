#include "nlp-engine/aimlengine/rulesyntax.h"

#include <QObject>

namespace Qiv {
namespace Nlp {

namespace {

const char VariablePatternText[] = "\\[([A-Za-z_]+)\\]";
// Any text in square brackets; the ones that are no variable pattern have a bad name.
const char BracketedTextPatternText[] = "\\[([^\\[\\]]*)\\]";
// %1 and %2 stand for the alternatives of the keywords "if" and "else".
const char IfElsePatternText[] = "\\{\\s*%1\\s*\\[([A-Za-z_]+)\\]\\s*=\\s*([^}]+)\\}([^{]+)"
                                 "\\{\\s*%2\\s*\\}(.+)";
const char IfPatternText[] = "\\{\\s*%1\\s*\\[([A-Za-z_]+)\\]\\s*=\\s*([^}]+)\\}([^{]+)";
// Where a condition was meant: a brace and the keyword "if" as a word of its own.
const char ConditionStartPatternText[] = "\\{\\s*%1(?![A-Za-z])";

// Both languages' keywords are accepted whatever the interface language, so a rule
// base keeps working when the language changes; the installed translation is added
// for any other language.
const char EnglishIf[] = "if";
const char EnglishElse[] = "else";
const char SpanishIf[] = "si";
const char SpanishElse[] = "de lo contrario";

const char IfElseTemplate[]
    = "<condition><li name=\"%1\" value=\"%2\">%3</li><li>%4</li></condition>";
const char IfTemplate[] = "<condition><li name=\"%1\" value=\"%2\">%3</li></condition>";

const QString WildcardInPattern = QStringLiteral(" * ");
const QString CapturedValue = QStringLiteral("<star/>");

QString storeCapturedValue(const QString &variableName)
{
    return QStringLiteral("<think><set name=\"%1\"><star/></set></think>").arg(variableName);
}

QString variableValue(const QString &variableName)
{
    return QStringLiteral("<get name=\"%1\" />").arg(variableName);
}

/// A group matching any of `keywords`, ignoring duplicates; a blank in a keyword
/// matches any run of blanks.
QString keywordAlternatives(QStringList keywords)
{
    for (QString &keyword : keywords)
        keyword = keyword.trimmed().toLower();
    keywords.removeAll(QString());
    keywords.removeDuplicates();
    QStringList alternatives;
    for (const QString &keyword : qAsConst(keywords))
        alternatives.append(
            QRegExp::escape(keyword).replace(QLatin1Char(' '), QLatin1String("\\s+")));
    return QLatin1String("(?:") + alternatives.join(QLatin1Char('|')) + QLatin1Char(')');
}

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
{
    const QString ifKeyword = keywordAlternatives(
        {QLatin1String(EnglishIf), QLatin1String(SpanishIf), QObject::tr("if")});
    const QString elseKeyword = keywordAlternatives(
        {QLatin1String(EnglishElse), QLatin1String(SpanishElse), QObject::tr("else")});

    m_variablePattern = caseInsensitivePattern(QString::fromLatin1(VariablePatternText));
    m_bracketedTextPattern = QRegExp(QString::fromLatin1(BracketedTextPatternText));
    m_ifElsePattern = caseInsensitivePattern(
        QString::fromLatin1(IfElsePatternText).arg(ifKeyword, elseKeyword));
    m_ifPattern = caseInsensitivePattern(QString::fromLatin1(IfPatternText).arg(ifKeyword));
    m_conditionStartPattern
        = caseInsensitivePattern(QString::fromLatin1(ConditionStartPatternText).arg(ifKeyword));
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
    // A rule without syntax converts to itself: its own lists are kept, which the
    // engine then shares instead of holding copies.
    return Rule(rule.id(), input == rule.input() ? rule.input() : input,
        output == rule.output() ? rule.output() : output);
}

QString RuleSyntax::convertInput(const QString &input, QString &variableName) const
{
    // Most texts have no variable; a look for the bracket costs far less than the search.
    if (!input.contains(QLatin1Char('[')))
        return input;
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
    // Most outputs hold neither a condition nor a variable; both begin with a bracket.
    QString text = output.contains(QLatin1Char('{')) ? conditionOf(output) : output;
    if (output.contains(QLatin1Char('[')))
        text = withVariableReferences(output, text, variableName);
    if (!variableName.isNull())
        text.prepend(storeCapturedValue(variableName));
    return text;
}

bool RuleSyntax::findCondition(const QString &output, Condition &condition) const
{
    // The construct replaces the whole output: text before it and, in the one-branch form,
    // everything from the next "{" on is dropped.
    if (!output.contains(QLatin1Char('{')))
        return false;
    int start = m_ifElsePattern.indexIn(output);
    const QRegExp *pattern = &m_ifElsePattern;
    if (start < 0) {
        start = m_ifPattern.indexIn(output);
        pattern = &m_ifPattern;
    }
    if (start < 0)
        return false;
    condition.variable = pattern->cap(1);
    condition.value = pattern->cap(2).trimmed();
    condition.whenEqual = pattern->cap(3).trimmed();
    condition.hasOtherwise = pattern == &m_ifElsePattern;
    condition.otherwise = condition.hasOtherwise ? pattern->cap(4).trimmed() : QString();
    condition.textBefore = output.left(start);
    condition.textAfter = output.mid(start + pattern->matchedLength());
    return true;
}

bool RuleSyntax::looksLikeCondition(const QString &output) const
{
    return output.contains(QLatin1Char('{')) && m_conditionStartPattern.indexIn(output) >= 0;
}

QStringList RuleSyntax::variableReferences(const QString &text) const
{
    QStringList names;
    if (!text.contains(QLatin1Char('[')))
        return names;
    for (int position = m_variablePattern.indexIn(text); position >= 0;
         position = m_variablePattern.indexIn(text, position + 1)) {
        if (!names.contains(m_variablePattern.cap(1)))
            names.append(m_variablePattern.cap(1));
    }
    return names;
}

QStringList RuleSyntax::invalidVariableNames(const QString &text) const
{
    QStringList names;
    if (!text.contains(QLatin1Char('[')))
        return names;
    for (int position = m_bracketedTextPattern.indexIn(text); position >= 0;
         position = m_bracketedTextPattern.indexIn(text, position + 1)) {
        const QString bracketed = m_bracketedTextPattern.cap(0);
        if (!m_variablePattern.exactMatch(bracketed))
            names.append(m_bracketedTextPattern.cap(1));
    }
    return names;
}

QString RuleSyntax::conditionOf(const QString &output) const
{
    Condition condition;
    if (!findCondition(output, condition))
        return output;
    // One arg() call fills every marker, so a "%" in the user's text is never taken for a
    // marker.
    if (condition.hasOtherwise)
        return QString::fromLatin1(IfElseTemplate)
            .arg(condition.variable, condition.value, condition.whenEqual, condition.otherwise);
    return QString::fromLatin1(IfTemplate)
        .arg(condition.variable, condition.value, condition.whenEqual);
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

bool RuleSyntax::isVariableName(const QString &name) const
{
    return m_variablePattern.exactMatch(QLatin1Char('[') + name + QLatin1Char(']'));
}

QString RuleSyntax::conditionText(const Condition &condition)
{
    QString text = QStringLiteral("{%1 [%2] = %3} %4")
                       .arg(QObject::tr("if"), condition.variable, condition.value,
                           condition.whenEqual);
    if (condition.hasOtherwise)
        text += QStringLiteral(" {%1} %2").arg(QObject::tr("else"), condition.otherwise);
    return text;
}

} // namespace Nlp
} // namespace Qiv
