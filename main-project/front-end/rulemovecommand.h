#ifndef QIV_FE_RULEMOVECOMMAND_H
#define QIV_FE_RULEMOVECOMMAND_H

#include "front-end/ruletreecommand.h"

#include <QCoreApplication>

namespace Qiv {
namespace FE {

/// Moves a rule or a category to another place of the tree.
class RuleMoveCommand : public RuleTreeCommand
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::FE::RuleMoveCommand)

public:
    /// `row` is the row the item ends at in `parent`.
    RuleMoveCommand(RuleTreeModel *model, BE::Rule *item, BE::Rule *parent, int row);

    void redo() override;
    void undo() override;

private:
    BE::Rule *m_item;
    BE::Rule *m_fromParent;
    int m_fromRow;
    BE::Rule *m_toParent;
    int m_toRow;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULEMOVECOMMAND_H
