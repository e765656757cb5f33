#include "front-end/testconversationwidget.h"

#include "front-end/announcement.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolTip>

namespace {

const QColor UserLabelColour(0x00, 0x00, 0x88);
const QColor ChatbotLabelColour(0x00, 0x88, 0x00);
const QColor NoteColour(0x80, 0x80, 0x80);

/// Kept with the answer's line, so that it stays with it however the transcript grows.
class ExplanationData : public QTextBlockUserData
{
public:
    explicit ExplanationData(const QString &text) : text(text) { }
    const QString text;
};

/// Rich text in which every character of `plainText` stands for itself, so that a rule's
/// markup is shown as written and never taken for formatting.
QString asToolTip(const QString &plainText)
{
    return QLatin1String("<p style=\"white-space:pre-wrap\">")
        + plainText.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br/>"))
        + QLatin1String("</p>");
}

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
    Qiv::FE::announce(this, tr("Chatbot: %1").arg(response));
}

void TestConversationWidget::explainLastAnswer(const QString &explanation)
{
    QTextBlock answer = document()->lastBlock();
    if (answer.isValid()) {
        answer.setUserData(new ExplanationData(explanation));
    }
}

void TestConversationWidget::addNote(const QString &note)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextCharFormat noteFormat;
    noteFormat.setForeground(NoteColour);
    noteFormat.setFontItalic(true);
    cursor.insertText(note, noteFormat);
    scrollToBottom();
}

QString TestConversationWidget::explanationAt(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    const auto *data = dynamic_cast<const ExplanationData *>(block.userData());
    return data ? data->text : QString();
}

bool TestConversationWidget::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        showExplanationAt(help->pos(), help->globalPos());
        return true;
    }
    return QTextEdit::viewportEvent(event);
}

void TestConversationWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    // A click, not the end of a selection, opens the explanation.
    if (event->button() == Qt::LeftButton && !textCursor().hasSelection()) {
        showExplanationAt(event->pos(), event->globalPos());
    }
}

/// Appends one paragraph at the end of the document, leaving the earlier ones as they are.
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
    // One paragraph per line, so that an explanation belongs to the whole answer.
    QString line = text;
    line.replace(QLatin1Char('\n'), QChar::LineSeparator);
    cursor.insertText(line, QTextCharFormat());
}

void TestConversationWidget::showExplanationAt(
    const QPoint &viewportPosition, const QPoint &globalPosition)
{
    const QString explanation = explanationAt(cursorForPosition(viewportPosition).position());
    if (explanation.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(globalPosition, asToolTip(explanation), viewport());
    }
}

void TestConversationWidget::scrollToBottom()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}
