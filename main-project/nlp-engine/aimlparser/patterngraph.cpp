// The pattern graph: normalisation, insertion, the backtracking search and the
// diagnostic dump.

#include "nlp-engine/aimlparser/aimlparser.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/flatmatch.h"
#include "nlp-engine/aimlparser/leaf.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

// How many words a sentence or a pattern usually has, at most.
constexpr int UsualWordCount = 8;

/// Letters, digits and the two wildcards survive normalisation; the space too, as
/// separator.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || AimlConstants::isWildcardWord(QStringView(&c, 1));
}

/// `c` in lower case. ASCII without a call into the character tables: every request
/// lowers its sentences and its answer.
QChar lowered(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80)
        return QChar(ushort(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u));
    return c.toLower();
}

/// The characters of `text` that patterns keep, lower-cased when `lower` is set.
QString wordCharacters(const QString &text, bool lower)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (isWordCharacter(c))
            result.append(lower ? lowered(c) : c);
        // Words are apart at any white space: a line break in a file, a tab in an input.
        else if (c.isSpace())
            result.append(QLatin1Char(' '));
    }
    return result;
}

} // namespace

void AIMLParser::normalizeString(QString &text)
{
    text = wordCharacters(text, true);
}

QString AIMLParser::wordCharactersOf(const QString &text)
{
    return wordCharacters(text, false);
}

QString AIMLParser::lowerCase(const QString &text)
{
    // Character by character, unlike QString::toLower, so that the words of both
    // forms stay the same in number and place.
    QString result = text;
    for (QChar &c : result)
        c = lowered(c);
    return result;
}

QStringList AIMLParser::casedWords(const QString &text)
{
    return wordCharactersOf(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QVector<QStringView> AIMLParser::wordViews(const QString &text)
{
    QVector<QStringView> words;
    // Room for a usual sentence at once, instead of growing word by word.
    words.reserve(UsualWordCount);
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != QLatin1Char(' '))
            continue;
        if (i > start)
            words.append(QStringView(text).mid(start, i - start));
        start = i + 1;
    }
    return words;
}

QStringList AIMLParser::normalizedWords(const QString &text)
{
    QString normalized = text;
    normalizeString(normalized);
    return normalized.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

namespace {

/// The normalised form of the space-separated token at `c` (its word characters, each
/// lowered as lowerCase() lowers it) in `buffer`; returns where the next token starts.
/// `length` is 0 when nothing of the token survives normalisation.
const QChar *normalizedToken(const QChar *c, const QChar *end, QChar *buffer, int &length)
{
    QChar *out = buffer;
    for (; c != end && *c != QLatin1Char(' '); ++c) {
        if (!isWordCharacter(*c))
            continue;
        const ushort u = c->unicode();
        *out++ = u < 0x80 ? QChar(ushort(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u))
                          : c->toLower();
    }
    length = int(out - buffer);
    return c == end ? c : c + 1;
}

} // namespace

bool AIMLParser::insertLeaf(const QString &pattern, Leaf *leaf)
{
    // The words of normalizedWords(), one at a time in a buffer of their own: only the
    // words that become new nodes are copied, and teaching normalises every pattern.
    QVarLengthArray<QChar, 256> buffer(pattern.size());
    const QChar *const end = pattern.constEnd();
    int words = 0;
    for (const QChar *c = pattern.constBegin(); c != end;) {
        int length = 0;
        c = normalizedToken(c, end, buffer.data(), length);
        words += length > 0;
    }
    if (words > AimlConstants::MaxInputWords)
        return false;
    Node *node = &m_root;
    for (const QChar *c = pattern.constBegin(); c != end;) {
        int length = 0;
        c = normalizedToken(c, end, buffer.data(), length);
        if (length > 0)
            node = childForWord(node, QStringView(buffer.data(), length));
    }
    node->addLeaf(leaf);
    return true;
}

Node *AIMLParser::childForWord(Node *node, QStringView word)
{
    if (AimlConstants::isWildcardWord(word)) {
        const bool star = word.at(0) == AimlConstants::Star;
        Node *wildcard = star ? node->starChild() : node->underscoreChild();
        if (!wildcard) {
            wildcard = m_nodes.create(
                node, QStringView(star ? &AimlConstants::Star : &AimlConstants::Underscore, 1));
            node->addChild(wildcard, m_childIndexes);
        }
        return wildcard;
    }
    Node *child = node->child(word);
    if (!child) {
        // A copy of its own: `word` points into the reused buffer.
        child = m_nodes.create(node, m_words.store(word));
        node->addChild(child, m_childIndexes);
    }
    return child;
}

Leaf *AIMLParser::matchNode(Node *node, int position, Context &context)
{
    const int wordCount = context.words.size();
    if (position == wordCount)
        return nullptr;

    if (node->isWildcard()) {
        // A wildcard that failed at some position fails at every later one too: from
        // there it could only try fewer of the same continuations. So each wildcard
        // node tries each continuation at most once per sentence, and the search costs
        // at most (nodes x words) whatever the number of wildcards.
        const auto failed = m_wildcardFailedFrom.constFind(node);
        const int knownFailure = failed == m_wildcardFailedFrom.constEnd() ? wordCount : *failed;
        if (position >= knownFailure)
            return nullptr;
        // Continuations beyond the known failure were tried from there already; the
        // leaves too, since they do not depend on the position.
        const bool leavesTried = knownFailure < wordCount;
        for (int next = position + 1; next <= knownFailure && next < wordCount; ++next) {
            if (Leaf *leaf = matchChildren(node, next, context))
                return leaf;
        }
        if (!leavesTried) {
            if (Leaf *leaf = matchLeaves(node, context))
                return leaf;
        }
        m_wildcardFailedFrom.insert(node, position);
        return nullptr;
    }

    if (!node->word().isEmpty()) {
        Q_ASSERT(node->word() == context.words.at(position));
        ++position;
    }
    if (Leaf *leaf = matchChildren(node, position, context))
        return leaf;
    return position == wordCount ? matchLeaves(node, context) : nullptr;
}

Leaf *AIMLParser::matchChildren(Node *node, int position, Context &context)
{
    // The search order: "_", then the one literal child that can equal the
    // word at `position`, then "*".
    Node *candidates[3] = {node->underscoreChild(), nullptr, node->starChild()};
    if (position < context.words.size()) {
        const QStringView word = context.words.at(position);
        if (!AimlConstants::isWildcardWord(word))
            candidates[1] = node->child(word);
    }
    for (Node *child : candidates) {
        if (!child)
            continue;
        if (Leaf *leaf = matchNode(child, position, context))
            return leaf;
    }
    return nullptr;
}

Leaf *AIMLParser::matchLeaves(Node *node, Context &context)
{
    for (Leaf *candidate = node->firstLeaf(); candidate; candidate = candidate->m_nextLeaf) {
        context.thatCaptures.clear();
        context.topicCaptures.clear();
        if (!candidate->that().isEmpty() || !candidate->topic().isEmpty())
            context.splitConditions();
        if (!candidate->that().isEmpty()
            && !AimlFlatMatch::matchWords(
                candidate->thatWords(), context.thatWords, context.thatCaptures))
            continue;
        if (!candidate->topic().isEmpty()
            && !AimlFlatMatch::matchWords(
                candidate->topicWords(), context.topicWords, context.topicCaptures))
            continue;
        // The chosen leaf's captures again, in the writer's letters.
        if (!context.thatCaptures.isEmpty()) {
            context.thatCaptures.clear();
            AimlFlatMatch::matchWords(candidate->thatWords(), context.thatWords,
                casedWords(context.that), context.thatCaptures);
        }
        if (!context.topicCaptures.isEmpty()) {
            context.topicCaptures.clear();
            AimlFlatMatch::matchWords(candidate->topicWords(), context.topicWords,
                casedWords(context.topic), context.topicCaptures);
        }
        return candidate;
    }
    return nullptr;
}

QVector<QStringView> AIMLParser::patternWords(const Leaf *leaf) const
{
    QVector<QStringView> words;
    words.reserve(UsualWordCount);
    for (const Node *node = leaf->m_parent; node && node != &m_root; node = node->m_parent)
        words.append(node->word());
    std::reverse(words.begin(), words.end());
    return words;
}

void AIMLParser::dumpGraph()
{
    QString text;
    dumpNode(&m_root, 0, text);
    writeLog(text);
}

void AIMLParser::dumpNode(const Node *node, int depth, QString &text)
{
    text += QString(depth, QLatin1Char('\t')) + node->word().toString() + QLatin1String(" :\n");
    for (const Node *child : node->children())
        dumpNode(child, depth + 1, text);
    for (const Leaf *leaf = node->firstLeaf(); leaf; leaf = leaf->m_nextLeaf) {
        text += QString(depth + 1, QLatin1Char('\t')) + QLatin1String("<topic-") + leaf->topic()
            + QLatin1String(" that-") + leaf->that() + QLatin1String(">\n");
    }
}

QString AIMLParser::describeGraph() const
{
    QString text;
    describeNode(&m_root, QString(), text);
    return text;
}

void AIMLParser::describeNode(const Node *node, const QString &path, QString &text) const
{
    text += QLatin1Char('[') + path + QLatin1String("]\n");
    for (const Leaf *leaf = node->firstLeaf(); leaf; leaf = leaf->m_nextLeaf) {
        text += QStringLiteral("  %1 that[%2] topic[%3] %4\n")
                    .arg(QString::number(leaf->m_id), leaf->that(), leaf->topic(),
                        leaf->m_template ? leaf->m_template->toString()
                                         : QStringLiteral("(no template)"));
    }
    QList<Node *> children = node->children();
    std::sort(children.begin(), children.end(),
        [](const Node *a, const Node *b) { return a->word() < b->word(); });
    for (const Node *child : qAsConst(children)) {
        const QString word = child->word().toString();
        describeNode(child, path.isEmpty() ? word : path + QLatin1Char(' ') + word, text);
    }
}
