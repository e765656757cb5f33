/*
 * Presents a tree of rules to Qt views as an item model and carries changes back into it. An index
 * holds the rule's pointer and the invalid index stands for the root, so itemFromIndex and
 * indexFromItem link the two sides for the other methods. A drag packs a rule's address into mime
 * data; a drop looks it up again, works out the final place and emits moveRequested, while the
 * tree itself changes only in moveItem. Structural changes run between Qt's begin and end calls,
 * which keep views and persistent indexes in step. Problem marks and answer counts live beside the
 * tree and are cleared when setRootItem replaces it.
 */
#include "front-end/ruletreemodel.h"

#include "back-end/rule/rule.h"
#include "back-end/rule/ruletraversal.h"

#include <QApplication>
#include <QRegularExpression>
#include <QMimeData>
#include <QStyle>

#include <vector>

namespace Qiv {
namespace FE {

namespace {

const char *const RuleIconPath = ":/icons/rule_16x16.png";
const char *const EvasivesIconPath = ":/icons/category_locked_16x16.png";
const char *const CategoryIconPath = ":/icons/category_16x16.png";
// Tags the drag data, so that draggedItem turns away data in any other format before it reads an
// address.
const char *const RuleMimeType = "application/x-chatbot-rule";

bool isTextRole(int role)
{
    return role == Qt::DisplayRole || role == Qt::EditRole;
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

/// The rule at `address` below `rule`; null when the tree holds none there. The address
/// is only compared, never followed: the rule dragged may have left the tree since.
BE::Rule *findByAddress(BE::Rule *rule, quintptr address)
{
    if (quintptr(rule) == address) {
        return rule;
    }
    for (BE::Rule *child : rule->children()) {
        if (BE::Rule *found = findByAddress(child, address)) {
            return found;
        }
    }
    return nullptr;
}

// The walk starts at `rule` itself, so a rule counts as its own ancestor; acceptsAt relies on this
// to refuse dropping an item into itself or its subtree.
bool isAncestorOrSelf(const BE::Rule *ancestor, const BE::Rule *rule)
{
    for (; rule; rule = rule->parent()) {
        if (rule == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

// Takes a copy of the editable fields; RuleEditCommand holds one such value for the state before
// the change and one for the state after.
RuleContent RuleContent::of(const BE::Rule *rule)
{
    return {rule->name(), rule->input(), rule->output()};
}

// Writes to the rule only and tells no view. For a rule shown in the tree use
// RuleTreeModel::setContent, which also emits the change.
void RuleContent::writeTo(BE::Rule *rule) const
{
    rule->setName(name);
    rule->setInput(input);
    rule->setOutput(output);
}

bool RuleContent::operator==(const RuleContent &other) const
{
    return name == other.name && input == other.input && output == other.output;
}

RuleTreeModel::RuleTreeModel(BE::Rule *rootItem, QObject *parent)
    : QAbstractItemModel(parent), m_rootItem(rootItem)
{ }

// The child's pointer goes into the index as its internal pointer, which is what itemFromIndex
// reads back. An index is therefore good only as long as its rule lives.
QModelIndex RuleTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent)) {
        return {};
    }
    // hasIndex checked the row against rowCount, which is 0 without a parent rule.
    return createIndex(row, column, itemFromIndex(parent)->child(row));
}

// For a child of the root indexFromItem gives the invalid index, which is how Qt marks a top-level
// row. The parent index is in column 0, the only column with children.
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
    return m_answersShown ? AnswersColumn + 1 : 1;
}

// A category shows its name, an ordinary rule its first input. A rule without inputs gets an empty
// label instead of a read past the end of the list.
QString RuleTreeModel::labelOf(const BE::Rule *item)
{
    switch (item->type()) {
    case BE::Rule::EvasivesRule:
    case BE::Rule::ContainerRule:
        return item->name();
    case BE::Rule::OrdinaryRule:
        return item->input().isEmpty() ? QString() : item->input().first();
    case BE::Rule::AimlCategoryRule:
        return aimlCategoryLabel(item);
    }
    return {};
}

/// Many imported categories share a pattern ("WHAT") and differ only by what the bot
/// said last or by their topic, so both are part of the name.
QString RuleTreeModel::aimlCategoryLabel(const BE::Rule *item)
{
    // The lazy match stops at the first closing tag, and the dot also matches line breaks, so a
    // text spread over lines is found; simplified() later folds it into one line. Being static,
    // the pattern is built once and not for each row painted.
    static const QRegularExpression that(
        QStringLiteral("<that>(.*?)</that>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression topic(
        QStringLiteral("<topic\\s+name\\s*=\\s*[\"']([^\"']*)[\"']"));
    // value(0) yields an empty string for an empty list, so neither field has to be filled. The
    // input "WHAT" with an output holding "<that>DO YOU AGREE</that>" gives: WHAT · after "DO YOU
    // AGREE".
    QString label = item->input().value(0);
    const QString markup = item->output().value(0);
    const QRegularExpressionMatch thatMatch = that.match(markup);
    if (thatMatch.hasMatch())
        label += tr(" · after \"%1\"").arg(thatMatch.captured(1).simplified());
    const QRegularExpressionMatch topicMatch = topic.match(markup);
    if (topicMatch.hasMatch())
        label += tr(" · topic %1").arg(topicMatch.captured(1).simplified());
    return label;
}

QVariant RuleTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    const BE::Rule *item = itemFromIndex(index);
    if (index.column() == AnswersColumn) {
        return answersData(item, role);
    }
    if (isTextRole(role)) {
        return labelOf(item);
    }
    // The rule's pointer is the key, so a mark belongs to one rule object and not to its text or
    // position. A marked rule shows the warning icon in place of the icon of its type.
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

QVariant RuleTreeModel::answersData(const BE::Rule *item, int role) const
{
    if (!isRuleItem(item)) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        // A rule whose id has no entry in the counts shows 0, since value() falls back to a
        // default int. Categories got an empty cell above.
        return m_answerCounts.value(item->id());
    }
    if (role == Qt::TextAlignmentRole) {
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

void RuleTreeModel::setAnswerCounts(const QHash<quint32, int> &counts)
{
    // The first call makes the column appear, so it has to be announced as an insertion.
    // m_answersShown must change between the begin and end calls, because columnCount derives from
    // it; later calls only refresh the cells.
    if (!m_answersShown) {
        beginInsertColumns(QModelIndex(), AnswersColumn, AnswersColumn);
        m_answerCounts = counts;
        m_answersShown = true;
        endInsertColumns();
        return;
    }
    m_answerCounts = counts;
    notifyAnswersChanged();
}

/// One notification per category: a tree of many rules has few of them.
void RuleTreeModel::notifyAnswersChanged()
{
    BE::findInPreOrder(m_rootItem, [this](const BE::Rule *parent) {
        if (parent->childCount() > 0) {
            const QModelIndex parentIndex = indexFromItem(parent);
            emit dataChanged(index(0, AnswersColumn, parentIndex),
                index(parent->childCount() - 1, AnswersColumn, parentIndex), {Qt::DisplayRole});
        }
        return false;
    });
}

void RuleTreeModel::setProblems(const QHash<const BE::Rule *, QStringList> &problems)
{
    // Collects the rules marked before as well as those marked now, so that lost marks are
    // repainted too. Going from marks on A and B to marks on B and C notifies A, B and C.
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
    // Walks with an explicit stack instead of recursion. A rule that has left the tree is never
    // reached, so its stale pointer triggers no signal.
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
    if (!index.isValid() || index.column() == AnswersColumn || !isTextRole(role)) {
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
    // The label of an AIML category is put together from its input and parts of its output, so a
    // new label can't be written back to a single field.
    default:
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant RuleTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // This test has to come before the next one, which answers with the root's name for whatever
    // horizontal section is left.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == AnswersColumn) {
        return tr("Answers");
    }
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
    // Qt expects the last row inclusive: three rows inserted at row 2 are announced as 2 to 4. A
    // row equal to the child count passes the check above and appends.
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

// Rows lack the editable flag, so a view doesn't open an editor on them by itself; setData still
// works when called directly. All rows accept drops here, and canDropMimeData decides on the
// actual place.
Qt::ItemFlags RuleTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) {
        // Dropping below the last row drops on the root.
        return Qt::ItemIsDropEnabled;
    }
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    if (itemFromIndex(index)->type() == BE::Rule::EvasivesRule) {
        return flags;
    }
    return flags | Qt::ItemIsDragEnabled;
}

Qt::DropActions RuleTreeModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions RuleTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList RuleTreeModel::mimeTypes() const
{
    return {QLatin1String(RuleMimeType)};
}

// Only the first index is carried, so a drag moves one item even if several are selected. The
// address is written as a decimal number, which draggedItem parses; the caller takes over the
// returned object.
QMimeData *RuleTreeModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty() || !indexes.first().isValid()) {
        return nullptr;
    }
    auto *data = new QMimeData;
    // Only this model reads it, while the tree it was taken from is shown.
    data->setData(QLatin1String(RuleMimeType),
        QByteArray::number(quintptr(itemFromIndex(indexes.first()))));
    return data;
}

bool RuleTreeModel::canDropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent) const
{
    const BE::Rule *item = draggedItem(data);
    // A place without parent is dropPlace's way of refusing, so the view can show during the drag
    // whether the drop would be taken.
    return action == Qt::MoveAction && item && dropPlace(item, row, parent).parent;
}

bool RuleTreeModel::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent)) {
        return false;
    }
    BE::Rule *item = draggedItem(data);
    const Place place = dropPlace(item, row, parent);
    emit moveRequested(item, place.parent, place.row);
    // False although the request was sent: after an accepted move the Qt view removes the dragged
    // rows itself, which would take out the item a second time.
    return false;
}

BE::Rule *RuleTreeModel::draggedItem(const QMimeData *data) const
{
    if (!data || !m_rootItem || !data->hasFormat(QLatin1String(RuleMimeType))) {
        return nullptr;
    }
    bool ok = false;
    const quintptr address = data->data(QLatin1String(RuleMimeType)).toULongLong(&ok);
    BE::Rule *item = ok ? findByAddress(m_rootItem, address) : nullptr;
    // The root isn't a row and can't be dragged, so its address is treated like an unknown one.
    return item == m_rootItem ? nullptr : item;
}

// Turns the view's drop position into the parent and the final row that moveItem expects, or into
// an empty place if the drop is refused or would change nothing.
RuleTreeModel::Place RuleTreeModel::dropPlace(
    const BE::Rule *item, int row, const QModelIndex &parent) const
{
    BE::Rule *target = itemFromIndex(parent);
    if (!target) {
        return {};
    }
    if (target != m_rootItem && isRuleItem(target)) {
        // Dropped on a rule: just after it, among its siblings.
        row = rowOf(target) + 1;
        target = target->parent();
    } else if (target != m_rootItem && !isRuleItem(item)) {
        // A category dropped on a category goes before it.
        row = rowOf(target);
        target = target->parent();
    }
    // Qt passes row -1 for a drop on an item or on empty space. On a category that means its end;
    // on the root it means the last row before the evasives.
    if (row < 0) {
        row = target == m_rootItem ? newCategoryRow() : target->childCount();
    }
    // The view counts rows before the dragged item leaves its place.
    if (item->parent() == target && rowOf(item) < row) {
        --row;
    }
    const bool staysInPlace = item->parent() == target && rowOf(item) == row;
    if (staysInPlace || !acceptsAt(item, target, row)) {
        return {};
    }
    return {target, row};
}

// The item must not have a parent yet, so a rule can't end up in two places. Only rows are checked
// here; whether the parent suits the item is for acceptsAt to say.
bool RuleTreeModel::insertItem(BE::Rule *parent, int row, BE::Rule *item)
{
    if (!parent || !item || item->parent() || row < 0 || row > parent->childCount()) {
        return false;
    }
    beginInsertRows(indexFromItem(parent), row, row);
    parent->insertChild(row, item);
    endInsertRows();
    return true;
}

// Hands the removed item with its subtree to the caller instead of deleting it, or null for a row
// out of range. insertItem can put it back.
BE::Rule *RuleTreeModel::takeItem(BE::Rule *parent, int row)
{
    if (!parent || row < 0 || row >= parent->childCount()) {
        return nullptr;
    }
    beginRemoveRows(indexFromItem(parent), row, row);
    BE::Rule *item = parent->takeChild(row);
    endRemoveRows();
    return item;
}

// `row` is where the item stands after the move, counted without the item itself, just as
// dropPlace and acceptsAt count it. The kinds of item and parent aren't checked, so ask acceptsAt
// first.
bool RuleTreeModel::moveItem(BE::Rule *item, BE::Rule *parent, int row)
{
    BE::Rule *source = item ? item->parent() : nullptr;
    if (!source || !parent) {
        return false;
    }
    const int from = rowOf(item);
    const int count = parent->childCount() - (source == parent ? 1 : 0);
    if (row < 0 || row > count) {
        return false;
    }
    // The toolkit counts the destination before the item leaves its place.
    const int destination = source == parent && row > from ? row + 1 : row;
    // Qt refuses a move to the same place or into the item's own subtree. This has to be known
    // before takeChild, while the tree is still untouched.
    if (!beginMoveRows(indexFromItem(source), from, from, indexFromItem(parent), destination)) {
        return false;
    }
    source->takeChild(from);
    parent->insertChild(row, item);
    endMoveRows();
    return true;
}

// The change is announced without a list of roles, which tells views to read every role again.
void RuleTreeModel::setContent(BE::Rule *item, const RuleContent &content)
{
    content.writeTo(item);
    const QModelIndex index = indexFromItem(item);
    emit dataChanged(index, index);
}

// Keeps the shape of the tree: rules sit in categories below the root, categories sit directly
// below the root and before the evasives, and the evasives never move.
bool RuleTreeModel::acceptsAt(const BE::Rule *item, const BE::Rule *parent, int row) const
{
    if (!item || !parent || item->type() == BE::Rule::EvasivesRule
        || isAncestorOrSelf(item, parent)) {
        return false;
    }
    const int count = parent->childCount() - (item->parent() == parent ? 1 : 0);
    if (row < 0 || row > count) {
        return false;
    }
    if (isRuleItem(item)) {
        return parent != m_rootItem && parent->type() == BE::Rule::ContainerRule;
    }
    if (item->type() != BE::Rule::ContainerRule || parent != m_rootItem) {
        return false;
    }
    const BE::Rule *evasives = evasivesItem();
    if (!evasives) {
        return true;
    }
    // With the evasives at row 3, a category from row 0 leaves them at row 2 once it is taken out,
    // so it may go to row 2 at most. A category from outside may take row 3 and push them down.
    int evasivesRow = rowOf(evasives);
    if (item->parent() == m_rootItem && rowOf(item) < evasivesRow) {
        --evasivesRow;
    }
    return row <= evasivesRow;
}

bool RuleTreeModel::isRuleItem(const BE::Rule *item)
{
    return item->type() == BE::Rule::OrdinaryRule || item->type() == BE::Rule::AimlCategoryRule;
}

QString RuleTreeModel::itemText(const BE::Rule *item) const
{
    return item ? labelOf(item) : QString();
}

// Puts a new category just before the evasives, or last if there are none. A root must be set, as
// its child count is read without a check.
int RuleTreeModel::newCategoryRow() const
{
    const BE::Rule *evasives = evasivesItem();
    return evasives ? rowOf(evasives) : m_rootItem->childCount();
}

// Searches the parent's list, so the cost grows with the number of siblings, and indexFromItem
// pays it on every call. An item without parent gets 0.
int RuleTreeModel::rowOf(const BE::Rule *item)
{
    const BE::Rule *parent = item->parent();
    return parent ? parent->children().indexOf(const_cast<BE::Rule *>(item)) : 0;
}

BE::Rule *RuleTreeModel::evasivesItem() const
{
    if (!m_rootItem) {
        return nullptr;
    }
    for (BE::Rule *child : m_rootItem->children()) {
        if (child->type() == BE::Rule::EvasivesRule) {
            return child;
        }
    }
    return nullptr;
}

// Marks and counts are keyed by pointers and ids of the former tree, so they go within the same
// reset, and the answers column with them. The former root isn't deleted here.
void RuleTreeModel::setRootItem(BE::Rule *rootItem)
{
    beginResetModel();
    m_rootItem = rootItem;
    m_problems.clear();
    m_answerCounts.clear();
    m_answersShown = false;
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

// Takes the parent from the item itself, whereas insertItem wants an item without one. The row is
// read before the append, since the child count then is the new item's row.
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
