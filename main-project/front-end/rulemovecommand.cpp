/*
 * Moves an item between two remembered places, the one it had at construction and the one asked
 * for, and marks it as the item to show either way.
 */
#include "front-end/rulemovecommand.h"

#include "back-end/rule/rule.h"
#include "front-end/ruletreemodel.h"

namespace Qiv {
namespace FE {

// The item must be in the tree, under a parent, and not yet moved: its present place is what undo
// returns to.
RuleMoveCommand::RuleMoveCommand(RuleTreeModel *model, BE::Rule *item, BE::Rule *parent, int row)
    : RuleTreeCommand(model)
    , m_item(item)
    , m_fromParent(item->parent())
    , m_fromRow(item->parent()->children().indexOf(item))
    , m_toParent(parent)
    , m_toRow(row)
{
    setText(item->type() == BE::Rule::ContainerRule ? tr("Move category") : tr("Move rule"));
}

void RuleMoveCommand::redo()
{
    m_model->moveItem(m_item, m_toParent, m_toRow);
    m_shownItem = m_item;
}

void RuleMoveCommand::undo()
{
    m_model->moveItem(m_item, m_fromParent, m_fromRow);
    m_shownItem = m_item;
}

} // namespace FE
} // namespace Qiv
