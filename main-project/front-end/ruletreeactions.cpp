#include "front-end/ruletreeactions.h"

#include "back-end/rule/rule.h"
#include "back-end/rule/ruleids.h"
#include "front-end/plaintextbox.h"
#include "front-end/ruledocument.h"
#include "front-end/ruleeditorpanel.h"
#include "front-end/ruletreemodel.h"
#include "nlp-engine/defaultsanitizer.h"

#include <QAction>
#include <QEvent>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeView>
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

bool isEmptyRule(const BE::Rule *rule)
{
    for (const QString &input : rule->input()) {
        if (!input.trimmed().isEmpty()) {
            return false;
        }
    }
    return rule->output().isEmpty();
}

QIcon redoIcon()
{
    return QIcon(QPixmap::fromImage(QImage(QLatin1String(UndoIconPath)).mirrored(true, false)));
}

} // namespace

RuleTreeActions::RuleTreeActions(RuleDocument *document, RuleEditorPanel *editor, QTreeView *tree,
    QLineEdit *filter, QWidget *treePane, QWidget *window)
    : QObject(window)
    , m_document(document)
    , m_editor(editor)
    , m_tree(tree)
    , m_filter(filter)
    , m_treePane(treePane)
    , m_window(window)
{
    setupUndoActions();
    addSeparator();
    setupTreeActions();
    addSeparator();
    setupFilter();
    setupDragAndDrop();
    // Enter and double click on an item open its editor.
    connect(m_tree, &QAbstractItemView::activated, m_editor, &RuleEditorPanel::openEditor);
    updateUndoActions();
}

RuleTreeActions::~RuleTreeActions() = default;

void RuleTreeActions::setupUndoActions()
{
    m_undoAction = addEditAction("actionUndo", tr("Undo"), {QKeySequence::Undo}, false);
    m_undoAction->setIcon(QIcon(QLatin1String(UndoIconPath)));
    m_redoAction = addEditAction("actionRedo", tr("Redo"),
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
        false);
    m_redoAction->setIcon(redoIcon());
    connect(m_undoAction, &QAction::triggered, this, &RuleTreeActions::undoLastChange);
    connect(m_redoAction, &QAction::triggered, this, &RuleTreeActions::redoLastChange);
    connect(m_document->undoStack(), &QUndoStack::indexChanged, this,
        &RuleTreeActions::updateUndoActions);
    connect(
        m_editor, &RuleEditorPanel::pendingEditsChanged, this, &RuleTreeActions::updateUndoActions);
}

/// Cut, copy, paste, duplicate, remove and rename, then adding and teaching.
void RuleTreeActions::setupTreeActions()
{
    connect(addEditAction("actionCut", tr("Cut rule"), {QKeySequence::Cut}, true),
        &QAction::triggered, this, &RuleTreeActions::cutRule);
    connect(addEditAction("actionCopy", tr("Copy rule"), {QKeySequence::Copy}, true),
        &QAction::triggered, this, &RuleTreeActions::copySelectedRule);
    m_pasteAction = addEditAction("actionPaste", tr("Paste rule"), {QKeySequence::Paste}, true);
    m_pasteAction->setEnabled(false);
    connect(m_pasteAction, &QAction::triggered, this, &RuleTreeActions::pasteRule);
    connect(addEditAction("actionDuplicate", tr("Duplicate rule"),
                {QKeySequence(Qt::CTRL | Qt::Key_D)}, true),
        &QAction::triggered, this, &RuleTreeActions::duplicateRule);
    connect(
        addEditAction("actionRemove", tr("Remove rule or category"), {QKeySequence::Delete}, true),
        &QAction::triggered, this, &RuleTreeActions::removeSelected);
    connect(addEditAction("actionRename", tr("Rename"), {QKeySequence(Qt::Key_F2)}, true),
        &QAction::triggered, m_editor, &RuleEditorPanel::openEditor);
    addSeparator();

    connect(addEditAction("actionAddCategory", tr("Add category"),
                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)}, false),
        &QAction::triggered, this, &RuleTreeActions::addCategory);
    connect(
        addEditAction("actionAddRule", tr("Add rule"), {QKeySequence(Qt::CTRL | Qt::Key_N)}, false),
        &QAction::triggered, this, &RuleTreeActions::addRule);
    connect(addEditAction("actionTeach", tr("Teach rule to the chatbot"),
                {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                false),
        &QAction::triggered, m_editor, &RuleEditorPanel::teach);
}

void RuleTreeActions::setupFilter()
{
    connect(addEditAction("actionFind", tr("Find rules"), {QKeySequence::Find}, false),
        &QAction::triggered, this, &RuleTreeActions::showFilter);
    m_filter->hide();
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, &RuleTreeActions::applyFilter);
    // New, moved and changed rows are filtered like the others.
    const RuleTreeModel *model = m_document->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &RuleTreeActions::applyFilter);
    connect(model, &QAbstractItemModel::rowsMoved, this, &RuleTreeActions::applyFilter);
    connect(model, &QAbstractItemModel::dataChanged, this, &RuleTreeActions::applyFilter);
    connect(model, &QAbstractItemModel::modelReset, this, &RuleTreeActions::applyFilter);
}

void RuleTreeActions::setupDragAndDrop()
{
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(true);
    m_tree->setDragDropMode(QAbstractItemView::InternalMove);
    m_tree->setDefaultDropAction(Qt::MoveAction);
    connect(m_document->model(), &RuleTreeModel::moveRequested, this,
        &RuleTreeActions::onMoveRequested);
}

/// An action of the Edit menu. The actions on the tree's pane answer their keys only
/// while the focus is there, so that Del, F2 and the clipboard keys keep their usual
/// meaning in every other widget.
QAction *RuleTreeActions::addEditAction(const char *objectName, const QString &text,
    const QList<QKeySequence> &shortcuts, bool onTreePane)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcuts(shortcuts);
    if (onTreePane) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_treePane->addAction(action);
    }
    m_editActions.append(action);
    return action;
}

void RuleTreeActions::addSeparator()
{
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    m_editActions.append(separator);
}

bool RuleTreeActions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filter && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        hideFilter();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Undo and redo

/// Pending edits of the selected item come first: undo drops them, as "Undo changes"
/// does, and redo waits until they are taught or dropped.
void RuleTreeActions::undoLastChange()
{
    if (m_editor->hasPendingEdits()) {
        m_editor->undoChanges();
        return;
    }
    showChangedItem(m_document->undo());
}

void RuleTreeActions::redoLastChange()
{
    if (!m_editor->hasPendingEdits()) {
        showChangedItem(m_document->redo());
    }
}

void RuleTreeActions::showChangedItem(const BE::Rule *item)
{
    selectRule(item);
    // An edit undone on the selected rule changes no selection; the editors follow anyway.
    m_editor->showSelectedRule();
}

void RuleTreeActions::updateUndoActions()
{
    const QUndoStack *stack = m_document->undoStack();
    const bool pending = m_editor->hasPendingEdits();
    m_undoAction->setEnabled(pending || stack->canUndo());
    m_redoAction->setEnabled(!pending && stack->canRedo());
    const QString undoText = pending ? tr("Undo changes") : stack->undoText();
    m_undoAction->setToolTip(undoText.isEmpty() ? tr("Undo") : tr("Undo: %1").arg(undoText));
    const QString redoText = stack->redoText();
    m_redoAction->setToolTip(
        redoText.isEmpty() || pending ? tr("Redo") : tr("Redo: %1").arg(redoText));
}

void RuleTreeActions::onMoveRequested(BE::Rule *item, BE::Rule *parent, int row)
{
    m_document->move(item, parent, row);
    selectRule(item);
}

// Adding and removing

void RuleTreeActions::addCategory()
{
    bool accepted = false;
    const QString name = QInputDialog::getText(m_window, tr("Add category"), tr("Category name:"),
        QLineEdit::Normal, QString(), &accepted);
    if (!accepted) {
        return;
    }
    if (name.isEmpty()) {
        QMessageBox::critical(
            m_window, tr("Add category"), tr("The category name cannot be empty"), QMessageBox::Ok);
        return;
    }
    BE::Rule *category
        = m_document->insert(std::make_unique<BE::Rule>(name, BE::Rule::ContainerRule),
            m_document->root(), m_document->model()->newCategoryRow(), RuleInsertCommand::Add);
    if (!category) {
        showInternalError(tr("The category could not be added because of an internal error"));
        return;
    }
    selectRule(category);
}

void RuleTreeActions::addRule()
{
    const QModelIndexList rows = m_tree->selectionModel()->selectedRows(0);
    if (rows.isEmpty()) {
        QMessageBox::information(m_window, tr("Add rule"),
            tr("Select the category where the rule will belong to"), QMessageBox::Ok);
        return;
    }
    const QModelIndex index = rows.first();
    RuleTreeModel *model = m_document->model();
    BE::Rule *selected = model->itemFromIndex(index);
    // A new rule still empty is where the user is to write: no second empty rule.
    if (selected->type() == BE::Rule::OrdinaryRule && !m_editor->hasPendingEdits()
        && isEmptyRule(selected)) {
        m_editor->focusInput();
        return;
    }
    BE::Rule *category = nullptr;
    switch (selected->type()) {
    case BE::Rule::ContainerRule:
        m_tree->expand(index);
        category = selected;
        break;
    case BE::Rule::EvasivesRule:
        askPlainText(m_window, QMessageBox::Critical, tr("Add rule"),
            tr("'%0' is an special category that cannot contain rules")
                .arg(index.data(Qt::DisplayRole).toString()),
            QMessageBox::Ok);
        return;
    case BE::Rule::OrdinaryRule:
    case BE::Rule::AimlCategoryRule:
        category = model->itemFromIndex(index.parent());
        m_tree->expand(index.parent());
        break;
    default:
        return;
    }
    BE::Rule *rule
        = m_document->insert(std::make_unique<BE::Rule>(QString(), BE::Rule::OrdinaryRule),
            category, category->childCount(), RuleInsertCommand::Add);
    if (!rule) {
        showInternalError(tr("The rule could not be added because of an internal error"));
        return;
    }
    selectRule(rule);
    m_editor->focusInput();
}

void RuleTreeActions::removeSelected()
{
    const QModelIndexList rows = m_tree->selectionModel()->selectedRows(0);
    if (rows.isEmpty()) {
        QMessageBox::critical(m_window, tr("Remove rule or category"),
            tr("Select the rule or category you want to remove"), QMessageBox::Ok);
        return;
    }
    const QModelIndex index = rows.first();
    const QString text = index.data(Qt::DisplayRole).toString();
    BE::Rule *item = m_document->model()->itemFromIndex(index);
    switch (item->type()) {
    case BE::Rule::ContainerRule:
        askAndRemove(item, tr("Remove category"),
            tr("Are you sure you want to remove the category '%0'?\nAll rules "
               "belonging to that category will be also removed")
                .arg(text));
        break;
    case BE::Rule::OrdinaryRule:
    case BE::Rule::AimlCategoryRule:
        askAndRemove(item, tr("Remove rule"),
            tr("Are you sure you want to remove the rule '%0'?").arg(text));
        break;
    case BE::Rule::EvasivesRule:
        QMessageBox::information(m_window, tr("Cannot remove"),
            tr("The selected category cannot be removed because is "
               "mandatory"),
            QMessageBox::Ok);
        break;
    }
}

void RuleTreeActions::askAndRemove(BE::Rule *item, const QString &title, const QString &text)
{
    // No is the default: Enter keeps the rule.
    const QMessageBox::StandardButton answer = askPlainText(m_window, QMessageBox::Question, title,
        text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        return;
    }
    // The pending edits belong to the item being removed: it goes back into the tree as
    // it was before them when the removal is undone, and leaving it asks nothing.
    m_editor->undoChanges();
    m_document->remove(item, RuleRemoveCommand::Remove);
}

void RuleTreeActions::showInternalError(const QString &text)
{
    QMessageBox::critical(m_window, tr("Internal error"), text, QMessageBox::Ok);
}

// Clipboard

/// The selected rule or category; null, with a word in the status bar, for none or for
/// the evasive replies, which exist once and stay in place.
BE::Rule *RuleTreeActions::selectedMovableRule()
{
    BE::Rule *rule = m_editor->selectedRule();
    if (!rule) {
        emit statusMessage(tr("Select a rule or a category first"));
        return nullptr;
    }
    if (rule->type() == BE::Rule::EvasivesRule) {
        emit statusMessage(
            tr("'%0' cannot be moved or copied").arg(m_document->model()->itemText(rule)));
        return nullptr;
    }
    return rule;
}

void RuleTreeActions::cutRule()
{
    if (BE::Rule *rule = copySelectedRule()) {
        // Pasted, the rule keeps the answers it gave while it was here.
        BE::RuleIds::takeOverAbsent(rule, m_clipboard.get(), nullptr);
        m_document->remove(rule, RuleRemoveCommand::Cut);
    }
}

/// Cutting, copying and duplicating take the rule as the user sees it: pending edits are
/// taught or dropped first, as when leaving the rule.
BE::Rule *RuleTreeActions::copySelectedRule()
{
    BE::Rule *rule = selectedMovableRule();
    if (!rule) {
        return nullptr;
    }
    m_editor->settlePendingEdits();
    m_clipboard.reset(rule->clone());
    m_pasteAction->setEnabled(true);
    return rule;
}

/// A rule goes at the end of the selected category, or after the selected rule; a
/// category after the selected category (or the category of the selected rule), or
/// before the evasive replies when nothing is selected.
void RuleTreeActions::pasteRule()
{
    if (!m_clipboard) {
        return;
    }
    BE::Rule *root = m_document->root();
    const BE::Rule *selected = m_editor->selectedRule();
    BE::Rule *parent = nullptr;
    int row = -1;
    if (RuleTreeModel::isRuleItem(m_clipboard.get())) {
        if (selected && selected->type() == BE::Rule::ContainerRule) {
            parent = const_cast<BE::Rule *>(selected);
            row = parent->childCount();
        } else if (selected && RuleTreeModel::isRuleItem(selected)) {
            parent = const_cast<BE::Rule *>(selected->parent());
            row = RuleTreeModel::rowOf(selected) + 1;
        }
    } else {
        parent = root;
        row = m_document->model()->newCategoryRow();
        if (selected && selected->parent() != root) {
            selected = selected->parent();
        }
        if (selected && selected->type() == BE::Rule::ContainerRule) {
            row = qMin(row, RuleTreeModel::rowOf(selected) + 1);
        }
    }
    std::unique_ptr<BE::Rule> copy(m_clipboard->clone());
    // Only the first paste of a cut rule, while nothing in the tree has its ids, is it.
    BE::RuleIds::takeOverAbsent(m_clipboard.get(), copy.get(), root);
    BE::Rule *pasted = parent
        ? m_document->insert(std::move(copy), parent, row, RuleInsertCommand::Paste)
        : nullptr;
    if (!pasted) {
        emit statusMessage(tr("Select the category where the rule will belong to"));
        return;
    }
    selectRule(pasted);
}

void RuleTreeActions::duplicateRule()
{
    BE::Rule *rule = selectedMovableRule();
    if (!rule) {
        return;
    }
    m_editor->settlePendingEdits();
    std::unique_ptr<BE::Rule> copy(rule->clone());
    // Named apart, so that the copy is not at once an input another rule answers. An AIML
    // category is taught from its markup, which its name must keep matching.
    if (copy->type() == BE::Rule::OrdinaryRule && !copy->input().isEmpty()) {
        copy->input()[0] = tr("%1 (copy)").arg(copy->input().first());
    }
    selectRule(m_document->insert(std::move(copy), rule->parent(), RuleTreeModel::rowOf(rule) + 1,
        RuleInsertCommand::Duplicate));
}

// Selection and search

void RuleTreeActions::selectRule(const BE::Rule *rule)
{
    if (!rule) {
        return;
    }
    const QModelIndex index = m_document->model()->indexFromItem(rule);
    if (!index.isValid()) {
        return;
    }
    revealInTree(rule);
    m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_tree->expand(index.parent());
}

void RuleTreeActions::selectFirstRule()
{
    const BE::Rule *root = m_document->root();
    if (!root || root->childCount() == 0) {
        return;
    }
    const BE::Rule *category = root->child(0);
    selectRule(category->childCount() > 0 ? category->child(0) : category);
}

void RuleTreeActions::showFilter()
{
    m_filter->show();
    m_filter->setFocus(Qt::ShortcutFocusReason);
    m_filter->selectAll();
}

void RuleTreeActions::hideFilter()
{
    m_filter->clear();
    m_filter->hide();
    m_tree->setFocus(Qt::ShortcutFocusReason);
}

/// Hides the rows that neither match the filter nor hold a match, the selected one too:
/// what the filter shows is what it found. A category whose name matches keeps all its
/// rules.
void RuleTreeActions::applyFilter()
{
    const BE::Rule *root = m_document->root();
    if (!root) {
        return;
    }
    const QString needle = comparableText(m_filter->text());
    // Without a filter every row is shown already; typing in the editors stays cheap.
    if (needle.isEmpty() && !m_treeFiltered) {
        return;
    }
    m_treeFiltered = !needle.isEmpty();
    const RuleTreeModel *model = m_document->model();
    for (int row = 0; row < root->childCount(); ++row) {
        const BE::Rule *category = root->child(row);
        const QModelIndex categoryIndex = model->indexFromItem(category);
        const bool categoryMatches = needle.isEmpty() || ruleMatches(category, needle);
        bool holdsShownRule = false;
        for (int childRow = 0; childRow < category->childCount(); ++childRow) {
            const BE::Rule *rule = category->child(childRow);
            const bool shown = categoryMatches || ruleMatches(rule, needle);
            m_tree->setRowHidden(childRow, categoryIndex, !shown);
            holdsShownRule = holdsShownRule || shown;
        }
        const bool shown = categoryMatches || holdsShownRule;
        m_tree->setRowHidden(row, QModelIndex(), !shown);
        if (!needle.isEmpty() && holdsShownRule) {
            m_tree->expand(categoryIndex);
        }
    }
}

void RuleTreeActions::revealInTree(const BE::Rule *rule)
{
    for (; rule && rule->parent(); rule = rule->parent()) {
        const QModelIndex index = m_document->model()->indexFromItem(rule);
        m_tree->setRowHidden(index.row(), index.parent(), false);
    }
}

} // namespace FE
} // namespace Qiv
