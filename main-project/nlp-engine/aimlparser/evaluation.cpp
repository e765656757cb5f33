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
#include "nlp-engine/aimlparser/wordsets.h"
#include "nlp-engine/aimlparser/writtenwords.h"

#include <algorithm>

namespace Qiv {
namespace Aiml {

namespace {

bool isSentenceSeparator(QChar c, bool commaSeparates)
{
    return c == QLatin1Char('.') || c == QLatin1Char('?') || c == QLatin1Char('!')
        || c == QLatin1Char(';') || c == QChar(0x061f) || (commaSeparates && c == QLatin1Char(','));
}

/// `text` with a blank in place of each separator of input sentences: the words an
/// engine that drops them sees, as written.
QString sentenceSeparatorsAsBlanks(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (isSentenceSeparator(c, true))
            c = QLatin1Char(' ');
    }
    return result;
}

/// Splits at any of the sentence separators, dropping empty parts. Input sentences
/// also end at a comma; stored answers do not.
QStringList splitSentences(const QString &text, bool commaSeparates)
{
    QStringList sentences;
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        if (!atEnd && !isSentenceSeparator(text.at(i), commaSeparates))
            continue;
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

/// The sentences of an input that are answered: the blanks after a sentence's end
/// ("Hello. ") are no sentence of their own, unless the input is nothing else.
QStringList sentencesToAnswer(const QString &input)
{
    QStringList sentences = splitSentences(input, true);
    const auto blank = [](const QString &sentence) { return sentence.trimmed().isEmpty(); };
    if (!std::all_of(sentences.cbegin(), sentences.cend(), blank))
        sentences.erase(std::remove_if(sentences.begin(), sentences.end(), blank), sentences.end());
    return sentences;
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
    // The categories it evaluates are no part of the request's answer.
    QList<qint64> ignoredIds;
    QList<qint64> *const matchedIds = m_matchedIds;
    m_matchedIds = &ignoredIds;
    SentenceContext context;
    const QString text = evaluate(pattern, context);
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
        return AimlConstants::InternalError;
    }

    if (!isSrai)
        rememberAnswer(answer);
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
    const QStringList sentences = sentencesToAnswer(input);
    for (int i = 0; i < sentences.size(); ++i) {
        if (i > 0)
            answer += QLatin1Char(' ');
        // Normalised as patterns are, so that an apostrophe, "&" or any other character
        // that a pattern loses cannot keep an input from meeting its own pattern.
        SentenceContext context = request;
        context.setSentence(sentences.at(i));
        if (m_sraiDepth == 0 && sentences.size() == 1 && !m_writtenInput.isNull())
            context.written = sentenceSeparatorsAsBlanks(m_writtenInput);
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
        if (AimlConstants::isSetWord(word))
            path += WordSets::shown(word);
        else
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
        [](QStringView word) { return AimlConstants::capturesWords(word); });
    if (capturing) {
        const WrittenWords given(context.written);
        AimlFlatMatch::matchWords(pathWords, context.words,
            given.size() == context.words.size() ? given : WrittenWords(context.sentence),
            context.starCaptures, &m_environment.graph.sets());
    }
    CategoryTrace &trace = m_environment.lastCategoryTrace;
    trace.starCaptures = context.starCaptures;
    trace.randomChoice = -1;
    trace.sraiDepth = m_sraiDepth;
    if (m_sraiDepth == 0 && trace.inputPattern.isNull())
        trace.inputPattern = path;

    // A category used again once it has answered is no loop; only one entered again
    // with the same sentence while its template is still being evaluated is.
    if (isActive(leaf, context.words))
        return AimlConstants::LoopDetected;
    m_matchedIds->append(leaf->m_id);
    QVector<Environment::ActiveCategory> &active = m_environment.activeCategories;
    active.append({leaf, &context.words, {}});
    static const TemplateNode missingTemplate;
    const QString answer
        = evaluate(leaf->m_template ? *leaf->m_template : missingTemplate, context).trimmed();
    active.removeLast();
    return answer;
}

bool Evaluation::isActive(const Leaf *leaf, const QVector<QStringView> &words) const
{
    const QVector<Environment::ActiveCategory> &active = m_environment.activeCategories;
    return std::any_of(
        active.cbegin(), active.cend(), [&](const Environment::ActiveCategory &entry) {
            return entry.leaf == leaf && *entry.words == words;
        });
}

void Evaluation::rememberAnswer(const QString &answer)
{
    QString sentences;
    bool first = true;
    for (const QString &sentence : splitSentences(simplifiedShared(answer), false)) {
        if (!first)
            sentences += ConversationMemory::SentenceSeparator;
        sentences += m_environment.inputSubstitutions.apply(sentence);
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
