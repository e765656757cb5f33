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
/// word, at most one literal child can ever equal a given input word; once a node has
/// more than a few children, `m_childIndex` finds it without scanning the list (most
/// nodes have one child, for which a hash would cost more than it saves).
class Node
{
public:
    explicit Node(Node *parent = nullptr, const QString &word = QString());
    ~Node();

    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    /// The child for `word`, or null.
    Node *child(const QString &word) const;
    /// The "_" and "*" children, or null.
    Node *underscoreChild() const;
    Node *starChild() const;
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
