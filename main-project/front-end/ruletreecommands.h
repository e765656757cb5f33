#ifndef QIV_FE_RULETREECOMMANDS_H
#define QIV_FE_RULETREECOMMANDS_H

#include "front-end/ruletreemodel.h"

#include <QUndoCommand>

namespace Qiv {
namespace BE {
class Rule;
}

namespace FE {

/// An undoable change of the rule tree, made through the tree's model. Each command
/// names the item a view should show once it has been done or undone.
class RuleTreeCommand : public QUndoCommand
{
public:
    RuleTreeCommand(RuleTreeModel *model, const QString &text);

    /// The item the change concerns after the last redo or undo; null for none.
    BE::Rule *shownItem() const { return m_shownItem; }

protected:
    RuleTreeModel *m_model;
    BE::Rule *m_shownItem = nullptr;
};

/// Puts a rule (with its subtree) into the tree or takes it out; undoing does the
/// opposite. While the rule is out of the tree the command owns it.
class RulePlacementCommand : public RuleTreeCommand
{
public:
    /// Puts `item`, which has no parent, at `row` of `parent`.
    static RulePlacementCommand *insertion(
        RuleTreeModel *model, BE::Rule *item, BE::Rule *parent, int row, const QString &text);
    /// Takes `item` out of its place in the tree.
    static RulePlacementCommand *removal(RuleTreeModel *model, BE::Rule *item, const QString &text);
    ~RulePlacementCommand() override;

    void redo() override;
    void undo() override;

private:
    enum Kind { Insertion, Removal };

    RulePlacementCommand(RuleTreeModel *model, Kind kind, BE::Rule *item, BE::Rule *parent, int row,
        const QString &text);
    void putIn();
    void takeOut();

    Kind m_kind;
    BE::Rule *m_item;
    BE::Rule *m_parent;
    int m_row;
    bool m_owned;
};

/// Moves a rule or a category to another place of the tree.
class RuleMoveCommand : public RuleTreeCommand
{
public:
    /// `row` is the row the item ends at in `parent`.
    RuleMoveCommand(
        RuleTreeModel *model, BE::Rule *item, BE::Rule *parent, int row, const QString &text);

    void redo() override;
    void undo() override;

private:
    BE::Rule *m_item;
    BE::Rule *m_fromParent;
    int m_fromRow;
    BE::Rule *m_toParent;
    int m_toRow;
};

/// Changes the name, inputs and outputs of a rule, as teaching does.
class RuleEditCommand : public RuleTreeCommand
{
public:
    RuleEditCommand(RuleTreeModel *model, BE::Rule *item, const RuleContent &before,
        const RuleContent &after, const QString &text);

    void redo() override;
    void undo() override;

private:
    BE::Rule *m_item;
    RuleContent m_before;
    RuleContent m_after;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULETREECOMMANDS_H
