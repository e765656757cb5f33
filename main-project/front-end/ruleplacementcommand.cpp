/*
 * Passes a subtree back and forth between the tree and the command, so that one of them owns it at
 * a time. Both directions give up or take ownership only once the model has confirmed the change.
 */
#include "front-end/ruleplacementcommand.h"

#include "back-end/rule/rule.h"
#include "front-end/ruletreemodel.h"

namespace Qiv {
namespace FE {

RulePlacementCommand::RulePlacementCommand(RuleTreeModel *model, BE::Rule *item)
    : RuleTreeCommand(model)
    , m_item(item)
    , m_parent(item->parent())
    , m_row(item->parent()->children().indexOf(item))
{ }

RulePlacementCommand::RulePlacementCommand(
    RuleTreeModel *model, std::unique_ptr<BE::Rule> item, BE::Rule *parent, int row)
    : RuleTreeCommand(model)
    , m_item(item.get())
    , m_parent(parent)
    , m_row(row)
    , m_outOfTree(std::move(item))
{ }

RulePlacementCommand::~RulePlacementCommand() = default;

void RulePlacementCommand::putIn()
{
    if (m_outOfTree && m_model->insertItem(m_parent, m_row, m_outOfTree.get())) {
        // Released only after a successful insertion; a refused item stays owned here.
        m_outOfTree.release();
    }
    m_shownItem = m_item;
}

void RulePlacementCommand::takeOut()
{
    // Looked up, not remembered: the rows before it may have changed since it was put in.
    m_row = m_parent->children().indexOf(m_item);
    if (m_model->takeItem(m_parent, m_row) == m_item) {
        m_outOfTree.reset(m_item);
    }
    // For an item directly under the root no parent is left to show.
    m_shownItem = m_parent == m_model->rootItem() ? nullptr : m_parent;
}

} // namespace FE
} // namespace Qiv
