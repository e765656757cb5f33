#ifndef QIV_FE_RULEREMOVECOMMAND_H
#define QIV_FE_RULEREMOVECOMMAND_H

#include "front-end/ruleplacementcommand.h"

namespace Qiv {
namespace FE {

/// Takes a rule or category (with its subtree) out of the tree and keeps it; undoing
/// puts it back at its place.
class RuleRemoveCommand : public RulePlacementCommand
{
public:
    /// Why the item leaves the tree, which names the change.
    enum Reason { Remove, Cut };

    RuleRemoveCommand(RuleTreeModel *model, BE::Rule *item, Reason reason);

    void redo() override;
    void undo() override;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULEREMOVECOMMAND_H
