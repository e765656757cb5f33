#ifndef QIV_FE_RULEINSERTCOMMAND_H
#define QIV_FE_RULEINSERTCOMMAND_H

#include "front-end/ruleplacementcommand.h"

#include <QCoreApplication>

namespace Qiv {
namespace FE {

/// Puts a new rule or category (with its subtree) into the tree; undoing takes it out
/// again, and the command keeps it until it is redone or dropped.
class RuleInsertCommand : public RulePlacementCommand
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::FE::RuleInsertCommand)

public:
    /// Why the item comes into the tree, which names the change.
    enum Reason { Add, Paste, Duplicate, Import };

    /// Puts `item`, which has no parent, at `row` of `parent`.
    RuleInsertCommand(RuleTreeModel *model, std::unique_ptr<BE::Rule> item, BE::Rule *parent,
        int row, Reason reason);

    void redo() override;
    void undo() override;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULEINSERTCOMMAND_H
