#ifndef TESTCONVERSATIONWIDGET_H
#define TESTCONVERSATIONWIDGET_H

#include <QTextEdit>

/// The transcript of the test chat: each exchange is appended as a "You:" line and a
/// "Chatbot:" line, and the view follows the newest one. Empty it with clear().
class TestConversationWidget : public QTextEdit
{
    Q_OBJECT

public:
    explicit TestConversationWidget(QWidget *parent = nullptr);

    /// Appends one exchange. Both texts are shown exactly as written, markup included.
    void addConversation(const QString &input, const QString &response);

private:
    void appendLine(const QString &label, const QColor &labelColour, const QString &text);
    void scrollToBottom();
};

#endif // TESTCONVERSATIONWIDGET_H
