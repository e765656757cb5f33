/*
 * Links and unlinks the children and leaves of one graph node and looks up a literal child by its
 * word. Literal children form a list threaded through the nodes, newest first. Their count decides
 * whether a lookup scans that list or asks the index, so list, count and index must change
 * together.
 */
#include "nlp-engine/aimlparser/node.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/leaf.h"

#include <type_traits>

namespace Qiv {
namespace Aiml {

// Its arena frees a node without destroying it.
static_assert(std::is_trivially_destructible<Node>::value, "a node owns nothing");

namespace {

// Above this many literal children a node indexes them by word.
constexpr int LinearSearchLimit = 8;

} // namespace

Node::Node(Node *parent, QStringView word)
    : m_parent(parent), m_wordData(word.data()), m_wordSize(int(word.size()))
{ }

Node *Node::child(QStringView word) const
{
    if (m_literalCount > LinearSearchLimit)
        return m_childIndex->find(word);
    for (Node *child = m_newestLiteral; child; child = child->m_olderSibling) {
        if (child->word() == word)
            return child;
    }
    return nullptr;
}

void Node::addChild(Node *child, ObjectArena<ChildIndex> &indexes)
{
    // Only "*" and "_" have slots; "#", "^", "$word" and sets are filed as literals, so child()
    // finds them.
    if (child->isWildcard()) {
        Node *&slot = child->word().at(0) == AimlConstants::Star ? m_starChild : m_underscoreChild;
        Q_ASSERT(!slot);
        slot = child;
        return;
    }
    Q_ASSERT(!this->child(child->word()));
    child->m_olderSibling = m_newestLiteral;
    m_newestLiteral = child;
    ++m_literalCount;
    // The ninth literal child builds the index from the list, which already holds it; later ones
    // are inserted singly.
    if (m_literalCount > LinearSearchLimit + 1)
        m_childIndex->insert(child);
    else if (m_literalCount == LinearSearchLimit + 1)
        indexChildren(indexes);
}

void Node::removeChild(Node *child, ObjectArena<ChildIndex> &indexes)
{
    Q_ASSERT(child->isEmpty());
    if (child == m_starChild) {
        m_starChild = nullptr;
        return;
    }
    if (child == m_underscoreChild) {
        m_underscoreChild = nullptr;
        return;
    }
    // `link` is the pointer to change, so the head needs no special case; the walk stops only at
    // `child`, which must be linked here.
    Node **link = &m_newestLiteral;
    while (*link != child)
        link = &(*link)->m_olderSibling;
    *link = child->m_olderSibling;
    child->m_olderSibling = nullptr;
    --m_literalCount;
    if (m_literalCount > LinearSearchLimit) {
        m_childIndex->remove(child);
    } else if (m_childIndex) {
        // Down from nine to eight: lookups scan again, and a later ninth child builds a new index.
        indexes.release(m_childIndex);
        m_childIndex = nullptr;
    }
}

void Node::indexChildren(ObjectArena<ChildIndex> &indexes)
{
    m_childIndex = indexes.create();
    for (Node *child = m_newestLiteral; child; child = child->m_olderSibling)
        m_childIndex->insert(child);
}

QList<Node *> Node::children() const
{
    QList<Node *> result;
    if (m_underscoreChild)
        result.append(m_underscoreChild);
    for (Node *child = m_newestLiteral; child; child = child->m_olderSibling)
        result.append(child);
    if (m_starChild)
        result.append(m_starChild);
    return result;
}

void Node::addLeaf(Leaf *leaf)
{
    leaf->m_parent = this;
    // Stops at the first leaf that does not precede the new one, so a tie puts the newcomer first.
    Leaf **link = &m_firstLeaf;
    while (*link && (*link)->precedes(*leaf))
        link = &(*link)->m_nextLeaf;
    leaf->m_nextLeaf = *link;
    *link = leaf;
}

void Node::removeLeaf(Leaf *leaf)
{
    Leaf **link = &m_firstLeaf;
    while (*link != leaf)
        link = &(*link)->m_nextLeaf;
    *link = leaf->m_nextLeaf;
    leaf->m_nextLeaf = nullptr;
    // PatternGraph::remove() reads the parent before this clears it.
    leaf->m_parent = nullptr;
}

} // namespace Aiml
} // namespace Qiv
