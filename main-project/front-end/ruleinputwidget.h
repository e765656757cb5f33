#ifndef RULEINPUTWIDGET_H
#define RULEINPUTWIDGET_H

#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

/// The height of two lines of text in a multi-line editor, below which it is no use.
int minimumEditorHeight(const QPlainTextEdit *editor);

/// Edits a rule's input list: the main input in a line edit, one variant per line in a
/// plain-text box below. Its signals fire only for the user's edits.
class RuleInputWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RuleInputWidget(QWidget *parent = nullptr);

    /// Fills both editors from an input list; blank entries are skipped, the entry at
    /// position 0 is the main input. Emits no signal.
    void setInputList(const QStringList &inputList);
    /// The main input (as typed) followed by the non-empty lines of the variants box.
    QStringList inputList() const;
    /// Empties both editors and removes the highlight. Emits no signal.
    void clear();
    /// Puts the cursor in the main input, its text selected.
    void setFocusOnInput();
    /// Places the input line, then the variants box, after `previous` in the tab order;
    /// returns the last of them.
    QWidget *chainTabOrder(QWidget *previous);
    /// Puts the cursor on input `number` and selects it: 0 is the main input, n the
    /// n-th line of the variants box.
    void selectInput(int number);
    /// Shows the inputs without letting them be edited.
    void setReadOnly(bool readOnly);
    /// The object whose event filter is offered every event of the two editors.
    void setEventForwardTarget(QObject *target);

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void clearHighlight();
    /// 0 highlights the main input; any other input position highlights the variants box.
    void highlightInput(int number);

signals:
    void inputTextEdited(const QString &text);
    void inputVariantsEdited();

private:
    void connectVariantsRelay();
    void disconnectVariantsRelay();
    void setVariantsText(const QString &text);

    QLineEdit *m_inputLine;
    QPlainTextEdit *m_variantsBox;
    // Guarded: the target may be destroyed before the editors stop receiving events.
    QPointer<QObject> m_eventForwardTarget;
    QMetaObject::Connection m_variantsRelay;
};

#endif // RULEINPUTWIDGET_H
