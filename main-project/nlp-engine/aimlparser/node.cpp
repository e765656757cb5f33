#include "aimlparser/node.h"

#include "aimlparser/aimlconstants.h"
#include "aimlparser/leaf.h"

namespace {

// Above this many children a node indexes them by word.
constexpr int LinearSearchLimit = 8;

} // namespace

Node::Node(Node *parent, const QString &word) : m_parent(parent), m_word(word)
{ }

Node::~Node()
{
    qDeleteAll(m_children);
    qDeleteAll(m_leaves);
}

Node *Node::addChild(const QString &word)
{
    Q_ASSERT(!child(word));
    Node *node = new Node(this, word);
    if (word == QLatin1String(AimlConstants::StarWord)) {
        m_children.append(node);
    } else if (word == QLatin1String(AimlConstants::UnderscoreWord)) {
        m_children.prepend(node);
    } else {
        // Newest literal first, but never ahead of "_". QList shifts the shorter
        // side, so inserting at 0 or 1 stays cheap for long child lists.
        const bool underscoreFirst = !m_children.isEmpty()
            && m_children.first()->m_word == QLatin1String(AimlConstants::UnderscoreWord);
        m_children.insert(underscoreFirst ? 1 : 0, node);
    }
    if (!m_childIndex.isEmpty()) {
        m_childIndex.insert(word, node);
    } else if (m_children.size() > LinearSearchLimit) {
        for (Node *child : qAsConst(m_children))
            m_childIndex.insert(child->m_word, child);
    }
    return node;
}

Node *Node::child(const QString &word) const
{
    if (!m_childIndex.isEmpty())
        return m_childIndex.value(word, nullptr);
    for (Node *child : m_children) {
        if (child->m_word == word)
            return child;
    }
    return nullptr;
}

Node *Node::underscoreChild() const
{
    if (m_children.isEmpty()
        || m_children.first()->m_word != QLatin1String(AimlConstants::UnderscoreWord))
        return nullptr;
    return m_children.first();
}

Node *Node::starChild() const
{
    if (m_children.isEmpty() || m_children.last()->m_word != QLatin1String(AimlConstants::StarWord))
        return nullptr;
    return m_children.last();
}

void Node::addLeaf(Leaf *leaf)
{
    leaf->m_parent = this;
    const int weight = leaf->weight();
    int position = 0;
    while (position < m_leaves.size() && m_leaves.at(position)->weight() > weight)
        ++position;
    m_leaves.insert(position, leaf);
}

bool Node::isWildcard() const
{
    return m_word == QLatin1String(AimlConstants::StarWord)
        || m_word == QLatin1String(AimlConstants::UnderscoreWord);
}
