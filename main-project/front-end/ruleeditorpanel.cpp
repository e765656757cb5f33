/*
 * Shows the selected rule in the editors that suit its type and carries what the user types back
 * into the rule document. The first edit stores the rule's content and status in m_pending; from
 * then on the edit is open until it is taught, which pushes one edit command, or undone, which
 * restores the stored state. Leaving the rule with an open edit asks which of the two to do. While
 * typing, the tree's label already follows the text, so the stored content, not the rule itself,
 * is the reference for what has changed.
 */
#include "front-end/ruleeditorpanel.h"

#include "front-end/plaintextbox.h"
#include "front-end/readonlylook.h"
#include "front-end/ruledocument.h"
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"
#include "front-end/wildcardhintwidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>

namespace Qiv {
namespace FE {

namespace {

/// The parts of the editors that a display mode shows.
enum EditorPart {
    // Bits that are combined with |: a category needs CategoryNameEditor and EditButtons, 0x1 |
    // 0x8 = 0x9. ReadOnlyEditors shows nothing by itself; it changes how the input and output
    // editors behave.
    NoEditorPart = 0,
    CategoryNameEditor = 0x1,
    InputEditor = 0x2,
    OutputEditor = 0x4,
    EditButtons = 0x8,
    ReadOnlyEditors = 0x10
};

/// The box layout that holds `widget` directly, or null.
QBoxLayout *layoutHolding(QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    if (!parent) {
        return nullptr;
    }
    // The search covers nested layouts too, and indexOf finds only direct entries, so the result
    // is the innermost layout around the widget.
    for (QBoxLayout *layout : parent->findChildren<QBoxLayout *>()) {
        if (layout->indexOf(widget) >= 0) {
            return layout;
        }
    }
    return nullptr;
}

QString syntaxHelpText()
{
    return RuleEditorPanel::tr(
        "<h3>How to write rules</h3>"
        "<p><b>*</b> stands for one or more words: <code>what is *</code> matches "
        "\"what is your name\", but not \"what is\" alone; add <code>what is</code> "
        "as a variant for that.</p>"
        "<p><b>[variable]</b> in an input keeps the words written at its place: "
        "<code>my name is [name]</code>. In a reply, <code>[name]</code> says them "
        "back: <code>Hello [name]!</code>. A variable name has only letters without "
        "accents and \"_\", and an input may keep one variable.</p>"
        "<p><b>Conditions</b> choose the reply by a variable's value:<br/>"
        "<code>{if [name] = Ana} Hi Ana! {else} Who are you?</code><br/>"
        "or, without the other case: <code>{if [name] = Ana} Hi Ana!</code><br/>"
        "The Spanish keywords work as well: <code>{si [name] = Ana} Hola Ana "
        "{de lo contrario} Hola</code>. The value may be <code>*</code> (any word).</p>"
        "<p>Letter case, accents, punctuation and symbols are ignored when matching. "
        "After teaching, the Problems tab lists what keeps a rule from answering.</p>");
}

} // namespace

// The tree must already have its model, and the widgets in `editors` must exist and stand in their
// layouts, because the setup steps look those layouts up to place the hint and the help button.
RuleEditorPanel::RuleEditorPanel(
    RuleDocument *document, QTreeView *tree, const Editors &editors, QWidget *window)
    : QObject(window)
    , m_document(document)
    , m_tree(tree)
    , m_editors(editors)
    , m_window(window)
    , m_wildcardHint(new WildcardHintWidget(window))
    , m_syntaxHelpButton(new QToolButton(window))
    , m_syntaxHelpAction(new QAction(tr("Rule syntax"), this))
{
    setupWildcardHint();
    setupSyntaxHelp();
    connectEditors();
    setDisplayMode(NothingShown);
    m_editors.input->clear();
    m_editors.output->clear();
}

void RuleEditorPanel::setupWildcardHint()
{
    if (QBoxLayout *layout = layoutHolding(m_editors.input)) {
        // Directly after the input: if that is entry 3 of the layout, the hint becomes entry 4.
        layout->insertWidget(layout->indexOf(m_editors.input) + 1, m_wildcardHint);
    }
}

void RuleEditorPanel::setupSyntaxHelp()
{
    m_syntaxHelpAction->setObjectName(QStringLiteral("actionRuleSyntaxHelp"));
    m_syntaxHelpAction->setShortcut(QKeySequence::HelpContents);

    // Beside the replies' label, where conditions and variables are written.
    m_syntaxHelpButton->setObjectName(QStringLiteral("ruleSyntaxHelpButton"));
    m_syntaxHelpButton->setText(QStringLiteral("?"));
    m_syntaxHelpButton->setToolTip(tr("How to write inputs and replies"));
    QLabel *label = m_editors.repliesLabel;
    if (QBoxLayout *layout = layoutHolding(label)) {
        // Read before the label is taken out, since indexOf would give -1 afterwards. The new row
        // of label and button then goes in at the label's old place.
        const int position = layout->indexOf(label);
        layout->removeWidget(label);
        auto *row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(m_syntaxHelpButton);
        // Takes up the spare width, so that the button stays next to the label.
        row->addStretch(1);
        layout->insertLayout(position, row);
    }
}

void RuleEditorPanel::connectEditors()
{
    // Bound to the selection model the tree has now. Setting another model on the view gives it a
    // new selection model, which this connection would not follow.
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &RuleEditorPanel::onSelectionChanged);
    connect(m_editors.teachButton, &QAbstractButton::clicked, this, &RuleEditorPanel::teach);
    connect(m_editors.undoButton, &QAbstractButton::clicked, this, &RuleEditorPanel::undoChanges);
    connect(
        m_editors.input, &RuleInputWidget::inputVariantsEdited, this, &RuleEditorPanel::onEdited);
    connect(
        m_editors.output, &RuleOutputWidget::outputTextEdited, this, &RuleEditorPanel::onEdited);
    // textEdited reports typing only, so the setText calls in showRule and undoRule do not count
    // as edits.
    connect(m_editors.categoryName, &QLineEdit::textEdited, this, &RuleEditorPanel::onInputEdited);
    connect(
        m_editors.input, &RuleInputWidget::inputTextEdited, this, &RuleEditorPanel::onInputEdited);
    connect(m_editors.input, &RuleInputWidget::inputTextEdited, this,
        &RuleEditorPanel::updateWildcardHint);
    connect(m_editors.input, &RuleInputWidget::inputVariantsEdited, this,
        &RuleEditorPanel::updateWildcardHint);
    connect(m_wildcardHint, &WildcardHintWidget::addVariantRequested, this,
        &RuleEditorPanel::onAddVariantRequested);
    connect(m_syntaxHelpAction, &QAction::triggered, this, &RuleEditorPanel::showSyntaxHelp);
    connect(m_syntaxHelpButton, &QAbstractButton::clicked, this, &RuleEditorPanel::showSyntaxHelp);
}

// Display modes

void RuleEditorPanel::setDisplayMode(DisplayMode mode)
{
    switch (mode) {
    case NothingShown:
        showEditorParts(NoEditorPart);
        break;
    case CategoryShown:
        showEditorParts(CategoryNameEditor | EditButtons);
        m_editors.teachButton->setText(tr("Save changes"));
        break;
    case RuleShown:
        showEditorParts(InputEditor | OutputEditor | EditButtons);
        m_editors.repliesLabel->setText(tr("Chatbot replies:"));
        m_editors.teachButton->setText(tr("Teach rule to the chatbot"));
        break;
    case EvasivesShown:
        showEditorParts(OutputEditor | EditButtons);
        m_editors.repliesLabel->setText(tr("If chatbot does not understand, it replies:"));
        m_editors.teachButton->setText(tr("Teach rule to the chatbot"));
        break;
    case AimlCategoryShown:
        // Without EditButtons there is nothing to teach or undo, in line with the read-only
        // editors.
        showEditorParts(InputEditor | OutputEditor | ReadOnlyEditors);
        m_editors.repliesLabel->setText(tr("AIML category, taught as written:"));
        break;
    }
    // The parts above are applied even when the mode stays the same, because that also disables
    // the buttons when one rule follows another of its type. Listeners hear only of a real change.
    if (mode != m_displayMode) {
        m_displayMode = mode;
        emit displayModeChanged(mode);
    }
}

void RuleEditorPanel::showEditorParts(int shown)
{
    // Only the shown AIML category is read-only.
    m_editors.input->setReadOnly(shown & ReadOnlyEditors);
    m_editors.output->setReadOnly(shown & ReadOnlyEditors);
    showAsReadOnly(m_editors.input, shown & ReadOnlyEditors);
    showAsReadOnly(m_editors.output, shown & ReadOnlyEditors);
    m_editors.categoryNameLabel->setVisible(shown & CategoryNameEditor);
    m_editors.categoryName->setVisible(shown & CategoryNameEditor);
    m_editors.input->setVisible(shown & InputEditor);
    m_editors.repliesLabel->setVisible(shown & OutputEditor);
    m_syntaxHelpButton->setVisible(shown & OutputEditor);
    m_editors.output->setVisible(shown & OutputEditor);
    // The hint is hidden with the input but not shown again here; showRule has it check the new
    // rule's inputs after the mode is set.
    if (!(shown & InputEditor)) {
        m_wildcardHint->hide();
    }
    m_editors.undoButton->setVisible(shown & EditButtons);
    m_editors.teachButton->setVisible(shown & EditButtons);
    // A newly shown rule has no edit yet; onEdited enables both buttons at the first one.
    m_editors.undoButton->setEnabled(false);
    m_editors.teachButton->setEnabled(false);
}

// Selection

BE::Rule *RuleEditorPanel::selectedRule() const
{
    // Only the first selected index counts, and an empty selection gives null, which callers have
    // to expect.
    const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || !selected.first().isValid()) {
        return nullptr;
    }
    return m_document->model()->itemFromIndex(selected.first());
}

void RuleEditorPanel::onSelectionChanged(
    const QItemSelection &selected, const QItemSelection &deselected)
{
    // The selection has already moved when this runs, so selectedRule() would give the new rule.
    // The open edit belongs to the deselected one, and the editors still hold its text until
    // showRule below replaces it, so the question has to come first.
    if (!deselected.indexes().isEmpty() && m_pending) {
        askTeachOrUndo(m_document->model()->itemFromIndex(deselected.indexes().first()));
    }
    // Teaching and undoing have already closed the edit, and then this does nothing. It matters
    // when no deselected rule was there to ask about, so that an old edit is not applied to the
    // next rule.
    setPending(std::nullopt);
    if (selected.indexes().isEmpty()) {
        setDisplayMode(NothingShown);
        clearEditors();
        return;
    }
    showRule(m_document->model()->itemFromIndex(selected.indexes().first()));
}

// Fills the editors from the rule without looking at m_pending, so text not yet taught is
// overwritten. Settle an open edit before calling this.
void RuleEditorPanel::showSelectedRule()
{
    if (const BE::Rule *selected = selectedRule()) {
        showRule(selected);
    }
}

// Sets the mode first and then fills the editors. Those that the type does not use are cleared, so
// no text of the previous rule stays behind in a hidden field.
void RuleEditorPanel::showRule(const BE::Rule *rule)
{
    switch (rule->type()) {
    case BE::Rule::OrdinaryRule:
        setDisplayMode(RuleShown);
        m_editors.categoryName->clear();
        m_editors.input->setInputList(rule->input());
        m_editors.output->setOutputList(rule->output());
        m_wildcardHint->checkInputs(rule->input());
        break;
    case BE::Rule::EvasivesRule:
        setDisplayMode(EvasivesShown);
        m_editors.categoryName->clear();
        m_editors.input->clear();
        m_editors.output->setOutputList(rule->output());
        break;
    case BE::Rule::ContainerRule:
        setDisplayMode(CategoryShown);
        m_editors.categoryName->setText(rule->name());
        m_editors.input->clear();
        m_editors.output->clear();
        break;
    case BE::Rule::AimlCategoryRule:
        setDisplayMode(AimlCategoryShown);
        m_editors.categoryName->clear();
        m_editors.input->setInputList(rule->input());
        // Put in as one text, not as a list of replies; value(0) gives an empty string when the
        // rule has no output.
        m_editors.output->setPlainText(rule->output().value(0));
        break;
    }
}

void RuleEditorPanel::clearEditors()
{
    m_editors.categoryName->clear();
    m_editors.input->clear();
    m_editors.output->clear();
}

// Editing

void RuleEditorPanel::onEdited()
{
    // Read through a const view: the modifiable accessors would mark the rule changed.
    const BE::Rule *rule = selectedRule();
    if (!rule) {
        return;
    }
    // Sent for each edit, whereas the code below the next test runs only for the first one.
    emit edited();
    if (m_pending) {
        return;
    }
    // This has to happen at the first edit, while the rule is still untouched. When "abc" is
    // typed, "a" stores the content and "b" and "c" leave it alone; storing it again would make
    // the half-typed text the state that undo returns to.
    setPending(PendingEdit {RuleContent::of(rule), rule->status()});
    m_editors.undoButton->setEnabled(true);
    m_editors.teachButton->setEnabled(true);
}

/// The tree shows the name or the main input as it is typed.
void RuleEditorPanel::onInputEdited(const QString &text)
{
    // Before setData, so that the stored content is the one from before this text reached the
    // model.
    onEdited();
    const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
    if (!selected.isEmpty()) {
        // The label is the first column's; the answers' column beside it has none.
        m_document->model()->setData(selected.first().siblingAtColumn(0), text, Qt::EditRole);
    }
}

void RuleEditorPanel::teach()
{
    teachRule(selectedRule());
}

void RuleEditorPanel::undoChanges()
{
    undoRule(selectedRule());
}

void RuleEditorPanel::settlePendingEdits()
{
    // Here the selection has not moved, so the open edit belongs to the selected rule.
    if (m_pending) {
        askTeachOrUndo(selectedRule());
    }
}

// Closes the open edit by pushing the difference between the stored content and the editors.
// Without a rule or an open edit it does nothing and taught is not sent.
void RuleEditorPanel::teachRule(BE::Rule *rule)
{
    if (!rule || !m_pending) {
        return;
    }
    // A copy, because setPending empties m_pending before the edit is pushed. Whatever reacts to
    // the model's change thus finds no edit open.
    const PendingEdit pending = *m_pending;
    const RuleContent after = contentOnScreen(rule, pending.content);
    setPending(std::nullopt);
    if (after != pending.content) {
        // The stored content serves as `before`, not the rule's present one, whose name or main
        // input may already follow the typing. Undoing the command therefore leads back to the
        // state before the first key.
        m_document->edit(rule, pending.content, after);
    } else {
        // The text was changed and changed back, so no command is pushed and only the status
        // returns to its earlier value.
        rule->setStatus(pending.status);
    }
    emit taught();
}

// Starts from the `content` passed in and replaces only the fields that this type of rule has
// editors for; the rest comes back unchanged. A category, for example, gets a new name and keeps
// its input and output.
RuleContent RuleEditorPanel::contentOnScreen(const BE::Rule *rule, RuleContent content) const
{
    switch (rule->type()) {
    case BE::Rule::ContainerRule:
        content.name = m_editors.categoryName->text();
        break;
    case BE::Rule::EvasivesRule:
        content.output = m_editors.output->outputList();
        break;
    case BE::Rule::OrdinaryRule:
        content.input = m_editors.input->inputList();
        content.output = m_editors.output->outputList();
        break;
    case BE::Rule::AimlCategoryRule:
        // Shown read-only: there is nothing to write back.
        break;
    }
    return content;
}

// Runs `write` while the selected rule holds the text on screen, then puts the rule back and
// returns what `write` returned. The edit stays open throughout. `write` has to leave the rule
// alive, since it is restored through the same pointer. With no open edit or no selected rule,
// `write` simply runs on the tree as it is.
bool RuleEditorPanel::withPendingEditsInTree(const std::function<bool()> &write)
{
    BE::Rule *rule = m_pending ? selectedRule() : nullptr;
    if (!rule) {
        return write();
    }
    // Read from the rule, not from m_pending: the label may already follow the typing, and it has
    // to look the same afterwards.
    const RuleContent before = RuleContent::of(rule);
    const BE::Rule::Status status = rule->status();
    // Straight into the rule: the tree's views and the undo stack are not to hear of it.
    contentOnScreen(rule, before).writeTo(rule);
    rule->setStatus(BE::Rule::Unsaved);
    const bool written = write();
    before.writeTo(rule);
    // Set after the content, so that the old status holds whatever writing the content did to it.
    rule->setStatus(status);
    return written;
}

// Closes the open edit by putting the stored content back into the editors. No command is pushed,
// because the edit never reached the undo stack.
void RuleEditorPanel::undoRule(BE::Rule *rule)
{
    if (!rule || !m_pending) {
        return;
    }
    const PendingEdit pending = *m_pending;
    RuleTreeModel *model = m_document->model();
    const QModelIndex index = model->indexFromItem(rule);
    switch (rule->type()) {
    case BE::Rule::EvasivesRule:
        m_editors.output->setOutputList(pending.content.output);
        break;
    case BE::Rule::ContainerRule:
        m_editors.categoryName->setText(pending.content.name);
        // The tree's label followed the typing, so it has to be set back along with the editor.
        // The evasive replies have no such label to restore.
        model->setData(index, pending.content.name, Qt::EditRole);
        break;
    case BE::Rule::OrdinaryRule:
        m_editors.input->setInputList(pending.content.input);
        m_editors.output->setOutputList(pending.content.output);
        // The main input is the first one; value(0) gives an empty string if the rule had none.
        model->setData(index, pending.content.input.value(0), Qt::EditRole);
        break;
    case BE::Rule::AimlCategoryRule:
        break;
    }
    // The rule is as it was before the first edit, so it is no more changed than then.
    rule->setStatus(pending.status);
    setPending(std::nullopt);
}

// The one place where m_pending changes. It disables the buttons when the edit closes, but leaves
// enabling them to onEdited. The signal is sent only when an edit opens or closes, and m_pending
// already has its new value by then.
void RuleEditorPanel::setPending(std::optional<PendingEdit> pending)
{
    const bool wasPending = m_pending.has_value();
    m_pending = std::move(pending);
    if (!m_pending) {
        m_editors.teachButton->setEnabled(false);
        m_editors.undoButton->setEnabled(false);
    }
    if (wasPending != m_pending.has_value()) {
        emit pendingEditsChanged(m_pending.has_value());
    }
}

void RuleEditorPanel::askTeachOrUndo(BE::Rule *rule)
{
    if (!rule) {
        return;
    }
    QString title;
    QString text;
    if (rule->type() == BE::Rule::ContainerRule) {
        title = tr("Category changed");
        text = tr("The category '%0' has changed.\nDo you want to save the changes made to the "
                  "category?");
    } else {
        title = tr("Rule changed");
        text = tr("The rule '%0' has changed.\nDo you want to teach the changes made to the "
                  "rule?");
    }
    const QMessageBox::StandardButton answer = askPlainText(m_window, QMessageBox::Question, title,
        text.arg(m_document->model()->itemText(rule)), QMessageBox::Yes | QMessageBox::No);
    // Any answer but Yes drops the edit, so the call ends with the edit closed either way.
    if (answer == QMessageBox::Yes) {
        teachRule(rule);
    } else {
        undoRule(rule);
    }
}

// Keys and highlights

void RuleEditorPanel::openEditor()
{
    const BE::Rule *rule = selectedRule();
    if (!rule) {
        return;
    }
    switch (rule->type()) {
    case BE::Rule::ContainerRule:
        m_editors.categoryName->setFocus(Qt::ShortcutFocusReason);
        // With the whole name selected, typing replaces it.
        m_editors.categoryName->selectAll();
        break;
    case BE::Rule::OrdinaryRule:
        m_editors.input->setFocusOnInput();
        break;
    case BE::Rule::EvasivesRule:
    // An AIML category cannot be edited, but its text is in the output editor, so the focus goes
    // there as it does for the evasive replies.
    case BE::Rule::AimlCategoryRule:
        m_editors.output->setFocus(Qt::ShortcutFocusReason);
        break;
    }
}

void RuleEditorPanel::focusInput()
{
    m_editors.input->setFocusOnInput();
}

void RuleEditorPanel::clearHighlights()
{
    m_editors.input->clearHighlight();
    m_editors.output->clearHighlight();
}

void RuleEditorPanel::highlightInput(int index)
{
    m_editors.input->highlightInput(index);
}

void RuleEditorPanel::highlightOutput(int index)
{
    m_editors.output->highlightOuput(index);
}

// Marks and selects the input or reply that a finding is about. The index counts within the lists
// on screen, so the finding's rule has to be shown already.
void RuleEditorPanel::showFinding(Nlp::RuleFinding::Part part, int index)
{
    // Done for each kind of finding, so that one about the whole rule, which marks nothing, still
    // removes the marks of the one before.
    clearHighlights();
    switch (part) {
    case Nlp::RuleFinding::Input:
        m_editors.input->highlightInput(index);
        m_editors.input->selectInput(index);
        break;
    case Nlp::RuleFinding::Output:
        m_editors.output->highlightOuput(index);
        m_editors.output->selectOutput(index);
        break;
    case Nlp::RuleFinding::WholeRule:
        break;
    }
}

// Wildcard hint and syntax help

void RuleEditorPanel::updateWildcardHint()
{
    const BE::Rule *rule = selectedRule();
    // An AIML category shows inputs as well, but it is read-only, so offering a variant for it
    // would make no sense.
    if (!rule || rule->type() != BE::Rule::OrdinaryRule) {
        m_wildcardHint->hide();
        return;
    }
    // Checks the inputs on screen, not those of the rule, so that text not yet taught counts.
    m_wildcardHint->checkInputs(m_editors.input->inputList());
}

void RuleEditorPanel::onAddVariantRequested(const QString &variant)
{
    // Called first so that the rule's content is stored and the buttons are enabled before the
    // code itself adds the variant. With "what is *" on screen and the variant "what is", the list
    // then has both, and the user still has to teach it.
    onEdited();
    m_editors.input->setInputList(m_editors.input->inputList() << variant);
    updateWildcardHint();
}

void RuleEditorPanel::showSyntaxHelp()
{
    // Not modal, so that the rules can be written with the help in view.
    if (!m_syntaxHelpBox) {
        m_syntaxHelpBox = new QMessageBox(QMessageBox::Information, tr("Rule syntax"),
            syntaxHelpText(), QMessageBox::Close, m_window);
        m_syntaxHelpBox->setObjectName(QStringLiteral("ruleSyntaxHelp"));
        // The help text is HTML, so its format is set outright and not left to detection.
        m_syntaxHelpBox->setTextFormat(Qt::RichText);
        m_syntaxHelpBox->setModal(false);
        // Closing the box deletes it, and the next call builds a new one once m_syntaxHelpBox
        // reads null. While the box is open, a further call reuses it.
        m_syntaxHelpBox->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_syntaxHelpBox->show();
    // Brings a box that is already open, perhaps behind another window, to the front.
    m_syntaxHelpBox->raise();
}

} // namespace FE
} // namespace Qiv
