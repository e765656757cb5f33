#ifndef QIV_LEAF_H
#define QIV_LEAF_H

#include <QDomNode>
#include <QString>

class Node;

/// One loaded category, hanging from the node where its pattern ends. The template
/// is a shared reference into the parsed document, which it keeps alive.
class Leaf
{
public:
    Leaf() = default;

    /// 3 for topic and that, 2 for topic only, 1 for that only, 0 for neither;
    /// leaves of one node are searched by descending weight.
    int weight() const;

    qint32 m_id = -1;
    Node *m_parent = nullptr;
    // The next leaf of m_parent in search order.
    Leaf *m_nextLeaf = nullptr;
    QDomNode m_template;
    QString m_topic;
    QString m_that;
};

#endif // QIV_LEAF_H
