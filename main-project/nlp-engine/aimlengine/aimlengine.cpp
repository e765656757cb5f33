#include "nlp-engine/aimlengine/aimlengine.h"

#include "nlp-engine/aimlengine/conversationmemoryfile.h"
#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/aimlparser.h"
#include "nlp-engine/aimlparser/xmlnesting.h"
#include "nlp-engine/nullsanitizer.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QList>
#include <QSet>

#include <algorithm>

namespace Qiv {
namespace Nlp {

namespace {

constexpr QLatin1String DocumentHeader("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
// Changed memories are written at most this long after the first change.
constexpr int SaveDelayMilliseconds = 1000;
constexpr QLatin1String UnreadableFileSuffix(".bak");

/// Whether the interpreter would refuse `pattern` for having more words than an input
/// is matched with. Normalising can only drop words, so short texts are not looked at.
bool hasTooManyWords(const QString &pattern)
{
    return pattern.size() > 2 * AimlConstants::MaxInputWords
        && AIMLParser::normalizedWords(pattern).size() > AimlConstants::MaxInputWords;
}

/// Whether `categories`, inside the document's root, nest deeper than the interpreter
/// parses.
bool nestsTooDeeply(const QString &categories)
{
    return XmlNesting::depth(categories) + 1 > AimlConstants::MaxDocumentDepth;
}

/// How a refused rule is named in the trace log: its id and its first words.
QString ruleName(const Rule &rule)
{
    constexpr int QuotedWords = 8;
    const QStringList words
        = rule.input().value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, QuotedWords);
    return QStringLiteral("Rule %1 (\"%2\")")
        .arg(QString::number(rule.id()), words.join(QLatin1Char(' ')));
}

/// The rule and input index of each generated category, in document order.
QVector<QPair<RuleId, int>> categoryOwners(const RuleList &rules)
{
    QVector<QPair<RuleId, int>> owners;
    for (const Rule &rule : rules) {
        for (int j = 0; j < rule.input().size(); ++j)
            owners.append(qMakePair(rule.id(), j));
    }
    return owners;
}

} // namespace

const char *const AimlEngine::LogFileName = "aiml_parser.log";
const char *const AimlEngine::MemoryFileName = "conversation_memory.dat";

AimlEngine::AimlEngine() : AimlEngine(new NullSanitizer)
{ }

AimlEngine::AimlEngine(Sanitizer *sanitizer)
    : m_logFile(QString::fromLatin1(LogFileName))
    , m_parser(nullptr)
    , m_sanitizer(sanitizer)
    , m_conversationsChanged(false)
    , m_hasLastMatch(false)
{
    Q_ASSERT(m_sanitizer);
    // Truncates an earlier trace; a log that cannot be opened only loses the trace.
    m_logFile.open(QIODevice::WriteOnly);
    m_parser = new AIMLParser(&m_logFile);
    readConversations();
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(SaveDelayMilliseconds);
    QObject::connect(&m_saveTimer, &QTimer::timeout, [this] { saveConversations(); });
}

AimlEngine::~AimlEngine()
{
    if (m_conversationsChanged)
        saveConversations();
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
    m_categoryOwners = categoryOwners(m_rules);
    logInputsWithTooManyWords(m_rules);
    m_hasLastMatch = false;
    replaceInterpreter();
    if (m_parser->loadAimlString(aimlDocument(m_rules, *m_sanitizer)))
        return;
    // A failed load adds nothing, so the same interpreter takes the repaired document.
    m_parser->loadAimlString(documentWithIllFormedRulesAsPlainText(m_rules));
}

QString AimlEngine::getResponse(const QString &input, MatchList &matches)
{
    return getResponseFor(input, matches, QString());
}

QString AimlEngine::getResponseFor(
    const QString &input, MatchList &matches, const QString &correspondent)
{
    m_correspondent = correspondent;
    const QString answer = firstOfAllResponses(input, matches);
    m_correspondent.clear();
    return answer;
}

void AimlEngine::forgetConversation(const QString &correspondent)
{
    m_parser->setMemory(nullptr);
    m_conversations.forget(correspondent);
    conversationsChanged();
}

bool AimlEngine::saveConversations()
{
    m_saveTimer.stop();
    m_conversationsChanged = false;
    if (ConversationMemoryFile::write(QString::fromLatin1(MemoryFileName), m_conversations))
        return true;
    writeLogLine(QStringLiteral("The conversation memories could not be written to %1\n")
                     .arg(QString::fromLatin1(MemoryFileName)));
    return false;
}

QStringList AimlEngine::getAllResponses(const QString &input, MatchList &matches)
{
    QList<int> categoryIds;
    m_hasLastMatch = false;
    m_parser->setMemory(&m_conversations.memoryOf(m_correspondent));
    const QString answer = m_parser->getResponse(m_sanitizer->sanitize(input), categoryIds, false);
    conversationsChanged();
    if (answer == AimlConstants::InternalError || categoryIds.isEmpty())
        return QStringList();
    const int id = categoryIds.last();
    if (id < 0 || id >= m_categoryOwners.size())
        return QStringList();
    m_lastMatch = m_categoryOwners.at(id);
    m_hasLastMatch = true;
    matches.append(m_lastMatch);
    return QStringList(answer);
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
    int firstId = 0;
    for (const Rule &rule : rules) {
        appendCategories(
            document, firstId, escapedAsPlainText(sanitizer.sanitize(rule.input())), rule.output());
        firstId += rule.input().size();
    }
    document += QLatin1String("</aiml>");
    return document;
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
    QString &document, int firstId, const QStringList &patterns, const QStringList &output)
{
    for (int j = 0; j < patterns.size(); ++j) {
        if (hasTooManyWords(patterns.at(j)))
            continue;
        document += QLatin1String("<category><id>");
        document += QString::number(firstId + j);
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
}

QString AimlEngine::documentWithIllFormedRulesAsPlainText(const RuleList &rules)
{
    QString document = DocumentHeader + QLatin1String("<aiml>");
    int firstId = 0;
    for (const Rule &rule : rules) {
        // Inputs are plain text already: only an output can be ill-formed.
        const QStringList patterns = escapedAsPlainText(m_sanitizer->sanitize(rule.input()));
        QString categories;
        appendCategories(categories, firstId, patterns, rule.output());
        firstId += patterns.size();
        if (nestsTooDeeply(categories)) {
            writeLogLine(
                QStringLiteral("%1 nests its markup deeper than %2 elements; it is not "
                               "taught\n")
                    .arg(ruleName(rule), QString::number(AimlConstants::MaxDocumentDepth)));
            continue;
        }
        document += isWellFormed(categories)
            ? categories
            : plainTextCategoriesOf(rule, firstId - patterns.size(), patterns);
    }
    document += QLatin1String("</aiml>");
    return document;
}

QString AimlEngine::plainTextCategoriesOf(
    const Rule &rule, int firstId, const QStringList &patterns)
{
    QString categories;
    appendCategories(categories, firstId, patterns, plainTextOutput(rule));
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

void AimlEngine::logInputsWithTooManyWords(const RuleList &rules)
{
    for (const Rule &rule : rules) {
        const QStringList patterns = m_sanitizer->sanitize(rule.input());
        for (int j = 0; j < patterns.size(); ++j) {
            if (!hasTooManyWords(patterns.at(j)))
                continue;
            writeLogLine(QStringLiteral("%1: input %2 has more than %3 words, which no message "
                                        "could match; it is not taught\n")
                             .arg(ruleName(rule), QString::number(j),
                                 QString::number(AimlConstants::MaxInputWords)));
        }
    }
}

void AimlEngine::readConversations()
{
    const QString fileName = QString::fromLatin1(MemoryFileName);
    if (ConversationMemoryFile::read(fileName, m_conversations)
        != ConversationMemoryFile::ReadResult::Unreadable)
        return;
    // Kept aside, so that writing the memories afresh loses nothing of it.
    const QString keptName = fileName + UnreadableFileSuffix;
    QFile::remove(keptName);
    QFile::rename(fileName, keptName);
    writeLogLine(QStringLiteral("%1 could not be read; it is kept as %2 and the conversations "
                                "start empty\n")
                     .arg(fileName, keptName));
}

void AimlEngine::conversationsChanged()
{
    m_conversationsChanged = true;
    // Without an event loop the timer would never fire; the destructor writes then.
    if (QCoreApplication::instance() && !m_saveTimer.isActive())
        m_saveTimer.start();
}

void AimlEngine::writeLogLine(const QString &line)
{
    m_logFile.write(line.toUtf8());
    m_logFile.flush();
}

} // namespace Nlp
} // namespace Qiv
