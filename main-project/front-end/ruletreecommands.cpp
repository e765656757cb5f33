/*
 * Changes the rule tree through RuleTreeModel so that each change can be reversed. Constructors
 * only record positions and contents; the tree is altered in redo and undo, so pushing a command
 * on a QUndoStack, which calls redo, is what performs it. Commands keep plain pointers to rules
 * and set m_shownItem at each step for the view to follow.
 */
#include "front-end/ruletreecommands.h"

#include "back-end/rule/rule.h"

namespace Qiv {
namespace FE {

RuleTreeCommand::RuleTreeCommand(RuleTreeModel *model, const QString &text) : m_model(model)
{
    setText(text);
}

RulePlacementCommand *RulePlacementCommand::insertion(
    RuleTreeModel *model, BE::Rule *item, BE::Rule *parent, int row, const QString &text)
{
    return new RulePlacementCommand(model, Insertion, item, parent, row, text);
}

RulePlacementCommand *RulePlacementCommand::removal(
    RuleTreeModel *model, BE::Rule *item, const QString &text)
{
    BE::Rule *parent = item->parent();
    return new RulePlacementCommand(
        model, Removal, item, parent, parent->children().indexOf(item), text);
}

// An inserted item has no parent yet, so the command owns it from the start; an item to be removed
// belongs to the tree until takeOut succeeds.
RulePlacementCommand::RulePlacementCommand(
    RuleTreeModel *model, Kind kind, BE::Rule *item, BE::Rule *parent, int row, const QString &text)
    : RuleTreeCommand(model, text)
    , m_kind(kind)
    , m_item(item)
    , m_parent(parent)
    , m_row(row)
    , m_owned(kind == Insertion)
{ }

RulePlacementCommand::~RulePlacementCommand()
{
    // True after an undone insertion or a done removal, when no tree holds the item any more.
    if (m_owned) {
        delete m_item;
    }
}

void RulePlacementCommand::redo()
{
    if (m_kind == Insertion) {
        putIn();
    } else {
        takeOut();
    }
}

void RulePlacementCommand::undo()
{
    if (m_kind == Insertion) {
        takeOut();
    } else {
        putIn();
    }
}

void RulePlacementCommand::putIn()
{
    // A refused insertion leaves the item with the command, which then still deletes it.
    m_owned = !m_model->insertItem(m_parent, m_row, m_item);
    m_shownItem = m_item;
}

void RulePlacementCommand::takeOut()
{
    // Looked up rather than taken from m_row: an import may have added rows since.
    m_row = m_parent->children().indexOf(m_item);
    // An item missing from its parent gives row -1, for which takeItem returns null, so ownership
    // is not claimed.
    m_owned = m_model->takeItem(m_parent, m_row) == m_item;
    m_shownItem = m_parent == m_model->rootItem() ? nullptr : m_parent;
}

RuleMoveCommand::RuleMoveCommand(
    RuleTreeModel *model, BE::Rule *item, BE::Rule *parent, int row, const QString &text)
    : RuleTreeCommand(model, text)
    , m_item(item)
    , m_fromParent(item->parent())
    , m_fromRow(item->parent()->children().indexOf(item))
    , m_toParent(parent)
    , m_toRow(row)
{ }

void RuleMoveCommand::redo()
{
    m_model->moveItem(m_item, m_toParent, m_toRow);
    m_shownItem = m_item;
}

void RuleMoveCommand::undo()
{
    // Both rows are final rows, so no adjustment is needed: a move from 0 to 2 is undone by asking
    // for 0.
    m_model->moveItem(m_item, m_fromParent, m_fromRow);
    m_shownItem = m_item;
}

RuleEditCommand::RuleEditCommand(RuleTreeModel *model, BE::Rule *item, const RuleContent &before,
    const RuleContent &after, const QString &text)
    : RuleTreeCommand(model, text), m_item(item), m_before(before), m_after(after)
{ }

void RuleEditCommand::redo()
{
    m_model->setContent(m_item, m_after);
    m_shownItem = m_item;
}

void RuleEditCommand::undo()
{
    m_model->setContent(m_item, m_before);
    m_shownItem = m_item;
}

} // namespace FE
} // namespace Qiv
