/*
 * Turns each change of the rule tree into a command and pushes it on the undo stack, which runs
 * the command's redo at once, so the model has changed when the call returns. Only reset goes
 * round this path: it empties the stack and hands the model another root. Undo and redo run the
 * stack and then ask the command which item a view should show, while rows about to leave the
 * model are announced through ruleLeftTree.
 */
#include "front-end/ruledocument.h"

#include "back-end/aiml/aimlimport.h"
#include "back-end/rule/builtinrules.h"
#include "back-end/rule/rule.h"
#include "front-end/ruleeditcommand.h"
#include "front-end/rulemovecommand.h"
#include "front-end/ruletreemodel.h"

#include <QUndoStack>

namespace Qiv {
namespace FE {

namespace {

const RuleTreeCommand *treeCommand(const QUndoStack &stack, int index)
{
    // Null for a macro such as the AIML import, whose entry on the stack is a plain QUndoCommand;
    // undo and redo then return null.
    return dynamic_cast<const RuleTreeCommand *>(stack.command(index));
}

} // namespace

RuleDocument::RuleDocument(BE::Rule *root, QObject *parent)
    : QObject(parent), m_model(new RuleTreeModel(root)), m_undoStack(new QUndoStack)
{
    // Every way out of the tree passes here: removals, undone insertions and rows the
    // views remove.
    connect(m_model.get(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
        &RuleDocument::onRowsAboutToBeRemoved);
}

RuleDocument::~RuleDocument()
{
    // Emptying the stack changes no rule: whoever listens must not take it for a change.
    m_undoStack->disconnect();
    m_undoStack.reset();
}

BE::Rule *RuleDocument::root() const
{
    return m_model->rootItem();
}

void RuleDocument::reset(BE::Rule *root)
{
    // Cleared while the model still has the old root, because the commands point at rules of that
    // tree.
    m_undoStack->clear();
    m_model->setRootItem(root);
}

BE::Rule *RuleDocument::insert(
    std::unique_ptr<BE::Rule> item, BE::Rule *parent, int row, RuleInsertCommand::Reason reason)
{
    if (!m_model->acceptsAt(item.get(), parent, row)) {
        return nullptr;
    }
    // Taken before the move below empties `item`.
    BE::Rule *inserted = item.get();
    push(new RuleInsertCommand(m_model.get(), std::move(item), parent, row, reason));
    return inserted;
}

void RuleDocument::remove(BE::Rule *item, RuleRemoveCommand::Reason reason)
{
    push(new RuleRemoveCommand(m_model.get(), item, reason));
}

void RuleDocument::move(BE::Rule *item, BE::Rule *parent, int row)
{
    push(new RuleMoveCommand(m_model.get(), item, parent, row));
}

void RuleDocument::edit(BE::Rule *item, const RuleContent &before, const RuleContent &after)
{
    push(new RuleEditCommand(m_model.get(), item, before, after));
}

BE::Rule *RuleDocument::importAiml(const QStringList &fileNames, QString *error)
{
    BE::Rule *root = m_model->rootItem();
    BE::AimlImport import;
    const bool read = root && import.read(fileNames);
    if (error) {
        *error = import.errorString();
    }
    if (!read) {
        return nullptr;
    }
    const int firstRow = m_model->newCategoryRow();
    // With firstRow 2, three categories land in rows 2, 3 and 4, and the one in row 2 is returned.
    int row = firstRow;
    m_undoStack->beginMacro(tr("Import AIML"));
    for (std::unique_ptr<BE::Rule> &category : import.takeCategories()) {
        push(new RuleInsertCommand(
            m_model.get(), std::move(category), root, row++, RuleInsertCommand::Import));
    }
    // Still inside the macro, so one undo takes back the replies together with the categories.
    addEvasives(import.evasives());
    m_undoStack->endMacro();
    return root->child(firstRow);
}

/// The replies join the evasive replies, each once; a tree without them gets an
/// evasive-replies category of these replies alone.
void RuleDocument::addEvasives(const QStringList &replies)
{
    if (replies.isEmpty()) {
        return;
    }
    BE::Rule *root = m_model->rootItem();
    BE::Rule *evasives = m_model->evasivesItem();
    if (!evasives) {
        std::unique_ptr<BE::Rule> made(BE::makeBuiltInEvasives());
        made->setOutput(replies);
        push(new RuleInsertCommand(
            m_model.get(), std::move(made), root, root->childCount(), RuleInsertCommand::Import));
        return;
    }
    const RuleContent before = RuleContent::of(evasives);
    RuleContent after = before;
    for (const QString &reply : replies) {
        // Tested against the growing list, so repeats among the new replies are dropped too: A
        // joined by B, A, B gives A, B.
        if (!after.output.contains(reply)) {
            after.output.append(reply);
        }
    }
    if (after != before) {
        edit(evasives, before, after);
    }
}

BE::Rule *RuleDocument::undo()
{
    if (!m_undoStack->canUndo()) {
        return nullptr;
    }
    // The stack's index is that of the next command to redo: after three pushes and one undo it is
    // 2, so undo takes command 1 and redo command 2. The command is fetched first because undoing
    // moves the index; shownItem is asked afterwards because the run sets it.
    const RuleTreeCommand *command = treeCommand(*m_undoStack, m_undoStack->index() - 1);
    m_undoStack->undo();
    return command ? command->shownItem() : nullptr;
}

BE::Rule *RuleDocument::redo()
{
    if (!m_undoStack->canRedo()) {
        return nullptr;
    }
    const RuleTreeCommand *command = treeCommand(*m_undoStack, m_undoStack->index());
    m_undoStack->redo();
    return command ? command->shownItem() : nullptr;
}

void RuleDocument::push(RuleTreeCommand *command)
{
    m_undoStack->push(command);
}

void RuleDocument::onRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    const BE::Rule *parentItem = m_model->itemFromIndex(parent);
    for (int row = first; row <= last; ++row) {
        // The rows are still in place at this point, so child(row) finds them. Rules below them
        // get no signal of their own.
        emit ruleLeftTree(parentItem->child(row));
    }
}

} // namespace FE
} // namespace Qiv
