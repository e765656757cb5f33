#ifndef QIV_LEAF_H
#define QIV_LEAF_H

#include "nlp-engine/aimlparser/templatenode.h"

#include <QString>
#include <QStringList>

class Node;

/// One loaded category, hanging from the node where its pattern ends.
class Leaf
{
public:
    Leaf() = default;

    /// 3 for topic and that, 2 for topic only, 1 for that only, 0 for neither;
    /// leaves of one node are searched by descending weight.
    int weight() const;
    /// Whether this leaf comes before `other` at their node: the heavier first, then
    /// the one loaded later (the greater order).
    bool precedes(const Leaf &other) const;

    qint64 m_id = -1;
    Node *m_parent = nullptr;
    // The next leaf of m_parent in search order.
    Leaf *m_nextLeaf = nullptr;
    // Null for a category without a template.
    TemplatePointer m_template;
    QString m_topic;
    QString m_that;
    // m_that and m_topic split into words once at loading, since every search that
    // reaches the leaf matches them.
    QStringList m_thatWords;
    QStringList m_topicWords;
    // Where the category stands in loading order: categories loaded later answer first.
    quint64 m_order = 0;
};

#endif // QIV_LEAF_H
