#ifndef QIV_AIML_PATTERNGRAPH_H
#define QIV_AIML_PATTERNGRAPH_H

#include "nlp-engine/aimlparser/category.h"
#include "nlp-engine/aimlparser/childindex.h"
#include "nlp-engine/aimlparser/leaf.h"
#include "nlp-engine/aimlparser/node.h"
#include "nlp-engine/aimlparser/objectarena.h"
#include "nlp-engine/aimlparser/wordsets.h"
#include "nlp-engine/aimlparser/wordstore.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <QVector>

#include <cstddef>

namespace Qiv {
namespace Aiml {

struct SentenceContext;

/// The categories as a graph of words: one node per word position of the patterns,
/// one leaf per category, hanging from the node where its pattern ends. Owns its nodes
/// and leaves.
class PatternGraph
{
public:
    /// For each wildcard node of a search, the lowest word position at which it failed;
    /// it fails there and at every later position. Scratch of a search, kept by the
    /// caller so that its storage serves many.
    using WildcardFailures = QHash<const Node *, int>;

    PatternGraph() = default;
    ~PatternGraph();

    PatternGraph(const PatternGraph &) = delete;
    PatternGraph &operator=(const PatternGraph &) = delete;

    /// Files `category` at `order`: among categories of the same pattern, that and topic,
    /// the one of the greater order answers first. Null, and nothing filed, when the
    /// pattern has more than AimlConstants::MaxInputWords words.
    Leaf *add(const Category &category, quint64 order);
    /// Takes a category out again, and the nodes that only it used.
    void remove(Leaf *leaf);

    /// The category that answers the sentence of `context`, or null: the search order
    /// is "$word", "#", "_", then the word, then the sets (each its longest entry first),
    /// then "^", then "*" at every position ("#" and "^" also stand for no words at
    /// all), and then at the node reached,
    /// the leaves by their that and topic. Fills the that and topic captures of the
    /// leaf found; `failures` is emptied first. Without `catchAllsAnswer`, a category
    /// whose pattern is nothing but wildcards ("*", "_ *", whatever its that and topic)
    /// never answers: the search goes on as if it were not there.
    Leaf *match(SentenceContext &context, WildcardFailures &failures, bool catchAllsAnswer = true);

    /// The sets that patterns name; the loader fills them.
    WordSets &sets() { return m_sets; }
    const WordSets &sets() const { return m_sets; }

    /// The words of the pattern of `leaf`, as the graph holds them.
    QVector<QStringView> patternWords(const Leaf *leaf) const;
    int categoryCount() const { return m_categoryCount; }
    /// How many different words the patterns hold, wildcards left out ("$word" is its
    /// word). Walks the whole graph: for AIML's rarely used "vocabulary".
    int vocabularySize() const;
    /// The greatest order of a category added so far.
    quint64 lastOrder() const { return m_lastOrder; }
    /// An order greater than any so far, which becomes the last one.
    quint64 takeNextOrder() { return ++m_lastOrder; }

    /// Every node, indented by its depth, with the topic and that of its leaves.
    QString dump() const;
    /// Every category, as text: for each node (literal children in order of their
    /// words), its leaves in search order with their identifier, that, topic and
    /// template. Two graphs that answer alike describe themselves alike.
    QString describe() const;

private:
    struct Search;

    bool insertLeaf(const QString &pattern, Leaf *leaf);
    Node *childForWord(Node *node, QStringView word);
    Leaf *matchNode(Node *node, int position, Search &search);
    Leaf *matchZeroOrMore(Node *node, int position, Search &search);
    Leaf *matchSet(Node *node, int position, Search &search);
    /// The leaves of `node` at the end of the sentence, then its "#" and "^" children.
    Leaf *matchEnd(Node *node, Search &search);
    /// `position` lies before the end of the sentence.
    Leaf *matchChildren(Node *node, int position, Search &search);
    Leaf *matchExtendedChildren(Node *node, int position, Search &search);
    /// The first leaf found from the `count` `candidates` in their order; null ones are
    /// left out.
    Leaf *matchFirst(Node *const *candidates, std::size_t count, int position, Search &search);
    Leaf *matchLeaves(Node *node, Search &search);
    void forgetSetChild(const Node *parent, Node *child);
    /// Whether the pattern of the leaves of `node` holds a word that is not a wildcard.
    static bool hasLiteralWord(const Node *node);
    void dumpNode(const Node *node, int depth, QString &text) const;
    void describeNode(const Node *node, const QString &path, QString &text) const;
    void releaseLeaves();

    int m_categoryCount = 0;
    // The nodes of "#", "^", "$word" and sets.
    int m_extendedNodes = 0;
    // The children of each node that stand for sets, in the order they came; few graphs
    // have any, so they are kept apart rather than in every node.
    QHash<const Node *, QVector<Node *>> m_setChildren;
    WordSets m_sets;
    quint64 m_lastOrder = 0;
    // Every node but the root, every leaf, the nodes' child indexes and words, released
    // with the graph: the large blocks of the words, the child indexes and the nodes
    // before the leaves' many small templates, which costs the allocator far less than
    // the other way round.
    ObjectArena<Leaf> m_leaves;
    ObjectArena<Node> m_nodes;
    ObjectArena<ChildIndex> m_childIndexes;
    WordStore m_words;
    Node m_root;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_PATTERNGRAPH_H
