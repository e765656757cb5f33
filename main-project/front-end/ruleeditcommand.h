#ifndef QIV_FE_RULEEDITCOMMAND_H
#define QIV_FE_RULEEDITCOMMAND_H

#include "front-end/ruletreecommand.h"
#include "front-end/ruletreemodel.h"

#include <QCoreApplication>

namespace Qiv {
namespace FE {

/// Changes the name, inputs and outputs of a rule, as teaching does.
class RuleEditCommand : public RuleTreeCommand
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::FE::RuleEditCommand)

public:
    RuleEditCommand(
        RuleTreeModel *model, BE::Rule *item, const RuleContent &before, const RuleContent &after);

    void redo() override;
    void undo() override;

private:
    BE::Rule *m_item;
    RuleContent m_before;
    RuleContent m_after;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULEEDITCOMMAND_H
