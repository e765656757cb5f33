#ifndef QIV_FE_RULEPLACEMENTCOMMAND_H
#define QIV_FE_RULEPLACEMENTCOMMAND_H

#include "front-end/ruletreecommand.h"

#include <memory>

namespace Qiv {
namespace FE {

/// What putting a rule (with its subtree) into the tree and taking it out share: while
/// the rule is out of the tree the command owns it, and frees it when it is dropped.
class RulePlacementCommand : public RuleTreeCommand
{
public:
    ~RulePlacementCommand() override;

protected:
    /// A rule of the tree, at its place in `item`'s parent.
    RulePlacementCommand(RuleTreeModel *model, BE::Rule *item);
    /// A rule out of the tree, to be put at `row` of `parent`.
    RulePlacementCommand(
        RuleTreeModel *model, std::unique_ptr<BE::Rule> item, BE::Rule *parent, int row);

    BE::Rule *item() const { return m_item; }
    void putIn();
    void takeOut();

private:
    BE::Rule *m_item;
    BE::Rule *m_parent;
    int m_row;
    /// The item while it is out of the tree; null while the tree owns it.
    std::unique_ptr<BE::Rule> m_outOfTree;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULEPLACEMENTCOMMAND_H
