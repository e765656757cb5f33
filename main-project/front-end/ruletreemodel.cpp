#include "front-end/ruletreemodel.h"

#include "back-end/rule/rule.h"

#include <QApplication>
#include <QStyle>

#include <vector>

namespace Qiv {
namespace FE {

namespace {

const char *const RuleIconPath = ":/icons/rule_16x16.png";
const char *const EvasivesIconPath = ":/icons/category_locked_16x16.png";
const char *const CategoryIconPath = ":/icons/category_16x16.png";

int rowOf(const BE::Rule *item)
{
    const BE::Rule *parent = item->parent();
    return parent ? parent->children().indexOf(const_cast<BE::Rule *>(item)) : 0;
}

bool isTextRole(int role)
{
    return role == Qt::DisplayRole || role == Qt::EditRole;
}

QVariant labelOf(const BE::Rule *item)
{
    switch (item->type()) {
    case BE::Rule::EvasivesRule:
    case BE::Rule::ContainerRule:
        return item->name();
    case BE::Rule::OrdinaryRule:
    case BE::Rule::AimlCategoryRule:
        return item->input().isEmpty() ? QString() : item->input().first();
    }
    return {};
}

/// The icon path of a rule's type, or null for a type without icon.
const char *iconPathOf(const BE::Rule *item)
{
    switch (item->type()) {
    case BE::Rule::OrdinaryRule:
    case BE::Rule::AimlCategoryRule:
        return RuleIconPath;
    case BE::Rule::EvasivesRule:
        return EvasivesIconPath;
    case BE::Rule::ContainerRule:
        return CategoryIconPath;
    }
    return nullptr;
}

} // namespace

RuleTreeModel::RuleTreeModel(BE::Rule *rootItem, QObject *parent)
    : QAbstractItemModel(parent), m_rootItem(rootItem)
{ }

QModelIndex RuleTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent)) {
        return {};
    }
    // hasIndex checked the row against rowCount, which is 0 without a parent rule.
    return createIndex(row, column, itemFromIndex(parent)->child(row));
}

QModelIndex RuleTreeModel::parent(const QModelIndex &index) const
{
    return index.isValid() ? indexFromItem(itemFromIndex(index)->parent()) : QModelIndex();
}

int RuleTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children, as QAbstractItemModelTester expects of a tree.
    if (parent.column() > 0) {
        return 0;
    }
    const BE::Rule *parentItem = itemFromIndex(parent);
    return parentItem ? parentItem->childCount() : 0;
}

int RuleTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant RuleTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    const BE::Rule *item = itemFromIndex(index);
    if (isTextRole(role)) {
        return labelOf(item);
    }
    const auto problems = m_problems.constFind(item);
    if (role == Qt::DecorationRole) {
        if (problems != m_problems.constEnd()) {
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        }
        const char *path = iconPathOf(item);
        return path ? QVariant(m_icons.icon(path)) : QVariant();
    }
    if (role == Qt::ToolTipRole && problems != m_problems.constEnd()) {
        return problems->join(QLatin1Char('\n'));
    }
    return {};
}

void RuleTreeModel::setProblems(const QHash<const BE::Rule *, QStringList> &problems)
{
    QSet<const BE::Rule *> changed;
    for (auto it = m_problems.constBegin(); it != m_problems.constEnd(); ++it) {
        changed.insert(it.key());
    }
    m_problems = problems;
    for (auto it = m_problems.constBegin(); it != m_problems.constEnd(); ++it) {
        changed.insert(it.key());
    }
    notifyDecorationChanged(changed);
}

void RuleTreeModel::notifyDecorationChanged(const QSet<const BE::Rule *> &items)
{
    // The earlier marks may name rules removed since: the tree is walked and the
    // pointers only compared, never followed.
    std::vector<const BE::Rule *> pending;
    if (m_rootItem) {
        pending.push_back(m_rootItem);
    }
    while (!pending.empty()) {
        const BE::Rule *item = pending.back();
        pending.pop_back();
        if (items.contains(item)) {
            const QModelIndex index = indexFromItem(item);
            emit dataChanged(index, index, {Qt::DecorationRole, Qt::ToolTipRole});
        }
        for (const BE::Rule *child : item->children()) {
            pending.push_back(child);
        }
    }
}

bool RuleTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The root is not a row, so the invalid index has no label to change.
    if (!index.isValid() || !isTextRole(role)) {
        return false;
    }
    BE::Rule *item = itemFromIndex(index);
    switch (item->type()) {
    case BE::Rule::EvasivesRule:
    case BE::Rule::ContainerRule:
        item->setName(value.toString());
        break;
    case BE::Rule::OrdinaryRule: {
        // The non-const input() marks the rule Unsaved even when the text is the same.
        QStringList &input = item->input();
        if (input.isEmpty()) {
            input.append(value.toString());
        } else {
            input[0] = value.toString();
        }
        break;
    }
    default:
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant RuleTreeModel::headerData(int, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_rootItem) {
        return m_rootItem->name();
    }
    return {};
}

bool RuleTreeModel::insertRows(int row, int count, const QModelIndex &parent)
{
    BE::Rule *parentItem = itemFromIndex(parent);
    if (!parentItem || count < 1 || row < 0 || row > parentItem->childCount()) {
        return false;
    }
    beginInsertRows(parent, row, row + count - 1);
    const bool inserted = parentItem->insertChildren(row, count);
    endInsertRows();
    return inserted;
}

bool RuleTreeModel::removeRows(int row, int count, const QModelIndex &parent)
{
    BE::Rule *parentItem = itemFromIndex(parent);
    // 64-bit sum: a huge count must be refused, not wrap around to a small end.
    if (!parentItem || count < 1 || row < 0 || qint64(row) + count > parentItem->childCount()) {
        return false;
    }
    beginRemoveRows(parent, row, row + count - 1);
    const bool removed = parentItem->removeChildren(row, count);
    endRemoveRows();
    return removed;
}

Qt::ItemFlags RuleTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void RuleTreeModel::resetAfterTreeChange()
{
    beginResetModel();
    endResetModel();
}

BE::Rule *RuleTreeModel::rootItem() const
{
    return m_rootItem;
}

BE::Rule *RuleTreeModel::itemFromIndex(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return m_rootItem;
    }
    return static_cast<BE::Rule *>(index.internalPointer());
}

QModelIndex RuleTreeModel::indexFromItem(const BE::Rule *item) const
{
    if (!item || item == m_rootItem) {
        return {};
    }
    return createIndex(rowOf(item), 0, const_cast<BE::Rule *>(item));
}

bool RuleTreeModel::appendItem(BE::Rule *item)
{
    BE::Rule *parentItem = item ? item->parent() : nullptr;
    if (!parentItem) {
        return false;
    }
    const int row = parentItem->childCount();
    beginInsertRows(indexFromItem(parentItem), row, row);
    const bool appended = parentItem->appendChild(item);
    endInsertRows();
    return appended;
}

} // namespace FE
} // namespace Qiv
