#include "nlp-engine/aimlengine/aimlengine.h"

#include "nlp-engine/aimlengine/conversationmemoryfile.h"
#include "nlp-engine/aimlengine/aimlmarkup.h"
#include "nlp-engine/aimlengine/directcategories.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/aimlengine/teachingplan.h"
#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/aimlparser.h"
#include "nlp-engine/aimlparser/prefetch.h"
#include "nlp-engine/aimlparser/xmlnesting.h"
#include "nlp-engine/nullsanitizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QList>
#include <QSet>

#include <algorithm>

namespace Qiv {
namespace Nlp {

namespace {

constexpr int InputIndexBits = 32;
constexpr quint64 InputIndexMask = (quint64(1) << InputIndexBits) - 1;
const QLatin1String DocumentHeader("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
// The categories of the rule at position i are filed at the orders (i + 1) << OrderBits
// and up, so that rules added later between two others find orders between theirs.
constexpr int OrderBits = 32;
// The most categories one rule's document may hold to be taught on its own.
constexpr quint64 MaxCategoriesPerRule = quint64(1) << 16;
const QString EmptyPatternWarning = QStringLiteral("Warning: unknown tag \"pattern\"\n");

// Changed memories are written at most this long after the first change.
constexpr int SaveDelayMilliseconds = 1000;
const QLatin1String UnreadableFileSuffix(".bak");

/// Whether the interpreter would refuse `pattern` for having more words than an input
/// is matched with. Normalising can only drop words, so short texts are not looked at.
bool hasTooManyWords(const QString &pattern)
{
    return pattern.size() > 2 * Aiml::AimlConstants::MaxInputWords
        && AIMLParser::normalizedWords(pattern).size() > Aiml::AimlConstants::MaxInputWords;
}

/// Whether `categories`, inside the document's root, nest deeper than the interpreter
/// parses.
bool nestsTooDeeply(const QString &categories)
{
    return Aiml::XmlNesting::depth(categories) + 1 > Aiml::AimlConstants::MaxDocumentDepth;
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

} // namespace

struct AimlEngine::TaughtRule
{
    Rule given;
    Rule taught;
    bool included = false;
    // Built without the document: one category per input, whose identifiers follow
    // from the rule id alone.
    bool direct = false;
    QList<AIMLParser::Category> categories; // until added, when direct
    // The rule's categories in the interpreter; empty when taught through the whole
    // document.
    QList<Aiml::Leaf *> leaves;
    quint64 order = 0;
    int emptyPatterns = 0;
    // The given inputs with more words than a message can match, by index; the trace
    // names them at every teaching.
    QVector<int> longInputs;

    /// Asks ahead for the lists that releasing the record touches (Prefetch).
    void prefetchLists() const
    {
        Aiml::Prefetch::sharedData(given.input());
        Aiml::Prefetch::sharedData(given.output());
        Aiml::Prefetch::sharedData(taught.input());
        Aiml::Prefetch::sharedData(taught.output());
        Aiml::Prefetch::sharedData(leaves);
    }
};

const char *const AimlEngine::LogFileName = "aiml_parser.log";
const char *const AimlEngine::MemoryFileName = "conversation_memory.dat";

AimlEngine::AimlEngine() : AimlEngine(new NullSanitizer)
{ }

AimlEngine::AimlEngine(Sanitizer *sanitizer)
    : m_graphFollowsRules(false)
    , m_documentLoadsAtTeaching(0)
    , m_emptyPatterns(0)
    , m_rulesCurrent(true)
    , m_givenRulesCurrent(true)
    , m_logFile(QString::fromLatin1(LogFileName), MaxLogBytes, KeptLogFiles)
    , m_traceLog(&m_logFile)
    , m_parser(nullptr)
    , m_sanitizer(sanitizer)
    , m_hasLastMatch(false)
    , m_conversationsChanged(false)
{
    Q_ASSERT(m_sanitizer);
    // Truncates an earlier trace; a log that cannot be opened only loses the trace.
    if (m_logFile.open(QIODevice::WriteOnly))
        m_traceLog.open(QIODevice::WriteOnly);
    // Named in the warnings of writes to a log that could not be opened.
    m_traceLog.setObjectName(QString::fromLatin1(LogFileName));
    m_wordSubstitutions
        = Aiml::WordSubstitutions::fromFile(QString::fromLatin1(Aiml::WordSubstitutions::FileName));
    m_parser = new AIMLParser(&m_traceLog);
    m_parser->setWordSubstitutions(m_wordSubstitutions);
    // Where the engine was made, as the log, whatever the working directory later.
    m_memoryFileName = QDir::current().absoluteFilePath(QString::fromLatin1(MemoryFileName));
    ConversationMemoryFile::removeInterruptedWrites(m_memoryFileName);
    readConversations();
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(SaveDelayMilliseconds);
    QObject::connect(&m_saveTimer, &QTimer::timeout, [this] { writeConversationsInBackground(); });
    // The failure is told on the writer's thread; the trace log is written from this one.
    m_memoryWriter = std::make_unique<ConversationMemoryFileWriter>(m_memoryFileName, [this] {
        QMetaObject::invokeMethod(
            &m_saveTimer, [this] { logUnwrittenConversations(); }, Qt::QueuedConnection);
    });
}

AimlEngine::~AimlEngine()
{
    if (m_conversationsChanged)
        saveConversations();
    m_memoryWriter.reset();
    delete m_sanitizer;
    delete m_parser;
    releaseRules();
}

/// Releases the records in order, asking ahead for the lists of a later one: most are
/// shared with the caller's rules and went cold since teaching, and dropping each one's
/// reference count waits for its cache miss (bench_scale, "freeing an interpreter").
void AimlEngine::releaseRules()
{
    constexpr std::size_t Ahead = 8;
    for (std::size_t i = 0; i < m_taught.size(); ++i) {
        if (i + Ahead < m_taught.size())
            m_taught[i + Ahead].prefetchLists();
        m_taught[i] = TaughtRule();
    }
    m_taught.clear();
}

const RuleList &AimlEngine::rules() const
{
    return taughtRules();
}

RuleList &AimlEngine::rules()
{
    taughtRules();
    return m_rules;
}

void AimlEngine::setRules(const RuleList &rules)
{
    teach(rules);
}

void AimlEngine::teach(const RuleList &rules)
{
    m_hasLastMatch = false;
    m_rulesCurrent = false;
    m_givenRulesCurrent = false;
    // A "learn" since the last teaching added categories of its own.
    if (m_graphFollowsRules && m_parser->documentLoads() == m_documentLoadsAtTeaching
        && teachChanges(rules)) {
        finishTeaching();
        return;
    }
    teachAfresh(rules);
}

bool AimlEngine::taughtForm(const Rule &rule, Rule &taught) const
{
    taught = rule;
    return true;
}

/// Teaches every rule to a new interpreter. The rules are taught one by one, which
/// gives the categories of the whole document as long as every rule's own categories
/// are well-formed; otherwise the whole document is parsed, as its markup may span
/// rules, and repaired where that fails.
void AimlEngine::teachAfresh(const RuleList &rules)
{
    replaceInterpreter();
    m_taught.clear();
    m_taught.reserve(rules.size());
    m_graphFollowsRules = true;
    // Each rule's categories are added as soon as they are known, so that they are
    // never all held twice; the warnings of empty patterns, all alike, come at the end.
    int emptyPatterns = 0;
    for (int i = 0; i < rules.size(); ++i) {
        m_taught.push_back(prepare(rules.at(i)));
        TaughtRule &rule = m_taught.back();
        rule.order = quint64(i + 1) << OrderBits;
        if (!isWellFormedRule(rule)) {
            teachWholeDocument(rules);
            return;
        }
        addCategories(rule, false);
        emptyPatterns += rule.emptyPatterns;
    }
    logInputsWithTooManyWords();
    writeEmptyPatternWarnings(emptyPatterns);
    m_documentLoadsAtTeaching = m_parser->documentLoads();
}

/// Teaches the generated document itself, repaired where it is not well-formed.
void AimlEngine::teachWholeDocument(const RuleList &rules)
{
    replaceInterpreter();
    m_taught.clear();
    for (int i = 0; i < rules.size(); ++i) {
        m_taught.push_back(prepare(rules.at(i)));
        m_taught.back().order = quint64(i + 1) << OrderBits;
    }
    m_graphFollowsRules = false;
    m_rulesCurrent = false;
    m_givenRulesCurrent = false;
    logInputsWithTooManyWords();
    const RuleList &taught = taughtRules();
    if (!m_parser->loadAimlString(aimlDocument(taught, *m_sanitizer)))
        // A failed load adds nothing, so the same interpreter takes the repaired one.
        m_parser->loadAimlString(documentWithIllFormedRulesAsPlainText(taught));
    // AIML categories keep their blanks only when read on their own; they then answer
    // before the document's categories of the same pattern.
    for (TaughtRule &rule : m_taught) {
        if (!rule.included || !rule.taught.isAimlCategory())
            continue;
        if (isWellFormedRule(rule))
            addCategories(rule, false);
        else
            writeLogLine(QStringLiteral("AIML category %1 (\"%2\") is not well-formed; it "
                                        "is not taught\n")
                             .arg(QString::number(rule.taught.id()), rule.taught.input().value(0)));
    }
    m_documentLoadsAtTeaching = m_parser->documentLoads();
}

/// Replaces the categories of the rules that differ from the last teaching, as the plan
/// of old rules against new gives them. False, with nothing changed, when a changed
/// rule can only be taught with the others.
bool AimlEngine::teachChanges(const RuleList &rules)
{
    const TeachingPlan plan
        = TeachingPlan::make(m_taught, rules, quint64(1) << OrderBits, MaxCategoriesPerRule);
    std::vector<TaughtRule> added;
    if (!plan.possible || !prepareChanges(rules, plan, added))
        return false;
    if (plan.inPlace(int(m_taught.size())))
        applyInPlace(rules, plan, added);
    else
        applyPlan(rules, plan, added);
    return true;
}

/// The records of the rules the plan adds, in order. Everything that can refuse is done
/// here, before the graph changes: false when an added rule or a kept one whose id
/// changes can only be taught with the others.
bool AimlEngine::prepareChanges(
    const RuleList &rules, const TeachingPlan &plan, std::vector<TaughtRule> &added) const
{
    for (int k = 0; k < rules.size(); ++k) {
        const int old = plan.keptFrom[k];
        if (old >= 0) {
            if (!m_taught[old].direct && m_taught[old].given.id() != rules.at(k).id())
                return false;
            continue;
        }
        added.push_back(prepare(rules.at(k)));
        if (!added.back().direct && !isWellFormedRule(added.back()))
            return false;
    }
    return true;
}

/// Rebuilds the records in the new order: kept rules move over with their categories,
/// added rules take over those of the rules they replace or get their own, and the
/// categories of the rules no one keeps go.
void AimlEngine::applyPlan(
    const RuleList &rules, const TeachingPlan &plan, std::vector<TaughtRule> &added)
{
    const int oldCount = int(m_taught.size());
    const int newCount = rules.size();
    const std::vector<bool> kept = plan.keptOld(oldCount);
    std::vector<TaughtRule> updated;
    updated.reserve(newCount);
    auto next = added.begin();
    m_emptyPatterns = 0;
    for (int k = 0; k < newCount; ++k) {
        const int old = plan.keptFrom[k];
        if (old >= 0) {
            updated.push_back(std::move(m_taught[old]));
            relabel(updated.back(), rules.at(k).id());
        } else {
            updated.push_back(std::move(*next++));
            updated.back().order = plan.orders[k];
            if (plan.replaces[k] >= 0)
                takeOverCategories(m_taught[plan.replaces[k]], updated.back());
        }
        m_emptyPatterns += updated.back().emptyPatterns;
    }
    for (int i = 0; i < oldCount; ++i) {
        if (!kept[i])
            removeCategories(m_taught[i]);
    }
    for (int k = 0; k < newCount; ++k) {
        if (plan.keptFrom[k] < 0 && updated[k].leaves.isEmpty())
            addCategories(updated[k], false);
    }
    m_taught.swap(updated);
}

/// applyPlan() when every rule stays at its place, kept or changed in place, as after
/// edits that add and remove nothing: the records are updated where they are.
void AimlEngine::applyInPlace(
    const RuleList &rules, const TeachingPlan &plan, std::vector<TaughtRule> &added)
{
    auto next = added.begin();
    m_emptyPatterns = 0;
    for (int k = 0; k < rules.size(); ++k) {
        TaughtRule &rule = m_taught[k];
        if (plan.keptFrom[k] == k) {
            relabel(rule, rules.at(k).id());
        } else {
            TaughtRule former = std::move(rule);
            rule = std::move(*next++);
            rule.order = plan.orders[k];
            takeOverCategories(former, rule);
            removeCategories(former);
            if (rule.leaves.isEmpty())
                addCategories(rule, false);
        }
        m_emptyPatterns += rule.emptyPatterns;
    }
}

/// The rule's taught form and, where the document is not needed, its categories.
AimlEngine::TaughtRule AimlEngine::prepare(const Rule &rule) const
{
    TaughtRule result;
    result.given = rule;
    // A sanitizer never lengthens a text, so only a long one needs sanitizing here.
    for (int j = 0; j < rule.input().size(); ++j) {
        const QString &input = rule.input().at(j);
        if (input.size() > 2 * Aiml::AimlConstants::MaxInputWords
            && hasTooManyWords(m_sanitizer->sanitize(input)))
            result.longInputs.append(j);
    }
    result.included = taughtForm(rule, result.taught);
    if (!result.included)
        return result;
    const Rule &taught = result.taught;
    if (taught.isAimlCategory())
        return result;
    QList<qint64> ids;
    ids.reserve(taught.input().size());
    for (int j = 0; j < taught.input().size(); ++j)
        ids.append(categoryId(taught.id(), j));
    result.direct = DirectCategories::build(m_sanitizer->sanitize(taught.input()), ids,
        taught.output(), result.categories, result.emptyPatterns);
    return result;
}

/// Whether the rule can be taught on its own, its document being well-formed.
/// Patterns are always plain text (escaped), so no markup in them is evaluated with the
/// state of the moment.
bool AimlEngine::isWellFormedRule(const TaughtRule &rule) const
{
    if (!rule.included || rule.direct)
        return true;
    if (rule.taught.isAimlCategory())
        return isWellFormed(categoriesOf(rule.taught));
    for (const QString &pattern : m_sanitizer->sanitize(rule.taught.input())) {
        if (Aiml::TemplateMarkup::isWhiteSpaceOnly(pattern))
            return false;
    }
    return isWellFormed(categoriesOf(rule.taught));
}

/// Adds the rule's categories; `logEmptyPatterns` writes a pattern's warning where
/// loading the document would, otherwise finishTeaching() writes them all.
void AimlEngine::addCategories(TaughtRule &rule, bool logEmptyPatterns)
{
    if (!rule.included)
        return;
    if (rule.taught.isAimlCategory()) {
        // Read as an AIML file is read: a blank between two elements is part of the
        // answer.
        QDomDocument document;
        AimlMarkup::parseKeepingWhitespace(
            QLatin1String("<aiml>") + categoriesOf(rule.taught) + QLatin1String("</aiml>"),
            document);
        bool evaluatedPattern = false;
        m_parser->addCategoriesOf(document, rule.order, rule.leaves, evaluatedPattern);
        m_graphFollowsRules = m_graphFollowsRules && !evaluatedPattern;
        return;
    }
    if (!rule.direct) {
        bool evaluatedPattern = false;
        m_parser->addCategoriesOf(
            QLatin1String("<aiml>") + categoriesOf(rule.taught) + QLatin1String("</aiml>"),
            rule.order, rule.leaves, evaluatedPattern);
        m_graphFollowsRules = m_graphFollowsRules && !evaluatedPattern;
        return;
    }
    rule.leaves.reserve(rule.categories.size());
    for (int j = 0; j < rule.categories.size(); ++j) {
        const AIMLParser::Category &category = rule.categories.at(j);
        if (logEmptyPatterns && category.pattern.isEmpty())
            m_parser->writeToLog(EmptyPatternWarning);
        rule.leaves.append(m_parser->addCategory(category, rule.order + quint64(j)));
    }
    // The leaves hold what is still needed.
    rule.categories.clear();
}

/// A rule changed in place whose patterns stayed the same keeps the categories of its
/// former version, with the new template and identifiers: the graph is unchanged.
void AimlEngine::takeOverCategories(TaughtRule &former, TaughtRule &rule)
{
    if (!former.direct || !rule.direct || !former.included || !rule.included
        || former.taught.input() != rule.taught.input()
        || former.leaves.size() != rule.categories.size())
        return;
    rule.leaves.swap(former.leaves);
    for (int j = 0; j < rule.leaves.size(); ++j) {
        AIMLParser::setCategoryId(rule.leaves.at(j), rule.categories.at(j).id);
        AIMLParser::setCategoryTemplate(rule.leaves.at(j), rule.categories.at(j).templateNode);
    }
    rule.categories.clear();
}

void AimlEngine::removeCategories(TaughtRule &rule)
{
    for (Aiml::Leaf *leaf : qAsConst(rule.leaves))
        m_parser->removeCategory(leaf);
    rule.leaves.clear();
}

/// Gives a kept rule its new id; only direct rules are kept when their id changes.
void AimlEngine::relabel(TaughtRule &rule, RuleId id)
{
    if (rule.given.id() == id)
        return;
    rule.given.setId(id);
    rule.taught.setId(id);
    for (int j = 0; j < rule.leaves.size(); ++j)
        AIMLParser::setCategoryId(rule.leaves.at(j), categoryId(id, j));
}

/// What a new interpreter would have done after loading: loading the patterns without
/// words logged a warning each. The conversations are kept in m_conversations, not in
/// the interpreter, and stay.
void AimlEngine::finishTeaching()
{
    logInputsWithTooManyWords();
    writeEmptyPatternWarnings(m_emptyPatterns);
    m_documentLoadsAtTeaching = m_parser->documentLoads();
}

/// Loading a document logs a warning for each pattern it leaves empty, and nothing
/// else when its patterns are plain text.
void AimlEngine::writeEmptyPatternWarnings(int count)
{
    QString warnings;
    for (int i = 0; i < count; ++i)
        warnings += EmptyPatternWarning;
    if (!warnings.isEmpty())
        m_parser->writeToLog(warnings);
}

const RuleList &AimlEngine::taughtRules() const
{
    if (!m_rulesCurrent) {
        m_rules.clear();
        m_rules.reserve(int(m_taught.size()));
        for (const TaughtRule &rule : m_taught) {
            if (rule.included)
                m_rules.append(rule.taught);
        }
        m_rulesCurrent = true;
    }
    return m_rules;
}

RuleList &AimlEngine::givenRules() const
{
    if (!m_givenRulesCurrent) {
        m_givenRules.clear();
        m_givenRules.reserve(int(m_taught.size()));
        for (const TaughtRule &rule : m_taught)
            m_givenRules.append(rule.given);
        m_givenRulesCurrent = true;
    }
    return m_givenRules;
}

QString AimlEngine::categoriesOf(const Rule &taught) const
{
    if (taught.isAimlCategory())
        return aimlCategoryOf(taught);
    QString categories;
    appendCategories(
        categories, taught.id(), m_sanitizer->sanitize(taught.input()), taught.output());
    return categories;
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
    m_knowledgeConversations.forget(correspondent);
    conversationsChanged();
}

bool AimlEngine::saveConversations()
{
    writeConversationsInBackground();
    return m_memoryWriter->waitForWritten();
}

void AimlEngine::writeConversationsInBackground()
{
    m_saveTimer.stop();
    m_conversationsChanged = false;
    // A copy that shares every text: cheap to make, and the answers may go on meanwhile.
    m_memoryWriter->write(m_conversations.entries());
}

void AimlEngine::logUnwrittenConversations()
{
    writeLogLine(QStringLiteral("The conversation memories could not be written to %1\n")
                     .arg(QString::fromLatin1(MemoryFileName)));
}

void AimlEngine::flushTraceLog()
{
    m_traceLog.waitForBytesWritten(-1);
}

QStringList AimlEngine::getAllResponses(const QString &input, MatchList &matches)
{
    QList<qint64> categoryIds;
    m_hasLastMatch = false;
    const QString sanitized = m_sanitizer->sanitize(input);
    m_parser->setMemory(&m_conversations.memoryOf(m_correspondent));
    // "id" names the chat address; the test chat has none.
    m_parser->setUserId(
        m_correspondent.isEmpty() ? QString(Aiml::AimlConstants::DefaultUserId) : m_correspondent);
    // The captures from the input as written: a variable keeps the accents that
    // sanitizing strips for matching.
    const QString answer = m_parser->getResponse(sanitized, input, categoryIds);
    m_conversations.fitToBounds(m_correspondent);
    conversationsChanged();
    if (answer != Aiml::AimlConstants::InternalError && !categoryIds.isEmpty()) {
        m_lastMatch = decodeCategoryId(categoryIds.last());
        m_hasLastMatch = true;
        matches.append(m_lastMatch);
        return QStringList(answer);
    }
    if (m_knowledgeSet) {
        // A memory of its own for each person: the rules' interpreter has already
        // taken the input into its history.
        const QString knowledgeAnswer
            = m_knowledgeSet->answer(sanitized, m_knowledgeConversations.memoryOf(m_correspondent));
        m_knowledgeConversations.fitToBounds(m_correspondent);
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
    // Patterns took the former values when they were loaded.
    m_graphFollowsRules = false;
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
    const RuleList &taught = taughtRules();
    const auto rule = std::find_if(
        taught.cbegin(), taught.cend(), [&match](const Rule &r) { return r.id() == match.first; });
    if (rule != taught.cend() && !rule->output().isEmpty())
        trace.outputIndex = rule->output().size() == 1 ? 0 : category.randomChoice;
    return trace;
}

QList<RuleId> AimlEngine::closestRules(const QString &input, int count) const
{
    const QStringList inputWords = AIMLParser::normalizedWords(m_sanitizer->sanitize(input));
    const QSet<QString> words(inputWords.cbegin(), inputWords.cend());
    QList<QPair<int, RuleId>> shared;
    for (const Rule &rule : taughtRules()) {
        QSet<QString> ruleWords;
        for (const QString &text : m_sanitizer->sanitize(rule.input())) {
            for (const QString &word : AIMLParser::normalizedWords(text)) {
                if (!Aiml::AimlConstants::isWildcardWord(word))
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

QString AimlEngine::describeGraph() const
{
    return m_parser->describeGraph();
}

QString AimlEngine::aimlDocument(const RuleList &rules, const Sanitizer &sanitizer)
{
    QString document = DocumentHeader + QLatin1String("<aiml>");
    for (const Rule &rule : rules) {
        if (!rule.isAimlCategory())
            appendCategories(document, rule.id(), sanitizer.sanitize(rule.input()), rule.output());
    }
    document += QLatin1String("</aiml>");
    return document;
}

QString AimlEngine::aimlCategoryOf(const Rule &rule)
{
    return AimlMarkup::withCategoryId(rule.output().value(0), categoryId(rule.id(), 0));
}

qint64 AimlEngine::categoryId(RuleId ruleId, int inputIndex)
{
    // Unsigned, since the largest rule ids reach the sign bit.
    return qint64((quint64(ruleId) << InputIndexBits) | quint64(quint32(inputIndex)));
}

QPair<RuleId, int> AimlEngine::decodeCategoryId(qint64 categoryId)
{
    const quint64 bits = quint64(categoryId);
    return qMakePair(RuleId(bits >> InputIndexBits), int(bits & InputIndexMask));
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
        if (hasTooManyWords(patterns.at(j)))
            continue;
        document += QLatin1String("<category><id>");
        document += QString::number(categoryId(ruleId, j));
        document += QLatin1String("</id><pattern>");
        // Escaped after sanitizing: the sanitizer may remove the ';' that ends an entity.
        document += patterns.at(j).toHtmlEscaped();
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
    // Measured first: the parser would exhaust the stack on deep nesting.
    if (nestsTooDeeply(categories))
        return false;
    // Parsed the way the interpreter parses a document, so that both agree on what loads.
    QDomDocument document;
    return document.setContent(
        QLatin1String("<aiml>") + categories + QLatin1String("</aiml>"), true);
}

void AimlEngine::replaceInterpreter()
{
    delete m_parser;
    m_parser = new AIMLParser(&m_traceLog);
    m_parser->setBotVariables(m_botProperties);
    m_parser->setWordSubstitutions(m_wordSubstitutions);
}

QString AimlEngine::documentWithIllFormedRulesAsPlainText(const RuleList &rules)
{
    QString document = DocumentHeader + QLatin1String("<aiml>");
    for (const Rule &rule : rules) {
        if (rule.isAimlCategory())
            continue;
        const QStringList patterns = m_sanitizer->sanitize(rule.input());
        QString categories;
        appendCategories(categories, rule.id(), patterns, rule.output());
        if (nestsTooDeeply(categories)) {
            writeLogLine(
                QStringLiteral("%1 nests its markup deeper than %2 elements; it is not "
                               "taught\n")
                    .arg(ruleName(rule), QString::number(Aiml::AimlConstants::MaxDocumentDepth)));
            continue;
        }
        document += isWellFormed(categories) ? categories : plainTextCategoriesOf(rule, patterns);
    }
    document += QLatin1String("</aiml>");
    return document;
}

QString AimlEngine::plainTextCategoriesOf(const Rule &rule, const QStringList &patterns)
{
    QString categories;
    appendCategories(categories, rule.id(), patterns, plainTextOutput(rule));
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

/// Names every input of the rules taught that has more words than a message can match,
/// as found when each rule was prepared.
void AimlEngine::logInputsWithTooManyWords()
{
    for (const TaughtRule &rule : m_taught) {
        for (int j : rule.longInputs) {
            writeLogLine(QStringLiteral("%1: input %2 has more than %3 words, which no message "
                                        "could match; it is not taught\n")
                             .arg(ruleName(rule.given), QString::number(j),
                                 QString::number(Aiml::AimlConstants::MaxInputWords)));
        }
    }
}

void AimlEngine::readConversations()
{
    if (ConversationMemoryFile::read(m_memoryFileName, m_conversations)
        != ConversationMemoryFile::ReadResult::Unreadable)
        return;
    // Kept aside, so that writing the memories afresh loses nothing of it.
    QFile::remove(m_memoryFileName + UnreadableFileSuffix);
    QFile::rename(m_memoryFileName, m_memoryFileName + UnreadableFileSuffix);
    const QString fileName = QString::fromLatin1(MemoryFileName);
    writeLogLine(QStringLiteral("%1 could not be read; it is kept as %2 and the conversations "
                                "start empty\n")
                     .arg(fileName, fileName + UnreadableFileSuffix));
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
    m_traceLog.write(line.toUtf8());
}

} // namespace Nlp
} // namespace Qiv
