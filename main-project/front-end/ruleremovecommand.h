#ifndef QIV_FE_RULEREMOVECOMMAND_H
#define QIV_FE_RULEREMOVECOMMAND_H

#include "front-end/ruleplacementcommand.h"

#include <QCoreApplication>

namespace Qiv {
namespace FE {

/// Takes a rule or category (with its subtree) out of the tree and keeps it; undoing
/// puts it back at its place.
class RuleRemoveCommand : public RulePlacementCommand
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::FE::RuleRemoveCommand)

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
