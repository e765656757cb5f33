#ifndef RULEOUTPUTWIDGET_H
#define RULEOUTPUTWIDGET_H

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QStringList>

/// Edits a rule's outputs, one per line. outputTextEdited fires only for the user's edits.
class RuleOutputWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit RuleOutputWidget(QWidget *parent = nullptr);

    /// Shows the non-blank entries, trimmed, each followed by a line feed. Emits no signal.
    void setOutputList(const QStringList &outputList);
    /// The non-empty lines of the text, untrimmed.
    QStringList outputList() const;
    /// Puts the cursor on output `number` (its line) and selects it.
    void selectOutput(int number);

public slots:
    void clearHighlight();
    /// Highlights the whole editor; the output position is not singled out.
    void highlightOuput(int number);
    /// Hides the base operations so that programmatic changes emit no edit signal.
    void setPlainText(const QString &text);
    void clear();

signals:
    void outputTextEdited();

private:
    void connectRelay();
    void disconnectRelay();

    QMetaObject::Connection m_relay;
};

#endif // RULEOUTPUTWIDGET_H
