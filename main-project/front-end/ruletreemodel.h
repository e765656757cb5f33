#ifndef QIV_FE_RULETREEMODEL_H
#define QIV_FE_RULETREEMODEL_H

#include "front-end/iconcache.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace Qiv {
namespace BE {
class Rule;
}

namespace FE {

/// What the editors change in a rule: its name, its inputs and its outputs.
struct RuleContent
{
    QString name;
    QStringList input;
    QStringList output;

    static RuleContent of(const BE::Rule *rule);
    /// Gives `rule` this name, inputs and outputs, telling no view.
    void writeTo(BE::Rule *rule) const;
    bool operator==(const RuleContent &other) const;
    bool operator!=(const RuleContent &other) const { return !(*this == other); }
};

/// A view of the rule tree, in one column, and a second with how many messages each rule
/// answered once those counts are given. The invalid index stands for the root rule, whose
/// children (the categories) are the top-level rows; every other index carries its Rule as
/// internal pointer. The model does not own the tree, and every structural change of the
/// tree made through it is notified to the views.
class RuleTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    /// A null root is tolerated and shows nothing.
    explicit RuleTreeModel(BE::Rule *rootItem, QObject *parent = nullptr);

    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Dragging moves one rule or category; the move itself is left to the receiver of
    // moveRequested, so that it can be undone.
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) const override;
    /// Emits moveRequested for an acceptable drop and always returns false: the view must
    /// not remove the dragged row, which the move has already put at its new place.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) override;

    /// The name the tree shows for `item`: a category's name, a rule's main input, an
    /// AIML category's pattern with its that and topic.
    static QString labelOf(const BE::Rule *item);

    /// The root given at construction or by setRootItem.
    BE::Rule *rootItem() const;
    /// The rule carried by a valid index; the root for the invalid index.
    BE::Rule *itemFromIndex(const QModelIndex &index) const;
    /// The invalid index for the root (or null); otherwise the item's row in its parent.
    QModelIndex indexFromItem(const BE::Rule *item) const;
    /// Appends an item whose parent is already set as the last child of that parent.
    /// Returns false, notifying nothing, when the item has no parent.
    bool appendItem(BE::Rule *item);
    /// Shows the tree below `rootItem` in place of the one shown (which may be gone).
    void setRootItem(BE::Rule *rootItem);

    /// Puts a rule without parent at `row` of `parent`. False, changing nothing, when
    /// the row is out of range.
    bool insertItem(BE::Rule *parent, int row, BE::Rule *item);
    /// Detaches the child at `row` of `parent` without deleting it; null when there is none.
    BE::Rule *takeItem(BE::Rule *parent, int row);
    /// Moves an item of the tree so that it ends at `row` of `parent`. False when that is
    /// where it already is or the row is out of range.
    bool moveItem(BE::Rule *item, BE::Rule *parent, int row);
    /// Replaces the name, inputs and outputs of an item of the tree.
    void setContent(BE::Rule *item, const RuleContent &content);

    /// Whether `item` may stand at `row` of `parent` (the row it would have there, as
    /// if it were taken out of the tree first): rules only inside categories, categories
    /// only at the top level and never below the evasive-replies category, which itself
    /// never moves.
    bool acceptsAt(const BE::Rule *item, const BE::Rule *parent, int row) const;
    /// Whether `item` is a rule, written or imported from AIML, rather than a category.
    static bool isRuleItem(const BE::Rule *item);
    /// What the tree shows for `item`: a category's name, a rule's main input; empty for
    /// null.
    QString itemText(const BE::Rule *item) const;
    /// The first top-level item of the evasive-replies type; null when there is none.
    BE::Rule *evasivesItem() const;
    /// The top-level row a new category takes: just before the evasive replies, which
    /// stay last, or at the end when there are none. Needs a root.
    int newCategoryRow() const;
    /// The row of `item` among its parent's children; 0 for the root.
    static int rowOf(const BE::Rule *item);

    /// Marks the rules that have problems: a warning icon instead of their own, and the
    /// problems' sentences, one per line, as their tooltip. Replaces the earlier marks;
    /// a rule removed since they were set is never looked at.
    void setProblems(const QHash<const BE::Rule *, QStringList> &problems);

    /// The column of the answer counts, there once they are given.
    static const int AnswersColumn = 1;
    /// Shows beside each rule how many messages it answered, by rule id (a rule missing
    /// from `counts` answered none), adding the column the first time. A new tree
    /// (setRootItem) takes the column away again.
    void setAnswerCounts(const QHash<quint32, int> &counts);

signals:
    /// A drop asks for `item` to end at `row` of `parent`; acceptsAt holds for it.
    void moveRequested(BE::Rule *item, BE::Rule *parent, int row);

private:
    static QString aimlCategoryLabel(const BE::Rule *item);
    struct Place
    {
        BE::Rule *parent = nullptr;
        int row = -1;
    };

    /// Where a drop at (row, parent) puts `item`, as a parent and a final row; no parent
    /// when the drop is refused.
    Place dropPlace(const BE::Rule *item, int row, const QModelIndex &parent) const;
    BE::Rule *draggedItem(const QMimeData *data) const;
    void notifyDecorationChanged(const QSet<const BE::Rule *> &items);
    QVariant answersData(const BE::Rule *item, int role) const;
    void notifyAnswersChanged();

    BE::Rule *m_rootItem;
    QHash<const BE::Rule *, QStringList> m_problems;
    QHash<quint32, int> m_answerCounts;
    bool m_answersShown = false;
    mutable IconCache m_icons;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULETREEMODEL_H
