/*
 * The mirror image of an insertion: redo takes the item out of the tree and undo puts it back,
 * with ownership handled by the base class.
 */
#include "front-end/ruleremovecommand.h"

#include "back-end/rule/rule.h"

namespace Qiv {
namespace FE {

namespace {

QString textOf(RuleRemoveCommand::Reason reason, const BE::Rule *item)
{
    const bool category = item->type() == BE::Rule::ContainerRule;
    if (reason == RuleRemoveCommand::Cut) {
        return category ? RuleRemoveCommand::tr("Cut category") : RuleRemoveCommand::tr("Cut rule");
    }
    return category ? RuleRemoveCommand::tr("Remove category")
                    : RuleRemoveCommand::tr("Remove rule");
}

} // namespace

// The item must still be in the tree, as the base class reads its parent and row here; nothing is
// removed before redo.
RuleRemoveCommand::RuleRemoveCommand(RuleTreeModel *model, BE::Rule *item, Reason reason)
    : RulePlacementCommand(model, item)
{
    setText(textOf(reason, item));
}

void RuleRemoveCommand::redo()
{
    takeOut();
}

// Uses the row that takeOut() looked up on removal.
void RuleRemoveCommand::undo()
{
    putIn();
}

} // namespace FE
} // namespace Qiv
