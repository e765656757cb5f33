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

    /// Appends one exchange. Both texts are taken as rich text, unescaped.
    void addConversation(const QString &input, const QString &response);
    /// A line about the last answer, set apart from the conversation; plain text.
    void addNote(const QString &note);

private:
    void appendLines(const QString &lines);
    void scrollToBottom();
};

#endif // TESTCONVERSATIONWIDGET_H
