#ifndef TESTCONVERSATIONWIDGET_H
#define TESTCONVERSATIONWIDGET_H

#include <QTextEdit>

class QColor;

/// The transcript of the test chat: each exchange is appended as a "You:" line and a
/// "Chatbot:" line, and the view follows the newest one. An answer may carry the
/// explanation of how it came about, shown as its tooltip and when it is clicked.
/// Empty it with clear().
class TestConversationWidget : public QTextEdit
{
    Q_OBJECT

public:
    explicit TestConversationWidget(QWidget *parent = nullptr);

    /// Appends one exchange, each text as written (markup is shown, not interpreted).
    void addConversation(const QString &input, const QString &response);
    /// Attaches `explanation` (plain text, one item per line) to the answer of the latest
    /// exchange.
    void explainLastAnswer(const QString &explanation);
    /// A line of its own about the latest answer, in grey italics; plain text.
    void addNote(const QString &note);
    /// The explanation attached to the line at `position` of the document; empty when
    /// it has none.
    QString explanationAt(int position) const;

protected:
    bool viewportEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void appendLine(const QString &label, const QColor &labelColour, const QString &text);
    void showExplanationAt(const QPoint &viewportPosition, const QPoint &globalPosition);
    void scrollToBottom();
};

#endif // TESTCONVERSATIONWIDGET_H
