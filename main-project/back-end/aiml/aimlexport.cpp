/*
 * Turns a tree of rules into one AIML 1.0.1 document, as text or as a file. Writer walks the tree
 * depth first and collects the categories in order; evasive answers are held back and become a
 * catch-all category at the end. Ordinary rules go through RuleSyntax, and those it refuses are
 * left out and reported to the caller. The file is replaced only when the whole document has been
 * written.
 */
#include "back-end/aiml/aimlexport.h"

#include "back-end/rule/rule.h"
#include "nlp-engine/aimlengine/aimlmarkup.h"
#include "nlp-engine/aimlengine/rulesyntax.h"
#include "nlp-engine/aimlparser/aimlsource.h"

#include <QDomDocument>
#include <QSaveFile>

namespace Qiv {
namespace BE {

// These labels start the comment placed before a pattern and tell a rule's first input from its
// other ones, keeping the text as the user wrote it.
const char *const AimlExport::RuleComment = "Rule: ";
const char *const AimlExport::VariantComment = "Variant: ";

namespace {

// The declared encoding has to match the toUtf8() in write().
const QString Header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<aiml version=\"1.0.1\">\n");
const QString Footer = QStringLiteral("</aiml>\n");

bool isWellFormed(const QString &markup)
{
    // The extra root element lets the check accept plain text or several elements side by side,
    // which XML does not allow at the top level.
    const QString document = QLatin1String("<t>") + markup + QLatin1String("</t>");
    // Measured first, as the engine does before teaching: the parser would exhaust the
    // stack on deep nesting.
    QDomDocument parsed;
    return !Aiml::AimlSource::checkDocument(document).isError() && parsed.setContent(document);
}

QStringList escaped(const QStringList &texts)
{
    QStringList result;
    for (const QString &text : texts)
        result.append(text.toHtmlEscaped());
    return result;
}

/// A comment may not hold "--" nor end in "-"; such an input is then read back in its
/// standard form only.
QString commentFor(const char *label, const QString &input)
{
    if (input.contains(QLatin1String("--")) || input.endsWith(QLatin1Char('-')))
        return QString();
    return QLatin1String("<!-- ") + QLatin1String(label) + input + QLatin1String(" -->");
}

// No output gives an empty template, one stands directly in it, and "a" and "b" become two <li>
// items in a <random>. The outputs are inserted as they are, so text that is not markup must be
// escaped first.
QString templateOf(const QStringList &outputs)
{
    if (outputs.isEmpty())
        return QStringLiteral("<template/>");
    if (outputs.size() == 1)
        return QLatin1String("<template>") + outputs.first() + QLatin1String("</template>");
    QString text = QStringLiteral("<template><random>");
    for (const QString &output : outputs)
        text += QLatin1String("<li>") + output + QLatin1String("</li>");
    return text + QLatin1String("</random></template>");
}

class Writer
{
public:
    explicit Writer(QStringList *skipped) : m_skipped(skipped) { }

    void writeRulesOf(const Rule *parent)
    {
        // Only containers are descended into; children of other kinds of rule are not visited.
        for (const Rule *child : parent->children()) {
            switch (child->type()) {
            case Rule::OrdinaryRule:
                writeRule(*child);
                break;
            case Rule::AimlCategoryRule:
                // The category is already AIML, held as the rule's first output, so it is copied
                // without conversion.
                m_text += child->output().value(0) + QLatin1Char('\n');
                break;
            case Rule::EvasivesRule:
                // Replaces earlier evasives: if the tree holds several such rules, the last one
                // visited supplies the answers.
                m_evasives = child->output();
                break;
            case Rule::ContainerRule:
                writeRulesOf(child);
                break;
            }
        }
    }

    QString document() const
    {
        // Assembled from the collected parts without changing them. The "*" pattern matches any
        // input, and AIML tries it after more specific patterns, so the evasives answer what
        // nothing else does.
        QString text = Header + m_text;
        if (!m_evasives.isEmpty())
            text += QLatin1String("<category><pattern>*</pattern>")
                + templateOf(escaped(m_evasives)) + QLatin1String("</category>\n");
        return text + Footer;
    }

private:
    // Writes one category per input, all with the same template. A rule without inputs writes
    // nothing.
    void writeRule(const Rule &rule)
    {
        Nlp::Rule converted;
        try {
            converted = m_syntax.convertRule(Nlp::Rule(0, rule.input(), rule.output()));
        } catch (const std::exception &) {
            // The whole rule is dropped, all its variants included, and is reported by its first
            // input; the export goes on with the next rule.
            if (m_skipped)
                m_skipped->append(rule.input().value(0));
            return;
        }
        // The template is checked as a whole, so a single malformed output makes all outputs of
        // the rule be escaped, and markup in the others is then answered literally too.
        QString templateText = templateOf(converted.output());
        // Taught the same way: texts that are not markup answer as written.
        if (!isWellFormed(templateText))
            templateText = templateOf(
                m_syntax.convertRule(Nlp::Rule(0, rule.input(), escaped(rule.output()))).output());
        // Relies on the converted rule keeping its inputs in the same number and order. Three
        // inputs give one category labelled as the rule and two as variants.
        for (int j = 0; j < rule.input().size(); ++j) {
            const QString pattern = Nlp::AimlMarkup::standardPattern(converted.input().at(j));
            m_text += QLatin1String("<category>");
            m_text += commentFor(j == 0 ? AimlExport::RuleComment : AimlExport::VariantComment,
                rule.input().at(j));
            m_text += QLatin1String("<pattern>") + pattern.toHtmlEscaped()
                + QLatin1String("</pattern>");
            m_text += templateText + QLatin1String("</category>\n");
        }
    }

    // Belongs to the caller and may be null, when skipped rules go unreported. Names are appended;
    // the list is not cleared first.
    QStringList *m_skipped;
    Nlp::RuleSyntax m_syntax;
    QString m_text;
    QStringList m_evasives;
};

} // namespace

QString AimlExport::document(const Rule *root, QStringList *skipped)
{
    Writer writer(skipped);
    // Without a root the result is still a complete document, just with no categories.
    if (root)
        writer.writeRulesOf(root);
    return writer.document();
}

bool AimlExport::write(const Rule *root, const QString &fileName, QStringList *skipped)
{
    // QSaveFile writes to a temporary file and renames it in commit(), so an existing export
    // survives a failure at any step before that.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = document(root, skipped).toUtf8();
    // Covers both an error, reported as -1, and a short write.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // The last data may fail to reach the disk only here, so this result decides whether the
    // export succeeded.
    return file.commit();
}

} // namespace BE
} // namespace Qiv
