#ifndef QIV_NODE_H
#define QIV_NODE_H

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/childindex.h"
#include "nlp-engine/aimlparser/objectarena.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace Qiv {
namespace Aiml {

class Leaf;

/// One word position of the pattern graph. Its children and leaves are owned by the
/// graph's arenas; a node only links them.
///
/// The search order of the children is: the "_" child first, then the literal
/// children newest first, then the "*" child last. Because no two children share a
/// word, at most one literal child can ever equal a given input word; once a node has
/// more than a few literal children, `m_childIndex` finds it without scanning (most
/// nodes have one child, for which a hash would cost more than it saves). Literal
/// children and leaves are chained through the nodes and leaves themselves, so a node
/// with one child or one leaf needs no list of its own. The indexes live in an arena of
/// the graph too, so a node owns nothing and its arena frees it without looking
/// at it (bench_scale, "freeing an interpreter").
class Node
{
public:
    /// `word` must outlive the node.
    explicit Node(Node *parent = nullptr, QStringView word = QStringView());

    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    /// The literal child for `word`, or null.
    Node *child(QStringView word) const;
    /// The "_" and "*" children, or null.
    Node *underscoreChild() const { return m_underscoreChild; }
    Node *starChild() const { return m_starChild; }
    /// Links `child`, whose word no child of this node has yet, at its place in the
    /// search order; an index the node comes to need is made in `indexes`.
    void addChild(Node *child, ObjectArena<ChildIndex> &indexes);
    /// Unlinks `child`, which has neither children nor leaves any more; an index the
    /// node no longer needs goes back to `indexes`.
    void removeChild(Node *child, ObjectArena<ChildIndex> &indexes);
    bool isEmpty() const
    {
        return !m_firstLeaf && !m_underscoreChild && !m_starChild && !m_newestLiteral;
    }
    /// Every child in search order.
    QList<Node *> children() const;

    /// Links `leaf`, sets its parent and files it in search order (Leaf::precedes).
    void addLeaf(Leaf *leaf);
    void removeLeaf(Leaf *leaf);
    /// The first leaf in search order, or null; the rest follow through Leaf::m_nextLeaf.
    Leaf *firstLeaf() const { return m_firstLeaf; }

    bool isWildcard() const { return AimlConstants::isWildcardWord(word()); }
    /// Empty for the root.
    QStringView word() const { return QStringView(m_wordData, m_wordSize); }

    Node *const m_parent;

private:
    void indexChildren(ObjectArena<ChildIndex> &indexes);

    Node *m_underscoreChild = nullptr;
    Node *m_starChild = nullptr;
    Node *m_newestLiteral = nullptr;
    // The next literal child of m_parent in search order.
    Node *m_olderSibling = nullptr;
    Leaf *m_firstLeaf = nullptr;
    // Made once the node has more literal children than are worth scanning; null until
    // then.
    ChildIndex *m_childIndex = nullptr;
    // Points into the graph's word store, or at AimlConstants::Star or Underscore.
    const QChar *const m_wordData;
    const int m_wordSize;
    int m_literalCount = 0;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_NODE_H
