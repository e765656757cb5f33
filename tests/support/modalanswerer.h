#ifndef MODALANSWERER_H
#define MODALANSWERER_H

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

/// Answers the modal dialogs a test provokes, in the order they appear: each message box
/// gets the button queued for it, each input dialog the text queued for it, any other
/// dialog the action queued for it. A dialog
/// that appears with nothing queued is recorded as unexpected and dismissed, so a wrong
/// path fails the test instead of hanging it.
class ModalAnswerer : public QObject
{
    Q_OBJECT

public:
    struct SeenDialog
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool expected = false;
    };

    explicit ModalAnswerer(QObject *parent = nullptr);

    /// Presses `button` in the next message box, after running `whileShown` (if any) as
    /// the box shows, to look at the window behind it.
    void pressInNextBox(
        QMessageBox::StandardButton button, std::function<void()> whileShown = nullptr);
    void enterInNextInputDialog(const QString &text);
    void cancelNextInputDialog();
    /// Runs `action` on the next modal dialog of any other kind (a file dialog, a form),
    /// which must close it.
    void handleNextDialog(std::function<void(QWidget *)> action);

    const QList<SeenDialog> &seen() const { return m_seen; }
    int pendingAnswers() const { return m_answers.count(); }
    int unexpectedCount() const;
    void clearSeen() { m_seen.clear(); }

private:
    struct Answer
    {
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        QString text;
        bool accept = true;
        std::function<void(QWidget *)> action;
    };

    void answerActiveModal();

    QTimer m_timer;
    QList<Answer> m_answers;
    QList<SeenDialog> m_seen;
};

#endif // MODALANSWERER_H
