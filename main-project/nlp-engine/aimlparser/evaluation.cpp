// The response cycle of a request: its sentences, the search for each one's category
// and what the request leaves in the conversation.

#include "nlp-engine/aimlparser/evaluation.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/conversationmemory.h"
#include "nlp-engine/aimlparser/environment.h"
#include "nlp-engine/aimlparser/flatmatch.h"
#include "nlp-engine/aimlparser/leaf.h"
#include "nlp-engine/aimlparser/normalization.h"
#include "nlp-engine/aimlparser/sentencecontext.h"
#include "nlp-engine/aimlparser/tracewriter.h"

#include <algorithm>

namespace Qiv {
namespace Aiml {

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

Evaluation::Evaluation(Environment &environment, QList<qint64> &matchedIds)
    : m_environment(environment)
    , m_memory(*environment.memory)
    , m_matchedIds(&matchedIds)
    , m_visitedTemplates(environment.visitedTemplates)
    , m_enclosing(environment.current)
{
    environment.current = this;
}

Evaluation::~Evaluation()
{
    m_environment.current = m_enclosing;
}

QString Evaluation::answer(const QString &input, bool isSrai)
{
    if (isSrai)
        return answerRequest(input, true);
    // The trace of a whole request goes to the device in one write when it ends: a
    // flush per line cost as much as answering.
    m_environment.log.hold();
    const QString answer = answerRequest(input, false);
    m_environment.log.release();
    return answer;
}

QString Evaluation::evaluatePattern(Environment &environment, const TemplateNode &pattern)
{
    if (environment.current)
        return environment.current->evaluatePattern(pattern);
    QList<qint64> ignoredIds;
    Evaluation evaluation(environment, ignoredIds);
    return evaluation.evaluatePattern(pattern);
}

QString Evaluation::evaluatePattern(const TemplateNode &pattern)
{
    // The categories it evaluates must not be refused as repeats in the request.
    QList<qint64> ignoredIds;
    QList<qint64> *const matchedIds = m_matchedIds;
    m_matchedIds = &ignoredIds;
    const QVector<const Leaf *> visitedBefore = m_visitedTemplates;
    SentenceContext context;
    const QString text = evaluate(pattern, context);
    m_visitedTemplates = visitedBefore;
    m_matchedIds = matchedIds;
    return text;
}

QString Evaluation::answerRequest(const QString &request, bool isSrai)
{
    TraceWriter &log = m_environment.log;
    // Left() of the whole size shares the text, so a short input is not copied.
    const QString input = request.left(endOfWords(request, AimlConstants::MaxInputWords));
    if (isSrai) {
        ++m_sraiDepth;
        if (m_sraiDepth > AimlConstants::MaxSraiDepth) {
            log.write(TraceWriter::Indent {m_sraiDepth},
                QLatin1String("::SRAI depth limit of ")
                    + QString::number(AimlConstants::MaxSraiDepth)
                    + QLatin1String(" reached, not answering: ") + input + QLatin1Char('\n'));
            --m_sraiDepth;
            return AimlConstants::LoopDetected;
        }
        log.write(
            TraceWriter::Indent {m_sraiDepth}, QLatin1String("::SRAI: "), input, QLatin1Char('\n'));
    } else {
        log.write(QLatin1Char('\n'), TraceWriter::Indent {m_sraiDepth},
            QLatin1String("::User Input: "), input, QLatin1Char('\n'));
    }

    if (input.size() < request.size()) {
        log.write(TraceWriter::Indent {m_sraiDepth},
            QLatin1String("::Only the first ") + QString::number(AimlConstants::MaxInputWords)
                + QLatin1String(" words of the input are matched\n"));
    }

    const QString substituted = m_environment.inputSubstitutions.apply(input);
    if (!isSrai) {
        prependBounded(m_memory.inputHistory, ConversationMemory::bounded(substituted));
        m_environment.lastCategoryTrace = CategoryTrace();
    }

    bool failed = false;
    const QString answer = answerSentences(substituted, failed);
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
    log.write(
        TraceWriter::Indent {m_sraiDepth}, QLatin1String("::Result: "), answer, QLatin1Char('\n'));
    if (isSrai)
        --m_sraiDepth;
    return answer;
}

QString Evaluation::answerSentences(const QString &input, bool &failed)
{
    // Topic and that-sentence are fixed for the whole request, even when a template
    // changes the topic part-way; they are split when a leaf with a that or a topic
    // first needs them (SentenceContext::splitConditions), which most searches never
    // reach.
    SentenceContext request;
    request.topic = m_memory.variables.value(AimlConstants::TopicVariable);
    request.that = currentThat();

    QString answer;
    const QStringList sentences = splitSentences(input, true);
    for (int i = 0; i < sentences.size(); ++i) {
        if (i > 0)
            answer += QLatin1Char(' ');
        // Normalised as patterns are, so that an apostrophe, "&" or any other character
        // that a pattern loses cannot keep an input from meeting its own pattern.
        SentenceContext context = request;
        context.setSentence(sentences.at(i));
        Leaf *leaf = m_environment.graph.match(context, m_environment.wildcardFailures,
            m_environment.catchAllsAnswer || m_sraiDepth > 0);
        if (!leaf) {
            failed = true;
            return QString();
        }
        answer += answerCategory(leaf, context);
    }
    failed = false;
    return answer;
}

QString Evaluation::answerCategory(Leaf *leaf, SentenceContext &context)
{
    TraceWriter &log = m_environment.log;
    const QVector<QStringView> pathWords = m_environment.graph.patternWords(leaf);
    QString path;
    for (const QStringView word : pathWords) {
        if (!path.isEmpty())
            path += QLatin1Char(' ');
        path.append(word.data(), int(word.size()));
    }
    log.write(TraceWriter::Indent {m_sraiDepth}, QLatin1String("::Matched pattern: ["), path,
        QLatin1Char(']'));
    if (!leaf->that().isEmpty())
        log.write(QLatin1String(" - Matched that: ["), leaf->that(), QLatin1Char(']'));
    if (!leaf->topic().isEmpty())
        log.write(QLatin1String(" - Matched topic: ["), leaf->topic(), QLatin1Char(']'));
    log.write(QLatin1Char('\n'));

    // Only a sentence that matched a pattern with a wildcard needs its words in the
    // writer's letters: without one, nothing is captured (bench_scale, "request with
    // trace log").
    const bool capturing = std::any_of(pathWords.cbegin(), pathWords.cend(),
        [](QStringView word) { return AimlConstants::isWildcardWord(word); });
    if (capturing) {
        AimlFlatMatch::matchWords(
            pathWords, context.words, casedWords(context.sentence), context.starCaptures);
    }
    CategoryTrace &trace = m_environment.lastCategoryTrace;
    trace.starCaptures = context.starCaptures;
    trace.randomChoice = -1;
    trace.sraiDepth = m_sraiDepth;
    if (m_sraiDepth == 0 && trace.inputPattern.isNull())
        trace.inputPattern = path;

    if (m_visitedTemplates.contains(leaf))
        return AimlConstants::LoopDetected;
    m_visitedTemplates.append(leaf);
    m_matchedIds->append(leaf->m_id);
    static const TemplateNode missingTemplate;
    return evaluate(leaf->m_template ? *leaf->m_template : missingTemplate, context).trimmed();
}

void Evaluation::rememberAnswer(const QString &answer)
{
    QString sentences;
    bool first = true;
    for (const QString &sentence : splitSentences(simplifiedShared(answer), false)) {
        if (!first)
            sentences += ConversationMemory::SentenceSeparator;
        sentences += wordCharactersOf(m_environment.inputSubstitutions.apply(sentence));
        first = false;
    }
    prependBounded(m_memory.thatHistory, ConversationMemory::bounded(sentences));
}

QString Evaluation::currentThat() const
{
    const QStringList &history = m_memory.thatHistory;
    if (history.isEmpty())
        return QString();
    const QString &answer = history.first();
    return answer.mid(answer.lastIndexOf(ConversationMemory::SentenceSeparator) + 1);
}

} // namespace Aiml
} // namespace Qiv
