#include "front-end/ruleinsertcommand.h"

#include "back-end/rule/rule.h"
#include "front-end/windowtexts.h"

namespace Qiv {
namespace FE {

namespace {

QString textOf(RuleInsertCommand::Reason reason, const BE::Rule *item)
{
    switch (reason) {
    case RuleInsertCommand::Add:
        return item->type() == BE::Rule::ContainerRule ? WindowTexts::tr("Add category")
                                                       : WindowTexts::tr("Add rule");
    case RuleInsertCommand::Paste:
        return WindowTexts::tr("Paste rule");
    case RuleInsertCommand::Duplicate:
        return WindowTexts::tr("Duplicate rule");
    case RuleInsertCommand::Import:
        return WindowTexts::tr("Import AIML");
    }
    return QString();
}

} // namespace

RuleInsertCommand::RuleInsertCommand(
    RuleTreeModel *model, std::unique_ptr<BE::Rule> item, BE::Rule *parent, int row, Reason reason)
    : RulePlacementCommand(model, std::move(item), parent, row)
{
    setText(textOf(reason, this->item()));
}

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
