// The pattern graph: insertion, removal, the backtracking search and the diagnostic
// dumps.

#include "nlp-engine/aimlparser/patterngraph.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/flatmatch.h"
#include "nlp-engine/aimlparser/normalization.h"
#include "nlp-engine/aimlparser/prefetch.h"
#include "nlp-engine/aimlparser/sentencecontext.h"
#include "nlp-engine/aimlparser/writtenwords.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <iterator>

namespace Qiv {
namespace Aiml {

namespace {

/// Whether a node of `word` needs the search that knows "#", "^", "$word" and sets.
bool isExtendedWord(QStringView word)
{
    return AimlConstants::isZeroOrMoreWord(word) || AimlConstants::isPriorityWord(word)
        || AimlConstants::isSetWord(word);
}

} // namespace

/// The state of one search: the sentence and the wildcards' failures.
struct PatternGraph::Search
{
    SentenceContext &context;
    WildcardFailures &failedFrom;
    bool catchAllsAnswer;
    // Whether the graph holds "#", "^", "$word" or a set anywhere: a graph without
    // them searches as if they did not exist.
    bool extended;
    // The set nodes known to fail from a word position on. Unlike a wildcard, a set
    // that fails at one position may match at a later one.
    QSet<QPair<const Node *, int>> failedSets;
};

PatternGraph::~PatternGraph()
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
void PatternGraph::releaseLeaves()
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

Leaf *PatternGraph::add(const Category &category, quint64 order)
{
    Leaf *leaf = m_leaves.create();
    leaf->m_id = category.id;
    if (!category.that.isEmpty() || !category.topic.isEmpty()) {
        QString that = category.that;
        normalizePattern(that);
        QString topic = category.topic;
        normalizePattern(topic);
        leaf->setConditions(that, topic);
    }
    leaf->m_template = category.templateNode;
    leaf->m_order = order;
    m_lastOrder = std::max(m_lastOrder, order);
    if (!insertLeaf(category.pattern, leaf)) {
        m_leaves.release(leaf);
        return nullptr;
    }
    ++m_categoryCount;
    return leaf;
}

void PatternGraph::remove(Leaf *leaf)
{
    if (!leaf)
        return;
    Node *node = leaf->m_parent;
    node->removeLeaf(leaf);
    m_leaves.release(leaf);
    --m_categoryCount;
    while (node != &m_root && node->isEmpty()) {
        Node *parent = node->m_parent;
        parent->removeChild(node, m_childIndexes);
        m_extendedNodes -= isExtendedWord(node->word());
        if (AimlConstants::isSetWord(node->word()))
            forgetSetChild(parent, node);
        m_nodes.release(node);
        node = parent;
    }
}

bool PatternGraph::insertLeaf(const QString &pattern, Leaf *leaf)
{
    // The words of normalizedWords(), one at a time in a buffer of their own: only the
    // words that become new nodes are copied, and teaching normalises every pattern.
    QVarLengthArray<QChar, 256> buffer(pattern.size());
    const QChar *const end = pattern.constEnd();
    int words = 0;
    for (const QChar *c = pattern.constBegin(); c != end;) {
        int length = 0;
        c = normalizedPatternToken(c, end, buffer.data(), length);
        words += length > 0;
    }
    if (words > AimlConstants::MaxInputWords)
        return false;
    Node *node = &m_root;
    for (const QChar *c = pattern.constBegin(); c != end;) {
        int length = 0;
        c = normalizedPatternToken(c, end, buffer.data(), length);
        if (length > 0)
            node = childForWord(node, QStringView(buffer.data(), length));
    }
    node->addLeaf(leaf);
    return true;
}

Node *PatternGraph::childForWord(Node *node, QStringView word)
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
        m_extendedNodes += isExtendedWord(word);
        if (AimlConstants::isSetWord(word))
            m_setChildren[node].append(child);
    }
    return child;
}

Leaf *PatternGraph::match(
    SentenceContext &context, WildcardFailures &failures, bool catchAllsAnswer)
{
    failures.clear();
    Search search {context, failures, catchAllsAnswer, m_extendedNodes > 0, {}};
    return matchNode(&m_root, 0, search);
}

Leaf *PatternGraph::matchNode(Node *node, int position, Search &search)
{
    const int wordCount = search.context.words.size();
    if (search.extended && AimlConstants::isZeroOrMoreWord(node->word()))
        return matchZeroOrMore(node, position, search);
    if (position == wordCount)
        return nullptr;
    if (search.extended && AimlConstants::isSetWord(node->word()))
        return matchSet(node, position, search);

    if (node->isWildcard()) {
        // A wildcard that failed at some position fails at every later one too: from
        // there it could only try fewer of the same continuations. So each wildcard
        // node tries each continuation at most once per sentence, and the search costs
        // at most (nodes x words) whatever the number of wildcards.
        const auto failed = search.failedFrom.constFind(node);
        const int knownFailure = failed == search.failedFrom.constEnd() ? wordCount : *failed;
        if (position >= knownFailure)
            return nullptr;
        // Continuations beyond the known failure were tried from there already; the
        // leaves too, since they do not depend on the position.
        const bool leavesTried = knownFailure < wordCount;
        for (int next = position + 1; next <= knownFailure && next < wordCount; ++next) {
            if (Leaf *leaf = matchChildren(node, next, search))
                return leaf;
        }
        if (!leavesTried) {
            if (Leaf *leaf = matchEnd(node, search))
                return leaf;
        }
        search.failedFrom.insert(node, position);
        return nullptr;
    }

    if (!node->word().isEmpty()) {
        Q_ASSERT(node->word() == search.context.words.at(position)
            || node->word().mid(1) == search.context.words.at(position));
        ++position;
    }
    return position == wordCount ? matchEnd(node, search) : matchChildren(node, position, search);
}

Leaf *PatternGraph::matchZeroOrMore(Node *node, int position, Search &search)
{
    // As for the other wildcards (see matchNode), but from the position itself on, and
    // also at the end of the sentence.
    const int wordCount = search.context.words.size();
    const auto failed = search.failedFrom.constFind(node);
    const int knownFailure = failed == search.failedFrom.constEnd() ? wordCount + 1 : *failed;
    if (position >= knownFailure)
        return nullptr;
    for (int next = position; next < knownFailure && next < wordCount; ++next) {
        if (Leaf *leaf = matchChildren(node, next, search))
            return leaf;
    }
    if (knownFailure > wordCount) {
        if (Leaf *leaf = matchEnd(node, search))
            return leaf;
    }
    search.failedFrom.insert(node, position);
    return nullptr;
}

Leaf *PatternGraph::matchSet(Node *node, int position, Search &search)
{
    // Each set node tries each position at most once per sentence, which bounds the
    // search as the wildcards' failures do.
    const QPair<const Node *, int> visit(node, position);
    if (search.failedSets.contains(visit))
        return nullptr;
    const int wordCount = search.context.words.size();
    for (const int length : m_sets.lengthsAt(node->word(), search.context.words, position)) {
        const int next = position + length;
        if (Leaf *leaf
            = next == wordCount ? matchEnd(node, search) : matchChildren(node, next, search))
            return leaf;
    }
    search.failedSets.insert(visit);
    return nullptr;
}

Leaf *PatternGraph::matchEnd(Node *node, Search &search)
{
    // A pattern that ends here goes before one that goes on with wildcards of no words.
    if (Leaf *leaf = matchLeaves(node, search))
        return leaf;
    if (!search.extended)
        return nullptr;
    const int wordCount = search.context.words.size();
    for (const QChar *mark : {&AimlConstants::Hash, &AimlConstants::Caret}) {
        if (Node *child = node->child(QStringView(mark, 1))) {
            if (Leaf *leaf = matchNode(child, wordCount, search))
                return leaf;
        }
    }
    return nullptr;
}

Leaf *PatternGraph::matchChildren(Node *node, int position, Search &search)
{
    if (search.extended)
        return matchExtendedChildren(node, position, search);
    // The search order: "_", then the one literal child that can equal the
    // word at `position`, then "*".
    Node *candidates[3] = {node->underscoreChild(), nullptr, node->starChild()};
    const QStringView word = search.context.words.at(position);
    if (!AimlConstants::isWildcardWord(word))
        candidates[1] = node->child(word);
    return matchFirst(candidates, std::size(candidates), position, search);
}

Leaf *PatternGraph::matchExtendedChildren(Node *node, int position, Search &search)
{
    // The search order: "$word", "#", "_", the word, the sets, "^", "*".
    const QStringView word = search.context.words.at(position);
    Node *candidates[6]
        = {nullptr, node->child(QStringView(&AimlConstants::Hash, 1)), node->underscoreChild(),
            nullptr, node->child(QStringView(&AimlConstants::Caret, 1)), node->starChild()};
    if (!AimlConstants::isWildcardWord(word)) {
        QVarLengthArray<QChar, 64> marked;
        marked.append(AimlConstants::Dollar);
        marked.append(word.data(), int(word.size()));
        candidates[0] = node->child(QStringView(marked.constData(), marked.size()));
        candidates[3] = node->child(word);
    }
    constexpr std::size_t BeforeSets = 4;
    if (Leaf *leaf = matchFirst(candidates, BeforeSets, position, search))
        return leaf;
    if (!m_setChildren.isEmpty()) {
        const auto sets = m_setChildren.constFind(node);
        if (sets != m_setChildren.constEnd()) {
            if (Leaf *leaf
                = matchFirst(sets->constData(), std::size_t(sets->size()), position, search))
                return leaf;
        }
    }
    return matchFirst(
        candidates + BeforeSets, std::size(candidates) - BeforeSets, position, search);
}

void PatternGraph::forgetSetChild(const Node *parent, Node *child)
{
    const auto sets = m_setChildren.find(parent);
    sets->removeOne(child);
    if (sets->isEmpty())
        m_setChildren.erase(sets);
}

Leaf *PatternGraph::matchFirst(
    Node *const *candidates, std::size_t count, int position, Search &search)
{
    for (Node *const *child = candidates; child != candidates + count; ++child) {
        if (!*child)
            continue;
        if (Leaf *leaf = matchNode(*child, position, search))
            return leaf;
    }
    return nullptr;
}

bool PatternGraph::hasLiteralWord(const Node *node)
{
    // The graph is a tree: a node's path from the root is its pattern.
    for (; node; node = node->m_parent) {
        if (!node->word().isEmpty() && !AimlConstants::isPatternWildcard(node->word()))
            return true;
    }
    return false;
}

Leaf *PatternGraph::matchLeaves(Node *node, Search &search)
{
    if (!search.catchAllsAnswer && !hasLiteralWord(node))
        return nullptr;
    SentenceContext &context = search.context;
    for (Leaf *candidate = node->firstLeaf(); candidate; candidate = candidate->m_nextLeaf) {
        context.thatCaptures.clear();
        context.topicCaptures.clear();
        if (!candidate->that().isEmpty() || !candidate->topic().isEmpty())
            context.splitConditions();
        if (!candidate->that().isEmpty()
            && !AimlFlatMatch::matchWords(
                candidate->thatWords(), context.thatWords, context.thatCaptures, &m_sets))
            continue;
        if (!candidate->topic().isEmpty()
            && !AimlFlatMatch::matchWords(
                candidate->topicWords(), context.topicWords, context.topicCaptures, &m_sets))
            continue;
        context.thatIsImplicit = candidate->that().isEmpty();
        context.topicIsImplicit = candidate->topic().isEmpty();
        // The chosen leaf's captures again, in the writer's letters.
        if (!context.thatCaptures.isEmpty()) {
            context.thatCaptures.clear();
            AimlFlatMatch::matchWords(candidate->thatWords(), context.thatWords,
                WrittenWords(context.that), context.thatCaptures, &m_sets);
        }
        if (!context.topicCaptures.isEmpty()) {
            context.topicCaptures.clear();
            AimlFlatMatch::matchWords(candidate->topicWords(), context.topicWords,
                WrittenWords(context.topic), context.topicCaptures, &m_sets);
        }
        return candidate;
    }
    return nullptr;
}

int PatternGraph::vocabularySize() const
{
    QSet<QStringView> words;
    QVector<const Node *> pending {&m_root};
    while (!pending.isEmpty()) {
        const Node *node = pending.takeLast();
        const QStringView word = node->word();
        if (!word.isEmpty() && !AimlConstants::capturesWords(word))
            words.insert(AimlConstants::isPriorityWord(word) ? word.mid(1) : word);
        for (const Node *child : node->children())
            pending.append(child);
    }
    return int(words.size());
}

QVector<QStringView> PatternGraph::patternWords(const Leaf *leaf) const
{
    QVector<QStringView> words;
    words.reserve(UsualWordCount);
    for (const Node *node = leaf->m_parent; node && node != &m_root; node = node->m_parent)
        words.append(node->word());
    std::reverse(words.begin(), words.end());
    return words;
}

QString PatternGraph::dump() const
{
    QString text;
    dumpNode(&m_root, 0, text);
    return text;
}

void PatternGraph::dumpNode(const Node *node, int depth, QString &text) const
{
    text += QString(depth, QLatin1Char('\t')) + node->word().toString() + QLatin1String(" :\n");
    for (const Node *child : node->children())
        dumpNode(child, depth + 1, text);
    for (const Leaf *leaf = node->firstLeaf(); leaf; leaf = leaf->m_nextLeaf) {
        text += QString(depth + 1, QLatin1Char('\t')) + QLatin1String("<topic-") + leaf->topic()
            + QLatin1String(" that-") + leaf->that() + QLatin1String(">\n");
    }
}

QString PatternGraph::describe() const
{
    QString text;
    describeNode(&m_root, QString(), text);
    return text;
}

void PatternGraph::describeNode(const Node *node, const QString &path, QString &text) const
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

} // namespace Aiml
} // namespace Qiv
