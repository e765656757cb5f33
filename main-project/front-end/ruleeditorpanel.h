#ifndef QIV_FE_RULEEDITORPANEL_H
#define QIV_FE_RULEEDITORPANEL_H

#include "back-end/rule/rule.h"
#include "front-end/ruletreemodel.h"
#include "nlp-engine/rulefinding.h"

#include <QItemSelection>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QMessageBox;
class QToolButton;
class QTreeView;
class RuleInputWidget;
class RuleOutputWidget;

namespace Qiv {
namespace FE {

class RuleDocument;
class WildcardHintWidget;

/// The editors of the item selected in the rule tree: a category's name, a rule's inputs
/// and replies. What the user types there stays pending until it is taught (one change
/// of the document) or undone; leaving the item asks which. The panel drives the editor
/// widgets of the window's form, and adds the wildcard hint and the rule-syntax help.
class RuleEditorPanel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DisplayMode displayMode READ displayMode NOTIFY displayModeChanged)

public:
    /// The widgets of the form that the panel drives.
    struct Editors
    {
        QLabel *categoryNameLabel = nullptr;
        QLineEdit *categoryName = nullptr;
        RuleInputWidget *input = nullptr;
        QLabel *repliesLabel = nullptr;
        RuleOutputWidget *output = nullptr;
        QAbstractButton *undoButton = nullptr;
        QAbstractButton *teachButton = nullptr;
    };

    /// Which editors show, after the kind of the selected item.
    enum DisplayMode {
        NothingShown, ///< no item is selected
        CategoryShown, ///< its name, editable
        RuleShown, ///< inputs and replies, editable
        EvasivesShown, ///< the evasive replies, editable
        AimlCategoryShown ///< pattern and category as written, read-only
    };
    Q_ENUM(DisplayMode)

    /// `window` parents the wildcard hint, the help and the questions.
    RuleEditorPanel(
        RuleDocument *document, QTreeView *tree, const Editors &editors, QWidget *window);

    DisplayMode displayMode() const { return m_displayMode; }
    /// The item the editors show; null for none.
    BE::Rule *selectedRule() const;
    /// Whether the editors hold changes of the selected item not yet taught.
    bool hasPendingEdits() const { return m_pending.has_value(); }

    /// Teaches the pending edits as one change of the document; nothing without any.
    void teach();
    /// Gives the editors and the selected item back what they had before the edits.
    void undoChanges();
    /// Asks whether to teach the pending edits or undo them; nothing without any.
    void settlePendingEdits();
    /// Calls `write` with the pending edits put in the selected item, marked unsaved,
    /// for as long as it runs, so that a copy it writes of the tree holds what the
    /// editors show; the item is as before afterwards. Returns what `write` returns.
    bool withPendingEditsInTree(const std::function<bool()> &write);
    /// Shows the selected item again, as after a change of the document.
    void showSelectedRule();
    /// Puts the cursor in the editor that suits the selected item.
    void openEditor();
    void focusInput();

    void clearHighlights();
    /// Marks the input at `index` (0 for the main input) of the rule shown.
    void highlightInput(int index);
    void highlightOutput(int index);
    /// Marks and selects the part of the rule shown that `part` and `index` name.
    void showFinding(Nlp::RuleFinding::Part part, int index);

    /// "Rule syntax", for the window's Help menu.
    QAction *syntaxHelpAction() const { return m_syntaxHelpAction; }

signals:
    void displayModeChanged(Qiv::FE::RuleEditorPanel::DisplayMode mode);
    /// The editors hold pending edits from now on, or no more.
    void pendingEditsChanged(bool pending);
    /// The user changed something in the editors (each keystroke, each variant added).
    void edited();
    /// The user taught the pending edits (or taught the rule unchanged).
    void taught();

private:
    /// The selected item's content and status before its first pending edit.
    struct PendingEdit
    {
        RuleContent content;
        BE::Rule::Status status = BE::Rule::Saved;
    };

    void setupWildcardHint();
    void setupSyntaxHelp();
    void connectEditors();
    void setDisplayMode(DisplayMode mode);
    /// `shown`: the EditorPart flags of the parts a display mode shows.
    void showEditorParts(int shown);
    void showRule(const BE::Rule *rule);
    void clearEditors();
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void onEdited();
    void onInputEdited(const QString &text);
    void onAddVariantRequested(const QString &variant);
    void updateWildcardHint();
    /// `content` with what the editors show for `rule` in place of its editable parts.
    RuleContent contentOnScreen(const BE::Rule *rule, RuleContent content) const;
    void teachRule(BE::Rule *rule);
    void undoRule(BE::Rule *rule);
    void askTeachOrUndo(BE::Rule *rule);
    void setPending(std::optional<PendingEdit> pending);
    void showSyntaxHelp();

    RuleDocument *m_document;
    QTreeView *m_tree;
    Editors m_editors;
    QWidget *m_window;
    WildcardHintWidget *m_wildcardHint;
    QToolButton *m_syntaxHelpButton;
    QAction *m_syntaxHelpAction;
    QPointer<QMessageBox> m_syntaxHelpBox;
    DisplayMode m_displayMode = NothingShown;
    std::optional<PendingEdit> m_pending;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULEEDITORPANEL_H
