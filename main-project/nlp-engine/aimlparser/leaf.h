#ifndef QIV_LEAF_H
#define QIV_LEAF_H

#include "nlp-engine/aimlparser/templatenode.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace Qiv {
namespace Aiml {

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
    /// The normalised that-pattern and topic, empty for any, and their words.
    const QString &that() const;
    const QString &topic() const;
    const QStringList &thatWords() const;
    const QStringList &topicWords() const;
    /// Takes both, already normalised, and splits them; a leaf without either keeps
    /// nothing for them.
    void setConditions(const QString &that, const QString &topic);

    // Null for a category without a template.
    TemplatePointer m_template;
    // Where the category stands in loading order: categories loaded later answer first.
    quint64 m_order = 0;

private:
    // The that-pattern and topic split into words once at loading, since every search
    // that reaches the leaf matches them. Most categories have neither, so they take
    // a pointer's room instead of four lists'.
    struct Conditions
    {
        QString that;
        QString topic;
        QStringList thatWords;
        QStringList topicWords;
    };
    std::unique_ptr<Conditions> m_conditions;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_LEAF_H
