#include "front-end/testconversationwidget.h"

#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>

namespace {

const QColor UserLabelColour(0x00, 0x00, 0x88);
const QColor ChatbotLabelColour(0x00, 0x88, 0x00);

} // namespace

TestConversationWidget::TestConversationWidget(QWidget *parent) : QTextEdit(parent)
{
    // The transcript is read-only; keeping undo steps of every append would only cost.
    document()->setUndoRedoEnabled(false);
}

void TestConversationWidget::addConversation(const QString &input, const QString &response)
{
    appendLine(tr("You:"), UserLabelColour, input);
    appendLine(tr("Chatbot:"), ChatbotLabelColour, response);
    scrollToBottom();
}

/// Appends one paragraph at the end of the document, leaving the earlier ones as they are,
/// so an exchange costs the same however long the transcript is. The text goes in as
/// plain text: markup in it is shown, not interpreted.
void TestConversationWidget::appendLine(
    const QString &label, const QColor &labelColour, const QString &text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (!document()->isEmpty()) {
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    QTextCharFormat labelFormat;
    labelFormat.setForeground(labelColour);
    cursor.insertText(label + QLatin1Char(' '), labelFormat);
    cursor.insertText(text, QTextCharFormat());
}

void TestConversationWidget::scrollToBottom()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}
