// Construction and the response cycle.

#include "nlp-engine/aimlparser/aimlparser.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/flatmatch.h"
#include "nlp-engine/aimlparser/leaf.h"
#include "nlp-engine/aimlparser/prefetch.h"

#include <QFileDevice>
#include <QIODevice>

#include <algorithm>

namespace {

/// Splits at any of the sentence separators, dropping empty parts. Input sentences
/// also end at a comma; stored answers do not.
QStringList splitSentences(const QString &text, bool commaSeparates)
{
    QStringList sentences;
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        if (!atEnd) {
            const QChar c = text.at(i);
            const bool separator = c == QLatin1Char('.') || c == QLatin1Char('?')
                || c == QLatin1Char('!') || c == QLatin1Char(';') || c == QChar(0x061f)
                || (commaSeparates && c == QLatin1Char(','));
            if (!separator)
                continue;
        }
        if (i > start)
            sentences.append(text.mid(start, i - start));
        start = i + 1;
    }
    return sentences;
}

/// The end of the first `count` words of `text`, words being separated by white
/// space; the size of `text` when it has no more words.
int endOfWords(const QString &text, int count)
{
    int words = 0;
    bool inWord = false;
    for (int i = 0; i < text.size(); ++i) {
        const bool space = text.at(i).isSpace();
        if (!space && !inWord && words++ == count)
            return i;
        inWord = !space;
    }
    return text.size();
}

/// `text` with its white space simplified, shared when it has nothing to simplify:
/// QString::simplified() copies every answer, which nearly always is simple already
/// (bench_scale, "request with trace log").
QString simplifiedShared(const QString &text)
{
    bool afterSpace = true;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        if (space && (afterSpace || c != QLatin1Char(' ')))
            return text.simplified();
        afterSpace = space;
    }
    return afterSpace && !text.isEmpty() ? text.simplified() : text;
}

template<typename T> void prependBounded(QList<T> &history, const T &entry)
{
    history.prepend(entry);
    if (history.size() > AimlConstants::MaxHistory)
        history.removeLast();
}

} // namespace

AIMLParser::AIMLParser(QIODevice *log)
    : m_memory(&m_ownMemory)
    , m_wordSubstitutions(WordSubstitutions::defaults())
    , m_userId(AimlConstants::DefaultUserId)
    , m_sraiDepth(0)
    , m_evaluationDepth(0)
    , m_log(log)
{
    m_log.setCodec("UTF-8");
}

AIMLParser::~AIMLParser()
{
    // The large blocks first (see m_leaves).
    m_words.clear();
    m_childIndexes.clear();
    m_nodes.clear();
    releaseLeaves();
}

/// Releases the leaves, asking ahead for what releasing a later one touches: far ahead
/// its template's nodes, nearer the texts they share with the rules, once the nodes are
/// there (bench_scale, "freeing an interpreter"). The leaves of one rule come one after
/// another and share one template, so only a leaf whose template differs from the one
/// before asks for it.
void AIMLParser::releaseLeaves()
{
    constexpr std::size_t NodesAhead = 64;
    constexpr std::size_t TextsAhead = 24;
    // The lines that the six nodes of a usual template (a random of two items) may span.
    constexpr int UsualTemplateLines = 7;
    const std::size_t count = m_leaves.size();
    const auto newTemplateAt = [this, count](std::size_t index) -> const TemplateNode * {
        if (index >= count)
            return nullptr;
        const TemplatePointer &at = m_leaves.at(index).m_template;
        return at != m_leaves.at(index - 1).m_template ? at.get() : nullptr;
    };
    m_leaves.clear([&newTemplateAt](std::size_t index) {
        if (const TemplateNode *nodes = newTemplateAt(index + NodesAhead))
            Prefetch::lines(nodes, UsualTemplateLines);
        if (const TemplateNode *texts = newTemplateAt(index + TextsAhead))
            texts->prefetchTexts();
    });
}

QString AIMLParser::getResponse(const QString &input, const bool &isSrai)
{
    QList<qint64> matchedIds;
    return getResponse(input, matchedIds, isSrai);
}

void AIMLParser::setMemory(ConversationMemory *memory)
{
    m_memory = memory ? memory : &m_ownMemory;
}

QString AIMLParser::getResponse(const QString &input, QList<qint64> &matchedIds, const bool &isSrai)
{
    if (isSrai)
        return answerRequest(input, matchedIds, true);
    // The trace of a whole request goes to the device in one write when it ends: a
    // flush per line cost as much as answering.
    m_holdingLog = true;
    const QString answer = answerRequest(input, matchedIds, false);
    m_holdingLog = false;
    writeLog(QString());
    return answer;
}

QString AIMLParser::answerRequest(const QString &request, QList<qint64> &matchedIds, bool isSrai)
{
    // Left() of the whole size shares the text, so a short input is not copied.
    const QString input = request.left(endOfWords(request, AimlConstants::MaxInputWords));
    if (isSrai) {
        ++m_sraiDepth;
        if (m_sraiDepth > AimlConstants::MaxSraiDepth) {
            writeLog(indent() + QLatin1String("::SRAI depth limit of ")
                + QString::number(AimlConstants::MaxSraiDepth)
                + QLatin1String(" reached, not answering: ") + input + QLatin1Char('\n'));
            --m_sraiDepth;
            return AimlConstants::LoopDetected;
        }
        writeLogParts(Indent(), QLatin1String("::SRAI: "), input, QLatin1Char('\n'));
    } else {
        writeLogParts(QLatin1Char('\n'), Indent(), QLatin1String("::User Input: "), input,
            QLatin1Char('\n'));
    }

    if (input.size() < request.size()) {
        writeLog(indent() + QLatin1String("::Only the first ")
            + QString::number(AimlConstants::MaxInputWords)
            + QLatin1String(" words of the input are matched\n"));
    }

    const QString substituted = applySubstitutions(input);
    if (!isSrai) {
        prependBounded(m_memory->inputHistory, ConversationMemory::bounded(substituted));
        m_lastCategoryTrace = CategoryTrace();
    }

    bool failed = false;
    const QString answer = answerSentences(substituted, matchedIds, failed);
    if (failed) {
        if (isSrai)
            --m_sraiDepth;
        else
            m_visitedTemplates.clear();
        return AimlConstants::InternalError;
    }

    if (!isSrai) {
        rememberAnswer(answer);
        m_visitedTemplates.clear();
    }
    writeLogParts(Indent(), QLatin1String("::Result: "), answer, QLatin1Char('\n'));
    if (isSrai)
        --m_sraiDepth;
    return answer;
}

QString AIMLParser::answerSentences(const QString &input, QList<qint64> &matchedIds, bool &failed)
{
    // Topic and that-sentence are fixed for the whole request, even when a template
    // changes the topic part-way; they are split when a leaf with a that or a topic
    // first needs them (Context::splitConditions), which most searches never reach.
    Context request(matchedIds);
    request.topic = m_memory->variables.value(AimlConstants::TopicVariable);
    request.that = currentThat();

    QString answer;
    const QStringList sentences = splitSentences(input, true);
    for (int i = 0; i < sentences.size(); ++i) {
        if (i > 0)
            answer += QLatin1Char(' ');
        // Normalised as patterns are, so that an apostrophe, "&" or any other character
        // that a pattern loses cannot keep an input from meeting its own pattern.
        Context context = request;
        context.sentence = sentences.at(i);
        context.normalized = context.sentence;
        normalizeString(context.normalized);
        context.words = wordViews(context.normalized);
        m_wildcardFailedFrom.clear();
        Leaf *leaf = matchNode(&m_root, 0, context);
        if (!leaf) {
            failed = true;
            return QString();
        }
        answer += answerCategory(leaf, context);
    }
    failed = false;
    return answer;
}

QString AIMLParser::answerCategory(Leaf *leaf, Context &context)
{
    const QVector<QStringView> pathWords = patternWords(leaf);
    QString path;
    for (const QStringView word : pathWords) {
        if (!path.isEmpty())
            path += QLatin1Char(' ');
        path.append(word.data(), int(word.size()));
    }
    writeLogParts(Indent(), QLatin1String("::Matched pattern: ["), path, QLatin1Char(']'));
    if (!leaf->that().isEmpty())
        writeLogParts(QLatin1String(" - Matched that: ["), leaf->that(), QLatin1Char(']'));
    if (!leaf->topic().isEmpty())
        writeLogParts(QLatin1String(" - Matched topic: ["), leaf->topic(), QLatin1Char(']'));
    writeLogParts(QLatin1Char('\n'));

    // Only a sentence that matched a pattern with a wildcard needs its words in the
    // writer's letters: without one, nothing is captured (bench_scale, "request with
    // trace log").
    const bool capturing = std::any_of(pathWords.cbegin(), pathWords.cend(),
        [](QStringView word) { return AimlConstants::isWildcardWord(word); });
    if (capturing) {
        AimlFlatMatch::matchWords(
            pathWords, context.words, casedWords(context.sentence), context.starCaptures);
    }
    m_lastCategoryTrace.starCaptures = context.starCaptures;
    m_lastCategoryTrace.randomChoice = -1;
    m_lastCategoryTrace.sraiDepth = m_sraiDepth;
    if (m_sraiDepth == 0 && m_lastCategoryTrace.inputPattern.isNull())
        m_lastCategoryTrace.inputPattern = path;

    if (m_visitedTemplates.contains(leaf))
        return AimlConstants::LoopDetected;
    m_visitedTemplates.append(leaf);
    context.matchedIds.append(leaf->m_id);
    static const TemplateNode missingTemplate;
    return evaluateNode(leaf->m_template ? *leaf->m_template : missingTemplate, context).trimmed();
}

void AIMLParser::rememberAnswer(const QString &answer)
{
    QString sentences;
    bool first = true;
    for (const QString &sentence : splitSentences(simplifiedShared(answer), false)) {
        if (!first)
            sentences += ConversationMemory::SentenceSeparator;
        sentences += wordCharactersOf(applySubstitutions(sentence));
        first = false;
    }
    prependBounded(m_memory->thatHistory, ConversationMemory::bounded(sentences));
}

QString AIMLParser::applySubstitutions(const QString &text) const
{
    QString result = text;
    for (int i = 0; i < m_substitutionPatterns.size(); ++i)
        result.replace(m_substitutionPatterns.at(i), m_substitutionTexts.at(i));
    return result;
}

QString AIMLParser::currentThat() const
{
    const QStringList &history = m_memory->thatHistory;
    if (history.isEmpty())
        return QString();
    const QString &answer = history.first();
    return answer.mid(answer.lastIndexOf(ConversationMemory::SentenceSeparator) + 1);
}

QString AIMLParser::indent() const
{
    return QString(2 * m_sraiDepth, QLatin1Char(' '));
}

void AIMLParser::writeLog(const QString &message)
{
    writeLogParts(message);
}

void AIMLParser::appendToHeldLog(Indent)
{
    m_heldLog.append(QString(2 * m_sraiDepth, QLatin1Char(' ')));
}

void AIMLParser::writeHeldLog()
{
    if (m_holdingLog || m_heldLog.isEmpty())
        return;
    // What the stream would write, without its own buffer in between; a file is
    // flushed so that it holds every line at once.
    QIODevice *device = m_log.device();
    device->write(m_heldLog.toUtf8());
    if (auto *file = qobject_cast<QFileDevice *>(device))
        file->flush();
    // Keeps the allocation for the next request.
    m_heldLog.truncate(0);
}
