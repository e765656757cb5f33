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

/// A one-column view of the rule tree. The invalid index stands for the root rule, whose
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

    /// The root given at construction.
    BE::Rule *rootItem() const;
    /// The rule carried by a valid index; the root for the invalid index.
    BE::Rule *itemFromIndex(const QModelIndex &index) const;
    /// The invalid index for the root (or null); otherwise the item's row in its parent.
    QModelIndex indexFromItem(const BE::Rule *item) const;
    /// Appends an item whose parent is already set as the last child of that parent.
    /// Returns false, notifying nothing, when the item has no parent.
    bool appendItem(BE::Rule *item);
    /// Tells the views that the rules below the root have changed as a whole, as after
    /// an import.
    void resetAfterTreeChange();

    /// Marks the rules that have problems: a warning icon instead of their own, and the
    /// problems' sentences, one per line, as their tooltip. Replaces the earlier marks;
    /// a rule removed since they were set is never looked at.
    void setProblems(const QHash<const BE::Rule *, QStringList> &problems);

private:
    void notifyDecorationChanged(const QSet<const BE::Rule *> &items);

    BE::Rule *m_rootItem;
    QHash<const BE::Rule *, QStringList> m_problems;
    mutable IconCache m_icons;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULETREEMODEL_H
