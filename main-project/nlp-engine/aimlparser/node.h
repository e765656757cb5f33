#ifndef QIV_NODE_H
#define QIV_NODE_H

#include <QHash>
#include <QList>
#include <QString>

class Leaf;

/// One word position of the pattern graph. Owns its children and its leaves.
///
/// `m_children` keeps the search order: the "_" child first, then the literal
/// children newest first, then the "*" child last. Because no two children share a
/// word, at most one literal child can ever equal a given input word; `m_childIndex`
/// finds it (and the wildcard children) without scanning the list.
class Node
{
public:
    explicit Node(Node *parent = nullptr, const QString &word = QString());
    ~Node();

    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    /// The child for `word`, or null.
    Node *child(const QString &word) const { return m_childIndex.value(word, nullptr); }
    /// Creates the child for `word` (which must not exist yet) at its place in the
    /// search order.
    Node *addChild(const QString &word);
    /// Takes ownership of `leaf`, sets its parent and files it by weight.
    void addLeaf(Leaf *leaf);

    bool isWildcard() const;

    Node *m_parent;
    QString m_word;
    QList<Node *> m_children;
    QList<Leaf *> m_leaves;
    QHash<QString, Node *> m_childIndex;
};

#endif // QIV_NODE_H
