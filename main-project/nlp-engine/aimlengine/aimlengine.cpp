#include "nlp-engine/aimlengine/aimlengine.h"

#include "nlp-engine/aimlengine/aimlmarkup.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/aimlparser.h"
#include "nlp-engine/nullsanitizer.h"

#include <QDomDocument>
#include <QList>
#include <QSet>

#include <algorithm>

namespace Qiv {
namespace Nlp {

namespace {

constexpr int InputIndexBits = 12;
constexpr qint32 InputIndexMask = (1 << InputIndexBits) - 1;
constexpr QLatin1String DocumentHeader("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");

} // namespace

const char *const AimlEngine::LogFileName = "aiml_parser.log";

AimlEngine::AimlEngine() : AimlEngine(new NullSanitizer)
{ }

AimlEngine::AimlEngine(Sanitizer *sanitizer)
    : m_logFile(QString::fromLatin1(LogFileName))
    , m_parser(nullptr)
    , m_sanitizer(sanitizer)
    , m_hasLastMatch(false)
{
    Q_ASSERT(m_sanitizer);
    // Truncates an earlier trace; a log that cannot be opened only loses the trace.
    m_logFile.open(QIODevice::WriteOnly);
    m_parser = new AIMLParser(&m_logFile);
}

AimlEngine::~AimlEngine()
{
    delete m_sanitizer;
    delete m_parser;
}

const RuleList &AimlEngine::rules() const
{
    return m_rules;
}

RuleList &AimlEngine::rules()
{
    return m_rules;
}

void AimlEngine::setRules(const RuleList &rules)
{
    m_rules = rules;
    m_hasLastMatch = false;
    replaceInterpreter();
    // Read as an AIML file is read: a blank between two elements of an output or of an
    // AIML category is part of the answer.
    QDomDocument document;
    if (!AimlMarkup::parseKeepingWhitespace(aimlDocument(m_rules, *m_sanitizer), document))
        AimlMarkup::parseKeepingWhitespace(documentWithIllFormedRulesAsPlainText(m_rules), document);
    m_parser->loadAimlDocument(document);
}

QString AimlEngine::getResponse(const QString &input, MatchList &matches)
{
    return firstOfAllResponses(input, matches);
}

QStringList AimlEngine::getAllResponses(const QString &input, MatchList &matches)
{
    QList<int> categoryIds;
    m_hasLastMatch = false;
    const QString sanitized = m_sanitizer->sanitize(input);
    const QString answer = m_parser->getResponse(sanitized, categoryIds, false);
    if (answer != AimlConstants::InternalError && !categoryIds.isEmpty()) {
        m_lastMatch = decodeCategoryId(categoryIds.last());
        m_hasLastMatch = true;
        matches.append(m_lastMatch);
        return QStringList(answer);
    }
    if (m_knowledgeSet) {
        const QString knowledgeAnswer = m_knowledgeSet->answer(sanitized);
        if (!knowledgeAnswer.isNull()) {
            matches.append(qMakePair(KnowledgeSetRuleId, 0));
            return QStringList(knowledgeAnswer);
        }
    }
    return QStringList();
}

void AimlEngine::setBotProperties(const QMap<QString, QString> &properties)
{
    m_botProperties = properties;
    m_parser->setBotVariables(properties);
}

void AimlEngine::setKnowledgeSet(std::shared_ptr<KnowledgeSet> knowledgeSet)
{
    m_knowledgeSet = std::move(knowledgeSet);
}

ResponseTrace AimlEngine::lastResponseTrace() const
{
    ResponseTrace trace;
    QPair<RuleId, int> match;
    if (!lastMatch(match))
        return trace;
    const AIMLParser::CategoryTrace &category = m_parser->lastCategoryTrace();
    trace.captures = category.starCaptures;
    const auto rule = std::find_if(m_rules.cbegin(), m_rules.cend(),
        [&match](const Rule &r) { return r.id() == match.first; });
    if (rule != m_rules.cend() && !rule->output().isEmpty())
        trace.outputIndex = rule->output().size() == 1 ? 0 : category.randomChoice;
    return trace;
}

QList<RuleId> AimlEngine::closestRules(const QString &input, int count) const
{
    const QStringList inputWords = AIMLParser::normalizedWords(m_sanitizer->sanitize(input));
    const QSet<QString> words(inputWords.cbegin(), inputWords.cend());
    QList<QPair<int, RuleId>> shared;
    for (const Rule &rule : m_rules) {
        QSet<QString> ruleWords;
        for (const QString &text : m_sanitizer->sanitize(rule.input())) {
            for (const QString &word : AIMLParser::normalizedWords(text)) {
                if (!AimlConstants::isWildcardWord(word))
                    ruleWords.insert(word);
            }
        }
        const int common = int(ruleWords.intersect(words).size());
        if (common > 0)
            shared.append(qMakePair(common, rule.id()));
    }
    // Stable, so that rules sharing as many words keep the order of the list.
    std::stable_sort(shared.begin(), shared.end(),
        [](const QPair<int, RuleId> &a, const QPair<int, RuleId> &b) { return a.first > b.first; });
    QList<RuleId> closest;
    for (int i = 0; i < shared.size() && i < count; ++i)
        closest.append(shared.at(i).second);
    return closest;
}

QString AimlEngine::aimlDocument(const RuleList &rules, const Sanitizer &sanitizer)
{
    QString document = DocumentHeader + QLatin1String("<aiml>");
    for (const Rule &rule : rules) {
        if (rule.isAimlCategory())
            document += aimlCategoryOf(rule);
        else
            appendCategories(document, rule.id(), sanitizer.sanitize(rule.input()), rule.output());
    }
    document += QLatin1String("</aiml>");
    return document;
}

QString AimlEngine::aimlCategoryOf(const Rule &rule)
{
    return AimlMarkup::withCategoryId(rule.output().value(0), categoryId(rule.id(), 0));
}

qint32 AimlEngine::categoryId(RuleId ruleId, int inputIndex)
{
    return qint32(ruleId << InputIndexBits) | inputIndex;
}

QPair<RuleId, int> AimlEngine::decodeCategoryId(qint32 categoryId)
{
    return qMakePair(RuleId(categoryId >> InputIndexBits), int(categoryId & InputIndexMask));
}

QString AimlEngine::interpreterVariable(const QString &name) const
{
    return m_parser->variable(name);
}

bool AimlEngine::lastMatch(QPair<RuleId, int> &match) const
{
    if (m_hasLastMatch)
        match = m_lastMatch;
    return m_hasLastMatch;
}

QStringList AimlEngine::plainTextOutput(const Rule &rule) const
{
    return escapedAsPlainText(rule.output());
}

QStringList AimlEngine::escapedAsPlainText(const QStringList &texts)
{
    QStringList escaped;
    escaped.reserve(texts.size());
    for (const QString &text : texts)
        escaped.append(text.toHtmlEscaped());
    return escaped;
}

void AimlEngine::appendCategories(
    QString &document, RuleId ruleId, const QStringList &patterns, const QStringList &output)
{
    for (int j = 0; j < patterns.size(); ++j) {
        document += QLatin1String("<category><id>");
        document += QString::number(categoryId(ruleId, j));
        document += QLatin1String("</id><pattern>");
        document += patterns.at(j);
        document += QLatin1String("</pattern>");
        appendTemplate(document, output);
        document += QLatin1String("</category>");
    }
}

void AimlEngine::appendTemplate(QString &document, const QStringList &output)
{
    if (output.isEmpty())
        return;
    if (output.size() == 1) {
        document += QLatin1String("<template>");
        document += output.first();
        document += QLatin1String("</template>");
        return;
    }
    document += QLatin1String("<template><random>");
    for (const QString &text : output) {
        document += QLatin1String("<li>");
        document += text;
        document += QLatin1String("</li>");
    }
    document += QLatin1String("</random></template>");
}

bool AimlEngine::isWellFormed(const QString &categories)
{
    // Parsed the way the interpreter parses a document, so that both agree on what loads.
    QDomDocument document;
    return document.setContent(
        QLatin1String("<aiml>") + categories + QLatin1String("</aiml>"), true);
}

void AimlEngine::replaceInterpreter()
{
    delete m_parser;
    m_parser = new AIMLParser(&m_logFile);
    m_parser->setBotVariables(m_botProperties);
}

QString AimlEngine::documentWithIllFormedRulesAsPlainText(const RuleList &rules)
{
    QString document = DocumentHeader + QLatin1String("<aiml>");
    for (const Rule &rule : rules) {
        if (rule.isAimlCategory()) {
            document += wellFormedAimlCategoryOf(rule);
            continue;
        }
        const QStringList patterns = m_sanitizer->sanitize(rule.input());
        QString categories;
        appendCategories(categories, rule.id(), patterns, rule.output());
        document += isWellFormed(categories) ? categories : plainTextCategoriesOf(rule, patterns);
    }
    document += QLatin1String("</aiml>");
    return document;
}

QString AimlEngine::plainTextCategoriesOf(const Rule &rule, const QStringList &patterns)
{
    // Escaped after sanitizing: the sanitizer may remove the ';' that ends an entity.
    QString categories;
    appendCategories(categories, rule.id(), escapedAsPlainText(patterns), plainTextOutput(rule));
    const QString ruleName = QString::number(rule.id());
    const QString mainInput = rule.input().value(0);
    if (isWellFormed(categories)) {
        writeLogLine(QStringLiteral("Rule %1 (\"%2\") is not well-formed markup; "
                                    "its texts are taught as plain text\n")
                         .arg(ruleName, mainInput));
        return categories;
    }
    writeLogLine(QStringLiteral("Rule %1 (\"%2\") cannot be written as AIML; it is not taught\n")
                     .arg(ruleName, mainInput));
    return QString();
}

QString AimlEngine::wellFormedAimlCategoryOf(const Rule &rule)
{
    // Only a rule file changed by hand holds a category that is not well-formed.
    const QString category = aimlCategoryOf(rule);
    if (isWellFormed(category))
        return category;
    writeLogLine(QStringLiteral("AIML category %1 (\"%2\") is not well-formed; it is not taught\n")
                     .arg(QString::number(rule.id()), rule.input().value(0)));
    return QString();
}

void AimlEngine::writeLogLine(const QString &line)
{
    m_logFile.write(line.toUtf8());
    m_logFile.flush();
}

} // namespace Nlp
} // namespace Qiv
