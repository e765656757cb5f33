/*
 * Names the change after its reason and the kind of item, then leaves the work to the base class:
 * redo puts the item in, undo takes it out.
 */
#include "front-end/ruleinsertcommand.h"

#include "back-end/rule/rule.h"

namespace Qiv {
namespace FE {

namespace {

QString textOf(RuleInsertCommand::Reason reason, const BE::Rule *item)
{
    switch (reason) {
    case RuleInsertCommand::Add:
        return item->type() == BE::Rule::ContainerRule ? RuleInsertCommand::tr("Add category")
                                                       : RuleInsertCommand::tr("Add rule");
    case RuleInsertCommand::Paste:
        return RuleInsertCommand::tr("Paste rule");
    case RuleInsertCommand::Duplicate:
        return RuleInsertCommand::tr("Duplicate rule");
    case RuleInsertCommand::Import:
        return RuleInsertCommand::tr("Import AIML");
    }
    // Reached only by a value outside the enum.
    return QString();
}

} // namespace

RuleInsertCommand::RuleInsertCommand(
    RuleTreeModel *model, std::unique_ptr<BE::Rule> item, BE::Rule *parent, int row, Reason reason)
    : RulePlacementCommand(model, std::move(item), parent, row)
{
    // The parameter was moved into the base class and is null by now, so the item is asked of the
    // base.
    setText(textOf(reason, this->item()));
}

// The constructor leaves the tree as it is; the first redo makes the insertion.
void RuleInsertCommand::redo()
{
    putIn();
}

void RuleInsertCommand::undo()
{
    takeOut();
}

} // namespace FE
} // namespace Qiv
