/*
 * Turns a plain-text editor into a list of strings, one per line, and tells the user's edits from
 * changes made by code. The text setters drop the relay from textChanged to outputTextEdited,
 * change the text and connect it again, so the signal stays quiet meanwhile.
 */
#include "front-end/ruleoutputwidget.h"

#include "front-end/ruleinputwidget.h"

#include <QTextBlock>

namespace {

const QString &highlightStyle()
{
    static const QString style = QStringLiteral("background-color: rgba(255,128,128,128);");
    return style;
}

const QChar LineFeed = QLatin1Char('\n');

} // namespace

RuleOutputWidget::RuleOutputWidget(QWidget *parent) : QPlainTextEdit(parent)
{
    // Tab moves on to the next widget; a reply never holds a tab character.
    setTabChangesFocus(true);
    setMinimumHeight(minimumEditorHeight(this));
    connectRelay();
}

void RuleOutputWidget::setOutputList(const QStringList &outputList)
{
    QString text;
    for (const QString &output : outputList) {
        const QString entry = output.trimmed();
        if (!entry.isEmpty()) {
            text += entry + LineFeed;
        }
    }
    // Calls this class's own setPlainText, which keeps the relay quiet; the base version would
    // report an edit.
    setPlainText(text);
}

QStringList RuleOutputWidget::outputList() const
{
    return toPlainText().split(LineFeed, Qt::SkipEmptyParts);
}

void RuleOutputWidget::clearHighlight()
{
    setStyleSheet(QString());
}

void RuleOutputWidget::selectOutput(int number)
{
    // Outputs count from 0, so number 1 is the second line; a negative number selects the first.
    const QTextBlock line = document()->findBlockByNumber(qMax(number, 0));
    if (!line.isValid()) {
        return;
    }
    QTextCursor cursor(line);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    setFocus();
}

void RuleOutputWidget::highlightOuput(int)
{
    setStyleSheet(highlightStyle());
}

// The base function is not virtual: a call through a QPlainTextEdit pointer bypasses this one and
// does emit outputTextEdited.
void RuleOutputWidget::setPlainText(const QString &text)
{
    disconnectRelay();
    QPlainTextEdit::setPlainText(text);
    connectRelay();
}

void RuleOutputWidget::clear()
{
    disconnectRelay();
    QPlainTextEdit::clear();
    connectRelay();
}

void RuleOutputWidget::connectRelay()
{
    m_relay
        = connect(this, &QPlainTextEdit::textChanged, this, &RuleOutputWidget::outputTextEdited);
}

void RuleOutputWidget::disconnectRelay()
{
    disconnect(m_relay);
}
