#ifndef QIV_FE_RULETREEACTIONS_H
#define QIV_FE_RULETREEACTIONS_H

#include <QList>
#include <QObject>

#include <memory>

class QAction;
class QKeySequence;
class QLineEdit;
class QTreeView;

namespace Qiv {
namespace BE {
class Rule;
}

namespace FE {

class RuleDocument;
class RuleEditorPanel;

/// The Edit menu of the rule tree: undo and redo, cut, copy, paste, duplicate, remove
/// and rename, adding and teaching, and the search over the tree; their enabled state,
/// the clipboard and the filter. Dragging an item moves it through the document too.
class RuleTreeActions : public QObject
{
    Q_OBJECT

public:
    /// `treePane` holds the tree and its buttons: the clipboard keys, Del and F2 act
    /// there only. `filter` is the search field above the tree; `window` parents the
    /// questions.
    RuleTreeActions(RuleDocument *document, RuleEditorPanel *editor, QTreeView *tree,
        QLineEdit *filter, QWidget *treePane, QWidget *window);
    ~RuleTreeActions() override;

    /// The actions in the order of the Edit menu, separators included.
    QList<QAction *> editActions() const { return m_editActions; }
    QAction *undoAction() const { return m_undoAction; }
    QAction *redoAction() const { return m_redoAction; }

    /// Selects `rule` in the tree and shows it even where the filter hid it; nothing for
    /// null or a rule out of the tree.
    void selectRule(const BE::Rule *rule);
    /// The first rule of the first category, or that category when it has none.
    void selectFirstRule();

    void addCategory();
    void addRule();
    void removeSelected();

signals:
    /// A short word for the status bar.
    void statusMessage(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUndoActions();
    void setupTreeActions();
    void setupFilter();
    void setupDragAndDrop();
    QAction *addEditAction(const char *objectName, const QString &text,
        const QList<QKeySequence> &shortcuts, bool onTreePane);
    void addSeparator();
    void undoLastChange();
    void redoLastChange();
    void showChangedItem(const BE::Rule *item);
    void updateUndoActions();
    void askAndRemove(BE::Rule *item, const QString &title, const QString &text);
    void showInternalError(const QString &text);
    BE::Rule *selectedMovableRule();
    void cutRule();
    /// Puts a copy of the selected movable item on the clipboard; the item, or null.
    BE::Rule *copySelectedRule();
    void pasteRule();
    void duplicateRule();
    void onMoveRequested(BE::Rule *item, BE::Rule *parent, int row);
    void showFilter();
    void hideFilter();
    void applyFilter();
    void revealInTree(const BE::Rule *rule);

    RuleDocument *m_document;
    RuleEditorPanel *m_editor;
    QTreeView *m_tree;
    QLineEdit *m_filter;
    QWidget *m_treePane;
    QWidget *m_window;
    QList<QAction *> m_editActions;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QAction *m_pasteAction = nullptr;
    /// What "Cut rule" or "Copy rule" took last, a copy without parent.
    std::unique_ptr<BE::Rule> m_clipboard;
    /// Whether the search hides rows of the tree at present.
    bool m_treeFiltered = false;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULETREEACTIONS_H
