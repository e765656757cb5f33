#ifndef QIV_NLP_RULESYNTAX_H
#define QIV_NLP_RULESYNTAX_H

#include "nlp-engine/nlprule.h"

#include <QByteArray>
#include <QRegExp>
#include <QString>
#include <QStringList>

#include <exception>

namespace Qiv {
namespace Nlp {

/// The simple rule syntax and its AIML form: "[name]" in an input captures the words at
/// that place into a variable, "[name]" in an output inserts a variable's value, and
/// "{if [name] = value} text {else} other" answers according to it. The keywords are
/// accepted in English and in Spanish ("si", "de lo contrario") in any letter case,
/// whatever the interface language.
class RuleSyntax
{
public:
    /// Why a rule cannot be converted; the message is translated.
    class InvalidSyntaxException : public std::exception
    {
    public:
        explicit InvalidSyntaxException(const QString &message);
        const char *what() const noexcept override;
        QString message() const;

    private:
        QByteArray m_message;
    };

    /// One conditional as written in an output.
    struct Condition
    {
        QString variable;
        QString value;
        QString whenEqual;
        bool hasOtherwise = false;
        QString otherwise;
        /// Never said: the conditional replaces the whole output.
        QString textBefore;
        /// Never said: in the one-branch form everything from the next "{" on is dropped.
        QString textAfter;
    };

    RuleSyntax();

    /// The rule with its inputs as AIML patterns and its outputs as AIML templates;
    /// same id, same number of inputs in the same order. An AIML category rule is
    /// returned as it is. Throws InvalidSyntaxException.
    Rule convertRule(const Rule &rule) const;

    /// The first conditional of `output` that the syntax understands; false when none.
    bool findCondition(const QString &output, Condition &condition) const;
    /// Whether `output` opens a conditional (a "{" and the keyword), understood or not.
    bool looksLikeCondition(const QString &output) const;
    /// The variables `text` refers to, each once, in order of first reference.
    QStringList variableReferences(const QString &text) const;
    /// The texts in square brackets in `text` that are no variable name.
    QStringList invalidVariableNames(const QString &text) const;
    /// Whether `name` may be written in square brackets as a variable.
    bool isVariableName(const QString &name) const;

    /// A conditional as written in an output, with the keywords of the interface
    /// language.
    static QString conditionText(const Condition &condition);

private:
    QString convertInput(const QString &input, QString &variableName) const;
    QString convertOutput(const QString &output, const QString &variableName) const;
    QString conditionOf(const QString &output) const;
    QString withVariableReferences(
        const QString &output, QString text, const QString &variableName) const;

    QRegExp m_variablePattern;
    QRegExp m_bracketedTextPattern;
    QRegExp m_ifElsePattern;
    QRegExp m_ifPattern;
    QRegExp m_conditionStartPattern;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_RULESYNTAX_H
