#ifndef QIV_FE_RULETREECOMMAND_H
#define QIV_FE_RULETREECOMMAND_H

#include <QUndoCommand>

namespace Qiv {
namespace BE {
class Rule;
}

namespace FE {

class RuleTreeModel;

/// An undoable change of the rule tree, made through the tree's model. Each command
/// sets its own text and names the item a view should show once it has been done or
/// undone.
class RuleTreeCommand : public QUndoCommand
{
public:
    /// The item the change concerns after the last redo or undo; null for none.
    BE::Rule *shownItem() const { return m_shownItem; }

protected:
    explicit RuleTreeCommand(RuleTreeModel *model);

    RuleTreeModel *m_model;
    BE::Rule *m_shownItem = nullptr;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULETREECOMMAND_H
