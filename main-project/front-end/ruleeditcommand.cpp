/*
 * Swaps a rule's whole content through the model, m_after on redo and m_before on undo, and names
 * the rule as the item to show either way.
 */
#include "front-end/ruleeditcommand.h"

#include "back-end/rule/rule.h"

namespace Qiv {
namespace FE {

RuleEditCommand::RuleEditCommand(
    RuleTreeModel *model, BE::Rule *item, const RuleContent &before, const RuleContent &after)
    : RuleTreeCommand(model), m_item(item), m_before(before), m_after(after)
{
    // A category's only content is its name.
    setText(item->type() == BE::Rule::ContainerRule ? tr("Rename category") : tr("Teach rule"));
}

void RuleEditCommand::redo()
{
    // Also the first run: QUndoStack calls redo when the command is pushed.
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
