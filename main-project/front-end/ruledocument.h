#ifndef QIV_FE_RULEDOCUMENT_H
#define QIV_FE_RULEDOCUMENT_H

#include "front-end/ruleinsertcommand.h"
#include "front-end/ruleremovecommand.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QUndoStack;

namespace Qiv {
namespace BE {
class Rule;
}

namespace FE {

struct RuleContent;
class RuleTreeCommand;
class RuleTreeModel;

/// The rule tree as the editor changes it: its model and the undo stack. Every change
/// of the tree is a command pushed on the stack, so each one can be undone; the tree
/// itself stays with the back end, which teaches it.
class RuleDocument : public QObject
{
    Q_OBJECT

public:
    /// Shows the tree below `root`; a null root shows nothing.
    explicit RuleDocument(BE::Rule *root, QObject *parent = nullptr);
    ~RuleDocument() override;

    RuleTreeModel *model() const { return m_model.get(); }
    QUndoStack *undoStack() const { return m_undoStack.get(); }
    BE::Rule *root() const;

    /// Shows the tree below `root` in place of the one shown, which the back end replaced
    /// as a whole: the changes of the old tree can no longer be undone.
    void reset(BE::Rule *root);

    /// Puts `item` at `row` of `parent`; the item, or null when it may not stand there
    /// (RuleTreeModel::acceptsAt), and then it is dropped.
    BE::Rule *insert(std::unique_ptr<BE::Rule> item, BE::Rule *parent, int row,
        RuleInsertCommand::Reason reason);
    void remove(BE::Rule *item, RuleRemoveCommand::Reason reason);
    /// Moves `item` so that it ends at `row` of `parent`.
    void move(BE::Rule *item, BE::Rule *parent, int row);
    /// Gives `item` the content `after`; `before` is what undoing gives back.
    void edit(BE::Rule *item, const RuleContent &before, const RuleContent &after);
    /// Adds one category per AIML file before the evasive replies and the files'
    /// catch-all replies to the evasive replies (making them when there are none), as one
    /// change. The first new category; null, changing nothing, when no file could be read.
    /// `error` names each file left out with its reason, one a line.
    BE::Rule *importAiml(const QStringList &fileNames, QString *error = nullptr);

    /// Undoes the last change; the item a view should show then, or null.
    BE::Rule *undo();
    /// Redoes the last change undone; the item a view should show then, or null.
    BE::Rule *redo();

signals:
    /// `rule` and its subtree have left the tree; they may come back when a change is
    /// undone or redone.
    void ruleLeftTree(const BE::Rule *rule);

private:
    void push(RuleTreeCommand *command);
    void addEvasives(const QStringList &replies);
    void onRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);

    // Declared first, destroyed last: the commands change it, and hold rules that are
    // out of its tree.
    std::unique_ptr<RuleTreeModel> m_model;
    std::unique_ptr<QUndoStack> m_undoStack;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULEDOCUMENT_H
