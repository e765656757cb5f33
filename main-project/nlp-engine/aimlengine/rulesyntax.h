#ifndef QIV_NLP_RULESYNTAX_H
#define QIV_NLP_RULESYNTAX_H

#include "nlp-engine/nlprule.h"

#include <QByteArray>
#include <QRegExp>
#include <QString>

#include <exception>

namespace Qiv {
namespace Nlp {

/// The simple rule syntax and its AIML form: "[name]" in an input captures the words at
/// that place into a variable, "[name]" in an output inserts a variable's value, and
/// "{if [name] = value} text {else} other" answers according to it. The keywords are
/// those of the translation installed when the object is made.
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

    RuleSyntax();

    /// The rule with its inputs as AIML patterns and its outputs as AIML templates;
    /// same id, same number of inputs in the same order. An AIML category rule is
    /// returned as it is. Throws InvalidSyntaxException.
    Rule convertRule(const Rule &rule) const;

    QString ifKeyword() const { return m_ifKeyword; }
    QString elseKeyword() const { return m_elseKeyword; }
    /// Matches one variable reference; capture 1 is the name.
    const QRegExp &variablePattern() const { return m_variablePattern; }

    /// The template markup that stores the word captured by the input's variable.
    static QString storeCapturedValue(const QString &variableName);
    /// The template markup that inserts a variable's value.
    static QString variableValue(const QString &variableName);

private:
    QString convertInput(const QString &input, QString &variableName) const;
    QString convertOutput(const QString &output, const QString &variableName) const;
    QString conditionOf(const QString &output) const;
    QString withVariableReferences(
        const QString &output, QString text, const QString &variableName) const;

    QString m_ifKeyword;
    QString m_elseKeyword;
    QRegExp m_variablePattern;
    QRegExp m_ifElsePattern;
    QRegExp m_ifPattern;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_RULESYNTAX_H
