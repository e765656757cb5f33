#include "front-end/testconversationwidget.h"

#include <QScrollBar>

namespace {

const QString &userLabelStart()
{
    static const QString piece = QStringLiteral("<span style=\" color:#000088;\">");
    return piece;
}

const QString &chatbotLabelStart()
{
    static const QString piece = QStringLiteral("<span style=\" color:#008800;\">");
    return piece;
}

const QString &labelEnd()
{
    static const QString piece = QStringLiteral("</span>");
    return piece;
}

const QString &lineBreak()
{
    static const QString piece = QStringLiteral("<br/>");
    return piece;
}

const QString &documentEnd()
{
    static const QString piece = QStringLiteral("</p></body></html>");
    return piece;
}

} // namespace

TestConversationWidget::TestConversationWidget(QWidget *parent) : QTextEdit(parent)
{ }

void TestConversationWidget::addConversation(const QString &input, const QString &response)
{
    appendLines(userLabelStart() + tr("You:") + QLatin1Char(' ') + labelEnd() + input
        + lineBreak() + chatbotLabelStart() + tr("Chatbot:") + QLatin1Char(' ') + labelEnd()
        + response + lineBreak());
}

void TestConversationWidget::addNote(const QString &note)
{
    appendLines(QStringLiteral("<span style=\" color:#808080; font-style:italic;\">")
        + note.toHtmlEscaped() + labelEnd() + lineBreak());
}

void TestConversationWidget::appendLines(const QString &lines)
{
    // An empty document exports its paragraph marked as empty, and the importer then drops
    // what is appended to it; so an empty transcript starts from no markup at all.
    QString html = document()->isEmpty() ? QString() : toHtml();
    html.remove(documentEnd());
    html += lines + documentEnd();
    setHtml(html);
    scrollToBottom();
}

void TestConversationWidget::scrollToBottom()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}
