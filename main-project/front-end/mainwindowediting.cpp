// The main window's Edit menu and the keys of the rule editor: undo and redo of every
// change of the rule tree, cut, copy, paste, duplicate and drag and drop of rules and
// categories, and the search over the tree.

#include "front-end/mainwindow.h"

#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"
#include "front-end/ruledocument.h"
#include "front-end/ruletreemodel.h"
#include "nlp-engine/defaultsanitizer.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>
#include <QUndoStack>

namespace Qiv {
namespace FE {

namespace {

const char *const UndoIconPath = ":/icons/undo_24x24.png";

/// Text as the engine compares it: without accents and punctuation, case folded.
QString comparableText(const QString &text)
{
    return Nlp::DefaultSanitizer().sanitize(text).toCaseFolded().simplified();
}

bool containsComparable(const QString &text, const QString &needle)
{
    return comparableText(text).contains(needle);
}

bool ruleMatches(const BE::Rule *rule, const QString &needle)
{
    if (containsComparable(rule->name(), needle)) {
        return true;
    }
    for (const QString &input : rule->input()) {
        if (containsComparable(input, needle)) {
            return true;
        }
    }
    for (const QString &output : rule->output()) {
        if (containsComparable(output, needle)) {
            return true;
        }
    }
    return false;
}

int rowOf(const BE::Rule *rule)
{
    return rule->parent()->children().indexOf(const_cast<BE::Rule *>(rule));
}

QIcon redoIcon()
{
    return QIcon(QPixmap::fromImage(QImage(QLatin1String(UndoIconPath)).mirrored(true, false)));
}

} // namespace

void MainWindow::setupEditActions()
{
    setupUndoActions();
    ui->menuEdit->addSeparator();
    setupTreeActions();
    ui->menuEdit->addSeparator();
    setupRuleFilter();
    // Enter and double click on an item open its editor.
    connect(ui->categoriesTree, &QAbstractItemView::activated, this,
        &MainWindow::openEditorOfSelection);
    updateUndoActions();
}

void MainWindow::setupUndoActions()
{
    m_undoAction = addEditAction("actionUndo", tr("Undo"), {QKeySequence::Undo}, false);
    m_undoAction->setIcon(QIcon(QLatin1String(UndoIconPath)));
    m_redoAction = addEditAction("actionRedo", tr("Redo"),
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
        false);
    m_redoAction->setIcon(redoIcon());
    ui->undoToolButton->setDefaultAction(m_undoAction);
    ui->redoToolButton->setDefaultAction(m_redoAction);
    connect(m_undoAction, &QAction::triggered, this, &MainWindow::undoLastChange);
    connect(m_redoAction, &QAction::triggered, this, &MainWindow::redoLastChange);
    connect(m_document->undoStack(), &QUndoStack::indexChanged, this, &MainWindow::onUndoStackIndexChanged);
}

void MainWindow::setupTreeActions()
{
    connect(addEditAction("actionCut", tr("Cut rule"), {QKeySequence::Cut}, true),
        &QAction::triggered, this, &MainWindow::cutRule);
    connect(addEditAction("actionCopy", tr("Copy rule"), {QKeySequence::Copy}, true),
        &QAction::triggered, this, &MainWindow::copyRule);
    m_pasteAction = addEditAction("actionPaste", tr("Paste rule"), {QKeySequence::Paste}, true);
    m_pasteAction->setEnabled(false);
    connect(m_pasteAction, &QAction::triggered, this, &MainWindow::pasteRule);
    connect(addEditAction("actionDuplicate", tr("Duplicate rule"),
                {QKeySequence(Qt::CTRL | Qt::Key_D)}, true),
        &QAction::triggered, this, &MainWindow::duplicateRule);
    connect(
        addEditAction("actionRemove", tr("Remove rule or category"), {QKeySequence::Delete}, true),
        &QAction::triggered, this, &MainWindow::onRemoveButtonClicked);
    connect(addEditAction("actionRename", tr("Rename"), {QKeySequence(Qt::Key_F2)}, true),
        &QAction::triggered, this, &MainWindow::openEditorOfSelection);
    ui->menuEdit->addSeparator();

    connect(addEditAction("actionAddCategory", tr("Add category"),
                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)}, false),
        &QAction::triggered, this, &MainWindow::onAddCategoryButtonClicked);
    connect(
        addEditAction("actionAddRule", tr("Add rule"), {QKeySequence(Qt::CTRL | Qt::Key_N)}, false),
        &QAction::triggered, this, &MainWindow::onAddRuleButtonClicked);
    connect(addEditAction("actionTeach", tr("Teach rule to the chatbot"),
                {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                false),
        &QAction::triggered, this, &MainWindow::onTeachButtonPressed);
}

void MainWindow::setupRuleFilter()
{
    connect(addEditAction("actionFind", tr("Find rules"), {QKeySequence::Find}, false),
        &QAction::triggered, this, &MainWindow::showRuleFilter);
    ui->ruleFilterText->hide();
    connect(ui->ruleFilterText, &QLineEdit::textChanged, this, &MainWindow::applyRuleFilter);
    // New, moved and changed rows are filtered like the others.
    connect(ruleTreeModel, &QAbstractItemModel::rowsInserted, this, &MainWindow::applyRuleFilter);
    connect(ruleTreeModel, &QAbstractItemModel::rowsMoved, this, &MainWindow::applyRuleFilter);
    connect(ruleTreeModel, &QAbstractItemModel::dataChanged, this, &MainWindow::applyRuleFilter);
    connect(ruleTreeModel, &QAbstractItemModel::modelReset, this, &MainWindow::applyRuleFilter);
}

/// An action of the Edit menu. The actions on the tree's pane answer their keys only
/// while the focus is there, so that Del, F2 and the clipboard keys keep their usual
/// meaning in every other widget.
QAction *MainWindow::addEditAction(const char *objectName, const QString &text,
    const QList<QKeySequence> &shortcuts, bool onTreePane)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcuts(shortcuts);
    if (onTreePane) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        ui->verticalLayoutWidget->addAction(action);
    }
    ui->menuEdit->addAction(action);
    return action;
}

void MainWindow::setupRuleTreeDragAndDrop()
{
    QTreeView *tree = ui->categoriesTree;
    tree->setDragEnabled(true);
    tree->setAcceptDrops(true);
    tree->setDropIndicatorShown(true);
    tree->setDragDropMode(QAbstractItemView::InternalMove);
    tree->setDefaultDropAction(Qt::MoveAction);
    connect(ruleTreeModel, &RuleTreeModel::moveRequested, this, &MainWindow::onMoveRequested);
}

/// Tab and Shift+Tab go through the window in reading order: the tree's pane, the
/// editors and their buttons, then the test chat.
void MainWindow::setupTabOrder()
{
    const QList<QWidget *> beforeInput {ui->addCategoryButton, ui->addRuleButton, ui->rmItemButton,
        ui->undoToolButton, ui->redoToolButton, ui->ruleFilterText, ui->categoriesTree,
        ui->categoryNameTextEdit};
    for (int i = 1; i < beforeInput.size(); ++i) {
        setTabOrder(beforeInput.at(i - 1), beforeInput.at(i));
    }
    const QList<QWidget *> afterInput {ui->ruleInputWidget->chainTabOrder(beforeInput.last()),
        ui->ruleOutputWidget, ui->undoRuleButton, ui->teachRuleButton,
        ui->clearTestConversationButton, ui->testConversationText, ui->testInputText};
    for (int i = 1; i < afterInput.size(); ++i) {
        setTabOrder(afterInput.at(i - 1), afterInput.at(i));
    }
}

// Undo and redo

/// Pending edits of the selected item come first: undo drops them, as "Undo changes"
/// does, and redo waits until they are taught or dropped.
void MainWindow::undoLastChange()
{
    if (ruleEdited) {
        undoRule(selectedRule());
        return;
    }
    showChangedItem(m_document->undo());
}

void MainWindow::redoLastChange()
{
    if (!ruleEdited) {
        showChangedItem(m_document->redo());
    }
}

void MainWindow::showChangedItem(const BE::Rule *item)
{
    selectRule(item);
    // An edit undone on the selected rule changes no selection; the editors follow anyway.
    if (const BE::Rule *selected = selectedRule()) {
        showRuleInEditors(selected);
    }
}

/// After every change, undo and redo included, the engine answers from the tree as it
/// now is: a removed rule never answers again, in the test chat or on the chat account.
/// Back at the state last saved, nothing is left to save, nor to offer at the next start.
void MainWindow::onUndoStackIndexChanged()
{
    coreApp->refreshNlpEngine();
    if (m_document->undoStack()->isClean()) {
        coreApp->markAllAsSaved();
        coreApp->discardRecovery();
    }
    updateUndoActions();
}

void MainWindow::updateUndoActions()
{
    if (!m_undoAction) {
        return;
    }
    m_undoAction->setEnabled(ruleEdited || m_document->undoStack()->canUndo());
    m_redoAction->setEnabled(!ruleEdited && m_document->undoStack()->canRedo());
    const QString undoText = ruleEdited ? tr("Undo changes") : m_document->undoStack()->undoText();
    m_undoAction->setToolTip(undoText.isEmpty() ? tr("Undo") : tr("Undo: %1").arg(undoText));
    const QString redoText = m_document->undoStack()->redoText();
    m_redoAction->setToolTip(
        redoText.isEmpty() || ruleEdited ? tr("Redo") : tr("Redo: %1").arg(redoText));
}

void MainWindow::onMoveRequested(BE::Rule *item, BE::Rule *parent, int row)
{
    m_document->move(item, parent, row);
    selectRule(item);
}

// Clipboard

/// Cutting, copying and duplicating take the rule as the user sees it: pending edits are
/// taught or dropped first, as when leaving the rule.
void MainWindow::settlePendingEdits()
{
    if (ruleEdited) {
        askTeachOrUndo(selectedRule());
    }
}

/// The selected rule or category; null, with a word in the status bar, for none or for
/// the evasive replies, which exist once and stay in place.
BE::Rule *MainWindow::selectedMovableRule()
{
    BE::Rule *rule = selectedRule();
    if (!rule) {
        showStatus(tr("Select a rule or a category first"));
        return nullptr;
    }
    if (rule->type() == BE::Rule::EvasivesRule) {
        showStatus(tr("'%0' cannot be moved or copied").arg(itemText(rule)));
        return nullptr;
    }
    return rule;
}

void MainWindow::cutRule()
{
    if (BE::Rule *rule = copySelectedRule()) {
        m_document->remove(rule, RuleRemoveCommand::Cut);
    }
}

void MainWindow::copyRule()
{
    copySelectedRule();
}

BE::Rule *MainWindow::copySelectedRule()
{
    BE::Rule *rule = selectedMovableRule();
    if (!rule) {
        return nullptr;
    }
    settlePendingEdits();
    m_clipboard.reset(rule->clone());
    m_pasteAction->setEnabled(true);
    return rule;
}

/// A rule goes at the end of the selected category, or after the selected rule; a
/// category after the selected category (or the category of the selected rule), or
/// before the evasive replies when nothing is selected.
void MainWindow::pasteRule()
{
    if (!m_clipboard) {
        return;
    }
    BE::Rule *root = ruleTreeModel->rootItem();
    const BE::Rule *selected = selectedRule();
    BE::Rule *parent = nullptr;
    int row = -1;
    if (RuleTreeModel::isRuleItem(m_clipboard.get())) {
        if (selected && selected->type() == BE::Rule::ContainerRule) {
            parent = const_cast<BE::Rule *>(selected);
            row = parent->childCount();
        } else if (selected && RuleTreeModel::isRuleItem(selected)) {
            parent = const_cast<BE::Rule *>(selected->parent());
            row = rowOf(selected) + 1;
        }
    } else {
        parent = root;
        const BE::Rule *evasives = evasivesRule();
        row = evasives ? rowOf(evasives) : root->childCount();
        if (selected && selected->parent() != root) {
            selected = selected->parent();
        }
        if (selected && selected->type() == BE::Rule::ContainerRule) {
            row = qMin(row, rowOf(selected) + 1);
        }
    }
    BE::Rule *pasted = parent ? m_document->insert(std::unique_ptr<BE::Rule>(m_clipboard->clone()),
                                    parent, row, RuleInsertCommand::Paste)
                              : nullptr;
    if (!pasted) {
        showStatus(tr("Select the category where the rule will belong to"));
        return;
    }
    selectRule(pasted);
}

void MainWindow::duplicateRule()
{
    BE::Rule *rule = selectedMovableRule();
    if (!rule) {
        return;
    }
    settlePendingEdits();
    selectRule(m_document->insert(std::unique_ptr<BE::Rule>(rule->clone()), rule->parent(),
        rowOf(rule) + 1, RuleInsertCommand::Duplicate));
}

// Keys

/// Enter, a double click and F2 put the cursor in the selected item's editor.
void MainWindow::openEditorOfSelection()
{
    const BE::Rule *rule = selectedRule();
    if (!rule) {
        return;
    }
    switch (rule->type()) {
    case BE::Rule::ContainerRule:
        ui->categoryNameTextEdit->setFocus(Qt::ShortcutFocusReason);
        ui->categoryNameTextEdit->selectAll();
        break;
    case BE::Rule::OrdinaryRule:
        ui->ruleInputWidget->setFocusOnInput();
        break;
    case BE::Rule::EvasivesRule:
    case BE::Rule::AimlCategoryRule:
        ui->ruleOutputWidget->setFocus(Qt::ShortcutFocusReason);
        break;
    }
}

// Search

void MainWindow::showRuleFilter()
{
    ui->ruleFilterText->show();
    ui->ruleFilterText->setFocus(Qt::ShortcutFocusReason);
    ui->ruleFilterText->selectAll();
}

void MainWindow::hideRuleFilter()
{
    ui->ruleFilterText->clear();
    ui->ruleFilterText->hide();
    ui->categoriesTree->setFocus(Qt::ShortcutFocusReason);
}

/// Hides the rows that neither match the filter nor hold a match. A category whose name
/// matches keeps all its rules; the selected item always stays in sight, so that what the
/// editors show can be found in the tree.
void MainWindow::applyRuleFilter()
{
    const BE::Rule *root = ruleTreeModel->rootItem();
    if (!root) {
        return;
    }
    const QString needle = comparableText(ui->ruleFilterText->text());
    // Without a filter every row is shown already; typing in the editors stays cheap.
    if (needle.isEmpty() && !m_treeFiltered) {
        return;
    }
    m_treeFiltered = !needle.isEmpty();
    const BE::Rule *selected = selectedRule();
    QTreeView *tree = ui->categoriesTree;
    for (int row = 0; row < root->childCount(); ++row) {
        const BE::Rule *category = root->child(row);
        const QModelIndex categoryIndex = ruleTreeModel->indexFromItem(category);
        const bool categoryMatches = needle.isEmpty() || ruleMatches(category, needle);
        bool holdsShownRule = false;
        for (int childRow = 0; childRow < category->childCount(); ++childRow) {
            const BE::Rule *rule = category->child(childRow);
            const bool shown = categoryMatches || rule == selected || ruleMatches(rule, needle);
            tree->setRowHidden(childRow, categoryIndex, !shown);
            holdsShownRule = holdsShownRule || shown;
        }
        const bool shown = categoryMatches || holdsShownRule || category == selected;
        tree->setRowHidden(row, QModelIndex(), !shown);
        if (!needle.isEmpty() && holdsShownRule) {
            tree->expand(categoryIndex);
        }
    }
}

void MainWindow::revealInTree(const BE::Rule *rule)
{
    for (; rule && rule->parent(); rule = rule->parent()) {
        const QModelIndex index = ruleTreeModel->indexFromItem(rule);
        ui->categoriesTree->setRowHidden(index.row(), index.parent(), false);
    }
}

} // namespace FE
} // namespace Qiv
